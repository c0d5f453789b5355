#pragma once

#include "Platform/Social/LocalNotification.h"
#include "Platform/Social/TimeZoneRules.h"

#include <map>
#include <optional>

#include <string>
#include <vector>

namespace social
{
// Where delivered local notifications go: the app shell, which hands them to the engine.
class LocalNotificationReceiver
{
public:
    virtual ~LocalNotificationReceiver() = default;
    virtual void DidReceiveLocalNotification(const LocalNotification& notification) = 0;
};

// The local notification scheduler of our own: scheduled notifications are kept in
// "<social folder>/scheduled.json" (written atomically), each delivered when it falls due while
// the player runs; those that fell due while it did not run are the launch notifications, in the
// order they fell due. A notification without a time zone falls due at its fire date; one with a
// zone when the system's clocks show the wall-clock time its fire date has in that zone, so it
// follows the system into another zone as an alarm clock does. Repeats add their interval on the
// Gregorian calendar: seconds, minutes and hours as lengths of time, longer units on the wall
// clocks of the notification's zone, else of the system's (TZ, else /etc/localtime), so a daily
// one keeps its hour across a change to or from summer time. Times are seconds since 2001-01-01
// 00:00:00 UTC. Main thread only.
class LocalNotificationService : public LocalNotificationScheduler
{
public:
    explicit LocalNotificationService(std::string socialFolder);

    void Schedule(const LocalNotification& notification) override;
    void PresentNow(const LocalNotification& notification) override;
    void Cancel(const LocalNotification& notification) override;
    void CancelAll() override;
    std::vector<LocalNotification> GetScheduled() const override { return m_Scheduled; }

    // Delivers the notifications presented now and those due at `now`.
    void Poll(double now, LocalNotificationReceiver& receiver);
    // The notifications that fell due before `now`, taken out as Poll would deliver them.
    std::vector<LocalNotification> TakeLaunchNotifications(double now);

    static double Now();

private:
    std::vector<LocalNotification> TakeDue(double now);
    void Save() const;
    // Reads the system's zone again when TZ or its zone file changed.
    void RefreshSystemZone();
    // The notification's zone; null for none or one that cannot be read (warned once).
    const TimeZoneRules* ZoneOf(const LocalNotification& notification);
    // When the notification falls due, by the system's clocks as last refreshed.
    double FireMoment(const LocalNotification& notification);
    // The fire date of the first repeat that falls due after `now`.
    bool NextFireDateAfter(const LocalNotification& notification, double now, double* next);

    std::string m_Path;
    std::string m_SystemZoneKey;
    TimeZoneRules m_SystemZone;
    std::map<std::string, std::optional<TimeZoneRules>> m_Zones;
    std::vector<LocalNotification> m_Scheduled;
    std::vector<LocalNotification> m_Presented;
};

// The next fire date of a notification repeating by calendarUnit after `fireDate`, units of a day
// and longer counted on the wall clocks of `zone`; false for a unit that does not repeat.
bool NextRepeat(double fireDate, unsigned calendarUnit, const TimeZoneRules& zone, double* next);
} // namespace social
