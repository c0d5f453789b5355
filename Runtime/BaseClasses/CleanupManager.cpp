/*
 * Keeps a list of marked components in step with their lifetime: marking adds an entry and
 * subscribes to the component's destruction, and the notification sent by the component's
 * destructor removes the entry again. Entries are matched by instance ID in both directions.
 */
#include "Runtime/BaseClasses/CleanupManager.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/NotificationManager.h"

#include <algorithm>

void CleanupManager::MarkForDeletion(PPtr<Vektu::Component> component, const std::string& reason)
{
    Vektu::Component* target = component;
    if (target == nullptr)
        return;
    const int instanceID = target->GetInstanceID();
    const bool marked = std::any_of(m_MarkedComponents.begin(), m_MarkedComponents.end(),
                                    [instanceID](const MarkedComponent& entry)
                                    { return entry.component.GetInstanceID() == instanceID; });
    if (marked)
        return;
    // Reached once per mark, so the observer is added together with a new entry and a repeated
    // request keeps the first reason.
    m_MarkedComponents.push_back(MarkedComponent{component, reason});
    if (NotificationManager* notifications = GetNotificationManagerPtr())
        notifications->AddObserver(kDestroyedComponentNotification, DidDestroyObjectNotification,
                                   this, *target);
}

void CleanupManager::DidDestroyObjectNotification(Object* destroyed, void* userData)
{
    // The user data is the manager that MarkForDeletion passed as this when it subscribed; a
    // static callback has no other way to reach the list.
    CleanupManager* manager = static_cast<CleanupManager*>(userData);
    const int instanceID = destroyed->GetInstanceID();
    std::vector<MarkedComponent>& marks = manager->m_MarkedComponents;
    marks.erase(std::remove_if(marks.begin(), marks.end(),
                               [instanceID](const MarkedComponent& entry)
                               { return entry.component.GetInstanceID() == instanceID; }),
                marks.end());
}

CleanupManager& GetCleanupManager()
{
    static CleanupManager* gCleanupManager = new CleanupManager();
    return *gCleanupManager;
}
