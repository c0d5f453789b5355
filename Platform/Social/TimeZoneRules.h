#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace social
{
// A time zone's offsets from UTC through time, as the tz database's compiled zone files
// ("/usr/share/zoneinfo/<name>", from tzdata) give them: the transitions they list and, past the
// last one, the rule of their closing line (a POSIX TZ text such as "CET-1CEST,M3.5.0,M10.5.0/3").
// Times are Unix seconds; a wall-clock time is given as the Unix seconds the same calendar fields
// would be in UTC. A zone is read once and then only looked up, so one may be shared by threads.
class TimeZoneRules
{
public:
    // UTC: offset 0 always.
    TimeZoneRules() = default;

    // The zone of a tz database name ("Europe/Berlin", "UTC"). False for a name outside the
    // database's folder, a missing file or a damaged one.
    static bool Load(const std::string& name, TimeZoneRules* rules);
    // The zone of a compiled zone file's bytes; false when they are damaged or truncated.
    static bool Parse(const std::string& bytes, TimeZoneRules* rules);
    // The zone of a POSIX TZ text ("EST5EDT,M3.2.0,M11.1.0", "<+0330>-3:30"); false when it does
    // not parse.
    static bool ParsePosixRule(const std::string& text, TimeZoneRules* rules);
    // The system's zone now: TZ as the C library reads it (a database name, with or without a
    // leading ":", or a POSIX TZ text; empty is UTC), else /etc/localtime; UTC when neither reads.
    static TimeZoneRules LoadSystemZone();

    // The offset east of UTC, in seconds, at that moment.
    int OffsetAt(int64_t unixSeconds) const;
    // The wall-clock time of the zone at that moment.
    int64_t WallClockAt(int64_t unixSeconds) const { return unixSeconds + OffsetAt(unixSeconds); }
    // The moment the zone's clocks show that wall-clock time: of two, the earlier (when clocks go
    // back); of none (when they go forward), the moment as many seconds after the change as the
    // time lies after the last wall-clock time before it.
    int64_t MomentOfWallClock(int64_t wallClock) const;

private:
    struct Rule
    {
        enum DateKind
        {
            kJulianNoLeap, // Jn: 1 to 365, February 29 never counted
            kZeroBasedDay, // n: 0 to 365
            kMonthWeekDay, // Mm.w.d
        };
        DateKind kind = kMonthWeekDay;
        int day = 0;
        int week = 0;
        int month = 0;
        int64_t time = 7200; // seconds after local midnight
    };
    struct PosixRule
    {
        int standardOffset = 0;
        bool hasDaylight = false;
        int daylightOffset = 0;
        Rule start;
        Rule end;
    };

    static bool ParsePosix(const std::string& text, PosixRule* rule);
    static int OffsetByRule(const PosixRule& rule, int64_t unixSeconds);
    static int64_t RuleMoment(const Rule& rule, int64_t year, int offset);

    // Ascending transition moments, each with the offset from then on.
    std::vector<int64_t> m_Transitions;
    std::vector<int> m_Offsets;
    // Before the first transition.
    int m_InitialOffset = 0;
    bool m_HasRule = false;
    PosixRule m_Rule;
};
} // namespace social
