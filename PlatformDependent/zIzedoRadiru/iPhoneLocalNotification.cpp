/*
 * Keeps an optional copy of one system notification and lets scripts read and change it field by
 * field, then hand it to the platform's scheduler. Setters touch the copy alone, so a change
 * reaches the system only through a later Schedule or PresentNow. The scheduler is fetched anew
 * for every call, and where there is none the call quietly does nothing. Optional texts pass
 * through SetText and GetText, which carry null in both directions as "not set".
 */
#include "PlatformDependent/zIzedoRadiru/iPhoneLocalNotification.h"

#include <string>

namespace
{
// Null empties the field, while an empty string is stored as a text that is set; GetText keeps the
// two apart.
void SetText(std::optional<std::string>* field, const char* text)
{
    if (text != nullptr)
        *field = text;
    else
        field->reset();
}

// The pointer leads into the field itself, so it holds only until that field is set again or its
// record is destroyed.
const char* GetText(const std::optional<std::string>& field)
{
    return field ? field->c_str() : nullptr;
}

// The inverse of indexing the identifier table: a linear search for the code whose entry equals
// the identifier.
int CodeOfCalendar(const std::string& identifier)
{
    for (int code = 0; code < kCalendarIdentifierCount; ++code)
        if (identifier == social::kCalendarIdentifiers[code])
            return code;
    // An identifier outside the table gets the same answer as the table's first entry.
    return 0;
}
} // namespace

// Starts with a default notification rather than an empty optional, since the setters would ignore
// an empty one.
iPhoneLocalNotification::iPhoneLocalNotification()
    : m_Notification(social::LocalNotification())
{
}

iPhoneLocalNotification::iPhoneLocalNotification(const social::LocalNotification& notification)
    : m_Notification(notification)
{
}

// The caller is not told when there is no scheduler to take the notification.
void iPhoneLocalNotification::Schedule() const
{
    social::LocalNotificationScheduler* scheduler = social::GetLocalNotificationScheduler();
    if (m_Notification && scheduler != nullptr)
        scheduler->Schedule(*m_Notification);
}

void iPhoneLocalNotification::PresentNow() const
{
    social::LocalNotificationScheduler* scheduler = social::GetLocalNotificationScheduler();
    if (m_Notification && scheduler != nullptr)
        scheduler->PresentNow(*m_Notification);
}

void iPhoneLocalNotification::Cancel() const
{
    social::LocalNotificationScheduler* scheduler = social::GetLocalNotificationScheduler();
    if (m_Notification && scheduler != nullptr)
        scheduler->Cancel(*m_Notification);
}

void iPhoneLocalNotification::CancelAll()
{
    if (social::LocalNotificationScheduler* scheduler = social::GetLocalNotificationScheduler())
        scheduler->CancelAll();
}

// Each call allocates fresh records, so two calls never return the same pointers for one
// notification, and changing a record leaves the scheduled one as it was. Without a scheduler the
// list is empty.
std::vector<iPhoneLocalNotification*> iPhoneLocalNotification::GetScheduled()
{
    std::vector<iPhoneLocalNotification*> records;
    if (const social::LocalNotificationScheduler* scheduler =
            social::GetLocalNotificationScheduler())
        for (const social::LocalNotification& notification : scheduler->GetScheduled())
            records.push_back(new iPhoneLocalNotification(notification));
    return records;
}

void iPhoneLocalNotification::SetFireDate(double secondsSinceReferenceDate)
{
    if (m_Notification)
        m_Notification->fireDate = secondsSinceReferenceDate;
}

double iPhoneLocalNotification::GetFireDate() const
{
    // 0 means no date is set, but also a date exactly at the reference date; the two look alike to
    // the caller.
    return m_Notification && m_Notification->fireDate ? *m_Notification->fireDate : 0.0;
}

void iPhoneLocalNotification::SetTimeZone(const char* name)
{
    if (!m_Notification)
        return;
    // Null is tested first because the lookup needs a name. The empty string stored otherwise is
    // what GetTimeZone turns back into null.
    const bool known = name != nullptr && social::IsKnownTimeZone(name);
    m_Notification->timeZone = known ? name : "";
}

const char* iPhoneLocalNotification::GetTimeZone() const
{
    return m_Notification && !m_Notification->timeZone.empty() ? m_Notification->timeZone.c_str()
                                                               : nullptr;
}

void iPhoneLocalNotification::SetRepeatInterval(unsigned calendarUnit)
{
    if (m_Notification)
        m_Notification->repeatInterval = calendarUnit;
}

unsigned iPhoneLocalNotification::GetRepeatInterval() const
{
    return m_Notification ? m_Notification->repeatInterval : 0;
}

// An ignored code leaves the earlier calendar in place: 10 picks the table's last entry, 11
// changes nothing.
void iPhoneLocalNotification::SetRepeatCalendar(int code)
{
    // Negative codes would index before the table.
    if (m_Notification && code >= 0 && code < kCalendarIdentifierCount)
        m_Notification->repeatCalendar = social::kCalendarIdentifiers[code];
}

int iPhoneLocalNotification::GetRepeatCalendar() const
{
    if (!m_Notification)
        return 0;
    // A notification without a calendar of its own reports the code of the current calendar, so
    // reading the code and setting it again makes that choice explicit.
    return CodeOfCalendar(m_Notification->repeatCalendar.empty()
                              ? social::kCurrentCalendarIdentifier
                              : m_Notification->repeatCalendar);
}

void iPhoneLocalNotification::SetAlertBody(const char* text)
{
    if (m_Notification)
        SetText(&m_Notification->alertBody, text);
}

const char* iPhoneLocalNotification::GetAlertBody() const
{
    return m_Notification ? GetText(m_Notification->alertBody) : nullptr;
}

void iPhoneLocalNotification::SetAlertAction(const char* text)
{
    if (m_Notification)
        SetText(&m_Notification->alertAction, text);
}

const char* iPhoneLocalNotification::GetAlertAction() const
{
    return m_Notification ? GetText(m_Notification->alertAction) : nullptr;
}

void iPhoneLocalNotification::SetAlertLaunchImage(const char* name)
{
    if (m_Notification)
        SetText(&m_Notification->alertLaunchImage, name);
}

const char* iPhoneLocalNotification::GetAlertLaunchImage() const
{
    return m_Notification ? GetText(m_Notification->alertLaunchImage) : nullptr;
}

void iPhoneLocalNotification::SetSoundName(const char* name)
{
    if (m_Notification)
        SetText(&m_Notification->soundName, name);
}

const char* iPhoneLocalNotification::GetSoundName() const
{
    return m_Notification ? GetText(m_Notification->soundName) : nullptr;
}

void iPhoneLocalNotification::HasAction(bool hasAction)
{
    if (m_Notification)
        m_Notification->hasAction = hasAction;
}

bool iPhoneLocalNotification::HasAction() const
{
    return m_Notification && m_Notification->hasAction;
}

void iPhoneLocalNotification::SetApplicationIconBadgeNumber(int number)
{
    if (m_Notification)
        m_Notification->applicationIconBadgeNumber = number;
}

int iPhoneLocalNotification::GetApplicationIconBadgeNumber() const
{
    return m_Notification ? m_Notification->applicationIconBadgeNumber : 0;
}

// Taken by value and moved in, so a caller that gives up its list saves a copy. Even an empty list
// counts as set afterwards, and GetUserInfo no longer answers null.
void iPhoneLocalNotification::SetUserInfo(social::PropertyList userInfo)
{
    if (m_Notification)
        m_Notification->userInfo = std::move(userInfo);
}

// Points into this record: replacing the user info or destroying the record ends its use.
const social::PropertyList* iPhoneLocalNotification::GetUserInfo() const
{
    return m_Notification && m_Notification->userInfo ? &*m_Notification->userInfo : nullptr;
}

const char* iPhoneLocalNotification::GetDefaultSoundName()
{
    return social::kDefaultNotificationSoundName;
}
