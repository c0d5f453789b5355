#pragma once

#include "Platform/Social/LocalNotification.h"

#include <string>
#include <vector>

namespace social
{
// The scheduled notifications as a JSON array, one object per notification; user info keeps
// every property-list kind by tagging each value with its kind.
std::string WriteScheduledNotifications(const std::vector<LocalNotification>& notifications);
// The entries that read whole; *dropped counts the others. A file cut short keeps its whole lines.
std::vector<LocalNotification> ReadScheduledNotifications(const std::string& json, int* dropped);
} // namespace social
