/*
 * Drives the time manager with a clock that moves only by hand or by a sleep, so that frame steps,
 * fixed steps, the frame limiter and stored settings have predictable values. Tests move the
 * clock, call Update() to turn the change into one frame, then read the times back; fixed steps
 * are taken one by one until none is due. The first two frames after a reset ignore real time, so
 * tests that want it followed run those frames first.
 */
#include "Runtime/Input/TimeManager.h"

#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
// Real time that moves only when told; a sleep moves it by what was asked, less the shortfall.
class RecordingClock : public RealtimeClock
{
public:
    double GetTime() override
    {
        ++reads;
        return now;
    }
    void Sleep(double seconds) override
    {
        sleeps.push_back(seconds);
        now += seconds - shortfall;
    }

    double now = 100.0;
    double shortfall = 0.0;
    int reads = 0;
    std::vector<double> sleeps;
};

class TimeManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        time = static_cast<TimeManager*>(
            Object::Produce(ClassID(TimeManager), 0, kMemBaseObject, kCreateOnMainThread));
        // The clock goes in before the reset, so the reset takes its starting point from the fake
        // 100.0 and real time counts from there.
        time->SetRealtimeClock(&clock);
        time->ResetTime();
    }
    void TearDown() override { DestroySingleObject(time); }

    // Past the two frames after a reset, which do not follow real time.
    void RunFirstFrames()
    {
        time->Update();
        clock.now += 0.1;
        time->Update();
    }
    // Counts the steps by taking them. The call that returns false also makes the frame clock
    // active again, so times read afterwards are frame times.
    int FixedStepsDue()
    {
        int steps = 0;
        while (time->StepFixedTime())
            ++steps;
        return steps;
    }

    RecordingClock clock;
    TimeManager* time = nullptr;
};

// The clock moves by 0.1 twice, but the second Update() adds the nominal 0.02 and the third is the
// first to add 0.1, for 0.12 in total.
TEST_F(TimeManagerTest, TheFirstFramesAfterAResetDoNotFollowRealTime)
{
    EXPECT_EQ(time->GetCurTime(), 0.0);
    EXPECT_EQ(time->GetDeltaTime(), 0.02F);
    time->Update();
    EXPECT_EQ(time->GetCurTime(), 0.0);
    clock.now += 0.1;
    time->Update();
    EXPECT_EQ(time->GetCurTime(), static_cast<double>(0.02F));
    clock.now += 0.1;
    time->Update();
    EXPECT_NEAR(time->GetCurTime(), 0.02 + 0.1, 1e-9);
    EXPECT_NEAR(time->GetDeltaTime(), 0.1F, 1e-6F);
    EXPECT_NEAR(time->GetInvDeltaTime(), 10.0F, 1e-4F);
    EXPECT_EQ(time->GetFrameCount(), 3);
    EXPECT_EQ(time->GetRenderFrameCount(), 3);

    // A pause change makes the next frame one nominal step, whatever real time did.
    time->SetPause(true);
    clock.now += 50.0;
    const double before = time->GetCurTime();
    time->Update();
    EXPECT_EQ(time->GetCurTime(), before + static_cast<double>(0.02F));
}

TEST_F(TimeManagerTest, AHitchAdvancesByTheMaximumStepAndIsCaughtUpByFixedSteps)
{
    RunFirstFrames();
    // Takes the steps already due, so the later count covers the hitch alone.
    FixedStepsDue();
    const double before = time->GetCurTime();
    clock.now += 2.0;
    time->Update();
    EXPECT_EQ(time->GetCurTime() - before, static_cast<double>(0.33333334F));
    EXPECT_EQ(time->GetDeltaTime(), 0.33333334F);
    // 0.3333 / 0.02 is 16.67, so 16 whole steps fit; the range admits 17 too. What is left over
    // must be less than one step, which the last two checks bound.
    const int steps = FixedStepsDue();
    EXPECT_GE(steps, 16);
    EXPECT_LE(steps, 17);
    EXPECT_LE(time->GetFixedTime(), time->GetCurTime());
    EXPECT_GT(time->GetFixedTime() + 0.02, time->GetCurTime());
}

// While a fixed step is active, the current time and delta come from the fixed clock; the
// StepFixedTime() that finds nothing due switches back to the frame clock.
TEST_F(TimeManagerTest, FixedStepsSwitchTheActiveClock)
{
    // The first step after a reset happens at the current fixed time.
    EXPECT_TRUE(time->StepFixedTime());
    EXPECT_EQ(time->GetFixedTime(), 0.0);
    EXPECT_TRUE(time->IsInsideFixedStep());
    EXPECT_EQ(time->GetDeltaTime(), 0.02F);
    EXPECT_FALSE(time->StepFixedTime());
    EXPECT_FALSE(time->IsInsideFixedStep());

    RunFirstFrames();
    EXPECT_TRUE(time->StepFixedTime());
    EXPECT_EQ(time->GetCurTime(), static_cast<double>(0.02F));
    EXPECT_EQ(time->GetFixedTime(), static_cast<double>(0.02F));
    EXPECT_FALSE(time->StepFixedTime());
    EXPECT_EQ(time->GetCurTime(), static_cast<double>(0.02F));
    EXPECT_EQ(time->GetActiveTime().curFrameTime, static_cast<double>(0.02F));
}

TEST_F(TimeManagerTest, TimeScaleScalesTheStep)
{
    RunFirstFrames();
    time->SetTimeScale(0.5F);
    double before = time->GetCurTime();
    clock.now += 0.1;
    time->Update();
    EXPECT_NEAR(time->GetCurTime() - before, 0.05, 1e-7);

    // At scale 0 time stands still, unless almost no real time passed.
    time->SetTimeScale(0.0F);
    before = time->GetCurTime();
    clock.now += 0.1;
    time->Update();
    EXPECT_EQ(time->GetCurTime(), before);
    EXPECT_EQ(time->GetDeltaTime(), 0.0F);
    // The inverse of a zero step is 1, so callers still get a finite number.
    EXPECT_EQ(time->GetInvDeltaTime(), 1.0F);
    // The clock has not moved since the last frame, so this frame takes a step of 0.00001 even at
    // scale 0.
    time->Update();
    EXPECT_EQ(time->GetCurTime(), before + static_cast<double>(0.00001F));

    // Capturing advances by the capture step times the scale, whatever real time does.
    time->SetTimeScale(2.0F);
    time->SetCaptureFramerate(25);
    before = time->GetCurTime();
    clock.now += 5.0;
    time->Update();
    time->Update();
    // Two frames of 1/25 s at scale 2 give 2 * 0.04 * 2 = 0.16; the 5 seconds of real time do not
    // count.
    EXPECT_NEAR(time->GetCurTime() - before, 0.16, 1e-6);
}

TEST_F(TimeManagerTest, SmoothedDelta)
{
    RunFirstFrames();
    clock.now += 0.02;
    time->Update();
    EXPECT_NEAR(time->GetSmoothDeltaTime(), 0.02F, 1e-6F);
    clock.now += 0.1;
    time->Update();
    // The smoothed value goes a fifth of the way to the new delta: 0.02 + 0.2 * (0.1 - 0.02) =
    // 0.036.
    EXPECT_NEAR(time->GetSmoothDeltaTime(), 0.036F, 1e-6F);
    EXPECT_EQ(CalcInvDeltaTime(0.00001F), 1.0F);
    EXPECT_EQ(CalcInvDeltaTime(0.02F), 50.0F);
}

TEST_F(TimeManagerTest, SettersKeepTheStepsInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct ScaleCase
    {
        float scale;
        bool stored;
    };
    const ScaleCase scales[] = {{99.9F, true},   {-1.0F, true},    {0.0F, true},
                                {100.0F, false}, {1000.0F, false}, {nan, false}};
    for (const ScaleCase& c : scales)
    {
        // No case uses 0.25, so finding it again afterwards shows that the setter refused the
        // value and kept the old one.
        time->SetTimeScale(0.25F);
        LogCapture log;
        time->SetTimeScale(c.scale);
        EXPECT_EQ(time->GetTimeScale() != 0.25F, c.stored) << c.scale;
        EXPECT_EQ(log.Contains("Time.timeScale is out of range. Needs to be between 0.01 and 100."),
                  !c.stored)
            << c.scale;
    }

    struct StepCase
    {
        float step;
        float maximum;
        float storedStep;
        float storedMaximum;
    };
    // The step is held between 0.0001 and 10, and the maximum is not let below the step: a step of
    // 20 becomes 10 and lifts the maximum to 10. NaN ends at the lower bound, which is 0.0001 for
    // the step and the step itself for the maximum.
    const StepCase steps[] = {
        {0.0F, 1.0F / 3.0F, 0.0001F, 1.0F / 3.0F},
        {20.0F, 1.0F / 3.0F, 10.0F, 10.0F},
        {nan, 1.0F / 3.0F, 0.0001F, 1.0F / 3.0F},
        {0.02F, 0.001F, 0.02F, 0.02F},
        {0.02F, nan, 0.02F, 0.02F},
        {0.05F, 2.0F, 0.05F, 2.0F},
    };
    for (const StepCase& c : steps)
    {
        time->SetMaximumDeltaTime(1.0F / 3.0F);
        time->SetFixedDeltaTime(c.step);
        // The maximum is set again after the step because the step is its lower bound; the call
        // before could still be held up by the previous case's step of 10.
        time->SetMaximumDeltaTime(c.maximum);
        EXPECT_EQ(time->GetFixedDeltaTime(), c.storedStep) << c.step << " " << c.maximum;
        EXPECT_EQ(time->GetMaximumDeltaTime(), c.storedMaximum) << c.step << " " << c.maximum;
    }
}

TEST_F(TimeManagerTest, TheFrameLimiterSleepsToTheNextSyncPointAndMovesItByOneFrame)
{
    // At 30 frames per second a frame is 1/30 - 0.0001 = 0.03323 s. The first Sync() only records
    // the current time; ten milliseconds into the next frame, 0.02323 s are left to sleep.
    const double frame = 1.0 / 30 - 0.0001;
    time->Sync(30);
    const double start = time->GetLastSyncTime();
    EXPECT_EQ(start, clock.now);
    EXPECT_TRUE(clock.sleeps.empty());

    clock.now = start + 0.010;
    time->Sync(30);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_NEAR(clock.sleeps[0], frame - 0.010, 1e-9);
    // The sync point moves by one frame from the previous one and not to the time of waking, so
    // oversleeping does not add up over frames.
    EXPECT_EQ(time->GetLastSyncTime(), start + frame);

    // A late frame does not wait and restarts from now.
    clock.now += 0.5;
    time->Sync(30);
    EXPECT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(time->GetLastSyncTime(), clock.now);

    // No target: nothing waits.
    clock.now += 0.001;
    time->Sync(0);
    EXPECT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(time->GetLastSyncTime(), clock.now);
}

// The second Sync() asks for a sleep of 0.03223 s, but the clock gains 0.005 s less, so the sync
// point is still ahead afterwards. Polling a clock that stands still must then end by a count,
// here at about 1000 reads.
TEST_F(TimeManagerTest, AClockThatStopsCannotHangTheFrameLimiter)
{
    time->Sync(30);
    clock.now += 0.001;
    clock.shortfall = 0.005;
    clock.reads = 0;
    time->Sync(30);
    EXPECT_EQ(clock.sleeps.size(), 1u);
    EXPECT_GE(clock.reads, 1000);
    EXPECT_LE(clock.reads, 1003);
}

TEST_F(TimeManagerTest, RealTimeAndTimeSinceLevelLoad)
{
    clock.now += 3.5;
    // Real time counts from the reset: 103.5 - 100.0.
    EXPECT_EQ(time->GetRealtime(), 3.5);
    RunFirstFrames();
    time->DidFinishLoadingLevel();
    EXPECT_EQ(time->GetTimeSinceLevelLoad(), 0.0);
    clock.now += 0.25;
    time->Update();
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.25, 1e-9);
    time->ResetTime();
    EXPECT_EQ(time->GetRealtime(), 0.0);
    EXPECT_EQ(time->GetFrameCount(), 0);
}

TEST_F(TimeManagerTest, StoredSettingsAreReadAndBroughtInRange)
{
    time->SetFixedDeltaTime(0.05F);
    time->SetMaximumDeltaTime(0.5F);
    time->SetTimeScale(2.0F);
    EXPECT_EQ(ToVector(WriteObject(*time)),
              ByteBuilder().Float(0.05F).Float(0.5F).Float(2.0F).Bytes());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const char* const scaleError =
        "Time.timeScale is out of range. Needs to be between 0.01 and 100.";
    struct Case
    {
        float step;
        float maximum;
        float scale;
        float storedStep;
        float storedMaximum;
        float storedScale;
    };
    const Case cases[] = {
        {0.01F, 0.25F, 1.5F, 0.01F, 0.25F, 1.5F},
        {20.0F, 0.5F, 1.5F, 10.0F, 10.0F, 1.5F},
        {0.0F, 0.5F, 1.5F, 0.0001F, 0.5F, 1.5F},
        {-1.0F, 0.5F, 1.5F, 0.0001F, 0.5F, 1.5F},
        {1e-30F, 0.5F, 1.5F, 0.0001F, 0.5F, 1.5F},
        {nan, nan, 1.5F, 0.0001F, 0.0001F, 1.5F},
        // Scales the setter refuses fall back to the default; the ones it stores stay.
        {0.02F, 0.5F, 1e30F, 0.02F, 0.5F, 1.0F},
        {0.02F, 0.5F, 100.0F, 0.02F, 0.5F, 1.0F},
        {0.02F, 0.5F, nan, 0.02F, 0.5F, 1.0F},
        {0.02F, 0.5F, -1e30F, 0.02F, 0.5F, -1e30F},
        {0.02F, 0.5F, 0.0F, 0.02F, 0.5F, 0.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.step) + " " + std::to_string(c.scale));
        const dynamic_array<unsigned char> stored =
            ByteBuilder().Float(c.step).Float(c.maximum).Float(c.scale).Array();
        EXPECT_EQ(ReadObject(*time, stored), stored.size());
        // The log starts after the read, so it holds only what the two calls below report.
        LogCapture log;
        time->CheckConsistency();
        time->AwakeFromLoad(kDidLoadFromDisk);
        // NaN differs from everything, itself included, so this also expects the error for the NaN
        // scale.
        EXPECT_EQ(log.Contains(scaleError), c.storedScale != c.scale);
        EXPECT_EQ(time->GetFixedDeltaTime(), c.storedStep);
        EXPECT_EQ(time->GetMaximumDeltaTime(), c.storedMaximum);
        EXPECT_EQ(time->GetTimeScale(), c.storedScale);
        // After a reset the first step is due at once. Taking it makes the fixed clock active, so
        // the two deltas below show the loaded step; at 0.0001 the inverse is 10000.
        EXPECT_TRUE(time->StepFixedTime());
        EXPECT_EQ(time->GetSmoothDeltaTime(), c.storedStep);
        EXPECT_EQ(time->GetInvDeltaTime(), 1.0F / c.storedStep);
        // Makes a step due again for the next case.
        time->ResetTime();
    }

    const TypeTree tree = DescribeObject(*time);
    EXPECT_EQ(tree.m_TypeName, "TimeManager");
    typedef std::vector<std::pair<std::string, std::string>> Names;
    EXPECT_EQ(ChildNames(tree), (Names{{"Fixed Timestep", "float"},
                                       {"Maximum Allowed Timestep", "float"},
                                       {"m_TimeScale", "float"}}));
    EXPECT_EQ(Child(tree, 0).m_MetaFlags, 0x800u);
}

TEST_F(TimeManagerTest, TheManagerOfItsSlotAnswersTheScriptDeltaTime)
{
    // Goes through the global lookup instead of the fixture's pointer and expects the nominal
    // step.
    TimeManager& inSlot = GetTimeManager();
    EXPECT_EQ(inSlot.GetClassID(), ClassID(TimeManager));
    EXPECT_EQ(inSlot.GetDeltaTime(), 0.02F);
}
} // namespace
