/*
 * Routes engine messages to native handlers by class ID and message ID.
 * InitializeMessageIdentifiers must run first, since handlers are registered under the numbers it
 * gives out. The filled forwarders, with base handlers merged in, then go to
 * MessageHandler::Initialize, which copies them and works out one bit for each class and message.
 * Senders test that bit and then call HandleMessage, which looks up the handler in the class's
 * forwarder.
 */
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

// A handler registered for the message wins over the all-messages handler; with neither, the
// message is dropped. The script option and the parameter type are not checked here, as they are
// part of the bit that HasMessageCallback reads.
void MessageForwarder::HandleMessage(void* receiver, int messageID, MessageData& data) const
{
    MessagePtr handler = GetMessageCallback(messageID);
    if (handler == nullptr)
        handler = m_GeneralMessage;
    if (handler != nullptr)
        handler(receiver, messageID, data);
}

bool MessageForwarder::WillHandleMessage(void* receiver, const MessageIdentifier& message) const
{
    if (GetMessageCallback(message.messageID) != nullptr)
        return true;
    if (m_GeneralMessage == nullptr ||
        (message.options & MessageIdentifier::kDeliverToScripts) == 0)
        return false;
    if (m_CanHandleGeneralMessage == nullptr)
        return false;
    // The query gets data of type 0 and value 0, so it has only the receiver and the message ID to
    // decide by.
    MessageData empty;
    return m_CanHandleGeneralMessage(receiver, message.messageID, empty);
}

void MessageForwarder::RegisterMessageCallback(int messageID, MessagePtr handler,
                                               int parameterClassId)
{
    // A negative ID would become a huge index in the cast below.
    if (messageID < 0)
    {
        AssertString("A message handler is registered before the message IDs are assigned");
        return;
    }
    const size_t index = static_cast<size_t>(messageID);
    // Both arrays grow together so that one index serves both. Registering ID 5 first makes six
    // entries, of which 0 to 4 stay null with parameter 0. Registering an ID again replaces its
    // handler.
    if (m_MessageCallbacks.size() <= index)
    {
        m_MessageCallbacks.resize(index + 1, nullptr);
        m_MessageParameters.resize(index + 1, 0);
    }
    m_MessageCallbacks[index] = handler;
    m_MessageParameters[index] = parameterClassId;
}

void MessageForwarder::RegisterAllMessagesCallback(MessagePtr handler,
                                                   CanHandleMessagePtr canHandle)
{
    m_GeneralMessage = handler;
    m_CanHandleGeneralMessage = canHandle;
}

bool MessageForwarder::HasMessageCallback(const MessageIdentifier& message) const
{
    if (GetMessageCallback(message.messageID) != nullptr)
        return true;
    return m_GeneralMessage != nullptr &&
           (message.options & MessageIdentifier::kDeliverToScripts) != 0;
}

int MessageForwarder::GetExpectedParameter(int messageID) const
{
    // The cast turns a negative ID into a huge value, so this one test covers both ends of the
    // range.
    if (static_cast<size_t>(messageID) >= m_MessageParameters.size())
        return 0;
    return m_MessageParameters[messageID];
}

// Copies what the base holds at this moment. Handlers the base itself inherits come along only if
// they were merged into it before.
void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    const size_t size = std::max(m_MessageCallbacks.size(), base.m_MessageCallbacks.size());
    m_MessageCallbacks.resize(size, nullptr);
    m_MessageParameters.resize(size, 0);
    for (size_t i = 0; i < base.m_MessageCallbacks.size(); ++i)
    {
        // The class's own handler stays, together with its parameter type.
        if (m_MessageCallbacks[i] != nullptr || base.m_MessageCallbacks[i] == nullptr)
            continue;
        m_MessageCallbacks[i] = base.m_MessageCallbacks[i];
        m_MessageParameters[i] = base.m_MessageParameters[i];
    }
    // The handler and its query are taken as a pair, since the query answers for that handler.
    if (m_GeneralMessage == nullptr)
    {
        m_GeneralMessage = base.m_GeneralMessage;
        m_CanHandleGeneralMessage = base.m_CanHandleGeneralMessage;
    }
}

MessagePtr MessageForwarder::GetMessageCallback(int messageID) const
{
    if (static_cast<size_t>(messageID) >= m_MessageCallbacks.size())
        return nullptr;
    return m_MessageCallbacks[messageID];
}

void MessageHandler::InitializeMessageIdentifiers()
{
    const MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetSortedMessages(false);
    m_MessageIDToIdentifier.clear();
    m_MessageNameToIndex.clear();
    m_MessageIDToIdentifier.reserve(sorted.size());
    for (const std::pair<const std::string, MessageIdentifier>& entry : sorted)
    {
        // The ID is the position in the vector, so the first name gets 0 and the next 1, and an ID
        // can index m_MessageIDToIdentifier directly.
        const int messageID = static_cast<int>(m_MessageIDToIdentifier.size());
        m_MessageNameToIndex[entry.first] = messageID;
        m_MessageIDToIdentifier.push_back(entry.second);
        m_MessageIDToIdentifier.back().messageID = messageID;
    }
    // The sorted entries are copies, so the numbers must also be written to the registered
    // identifiers. Those sharing a name get the same number, and those not in the table keep the
    // ID they had.
    for (MessageIdentifier* message : MessageIdentifier::GetRegisteredMessages())
    {
        const int messageID = MessageNameToIndex(message->messageName);
        if (messageID != -1)
            message->messageID = messageID;
    }
    m_MessageCount = static_cast<int>(m_MessageIDToIdentifier.size());
}

// Needs the name table of InitializeMessageIdentifiers, which sets the message count. The
// forwarders are copied, so later changes to the argument have no effect here.
void MessageHandler::Initialize(const MessageForwarders& forwarders)
{
    m_Forwarder = forwarders;
    m_ClassCount = static_cast<int>(forwarders.size());
    m_MessageCount = static_cast<int>(m_MessageNameToIndex.size());
    m_HandledMessages.clear();
    m_HandledMessages.resize(static_cast<size_t>(m_MessageCount) * m_ClassCount, false);
    for (int classID = 0; classID < m_ClassCount; ++classID)
        for (int messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const bool handled = IsHandledByForwarder(classID, messageID);
            const MessageIdentifier& message = m_MessageIDToIdentifier[messageID];
            // A callback that exists but is not handled can only have failed the parameter
            // comparison. Its bit stays off.
            if (!handled && m_Forwarder[classID].HasMessageCallback(message))
                ErrorString(Format("The message: %s in the class with classID: %d uses a "
                                   "parameter type that is different from the message's "
                                   "parameter type: %d != %d.",
                                   message.messageName, classID,
                                   m_Forwarder[classID].GetExpectedParameter(messageID),
                                   message.parameterClassId));
            // Bits are grouped by message: with 3 classes, class 1 and message 2 use bit 1 + 2 * 3
            // = 7. HasMessageCallback and SetMessageEnabled must compute the same index.
            m_HandledMessages.set(static_cast<size_t>(classID) +
                                      static_cast<size_t>(messageID) * m_ClassCount,
                                  handled);
        }
}

// Indexes both tables unchecked, so callers must pass IDs within range. An expected parameter of 0
// accepts whatever the message declares, which also lets through messages that only the
// all-messages handler takes.
bool MessageHandler::IsHandledByForwarder(int classID, int messageID) const
{
    const MessageForwarder& forwarder = m_Forwarder[classID];
    const MessageIdentifier& message = m_MessageIDToIdentifier[messageID];
    const int expected = forwarder.GetExpectedParameter(messageID);
    return forwarder.HasMessageCallback(message) &&
           (expected == 0 || expected == message.parameterClassId);
}

void MessageHandler::SetMessageEnabled(int classID, int messageID, bool enabled)
{
    if (static_cast<unsigned>(classID) >= static_cast<unsigned>(m_ClassCount) ||
        static_cast<unsigned>(messageID) >= static_cast<unsigned>(m_MessageCount))
        return;
    // Enabling asks the forwarder again, so a bit cannot be turned on for a class without a
    // fitting handler.
    m_HandledMessages.set(static_cast<size_t>(classID) +
                              static_cast<size_t>(messageID) * m_ClassCount,
                          enabled && IsHandledByForwarder(classID, messageID));
}

// Does not read the bit, so SetMessageEnabled has an effect only for callers that test
// HasMessageCallback first.
void MessageHandler::HandleMessage(void* receiver, int classID, int messageID,
                                   MessageData& data) const
{
    if (static_cast<unsigned>(classID) >= m_Forwarder.size())
        return;
    m_Forwarder[classID].HandleMessage(receiver, messageID, data);
}

bool MessageHandler::WillHandleMessage(void* receiver, int classID, int messageID) const
{
    // The message ID is checked too, because it indexes the identifier table below.
    if (static_cast<unsigned>(classID) >= m_Forwarder.size() ||
        static_cast<unsigned>(messageID) >= static_cast<unsigned>(m_MessageCount))
        return false;
    return m_Forwarder[classID].WillHandleMessage(receiver, m_MessageIDToIdentifier[messageID]);
}

int MessageHandler::MessageNameToIndex(const std::string& name) const
{
    std::map<std::string, int>::const_iterator found = m_MessageNameToIndex.find(name);
    return found == m_MessageNameToIndex.end() ? -1 : found->second;
}
