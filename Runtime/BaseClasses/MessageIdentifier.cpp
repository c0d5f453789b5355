/*
 * Collects message identifiers as they are constructed and turns that list into name-sorted
 * tables. Each constructor appends its own address to one process-wide vector, and SortMessages
 * later copies the entries into a map keyed by name, splitting notifications from the rest and
 * reporting clashes. The map holds copies, so a number written into one does not reach the
 * registered identifier; numbering has to go through the registered pointers.
 */
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The pointer starts as a constant null, so it is ready even for identifiers built during the
// static initialization of other source files. It is returned by reference so that Cleanup can
// reset it.
MessageIdentifier::RegisteredMessages*& RegisteredMessagesList()
{
    static MessageIdentifier::RegisteredMessages* gRegisteredMessages = nullptr;
    return gRegisteredMessages;
}

void ReportConflictingDefinition(const MessageIdentifier& first, const MessageIdentifier& other)
{
    const std::string name = first.messageName;
    if (first.parameterClassId != other.parameterClassId ||
        first.scriptParameterName != other.scriptParameterName)
        ErrorString("There are conflicting definitions of the message: " + name +
                    ". The parameter of one message has to be the same across all definitions "
                    "of that message.");
    if (first.options != other.options)
        ErrorString("There are conflicting options of the message: " + name);
}
} // namespace

MessageIdentifier::MessageIdentifier(const char* name, Options options, int parameterClassId,
                                     const char* scriptParameterName)
    : messageName(name)
    , scriptParameterName(scriptParameterName)
    , messageID(-1)
    , parameterClassId(parameterClassId)
    , options(options)
{
    GetRegisteredMessages().push_back(this);
}

MessageIdentifier::RegisteredMessages& MessageIdentifier::GetRegisteredMessages()
{
    RegisteredMessages*& messages = RegisteredMessagesList();
    if (messages == nullptr)
        messages = new RegisteredMessages();
    return *messages;
}

MessageIdentifier::SortedMessages MessageIdentifier::GetSortedMessages(bool notifications)
{
    return SortMessages(GetRegisteredMessages(), notifications);
}

MessageIdentifier::SortedMessages
MessageIdentifier::SortMessages(const RegisteredMessages& messages, bool notifications)
{
    SortedMessages sorted;
    for (const MessageIdentifier* message : messages)
    {
        const bool isNotification = (message->options & kNotificationOnly) != 0;
        if (isNotification != notifications)
            continue;
        // insert leaves an existing entry alone and returns its iterator, which is what the
        // conflict check compares with.
        std::pair<SortedMessages::iterator, bool> inserted =
            sorted.insert(std::make_pair(std::string(message->messageName), *message));
        if (!inserted.second)
            ReportConflictingDefinition(inserted.first->second, *message);
    }
    return sorted;
}

void MessageIdentifier::Cleanup()
{
    RegisteredMessages*& messages = RegisteredMessagesList();
    delete messages;
    // Lets a later GetRegisteredMessages start a new, empty list instead of using the deleted one.
    messages = nullptr;
}
