/*
 * Holds the one process-wide pointer through which the scheduler is reached, null until one is
 * set, and tells whether a zone name is usable by loading its rules and throwing them away.
 */
#include "Platform/Social/LocalNotification.h"

#include "Platform/Social/TimeZoneRules.h"

namespace social
{
namespace
{
// Not owned: replacing it deletes nothing.
LocalNotificationScheduler* gScheduler = nullptr;

} // namespace

const char* const kCalendarIdentifiers[11] = {"gregorian", "buddhist",      "chinese",  "hebrew",
                                              "islamic",   "islamic-civil", "japanese", "roc",
                                              "persian",   "indian",        "iso8601"};

bool IsKnownTimeZone(const std::string& name)
{
    TimeZoneRules rules;
    return TimeZoneRules::Load(name, &rules);
}

LocalNotificationScheduler* GetLocalNotificationScheduler()
{
    return gScheduler;
}

void SetLocalNotificationScheduler(LocalNotificationScheduler* scheduler)
{
    gScheduler = scheduler;
}
} // namespace social
