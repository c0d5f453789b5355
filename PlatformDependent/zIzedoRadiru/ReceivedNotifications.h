#pragma once

#include "PlatformDependent/zIzedoRadiru/iPhoneLocalNotification.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneRemoteNotification.h"

#include <string>

// The notifications the application received, kept in arrival order until scripts clear them.
namespace iphone
{
void OnProcessLocalNotification(const social::LocalNotification& notification);
void OnProcessRemoteNotification(const social::PropertyList& payload);
void OnProcessDeviceToken(const std::vector<uint8_t>* token);
void OnProcessRemoteNotificationError(const std::string& localizedDescription);
} // namespace iphone

unsigned GetLocalNotificationCount();
unsigned GetRemoteNotificationCount();
// New copies owned by the caller; the index is not checked (callers test it against the count).
iPhoneLocalNotification* CopyLocalNotification(unsigned index);
iPhoneRemoteNotification* CopyRemoteNotification(unsigned index);
void ClearLocalNotifications();
void ClearRemoteNotifications();
