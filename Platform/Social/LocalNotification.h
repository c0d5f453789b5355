#pragma once

#include "Platform/Social/PropertyList.h"

#include <optional>
#include <string>
#include <vector>

namespace social
{
// A local notification as the system keeps it: what to show, when, and how it repeats. Texts
// that are unset are none, not empty.
struct LocalNotification
{
    std::optional<double> fireDate; // seconds since 2001-01-01 00:00:00 UTC
    std::string timeZone;           // a tz database name: the fire date is a wall-clock time
                                    // there; empty: the fire date is absolute
    unsigned repeatInterval = 0;    // a calendar unit; 0: once
    std::string repeatCalendar;     // a calendar identifier; empty: the current calendar
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    bool hasAction = true;
    std::optional<std::string> alertLaunchImage;
    int applicationIconBadgeNumber = 0;
    std::optional<std::string> soundName;
    std::optional<PropertyList> userInfo;

    bool operator==(const LocalNotification& other) const = default;
};

// Identifiers of the calendars a notification can repeat on.
extern const char* const kCalendarIdentifiers[11];
constexpr const char* kCurrentCalendarIdentifier = "gregorian";
// The name of the sound played when a notification names no file of its own.
constexpr const char* kDefaultNotificationSoundName = "default";

// True when the tz database has a zone of that name (a relative path below its folder).
bool IsKnownTimeZone(const std::string& name);

// The application's scheduler of local notifications.
class LocalNotificationScheduler
{
public:
    virtual ~LocalNotificationScheduler() = default;
    virtual void Schedule(const LocalNotification& notification) = 0;
    virtual void PresentNow(const LocalNotification& notification) = 0;
    // Removes every scheduled notification equal to this one.
    virtual void Cancel(const LocalNotification& notification) = 0;
    virtual void CancelAll() = 0;
    virtual std::vector<LocalNotification> GetScheduled() const = 0;
};

// Null before the app shell installs one: nothing is then scheduled.
LocalNotificationScheduler* GetLocalNotificationScheduler();
void SetLocalNotificationScheduler(LocalNotificationScheduler* scheduler);
} // namespace social
