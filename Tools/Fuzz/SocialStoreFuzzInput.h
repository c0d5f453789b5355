#pragma once

#include "Platform/Social/SocialStoreFormat.h"

#include <string>

// One input is the text of a store or data file; its first byte picks which reader takes the
// rest, so every reader of the local social service meets every input.
inline void ReadSocialStoreInput(const unsigned char* data, size_t size)
{
    if (size == 0)
        return;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> warnings;
    switch (data[0] % 5)
    {
    case 0:
        social::FormatStoredScores(social::ParseStoredScores(text, "scores.txt", warnings));
        break;
    case 1:
        social::FormatStoredAchievements(
            social::ParseStoredAchievements(text, "achievements.txt", warnings));
        break;
    case 2:
        social::ParseFriends(text, "friends.txt", warnings);
        break;
    case 3:
        social::ParseLeaderboardTitles(text, "leaderboards.txt", warnings);
        break;
    default:
        social::ParseAchievementDescriptions(text, "achievements.txt", warnings);
        break;
    }
}
