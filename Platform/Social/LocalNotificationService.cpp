/*
 * Keeps scheduled notifications sorted by fire date, saves the whole list when it changes, and
 * hands out those that have come due. Poll and the launch call both go through TakeDue, which
 * refreshes the system's zone before working out any due moment, splits the list, and puts
 * repeating notifications back at a later date. Longer repeat units are counted by shifting a
 * moment to wall-clock time, changing a calendar field and shifting back through the zone.
 * Notifications presented at once wait in a separate, unsaved list until the next Poll.
 */
#include "Platform/Social/LocalNotificationService.h"

#include "Platform/Social/LocalNotificationFormat.h"
#include "Platform/System/AtomicFile.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include <sys/stat.h>

namespace social
{
namespace
{
// Seconds from 1970-01-01 to 2001-01-01.
constexpr double kReferenceDateUnixSeconds = 978307200.0;

// The interval is compared as a whole value, so a combination of these bits matches no unit and
// does not repeat.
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

// Fire dates further out than this (about 3000 years) are not calendar dates.
constexpr double kMaxCalendarSeconds = 1e11;

// The length of the units that are the same length always; 0 for days and longer, whose length
// follows the clocks of a zone.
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
    default:
        return 0.0;
    }
}

// A unit's length on average; whole units of a span counted by it are off by less than two.
double TypicalUnitSeconds(unsigned calendarUnit)
{
    switch (calendarUnit)
    {
    case kUnitDay:
    case kUnitWeekday:
        return 86400.0;
    case kUnitWeek:
        return 7 * 86400.0;
    case kUnitMonth:
    case kUnitWeekdayOrdinal:
        return 365.2425 / 12 * 86400.0;
    case kUnitYear:
        return 365.2425 * 86400.0;
    default:
        return FixedUnitSeconds(calendarUnit);
    }
}

// The fire date `count` units after `fireDate`, counted on the wall clocks of `zone`.
bool AdvanceFireDate(double fireDate, unsigned calendarUnit, int64_t count,
                     const TimeZoneRules& zone, double* next)
{
    // The limit also keeps the conversions to whole seconds below in range.
    if (!std::isfinite(fireDate) || std::fabs(fireDate) > kMaxCalendarSeconds)
        return false;
    // These units need no zone: three hours are 3 * 3600 = 10800 seconds, whatever the clocks do
    // in between.
    if (const double length = FixedUnitSeconds(calendarUnit); length > 0.0)
    {
        *next = fireDate + static_cast<double>(count) * length;
        return true;
    }
    if (count > (int64_t(1) << 30))
        return false;
    // The calendar works in whole seconds, so the fraction is set aside and added back at the end.
    // Rounding down keeps it positive before 2001 too: -0.25 splits into -1 and 0.75.
    const double whole = std::floor(fireDate);
    const time_t wallClock = static_cast<time_t>(
        zone.WallClockAt(static_cast<int64_t>(whole + kReferenceDateUnixSeconds)));
    // The time is already shifted into the zone, so gmtime_r and timegm are used, which apply no
    // zone of their own.
    tm fields{};
    if (gmtime_r(&wallClock, &fields) == nullptr)
        return false;
    const int steps = static_cast<int>(count);
    switch (calendarUnit)
    {
    case kUnitYear:
        fields.tm_year += steps;
        break;
    case kUnitMonth:
    case kUnitWeekdayOrdinal:
        fields.tm_mon += steps;
        break;
    case kUnitDay:
    case kUnitWeekday:
        fields.tm_mday += steps;
        break;
    case kUnitWeek:
        fields.tm_mday += 7 * steps;
        break;
    default:
        return false;
    }
    // timegm carries fields that run past their range: 31 January plus one day is set as 32
    // January and comes out as 1 February.
    const time_t advanced = timegm(&fields);
    if (advanced == static_cast<time_t>(-1))
        return false;
    *next = static_cast<double>(zone.MomentOfWallClock(advanced)) - kReferenceDateUnixSeconds +
            (fireDate - whole);
    return true;
}

// A missing date sorts as 0, the same value FireMoment puts in for it.
bool ByFireDate(const LocalNotification& a, const LocalNotification& b)
{
    return a.fireDate.value_or(0.0) < b.fireDate.value_or(0.0);
}

// What the system's zone is read from: TZ when set, else the zone file's change time.
std::string SystemZoneKey()
{
    if (const char* tz = std::getenv("TZ"))
        return std::string("TZ=") + tz;
    struct stat status;
    // stat follows a symbolic link, so the time and inode belong to the zone file it points to.
    // The inode tells apart two zone files with equal change times.
    if (stat("/etc/localtime", &status) != 0)
        return "none";
    return "file " + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec) + " " + std::to_string(status.st_ino);
}
} // namespace

bool NextRepeat(double fireDate, unsigned calendarUnit, const TimeZoneRules& zone, double* next)
{
    return AdvanceFireDate(fireDate, calendarUnit, 1, zone, next);
}

// A missing or unreadable file leaves the list empty. Nothing is written here, so entries that
// could not be read stay in the file until the next save.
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
    // Schedule finds its place by binary search, which needs a sorted list, and the file's order
    // is not guaranteed to be sorted.
    std::stable_sort(m_Scheduled.begin(), m_Scheduled.end(), ByFireDate);
}

double LocalNotificationService::Now()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count() - kReferenceDateUnixSeconds;
}

void LocalNotificationService::Schedule(const LocalNotification& notification)
{
    // The upper bound puts a notification behind those with an equal date, so they keep the order
    // they were scheduled in.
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
    // The file is rewritten only if something was removed.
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
    // Swapped out first, so a receiver that calls PresentNow adds to the emptied member and not to
    // the list being walked; the new one goes out at the next Poll.
    presented.swap(m_Presented);
    for (const LocalNotification& notification : presented)
        receiver.DidReceiveLocalNotification(notification);
    for (const LocalNotification& notification : TakeDue(now))
        receiver.DidReceiveLocalNotification(notification);
}

// Notifications queued by PresentNow are not included; they stay for Poll.
std::vector<LocalNotification> LocalNotificationService::TakeLaunchNotifications(double now)
{
    return TakeDue(now);
}

// The key computed is never empty while the stored one starts empty, so the first call loads the
// zone.
void LocalNotificationService::RefreshSystemZone()
{
    std::string key = SystemZoneKey();
    if (key == m_SystemZoneKey)
        return;
    m_SystemZone = TimeZoneRules::LoadSystemZone();
    m_SystemZoneKey = std::move(key);
}

// Unreadable names are remembered as nullopt, which stops a second load and warning. The pointer
// leads into a std::map, whose elements stay in place when others are added.
const TimeZoneRules* LocalNotificationService::ZoneOf(const LocalNotification& notification)
{
    if (notification.timeZone.empty())
        return nullptr;
    auto found = m_Zones.find(notification.timeZone);
    if (found == m_Zones.end())
    {
        TimeZoneRules rules;
        if (!TimeZoneRules::Load(notification.timeZone, &rules))
        {
            WarningString("Notifications: the time zone \"" + notification.timeZone +
                          "\" cannot be read; the fire date is taken as absolute");
            m_Zones.emplace(notification.timeZone, std::nullopt);
            return nullptr;
        }
        found = m_Zones.emplace(notification.timeZone, std::move(rules)).first;
    }
    return found->second ? &*found->second : nullptr;
}

// For example, 08:00 UTC in a zone at UTC+1 is 09:00 on the wall. With the system at UTC-5, the
// notification falls due when its clocks show 09:00, at 14:00 UTC.
double LocalNotificationService::FireMoment(const LocalNotification& notification)
{
    const double fireDate = notification.fireDate.value_or(0.0);
    const TimeZoneRules* zone = ZoneOf(notification);
    if (zone == nullptr || !std::isfinite(fireDate) || std::fabs(fireDate) > kMaxCalendarSeconds)
        return fireDate;
    // The wall-clock time the date has in its zone, whenever the system's clocks show it.
    const double whole = std::floor(fireDate);
    const int64_t wallClock =
        zone->WallClockAt(static_cast<int64_t>(whole + kReferenceDateUnixSeconds));
    return static_cast<double>(m_SystemZone.MomentOfWallClock(wallClock)) -
           kReferenceDateUnixSeconds + (fireDate - whole);
}

bool LocalNotificationService::NextFireDateAfter(const LocalNotification& notification, double now,
                                                 double* next)
{
    const double fireDate = notification.fireDate.value_or(0.0);
    const unsigned unit = notification.repeatInterval;
    const TimeZoneRules* zone = ZoneOf(notification);
    const TimeZoneRules& clocks = zone != nullptr ? *zone : m_SystemZone;
    // A player that did not run for years skips the missed repeats: whole units are counted off
    // first, a few short, then the last ones one at a time.
    const double length = TypicalUnitSeconds(unit);
    if (length <= 0.0)
        return false;
    // A daily repeat 10.5 days late gives 10 - 2 = 8 units in one go; the loop then tries days 9
    // and 10, which have passed, and stops at 11. At least one unit is counted, so the date moves
    // on.
    const double elapsed = now - FireMoment(notification);
    const int64_t counted =
        std::max<int64_t>(1, static_cast<int64_t>(std::floor(elapsed / length)) - 2);
    if (!AdvanceFireDate(fireDate, unit, counted, clocks, next))
        return false;
    LocalNotification repeated = notification;
    repeated.fireDate = *next;
    // Dates advance on the notification's clocks but are compared by due moment, which follows the
    // system's. The step limit ends the search if the dates do not get past `now`.
    for (int step = 0; FireMoment(repeated) <= now; ++step)
    {
        if (step > 1000 || !AdvanceFireDate(*next, unit, 1, clocks, next))
            return false;
        repeated.fireDate = *next;
    }
    return true;
}

// Due ones leave the list in the order they fall due; repeating ones come back at their next
// date after `now`.
std::vector<LocalNotification> LocalNotificationService::TakeDue(double now)
{
    // Must come before FireMoment, which reads the refreshed zone.
    RefreshSystemZone();
    std::vector<double> moments;
    moments.reserve(m_Scheduled.size());
    for (const LocalNotification& notification : m_Scheduled)
        moments.push_back(FireMoment(notification));
    // Leaves early when nothing is due, so an idle Poll does not write the file.
    if (std::none_of(moments.begin(), moments.end(),
                     [now](double moment) { return moment <= now; }))
        return {};
    std::vector<std::pair<double, LocalNotification>> due;
    std::vector<LocalNotification> waiting;
    for (size_t i = 0; i < m_Scheduled.size(); ++i)
    {
        if (moments[i] <= now)
            due.emplace_back(moments[i], std::move(m_Scheduled[i]));
        else
            waiting.push_back(std::move(m_Scheduled[i]));
    }
    m_Scheduled = std::move(waiting);
    // The list is sorted by fire date, but zones can make the due moments fall in another order.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<LocalNotification> delivered;
    for (auto& [moment, notification] : due)
    {
        // Copied before the date is moved on, so the receiver sees the date that fell due. Repeats
        // missed in the meantime are delivered as this single one.
        delivered.push_back(notification);
        double next;
        // A repeating notification for which no later date is found is not put back.
        if (notification.repeatInterval != 0 && NextFireDateAfter(notification, now, &next))
        {
            notification.fireDate = next;
            m_Scheduled.insert(
                std::upper_bound(m_Scheduled.begin(), m_Scheduled.end(), notification, ByFireDate),
                notification);
        }
    }
    // Saved before the caller delivers anything, so once the write succeeds a restart midway does
    // not bring the same ones back.
    Save();
    return delivered;
}

void LocalNotificationService::Save() const
{
    platform::WriteFileAtomically(m_Path, WriteScheduledNotifications(m_Scheduled));
}
} // namespace social
