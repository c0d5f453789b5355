/*
 * Keeps registrations in one vector, in the order they were added, and delivers a post
 * synchronously on the caller's thread. The id ties the calls together: AddObserver returns it,
 * RemoveObserver erases by it, and Post uses it to check that a copied registration still stands.
 */
#include "Platform/System/NotificationCenter.h"

#include <algorithm>

namespace platform
{
NotificationCenter& NotificationCenter::GetDefault()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverId
NotificationCenter::AddObserver(const std::string& name, const void* sender, Observer observer)
{
    // Ids count up and are not reused, so a stale id cannot remove a later registration.
    const ObserverId id = m_NextId++;
    m_Registrations.push_back(Registration{id, name, sender, std::move(observer)});
    return id;
}

void NotificationCenter::RemoveObserver(ObserverId id)
{
    std::erase_if(m_Registrations,
                  [id](const Registration& registration) { return registration.id == id; });
}

bool NotificationCenter::IsRegistered(ObserverId id) const
{
    return std::any_of(m_Registrations.begin(), m_Registrations.end(),
                       [id](const Registration& registration) { return registration.id == id; });
}

void NotificationCenter::Post(const std::string& name, const void* sender)
{
    // The matching observers are taken first: observers may change the list while they run.
    std::vector<Registration> matching;
    for (const Registration& registration : m_Registrations)
        if (registration.name == name &&
            (registration.sender == nullptr || registration.sender == sender))
            matching.push_back(registration);
    // Checked before each call, since an earlier observer may have removed this one. Calling the
    // copy keeps the function alive even if it removes itself.
    for (const Registration& registration : matching)
        if (IsRegistered(registration.id))
            registration.observer(name, sender);
}
} // namespace platform
