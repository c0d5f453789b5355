/*
 * Keeps, for each notification, a multiset of callbacks ordered by target object, and runs the
 * matching ones when that target sends. The constructor gives the notifications dense numbers that
 * double as indexes into the receiver table, so it has to run after the identifiers are registered
 * and before observers are added. Adding, removing and sending share one lookup that turns a
 * message into its receiver set.
 */
#include "Runtime/BaseClasses/NotificationManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

IMPLEMENT_CLASS(NotificationManager)
IMPLEMENT_OBJECT_SERIALIZE(NotificationManager)

namespace
{
bool SameReceiver(const NotificationManager::Receiver& a, const NotificationManager::Receiver& b)
{
    return a.target == b.target && a.userData == b.userData && a.function == b.function;
}
} // namespace

NotificationManager::NotificationManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    const MessageIdentifier::SortedMessages notifications =
        MessageIdentifier::GetSortedMessages(true);
    int index = 0;
    for (const std::pair<const std::string, MessageIdentifier>& entry : notifications)
    {
        // Writes to the registered identifiers, since the map holds copies; identifiers sharing a
        // name get the same number. With two notifications A and B, A gets 0, B gets 1 and the
        // table has two sets.
        for (MessageIdentifier* message : MessageIdentifier::GetRegisteredMessages())
            if (entry.first == message->messageName)
                message->messageID = index;
        ++index;
    }
    m_Receivers.resize(notifications.size());
}

NotificationManager::~NotificationManager() = default;

// The result points into a vector that is sized once, in the constructor, so it stays valid while
// callbacks add or remove observers.
NotificationManager::Receivers* NotificationManager::ReceiversOf(const MessageIdentifier& message)
{
    if (message.messageID < 0 || static_cast<size_t>(message.messageID) >= m_Receivers.size())
    {
        ErrorString(std::string("The message ") + message.messageName +
                    " is not a notification of the notification manager");
        return nullptr;
    }
    return &m_Receivers[message.messageID];
}

void NotificationManager::AddObserver(const MessageIdentifier& message,
                                      NotificationFunction function, void* userData, Object& target)
{
    // A multiset places a new entry after its equals, which keeps the receivers of one target in
    // the order they were added. The same receiver added twice is called twice.
    if (Receivers* receivers = ReceiversOf(message))
        receivers->insert(Receiver{PPtr<Object>(&target), userData, function});
}

bool NotificationManager::RemoveObserver(const MessageIdentifier& message, void* userData)
{
    Receivers* receivers = ReceiversOf(message);
    if (receivers == nullptr)
        return false;
    bool removed = false;
    for (Receivers::iterator it = receivers->begin(); it != receivers->end();)
    {
        if (it->userData == userData)
        {
            it = receivers->erase(it);
            removed = true;
        }
        else
            ++it;
    }
    return removed;
}

void NotificationManager::SendNotification(const MessageIdentifier& message, Object& sender)
{
    Receivers* receivers = ReceiversOf(message);
    if (receivers == nullptr)
        return;
    // Only the target takes part in the ordering, so the null fields do not affect the match.
    const Receiver key{PPtr<Object>(&sender), nullptr, nullptr};
    std::pair<Receivers::iterator, Receivers::iterator> range = receivers->equal_range(key);
    const std::vector<Receiver> snapshot(range.first, range.second);
    for (const Receiver& receiver : snapshot)
    {
        // Looked up again each round, because the previous callback may have erased entries the
        // old iterators point at. With receivers A, B and C, if A removes B, then A and C are
        // called.
        range = receivers->equal_range(key);
        const bool stillRegistered = std::any_of(range.first, range.second,
                                                 [&receiver](const Receiver& entry)
                                                 { return SameReceiver(entry, receiver); });
        if (stillRegistered)
            receiver.function(&sender, receiver.userData);
    }
}

NotificationManager& GetNotificationManager()
{
    return static_cast<NotificationManager&>(
        GetManagerFromContext(ManagerContext::kNotificationManager));
}

NotificationManager* GetNotificationManagerPtr()
{
    return static_cast<NotificationManager*>(
        GetManagerPtrFromContext(ManagerContext::kNotificationManager));
}
