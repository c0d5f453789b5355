#pragma once

#include "Platform/Social/SocialService.h"
#include "Platform/Social/SocialWorker.h"

#include <map>
#include <mutex>

// A social service for tests: answers on a worker thread of its own from scripted data, with
// scripted failures per operation, and records what it was asked.
class SocialServiceDouble : public social::SocialService
{
public:
    // Scripted state, set before the requests.
    bool available = true;
    bool underage = false;
    std::string alias = "Tester";
    std::string playerID = "T:1";
    std::vector<social::PlayerRecord> players;          // friends have isFriend set
    std::map<std::string, social::ServiceImage> photos; // by player ID; missing: error code 3
    std::map<std::string, social::ScoreResult> boards;  // by category
    std::vector<social::AchievementRecord> achievements;
    std::vector<social::AchievementDescriptionRecord> descriptions;
    std::map<std::string, int> failures; // operation name to error code

    // The answers of the operation wait, in order, until released, as late answers of the
    // phone's service do; those never released are never given.
    void Hold(const std::string& operation);
    void Release(const std::string& operation);

    // What it was asked.
    social::ScoreQuery lastQuery;
    std::vector<std::string> requests;

    // Waits until every request made so far has been answered.
    void WaitIdle();

    bool IsAvailable() override { return available; }
    bool IsAuthenticated() override;
    bool IsUnderage() override { return underage; }
    std::string GetLocalAlias() override { return alias; }
    std::string GetLocalPlayerID() override { return playerID; }

    void Authenticate(Done done) override;
    void LoadPhoto(const std::string& id,
                   std::function<void(const social::ServiceImage*, const social::ServiceError&)>
                       done) override;
    void LoadFriendIDs(
        std::function<void(const std::vector<std::string>*, const social::ServiceError&)> done)
        override;
    void LoadPlayers(
        const std::vector<std::string>& ids,
        std::function<void(const std::vector<social::PlayerRecord>*, const social::ServiceError&)>
            done) override;
    void ReportScore(const std::string& category, int64_t value, Done done) override;
    void LoadScores(
        const social::ScoreQuery& query,
        std::function<void(const social::ScoreResult&, const social::ServiceError&)> done) override;
    void LoadAchievements(std::function<void(const std::vector<social::AchievementRecord>&,
                                             const social::ServiceError&)>
                              done) override;
    void ReportAchievement(const social::AchievementRecord& achievement, bool showBanner,
                           Done done) override;
    void ResetAchievements(Done done) override;
    void LoadAchievementDescriptions(
        std::function<void(const std::vector<social::AchievementDescriptionRecord>&,
                           const social::ServiceError&)>
            done) override;
    void LoadAchievementImage(
        const std::string& identifier,
        std::function<void(const social::ServiceImage*, const social::ServiceError&)> done)
        override;
    // A view finishes at once, as if closed by the user at once.
    void ShowView(social::ServiceView view, std::function<void()> finished) override;
    bool CloseShownView() override { return false; }

private:
    // Records the request and answers it on the worker thread.
    void Post(const std::string& operation,
              std::function<void(const social::ServiceError&)> answer);

    std::mutex m_Mutex;
    bool m_Authenticated = false;
    std::map<std::string, std::vector<std::function<void()>>> m_Held;
    // Last, so that it ends, running what waits, before the members its tasks use go.
    social::SocialWorker m_Worker;
};
