#include "Platform/Social/LocalSocialService.h"

#include "Platform/System/AtomicFile.h"
#include "Platform/System/SHA1.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace social
{
namespace
{
// A store file larger than this is not read; nobody keeps that many scores by hand.
const std::streamoff kMaxStoreFileBytes = 4 * 1024 * 1024;
const int64_t kSecondsPerDay = 86400;

int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

ServiceError StorageError(const std::string& what)
{
    return ServiceError{kErrorStorage, what};
}

void LogWarnings(const std::vector<std::string>& warnings)
{
    for (const std::string& warning : warnings)
        WarningString(warning.c_str());
}

int64_t EarliestDate(int timeScope)
{
    if (timeScope == 0)
        return Now() - kSecondsPerDay;
    if (timeScope == 1)
        return Now() - 7 * kSecondsPerDay;
    return 0;
}
} // namespace

LocalSocialService::LocalSocialService(const std::string& storeFolder,
                                       const std::string& dataFolder, const std::string& playerName)
    : m_StoreFolder(storeFolder)
    , m_DataFolder(dataFolder)
    , m_PlayerName(playerName.empty() ? GetDesktopPlayerName() : playerName)
    , m_PlayerID(PlayerIDFor(m_PlayerName))
{
}

LocalSocialService::~LocalSocialService() = default;

std::string LocalSocialService::GetDesktopPlayerName()
{
    const char* named = std::getenv("VEKTU_SOCIAL_PLAYER");
    if (named != nullptr && named[0] != '\0')
        return named;
    if (const passwd* entry = getpwuid(getuid()))
    {
        if (entry->pw_name != nullptr && entry->pw_name[0] != '\0')
            return entry->pw_name;
    }
    return "player";
}

std::string LocalSocialService::PlayerIDFor(const std::string& name)
{
    uint8_t digest[platform::kSHA1DigestSize];
    platform::ComputeSHA1(name.data(), name.size(), digest);
    return "L:" + platform::SHA1ToHex(digest).substr(0, 16);
}

void LocalSocialService::WaitIdle()
{
    m_Worker.WaitIdle();
}

bool LocalSocialService::IsAuthenticated()
{
    return m_Authenticated;
}

std::string LocalSocialService::ReadStoreFile(const std::string& folder, const std::string& name)
{
    std::ifstream file(folder + "/" + name, std::ios::binary);
    if (!file)
        return std::string();
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    if (size < 0 || size > kMaxStoreFileBytes)
    {
        WarningString((folder + "/" + name + ": the file is too large and was not read").c_str());
        return std::string();
    }
    std::string text(static_cast<size_t>(size), '\0');
    file.seekg(0);
    file.read(text.data(), size);
    return text;
}

std::vector<PlayerRecord> LocalSocialService::ReadFriends()
{
    std::vector<std::string> warnings;
    std::vector<PlayerRecord> friends =
        ParseFriends(ReadStoreFile(m_StoreFolder, "friends.txt"), "friends.txt", warnings);
    LogWarnings(warnings);
    return friends;
}

std::vector<StoredScore> LocalSocialService::ReadScores()
{
    std::vector<std::string> warnings;
    std::vector<StoredScore> scores =
        ParseStoredScores(ReadStoreFile(m_StoreFolder, "scores.txt"), "scores.txt", warnings);
    LogWarnings(warnings);
    return scores;
}

std::vector<AchievementRecord> LocalSocialService::ReadAchievements()
{
    std::vector<std::string> warnings;
    std::vector<AchievementRecord> achievements = ParseStoredAchievements(
        ReadStoreFile(m_StoreFolder, "achievements.txt"), "achievements.txt", warnings);
    LogWarnings(warnings);
    return achievements;
}

std::string LocalSocialService::TitleOf(const std::string& category)
{
    std::vector<std::string> warnings;
    std::vector<LeaderboardTitle> titles = ParseLeaderboardTitles(
        ReadStoreFile(m_DataFolder, "leaderboards.txt"), "leaderboards.txt", warnings);
    LogWarnings(warnings);
    for (const LeaderboardTitle& title : titles)
    {
        if (title.category == category)
            return title.title;
    }
    return category;
}

bool LocalSocialService::Write(const std::string& name, const std::string& contents)
{
    return platform::WriteFileAtomically(m_StoreFolder + "/" + name, contents);
}

void LocalSocialService::Authenticate(Done done)
{
    m_Worker.Post(
        [this, done]
        {
            m_Authenticated = true;
            done(ServiceError());
        });
}

void LocalSocialService::LoadPhoto(
    const std::string&, std::function<void(const ServiceImage*, const ServiceError&)> done)
{
    m_Worker.Post(
        [done] {
            done(nullptr, ServiceError{kErrorNoProfilePhoto, "no profile photo"});
        });
}

void LocalSocialService::LoadFriendIDs(
    std::function<void(const std::vector<std::string>*, const ServiceError&)> done)
{
    m_Worker.Post(
        [this, done]
        {
            std::vector<std::string> ids;
            for (const PlayerRecord& player : ReadFriends())
                ids.push_back(player.playerID);
            done(&ids, ServiceError());
        });
}

void LocalSocialService::LoadPlayers(
    const std::vector<std::string>& playerIDs,
    std::function<void(const std::vector<PlayerRecord>*, const ServiceError&)> done)
{
    m_Worker.Post(
        [this, playerIDs, done]
        {
            std::vector<PlayerRecord> known = ReadFriends();
            known.push_back(PlayerRecord{m_PlayerName, m_PlayerID, false});
            for (const StoredScore& stored : ReadScores())
                known.push_back(PlayerRecord{stored.alias, stored.score.playerID, false});
            std::vector<PlayerRecord> found;
            for (const std::string& id : playerIDs)
            {
                auto same = [&](const PlayerRecord& player) { return player.playerID == id; };
                auto match = std::find_if(known.begin(), known.end(), same);
                if (match != known.end())
                    found.push_back(*match);
            }
            done(&found, ServiceError());
        });
}

void LocalSocialService::ReportScore(const std::string& category, int64_t value, Done done)
{
    m_Worker.Post(
        [this, category, value, done]
        {
            std::vector<StoredScore> scores = ReadScores();
            auto mine = [&](const StoredScore& stored)
            { return stored.score.category == category && stored.score.playerID == m_PlayerID; };
            auto found = std::find_if(scores.begin(), scores.end(), mine);
            if (found == scores.end())
            {
                StoredScore stored;
                stored.score.category = category;
                stored.score.playerID = m_PlayerID;
                stored.alias = m_PlayerName;
                found = scores.insert(scores.end(), stored);
                found->score.value = value;
                found->score.date = Now();
            }
            else if (value > found->score.value)
            {
                // Each player keeps the best score of a board.
                found->score.value = value;
                found->score.date = Now();
            }
            done(Write("scores.txt", FormatStoredScores(scores))
                     ? ServiceError()
                     : StorageError("scores not saved"));
        });
}

void LocalSocialService::LoadScores(
    const ScoreQuery& query, std::function<void(const ScoreResult&, const ServiceError&)> done)
{
    m_Worker.Post(
        [this, query, done]
        {
            std::vector<std::string> friendIDs;
            for (const PlayerRecord& player : ReadFriends())
                friendIDs.push_back(player.playerID);
            friendIDs.push_back(m_PlayerID);
            const int64_t earliest = EarliestDate(query.timeScope);
            std::vector<ScoreRecord> ranked;
            for (const StoredScore& stored : ReadScores())
            {
                const ScoreRecord& score = stored.score;
                const std::vector<std::string>& only =
                    query.playerIDs.empty() && query.playerScope == 1 ? friendIDs : query.playerIDs;
                bool listed = only.empty() ||
                              std::find(only.begin(), only.end(), score.playerID) != only.end();
                if (score.category == query.category && score.date >= earliest && listed)
                    ranked.push_back(score);
            }
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const ScoreRecord& a, const ScoreRecord& b)
                             { return a.value > b.value; });
            ScoreResult result;
            result.title = TitleOf(query.category);
            result.maxRange = static_cast<unsigned>(ranked.size());
            for (size_t i = 0; i < ranked.size(); ++i)
            {
                ranked[i].rank = static_cast<int>(i) + 1;
                if (ranked[i].playerID == m_PlayerID)
                {
                    result.hasLocalScore = true;
                    result.localScore = ranked[i];
                }
                if (ranked[i].rank >= query.from &&
                    ranked[i].rank < int64_t(query.from) + query.count)
                    result.scores.push_back(ranked[i]);
            }
            done(result, ServiceError());
        });
}

void LocalSocialService::LoadAchievements(
    std::function<void(const std::vector<AchievementRecord>&, const ServiceError&)> done)
{
    m_Worker.Post([this, done] { done(ReadAchievements(), ServiceError()); });
}

void LocalSocialService::ReportAchievement(const AchievementRecord& achievement, bool, Done done)
{
    m_Worker.Post(
        [this, achievement, done]
        {
            std::vector<AchievementRecord> achievements = ReadAchievements();
            auto same = [&](const AchievementRecord& stored)
            { return stored.identifier == achievement.identifier; };
            auto found = std::find_if(achievements.begin(), achievements.end(), same);
            if (found == achievements.end())
                found = achievements.insert(achievements.end(), achievement);
            found->percentComplete = std::clamp(achievement.percentComplete, 0.0, 100.0);
            found->completed = found->percentComplete >= 100.0;
            found->lastReportedDate = Now();
            done(Write("achievements.txt", FormatStoredAchievements(achievements))
                     ? ServiceError()
                     : StorageError("achievements not saved"));
        });
}

void LocalSocialService::ResetAchievements(Done done)
{
    m_Worker.Post(
        [this, done]
        {
            done(Write("achievements.txt", std::string()) ? ServiceError()
                                                          : StorageError("achievements not reset"));
        });
}

void LocalSocialService::LoadAchievementDescriptions(
    std::function<void(const std::vector<AchievementDescriptionRecord>&, const ServiceError&)> done)
{
    m_Worker.Post(
        [this, done]
        {
            std::vector<std::string> warnings;
            std::vector<AchievementDescriptionRecord> descriptions = ParseAchievementDescriptions(
                ReadStoreFile(m_DataFolder, "achievements.txt"), "achievements.txt", warnings);
            LogWarnings(warnings);
            done(descriptions, ServiceError());
        });
}

void LocalSocialService::LoadAchievementImage(
    const std::string&, std::function<void(const ServiceImage*, const ServiceError&)> done)
{
    m_Worker.Post([done] { done(nullptr, ServiceError{kErrorNotFound, "no achievement image"}); });
}

namespace
{
const char* ViewName(ServiceView view)
{
    return view == ServiceView::kLeaderboards ? "leaderboard" : "achievements";
}
} // namespace

void LocalSocialService::ShowView(ServiceView view, std::function<void()> finished)
{
    std::lock_guard<std::mutex> lock(m_ViewMutex);
    if (m_ShownView)
    {
        const std::string warning = std::string("Social: the ") + ViewName(view) +
                                    " view was not shown: the " + ViewName(*m_ShownView) +
                                    " view is still shown";
        WarningString(warning.c_str());
        m_Worker.Post(finished);
        return;
    }
    m_ShownView = view;
    m_ViewFinished = std::move(finished);
    printf_console("Social: the %s view is shown until a tap or Escape\n", ViewName(view));
}

bool LocalSocialService::CloseShownView()
{
    std::lock_guard<std::mutex> lock(m_ViewMutex);
    if (!m_ShownView)
        return false;
    const ServiceView view = *m_ShownView;
    m_ShownView.reset();
    m_Worker.Post(
        [view, finished = std::move(m_ViewFinished)]
        {
            printf_console("Social: the %s view was closed\n", ViewName(view));
            finished();
        });
    m_ViewFinished = nullptr;
    return true;
}
} // namespace social
