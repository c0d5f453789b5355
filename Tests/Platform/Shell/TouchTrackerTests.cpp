/*
 * Sends finger events to a touch tracker and checks what its delegate is told. The tracker gathers
 * landings, moves and lifts until Dispatch() hands them over, one delivery per phase, and the log
 * writes each delivery as a short string. The last test puts the desktop mapping in front: mouse
 * events reach the same log without the test dispatching, while arrow keys tilt the accelerometer
 * or turn the device.
 */
#include "Platform/Shell/DesktopInputMapping.h"
#include "Platform/Shell/ManualShellClock.h"
#include "Platform/Shell/TouchTracker.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using namespace shell;

// Records every delivery as "<phase>:<finger ids of the changed set>/<size of all touches>".
class TouchLog : public TouchDelegate
{
public:
    void TouchesBegan(const TouchSet& touches, const TouchSet& all) override
    {
        Record("began", touches, all);
    }
    void TouchesMoved(const TouchSet& touches, const TouchSet& all) override
    {
        Record("moved", touches, all);
    }
    void TouchesEnded(const TouchSet& touches, const TouchSet& all) override
    {
        Record("ended", touches, all);
    }
    void TouchesCancelled(const TouchSet& touches, const TouchSet& all) override
    {
        Record("cancelled", touches, all);
    }

    std::vector<std::string> calls;
    // Copies of the touches in the latest delivery alone; an earlier delivery of the same dispatch
    // is overwritten.
    std::vector<Touch> last;

private:
    void Record(const char* phase, const TouchSet& touches, const TouchSet& all)
    {
        std::string call = phase;
        call += ":";
        last.clear();
        for (const Touch* touch : touches)
        {
            // The identifier is the tracker's own running number from 1, not the finger number:
            // finger 5, landing second, is logged as 2.
            call += std::to_string(touch->identifier);
            last.push_back(*touch);
        }
        call += "/" + std::to_string(all.size());
        calls.push_back(call);
    }
};

class TouchTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override { tracker.SetDelegate(&log); }

    TouchTracker tracker;
    TouchLog log;
};

TEST_F(TouchTrackerTest, FingerLifeWithPhasesLocationsAndAllTouches)
{
    tracker.FingerDown(0, 10, 20, 1.0);
    tracker.Dispatch();
    tracker.FingerDown(5, 50, 60, 1.1);
    tracker.FingerMove(0, 12, 25, 1.1);
    // One dispatch, two deliveries: "began:2/2" for finger 5, then "moved:1/2" for finger 0, which
    // is the one left in last.
    tracker.Dispatch();
    ASSERT_EQ(log.last.size(), 1u);
    EXPECT_EQ(log.last[0].phase, kTouchPhaseMoved);
    EXPECT_EQ(log.last[0].previousLocation.x, 10.0f);
    EXPECT_EQ(log.last[0].location.y, 25.0f);
    tracker.FingerUp(5, 55, 65, 1.2);
    tracker.Dispatch();
    EXPECT_EQ(tracker.GetActiveTouchCount(), 1u);
    // Finger 0 rests and nothing else has happened, so this adds no call.
    tracker.Dispatch();
    // The lifted touch still counts among all touches in its own "ended:2/2", although the active
    // count is 1 afterwards.
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"began:1/1", "began:2/2", "moved:1/2", "ended:2/2"}));
    EXPECT_FALSE(tracker.IsFingerDown(5));
    EXPECT_TRUE(tracker.IsFingerDown(0));
}

TEST_F(TouchTrackerTest, LandingAndLiftingBetweenDispatchesStillReportsTheLanding)
{
    tracker.FingerDown(0, 1, 1, 0.0);
    tracker.FingerUp(0, 1, 1, 0.01);
    tracker.Dispatch();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"began:1/1", "ended:1/1"}));
    // The same finger number lands again at once as a new touch.
    EXPECT_TRUE(tracker.FingerDown(0, 1, 1, 0.02));
    // Refused because finger 0 is down since the line before; a finger must lift before it can
    // land again.
    EXPECT_FALSE(tracker.FingerDown(0, 1, 1, 0.02));
}

TEST_F(TouchTrackerTest, TapsCountUpWhenCloseInTimeAndPlace)
{
    struct Tap
    {
        float x;
        double time;
        int expected;
    };
    // The second tap lands 5 units and 0.2 seconds from the first and counts on. The fourth is 77
    // units from the third (180 - 103), and the fifth comes 0.9 seconds after the fourth, so both
    // start again at 1.
    const Tap taps[] = {
        {100, 0.0, 1}, {105, 0.2, 2}, {103, 0.4, 3}, // quick taps in place
        {180, 0.6, 1},                               // too far away
        {180, 1.5, 1},                               // too late
    };
    for (const Tap& tap : taps)
    {
        tracker.FingerDown(0, tap.x, 100, tap.time);
        tracker.Dispatch();
        // The count is already known at the landing, before the finger lifts.
        EXPECT_EQ(log.last[0].tapCount, tap.expected) << tap.time;
        tracker.FingerUp(0, tap.x, 100, tap.time + 0.05);
        tracker.Dispatch();
    }
}

TEST_F(TouchTrackerTest, WithoutMultipleTouchOnlyTheFirstFingerIsFollowed)
{
    tracker.SetMultipleTouchEnabled(false);
    EXPECT_TRUE(tracker.FingerDown(0, 1, 1, 0.0));
    // The second finger is turned away at its landing, so its later move is refused too and
    // neither reaches the delegate.
    EXPECT_FALSE(tracker.FingerDown(1, 2, 2, 0.0));
    EXPECT_FALSE(tracker.FingerMove(1, 3, 3, 0.1));
    tracker.Dispatch();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"began:1/1"}));
}

TEST_F(TouchTrackerTest, CancelAllCancelsEveryFingerDown)
{
    tracker.FingerDown(0, 1, 1, 0.0);
    tracker.FingerDown(1, 2, 2, 0.0);
    tracker.Dispatch();
    tracker.CancelAll(0.5);
    tracker.Dispatch();
    // Both touches go in a single delivery, identifiers 1 and 2, and both still count in its
    // total; only afterwards is the active count 0.
    EXPECT_EQ(log.calls.back(), "cancelled:12/2");
    EXPECT_EQ(tracker.GetActiveTouchCount(), 0u);
}

TEST(DesktopInputMapping, MouseKeysBecomeFingersTiltAndTurns)
{
    ManualShellClock clock;
    RunLoop loop(clock);
    Accelerometer accelerometer(loop);
    Device device;
    TouchTracker tracker;
    TouchLog log;
    tracker.SetDelegate(&log);
    DesktopInputMapping mapping(tracker, accelerometer, device);
    // The mirrored finger depends on this size: a press at 100, 200 puts the second one at 320 -
    // 100 = 220 and 480 - 200 = 280.
    mapping.SetViewSize(320, 480);

    mapping.PointerMoved(5, 5, 0.0); // hovering is no touch
    mapping.LeftButtonDown(100, 200, false, 0.0);
    mapping.PointerMoved(110, 210, 0.1);
    mapping.LeftButtonUp(110, 210, 0.2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"began:1/1", "moved:1/1", "ended:1/1"}));

    log.calls.clear();
    mapping.LeftButtonDown(100, 200, true, 1.0); // Alt: a mirrored second finger
    ASSERT_EQ(log.last.size(), 2u);
    EXPECT_EQ(log.last[1].location.x, 220.0f);
    EXPECT_EQ(log.last[1].location.y, 280.0f);
    mapping.CancelPointer(1.1);
    // Identifiers run on after the first press, which was 1, so the pair is 2 and 3; cancelling
    // takes both together.
    EXPECT_EQ(log.calls.back(), "cancelled:23/2");

    mapping.ArrowDown(DesktopInputMapping::kArrowRight, false);
    mapping.ArrowDown(DesktopInputMapping::kArrowUp, false);
    Acceleration tilted = accelerometer.GetReading();
    EXPECT_DOUBLE_EQ(tilted.x, 0.5);
    EXPECT_DOUBLE_EQ(tilted.y, 0.5);
    // The reading keeps a length of 1 g: with 0.25 + 0.25 from x and y, z squared has to be 0.5.
    EXPECT_NEAR(tilted.x * tilted.x + tilted.y * tilted.y + tilted.z * tilted.z, 1.0, 1e-12);
    mapping.ArrowUp(DesktopInputMapping::kArrowRight);
    mapping.ArrowUp(DesktopInputMapping::kArrowUp);
    // With both arrows released the device lies flat again and all of gravity is on z.
    EXPECT_DOUBLE_EQ(accelerometer.GetReading().z, -1.0);

    mapping.ArrowDown(DesktopInputMapping::kArrowLeft, true);
    EXPECT_EQ(device.GetOrientation(), kDeviceOrientationLandscapeLeft);
    // Turns add up: from landscape left it takes two turns to the right to arrive at landscape
    // right.
    mapping.ArrowDown(DesktopInputMapping::kArrowRight, true);
    mapping.ArrowDown(DesktopInputMapping::kArrowRight, true);
    EXPECT_EQ(device.GetOrientation(), kDeviceOrientationLandscapeRight);
    // With the turn flag set, the up arrow has no turn to make and is reported as not handled.
    EXPECT_FALSE(mapping.ArrowDown(DesktopInputMapping::kArrowUp, true));
}
} // namespace
