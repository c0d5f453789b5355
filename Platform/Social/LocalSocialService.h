#pragma once

#include "Platform/Social/SocialService.h"
#include "Platform/Social/SocialStoreFormat.h"
#include "Platform/Social/SocialWorker.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace social
{
// The social service of the desktop: the local player is the desktop user, its scores and
// achievements live in text files of the user's data folder, friends in a file the user may
// edit, and leaderboard titles and achievement descriptions in data files of the game. Requests
// are answered in order on a worker thread of its own.
class LocalSocialService : public SocialService
{
public:
    // `storeFolder` holds scores.txt, achievements.txt and friends.txt; `dataFolder` holds
    // leaderboards.txt and achievements.txt. An empty player name takes the login name.
    LocalSocialService(const std::string& storeFolder, const std::string& dataFolder,
                       const std::string& playerName);
    ~LocalSocialService() override;

    // The player name from VEKTU_SOCIAL_PLAYER, else the login name, else "player".
    static std::string GetDesktopPlayerName();
    // A stable player ID derived from the name.
    static std::string PlayerIDFor(const std::string& name);

    // Waits until every request made so far has been answered.
    void WaitIdle();

    bool IsAvailable() override { return true; }
    bool IsAuthenticated() override;
    bool IsUnderage() override { return false; }
    std::string GetLocalAlias() override { return m_PlayerName; }
    std::string GetLocalPlayerID() override { return m_PlayerID; }

    void Authenticate(Done done) override;
    void LoadPhoto(const std::string& playerID,
                   std::function<void(const ServiceImage*, const ServiceError&)> done) override;
    void LoadFriendIDs(
        std::function<void(const std::vector<std::string>*, const ServiceError&)> done) override;
    void LoadPlayers(
        const std::vector<std::string>& playerIDs,
        std::function<void(const std::vector<PlayerRecord>*, const ServiceError&)> done) override;
    void ReportScore(const std::string& category, int64_t value, Done done) override;
    void LoadScores(const ScoreQuery& query,
                    std::function<void(const ScoreResult&, const ServiceError&)> done) override;
    void LoadAchievements(
        std::function<void(const std::vector<AchievementRecord>&, const ServiceError&)> done)
        override;
    void ReportAchievement(const AchievementRecord& achievement, bool showBanner,
                           Done done) override;
    void ResetAchievements(Done done) override;
    void LoadAchievementDescriptions(
        std::function<void(const std::vector<AchievementDescriptionRecord>&, const ServiceError&)>
            done) override;
    void LoadAchievementImage(
        const std::string& identifier,
        std::function<void(const ServiceImage*, const ServiceError&)> done) override;
    // Nothing is drawn: a view counts as shown, one line logged, until CloseShownView. Another
    // view asked for meanwhile is refused with a warning and finishes at once.
    void ShowView(ServiceView view, std::function<void()> finished) override;
    bool CloseShownView() override;

private:
    // Worker thread only.
    std::string ReadStoreFile(const std::string& folder, const std::string& name);
    std::vector<PlayerRecord> ReadFriends();
    std::vector<StoredScore> ReadScores();
    std::vector<AchievementRecord> ReadAchievements();
    std::string TitleOf(const std::string& category);
    bool Write(const std::string& name, const std::string& contents);

    const std::string m_StoreFolder;
    const std::string m_DataFolder;
    const std::string m_PlayerName;
    const std::string m_PlayerID;

    std::atomic<bool> m_Authenticated{false};
    std::mutex m_ViewMutex;
    std::optional<ServiceView> m_ShownView;
    std::function<void()> m_ViewFinished;
    // Last, so that it ends, running what waits, before the members its tasks use go.
    SocialWorker m_Worker;
};
} // namespace social
