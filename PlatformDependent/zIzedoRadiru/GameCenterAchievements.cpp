// Achievement loads, progress reports through the achievement cache, resets and descriptions.
#include "PlatformDependent/zIzedoRadiru/GameCenter.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cinttypes>
#include <ctime>
#include <map>
#include <mutex>

namespace iphone
{
namespace GcAchievement
{
// Atomic because a script's setting may be stored while ReportWithCache reads it on the service's
// thread; it shares no lock with the cache.
std::atomic<bool> s_ShowBanner{false};
} // namespace GcAchievement

namespace
{
// A banner is requested when VerifyOSVersion accepts this version and s_ShowBanner is set; if
// either fails, the report goes out without one.
const char kBannerVersion[] = "5.0";

// Reports and loads arrive on the service's thread while a report may be made on the main
// thread, so the cache has a lock of its own.
std::mutex gCacheMutex;
// Tells a cache that was loaded and came back empty from one that was not loaded yet. The size of
// the map can't tell these apart, and a player without any achievements would otherwise cause a
// new load on every report.
bool gHasCache = false;
std::map<std::string, social::AchievementRecord> gAchievementCache;

// Stands in for a service's answer, so that a load without a service can run through the same
// completion, and the same failure branch, as a load that failed.
social::ServiceError NoService()
{
    return social::ServiceError{social::kErrorUnknown, "no social service"};
}

// Gives the managed side a null reference for empty text instead of an empty string object.
MonoString* OptionalString(const std::string& text)
{
    return text.empty() ? nullptr : CreateScriptingString(text);
}

// Replaces the whole cache with the result of one load and marks it as loaded. Clearing and
// filling happen under a single lock, so a report on another thread finds either the old contents
// or the new, not a half-filled map.
void FillCache(const std::vector<social::AchievementRecord>& achievements, bool logEach)
{
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gAchievementCache.clear();
    for (const social::AchievementRecord& achievement : achievements)
    {
        if (logEach)
            printf_console("Adding to cache %s - %f\n", achievement.identifier.c_str(),
                           achievement.percentComplete);
        // Assignment through the key means that if an identifier occurs twice in the list, the
        // later record wins.
        gAchievementCache[achievement.identifier] = achievement;
    }
    gHasCache = true;
}

// Builds the managed array handed to AchievementCallbackWrapper, one value-type element per record
// in the same order. An empty list gives an array of length 0. It allocates managed objects, so
// the calling thread must be attached to the runtime; LoadAchievements sees to that with
// RunAttachedToRuntime.
MonoArray* AchievementsToMono(const std::vector<social::AchievementRecord>& achievements)
{
    MonoClass* klass = GetMonoManager().GetCommonClasses().gcAchievementData;
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), klass, achievements.size());
    for (size_t i = 0; i < achievements.size(); ++i)
    {
        const social::AchievementRecord& achievement = achievements[i];
        printf_console("Nr %d: %s - %d - %" PRId64 "\n", static_cast<int>(i),
                       achievement.identifier.c_str(), achievement.completed ? 1 : 0,
                       achievement.lastReportedDate);
        GcAchievementRecord record{};
        record.identifier = OptionalString(achievement.identifier);
        record.percentCompleted = achievement.percentComplete;
        record.completed = achievement.completed ? 1 : 0;
        record.hidden = achievement.hidden ? 1 : 0;
        record.lastReportedDate = static_cast<int32_t>(achievement.lastReportedDate);
        // The record holds managed string references, so it is copied into the heap array through
        // the collector's write barrier; a plain memory copy could hide those references from the
        // collector. The element address is computed from the native struct's size, which
        // therefore has to match the managed layout of the class.
        mono_gc_wbarrier_value_copy(
            mono_array_addr_with_size(array, sizeof(GcAchievementRecord), i), &record, 1, klass);
    }
    return array;
}

// Decides from the cache whether a report is worth sending, records the new percentage and sends
// it. It uses the social service without a null check, so callers have to establish that there is
// one, as ReportProgress does.
void ReportWithCache(const std::string& identifier, double percent)
{
    social::AchievementRecord achievement;
    {
        std::lock_guard<std::mutex> lock(gCacheMutex);
        printf_console("Looking for %s, cache count is %d\n", identifier.c_str(),
                       static_cast<int>(gAchievementCache.size()));
        auto found = gAchievementCache.find(identifier);
        // Progress counts only upwards, and a finished achievement is not reported again. With 40
        // cached, a report of 30 or 40 stops here, while 55 goes on and becomes the cached value.
        // With 100 cached, whatever comes next stops here.
        if (found != gAchievementCache.end() &&
            (found->second.percentComplete >= 100.0 || percent <= found->second.percentComplete))
        {
            printf_console("Already reported %s\n", identifier.c_str());
            TriggerCallbackOnMainThread("ProgressCallbackWrapper", 0);
            return;
        }
        // An identifier the service did not list gets a fresh record holding just its name, so a
        // first report can go out for it as well.
        if (found == gAchievementCache.end())
        {
            social::AchievementRecord created;
            created.identifier = identifier;
            found = gAchievementCache.emplace(identifier, created).first;
        }
        found->second.percentComplete = percent;
        // The copy lets the service be called after the lock is released; a reference into the map
        // would be open to a FillCache on another thread that clears it.
        achievement = found->second;
    }
    printf_console("Reporting achievement %s, with %f\n", identifier.c_str(), percent);
    const bool banner = VerifyOSVersion(kBannerVersion) && GcAchievement::s_ShowBanner;
    social::GetSocialService()->ReportAchievement(
        achievement, banner,
        [](const social::ServiceError& error)
        { TriggerCallbackOnMainThread("ProgressCallbackWrapper", error.Failed() ? 0 : 1); });
}

// Sends the text part of one description. The image stays null here and follows later under the
// same index, from RequestDescriptionImage.
void SetDescription(const social::AchievementDescriptionRecord& description, int index)
{
    GcAchievementDescriptionRecord record{};
    record.identifier = OptionalString(description.identifier);
    record.title = OptionalString(description.title);
    record.image = nullptr;
    record.achievedDescription = OptionalString(description.achievedDescription);
    record.unachievedDescription = OptionalString(description.unachievedDescription);
    record.hidden = description.hidden ? 1 : 0;
    record.points = description.maximumPoints;
    TriggerCallback("SetAchievementDescription", &record, index, true);
}

// One description load counts its own images, failed ones too.
struct ImageLoad
{
    // Has to hold its final value before the first image is requested, since each completion
    // compares against it.
    size_t count = 0;
    std::atomic<size_t> images{0};
};

// Asks for one image and counts its completion, whether it worked or not. The completion holds a
// share of the load, which keeps the counter alive until the last image has answered.
void RequestDescriptionImage(const std::shared_ptr<ImageLoad>& load, const std::string& identifier,
                             int index)
{
    social::GetSocialService()->LoadAchievementImage(
        identifier,
        [load, index](const social::ServiceImage* image, const social::ServiceError& error)
        {
            if (error.Failed() || image == nullptr)
                printf_console("Failed to load achievement image nr %d\n", index);
            else
                RunAttachedToRuntime(
                    [&] {
                        TriggerCallback("SetAchievementDescriptionImage",
                                        ConvertServiceImage(*image), index, false);
                    });
            // The atomic increment gives every completion a different number, so exactly one of
            // them sees the full count, even on several threads. With three descriptions the
            // completions get 1, 2 and 3, and the one that gets 3 tells the script that the load
            // is done.
            if (++load->images == load->count)
                TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
        });
}

// Sends the number of descriptions first, then each description, and leaves the final callback to
// the last image that answers.
void DeliverDescriptions(const std::vector<social::AchievementDescriptionRecord>& descriptions)
{
    TriggerCallback("ClearAchievementDescriptions", static_cast<int>(descriptions.size()));
    // With no descriptions there is no image completion to send the final callback, so it has to
    // be sent from here.
    if (descriptions.empty())
    {
        printf_console("Achievement description loading was successful but none were returned\n");
        TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
        return;
    }
    auto load = std::make_shared<ImageLoad>();
    // Set in full before the loop. If it grew along with the loop, a first image that came back at
    // once would match a count of 1 and end the load early.
    load->count = descriptions.size();
    for (size_t i = 0; i < descriptions.size(); ++i)
    {
        // The description goes out before its image is requested, so the image can't arrive for an
        // index that was not set yet, even if the service answers at once.
        RunAttachedToRuntime([&] { SetDescription(descriptions[i], static_cast<int>(i)); });
        RequestDescriptionImage(load, descriptions[i].identifier, static_cast<int>(i));
    }
}
} // namespace

namespace GcAchievement
{
// Loads the achievements, refreshes the cache and passes them to the script. A failed load leaves
// the cache as it was and still answers the script, with an empty array.
void LoadAchievements()
{
    social::SocialService* service = social::GetSocialService();
    auto done = [](const std::vector<social::AchievementRecord>& achievements,
                   const social::ServiceError& error)
    {
        if (error.Failed())
        {
            printf_console("Failed to load achievements %s\n", error.description.c_str());
            // The completion may run on the service's thread, which must be attached to the
            // runtime before it can create a managed array.
            RunAttachedToRuntime(
                [] { TriggerCallback("AchievementCallbackWrapper", AchievementsToMono({})); });
            return;
        }
        printf_console("Achievements loaded %d\n", static_cast<int>(achievements.size()));
        FillCache(achievements, false);
        RunAttachedToRuntime(
            [&]
            { TriggerCallback("AchievementCallbackWrapper", AchievementsToMono(achievements)); });
    };
    if (service == nullptr)
        done({}, NoService());
    else
        service->LoadAchievements(done);
}

// Sends the report straight through the cache if it is loaded. Otherwise it loads the achievements
// first and makes the report from that completion, so the comparison in ReportWithCache has the
// player's real progress to work with.
void ReportProgress(const std::string& identifier, double percent)
{
    social::SocialService* service = social::GetSocialService();
    if (service == nullptr)
    {
        TriggerCallbackOnMainThread("ProgressCallbackWrapper", 0);
        return;
    }
    bool hasCache;
    {
        // The flag is copied out and the lock released before going on, because ReportWithCache
        // takes the same mutex, which is not recursive; calling it with the lock held would
        // deadlock.
        std::lock_guard<std::mutex> lock(gCacheMutex);
        hasCache = gHasCache;
    }
    if (hasCache)
    {
        ReportWithCache(identifier, percent);
        return;
    }
    service->LoadAchievements(
        [identifier, percent](const std::vector<social::AchievementRecord>& achievements,
                              const social::ServiceError& error)
        {
            if (error.Failed())
            {
                // The caller is told, rather than left waiting for an answer that never comes.
                printf_console("Failed to populate achievement cache\n");
                TriggerCallbackOnMainThread("ProgressCallbackWrapper", 0);
                return;
            }
            // Must come before ReportWithCache, which would otherwise find no entry and send a
            // percentage that the service may already have passed.
            FillCache(achievements, true);
            ReportWithCache(identifier, percent);
        });
}

// The script gets 0 if there is no service or the reset failed, and 1 if it succeeded.
void ResetAllAchievements()
{
    social::SocialService* service = social::GetSocialService();
    if (service == nullptr)
    {
        TriggerCallbackOnMainThread("TriggerResetAchievementCallback", 0);
        return;
    }
    service->ResetAchievements(
        [](const social::ServiceError& error) {
            TriggerCallbackOnMainThread("TriggerResetAchievementCallback", error.Failed() ? 0 : 1);
        });
}

// Applies to reports sent from now on; one already handed to the service keeps the choice it was
// sent with.
void ShowDefaultAchievementBanner(bool show)
{
    s_ShowBanner = show;
}

// Map and flag are reset under one lock, so the next report starts with a load again.
void ResetCacheForTests()
{
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gAchievementCache.clear();
    gHasCache = false;
}
} // namespace GcAchievement

namespace GcAchievementDescription
{
// Both a missing service and a failed load end in the same branch: the script's list is cleared to
// length 0 and then the final callback is sent, so a script waiting for it is not held up.
void LoadAchievementDescriptions()
{
    social::SocialService* service = social::GetSocialService();
    auto done = [](const std::vector<social::AchievementDescriptionRecord>& descriptions,
                   const social::ServiceError& error)
    {
        if (error.Failed())
        {
            printf_console("Failed to load achievement descriptions %s\n",
                           error.description.c_str());
            TriggerCallbackOnMainThread("ClearAchievementDescriptions", 0);
            TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
            return;
        }
        DeliverDescriptions(descriptions);
    };
    if (service == nullptr)
        done({}, NoService());
    else
        service->LoadAchievementDescriptions(done);
}

// Without a service this does nothing. The view needs no follow-up, hence the empty completion.
void ShowAchievementsUI()
{
    if (social::SocialService* service = social::GetSocialService())
        service->ShowView(social::ServiceView::kAchievements, [] {});
}
} // namespace GcAchievementDescription
} // namespace iphone
