#include "PlatformDependent/zIzedoRadiru/iPhoneInput.h"

#include "Platform/Shell/Device.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using shell::InputInjector;

// A touch as a test expects it; positions in pixels, origin bottom left of the 480-pixel-high
// screen.
struct ExpectedTouch
{
    int fingerId;
    int phase;
    Vector2f position;
    Vector2f deltaPosition;
};

std::string Describe(const std::vector<Touch>& touches)
{
    std::string text;
    for (const Touch& touch : touches)
        text += "{" + std::to_string(touch.fingerId) + " phase " + std::to_string(touch.phase) +
                " at " + std::to_string(touch.position.x) + "," + std::to_string(touch.position.y) +
                " moved " + std::to_string(touch.deltaPosition.x) + "," +
                std::to_string(touch.deltaPosition.y) + "} ";
    return text;
}

bool Matches(const std::vector<Touch>& touches, const std::vector<ExpectedTouch>& expected)
{
    if (touches.size() != expected.size())
        return false;
    for (size_t i = 0; i < touches.size(); ++i)
    {
        const Touch& touch = touches[i];
        const ExpectedTouch& want = expected[i];
        if (touch.fingerId != want.fingerId || touch.phase != want.phase ||
            touch.position.x != want.position.x || touch.position.y != want.position.y ||
            touch.deltaPosition.x != want.deltaPosition.x ||
            touch.deltaPosition.y != want.deltaPosition.y)
            return false;
    }
    return true;
}

// One frame of a case: what the user does before it, and the touches the frame reports.
struct FrameStep
{
    std::function<void(InputInjector&)> user;
    std::vector<ExpectedTouch> touches;
};

const int kBegan = shell::kTouchPhaseBegan;
const int kMoved = shell::kTouchPhaseMoved;
const int kStationary = shell::kTouchPhaseStationary;
const int kEnded = shell::kTouchPhaseEnded;
const int kCancelled = shell::kTouchPhaseCancelled;

void Nothing(InputInjector&) {}

TEST(TouchIntake, EachFrameReportsOnePhasePerTouch)
{
    const struct
    {
        const char* name;
        std::vector<FrameStep> frames;
    } cases[] = {
        {"a touch that begins and ends between two frames is reported in both",
         {{[](InputInjector& user)
           {
               user.TouchDown(0, 10, 20);
               user.TouchUp(0, 10, 20);
           },
           {{0, kBegan, {10, 460}, {0, 0}}}},
          {Nothing, {{0, kEnded, {10, 460}, {0, 0}}}},
          {Nothing, {}}}},
        {"two moves in a frame are one move with both movements",
         {{[](InputInjector& user) { user.TouchDown(0, 10, 20); },
           {{0, kBegan, {10, 460}, {0, 0}}}},
          {[](InputInjector& user)
           {
               user.TouchMove(0, 15, 20);
               user.TouchMove(0, 25, 30);
           },
           {{0, kMoved, {25, 450}, {15, -10}}}},
          {Nothing, {{0, kStationary, {25, 450}, {0, 0}}}},
          {[](InputInjector& user) { user.TouchUp(0, 26, 30); }, {{0, kEnded, {26, 450}, {1, 0}}}},
          {Nothing, {}}}},
        {"an ended touch is reported once and its slot is free for the next finger",
         {{[](InputInjector& user)
           {
               user.TouchDown(0, 10, 20);
               user.TouchDown(1, 30, 40);
           },
           {{0, kBegan, {10, 460}, {0, 0}}, {1, kBegan, {30, 440}, {0, 0}}}},
          {[](InputInjector& user) { user.TouchUp(0, 10, 20); },
           {{0, kEnded, {10, 460}, {0, 0}}, {1, kStationary, {30, 440}, {0, 0}}}},
          {Nothing, {{1, kStationary, {30, 440}, {0, 0}}}},
          {[](InputInjector& user) { user.TouchDown(2, 50, 60); },
           {{0, kBegan, {50, 420}, {0, 0}}, {1, kStationary, {30, 440}, {0, 0}}}}}},
        {"a cancelled touch",
         {{[](InputInjector& user) { user.TouchDown(0, 10, 20); },
           {{0, kBegan, {10, 460}, {0, 0}}}},
          {[](InputInjector& user) { user.TouchCancel(0); }, {{0, kCancelled, {10, 460}, {0, 0}}}},
          {Nothing, {}}}},
        {"resigning active cancels every finger",
         {{[](InputInjector& user)
           {
               user.TouchDown(0, 10, 20);
               user.TouchDown(1, 30, 40);
           },
           {{0, kBegan, {10, 460}, {0, 0}}, {1, kBegan, {30, 440}, {0, 0}}}},
          {[](InputInjector& user) { user.ResignActive(); },
           {{0, kCancelled, {10, 460}, {0, 0}}, {1, kCancelled, {30, 440}, {0, 0}}}}}},
    };
    for (const auto& test : cases)
    {
        ShellInputForTests shell;
        shell.GetApplication().SetActive(true);
        for (size_t frame = 0; frame < test.frames.size(); ++frame)
        {
            test.frames[frame].user(shell.Inject());
            shell.Frame();
            const std::vector<Touch> touches = shell.Touches();
            EXPECT_TRUE(Matches(touches, test.frames[frame].touches))
                << test.name << ", frame " << frame << ": " << Describe(touches);
        }
    }
}

TEST(TouchIntake, PositionsArePixelsFromTheBottomLeft)
{
    ShellInputForTests shell;
    shell.SetScale(2.0f);
    shell.Inject().TouchDown(0, 10, 20);
    shell.Frame();
    shell.Inject().TouchMove(0, 11, 19);
    shell.Frame();
    EXPECT_TRUE(Matches(shell.Touches(), {{0, kMoved, {22, 922}, {2, 2}}}))
        << Describe(shell.Touches());
}

TEST(TouchIntake, The17thFingerIsDroppedAndTheLowestFreeSlotIsTakenFirst)
{
    ShellInputForTests shell;
    for (int finger = 0; finger < 17; ++finger)
        shell.Inject().TouchDown(finger, 10.0f * finger, 100);
    shell.Frame();
    std::vector<Touch> touches = shell.Touches();
    ASSERT_EQ(touches.size(), 16u) << Describe(touches);
    for (int slot = 0; slot < 16; ++slot)
    {
        EXPECT_EQ(touches[slot].fingerId, slot);
        EXPECT_EQ(touches[slot].position.x, 10.0f * slot);
    }
    EXPECT_EQ(GetActiveTouchCount(), 16u);

    shell.Inject().TouchUp(3, 30, 100);
    shell.Inject().TouchUp(7, 70, 100);
    shell.Frame();
    shell.Inject().TouchMove(16, 165, 100);
    shell.Frame();
    touches = shell.Touches();
    ASSERT_EQ(touches.size(), 15u) << Describe(touches);
    EXPECT_EQ(touches[3].fingerId, 3);
    EXPECT_EQ(touches[3].phase, kMoved) << "the dropped finger starts with its event's phase";
    EXPECT_EQ(touches[3].position.x, 165.0f);
    EXPECT_EQ(touches[7].fingerId, 8) << "slot 7 stays free";
}

TEST(TouchIntake, TouchTimesStayPreciseAfterDaysOfUptime)
{
    // Three days after boot a float timestamp steps by 1/64 s: a frame's 1/60 s would read as
    // 0 or 1/32.
    ShellInputForTests shell(3 * 24 * 3600.0 + 0.25);
    shell.Inject().TouchDown(0, 10, 20);
    shell.Frame();
    Touch touch;
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(touch.deltaTime, 0.0f) << "a new touch has no time behind it";

    shell.Inject().TouchMove(0, 12, 20);
    shell.Frame();
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_NEAR(touch.deltaTime, 1.0 / 60.0, 1e-6);

    shell.Frame();
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(touch.phase, kStationary);
    EXPECT_NEAR(touch.deltaTime, 1.0 / 60.0, 1e-6) << "standing still keeps the last delta";

    // Two moves in one frame: the time from the last event of an earlier frame to the last one.
    shell.Inject().TouchMove(0, 13, 20);
    shell.Deliver();
    shell.GetClock().Advance(0.004);
    shell.Inject().TouchMove(0, 14, 20);
    shell.Frame();
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_NEAR(touch.deltaTime, 2.0 / 60.0 + 0.004, 1e-6);
}

// Touches as the system reports them, for what the shell never sends.
class SystemTouches : public ::testing::Test
{
protected:
    shell::Touch& Make(int phase, float x, float y, double timestamp)
    {
        shell::Touch& touch = m_Touches[m_Count++];
        touch.phase = static_cast<shell::TouchPhase>(phase);
        touch.location = {x, y};
        touch.previousLocation = {x, y};
        touch.timestamp = timestamp;
        return touch;
    }
    void Send(std::initializer_list<shell::Touch*> changed,
              std::initializer_list<shell::Touch*> all)
    {
        iphone::OnProcessTouchEvents(shell::TouchSet(changed.begin(), changed.end()),
                                     shell::TouchSet(all.begin(), all.end()));
    }

    ShellInputForTests shell;
    shell::Touch m_Touches[8];
    int m_Count = 0;
};

TEST_F(SystemTouches, AMoveOutweighsStandingStillWithinAFrame)
{
    const struct
    {
        int first, second, phase;
    } cases[] = {
        {kMoved, kStationary, kMoved},
        {kStationary, kMoved, kMoved},
        {kStationary, kStationary, kStationary},
        {kMoved, kEnded, kEnded},
    };
    for (const auto& test : cases)
    {
        shell::Touch& touch = Make(kBegan, 10, 20, 1.0);
        Send({&touch}, {&touch});
        shell.Frame();
        touch.phase = static_cast<shell::TouchPhase>(test.first);
        Send({&touch}, {&touch});
        touch.phase = static_cast<shell::TouchPhase>(test.second);
        Send({&touch}, {&touch});
        shell.Frame();
        Touch reported;
        ASSERT_TRUE(GetTouch(0, reported));
        EXPECT_EQ(reported.phase, test.phase) << test.first << " then " << test.second;
        InputInit();
    }
}

TEST_F(SystemTouches, ATouchTheSystemNoLongerListsIsCancelledAsStale)
{
    shell::Touch& lost = Make(kBegan, 10, 20, 1.0);
    shell::Touch& other = Make(kBegan, 30, 40, 1.0);
    shell::Touch& quiet = Make(kBegan, 50, 60, 1.0);
    Send({&lost, &other, &quiet}, {&lost, &other, &quiet});
    shell.Frame();
    lost.phase = shell::kTouchPhaseMoved;
    other.phase = shell::kTouchPhaseMoved;
    Send({&lost, &other}, {&lost, &other, &quiet});
    LogCapture log;
    Send({&other}, {&other});
    EXPECT_EQ(CountOccurrences(log.Console(), "Stale touch detected!"), 2u) << log.Console();
    shell.Frame();
    // Reported only by the touch that had an event in the frame.
    EXPECT_TRUE(Matches(shell.Touches(),
                        {{0, kCancelled, {10, 460}, {0, 0}}, {1, kMoved, {30, 440}, {0, 0}}}))
        << Describe(shell.Touches());
    EXPECT_EQ(GetActiveTouchCount(), 1u);
}

TEST_F(SystemTouches, TimeGoingBackCountsAsNone)
{
    shell::Touch& touch = Make(kBegan, 10, 20, 5.0);
    Send({&touch}, {&touch});
    shell.Frame();
    touch.phase = shell::kTouchPhaseMoved;
    touch.timestamp = 4.0;
    Send({&touch}, {&touch});
    shell.Frame();
    Touch reported;
    ASSERT_TRUE(GetTouch(0, reported));
    EXPECT_EQ(reported.deltaTime, 0.0f);
    touch.timestamp = 4.5;
    Send({&touch}, {&touch});
    shell.Frame();
    ASSERT_TRUE(GetTouch(0, reported));
    EXPECT_FLOAT_EQ(reported.deltaTime, 0.5f) << "measured from the last event taken in";
}

TEST(TouchIntake, QueriesAnswerOnlyWhatTheFrameHas)
{
    ShellInputForTests shell;
    Touch touch;
    EXPECT_FALSE(GetTouch(0, touch));
    shell.Inject().TouchDown(0, 10, 20);
    shell.Inject().TouchDown(1, 20, 20);
    shell.Frame();
    EXPECT_EQ(GetTouchCount(), 2u);
    EXPECT_TRUE(GetTouch(1, touch));
    EXPECT_FALSE(GetTouch(2, touch)) << "the index equal to the count";
    EXPECT_EQ(touch.fingerId, 1) << "a failed copy leaves the record alone";

    InputInit();
    EXPECT_EQ(GetTouchCount(), 0u);
    EXPECT_EQ(GetActiveTouchCount(), 0u);
}

TEST(AccelerometerIntake, SamplesAreQueuedPerFrameAndStayUntilALaterFramesFirstSample)
{
    ShellInputForTests shell;
    shell.StartAccelerometer(0.01);
    shell.Inject().Accelerate(0.5, 0.0, -0.75);
    shell.GetClock().Advance(0.01);
    shell.Deliver();
    shell.Inject().Accelerate(0.25, 0.5, -0.5);
    shell.GetClock().Advance(0.01);
    shell.Frame(0.0);
    ASSERT_EQ(GetAccelerationCount(), 2u);
    Acceleration sample;
    ASSERT_TRUE(GetAcceleration(0, sample));
    EXPECT_EQ(sample.acceleration.x, 0.5f);
    EXPECT_EQ(sample.deltaTime, 0.0f) << "the first sample of the process";
    ASSERT_TRUE(GetAcceleration(1, sample));
    EXPECT_EQ(sample.acceleration.y, 0.5f);
    EXPECT_NEAR(sample.deltaTime, 0.01, 1e-6);
    EXPECT_FALSE(GetAcceleration(2, sample));
    EXPECT_EQ(GetAcceleration().z, -0.5f);

    shell.GetApplication().GetAccelerometer().SetDelegate(nullptr);
    shell.Frame(0.03);
    EXPECT_EQ(GetAccelerationCount(), 2u) << "a frame without samples reports the last ones";

    shell.StartAccelerometer(0.01);
    shell.Inject().Accelerate(0.0, 0.0, -1.0);
    shell.GetClock().Advance(0.01);
    shell.Frame();
    ASSERT_EQ(GetAccelerationCount(), 1u);
    ASSERT_TRUE(GetAcceleration(0, sample));
    EXPECT_NEAR(sample.deltaTime, 0.04, 1e-6) << "since the last sample, whatever the frames";

    InputShutdown();
    EXPECT_EQ(GetAccelerationCount(), 0u);
    EXPECT_EQ(GetAcceleration().z, 0.0f);
}

TEST(DeviceIntake, TheOrientationIsTheDevicesAndAskingStartsItsNotifications)
{
    {
        ShellInputForTests shell;
        shell::Device& device = shell.GetApplication().GetDevice();
        EXPECT_FALSE(device.IsGeneratingOrientationNotifications());
        EXPECT_EQ(GetOrientation(), shell::kDeviceOrientationPortrait);
        EXPECT_TRUE(device.IsGeneratingOrientationNotifications());
        shell.Inject().TurnDevice(shell::kDeviceOrientationLandscapeLeft);
        shell.Deliver();
        EXPECT_EQ(GetOrientation(), shell::kDeviceOrientationLandscapeLeft);
        iphone::ShutdownDeviceOrientation();
        EXPECT_FALSE(device.IsGeneratingOrientationNotifications());
    }
    EXPECT_EQ(GetOrientation(), shell::kDeviceOrientationUnknown) << "no application, no device";
}

TEST(DeviceIntake, MultipleTouchIsTheGLViewsSetting)
{
    EXPECT_FALSE(IsMultiTouchEnabled()) << "no view";
    ShellInputForTests shell;
    iphone::SetMainWindow(shell.GetApplication().GetWindow());
    EXPECT_TRUE(IsMultiTouchEnabled());
    SetMultiTouchEnabled(false);
    EXPECT_FALSE(IsMultiTouchEnabled());
    shell.Inject().TouchDown(0, 10, 20);
    shell.Inject().TouchDown(1, 30, 20);
    shell.Frame();
    EXPECT_EQ(GetTouchCount(), 1u) << "the view follows one finger";
    iphone::SetMainWindow(nullptr);
}
} // namespace
