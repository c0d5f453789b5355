/*
 * Checks when scheduled local notifications fall due, when repeating ones come again and what is
 * kept between runs. Times are seconds since 2001-01-01 UTC and are passed to Poll, which hands
 * the due notifications to a receiver in order, drops those without a repeat and moves the others
 * to their next fire date. The list is stored in the folder, so a new service on the same folder
 * stands for a restart, and notifications missed in between are taken at launch. Where time zones
 * matter, the tests set TZ first.
 */
#include "Platform/Social/LocalNotificationFormat.h"
#include "Platform/Social/LocalNotificationService.h"
#include "Platform/System/AtomicFile.h"
#include "Runtime/File/File.h"
#include "Tests/Platform/Social/UnixTimeOf.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using social::LocalNotification;
using social::LocalNotificationService;
using social::PropertyList;

class NotificationRecorder : public social::LocalNotificationReceiver
{
public:
    void DidReceiveLocalNotification(const LocalNotification& notification) override
    {
        received.push_back(notification);
    }
    std::vector<LocalNotification> received;
};

// A repeat of 0 means once; other values are the calendar units listed in the repeat test, such as
// 16 for a day.
LocalNotification At(double fireDate, const char* body, unsigned repeat = 0)
{
    LocalNotification notification;
    notification.fireDate = fireDate;
    notification.alertBody = body;
    notification.repeatInterval = repeat;
    return notification;
}

TEST(NotificationSchedulerTest, DeliversDueNotificationsInOrderAndRepeatsByTheirInterval)
{
    TemporaryFolder folder;
    LocalNotificationService service(folder.Path());
    NotificationRecorder receiver;
    // Scheduled first though due last, so the order of delivery has to come from the fire dates.
    service.Schedule(At(20.0, "later"));
    service.Schedule(At(10.0, "daily", 16));
    service.Poll(5.0, receiver);
    EXPECT_TRUE(receiver.received.empty());
    service.Poll(25.0, receiver);
    ASSERT_EQ(receiver.received.size(), 2u);
    EXPECT_EQ(*receiver.received[0].alertBody, "daily");
    EXPECT_EQ(*receiver.received[1].alertBody, "later");
    ASSERT_EQ(service.GetScheduled().size(), 1u);
    // The repeat counts from the fire date of 10, not from the poll at 25, so late polls do not
    // shift the daily time.
    EXPECT_EQ(*service.GetScheduled()[0].fireDate, 10.0 + 86400.0);
}

TEST(NotificationSchedulerTest, RepeatsFollowTheGregorianCalendar)
{
    // 2001-01-31 00:00 UTC: a month later is the end of February's overflow into March.
    const double january31 = 30 * 86400.0;
    // January 31 is day 30 when January 1 is day 0. A month on, 31 days of January and 28 of
    // February make March 1 day 59 and March 3 day 61, which is 31 + 28 + 3 - 1.
    const struct
    {
        unsigned unit;
        double expected;
    } cases[] = {
        {4, 365 * 86400.0 + january31},   // a year: 2002-01-31
        {8, (31 + 28 + 3 - 1) * 86400.0}, // a month: 2001-02-31 is 2001-03-03
        {16, january31 + 86400.0},        // a day
        {256, january31 + 7 * 86400.0},   // a week
        {32, january31 + 3600.0},         // an hour
        {128, january31 + 1.0},           // a second
    };
    for (const auto& testCase : cases)
    {
        double next;
        // Has to stop on failure, because next has no value until the call succeeds.
        ASSERT_TRUE(social::NextRepeat(january31, testCase.unit, social::TimeZoneRules(), &next))
            << testCase.unit;
        EXPECT_EQ(next, testCase.expected) << testCase.unit;
    }
    double next;
    // The units above are single bits, and 3 sets two, so there is no one interval to repeat by.
    EXPECT_FALSE(social::NextRepeat(0.0, 3, social::TimeZoneRules(), &next));
}

// Seconds since 2001-01-01 UTC of a UTC date.
double Utc(int year, int month, int day, int hour, int minute = 0)
{
    // 978307200 is the Unix time of 2001-01-01 00:00 UTC, so that date itself gives 0.
    return static_cast<double>(UnixTimeOf(year, month, day, hour, minute)) - 978307200.0;
}

TEST(NotificationSchedulerTest, ZonedAndRepeatingOnesKeepTheirWallClockAcrossZoneChanges)
{
    const unsigned kDaily = 16;
    const unsigned kHourly = 32;
    const unsigned kMonthly = 8;
    // The dates are written in UTC, the wall clock is what counts. For Berlin, 8:00 UTC on March
    // 30 is 9:00 in winter time; on March 31 summer time has begun and 9:00 is 7:00 UTC. An hourly
    // repeat adds 3600 seconds instead, from 0:30 to 1:30 UTC, while the clock in Berlin goes from
    // 1:30 to 3:30.
    const struct
    {
        const char* name;
        const char* systemZone; // TZ
        const char* timeZone;   // the notification's
        unsigned repeat;
        double fireDate;
        // Differs from the fire date only when the notification's zone is not the system's. 7:00
        // UTC in June is 9:00 in Berlin, and a New York clock shows 9:00 at 13:00 UTC.
        double dueAt;  // when it first falls due
        // Later than the due time in the cases of missed repeats. These give one delivery however
        // many were missed, even for the roughly 1.26 billion seconds in forty years.
        double pollAt; // when the player next looks
        // The first repeat after the poll, not after the fire date. It is 0 and not looked at when
        // there is no repeat.
        double next;   // the fire date it repeats at
    } cases[] = {
        {"daily in universal time", "UTC", "", kDaily, Utc(2024, 3, 30, 8), Utc(2024, 3, 30, 8),
         Utc(2024, 3, 30, 8), Utc(2024, 3, 31, 8)},
        {"daily keeps its hour into summer time", "Europe/Berlin", "", kDaily, Utc(2024, 3, 30, 8),
         Utc(2024, 3, 30, 8), Utc(2024, 3, 30, 8), Utc(2024, 3, 31, 7)},
        {"hourly counts hours across the change", "Europe/Berlin", "", kHourly,
         Utc(2024, 3, 31, 0, 30), Utc(2024, 3, 31, 0, 30), Utc(2024, 3, 31, 0, 30),
         Utc(2024, 3, 31, 1, 30)},
        {"daily in its own zone out of summer time", "Europe/Berlin", "Europe/Berlin", kDaily,
         Utc(2024, 10, 26, 7), Utc(2024, 10, 26, 7), Utc(2024, 10, 26, 7), Utc(2024, 10, 27, 8)},
        {"daily in the south, out of summer time in April", "Australia/Sydney", "", kDaily,
         Utc(2024, 4, 5, 22), Utc(2024, 4, 5, 22), Utc(2024, 4, 5, 22), Utc(2024, 4, 6, 23)},
        {"monthly into winter time", "America/New_York", "America/New_York", kMonthly,
         Utc(2024, 10, 15, 13), Utc(2024, 10, 15, 13), Utc(2024, 10, 15, 13),
         Utc(2024, 11, 15, 14)},
        {"a TZ rule text for the system's zone", "EST5EDT,M3.2.0,M11.1.0", "", kDaily,
         Utc(2024, 3, 9, 14), Utc(2024, 3, 9, 14), Utc(2024, 3, 9, 14), Utc(2024, 3, 10, 13)},
        {"9:00 in Berlin falls due at 9:00 in New York after the move", "America/New_York",
         "Europe/Berlin", 0, Utc(2024, 6, 1, 7), Utc(2024, 6, 1, 13), Utc(2024, 6, 1, 13), 0},
        {"without a zone the date is absolute wherever the system is", "America/New_York", "", 0,
         Utc(2024, 6, 1, 7), Utc(2024, 6, 1, 7), Utc(2024, 6, 1, 7), 0},
        {"years missed skip to the next 9:00 in summer", "Europe/Berlin", "", kDaily,
         Utc(2020, 1, 1, 8), Utc(2020, 1, 1, 8), Utc(2024, 7, 1, 12), Utc(2024, 7, 2, 7)},
        {"decades missed, monthly keeps its day of the month", "UTC", "", kMonthly,
         Utc(2001, 1, 15, 9), Utc(2001, 1, 15, 9), Utc(2030, 6, 20, 0), Utc(2030, 7, 15, 9)},
        {"forty years missed, every second", "UTC", "", 128, Utc(2001, 1, 1, 0), Utc(2001, 1, 1, 0),
         Utc(2041, 1, 1, 0) + 0.5, Utc(2041, 1, 1, 0) + 1.0},
        {"an unreadable zone leaves the date absolute", "Europe/Berlin", "Nowhere/Else", 0,
         Utc(2024, 6, 1, 7), Utc(2024, 6, 1, 7), Utc(2024, 6, 1, 7), 0},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        ScopedEnvironment tz("TZ", test.systemZone);
        LogCapture quiet;
        TemporaryFolder folder;
        LocalNotificationService service(folder.Path());
        NotificationRecorder receiver;
        LocalNotification notification = At(test.fireDate, "wake", test.repeat);
        notification.timeZone = test.timeZone;
        service.Schedule(notification);
        // One second early nothing may arrive, which pins the due time from below; the next poll
        // pins it from above.
        service.Poll(test.dueAt - 1.0, receiver);
        EXPECT_TRUE(receiver.received.empty()) << "due early";
        service.Poll(test.pollAt, receiver);
        ASSERT_EQ(receiver.received.size(), 1u);
        if (test.repeat == 0)
        {
            EXPECT_TRUE(service.GetScheduled().empty());
            continue;
        }
        ASSERT_EQ(service.GetScheduled().size(), 1u);
        EXPECT_EQ(*service.GetScheduled()[0].fireDate, test.next);
        EXPECT_EQ(service.GetScheduled()[0].timeZone, test.timeZone);
    }
}

TEST(NotificationSchedulerTest, KeepsTheListAcrossRunsAndGivesMissedOnesAtLaunch)
{
    TemporaryFolder folder;
    LocalNotification rich = At(100.0, "rich");
    rich.timeZone = "Europe/Paris";
    rich.repeatCalendar = "gregorian";
    rich.hasAction = false;
    rich.applicationIconBadgeNumber = -3;
    // The quotes and the line break have to be escaped in the JSON file to come back unchanged.
    rich.soundName = "ping \"quoted\"\n";
    PropertyList info;
    // JSON has no types of its own for dates, raw bytes or widths of numbers, so the file must
    // mark them for these values to read back as the same kinds. 1 << 40 does not fit in 32 bits.
    info.Set("count", PropertyList::MakeInt32(3));
    info.Set("big", PropertyList::MakeInt64(1LL << 40));
    info.Set("f", PropertyList::MakeFloat(0.25f));
    info.Set("d", PropertyList::MakeDouble(2.0));
    info.Set("on", PropertyList::MakeBool(true));
    info.Set("when", PropertyList::MakeDate(-5.5));
    info.Set("bytes", PropertyList::MakeData({0, 255, 16}));
    PropertyList list = PropertyList::MakeArray();
    list.Append(PropertyList::MakeString("x"));
    list.Append(PropertyList());
    info.Set("list", list);
    rich.userInfo = info;
    {
        LocalNotificationService first(folder.Path());
        first.Schedule(rich);
        first.Schedule(At(200.0, "second"));
        first.Schedule(At(1e9, "future"));
    }
    LocalNotificationService restarted(folder.Path());
    ASSERT_EQ(restarted.GetScheduled().size(), 3u);
    EXPECT_EQ(restarted.GetScheduled()[0], rich);
    // The Paris one falls due when clocks in universal time show its time in Paris, an hour on,
    // after the second: launch notifications come in the order they fell due.
    ScopedEnvironment tz("TZ", "UTC");
    // Fire date 100 is 0:01:40 UTC, or 1:01:40 in Paris. A clock in universal time shows 1:01:40
    // at 3700, so the Paris one is due at exactly this moment, while the second was due at 200.
    const std::vector<LocalNotification> launch = restarted.TakeLaunchNotifications(3700.0);
    ASSERT_EQ(launch.size(), 2u);
    EXPECT_EQ(*launch[0].alertBody, "second");
    EXPECT_EQ(launch[1], rich);
    // Read by a new service while the other still exists, so taking the launch notifications has
    // already saved the shorter list. Only the one at 1e9 is left.
    EXPECT_EQ(LocalNotificationService(folder.Path()).GetScheduled().size(), 1u);
}

TEST(NotificationSchedulerTest, CancelAndPresentNow)
{
    TemporaryFolder folder;
    LocalNotificationService service(folder.Path());
    NotificationRecorder receiver;
    service.Schedule(At(10.0, "a"));
    service.Schedule(At(10.0, "b"));
    // Cancels by equal content: this is a new object with the same values. The one with body "b"
    // has the same date and stays.
    service.Cancel(At(10.0, "a"));
    ASSERT_EQ(service.GetScheduled().size(), 1u);
    // The fire date of 1e9 is ignored: the notification arrives at the next poll, even at time 0,
    // when "b" is not yet due.
    service.PresentNow(At(1e9, "now"));
    service.Poll(0.0, receiver);
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(*receiver.received[0].alertBody, "now");
    service.CancelAll();
    EXPECT_TRUE(LocalNotificationService(folder.Path()).GetScheduled().empty());
}

TEST(NotificationSchedulerTest, DamagedOrTruncatedFilesKeepTheEntriesThatRead)
{
    std::vector<LocalNotification> three = {At(1.0, "one"), At(2.0, "two"), At(3.0, "three")};
    const std::string whole = social::WriteScheduledNotifications(three);
    // Finds where the last entry starts, as each one begins on a line of its own. Cutting ten
    // characters after this point leaves two whole entries and a broken third.
    const size_t lastLine = whole.rfind("\n{");
    const struct
    {
        std::string json;
        size_t kept;
        int dropped;
    } cases[] = {
        {whole, 3, 0},
        {whole.substr(0, lastLine + 10), 2, 1},
        {"[\n{\"badge\":\"x\"},\n{\"alertBody\":\"ok\"}\n]", 1, 1},
        {"not json at all", 0, 1},
        {"", 0, 0},
    };
    for (const auto& testCase : cases)
    {
        // Starts at -1, so a count that the reader never writes cannot pass for 0.
        int dropped = -1;
        const std::vector<LocalNotification> read =
            social::ReadScheduledNotifications(testCase.json, &dropped);
        EXPECT_EQ(read.size(), testCase.kept) << testCase.json;
        EXPECT_EQ(dropped, testCase.dropped) << testCase.json;
    }
    TemporaryFolder folder;
    ASSERT_TRUE(
        platform::WriteFileAtomically(folder / "scheduled.json", whole.substr(0, lastLine + 10)));
    // Has to exist before the service, which reads the file and warns while it is being made.
    LogCapture log;
    LocalNotificationService service(folder.Path());
    EXPECT_EQ(service.GetScheduled().size(), 2u);
    EXPECT_TRUE(log.Contains("1 scheduled notification(s)"));
}
} // namespace
