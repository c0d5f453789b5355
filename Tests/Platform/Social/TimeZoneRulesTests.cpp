/*
 * Checks the UTC offsets that time zone rules give when they come from zone files, POSIX rule
 * strings or the TZ variable. Moments are UTC seconds built with UnixTimeOf, and offsets are
 * seconds east of UTC, so Berlin in winter is 3600. Wall-clock times use the same helper, as if
 * the local clock showed UTC. The system's zone database must be installed, and one test reads its
 * Berlin file directly.
 */
#include "Platform/Social/TimeZoneRules.h"
#include "Tests/Platform/Social/UnixTimeOf.h"
#include "Tests/Support/Core/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
using social::TimeZoneRules;

TimeZoneRules LoadedZone(const char* name)
{
    TimeZoneRules rules;
    EXPECT_TRUE(TimeZoneRules::Load(name, &rules)) << name;
    return rules;
}

TEST(TimeZoneRulesTest, OffsetsFollowTheDatabaseAndItsRuleBeyondTheLastTransition)
{
    // Berlin's two changes in 2024 are pinned from both sides: both fall at 01:00 UTC, so 00:59
    // still has the old offset and 01:00 has the new one.
    const struct
    {
        const char* zone;
        int64_t moment;
        int offset;
    } cases[] = {
        {"Europe/Berlin", UnixTimeOf(2024, 1, 15, 12), 3600},
        {"Europe/Berlin", UnixTimeOf(2024, 7, 15, 12), 7200},
        {"Europe/Berlin", UnixTimeOf(2024, 3, 31, 0, 59), 3600}, // the minute before the change
        {"Europe/Berlin", UnixTimeOf(2024, 3, 31, 1), 7200},
        {"Europe/Berlin", UnixTimeOf(2024, 10, 27, 0, 59), 7200},
        {"Europe/Berlin", UnixTimeOf(2024, 10, 27, 1), 3600},
        {"Europe/Berlin", UnixTimeOf(2100, 7, 1, 0), 7200}, // past the listed transitions
        {"Europe/Berlin", UnixTimeOf(2100, 12, 1, 0), 3600},
        {"Europe/Berlin", UnixTimeOf(1850, 1, 1, 0), 3208}, // local mean time before any transition
        {"America/New_York", UnixTimeOf(2024, 1, 15, 12), -18000},
        {"America/New_York", UnixTimeOf(2024, 7, 15, 12), -14400},
        {"Australia/Sydney", UnixTimeOf(2024, 1, 15, 12), 39600}, // summer in the south
        {"Australia/Sydney", UnixTimeOf(2024, 7, 15, 12), 36000},
        {"Australia/Sydney", UnixTimeOf(2099, 1, 15, 12), 39600},
        {"Asia/Kolkata", UnixTimeOf(2024, 7, 15, 12), 19800},
        {"UTC", UnixTimeOf(2024, 7, 15, 12), 0},
    };
    for (const auto& test : cases)
        EXPECT_EQ(LoadedZone(test.zone).OffsetAt(test.moment), test.offset)
            << test.zone << " at " << test.moment;
}

TEST(TimeZoneRulesTest, WallClockTimesMapToMomentsAcrossTheChanges)
{
    const TimeZoneRules berlin = LoadedZone("Europe/Berlin");
    // In spring 02:30 does not exist; taken with the winter offset it is 01:30 UTC, which the
    // clock shows as 03:30. In autumn 02:30 comes twice, at 00:30 and 01:30 UTC, and the summer
    // one wins.
    const struct
    {
        const char* name;
        int64_t wallClock;
        int64_t moment;
    } cases[] = {
        {"an ordinary winter time", UnixTimeOf(2024, 1, 15, 9), UnixTimeOf(2024, 1, 15, 8)},
        {"in the hour skipped in spring: as far after the change", UnixTimeOf(2024, 3, 31, 2, 30),
         UnixTimeOf(2024, 3, 31, 1, 30)},
        {"the first wall-clock time after the skip", UnixTimeOf(2024, 3, 31, 3),
         UnixTimeOf(2024, 3, 31, 1)},
        {"in the hour repeated in autumn: the earlier", UnixTimeOf(2024, 10, 27, 2, 30),
         UnixTimeOf(2024, 10, 27, 0, 30)},
        {"just after the repeated hour", UnixTimeOf(2024, 10, 27, 3), UnixTimeOf(2024, 10, 27, 2)},
        {"far in the future", UnixTimeOf(2150, 7, 1, 9), UnixTimeOf(2150, 7, 1, 7)},
    };
    for (const auto& test : cases)
        EXPECT_EQ(berlin.MomentOfWallClock(test.wallClock), test.moment) << test.name;
}

TEST(TimeZoneRulesTest, PosixRulesParseOrAreRefused)
{
    // POSIX offsets count west of UTC, so EST5 gives -18000 and -3:30 gives 12600. Rule times use
    // the local time in force before the change: 02:00 on March 10th is 07:00 UTC under EST, and
    // 02:00 on November 3rd is 06:00 UTC under EDT. Jn counts from 1 and skips February 29th,
    // while a bare n counts from 0 and includes it.
    const struct
    {
        const char* text;
        int64_t moment;
        int offset;
    } good[] = {
        {"UTC0", UnixTimeOf(2024, 7, 1, 0), 0},
        {"<+0330>-3:30", UnixTimeOf(2024, 7, 1, 0), 12600},
        {"EST5EDT", UnixTimeOf(2024, 7, 1, 0), -14400}, // no dates: the C library's default rule
        {"EST5EDT,M3.2.0,M11.1.0", UnixTimeOf(2024, 3, 10, 6, 59), -18000},
        {"EST5EDT,M3.2.0,M11.1.0", UnixTimeOf(2024, 3, 10, 7), -14400},
        {"EST5EDT,M3.2.0,M11.1.0", UnixTimeOf(2024, 11, 3, 5, 59), -14400},
        {"EST5EDT,M3.2.0,M11.1.0", UnixTimeOf(2024, 11, 3, 6), -18000},
        {"CET-1CEST,M3.5.0,M10.5.0/3", UnixTimeOf(2024, 10, 27, 1), 3600},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", UnixTimeOf(2024, 1, 1, 0), 39600},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", UnixTimeOf(2024, 7, 1, 0), 36000},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", UnixTimeOf(2024, 7, 1, 0),
         -3600},                                                    // negative rule times
        {"XXX3YYY,J60/0,J300/0", UnixTimeOf(2024, 3, 1, 3), -7200}, // J60 is March 1st
        {"XXX3YYY,59/0,300/0", UnixTimeOf(2024, 2, 29, 3), -7200},  // 59 is Feb 29th
    };
    for (const auto& test : good)
    {
        TimeZoneRules rules;
        ASSERT_TRUE(TimeZoneRules::ParsePosixRule(test.text, &rules)) << test.text;
        EXPECT_EQ(rules.OffsetAt(test.moment), test.offset) << test.text;
    }
    // Among the refused are names under three letters, a missing or oversized offset, month 13, a
    // start date without an end date, an hour of 200 and trailing text.
    for (const char* bad :
         {"", "E5", "EST", "EST5EDT,M13.1.0,M11.1.0", "EST5EDT,M3.2.0",
          "EST5EDT,M3.2.0,M11.1.0/200", "EST99", "<ES>5", "EST5EDT,M3.2.0,M11.1.0x"})
    {
        TimeZoneRules rules;
        EXPECT_FALSE(TimeZoneRules::ParsePosixRule(bad, &rules)) << bad;
    }
}

TEST(TimeZoneRulesTest, DamagedZoneFilesAreRefusedWithoutReadingPastThem)
{
    std::ifstream in("/usr/share/zoneinfo/Europe/Berlin", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 100u);
    TimeZoneRules rules;
    ASSERT_TRUE(TimeZoneRules::Parse(whole, &rules));
    // Cut anywhere it is refused, but just before its closing rule, where a zone file may end.
    const size_t closingRule = whole.rfind('\n', whole.size() - 2);
    // The search above starts before the final newline, so it finds the newline that opens the
    // closing rule. Cut there, the transitions are complete and only the rule is missing; every
    // other length must fail.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_EQ(TimeZoneRules::Parse(whole.substr(0, length), &rules), length == closingRule)
            << length;
    std::string badMagic = whole;
    badMagic[0] = 'X';
    EXPECT_FALSE(TimeZoneRules::Parse(badMagic, &rules));
    std::string badRule = whole;
    // The last byte is the newline, so the third from the end lies inside the closing rule.
    badRule[badRule.size() - 3] = '!';
    EXPECT_FALSE(TimeZoneRules::Parse(badRule, &rules));
    // Names that climb out of the database, absolute paths, unknown zones and a mere folder of
    // zones are refused alike.
    for (const char* name : {"../etc/passwd", "/etc/localtime", "Nowhere/Else", "Europe", ""})
        EXPECT_FALSE(TimeZoneRules::Load(name, &rules)) << name;
}

TEST(TimeZoneRulesTest, TheSystemZoneComesFromTZ)
{
    // A July moment tells summer offsets from standard ones: New York must give -14400, not
    // -18000.
    const int64_t july = UnixTimeOf(2024, 7, 15, 12);
    const struct
    {
        const char* tz;
        int offset;
    } cases[] = {
        {"Europe/Berlin", 7200},
        {":America/New_York", -14400},
        {"EST5EDT,M3.2.0,M11.1.0", -14400},
        {"", 0},
        {"Nowhere/Else", 0},
    };
    for (const auto& test : cases)
    {
        // TZ may hold a zone name, with or without a leading colon, or a POSIX rule; an unknown
        // name falls back to offset 0. The variable has to be set before the load reads it.
        ScopedEnvironment tz("TZ", test.tz);
        EXPECT_EQ(TimeZoneRules::LoadSystemZone().OffsetAt(july), test.offset) << test.tz;
    }
}
} // namespace
