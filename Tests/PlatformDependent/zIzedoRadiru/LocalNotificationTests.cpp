/*
 * Checks the properties of local notification records, their copying, and their path to a
 * scheduler. Setters change only the record; Schedule(), PresentNow() and Cancel() hand its
 * notification to whichever scheduler is installed, and without one CancelAll() does nothing and
 * GetScheduled() returns an empty list. The recording scheduler stores what it receives in two
 * vectors, which the last test compares with what the records report.
 */
#include "PlatformDependent/zIzedoRadiru/iPhoneLocalNotification.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
using social::PropertyList;

TEST(LocalNotificationTest, PropertiesStartUnsetAndNullClearsTexts)
{
    iPhoneLocalNotification record;
    EXPECT_EQ(record.GetFireDate(), 0.0);
    EXPECT_EQ(record.GetTimeZone(), nullptr);
    EXPECT_EQ(record.GetAlertBody(), nullptr);
    EXPECT_TRUE(record.HasAction());
    EXPECT_EQ(record.GetUserInfo(), nullptr);
    EXPECT_EQ(record.GetRepeatCalendar(), 0);

    using Setter = void (iPhoneLocalNotification::*)(const char*);
    using Getter = const char* (iPhoneLocalNotification::*)() const;
    // The four texts follow the same rules, so member pointers let one loop test them all.
    const std::pair<Setter, Getter> texts[] = {
        {&iPhoneLocalNotification::SetAlertBody, &iPhoneLocalNotification::GetAlertBody},
        {&iPhoneLocalNotification::SetAlertAction, &iPhoneLocalNotification::GetAlertAction},
        {&iPhoneLocalNotification::SetAlertLaunchImage,
         &iPhoneLocalNotification::GetAlertLaunchImage},
        {&iPhoneLocalNotification::SetSoundName, &iPhoneLocalNotification::GetSoundName},
    };
    // Empty and null differ: an empty text is kept and read back as "", while null unsets the
    // property.
    for (const auto& [set, get] : texts)
    {
        (record.*set)("text \xC3\xA9");
        EXPECT_STREQ((record.*get)(), "text \xC3\xA9");
        (record.*set)("");
        EXPECT_STREQ((record.*get)(), "");
        (record.*set)(nullptr);
        EXPECT_EQ((record.*get)(), nullptr);
    }
}

TEST(LocalNotificationTest, TimeZonesComeFromTheTzDatabase)
{
    iPhoneLocalNotification record;
    // Only names of real zones are accepted: "Europe" is a folder of zones, and the paths lead out
    // of the database. An unknown name also clears the zone set before it, since "Nowhere/Town"
    // follows "UTC" and still reads back as null.
    const struct
    {
        const char* name;
        bool known;
    } zones[] = {
        {"Europe/Paris", true},   {"UTC", true},          {"Nowhere/Town", false},
        {"../etc/passwd", false}, {"/etc/passwd", false}, {"Europe", false},
    };
    for (const auto& zone : zones)
    {
        record.SetTimeZone(zone.name);
        if (zone.known)
            EXPECT_STREQ(record.GetTimeZone(), zone.name);
        else
            EXPECT_EQ(record.GetTimeZone(), nullptr) << zone.name;
    }
}

TEST(LocalNotificationTest, RepeatCalendarTakesOnlyTheCodesOfTheTable)
{
    iPhoneLocalNotification record;
    for (int code = 0; code < kCalendarIdentifierCount; ++code)
    {
        record.SetRepeatCalendar(code);
        EXPECT_EQ(record.GetRepeatCalendar(), code);
    }
    // Gives the record a known code to hold on to. A code outside the table is ignored, so 8 must
    // survive each attempt instead of falling back to 0.
    record.SetRepeatCalendar(8);
    for (int code : {-1, -100, 11, 1000})
    {
        record.SetRepeatCalendar(code);
        EXPECT_EQ(record.GetRepeatCalendar(), 8) << code;
    }
}

TEST(LocalNotificationTest, CopiesAreIndependent)
{
    iPhoneLocalNotification record;
    PropertyList info;
    info.Set("level", PropertyList::MakeString("Second"));
    record.SetUserInfo(info);
    record.SetFireDate(12.5);
    record.SetApplicationIconBadgeNumber(4);
    // The copy is taken before the original's user info is replaced, so it must still find
    // "Second" under "level".
    iPhoneLocalNotification copy(record);
    record.SetUserInfo(PropertyList());
    EXPECT_EQ(copy.GetUserInfo()->Find("level")->GetString(), "Second");
    EXPECT_EQ(copy.GetFireDate(), 12.5);
    EXPECT_EQ(copy.GetApplicationIconBadgeNumber(), 4);
    EXPECT_STREQ(iPhoneLocalNotification::GetDefaultSoundName(), "default");
}

// Stands in for the system's scheduler and keeps a copy of each notification it receives.
// Cancelling goes by equality, not identity, so it removes every scheduled notification equal to
// the given one.
class RecordingScheduler : public social::LocalNotificationScheduler
{
public:
    void Schedule(const social::LocalNotification& notification) override
    {
        scheduled.push_back(notification);
    }
    void PresentNow(const social::LocalNotification& notification) override
    {
        presented.push_back(notification);
    }
    void Cancel(const social::LocalNotification& notification) override
    {
        std::erase(scheduled, notification);
    }
    void CancelAll() override { scheduled.clear(); }
    // Returns a copy, so callers cannot change the stored list through it.
    std::vector<social::LocalNotification> GetScheduled() const override { return scheduled; }

    std::vector<social::LocalNotification> scheduled;
    std::vector<social::LocalNotification> presented;
};

TEST(LocalNotificationTest, SchedulingGoesThroughTheScheduler)
{
    iPhoneLocalNotification::CancelAll(); // no scheduler installed: nothing happens
    EXPECT_TRUE(iPhoneLocalNotification::GetScheduled().empty());

    RecordingScheduler scheduler;
    social::SetLocalNotificationScheduler(&scheduler);
    iPhoneLocalNotification first, second;
    // Different bodies keep the two notifications unequal; otherwise cancelling the first would
    // remove both.
    first.SetAlertBody("first");
    second.SetAlertBody("second");
    first.Schedule();
    second.Schedule();
    // Presenting at once goes into its own list and leaves the scheduled entry in place, so the
    // second is still there to be found below.
    second.PresentNow();
    ASSERT_EQ(scheduler.presented.size(), 1u);
    first.Cancel();
    std::vector<iPhoneLocalNotification*> records = iPhoneLocalNotification::GetScheduled();
    ASSERT_EQ(records.size(), 1u);
    // GetScheduled() returns new records that belong to the caller, so the single one is handed to
    // a unique_ptr.
    std::unique_ptr<iPhoneLocalNotification> owned(records[0]);
    EXPECT_STREQ(owned->GetAlertBody(), "second");
    iPhoneLocalNotification::CancelAll();
    EXPECT_TRUE(scheduler.scheduled.empty());
    // The scheduler is a local object, so it has to be uninstalled before it goes out of scope.
    social::SetLocalNotificationScheduler(nullptr);
}
} // namespace
