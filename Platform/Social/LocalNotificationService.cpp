#include "Platform/Social/LocalNotificationService.h"

#include "Platform/Social/LocalNotificationFormat.h"
#include "Platform/System/AtomicFile.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace social
{
namespace
{
// Seconds from 1970-01-01 to 2001-01-01.
constexpr double kReferenceDateUnixSeconds = 978307200.0;

enum CalendarUnitBits : unsigned
{
    kUnitYear = 4,
    kUnitMonth = 8,
    kUnitDay = 16,
    kUnitHour = 32,
    kUnitMinute = 64,
    kUnitSecond = 128,
    kUnitWeek = 256,
    kUnitWeekday = 512,
    kUnitWeekdayOrdinal = 1024,
};

// The length of the units that are the same in every UTC day; 0 for months and years.
double FixedUnitSeconds(unsigned calendarUnit)
{
    switch (calendarUnit)
    {
    case kUnitSecond:
        return 1.0;
    case kUnitMinute:
        return 60.0;
    case kUnitHour:
        return 3600.0;
    case kUnitDay:
    case kUnitWeekday:
        return 86400.0;
    case kUnitWeek:
        return 604800.0;
    default:
        return 0.0;
    }
}

// The first repeat after `now` (a player that did not run for years skips the missed ones).
bool NextRepeatAfter(double fireDate, unsigned calendarUnit, double now, double* next)
{
    if (const double length = FixedUnitSeconds(calendarUnit); length > 0.0)
    {
        const double steps = std::floor((now - fireDate) / length) + 1.0;
        *next = fireDate + std::max(steps, 1.0) * length;
        return true;
    }
    *next = fireDate;
    do
    {
        if (!NextRepeat(*next, calendarUnit, next))
            return false;
    } while (*next <= now);
    return true;
}

bool ByFireDate(const LocalNotification& a, const LocalNotification& b)
{
    return a.fireDate.value_or(0.0) < b.fireDate.value_or(0.0);
}
} // namespace

bool NextRepeat(double fireDate, unsigned calendarUnit, double* next)
{
    const double whole = std::floor(fireDate);
    time_t seconds = static_cast<time_t>(whole + kReferenceDateUnixSeconds);
    tm fields{};
    if (gmtime_r(&seconds, &fields) == nullptr)
        return false;
    switch (calendarUnit)
    {
    case kUnitYear:
        fields.tm_year += 1;
        break;
    case kUnitMonth:
    case kUnitWeekdayOrdinal:
        fields.tm_mon += 1;
        break;
    case kUnitDay:
    case kUnitWeekday:
        fields.tm_mday += 1;
        break;
    case kUnitWeek:
        fields.tm_mday += 7;
        break;
    case kUnitHour:
        fields.tm_hour += 1;
        break;
    case kUnitMinute:
        fields.tm_min += 1;
        break;
    case kUnitSecond:
        fields.tm_sec += 1;
        break;
    default:
        return false;
    }
    const time_t advanced = timegm(&fields);
    if (advanced == static_cast<time_t>(-1))
        return false;
    *next = static_cast<double>(advanced) - kReferenceDateUnixSeconds + (fireDate - whole);
    return true;
}

LocalNotificationService::LocalNotificationService(std::string socialFolder)
    : m_Path(std::move(socialFolder) + "/scheduled.json")
{
    std::string json;
    if (!IsFileCreated(m_Path) || !ReadStringFromFile(&json, m_Path))
        return;
    int dropped = 0;
    m_Scheduled = ReadScheduledNotifications(json, &dropped);
    if (dropped > 0)
        WarningString("Notifications: " + std::to_string(dropped) +
                      " scheduled notification(s) in \"" + m_Path + "\" could not be read");
    std::stable_sort(m_Scheduled.begin(), m_Scheduled.end(), ByFireDate);
}

double LocalNotificationService::Now()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count() - kReferenceDateUnixSeconds;
}

void LocalNotificationService::Schedule(const LocalNotification& notification)
{
    auto position =
        std::upper_bound(m_Scheduled.begin(), m_Scheduled.end(), notification, ByFireDate);
    m_Scheduled.insert(position, notification);
    Save();
}

void LocalNotificationService::PresentNow(const LocalNotification& notification)
{
    m_Presented.push_back(notification);
}

void LocalNotificationService::Cancel(const LocalNotification& notification)
{
    if (std::erase(m_Scheduled, notification) > 0)
        Save();
}

void LocalNotificationService::CancelAll()
{
    m_Scheduled.clear();
    Save();
}

void LocalNotificationService::Poll(double now, LocalNotificationReceiver& receiver)
{
    std::vector<LocalNotification> presented;
    presented.swap(m_Presented);
    for (const LocalNotification& notification : presented)
        receiver.DidReceiveLocalNotification(notification);
    for (const LocalNotification& notification : TakeDue(now))
        receiver.DidReceiveLocalNotification(notification);
}

std::vector<LocalNotification> LocalNotificationService::TakeLaunchNotifications(double now)
{
    return TakeDue(now);
}

// Due ones leave the list; repeating ones come back at their next date after `now`.
std::vector<LocalNotification> LocalNotificationService::TakeDue(double now)
{
    std::vector<LocalNotification> due;
    while (!m_Scheduled.empty() && m_Scheduled.front().fireDate.value_or(0.0) <= now)
    {
        LocalNotification notification = m_Scheduled.front();
        m_Scheduled.erase(m_Scheduled.begin());
        due.push_back(notification);
        double next;
        if (notification.repeatInterval != 0 &&
            NextRepeatAfter(notification.fireDate.value_or(0.0), notification.repeatInterval, now,
                            &next))
        {
            notification.fireDate = next;
            m_Scheduled.insert(
                std::upper_bound(m_Scheduled.begin(), m_Scheduled.end(), notification, ByFireDate),
                notification);
        }
    }
    if (!due.empty())
        Save();
    return due;
}

void LocalNotificationService::Save() const
{
    platform::WriteFileAtomically(m_Path, WriteScheduledNotifications(m_Scheduled));
}
} // namespace social
