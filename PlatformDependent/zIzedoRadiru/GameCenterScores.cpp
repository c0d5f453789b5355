// Score reports and loads, leaderboard loaders and the two system views.
#include "PlatformDependent/zIzedoRadiru/GameCenter.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cinttypes>

namespace iphone
{
namespace
{
// The time scope that GcScore::LoadScores puts in its query; leaderboards pass their own.
const int kAllTime = 2;

void CallOnLeaderboard(MonoObject* leaderboard, const char* method, MonoObject* argument)
{
    CallMethodChecked(leaderboard, method, argument, nullptr);
}

// Passes the rest of a result to the managed leaderboard through its setters. Numbers and structs
// are boxed first because the setters are called with objects. It must run attached to the
// runtime, as it does inside DeliverScores.
void PopulateManagedFields(MonoObject* leaderboard, const social::ScoreResult& result)
{
    MonoDomain* domain = mono_domain_get();
    if (result.hasLocalScore)
    {
        GcScoreRecord record{};
        GcScoreToMono(result.localScore, record);
        MonoClass* klass = GetMonoManager().GetCommonClasses().gcScoreData;
        CallOnLeaderboard(leaderboard, "SetLocalScore", mono_value_box(domain, klass, &record));
    }
    else
    {
        // SetLocalScore is not called in this case, so the leaderboard keeps the local score it
        // had.
        printf_console("No local player score found\n");
    }
    uint32_t maxRange = result.maxRange;
    CallOnLeaderboard(leaderboard, "SetMaxRange",
                      mono_value_box(domain, mono_get_uint32_class(), &maxRange));
    CallOnLeaderboard(leaderboard, "SetTitle",
                      reinterpret_cast<MonoObject*>(CreateScriptingString(result.title)));
}

// Ends both kinds of score load. With a null state the scores go to ScoreLoaderCallbackWrapper as
// an array, empty on failure. With a state they are set on the managed leaderboard, and the
// callback then carries just success or failure.
void DeliverScores(const std::shared_ptr<GcLeaderboard::State>& state,
                   const social::ScoreResult& result, const social::ServiceError& error)
{
    const bool forLeaderboard = state != nullptr;
    RunAttachedToRuntime(
        [&]
        {
            // A named empty vector lets the choice below bind to one of two existing objects; a
            // temporary in its place would force a copy of the scores.
            const std::vector<social::ScoreRecord> none;
            const std::vector<social::ScoreRecord>& scores = error.Failed() ? none : result.scores;
            if (error.Failed())
                printf_console("Failed to load scores %s\n", error.description.c_str());
            for (size_t i = 0; i < scores.size(); ++i)
                printf_console("Nr %d: %s - %s - %" PRId64 "\n", static_cast<int>(i),
                               scores[i].playerID.c_str(), scores[i].formattedValue.c_str(),
                               scores[i].date);
            MonoArray* array = GcScoresToMono(scores);
            if (!forLeaderboard)
            {
                TriggerCallback("ScoreLoaderCallbackWrapper", array);
                return;
            }
            // The handle is weak, so its target is null once the script's leaderboard has been
            // collected. The scores are then dropped, but the load still ends normally below.
            MonoObject* leaderboard = state->managedHandle != 0
                                          ? mono_gchandle_get_target(state->managedHandle)
                                          : nullptr;
            if (!error.Failed() && leaderboard != nullptr)
            {
                CallOnLeaderboard(leaderboard, "SetScores", reinterpret_cast<MonoObject*>(array));
                PopulateManagedFields(leaderboard, result);
            }
        });
    if (forLeaderboard)
    {
        // Cleared after the fields are set and before the callback is sent, so a script that
        // checks from its callback finds the load finished and its scores in place.
        state->loading = false;
        TriggerCallbackOnMainThread("LeaderboardCallbackWrapper", error.Failed() ? 0 : 1);
    }
}

// Starts a query and routes the answer to DeliverScores. The completion takes its own share of the
// state, so the state object exists until the answer has been handled.
void PerformLoadScores(const social::ScoreQuery& query,
                       const std::shared_ptr<GcLeaderboard::State>& state)
{
    social::SocialService* service = social::GetSocialService();
    if (service == nullptr)
    {
        social::ServiceError error{social::kErrorUnknown, "no social service"};
        // A missing service takes the normal delivery path as a failure, which also clears the
        // loading flag and answers the script.
        DeliverScores(state, social::ScoreResult(), error);
        return;
    }
    service->LoadScores(
        query, [state](const social::ScoreResult& result, const social::ServiceError& error)
        { DeliverScores(state, result, error); });
}
} // namespace

namespace GcScore
{
void ReportScore(int64_t value, const std::string& category)
{
    social::SocialService* service = social::GetSocialService();
    if (service == nullptr)
    {
        TriggerCallbackOnMainThread("ScoreCallbackWrapper", 0);
        return;
    }
    service->ReportScore(
        category, value,
        [](const social::ServiceError& error)
        { TriggerCallbackOnMainThread("ScoreCallbackWrapper", error.Failed() ? 0 : 1); });
}

// Asks for a single score, starting at position 1, over all time. The null state sends the result
// to the score loader's callback instead of a leaderboard.
void LoadScores(const std::string& category)
{
    social::ScoreQuery query;
    query.category = category;
    query.timeScope = kAllTime;
    query.from = 1;
    query.count = 1;
    PerformLoadScores(query, nullptr);
}
} // namespace GcScore

// The state is shared, not a plain member, because a running load needs it too.
GcLeaderboard::GcLeaderboard()
    : m_State(std::make_shared<State>())
{
}

GcLeaderboard::~GcLeaderboard()
{
    if (m_State->managedHandle != 0)
        mono_gchandle_free(m_State->managedHandle);
}

// Starts from a fresh query, so player IDs or ranges from an earlier use do not carry over.
void GcLeaderboard::Create()
{
    m_State->query = social::ScoreQuery();
}

void GcLeaderboard::Create(const std::vector<std::string>& playerIDs)
{
    m_State->query = social::ScoreQuery();
    m_State->query.playerIDs = playerIDs;
}

void GcLeaderboard::RegisterManagedSelf(MonoObject* object)
{
    // Weak: the script handle owns this loader, not the other way round.
    m_State->managedHandle = mono_gchandle_new_weakref(object, 0);
}

// Fills in the query and starts it. Player IDs given to Create stay in the query, as nothing here
// touches them.
void GcLeaderboard::LoadScores(const std::string& category, int from, int count, int playerScope,
                               int timeScope)
{
    m_State->query.category = category;
    m_State->query.timeScope = timeScope;
    m_State->query.playerScope = playerScope;
    m_State->query.from = from;
    m_State->query.count = count;
    // Must be set before the load starts. Without a service the answer is delivered inside
    // PerformLoadScores, and setting the flag afterwards would leave it true with no load left to
    // clear it.
    m_State->loading = true;
    PerformLoadScores(m_State->query, m_State);
}

bool GcLeaderboard::Loading() const
{
    return m_State->loading;
}

// Does nothing without a service.
void GcLeaderboard::ShowLeaderboardUI()
{
    if (social::SocialService* service = social::GetSocialService())
        service->ShowView(social::ServiceView::kLeaderboards, [] {});
}
} // namespace iphone
