/*
 * Tests the player loop through the names of the steps it runs. RunFrame clears the recording
 * shell's timeline, runs one frame and returns the steps in order, which the tests count, locate
 * or compare as a whole; frame statistics and the shell's current step supply the rest. Time is
 * advanced by adding to clock.now before a frame. The fixture leaves the loop before its first
 * frame, which presents differently from later ones, so most tests run one or two frames before
 * they measure.
 */
#include "Platform/System/URLLoader.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Tests/Runtime/Misc/PlayerLoopFixture.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/LoopbackHttp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace
{
class PlayerLoopTest : public PlayerLoopFixture
{
};

// Index of the first `name` in the timeline, or its size.
size_t IndexOf(const std::vector<std::string>& timeline, const std::string& name)
{
    // An absent name gives the timeline's size, which is past every real index, so a check that it
    // comes before a present step fails without reading out of range.
    return std::find(timeline.begin(), timeline.end(), name) - timeline.begin();
}

int Count(const std::vector<std::string>& timeline, const std::string& name)
{
    return static_cast<int>(std::count(timeline.begin(), timeline.end(), name));
}
} // namespace

TEST_F(PlayerLoopTest, RunsEveryStepOfAFrameInItsOrder)
{
    // The first frame is run and dropped, because it presents at its end instead of its start.
    RunFrame();
    // After the reset the second frame advances by one nominal step: exactly one fixed step.
    const std::vector<std::string> expected = {"ProcessMouseInWindow",
                                               "PresentAndSync",
                                               "Present",
                                               "BeginFrame",
                                               "TimeUpdate",
                                               "UpdateWebStreams",
                                               "UpdatePreloading",
                                               "NotifyInvisible",
                                               "RenderBufferGarbageCollect",
                                               "TextMeshGarbageCollect",
                                               "ProcessInput",
                                               "DelayedCallsAtFrameStart",
                                               "PhysicsResetInterpolation",
                                               "AudioFixedUpdate",
                                               "FixedBehaviourUpdate",
                                               "FixedAnimationUpdate",
                                               "PhysicsFixedUpdate",
                                               "DelayedCallsOnFixedStep",
                                               "PhysicsDynamicUpdate",
                                               "GUISendQueuedEvents",
                                               "NavMeshUpdate",
                                               "BehaviourUpdate",
                                               "DelayedCallsAfterUpdate",
                                               "AnimationUpdate",
                                               "PhysicsUpdateCharacterControllers",
                                               "NetworkUpdate",
                                               "ParticleSystemUpdate",
                                               "LateBehaviourUpdate",
                                               "DelayedCallsAfterLateUpdate",
                                               "AudioUpdate",
                                               "LegacyParticleUpdate",
                                               "PhysicsSkinnedClothUpdate",
                                               "UpdateAllRenderers",
                                               "UpdateAllSkinnedMeshes",
                                               "WebSendMessages",
                                               "UpdateManagerUpdate",
                                               "UpdateVideoTextures",
                                               "RenderOffscreenCameras",
                                               "RenderCameras",
                                               "GUIRepaint",
                                               "SendFrameComplete",
                                               "ClearIntermediateRenderers",
                                               "EndFrame",
                                               "SetRequestedResolution",
                                               "InputEndFrame",
                                               "FontFrameCount",
                                               "PurgeTemporaryAllocator",
                                               "GameCenterCallbacks"};
    // The whole list is compared, so a step that is added, dropped or moved in the loop must be
    // changed here too. The presenting steps stand before BeginFrame because a later frame first
    // shows what the one before it rendered.
    EXPECT_EQ(RunFrame(), expected);
    // Agrees with the list, where the steps from AudioFixedUpdate to DelayedCallsOnFixedStep occur
    // once.
    EXPECT_EQ(GetFrameStats().fixedUpdateCount, 1);
}

TEST_F(PlayerLoopTest, FirstFramePresentsOnceAtItsEndAndRendersAgainLaterFramesPresentAtTheStart)
{
    const std::vector<std::string> first = RunFrame();
    EXPECT_EQ(Count(first, "PresentAndSync"), 0);
    // This has to hold before the index is used below to form iterators into the timeline.
    ASSERT_EQ(Count(first, "Present"), 1);
    const size_t present = IndexOf(first, "Present");
    // Were EndFrame absent, its index would be the timeline's size and this check would fail, so
    // it also proves that EndFrame ran.
    EXPECT_GT(present, IndexOf(first, "EndFrame"));
    // The scene is rendered once more, unpresented, for the second frame to show.
    const std::vector<std::string> afterPresent(first.begin() + present + 1,
                                                first.begin() + present + 4);
    EXPECT_EQ(afterPresent,
              (std::vector<std::string>{"RenderOffscreenCameras", "RenderCameras", "GUIRepaint"}));

    // Two later frames are looked at, to show that presenting at the start is the lasting pattern
    // and not a trait of the second frame.
    for (int frame = 2; frame <= 3; ++frame)
    {
        const std::vector<std::string> later = RunFrame();
        EXPECT_EQ(Count(later, "Present"), 1) << "frame " << frame;
        EXPECT_EQ(IndexOf(later, "Present"), IndexOf(later, "PresentAndSync") + 1);
        EXPECT_LT(IndexOf(later, "Present"), IndexOf(later, "BeginFrame"));
        EXPECT_EQ(Count(later, "PresentFirstFrame"), 0);
    }
}

TEST_F(PlayerLoopTest, FixedStepsTakeWhatTimeIsDueAndResetInterpolationOnlyBeforeTheFirst)
{
    // Two frames lead past the first one and past the nominal step that the second one takes.
    RunFrame();
    RunFrame();
    struct Case
    {
        double advance;
        int minimumSteps;
        int maximumSteps;
    };
    // The ranges fit a fixed step of 0.02: an advance of 0.05 is 2.5 steps, so 2 or 3 fall due
    // depending on the remainder carried in, and 0.2 is 10 steps, give or take one for remainder
    // and rounding. The rows build on each other, as time is not reset between them; the second
    // zero shows that steps already taken are not taken again.
    const Case cases[] = {{0.0, 0, 0}, {0.05, 2, 3}, {0.0, 0, 0}, {0.2, 9, 11}};
    for (const Case& step : cases)
    {
        clock.now += step.advance;
        const std::vector<std::string> frame = RunFrame();
        const int steps = GetFrameStats().fixedUpdateCount;
        SCOPED_TRACE(::testing::Message() << "advance " << step.advance << ", steps " << steps);
        EXPECT_GE(steps, step.minimumSteps);
        EXPECT_LE(steps, step.maximumSteps);
        // These two run once in each fixed step, while the interpolation reset below runs once per
        // frame, and not at all when no step is due.
        EXPECT_EQ(Count(frame, "FixedBehaviourUpdate"), steps);
        EXPECT_EQ(Count(frame, "DelayedCallsOnFixedStep"), steps);
        EXPECT_EQ(Count(frame, "PhysicsResetInterpolation"), steps > 0 ? 1 : 0);
        // Without a fixed step both names are absent and both indices equal the timeline's size,
        // so the comparison would fail.
        if (steps > 0)
        {
            EXPECT_LT(IndexOf(frame, "PhysicsResetInterpolation"),
                      IndexOf(frame, "AudioFixedUpdate"));
        }
        // The dynamic update does not depend on the number of fixed steps, zero included.
        EXPECT_EQ(Count(frame, "PhysicsDynamicUpdate"), 1);
    }
}

TEST_F(PlayerLoopTest, PhysicsRefreshesWhilePausedOnlyWhenTimeStandsStill)
{
    RunFrame();
    EXPECT_EQ(Count(RunFrame(), "PhysicsRefreshWhenPaused"), 0);
    // A scale of zero stops game time while the clock below keeps moving, so the refresh has to
    // follow game time and not real time.
    GetTimeManager().SetTimeScale(0.0F);
    for (int frame = 0; frame < 3; ++frame)
    {
        clock.now += 0.1;
        const std::vector<std::string> timeline = RunFrame();
        EXPECT_EQ(Count(timeline, "PhysicsRefreshWhenPaused"), 1);
        // The refresh takes the place right after the frame-start calls, where
        // PhysicsResetInterpolation stands in a frame with fixed steps.
        EXPECT_EQ(IndexOf(timeline, "PhysicsRefreshWhenPaused"),
                  IndexOf(timeline, "DelayedCallsAtFrameStart") + 1);
    }
    // Frame time stands, so no fixed step is due any more.
    EXPECT_EQ(GetFrameStats().fixedUpdateCount, 0);
}

TEST_F(PlayerLoopTest, NestedCallIsRefusedWithAnErrorAndTheOuterFrameCompletes)
{
    RunFrame();
    // Static, so that the lambda below can write to it without a capture.
    static bool nestedResult = false;
    // Calls the loop again from inside its own behaviour update. It calls PlayerLoop and not
    // RunFrame, which would clear the timeline of the outer frame.
    GetRecordingShell().onStep = [](PlayerLoopStep step)
    {
        if (step == kPlayerLoopBehaviourUpdate)
            nestedResult = PlayerLoop();
    };
    LogCapture capture;
    const std::vector<std::string> frame = RunFrame();
    // The nested call returns true although it runs no frame. The refusal shows in the logged
    // error and in the steps below, which occur once and not twice.
    EXPECT_TRUE(nestedResult);
    EXPECT_TRUE(capture.Contains("PlayerLoop called recursively!"));
    EXPECT_EQ(Count(frame, "ProcessMouseInWindow"), 1);
    EXPECT_EQ(Count(frame, "BeginFrame"), 1);
    // Reaching the last step shows that the outer frame went on after the refused call.
    EXPECT_EQ(frame.back(), "GameCenterCallbacks");

    GetRecordingShell().onStep = nullptr;
    // A second capture for a frame without nesting: the mark that a loop is running must be
    // cleared when a frame ends, or this ordinary call would be refused too.
    LogCapture next;
    EXPECT_EQ(RunFrame().back(), "GameCenterCallbacks");
    EXPECT_FALSE(next.Contains("PlayerLoop called recursively!"));
}

namespace
{
// At file level because the callback is a plain function and cannot carry state. Each case clears
// it first.
std::vector<std::string> gCallSteps;

void RecordCallStep(Object*, void*)
{
    // The step current at the time of the call tells from which point of the frame it was made.
    gCallSteps.push_back(GetPlayerLoopStepName(GetRecordingShell().currentStep));
}
} // namespace

TEST_F(PlayerLoopTest, DelayedCallsRunAtTheFramePointsOfTheirModes)
{
    RunFrame();
    struct Case
    {
        int mode;
        std::vector<std::string> steps;
    };
    // Every frame below takes at least one fixed step; a call runs once, at the first pass of
    // its mode.
    const Case cases[] = {
        {DelayedCallManager::kCallAtFrameStart, {"DelayedCallsAtFrameStart"}},
        {DelayedCallManager::kCallOnFixedStep, {"DelayedCallsOnFixedStep"}},
        {DelayedCallManager::kCallAfterUpdate, {"DelayedCallsAfterUpdate"}},
        {DelayedCallManager::kCallAtFrameEnd, {"SendFrameComplete"}},
    };
    // The time manager serves simply as an Object that lives through the whole test; the callback
    // ignores its arguments.
    Object& target = GetTimeManager();
    for (const Case& call : cases)
    {
        SCOPED_TRACE(call.mode);
        // Drops calls left over from the case before, so that the recorded steps belong to this
        // mode alone.
        GetDelayedCallManager().ClearAll();
        gCallSteps.clear();
        CallDelayed(RecordCallStep, PPtr<Object>(&target), 0.0F, nullptr, 0.0F, nullptr, call.mode);
        // 0.03 is more than one fixed step of 0.02, so a step falls due in each case; without one,
        // the fixed-step call would not run. If two fall due, the single expected entry also shows
        // that the call is not repeated.
        clock.now += 0.03;
        RunFrame();
        // Calls at the frame's end have no step of their own in the timeline; they run while
        // SendFrameComplete is current.
        EXPECT_EQ(gCallSteps, call.steps);
    }
}

TEST_F(PlayerLoopTest, PresentCarriesTheStatisticsOfTheFrameItShowsAndStartsTheNextAtZero)
{
    RunFrame();
    RunFrame();
    ASSERT_EQ(GetFrameStats().fixedUpdateCount, 1);
    // Forgets what the first two frames presented, so that one entry remains to be checked.
    GetRecordingShell().presentedFixedUpdateCounts.clear();
    RunFrame();
    // The third frame presents at its start, before any fixed step of its own, so the count shown
    // is the 1 of the second frame.
    EXPECT_EQ(GetRecordingShell().presentedFixedUpdateCounts, std::vector<int>{1});
    // The clock has not moved since the second frame, so no step was due. A count that was not
    // reset would still read 1.
    EXPECT_EQ(GetFrameStats().fixedUpdateCount, 0);
}

namespace
{
// Records the frame step in which each event of a request arrives.
class StepRecordingDelegate : public platform::URLLoaderDelegate
{
public:
    void DidReceiveResponse(uint64_t) override { Record(); }
    void DidReceiveData(const void*, size_t) override { Record(); }
    void DidFinishLoading() override
    {
        Record();
        ended = true;
    }
    // A failure ends the request as well, so the test's loop stops on either outcome.
    void DidFailWithError(const std::string&) override
    {
        Record();
        ended = true;
    }

    std::vector<std::string> steps;
    bool ended = false;

private:
    // Relies on events being delivered from within a loop step, so that the shell's current step
    // is the one delivering them.
    void Record() { steps.push_back(GetPlayerLoopStepName(GetRecordingShell().currentStep)); }
};
} // namespace

TEST_F(PlayerLoopTest, RequestsMoveOnlyInTheWebStreamStep)
{
    LoopbackHttp http;
    // The loader gets a plain pointer to the delegate, which therefore has to live until the
    // request has ended.
    StepRecordingDelegate delegate;
    platform::URLRequest request;
    request.url = http.URL("/bytes?size=100000");
    platform::URLLoader::Start(request, &delegate);
    // The bound of 400 rounds turns a request that never ends into a failed assertion instead of a
    // hang.
    for (int frame = 0; frame < 400 && !delegate.ended; ++frame)
    {
        // This wait lies between frames. No event may be delivered here, just in the frame that
        // follows.
        platform::URLLoader::WaitForActivity(0.05);
        clock.now += 0.02;
        RunFrame();
    }
    ASSERT_TRUE(delegate.ended);
    for (const std::string& step : delegate.steps)
        EXPECT_EQ(step, "UpdateWebStreams");
}

TEST_F(PlayerLoopTest, ADownloadReleasedOnAnotherThreadGoesInTheNextFrame)
{
    LoopbackHttp http;
    WWW* www = WWW::Create(http.URL("/stall").c_str(), nullptr, -1, WWWHeaders(), true, false, 0);
    // Takes the reference that the other thread gives back below.
    www->Retain();
    RunFrame();
    std::thread finalizer([www] { www->Release(); });
    // Joining first means that the release has fully happened before connections are counted.
    finalizer.join();
    // Releasing on another thread does not close the connection itself; that is left to the next
    // frame on the loop's thread, after which the count is 0.
    EXPECT_EQ(platform::URLLoader::GetConnectionCount(), 1u);
    RunFrame();
    EXPECT_EQ(platform::URLLoader::GetConnectionCount(), 0u);
}
