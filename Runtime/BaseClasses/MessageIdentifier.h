#pragma once

#include <map>
#include <string>
#include <vector>

// One named engine message: its name (also the name of the script method it calls), the type of
// its parameter and its options. Every identifier is a static object that enters itself in the
// process-wide list of registered messages when constructed; engine start-up numbers the
// messages densely by name (MessageHandler). Notifications are numbered by the notification
// manager instead and keep -1 here.
struct MessageIdentifier
{
    enum Options
    {
        kNoOptions = 0,
        // A class's all-messages handler (the script behaviour's) receives the message.
        kDeliverToScripts = 1 << 0,
        // A notification: left out of the message table, sent by the notification manager.
        kNotificationOnly = 1 << 1,
        // A disabled script behaviour does not receive the message.
        kSkipDisabledBehaviours = 1 << 2,
        kDeliverToEnabledScripts = kDeliverToScripts | kSkipDisabledBehaviours,
    };

    typedef std::vector<MessageIdentifier*> RegisteredMessages;
    typedef std::map<std::string, MessageIdentifier> SortedMessages;

    const char* messageName;
    // The script-side type the data is converted to, or null.
    const char* scriptParameterName;
    int messageID;
    // The parameter's class ID or pseudo class ID, 0 for no parameter.
    int parameterClassId;
    int options;

    MessageIdentifier(const char* name, Options options = kNoOptions, int parameterClassId = 0,
                      const char* scriptParameterName = nullptr);
    MessageIdentifier(const MessageIdentifier&) = default;
    MessageIdentifier& operator=(const MessageIdentifier&) = default;

    // Every constructed identifier, in construction order; created by the first constructor.
    static RegisteredMessages& GetRegisteredMessages();
    // The registered messages that are (or are not) notifications, by name.
    static SortedMessages GetSortedMessages(bool notifications);
    // The same for any list. A name defined twice keeps its first definition; a second one with
    // another parameter, script parameter or options is reported.
    static SortedMessages SortMessages(const RegisteredMessages& messages, bool notifications);
    // Deletes the registered list at shut-down.
    static void Cleanup();
};
