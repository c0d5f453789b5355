/*
 * Plays the part of a social service by turning each request into a closure that answers from
 * scripted data. Requests pass through Post, which records the name, looks up a scripted failure
 * and either queues the answer on the worker or parks it while the operation is held. The closures
 * read and change the scripted data when they run, not when the request is made, so a held request
 * sees data added before its release. The mutex guards the request log, the held answers and the
 * authentication flag.
 */
#include "Tests/Managed/VektuEngine/SocialPlatforms/SocialServiceDouble.h"

#include <algorithm>

// Covers answers handed to the worker. Those parked by Hold are not there yet, so this does not
// wait for them.
void SocialServiceDouble::WaitIdle()
{
    m_Worker.WaitIdle();
}

bool SocialServiceDouble::IsAuthenticated()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Authenticated;
}

// The error is fixed here, at request time: a failure scripted after a held request does not
// change its answer. With code 5 for LoadPhoto, the answer receives code 5 and the text
// \"LoadPhoto failed\". Without an entry it receives a default error.
void SocialServiceDouble::Post(const std::string& operation,
                               std::function<void(const social::ServiceError&)> answer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    requests.push_back(operation);
    social::ServiceError error;
    auto failure = failures.find(operation);
    if (failure != failures.end())
        error = social::ServiceError{failure->second, operation + " failed"};
    auto held = m_Held.find(operation);
    if (held != m_Held.end())
        held->second.push_back([answer, error] { answer(error); });
    else
        m_Worker.Post([answer, error] { answer(error); });
}

void SocialServiceDouble::Hold(const std::string& operation)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Indexing creates an empty list, and the presence of the key is what marks the operation as
    // held. Holding it again keeps the answers already parked.
    m_Held[operation];
}

void SocialServiceDouble::Release(const std::string& operation)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto held = m_Held.find(operation);
    if (held == m_Held.end())
        return;
    // Answers go to the worker in the order they were requested. The lock is kept until the entry
    // is erased, so a new request cannot be parked in a list about to vanish or overtake the
    // released ones.
    for (std::function<void()>& answer : held->second)
        m_Worker.Post(std::move(answer));
    m_Held.erase(held);
}

void SocialServiceDouble::Authenticate(Done done)
{
    Post("Authenticate",
         [this, done](const social::ServiceError& error)
         {
             {
                 // The lock ends before done is called, because done may call back into the
                 // service, and this mutex cannot be locked twice by one thread. The flag is set
                 // first, so done already sees the new state; a failed attempt clears it.
                 std::lock_guard<std::mutex> lock(m_Mutex);
                 m_Authenticated = !error.Failed();
             }
             done(error);
         });
}

void SocialServiceDouble::LoadPhoto(
    const std::string& id,
    std::function<void(const social::ServiceImage*, const social::ServiceError&)> done)
{
    Post("LoadPhoto",
         [this, id, done](const social::ServiceError& error)
         {
             auto photo = photos.find(id);
             if (error.Failed() || photo == photos.end())
             {
                 // A scripted failure takes precedence over a missing photo. The callback gets a
                 // null image in both cases.
                 social::ServiceError missing{social::kErrorNoProfilePhoto, "no profile photo"};
                 done(nullptr, error.Failed() ? error : missing);
                 return;
             }
             done(&photo->second, error);
         });
}

void SocialServiceDouble::LoadFriendIDs(
    std::function<void(const std::vector<std::string>*, const social::ServiceError&)> done)
{
    Post("LoadFriendIDs",
         [this, done](const social::ServiceError& error)
         {
             std::vector<std::string> ids;
             for (const social::PlayerRecord& player : players)
             {
                 if (player.isFriend)
                     ids.push_back(player.playerID);
             }
             // The list is a local, so the pointer is valid just for the duration of the callback;
             // a callback that needs the IDs later has to copy them.
             done(error.Failed() ? nullptr : &ids, error);
         });
}

void SocialServiceDouble::LoadPlayers(
    const std::vector<std::string>& ids,
    std::function<void(const std::vector<social::PlayerRecord>*, const social::ServiceError&)> done)
{
    Post("LoadPlayers",
         [this, ids, done](const social::ServiceError& error)
         {
             std::vector<social::PlayerRecord> found;
             // Results follow the order of the requested IDs, and unknown ones are skipped: asking
             // for T:3, T:9 and T:2 when T:9 is not scripted gives T:3, then T:2.
             for (const std::string& id : ids)
             {
                 for (const social::PlayerRecord& player : players)
                 {
                     if (player.playerID == id)
                         found.push_back(player);
                 }
             }
             done(error.Failed() ? nullptr : &found, error);
         });
}

void SocialServiceDouble::ReportScore(const std::string& category, int64_t value, Done done)
{
    Post("ReportScore",
         [this, category, value, done](const social::ServiceError& error)
         {
             if (!error.Failed())
             {
                 social::ScoreRecord score;
                 score.category = category;
                 score.value = value;
                 score.playerID = playerID;
                 // Appends without replacing an earlier score of the same player, and creates the
                 // board if the category is new. The board's local score is left as it was.
                 boards[category].scores.push_back(score);
                 boards[category].maxRange = static_cast<unsigned>(boards[category].scores.size());
             }
             done(error);
         });
}

void SocialServiceDouble::LoadScores(
    const social::ScoreQuery& query,
    std::function<void(const social::ScoreResult&, const social::ServiceError&)> done)
{
    // Stored at request time, so a test can read the query even while the answer is held.
    lastQuery = query;
    // The whole board is passed on; range and scopes of the query are not applied. An unknown
    // category gets an empty board, and on failure the board still accompanies the error.
    Post("LoadScores", [this, query, done](const social::ServiceError& error)
         { done(boards[query.category], error); });
}

void SocialServiceDouble::LoadAchievements(
    std::function<void(const std::vector<social::AchievementRecord>&, const social::ServiceError&)>
        done)
{
    Post("LoadAchievements",
         [this, done](const social::ServiceError& error) { done(achievements, error); });
}

void SocialServiceDouble::ReportAchievement(const social::AchievementRecord& achievement,
                                            bool showBanner, Done done)
{
    // The banner flag shows up just in the operation name, so the two forms are held and failed
    // separately.
    Post(showBanner ? "ReportAchievement banner" : "ReportAchievement",
         [this, achievement, done](const social::ServiceError& error)
         {
             if (!error.Failed())
             {
                 auto same = [&](const social::AchievementRecord& stored)
                 { return stored.identifier == achievement.identifier; };
                 // One record is kept per identifier. A repeated report replaces the whole record,
                 // even with a lower percentage.
                 auto found = std::find_if(achievements.begin(), achievements.end(), same);
                 if (found == achievements.end())
                     achievements.push_back(achievement);
                 else
                     *found = achievement;
             }
             done(error);
         });
}

void SocialServiceDouble::ResetAchievements(Done done)
{
    Post("ResetAchievements",
         [this, done](const social::ServiceError& error)
         {
             if (!error.Failed())
                 achievements.clear();
             done(error);
         });
}

void SocialServiceDouble::LoadAchievementDescriptions(
    std::function<void(const std::vector<social::AchievementDescriptionRecord>&,
                       const social::ServiceError&)>
        done)
{
    Post("LoadAchievementDescriptions",
         [this, done](const social::ServiceError& error) { done(descriptions, error); });
}

void SocialServiceDouble::LoadAchievementImage(
    const std::string& identifier,
    std::function<void(const social::ServiceImage*, const social::ServiceError&)> done)
{
    Post("LoadAchievementImage",
         [this, identifier, done](const social::ServiceError& error)
         {
             // Achievement images share the photo map with the players, keyed here by achievement
             // identifier.
             auto photo = photos.find(identifier);
             social::ServiceError missing{social::kErrorNotFound, "no image"};
             if (error.Failed() || photo == photos.end())
                 done(nullptr, error.Failed() ? error : missing);
             else
                 done(&photo->second, error);
         });
}

// A scripted failure is ignored and finished is still called, though holding the operation delays
// it. Views other than the leaderboards are recorded as ShowAchievements.
void SocialServiceDouble::ShowView(social::ServiceView view, std::function<void()> finished)
{
    Post(view == social::ServiceView::kLeaderboards ? "ShowLeaderboards" : "ShowAchievements",
         [finished](const social::ServiceError&) { finished(); });
}
