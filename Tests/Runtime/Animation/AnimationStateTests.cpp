/*
 * Checks a single animation state without an animation component around it: its clock, wrapping,
 * stopping, weight fades, mixing list, curve ownership and link to its clip. The fixture makes a
 * clip of a chosen length, initialises a state on it, and passes the current time to each update
 * by hand. An update turns elapsed time and speed into a raw time, wraps that into the clip's
 * range, and stops the state once it passes a finite stop time. Stopping rewinds and disables the
 * state, so tests read times before the stop or expect zero after it.
 */
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

namespace
{
const float kAnimationStateInf = std::numeric_limits<float>::infinity();
const int kAnimationStateMeshRenderer = 23;

// States of clips of a given length, updated with an owner game object that has no scripts.
class AnimationStateTest : public ClipTest
{
protected:
    void SetUp() override
    {
        AnimationState::InitializeClass();
        owner = &CreateGameObject("Owner", "Transform", nullptr);
    }
    void TearDown() override
    {
        // States go first because each is linked into its clip's state list; the clip fixture is
        // torn down after them.
        states.clear();
        DestroyObjectHighLevel(owner, true);
        ClipTest::TearDown();
    }

    // A clip from 0 to length through one float curve.
    AnimationClip& Clip(float length)
    {
        AnimationClip& clip = NewClip();
        // The key times are what counts here: they give the clip its range from 0 to length. No
        // test reads the curve's value.
        const AnimationCurveTpl<float> curve = MakeCurve({Key(0.0F, 0.0F), Key(length, 1.0F)});
        clip.SetCurve("", kAnimationStateMeshRenderer, PPtr<MonoScript>(), "m_Enabled", &curve);
        return clip;
    }
    AnimationState& State(AnimationClip& clip, int wrapMode, double now = 0.0)
    {
        // The vector holds pointers, so references handed out earlier stay valid when a later call
        // makes it grow.
        states.push_back(std::make_unique<AnimationState>());
        states.back()->Init("State", &clip, now, wrapMode, false);
        return *states.back();
    }
    // Enabled at full weight at time 0, as a cross-fade leaves a state.
    AnimationState& Playing(float length, int wrapMode)
    {
        AnimationState& state = State(Clip(length), wrapMode);
        state.SetEnabled(true);
        // Init leaves the weight at 0, so a state that should be heard in full has to be raised
        // explicitly.
        state.SetWeightTargetImmediate(1.0F, false);
        return state;
    }
    // The result is true when this update stopped the state. The time is an argument, so the
    // global clock need not move with it.
    bool Update(AnimationState& state, double now)
    {
        return state.UpdateAnimationState(now, owner->GetComponentT<Transform>());
    }

    Vektu::GameObject* owner = nullptr;
    std::vector<std::unique_ptr<AnimationState>> states;
};

TEST_F(AnimationStateTest, InitStartsDisabledAtTheClipsStartAndSeeksItsCursor)
{
    AnimationClip& clip = Clip(2.0F);
    AnimationState& state = State(clip, kWrapLoop, 3.5);
    EXPECT_EQ(state.GetName(), "State");
    EXPECT_EQ(state.GetClip(), &clip);
    EXPECT_EQ(state.GetRange(), std::make_pair(0.0F, 2.0F));
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_FALSE(state.HasFlag(AnimationState::kHasEvents));
    EXPECT_EQ(state.GetWeight(), 0.0F);
    EXPECT_EQ(state.GetSpeed(), 1.0F);
    EXPECT_EQ(state.GetTime(), 0.0);
    EXPECT_EQ(state.GetWrapMode(), kWrapLoop);
    EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorSeek);
    EXPECT_EQ(state.GetEventIndex(), -1);
    EXPECT_EQ(state.GetDirtyMask(), 3);
    EXPECT_FALSE(state.IsClone());
    // Init registers the state with its clip, which is how the clip later reaches it to report
    // changes or its own destruction.
    EXPECT_EQ(clip.GetAnimationStateList().size_slow(), 1u);

    // The first update after Init counts from the time it was given.
    Update(state, 4.0);
    // 4.0 less the 3.5 given to Init is 0.5. The state is still disabled, so the enabled flag does
    // not hold back an update made directly.
    EXPECT_FLOAT_EQ(state.GetTime(), 0.5);
}

TEST_F(AnimationStateTest, SetTimeWrapsByTheWrapMode)
{
    // All rows use a clip from 0 to 2. Looping adds or removes whole lengths, so -0.5 becomes 1.5,
    // and the end itself, 2.0, becomes 0. Ping-pong reflects at both ends with a full cycle of 4
    // s: 2.5 is 0.5 past the turn and gives 1.5, while 4.5 is 0.5 into the next cycle. Default
    // mode leaves times outside the range as they are, and so does the unknown mode 3.
    struct Row
    {
        int wrapMode;
        float time;
        float wrapped;
    } const rows[] = {
        {kWrapDefault, 2.5F, 2.5F},
        {kWrapDefault, -1.0F, -1.0F},
        {kWrapOnce, 2.5F, 2.0F},
        {kWrapOnce, -1.0F, 0.0F},
        {kWrapClampForever, 9.0F, 2.0F},
        {kWrapLoop, 2.5F, 0.5F},
        {kWrapLoop, -0.5F, 1.5F},
        {kWrapLoop, 2.0F, 0.0F},
        {kWrapPingPong, 2.5F, 1.5F},
        {kWrapPingPong, 4.5F, 0.5F},
        {kWrapPingPong, -0.5F, 0.5F},
        {kWrapLoop, 1.25F, 1.25F},
        {3, 5.0F, 5.0F},
    };
    AnimationClip& clip = Clip(2.0F);
    for (const Row& row : rows)
    {
        AnimationState& state = State(clip, row.wrapMode);
        state.SetTime(row.time);
        EXPECT_FLOAT_EQ(state.GetWrappedTime(), row.wrapped)
            << "wrap " << row.wrapMode << " at " << row.time;
        // The raw time is kept unwrapped; wrapping affects the sampling time alone.
        EXPECT_EQ(state.GetTime(), row.time);
        EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorSeek);
    }
}

TEST_F(AnimationStateTest, StopTimeFollowsTheWrapModeAndTheDirection)
{
    // A state that can end stops at the edge it is moving towards: 2 going forward, 0 going
    // backward. Speed zero counts as forward here. The other modes get an infinity with the sign
    // of the speed, including clamp-forever, which holds its last pose but does not stop.
    struct Row
    {
        int wrapMode;
        float speed;
        float stopTime;
    } const rows[] = {
        {kWrapDefault, 1.0F, 2.0F},
        {kWrapOnce, 2.0F, 2.0F},
        {kWrapOnce, -1.0F, 0.0F},
        {kWrapDefault, 0.0F, 2.0F},
        {kWrapLoop, 1.0F, kAnimationStateInf},
        {kWrapLoop, -1.0F, -kAnimationStateInf},
        {kWrapPingPong, 1.0F, kAnimationStateInf},
        {kWrapClampForever, -1.0F, -kAnimationStateInf},
    };
    AnimationClip& clip = Clip(2.0F);
    for (const Row& row : rows)
    {
        AnimationState& state = State(clip, row.wrapMode);
        state.SetSpeed(row.speed);
        EXPECT_EQ(state.GetStopTime(), row.stopTime) << row.wrapMode << " " << row.speed;
        EXPECT_EQ(state.GetSyncedSpeed(), row.speed);
    }
}

TEST_F(AnimationStateTest, UpdateAdvancesAndWrapsByEveryWrapMode)
{
    // The raw time is speed times now, since each state starts at 0: speed 2 at 0.5 s gives 1.0.
    // For the loop at 7.25, three lengths of 2 come off and leave 1.25. In rows that stop, time
    // and wrapped show where the state had got to and are not compared.
    struct Row
    {
        const char* name;
        int wrapMode;
        float speed;
        double now;
        double time;
        float wrapped;
        bool stopped;
    } const rows[] = {
        {"loop past the end", kWrapLoop, 1.0F, 2.5, 2.5, 0.5F, false},
        {"loop many cycles", kWrapLoop, 1.0F, 7.25, 7.25, 1.25F, false},
        {"loop backwards", kWrapLoop, -1.0F, 0.5, -0.5, 1.5F, false},
        {"ping-pong turned at the end", kWrapPingPong, 1.0F, 2.5, 2.5, 1.5F, false},
        {"ping-pong back at the start", kWrapPingPong, 1.0F, 4.5, 4.5, 0.5F, false},
        {"clamp forever holds the end", kWrapClampForever, 1.0F, 9.0, 9.0, 2.0F, false},
        {"once clamps and stops", kWrapOnce, 1.0F, 2.5, 2.5, 2.0F, true},
        {"once inside the range", kWrapOnce, 2.0F, 0.5, 1.0, 1.0F, false},
        {"default runs on unclamped and stops", kWrapDefault, 1.0F, 2.5, 2.5, 2.5F, true},
        {"default backwards stops below the start", kWrapDefault, -1.0F, 0.25, -0.25, -0.25F, true},
        {"speed zero does not move", kWrapLoop, 0.0F, 5.0, 0.0, 0.0F, false},
    };
    for (const Row& row : rows)
    {
        AnimationState& state = Playing(2.0F, row.wrapMode);
        state.SetSpeed(row.speed);
        const bool stopped = Update(state, row.now);
        // Stopping rewinds, so a stopped state reads 0 whatever time it had reached.
        EXPECT_DOUBLE_EQ(state.GetTime(), stopped ? 0.0 : row.time) << row.name;
        if (!stopped)
        {
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), row.wrapped) << row.name;
        }
        EXPECT_EQ(stopped, row.stopped) << row.name;
        EXPECT_EQ(state.GetEnabled(), !row.stopped) << row.name;
    }
}

TEST_F(AnimationStateTest, AnUnknownWrapModeIsReportedAndLeavesTheTimeUnwrapped)
{
    AnimationState& state = Playing(1.0F, 3);
    // The capture opens after the state is set up, so the error it finds comes from the update.
    LogCapture log;
    EXPECT_FALSE(Update(state, 1.5));
    EXPECT_TRUE(LoggedError(log, "Unknown wrapMode")) << log.Console();
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 1.5F);
    EXPECT_TRUE(state.GetEnabled());
}

// A clip with one key or with nothing but an event at 0 has a range of no length: a looping
// or ping-pong state stays at its start instead of wrapping into NaN.
TEST_F(AnimationStateTest, LoopsOverARangeOfNoLengthStayAtTheStart)
{
    AnimationClip& clip = NewClip();
    const AnimationCurveTpl<float> curve = MakeCurve({Key(0.0F, 1.0F)});
    clip.SetCurve("", kAnimationStateMeshRenderer, PPtr<MonoScript>(), "m_Enabled", &curve);
    ASSERT_EQ(clip.GetRange(), std::make_pair(0.0F, 0.0F));
    for (int wrapMode : {kWrapLoop, kWrapPingPong})
    {
        AnimationState& state = State(clip, wrapMode);
        state.SetEnabled(true);
        // A time away from 0 makes the wrap do real work; a remainder by the length would divide
        // by zero here.
        state.SetTime(0.7F);
        EXPECT_EQ(state.GetWrappedTime(), 0.0F) << wrapMode;
        for (double now : {0.1, 0.5, 3.0})
        {
            EXPECT_FALSE(Update(state, now));
            EXPECT_EQ(state.GetWrappedTime(), 0.0F) << wrapMode << " at " << now;
        }
        // Normalised time is the raw time scaled by the length, which is 0 here. The check rules
        // out NaN and asks for no particular value.
        EXPECT_FALSE(std::isnan(state.GetNormalizedTime()));
    }
}

TEST_F(AnimationStateTest, EnablingSkipsTheTimeSpentDisabled)
{
    AnimationState& state = Playing(10.0F, kWrapLoop);
    Update(state, 1.0);
    state.SetEnabled(false);
    // SetEnabled reads the global clock, while an update uses the time passed to it. Enabling at
    // 5.0 restarts the count there, so the update at 5.5 adds 0.5 to the 1.0 played before.
    // Putting the clock back to 0 shows that the update does not consult it.
    GetTimeManager().SetTime(5.0);
    state.SetEnabled(true);
    GetTimeManager().SetTime(0.0);
    Update(state, 5.5);
    EXPECT_DOUBLE_EQ(state.GetTime(), 1.5);

    // Disabling again and enabling an enabled state change nothing else.
    state.SetEnabled(false);
    EXPECT_DOUBLE_EQ(state.GetTime(), 1.5);
    state.SetEnabled(true);
    state.SetEnabled(true);
    EXPECT_TRUE(state.GetEnabled());
}

TEST_F(AnimationStateTest, StopDisablesRewindsAndEndsTheFadeButKeepsTheWeight)
{
    AnimationState& state = Playing(2.0F, kWrapLoop);
    Update(state, 1.0);
    // This starts a one-second fade that would stop the state at its end. No blend update runs
    // before Stop(), so the weight is still 1 when the fade is dropped.
    state.SetWeightTarget(0.0F, 1.0F, true);
    state.Stop();
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_EQ(state.GetTime(), 0.0);
    EXPECT_EQ(state.GetWrappedTime(), 0.0F);
    EXPECT_FALSE(state.HasFlag(AnimationState::kFading));
    EXPECT_FALSE(state.HasFlag(AnimationState::kStopWhenFaded));
    EXPECT_EQ(state.GetWeight(), 1.0F);
    EXPECT_FALSE(state.HasFlag(AnimationState::kDeleteWhenStopped));

    // A queued clone is deleted once it stops after playing, not when stopped while waiting.
    AnimationState& clone = State(Clip(1.0F), kWrapOnce);
    clone.SetFlag(AnimationState::kAutoCleanup, true);
    clone.Stop();
    EXPECT_FALSE(clone.HasFlag(AnimationState::kDeleteWhenStopped));
    clone.SetEnabled(true);
    clone.Stop();
    EXPECT_TRUE(clone.HasFlag(AnimationState::kDeleteWhenStopped));
}

TEST_F(AnimationStateTest, NormalisedTimeAndSpeedAreScaledByTheLength)
{
    AnimationState& state = Playing(4.0F, kWrapLoop);
    // Time is divided by the length without wrapping, so 6 s of a 4 s clip is 1.5. Speed scales
    // the same way: 2 / 4 = 0.5. The setters multiply back, turning 0.25 into 1 s and 0.5 into
    // speed 2.
    state.SetTime(6.0F);
    EXPECT_FLOAT_EQ(state.GetNormalizedTime(), 1.5F);
    state.SetSpeed(2.0F);
    EXPECT_FLOAT_EQ(state.GetNormalizedSpeed(), 0.5F);
    state.SetNormalizedTime(0.25F);
    EXPECT_EQ(state.GetTime(), 1.0);
    state.SetNormalizedSpeed(0.5F);
    EXPECT_EQ(state.GetSpeed(), 2.0F);
    EXPECT_EQ(state.GetSyncedSpeed(), 2.0F);
}

TEST_F(AnimationStateTest, WeightTargetsFadeAndKeepTheFasterFadeToTheSameTarget)
{
    AnimationState& state = Playing(10.0F, kWrapLoop);
    state.SetWeightTargetImmediate(0.0F, false);
    state.SetWeightTarget(1.0F, 0.3F, false);
    const float firstRate = state.GetFadeRate();
    EXPECT_FLOAT_EQ(firstRate, 1.0F / 0.3F);
    state.UpdateBlendingWeight(0.1F, false);
    // The second fade would be slower (the weight is nearer its target): the first rate stays.
    state.SetWeightTarget(1.0F, 0.3F, false);
    // After 0.1 s the weight is about 0.333. A new fade over 0.3 s would run at 0.667 / 0.3, about
    // 2.2 per second, against the 3.3 already under way.
    EXPECT_EQ(state.GetFadeRate(), firstRate);
    // A fade to another target takes its own rate.
    state.SetWeightTarget(0.5F, 1.0F, false);
    EXPECT_FLOAT_EQ(state.GetFadeRate(), 0.5F - state.GetWeight());
    // A fade with nothing to do ends at the next update; one of no length happens at once.
    state.SetWeightTargetImmediate(0.5F, false);
    state.SetWeightTarget(0.5F, 2.0F, false);
    EXPECT_EQ(state.GetFadeRate(), 100000.0F);
    state.SetWeightTarget(0.0F, 0.001F, true);
    // The distance of -0.5 is multiplied by 100000. Dividing by the 0.001 s asked for would give
    // only -500, so a length this small is treated as none.
    EXPECT_FLOAT_EQ(state.GetFadeRate(), -50000.0F);
    // One step of 0.02 s would overshoot by far, so the weight is held at the target 0. The fade
    // was asked to stop the state when done, hence the true result and the cleared enabled flag.
    EXPECT_TRUE(state.UpdateBlendingWeight(0.02F, false));
    EXPECT_EQ(state.GetWeight(), 0.0F);
    EXPECT_FALSE(state.GetEnabled());
}

TEST_F(AnimationStateTest, DefaultAndOnceStatesFadeOutBeforeTheirEnd)
{
    struct Row
    {
        int wrapMode;
        float speed;
    } const rows[] = {{kWrapDefault, 1.0F}, {kWrapOnce, 1.0F}, {kWrapOnce, -1.0F}};
    for (const Row& row : rows)
    {
        AnimationState& state = Playing(2.0F, row.wrapMode);
        state.SetSpeed(row.speed);
        state.SetupFadeout(0.5F);
        if (row.speed < 0.0F)
            state.SetTime(2.0F);
        EXPECT_FALSE(Update(state, 1.0));
        EXPECT_EQ(state.GetWeight(), 1.0F);
        // 0.25 s into the last half second: the fade-out catches up by the overshoot alone.
        EXPECT_FALSE(Update(state, 1.75));
        EXPECT_TRUE(state.HasFlag(AnimationState::kAutoFadeStarted));
        // The fade starts 0.5 s before the stop, at 1.5. The update covers 0.75 s, but only the
        // 0.25 s after that point counts: 1 - 0.25 / 0.5 = 0.5. Using the whole step would have
        // finished the fade at once. The next 0.125 s takes off another 0.25.
        EXPECT_FLOAT_EQ(state.GetWeight(), 0.5F) << row.wrapMode << " " << row.speed;
        EXPECT_FALSE(Update(state, 1.875));
        EXPECT_FLOAT_EQ(state.GetWeight(), 0.25F);
        EXPECT_TRUE(Update(state, 2.1));
        EXPECT_EQ(state.GetWeight(), 0.0F);
        EXPECT_FALSE(state.GetEnabled());
        EXPECT_EQ(state.GetTime(), 0.0);
    }

    // Loop, ping-pong and clamp-forever states never stop by themselves.
    for (int wrapMode : {kWrapLoop, kWrapPingPong, kWrapClampForever})
    {
        AnimationState& state = Playing(2.0F, wrapMode);
        state.SetupFadeout(0.5F);
        // Thirty seconds is fifteen lengths of the clip. The stop time is infinite, so the
        // fade-out point is not reached and the weight stays full.
        EXPECT_FALSE(Update(state, 30.0));
        EXPECT_EQ(state.GetWeight(), 1.0F);
    }
}

TEST_F(AnimationStateTest, MixingTransformsLimitTheStateToPartOfTheHierarchy)
{
    Transform& root = owner->GetComponentT<Transform>();
    Vektu::GameObject& armObject = CreateGameObject("Arm", "Transform", nullptr);
    Vektu::GameObject& handObject = CreateGameObject("Hand", "Transform", nullptr);
    Vektu::GameObject& legObject = CreateGameObject("Leg", "Transform", nullptr);
    Transform& arm = armObject.GetComponentT<Transform>();
    Transform& hand = handObject.GetComponentT<Transform>();
    Transform& leg = legObject.GetComponentT<Transform>();
    arm.SetParent(&root);
    hand.SetParent(&arm);
    leg.SetParent(&root);

    AnimationState& state = State(Clip(1.0F), kWrapLoop);
    // Init leaves the mask dirty; clearing it lets the later check show what the mixing calls
    // alone set.
    state.ClearDirtyMask();
    // With no entries there is no restriction, and any transform is mixed.
    EXPECT_TRUE(state.ShouldMixTransform(leg));
    state.AddMixingTransform(arm, true);
    state.AddMixingTransform(leg, false);
    // The arm is already listed as recursive. Adding it again without recursion does not narrow
    // the entry, so the hand below it stays included.
    state.AddMixingTransform(arm, false);
    EXPECT_TRUE(state.GetMixingTransforms().at(arm.GetInstanceID()));
    EXPECT_EQ(state.GetDirtyMask(), AnimationState::kRebuildBindings);
    EXPECT_TRUE(state.ShouldMixTransform(hand));
    EXPECT_TRUE(state.ShouldMixTransform(arm));
    EXPECT_TRUE(state.ShouldMixTransform(leg));
    // Recursion goes down from the listed transform, not up, so the parent of the arm is left out.
    EXPECT_FALSE(state.ShouldMixTransform(root));

    state.ClearDirtyMask();
    state.RemoveMixingTransform(arm);
    EXPECT_FALSE(state.ShouldMixTransform(hand));
    LogCapture log;
    state.RemoveMixingTransform(hand);
    EXPECT_TRUE(LoggedError(log, "RemoveMixingTransform couldn't find transform 'Hand' in a list "
                                 "of mixing transforms."))
        << log.Console();
    EXPECT_EQ(state.GetDirtyMask(), AnimationState::kRebuildBindings);
    EXPECT_EQ(state.GetMixingTransforms().size(), 1u);

    // A recursive entry whose transform is gone matches nothing.
    state.AddMixingTransform(arm, true);
    DestroyObjectHighLevel(&legObject, true);
    DestroyObjectHighLevel(&armObject, true);
    // Entries for destroyed transforms still count as a list. The root is therefore refused, not
    // accepted as it would be with no entries at all.
    EXPECT_FALSE(state.ShouldMixTransform(root));
}

TEST_F(AnimationStateTest, OwnedCurvesAreFreedAndSharedOnesAreNot)
{
    AnimationClip& clip = Clip(1.0F);
    AnimationState& source = State(clip, kWrapLoop);
    source.AllocateCurves(3);
    ASSERT_NE(source.GetCurves(), nullptr);
    // The slots of a new array start out null.
    EXPECT_EQ(source.GetCurves()[2], nullptr);
    EXPECT_TRUE(source.HasFlag(AnimationState::kOwnsCurves));
    {
        AnimationState clone;
        clone.Init("Clone", &clip, 0.0, kWrapLoop, true);
        // The clone borrows the source's array and does not take the ownership flag, so its
        // destructor at the closing brace must leave the array alone. The source has to keep the
        // array for as long as the clone uses it.
        clone.SetClonedCurves(source);
        EXPECT_EQ(clone.GetCurves(), source.GetCurves());
        EXPECT_FALSE(clone.HasFlag(AnimationState::kOwnsCurves));
        EXPECT_TRUE(clone.IsClone());
    }
    // The clone left the source's array alone (a sanitizer run frees it only once).
    EXPECT_EQ(source.GetCurveCount(), 3);
    source.CleanupCurves();
    EXPECT_EQ(source.GetCurves(), nullptr);
}

TEST_F(AnimationStateTest, AnUnstoppedStateIsSampledAtItsStopTimeJustAboveAbsent)
{
    AnimationState& state = Playing(2.0F, kWrapOnce);
    state.SetWeightTargetImmediate(0.8F, false);
    Update(state, 1.5);
    state.SetWeightTarget(0.0F, 0.0F, true);
    EXPECT_TRUE(state.UpdateBlendingWeight(0.02F, false));
    // Stopping rewinds the time to 0, so the moment of the stop is saved separately for the
    // sampling below.
    EXPECT_EQ(state.GetSavedTime(), 1.5F);

    // Puts the stopped state back at its saved time, enabled and with a tiny weight, so that it
    // can be sampled once more. CleanupUnstoppedState() has to follow, or the state would stay
    // enabled with that weight.
    state.SetupUnstoppedState();
    EXPECT_EQ(state.GetWrappedTime(), 1.5F);
    EXPECT_EQ(state.GetWeight(), 0.0001001F);
    EXPECT_GT(state.GetWeight(), 1e-4F);
    EXPECT_TRUE(state.GetEnabled());
    state.CleanupUnstoppedState();
    EXPECT_EQ(state.GetWrappedTime(), 0.0F);
    EXPECT_EQ(state.GetWeight(), 0.0F);
    EXPECT_FALSE(state.GetEnabled());
}

TEST_F(AnimationStateTest, AClipTellsItsStatesOfChangesAndOfItsDestruction)
{
    AnimationClip& clip = Clip(1.0F);
    AnimationState& first = State(clip, kWrapLoop);
    AnimationState& second = State(clip, kWrapOnce);
    first.ClearDirtyMask();
    second.ClearDirtyMask();

    AnimationEvent event;
    // The event lies beyond the last key at 1.0, so it stretches the clip's range to 3.0, and both
    // states must pick that up.
    event.time = 3.0F;
    event.functionName = "Late";
    clip.AddRuntimeEvent(event);
    for (AnimationState* state : {&first, &second})
    {
        EXPECT_EQ(state->GetRange(), std::make_pair(0.0F, 3.0F));
        EXPECT_TRUE(state->HasFlag(AnimationState::kHasEvents));
        EXPECT_EQ(state->GetDirtyMask(), AnimationState::kRebuildBindings);
        state->ClearDirtyMask();
    }

    DestroyClip(clip);
    for (AnimationState* state : {&first, &second})
    {
        EXPECT_EQ(state->GetClip(), nullptr);
        EXPECT_FALSE(state->HasFlag(AnimationState::kHasEvents));
        EXPECT_EQ(state->GetDirtyMask(), AnimationState::kRebuildBindings);
        // The range is the state's own copy, so it outlives the clip.
        EXPECT_EQ(state->GetRange(), std::make_pair(0.0F, 3.0F));
    }
    // The state plays on without its clip.
    first.SetEnabled(true);
    EXPECT_FALSE(Update(first, 4.0));
    // Looping uses the stored range of 3 s: 4.0 - 3.0 = 1.0.
    EXPECT_FLOAT_EQ(first.GetWrappedTime(), 1.0F);
}

TEST_F(AnimationStateTest, WrapHelpers)
{
    EXPECT_DOUBLE_EQ(RepeatD(7.5, 2.0), 1.5);
    EXPECT_DOUBLE_EQ(RepeatD(-0.5, 2.0), 1.5);
    // The three-argument form wraps between a start and an end: 3.5 is 2.5 past the start at 1,
    // one length of 2 comes off, and 1 + 0.5 = 1.5.
    EXPECT_DOUBLE_EQ(RepeatD(3.5, 1.0, 3.0), 1.5);
    EXPECT_EQ(SpeedDirection(0.0F), 0);
    EXPECT_EQ(SpeedDirection(-0.0F), 0);
    EXPECT_EQ(SpeedDirection(0.5F), 1);
    EXPECT_EQ(SpeedDirection(-2.0F), -1);
    // NaN is neither equal to nor greater than zero, and it gets the same answer as a negative
    // speed.
    EXPECT_EQ(SpeedDirection(std::numeric_limits<float>::quiet_NaN()), -1);
}
} // namespace
