/*
 * Works out a time zone's offset from UTC at a given moment, and the moment a wall-clock time
 * stands for. Rules come from a compiled zone file through Parse, or from a POSIX TZ text through
 * ParsePosix; both end in a sorted list of transitions, an initial offset and an optional
 * recurring rule. OffsetAt searches the transitions and turns to the rule after the last one, and
 * MomentOfWallClock is built on OffsetAt. The loaders that report failure fill a local object and
 * assign it on success, so a failed load leaves the caller's object as it was.
 */
#include "Platform/Social/TimeZoneRules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace social
{
namespace
{
const char kZoneFolder[] = "/usr/share/zoneinfo/";
const char kSystemZoneFile[] = "/etc/localtime";
// Far larger than any zone file; a bigger one is not read.
constexpr size_t kMaxZoneFileBytes = 1 << 20;
// Offsets and rule times beyond these are damage, not zones.
constexpr int kMaxOffsetSeconds = 26 * 3600;
constexpr int64_t kMaxRuleTimeSeconds = 167 * 3600;
constexpr int64_t kSecondsPerDay = 86400;
// Transitions lie far further apart than this; wall-clock times this far on either side of one
// lie under the offsets before and after it.
constexpr int64_t kProbeSeconds = 2 * kSecondsPerDay;

// Admits relative names such as America/New_York. A dot is outside the accepted characters, so no
// name can contain a step to a parent folder.
bool IsSafeZoneName(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name.front() == '/')
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '/' || c == '_' || c == '-' || c == '+'))
            return false;
    return name.find("..") == std::string::npos;
}

// A regular file only: the database's folders are no zones.
bool ReadFile(const std::string& path, std::string* bytes)
{
    // stat follows symbolic links, so a zone path that is a link to a regular file is accepted.
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<uint64_t>(status.st_size) > kMaxZoneFileBytes)
        return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes->resize(static_cast<size_t>(status.st_size));
    const size_t read = std::fread(bytes->data(), 1, bytes->size(), file);
    std::fclose(file);
    // A short read shrinks the buffer to the bytes received; Parse then judges the length from the
    // contents.
    bytes->resize(read);
    return true;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int month, int day)
{
    // Counts years from March, so the leap day is the last day of its year and month lengths
    // follow one formula. For 1970-01-01 the year becomes 1969, era 4, year of era 369 and day of
    // year 306. That gives day 135080 of the era, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil, for the year alone. Day 0 becomes 719468: era 4, day 135080, year
// of era 369, month index 10 counted from March, which is January. Indices 10 and 11 belong to the
// next calendar year, so the result is 369 + 1600 + 1 = 1970.
int64_t YearOfDays(int64_t days)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    return yearOfEra + era * 400 + (monthIndex >= 10 ? 1 : 0);
}

bool IsLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Rounds down for a positive divisor, where plain division rounds towards zero: second -1 over
// 86400 gives day -1, not day 0.
int64_t FloorDiv(int64_t value, int64_t divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// Reads big-endian fields of a zone file.
class ByteReader
{
public:
    // Keeps a reference, so the bytes have to outlive the reader. Skip, Byte and Signed do not
    // check the length; callers ask Has first.
    explicit ByteReader(const std::string& bytes)
        : m_Bytes(bytes)
    {
    }

    bool Has(size_t count) const
    {
        // Comparing with the bytes left, instead of adding `count` to the position, cannot wrap
        // around for a huge count.
        return m_At <= m_Bytes.size() && count <= m_Bytes.size() - m_At;
    }
    size_t At() const { return m_At; }
    void Skip(size_t count) { m_At += count; }
    uint8_t Byte() { return static_cast<uint8_t>(m_Bytes[m_At++]); }
    int64_t Signed(size_t width)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value = (value << 8) | Byte();
        // Extends the sign of a narrow field: the four bytes FF FF F1 F0 become -3600. Eight-byte
        // fields are left out because they fill the value, and a shift by 64 bits is undefined.
        if (width < 8 && (value & (uint64_t(1) << (width * 8 - 1))) != 0)
            value |= ~uint64_t(0) << (width * 8);
        return static_cast<int64_t>(value);
    }
    const std::string& Bytes() const { return m_Bytes; }

private:
    const std::string& m_Bytes;
    size_t m_At = 0;
};

struct ZoneHeader
{
    char version = 0;
    uint32_t counts[6] = {}; // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
    uint32_t Leaps() const { return counts[2]; }
    uint32_t Times() const { return counts[3]; }
    uint32_t Types() const { return counts[4]; }
    // The size of the data after a header: a time and a one-byte type index per transition, six
    // bytes per type, the name characters, a time and a four-byte correction per leap second, then
    // two sets of one-byte flags.
    size_t DataBytes(size_t timeWidth) const
    {
        return size_t(Times()) * (timeWidth + 1) + size_t(Types()) * 6 + counts[5] +
               size_t(Leaps()) * (timeWidth + 4) + counts[1] + counts[0];
    }
};

// `timeWidth` is that of the block the header opens: 4 for the first, 8 for the second.
bool ReadHeader(ByteReader& reader, size_t timeWidth, ZoneHeader* header)
{
    // A header is 44 bytes: 4 of magic, 1 of version, 15 reserved and six counts of 4 bytes each.
    if (!reader.Has(44) || reader.Bytes().compare(reader.At(), 4, "TZif") != 0)
        return false;
    reader.Skip(4);
    header->version = static_cast<char>(reader.Byte());
    reader.Skip(15);
    // The mask removes the sign extension that Signed applied, since the counts are unsigned.
    for (uint32_t& count : header->counts)
        count = static_cast<uint32_t>(reader.Signed(4) & 0xffffffff);
    // Every count is bounded by the bytes left, so the sums below cannot overflow.
    for (uint32_t count : header->counts)
        if (!reader.Has(count))
            return false;
    // At least one type is required because Parse takes the first one as the initial offset. Once
    // this passes, the whole data block can be read without further length checks.
    return header->Types() > 0 && reader.Has(header->DataBytes(timeWidth));
}

// A cursor over a POSIX TZ text. The reading methods may have moved the cursor when they fail, so
// a failure has to end the parse instead of trying another form.
class PosixRuleParser
{
public:
    explicit PosixRuleParser(const std::string& text)
        : m_Text(text)
    {
    }

    bool AtEnd() const { return m_At == m_Text.size(); }
    bool Take(char c)
    {
        if (m_At < m_Text.size() && m_Text[m_At] == c)
            return ++m_At, true;
        return false;
    }
    bool Peek(char c) const { return m_At < m_Text.size() && m_Text[m_At] == c; }

    // Accepts three or more letters, as in EST, or a bracketed name that may also hold digits and
    // signs, as in <+03>.
    bool Name()
    {
        if (Take('<'))
        {
            const size_t start = m_At;
            while (m_At < m_Text.size() && m_Text[m_At] != '>')
            {
                const char c = m_Text[m_At++];
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-')
                    return false;
            }
            return m_At - start >= 3 && Take('>');
        }
        const size_t start = m_At;
        while (m_At < m_Text.size() && std::isalpha(static_cast<unsigned char>(m_Text[m_At])))
            ++m_At;
        return m_At - start >= 3;
    }

    bool HasOffset() const
    {
        return m_At < m_Text.size() && (std::isdigit(static_cast<unsigned char>(m_Text[m_At])) ||
                                        m_Text[m_At] == '+' || m_Text[m_At] == '-');
    }

    // [+-]hh[:mm[:ss]], hours up to maxHours.
    bool Duration(int64_t maxHours, int64_t* seconds)
    {
        const bool negative = Take('-');
        if (!negative)
            Take('+');
        int64_t hours = 0;
        int64_t minutes = 0;
        int64_t rest = 0;
        if (!Number(0, maxHours, &hours))
            return false;
        // Minutes are optional, but a colon has to be followed by them, and likewise for seconds.
        // "-5:30" gives -(5 * 3600 + 30 * 60) = -19800.
        if (Take(':') && (!Number(0, 59, &minutes) || (Take(':') && !Number(0, 59, &rest))))
            return false;
        *seconds = (hours * 3600 + minutes * 60 + rest) * (negative ? -1 : 1);
        return true;
    }

    // Takes at most four digits, which rules out overflow; a fifth stays unread for the next step
    // to trip over.
    bool Number(int64_t minimum, int64_t maximum, int64_t* value)
    {
        const size_t start = m_At;
        *value = 0;
        while (m_At < m_Text.size() && std::isdigit(static_cast<unsigned char>(m_Text[m_At])) &&
               m_At - start < 4)
            *value = *value * 10 + (m_Text[m_At++] - '0');
        return m_At > start && *value >= minimum && *value <= maximum;
    }

private:
    const std::string& m_Text;
    size_t m_At = 0;
};
} // namespace

bool TimeZoneRules::Load(const std::string& name, TimeZoneRules* rules)
{
    std::string bytes;
    if (IsSafeZoneName(name) && ReadFile(kZoneFolder + name, &bytes))
        return Parse(bytes, rules);
    // These two names resolve even where no zone database can be read.
    if (name == "UTC" || name == "GMT")
    {
        *rules = TimeZoneRules();
        return true;
    }
    return false;
}

bool TimeZoneRules::Parse(const std::string& bytes, TimeZoneRules* rules)
{
    ByteReader reader(bytes);
    ZoneHeader header;
    // The first block is checked in full even when the second will be used, because its size tells
    // where the second begins.
    if (!ReadHeader(reader, 4, &header))
        return false;
    size_t timeWidth = 4;
    if (header.version != 0)
    {
        // The 64-bit block follows the 32-bit one, which is only for old readers.
        reader.Skip(header.DataBytes(4));
        if (!ReadHeader(reader, 8, &header))
            return false;
        timeWidth = 8;
    }
    TimeZoneRules parsed;
    std::vector<int64_t> times(header.Times());
    std::vector<uint8_t> typeIndices(header.Times());
    for (int64_t& time : times)
        time = reader.Signed(timeWidth);
    for (uint8_t& index : typeIndices)
        index = reader.Byte();
    std::vector<int> typeOffsets(header.Types());
    for (int& offset : typeOffsets)
    {
        const int64_t value = reader.Signed(4);
        // This bound also makes the narrowing to int lossless.
        if (value < -kMaxOffsetSeconds || value > kMaxOffsetSeconds)
            return false;
        offset = static_cast<int>(value);
        reader.Skip(2); // daylight flag, name index
    }
    for (size_t i = 0; i < times.size(); ++i)
    {
        // The type index can be checked now that the types, which follow the indices in the file,
        // are read. Times have to rise strictly because OffsetAt does a binary search over them.
        if (typeIndices[i] >= typeOffsets.size() || (i > 0 && times[i] <= times[i - 1]))
            return false;
        parsed.m_Transitions.push_back(times[i]);
        parsed.m_Offsets.push_back(typeOffsets[typeIndices[i]]);
    }
    parsed.m_InitialOffset = typeOffsets[0];
    // What remains of the block is names, leap seconds and flags, none of which is used; skipping
    // it puts the reader at the closing line.
    reader.Skip(header.DataBytes(timeWidth) - header.Times() * (timeWidth + 1) -
                header.Types() * 6);
    // A file that ends right after its second block is accepted, without a recurring rule.
    if (header.version != 0 && reader.Has(1))
    {
        // The closing line: "\n<rule>\n", the rule empty when there is none.
        const std::string& all = reader.Bytes();
        const size_t end = all.find('\n', reader.At() + 1);
        if (all[reader.At()] != '\n' || end == std::string::npos)
            return false;
        const std::string text = all.substr(reader.At() + 1, end - reader.At() - 1);
        if (!text.empty())
        {
            if (!ParsePosix(text, &parsed.m_Rule))
                return false;
            parsed.m_HasRule = true;
        }
    }
    *rules = std::move(parsed);
    return true;
}

bool TimeZoneRules::ParsePosixRule(const std::string& text, TimeZoneRules* rules)
{
    TimeZoneRules parsed;
    if (!ParsePosix(text, &parsed.m_Rule))
        return false;
    parsed.m_HasRule = true;
    parsed.m_InitialOffset = parsed.m_Rule.standardOffset;
    *rules = std::move(parsed);
    return true;
}

TimeZoneRules TimeZoneRules::LoadSystemZone()
{
    TimeZoneRules rules;
    // An unset TZ means the system's zone file, while a set but empty one gives the default rules
    // without reading any file.
    const char* tz = std::getenv("TZ");
    if (tz == nullptr)
    {
        std::string bytes;
        if (!ReadFile(kSystemZoneFile, &bytes) || !Parse(bytes, &rules))
            rules = TimeZoneRules();
        return rules;
    }
    std::string name = tz;
    if (!name.empty() && name.front() == ':')
        name.erase(0, 1);
    // The zone file wins over the POSIX reading, so EST5EDT comes from the database if it is
    // there. A text such as CET-1CEST,M3.5.0,M10.5.0/3 has a comma, is refused as a file name and
    // goes on to ParsePosixRule.
    if (name.empty() || Load(name, &rules) || ParsePosixRule(name, &rules))
        return rules;
    return TimeZoneRules();
}

// Fills `rule` as it reads, so after a failure it is partly written; both callers pass a local
// object and discard it. EST5EDT gives a standard offset of -18000 and a daylight offset of
// -14400.
bool TimeZoneRules::ParsePosix(const std::string& text, PosixRule* rule)
{
    PosixRuleParser parser(text);
    int64_t offset = 0;
    if (!parser.Name() || !parser.Duration(24, &offset))
        return false;
    // The text counts hours west of Greenwich.
    rule->standardOffset = static_cast<int>(-offset);
    rule->hasDaylight = false;
    if (parser.AtEnd())
        return true;
    if (!parser.Name())
        return false;
    rule->hasDaylight = true;
    // Daylight time is one hour ahead of standard time unless the text gives its own offset.
    rule->daylightOffset = rule->standardOffset + 3600;
    if (parser.HasOffset())
    {
        if (!parser.Duration(24, &offset))
            return false;
        rule->daylightOffset = static_cast<int>(-offset);
    }
    // Reads one changeover date: M3.2.0 is the second Sunday of March, J60 a day number that
    // ignores 29 February, and a bare number a zero-based day that counts it. Each starts with
    // 7200, so a date without a slash changes at 02:00.
    auto readDate = [&parser](Rule* date)
    {
        int64_t a = 0;
        int64_t b = 0;
        int64_t c = 0;
        if (parser.Take('M'))
        {
            if (!parser.Number(1, 12, &a) || !parser.Take('.') || !parser.Number(1, 5, &b) ||
                !parser.Take('.') || !parser.Number(0, 6, &c))
                return false;
            *date = Rule{Rule::kMonthWeekDay, static_cast<int>(c), static_cast<int>(b),
                         static_cast<int>(a), 7200};
        }
        else if (parser.Take('J'))
        {
            if (!parser.Number(1, 365, &a))
                return false;
            *date = Rule{Rule::kJulianNoLeap, static_cast<int>(a), 0, 0, 7200};
        }
        else if (!parser.Number(0, 365, &a))
            return false;
        else
            *date = Rule{Rule::kZeroBasedDay, static_cast<int>(a), 0, 0, 7200};
        // The time may be negative or exceed 24 hours, which moves the change to a neighbouring
        // day.
        return !parser.Take('/') || parser.Duration(kMaxRuleTimeSeconds / 3600, &date->time);
    };
    if (parser.AtEnd())
    {
        // No dates given: the C library's default, the United States' rule.
        rule->start = Rule{Rule::kMonthWeekDay, 0, 2, 3, 7200};
        rule->end = Rule{Rule::kMonthWeekDay, 0, 1, 11, 7200};
        return true;
    }
    // AtEnd refuses text left over after the second date.
    return parser.Take(',') && readDate(&rule->start) && parser.Take(',') && readDate(&rule->end) &&
           parser.AtEnd();
}

// Turns a rule into Unix seconds for one year. `offset` has to be the one in force just before the
// change, since the rule's time is what the clocks show then: 02:00 at -18000 is 07:00 UTC.
int64_t TimeZoneRules::RuleMoment(const Rule& rule, int64_t year, int offset)
{
    const int64_t january1 = DaysFromCivil(year, 1, 1);
    int64_t day = january1;
    switch (rule.kind)
    {
    case Rule::kJulianNoLeap:
        // Day 60 is 1 March in every year, so from there on a leap year needs one more day.
        day += rule.day - 1 + (IsLeapYear(year) && rule.day >= 60 ? 1 : 0);
        break;
    case Rule::kZeroBasedDay:
        // Here 29 February counts: day 59 is that date in a leap year and 1 March in others.
        day += rule.day;
        break;
    case Rule::kMonthWeekDay:
    {
        const int64_t first = DaysFromCivil(year, rule.month, 1);
        const int64_t nextMonth = rule.month == 12 ? DaysFromCivil(year + 1, 1, 1)
                                                   : DaysFromCivil(year, rule.month + 1, 1);
        // Sunday is 0. The second modulo keeps the result in 0 to 6 for days before 1970, where
        // the first may be negative.
        const int64_t weekday = ((first + 4) % 7 + 7) % 7; // 1970-01-01 was a Thursday
        // For M3.2.0 in 2024, 1 March is a Friday, 5: (0 - 5 + 7) % 7 = 2, plus 7 for the second
        // week, gives 10 March.
        day = first + (rule.day - weekday + 7) % 7 + (rule.week - 1) * 7;
        // Week 5 means the last such weekday. For M10.5.0 in 2024 the sum lands on 3 November, and
        // one step back gives 27 October.
        while (day >= nextMonth)
            day -= 7;
        break;
    }
    }
    return day * kSecondsPerDay + rule.time - offset;
}

int TimeZoneRules::OffsetByRule(const PosixRule& rule, int64_t unixSeconds)
{
    if (!rule.hasDaylight)
        return rule.standardOffset;
    // The year is taken in local standard time, because near New Year the UTC year can differ from
    // it.
    const int64_t year = YearOfDays(FloorDiv(unixSeconds + rule.standardOffset, kSecondsPerDay));
    const int64_t start = RuleMoment(rule.start, year, rule.standardOffset);
    // Clocks still show daylight time when it ends, so this change is converted with the daylight
    // offset.
    const int64_t end = RuleMoment(rule.end, year, rule.daylightOffset);
    // When the start falls later in the year than the end, as in the southern hemisphere, daylight
    // time runs across New Year and the test is turned round.
    const bool daylight = start < end ? unixSeconds >= start && unixSeconds < end
                                      : unixSeconds < end || unixSeconds >= start;
    return daylight ? rule.daylightOffset : rule.standardOffset;
}

int TimeZoneRules::OffsetAt(int64_t unixSeconds) const
{
    // Before the first transition the initial offset holds; the rule answers here when there are
    // no transitions at all. Past this point at least one transition is at or before the moment,
    // so the index below cannot fall under zero.
    if (m_Transitions.empty() || unixSeconds < m_Transitions.front())
        return m_Transitions.empty() && m_HasRule ? OffsetByRule(m_Rule, unixSeconds)
                                                  : m_InitialOffset;
    // upper_bound finds the first transition after the moment, so a moment equal to a transition
    // already has the new offset.
    const size_t index = std::upper_bound(m_Transitions.begin(), m_Transitions.end(), unixSeconds) -
                         m_Transitions.begin() - 1;
    if (index + 1 == m_Transitions.size() && m_HasRule)
        return OffsetByRule(m_Rule, unixSeconds);
    return m_Offsets[index];
}

// `wallClock` is the local date and time counted in seconds as if it were UTC. Both nearby offsets
// are tried, and one holds if it is in force at the moment it yields.
int64_t TimeZoneRules::MomentOfWallClock(int64_t wallClock) const
{
    const int before = OffsetAt(wallClock - kProbeSeconds);
    const int after = OffsetAt(wallClock + kProbeSeconds);
    const int64_t underBefore = wallClock - before;
    const int64_t underAfter = wallClock - after;
    const bool beforeHolds = OffsetAt(underBefore) == before;
    const bool afterHolds = OffsetAt(underAfter) == after;
    // Away from a change both results are equal. When clocks go back the time occurs twice and the
    // earlier moment wins: with -14400 changing to -18000 at 06:00 UTC, 01:30 gives 05:30 UTC, not
    // 06:30.
    if (beforeHolds && afterHolds)
        return std::min(underBefore, underAfter);
    if (afterHolds)
        return underAfter;
    // Either the time lies under the earlier offset, or in a gap the clocks jumped over.
    return underBefore;
}
} // namespace social
