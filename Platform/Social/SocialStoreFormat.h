#pragma once

#include "Platform/Social/SocialService.h"

#include <string>
#include <vector>

// The text files of the local social service, one record a line, fields separated by tabs.
// They are outside bytes (a user may edit them): a line that does not parse is dropped with one
// warning naming the file and line, and the rest is read.
//   scores.txt        category, player ID, alias, value, date (seconds since 1970)
//   achievements.txt  identifier, percent complete (0 to 100), last reported date
//   friends.txt       player ID, alias
//   leaderboards.txt  category, title                        (data, written by the data builder)
//   achievements.txt  identifier, title, achieved text, unachieved text, points, hidden (0 or 1)
namespace social
{
// Lines past this many are not read; one warning says so.
const size_t kMaxStoreLines = 10000;

struct StoredScore
{
    ScoreRecord score;
    std::string alias;
};

struct LeaderboardTitle
{
    std::string category;
    std::string title;
};

// Each reader appends the lines it takes and one warning per dropped line to `warnings`;
// `fileName` names the file in them.
std::vector<StoredScore> ParseStoredScores(const std::string& text, const std::string& fileName,
                                           std::vector<std::string>& warnings);
std::vector<AchievementRecord> ParseStoredAchievements(const std::string& text,
                                                       const std::string& fileName,
                                                       std::vector<std::string>& warnings);
std::vector<PlayerRecord> ParseFriends(const std::string& text, const std::string& fileName,
                                       std::vector<std::string>& warnings);
std::vector<LeaderboardTitle> ParseLeaderboardTitles(const std::string& text,
                                                     const std::string& fileName,
                                                     std::vector<std::string>& warnings);
std::vector<AchievementDescriptionRecord>
ParseAchievementDescriptions(const std::string& text, const std::string& fileName,
                             std::vector<std::string>& warnings);

// Whether the text can be a field of these files: not empty, no control characters.
bool IsStoreFieldText(const std::string& text);

std::string FormatStoredScores(const std::vector<StoredScore>& scores);
std::string FormatStoredAchievements(const std::vector<AchievementRecord>& achievements);
std::string FormatLeaderboardTitles(const std::vector<LeaderboardTitle>& titles);
std::string
FormatAchievementDescriptions(const std::vector<AchievementDescriptionRecord>& descriptions);
} // namespace social
