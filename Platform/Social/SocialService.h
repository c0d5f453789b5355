#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The social service the engine's social platform talks to: the local player, other players,
// scores and achievements. Every request is answered once, through its completion, on the
// service's own thread, never on the caller's.
namespace social
{
// The error of a failed request; code 0 is success.
struct ServiceError
{
    int code = 0;
    std::string description;
    bool Failed() const { return code != 0; }
};

// Error codes the engine tells apart.
enum ServiceErrorCode
{
    kErrorNone = 0,
    kErrorUnknown = 1,
    kErrorNotAuthenticated = 2,
    kErrorNoProfilePhoto = 3,
    kErrorNotFound = 4,
    kErrorStorage = 5,
};

// An image as a PNG file with its size in pixels.
struct ServiceImage
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> png;
};

struct PlayerRecord
{
    std::string alias;
    std::string playerID;
    bool isFriend = false;
};

struct ScoreRecord
{
    std::string category;
    int64_t value = 0;
    int64_t date = 0; // seconds since 1970-01-01 UTC
    std::string formattedValue;
    std::string playerID;
    int rank = 0;
};

// Which scores a load asks for: ranks from `from` on, `count` of them.
struct ScoreQuery
{
    std::string category;
    int playerScope = 0; // 0 all players, 1 friends
    int timeScope = 2;   // 0 today, 1 this week, 2 all time
    int from = 1;
    int count = 10;
    std::vector<std::string> playerIDs; // when not empty, only these players
};

struct ScoreResult
{
    std::vector<ScoreRecord> scores;
    bool hasLocalScore = false;
    ScoreRecord localScore;
    unsigned maxRange = 0;
    std::string title;
};

struct AchievementRecord
{
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    int64_t lastReportedDate = 0;
};

struct AchievementDescriptionRecord
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int maximumPoints = 0;
};

enum class ServiceView
{
    kLeaderboards,
    kAchievements,
};

class SocialService
{
public:
    using Done = std::function<void(const ServiceError&)>;

    virtual ~SocialService() = default;

    virtual bool IsAvailable() = 0;
    virtual bool IsAuthenticated() = 0;
    virtual bool IsUnderage() = 0;
    virtual std::string GetLocalAlias() = 0;
    virtual std::string GetLocalPlayerID() = 0;

    virtual void Authenticate(Done done) = 0;
    virtual void LoadPhoto(const std::string& playerID,
                           std::function<void(const ServiceImage*, const ServiceError&)> done) = 0;
    virtual void LoadFriendIDs(
        std::function<void(const std::vector<std::string>*, const ServiceError&)> done) = 0;
    virtual void LoadPlayers(
        const std::vector<std::string>& playerIDs,
        std::function<void(const std::vector<PlayerRecord>*, const ServiceError&)> done) = 0;
    virtual void ReportScore(const std::string& category, int64_t value, Done done) = 0;
    virtual void LoadScores(const ScoreQuery& query,
                            std::function<void(const ScoreResult&, const ServiceError&)> done) = 0;
    virtual void LoadAchievements(
        std::function<void(const std::vector<AchievementRecord>&, const ServiceError&)> done) = 0;
    virtual void ReportAchievement(const AchievementRecord& achievement, bool showBanner,
                                   Done done) = 0;
    virtual void ResetAchievements(Done done) = 0;
    virtual void LoadAchievementDescriptions(
        std::function<void(const std::vector<AchievementDescriptionRecord>&, const ServiceError&)>
            done) = 0;
    virtual void
    LoadAchievementImage(const std::string& identifier,
                         std::function<void(const ServiceImage*, const ServiceError&)> done) = 0;
    // Shows a view over the game; `finished` runs when the user closes it.
    virtual void ShowView(ServiceView view, std::function<void()> finished) = 0;
    // The user closed the view on screen; false when none was shown. Main thread.
    virtual bool CloseShownView() = 0;
};

// The service the engine uses; null until one is set (the player sets the local one).
SocialService* GetSocialService();
void SetSocialService(SocialService* service);
} // namespace social
