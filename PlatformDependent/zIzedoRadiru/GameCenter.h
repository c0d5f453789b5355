#pragma once

#include "Platform/Social/SocialService.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The native half of the script social platform: requests go to the social service, whose
// answers call static methods of the script class GameCenterPlatform by name, either at once on
// the service's thread (attached to the script runtime) or queued for the main thread, where the
// player loop delivers one queued callback per frame.
namespace iphone
{
// A queued callback: the method's name and its one argument, kGcNoArgument for none.
struct GcCallback
{
    const char* name;
    int32_t argument;
};
const int32_t kGcNoArgument = -1000;

extern std::deque<GcCallback> s_callbackQueue;
extern Mutex s_callbackQueueMutex;
extern MonoDomain* s_MonoDomain;

void TriggerCallbackOnMainThread(const char* name);
void TriggerCallbackOnMainThread(const char* name, int value);
// Runs `call` attached to the runtime when this is not the main thread; a thread that finds no
// free attachment logs and skips the call.
void RunAttachedToRuntime(const std::function<void()>& call);
// Immediate calls on the calling thread, attached to the runtime when it is not the main thread.
void TriggerCallback(const char* name, int value);
void TriggerCallback(const char* name, MonoArray* array);
void TriggerCallback(const char* name, void* recordOrObject, int value, bool isRecord);

// Under the callback queue's lock: calls the oldest queued callback's script method, if any; at
// most one per frame.
void ExecuteGameCenterCallbacks();

// True unless the system's version is numerically lower than `version`.
bool VerifyOSVersion(const char* version);

// Records written into managed memory; their layouts are the script records'.
struct GcUserProfileRecord
{
    MonoString* userName;
    MonoString* userID;
    int32_t isFriend;
    MonoObject* image;
};
struct GcAchievementDescriptionRecord
{
    MonoString* identifier;
    MonoString* title;
    MonoObject* image;
    MonoString* achievedDescription;
    MonoString* unachievedDescription;
    int32_t hidden;
    int32_t points;
};
struct GcAchievementRecord
{
    MonoString* identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};
struct GcScoreRecord
{
    MonoString* category;
    int64_t value;
    int32_t date;
    MonoString* formattedValue;
    MonoString* playerID;
    int32_t rank;
};

void GcScoreToMono(const social::ScoreRecord& score, GcScoreRecord& record);
MonoArray* GcScoresToMono(const std::vector<social::ScoreRecord>& scores);

// Images for scripts: a 76 x 76 texture whose pixels are not written, and a service image
// decoded into a texture of its size.
MonoObject* CreateEmptyPlayerImage();
MonoObject* ConvertServiceImage(const social::ServiceImage& image);
MonoObject* CreateUserImage(const social::ServiceImage* image, const social::ServiceError& error);

class GcLocalUser
{
public:
    static GcLocalUser& GetInstance();

    void Authenticate();
    bool GetAuthenticated();
    bool GetIsUnderage();
    std::string GetUserName();
    std::string GetUserID();
    MonoObject* GetUserImage();
    void LoadFriends();
    void LoadUsers(const std::vector<std::string>& playerIDs);

    bool IsSupported() const { return m_Supported; }
    // For tests: forgets the singleton, so the next GetInstance checks support again.
    static void ResetForTests();

private:
    GcLocalUser();
    void SetGameCenterSupported();
    void SetCachedImage(MonoObject* image);

    bool m_Supported;
    // The service's thread caches the photo while scripts read it on the main thread.
    std::mutex m_ImageMutex;
    uint32_t m_ImageHandle;
    static GcLocalUser* s_Instance;
};

namespace GcScore
{
void ReportScore(int64_t value, const std::string& category);
void LoadScores(const std::string& category);
} // namespace GcScore

// One leaderboard load; the script handle owns it.
class GcLeaderboard
{
public:
    GcLeaderboard();
    ~GcLeaderboard();
    void Create();
    void Create(const std::vector<std::string>& playerIDs);
    void RegisterManagedSelf(MonoObject* object);
    void LoadScores(const std::string& category, int from, int count, int playerScope,
                    int timeScope);
    bool Loading() const;
    static void ShowLeaderboardUI();

    struct State
    {
        social::ScoreQuery query;
        uint32_t managedHandle = 0;
        std::atomic<bool> loading{false};
    };

private:
    std::shared_ptr<State> m_State;
};

namespace GcAchievement
{
extern std::atomic<bool> s_ShowBanner;
void ReportProgress(const std::string& identifier, double percent);
void LoadAchievements();
void ResetAllAchievements();
void ShowDefaultAchievementBanner(bool show);
// For tests: forgets the achievement cache.
void ResetCacheForTests();
} // namespace GcAchievement

namespace GcAchievementDescription
{
void LoadAchievementDescriptions();
void ShowAchievementsUI();
} // namespace GcAchievementDescription
} // namespace iphone
