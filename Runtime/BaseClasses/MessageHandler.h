#pragma once

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <map>
#include <string>
#include <vector>

// A native message handler: the receiver, the message ID and the data.
typedef void (*MessagePtr)(void* receiver, int messageID, MessageData& data);
// Asks an all-messages handler whether it will really handle a message for this receiver.
typedef bool (*CanHandleMessagePtr)(void* receiver, int messageID, MessageData& data);

// The handlers of one class, indexed by message ID, with the parameter class each expects (0 for
// any), and an optional handler for every script-delivered message that has none of its own.
class MessageForwarder
{
public:
    void HandleMessage(void* receiver, int messageID, MessageData& data) const;
    bool WillHandleMessage(void* receiver, const MessageIdentifier& message) const;
    void RegisterMessageCallback(int messageID, MessagePtr handler, int parameterClassId);
    void RegisterAllMessagesCallback(MessagePtr handler, CanHandleMessagePtr canHandle);
    // A handler of its own, or an all-messages handler for a script-delivered message.
    bool HasMessageCallback(const MessageIdentifier& message) const;
    // 0 beyond the registered handlers.
    int GetExpectedParameter(int messageID) const;
    // Takes the base class's handlers where this class has none of its own, and the base's
    // all-messages handler (with its query) when this class has none.
    void AddBaseMessages(const MessageForwarder& base);

private:
    MessagePtr GetMessageCallback(int messageID) const;

    std::vector<MessagePtr> m_MessageCallbacks;
    std::vector<int> m_MessageParameters;
    MessagePtr m_GeneralMessage = nullptr;
    CanHandleMessagePtr m_CanHandleGeneralMessage = nullptr;
};

typedef std::vector<MessageForwarder> MessageForwarders;

// The dispatch tables of the engine messages: dense message IDs given by name order, the
// handlers of every class after inheritance, and one bit per (class, message) that says whether
// the class handles the message, so that a send costs a bit test per receiver. Built once at
// start-up and fixed afterwards. Class and message IDs outside the tables handle nothing.
class MessageHandler
{
public:
    // Numbers the registered non-notification messages by name and writes the numbers into
    // their identifiers.
    void InitializeMessageIdentifiers();
    // Builds the bit set from the per-class handlers (indexed by class ID). A handler that
    // expects another parameter than its message declares is reported and not dispatched to.
    void Initialize(const MessageForwarders& forwarders);

    bool HasMessageCallback(int classID, int messageID) const
    {
        if (static_cast<unsigned>(classID) >= static_cast<unsigned>(m_ClassCount) ||
            static_cast<unsigned>(messageID) >= static_cast<unsigned>(m_MessageCount))
            return false;
        return m_HandledMessages.test(static_cast<size_t>(classID) +
                                      static_cast<size_t>(messageID) * m_ClassCount);
    }
    void HandleMessage(void* receiver, int classID, int messageID, MessageData& data) const;
    bool WillHandleMessage(void* receiver, int classID, int messageID) const;
    // Switches the delivery of one message to one class off, or back on where the class has a
    // handler for it. IDs outside the tables are ignored.
    void SetMessageEnabled(int classID, int messageID, bool enabled);

    const MessageIdentifier& MessageIDToMessageIdentifier(int messageID) const
    {
        return m_MessageIDToIdentifier[messageID];
    }
    const char* MessageIDToName(int messageID) const
    {
        return m_MessageIDToIdentifier[messageID].messageName;
    }
    int MessageIDToParameter(int messageID) const
    {
        return m_MessageIDToIdentifier[messageID].parameterClassId;
    }
    // -1 for a name that is not a message of the table.
    int MessageNameToIndex(const std::string& name) const;
    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }

private:
    // Whether the class's handlers take the message with the parameter the message declares.
    bool IsHandledByForwarder(int classID, int messageID) const;

    dynamic_bitset m_HandledMessages;
    MessageForwarders m_Forwarder;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    std::vector<MessageIdentifier> m_MessageIDToIdentifier;
    std::map<std::string, int> m_MessageNameToIndex;
};
