#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <set>
#include <vector>

// Lets one object be told when something happens to another, without the other knowing: an
// observer registers a callback for a notification message and a target; when the target sends
// that notification, the callback runs with the observer's user data. The engine sends
// "OnDestroyedComponent" from every component's destructor. The global manager of slot 12.
// A send calls the receivers registered when it starts, in the order they were added; a receiver
// that a callback removes is not called afterwards, one that a callback adds waits for the next
// send. Main thread only.
class NotificationManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NotificationManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef void (*NotificationFunction)(Object* sender, void* userData);

    struct Receiver
    {
        PPtr<Object> target;
        void* userData;
        NotificationFunction function;
    };

    // Numbers the notification messages by name and writes the numbers into their identifiers.
    NotificationManager(MemLabelId label, ObjectCreationMode mode);
    ~NotificationManager() override;

    void AddObserver(const MessageIdentifier& message, NotificationFunction function,
                     void* userData, Object& target);
    // Removes every receiver of the message with that user data, whatever its target; whether
    // any was removed.
    bool RemoveObserver(const MessageIdentifier& message, void* userData);
    void SendNotification(const MessageIdentifier& message, Object& sender);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    struct ByTarget
    {
        bool operator()(const Receiver& a, const Receiver& b) const { return a.target < b.target; }
    };
    typedef std::multiset<Receiver, ByTarget> Receivers;

    Receivers* ReceiversOf(const MessageIdentifier& message);

    std::vector<Receivers> m_Receivers;
};

NotificationManager& GetNotificationManager();
// Null while slot 12 is empty.
NotificationManager* GetNotificationManagerPtr();
