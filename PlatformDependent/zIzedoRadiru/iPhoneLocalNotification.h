#pragma once

#include "Platform/Social/LocalNotification.h"

#include <optional>
#include <vector>

// Calendar codes of the script API, indices into social::kCalendarIdentifiers.
constexpr int kCalendarIdentifierCount = 11;

// The engine's record of one local notification, a copy of the system's. Getters answer null, 0
// or false and setters do nothing when it holds none.
class iPhoneLocalNotification
{
public:
    iPhoneLocalNotification();
    explicit iPhoneLocalNotification(const social::LocalNotification& notification);

    void Schedule() const;
    void PresentNow() const;
    void Cancel() const;
    static void CancelAll();
    // New records, owned by the caller, for the notifications scheduled now.
    static std::vector<iPhoneLocalNotification*> GetScheduled();

    void SetFireDate(double secondsSinceReferenceDate);
    double GetFireDate() const;
    // Null clears; a name the tz database does not know clears too.
    void SetTimeZone(const char* name);
    const char* GetTimeZone() const;
    void SetRepeatInterval(unsigned calendarUnit);
    unsigned GetRepeatInterval() const;
    // Codes outside 0 to 10 are ignored.
    void SetRepeatCalendar(int code);
    int GetRepeatCalendar() const;
    void SetAlertBody(const char* text);
    const char* GetAlertBody() const;
    void SetAlertAction(const char* text);
    const char* GetAlertAction() const;
    void SetAlertLaunchImage(const char* name);
    const char* GetAlertLaunchImage() const;
    void SetSoundName(const char* name);
    const char* GetSoundName() const;
    void HasAction(bool hasAction);
    bool HasAction() const;
    void SetApplicationIconBadgeNumber(int number);
    int GetApplicationIconBadgeNumber() const;
    void SetUserInfo(social::PropertyList userInfo);
    // Null without user info.
    const social::PropertyList* GetUserInfo() const;
    static const char* GetDefaultSoundName();

    const std::optional<social::LocalNotification>& GetNotification() const
    {
        return m_Notification;
    }

private:
    std::optional<social::LocalNotification> m_Notification;
};
