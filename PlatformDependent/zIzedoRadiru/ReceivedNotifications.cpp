/*
 * Appends each received local or remote notification to its own process-wide list, from which
 * scripts read by count, copy and clear. Device tokens and registration errors are not queued but
 * passed on to iPhoneRemoteNotification.
 */
#include "PlatformDependent/zIzedoRadiru/ReceivedNotifications.h"

#include <memory>
#include <vector>

namespace iphone
{
namespace
{
// The lists own their notifications, so clearing a list deletes them.
std::vector<std::unique_ptr<iPhoneLocalNotification>> gLocalNotifications;
std::vector<std::unique_ptr<iPhoneRemoteNotification>> gRemoteNotifications;
} // namespace

void OnProcessLocalNotification(const social::LocalNotification& notification)
{
    gLocalNotifications.push_back(std::make_unique<iPhoneLocalNotification>(notification));
}

void OnProcessRemoteNotification(const social::PropertyList& payload)
{
    gRemoteNotifications.push_back(std::make_unique<iPhoneRemoteNotification>(payload));
}

void OnProcessDeviceToken(const std::vector<uint8_t>* token)
{
    iPhoneRemoteNotification::SetDeviceToken(token);
}

void OnProcessRemoteNotificationError(const std::string& localizedDescription)
{
    iPhoneRemoteNotification::SetError(localizedDescription);
}
} // namespace iphone

unsigned GetLocalNotificationCount()
{
    return static_cast<unsigned>(iphone::gLocalNotifications.size());
}

unsigned GetRemoteNotificationCount()
{
    return static_cast<unsigned>(iphone::gRemoteNotifications.size());
}

// The index must be below the current count. Clearing makes every earlier index invalid, while
// copies already handed out stay with their callers.
iPhoneLocalNotification* CopyLocalNotification(unsigned index)
{
    return new iPhoneLocalNotification(*iphone::gLocalNotifications[index]);
}

iPhoneRemoteNotification* CopyRemoteNotification(unsigned index)
{
    return new iPhoneRemoteNotification(*iphone::gRemoteNotifications[index]);
}

void ClearLocalNotifications()
{
    iphone::gLocalNotifications.clear();
}

// Empties only the remote list; the local notifications, token and error are not touched.
void ClearRemoteNotifications()
{
    iphone::gRemoteNotifications.clear();
}
