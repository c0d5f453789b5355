/*
 * Turns the tab-separated text of the local store into records and back. Each parser gives
 * ReadLines a field count and a callback; ReadLines splits the text, screens the fields and calls
 * back, and a callback that answers false costs that one line. No state outlives a call: records
 * collect in a local vector and warnings in the caller's. The formatters write columns in the
 * order the matching parser reads them, so a change to one side needs the same change on the
 * other. Friends have a parser but no formatter.
 */
#include "Platform/Social/SocialStoreFormat.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

namespace social
{
// Tabs and line ends are the separators.
bool IsStoreFieldText(const std::string& text)
{
    if (text.empty())
        return false;
    // The bytes are compared as unsigned, so those from 0x80 up pass and UTF-8 names are accepted.
    for (unsigned char c : text)
    {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

namespace
{
using Fields = std::vector<std::string>;

// Keeps empty fields, so "a\t\tb" gives three fields; ReadLines then refuses the line for its
// empty middle one.
Fields SplitFields(const std::string& line)
{
    Fields fields;
    size_t start = 0;
    while (true)
    {
        size_t tab = line.find('\t', start);
        // Without a further tab the count is huge, and substr cuts it to the rest of the line.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// Reads a whole decimal number within the given bounds and writes `value` on success alone. Empty
// text is refused first because strtoll would read it as 0 and stop at the terminator, which looks
// like success.
bool ParseInteger(const std::string& text, int64_t minimum, int64_t maximum, int64_t& value)
{
    // Twenty characters is the length of the smallest 64-bit value, -9223372036854775808.
    if (text.empty() || text.size() > 20)
        return false;
    // strtoll reports overflow through errno and leaves it alone on success, so an old error has
    // to be cleared first.
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

bool ParseDate(const std::string& text, int64_t& date)
{
    // The upper bound, 2147483647, falls in January 2038.
    return ParseInteger(text, 0, std::numeric_limits<int32_t>::max(), date);
}

// Writes `percent` even when it answers false, so a caller has to drop the record then. Text such
// as "50%" fails because the end pointer stops at the sign.
bool ParsePercent(const std::string& text, double& percent)
{
    if (text.empty() || text.size() > 32)
        return false;
    char* end = nullptr;
    percent = std::strtod(text.c_str(), &end);
    return *end == '\0' && !std::isnan(percent) && percent >= 0.0 && percent <= 100.0;
}

// Calls `take` with the fields of every line that has `fieldCount` clean fields; `take` answers
// whether it could read them. Empty lines are skipped silently.
void ReadLines(const std::string& text, const std::string& fileName, size_t fieldCount,
               std::vector<std::string>& warnings, const std::function<bool(const Fields&)>& take)
{
    size_t start = 0;
    size_t lineNumber = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // The last line needs no line end: `end` is then the text size, and `start` moves past it
        // to close the loop.
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Empty lines are counted too, so the number in a warning matches what a text editor
        // shows.
        ++lineNumber;
        if (lineNumber > kMaxStoreLines)
        {
            warnings.push_back(fileName + ": lines after line " + std::to_string(kMaxStoreLines) +
                               " were not read");
            return;
        }
        // Files with CR LF line ends are accepted. The CR has to go before the field check, where
        // it would count as a control character and condemn the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        Fields fields = SplitFields(line);
        bool clean = fields.size() == fieldCount;
        for (size_t i = 0; clean && i < fields.size(); ++i)
            clean = IsStoreFieldText(fields[i]);
        // The callback runs on clean lines alone, so it may index its fields up to `fieldCount`
        // without checking.
        if (!clean || !take(fields))
            warnings.push_back(fileName + ":" + std::to_string(lineNumber) +
                               ": a damaged line was dropped");
    }
}

std::string JoinFields(const Fields& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i == 0 ? "" : "\t") + fields[i];
    return line + "\n";
}

std::string FormatPercent(double percent)
{
    char text[32];
    // Seventeen significant digits let a double come back from strtod unchanged: 33.3 is written
    // as 33.299999999999997 and reads back as the same value.
    std::snprintf(text, sizeof(text), "%.17g", percent);
    return text;
}
} // namespace

std::vector<StoredScore> ParseStoredScores(const std::string& text, const std::string& fileName,
                                           std::vector<std::string>& warnings)
{
    std::vector<StoredScore> scores;
    ReadLines(text, fileName, 5, warnings,
              [&](const Fields& fields)
              {
                  StoredScore stored;
                  stored.score.category = fields[0];
                  stored.score.playerID = fields[1];
                  stored.alias = fields[2];
                  // The record is built locally and appended after both numbers parse, so a
                  // refused line leaves no half-filled score.
                  if (!ParseInteger(fields[3], std::numeric_limits<int64_t>::min(),
                                    std::numeric_limits<int64_t>::max(), stored.score.value) ||
                      !ParseDate(fields[4], stored.score.date))
                      return false;
                  // The formatted value is the file's own text, so "007" stays "007" while the
                  // value is 7.
                  stored.score.formattedValue = fields[3];
                  scores.push_back(stored);
                  return true;
              });
    return scores;
}

std::vector<AchievementRecord> ParseStoredAchievements(const std::string& text,
                                                       const std::string& fileName,
                                                       std::vector<std::string>& warnings)
{
    std::vector<AchievementRecord> achievements;
    ReadLines(text, fileName, 3, warnings,
              [&](const Fields& fields)
              {
                  AchievementRecord achievement;
                  achievement.identifier = fields[0];
                  if (!ParsePercent(fields[1], achievement.percentComplete) ||
                      !ParseDate(fields[2], achievement.lastReportedDate))
                      return false;
                  // Completion is not stored; it follows from the percentage, so 99.9 is still
                  // incomplete.
                  achievement.completed = achievement.percentComplete >= 100.0;
                  achievements.push_back(achievement);
                  return true;
              });
    return achievements;
}

std::vector<PlayerRecord> ParseFriends(const std::string& text, const std::string& fileName,
                                       std::vector<std::string>& warnings)
{
    std::vector<PlayerRecord> friends;
    ReadLines(text, fileName, 2, warnings,
              [&](const Fields& fields)
              {
                  // The file has the player ID first, the record the alias first, hence the
                  // swapped indices.
                  friends.push_back(PlayerRecord{fields[1], fields[0], true});
                  return true;
              });
    return friends;
}

std::vector<LeaderboardTitle> ParseLeaderboardTitles(const std::string& text,
                                                     const std::string& fileName,
                                                     std::vector<std::string>& warnings)
{
    std::vector<LeaderboardTitle> titles;
    ReadLines(text, fileName, 2, warnings,
              [&](const Fields& fields)
              {
                  titles.push_back(LeaderboardTitle{fields[0], fields[1]});
                  return true;
              });
    return titles;
}

std::vector<AchievementDescriptionRecord>
ParseAchievementDescriptions(const std::string& text, const std::string& fileName,
                             std::vector<std::string>& warnings)
{
    std::vector<AchievementDescriptionRecord> descriptions;
    ReadLines(text, fileName, 6, warnings,
              [&](const Fields& fields)
              {
                  AchievementDescriptionRecord description;
                  description.identifier = fields[0];
                  description.title = fields[1];
                  description.achievedDescription = fields[2];
                  description.unachievedDescription = fields[3];
                  int64_t points = 0;
                  int64_t hidden = 0;
                  // The bound on the points makes the later narrowing to int lossless, and a
                  // hidden flag other than 0 or 1 drops the line.
                  if (!ParseInteger(fields[4], 0, std::numeric_limits<int32_t>::max(), points) ||
                      !ParseInteger(fields[5], 0, 1, hidden))
                      return false;
                  description.maximumPoints = static_cast<int>(points);
                  description.hidden = hidden == 1;
                  descriptions.push_back(description);
                  return true;
              });
    return descriptions;
}

// Fields are written as given. Callers have to supply text that passes IsStoreFieldText: an empty
// alias or one holding a tab would make the parser drop the line later.
std::string FormatStoredScores(const std::vector<StoredScore>& scores)
{
    std::string text;
    for (const StoredScore& stored : scores)
        text += JoinFields({stored.score.category, stored.score.playerID, stored.alias,
                            std::to_string(stored.score.value), std::to_string(stored.score.date)});
    return text;
}

// The completed and hidden flags are not written; reading the file back derives the first and
// leaves the second false.
std::string FormatStoredAchievements(const std::vector<AchievementRecord>& achievements)
{
    std::string text;
    for (const AchievementRecord& achievement : achievements)
        text += JoinFields({achievement.identifier, FormatPercent(achievement.percentComplete),
                            std::to_string(achievement.lastReportedDate)});
    return text;
}

std::string FormatLeaderboardTitles(const std::vector<LeaderboardTitle>& titles)
{
    std::string text;
    for (const LeaderboardTitle& title : titles)
        text += JoinFields({title.category, title.title});
    return text;
}

std::string
FormatAchievementDescriptions(const std::vector<AchievementDescriptionRecord>& descriptions)
{
    std::string text;
    for (const AchievementDescriptionRecord& description : descriptions)
        text +=
            JoinFields({description.identifier, description.title, description.achievedDescription,
                        description.unachievedDescription,
                        std::to_string(description.maximumPoints), description.hidden ? "1" : "0"});
    return text;
}
} // namespace social
