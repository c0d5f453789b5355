#pragma once

#include "Platform/Social/LocalNotification.h"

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
// the player runs, repeating ones again after their interval on the Gregorian calendar (in UTC);
// those that fell due while it did not run are the launch notifications, in fire-date order.
// Times are seconds since 2001-01-01 00:00:00 UTC. Main thread only.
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

    std::string m_Path;
    std::vector<LocalNotification> m_Scheduled;
    std::vector<LocalNotification> m_Presented;
};

// The next fire date of a notification repeating by calendarUnit after `fireDate`, or none for a
// unit that does not repeat.
bool NextRepeat(double fireDate, unsigned calendarUnit, double* next);
} // namespace social
