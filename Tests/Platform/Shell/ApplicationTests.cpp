/*
 * Runs a whole application on a manual clock without a display and compares the ordered strings a
 * recording delegate collected with the expected list. The tests that call Run attach their
 * delegates first, inject events from the launch callback and schedule Terminate on the run loop,
 * which is what makes Run return. The rotation test drives the device directly and never runs the
 * application. The last test checks how environment variables choose headless mode and puts the
 * process's variables back afterwards.
 */
#include "Platform/Shell/Application.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/ManualShellClock.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using namespace shell;

// The size is upright, 32 wide by 48 high, so a quarter turn shows up as swapped numbers in the
// rotation test.
ShellOptions HeadlessOptions()
{
    ShellOptions options;
    options.headless = true;
    options.screenWidth = 32.0f;
    options.screenHeight = 48.0f;
    return options;
}

// Records the life cycle and touches, and plays a script of injected events once launched.
class RecordingDelegate : public ApplicationDelegate,
                          public TouchDelegate,
                          public KeyboardDelegate,
                          public AccelerometerDelegate,
                          public InterfaceRotationDelegate
{
public:
    std::vector<std::string> events;
    // Called from DidFinishLaunching after "launched" is recorded; when left empty, launching only
    // records.
    std::function<void(Application&)> onLaunch;
    // The answer given to the rotation question. The question itself is recorded either way, so a
    // refusal still leaves a "may rotate" entry.
    bool allowRotation = true;

    void DidFinishLaunching(Application& application) override
    {
        events.push_back("launched");
        if (onLaunch)
            onLaunch(application);
    }
    void DidBecomeActive() override { events.push_back("active"); }
    void WillResignActive() override { events.push_back("resign"); }
    void DidEnterBackground() override { events.push_back("background"); }
    void WillEnterForeground() override { events.push_back("foreground"); }
    void DidReceiveMemoryWarning() override { events.push_back("memory"); }
    void WillTerminate() override { events.push_back("terminate"); }
    void DidPressEscape() override { events.push_back("escape"); }

    void TouchesBegan(const TouchSet& touches, const TouchSet&) override
    {
        Touches("began", touches);
    }
    void TouchesMoved(const TouchSet& touches, const TouchSet&) override
    {
        Touches("moved", touches);
    }
    void TouchesEnded(const TouchSet& touches, const TouchSet&) override
    {
        Touches("ended", touches);
    }
    void TouchesCancelled(const TouchSet& touches, const TouchSet&) override
    {
        Touches("cancelled", touches);
    }

    void InsertText(const std::string& utf8) override { events.push_back("text " + utf8); }
    void DeleteBackward() override { events.push_back("backspace"); }
    void ReturnPressed() override { events.push_back("return"); }

    void DidAccelerate(const Acceleration& a) override
    {
        // The cast cuts x to whole tenths, so an injected 0.5 is recorded as "accelerate 5".
        events.push_back("accelerate " + std::to_string(static_cast<int>(a.x * 10)));
    }

    bool ShouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override
    {
        // Orientations are recorded as their enum numbers, so "may rotate 4" is the question about
        // landscape right.
        events.push_back("may rotate " + std::to_string(o));
        return allowRotation;
    }
    void WillRotateToInterfaceOrientation(InterfaceOrientation o, double) override
    {
        events.push_back("will rotate " + std::to_string(o));
    }
    void DidRotateFromInterfaceOrientation(InterfaceOrientation o) override
    {
        events.push_back("did rotate from " + std::to_string(o));
    }

private:
    void Touches(const char* phase, const TouchSet& touches)
    {
        // Adds one entry for each changed touch, with x cut to an integer. The tests here use a
        // single finger, so the order inside the set does not matter.
        for (const Touch* touch : touches)
            events.push_back(std::string(phase) + " " +
                             std::to_string(static_cast<int>(touch->location.x)));
    }
};

TEST(Application, LifeCycleArrivesInThePhonesOrder)
{
    ManualShellClock clock;
    Application application(clock, HeadlessOptions());
    RecordingDelegate delegate;
    // These events are injected while the application is still launching, yet "active" is expected
    // ahead of their effects, so injection has to hold them until launching is complete.
    delegate.onLaunch = [](Application& app)
    {
        InputInjector& injector = app.GetInjector();
        injector.EnterBackground(); // resigns first
        injector.EnterBackground(); // already there: nothing
        injector.BecomeActive();    // enters the foreground first
        injector.ResignActive();
        injector.BecomeActive();
        injector.MemoryWarning();
        // One second on the manual clock puts the end after all the injected events. Capturing app
        // by reference works because the application outlives its own Run.
        app.GetRunLoop().PerformAfterDelay(1.0, [&app] { app.Terminate(); });
    };
    EXPECT_EQ(application.Run(delegate), 0);
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{"launched", "active", "resign", "background", "foreground",
                                        "active", "resign", "active", "memory", "terminate"}));
    // Terminating does not resign first: the list ends in "memory", "terminate" with no "resign"
    // between them, and the application still counts as active.
    EXPECT_TRUE(application.IsActive());
}

TEST(Application, InjectedTouchesTypingAndAccelerationReachTheirDelegates)
{
    ManualShellClock clock;
    Application application(clock, HeadlessOptions());
    RecordingDelegate delegate;
    // The window is made before Run so that its view already has a touch delegate when the first
    // injected touch arrives.
    Window* window = application.CreateWindow();
    ASSERT_NE(window, nullptr);
    window->GetView().SetTouchDelegate(&delegate);
    application.GetKeyboard().SetDelegate(&delegate);
    delegate.onLaunch = [&](Application& app)
    {
        InputInjector& injector = app.GetInjector();
        injector.TouchDown(0, 10, 20);
        injector.TouchMove(0, 11, 20);
        injector.TypeText("lost"); // the keyboard is not shown yet
        // Showing the keyboard is posted rather than called directly, so it takes its turn between
        // the two texts. Called directly, it would take effect before the queued "lost" was
        // handled, and that text would be recorded too.
        app.GetRunLoop().PerformOnLoopThread([&app] { app.GetKeyboard().Show(); }, false);
        injector.TypeText("hi");
        injector.PressBackspace();
        injector.PressReturn();
        injector.PressEscape();
        injector.TouchUp(0, 12, 20);
        // A single sample is injected but two are expected: the accelerometer reports the latest
        // value again at each update.
        injector.Accelerate(0.5, 0.0, -0.8);
        // Posted for the same reason as the keyboard: the delegate is attached only after the
        // events queued before it.
        app.GetRunLoop().PerformOnLoopThread(
            [&app, &delegate]
            {
                app.GetAccelerometer().SetUpdateInterval(0.1);
                app.GetAccelerometer().SetDelegate(&delegate);
            },
            false);
        // With updates every 0.1 seconds, 0.25 leaves room for those at 0.1 and 0.2 but not for
        // one at 0.3, hence exactly two "accelerate 5" entries.
        app.GetRunLoop().PerformAfterDelay(0.25, [&app] { app.Terminate(); });
    };
    application.Run(delegate);
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{"launched", "active", "began 10", "moved 11", "text hi",
                                        "backspace", "return", "escape", "ended 12", "accelerate 5",
                                        "accelerate 5", "terminate"}));
}

TEST(Application, ResigningCancelsTheFingersOnTheView)
{
    ManualShellClock clock;
    Application application(clock, HeadlessOptions());
    RecordingDelegate delegate;
    application.CreateWindow()->GetView().SetTouchDelegate(&delegate);
    delegate.onLaunch = [](Application& app)
    {
        app.GetInjector().TouchDown(0, 5, 5);
        // The finger is still down here. Its cancellation must reach the view before the delegate
        // hears of the resignation, so "cancelled 5" stands ahead of "resign".
        app.GetInjector().ResignActive();
        // Even with no delay the task runs after the events injected before it, so "terminate"
        // comes last.
        app.GetRunLoop().PerformAfterDelay(0.0, [&app] { app.Terminate(); });
    };
    application.Run(delegate);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"launched", "active", "began 5",
                                                         "cancelled 5", "resign", "terminate"}));
}

TEST(Application, TurningTheDeviceAsksTheRotationDelegateAndLaysTheViewOut)
{
    ManualShellClock clock;
    Application application(clock, HeadlessOptions());
    RecordingDelegate delegate;
    application.SetRotationDelegate(&delegate);
    GLView& view = application.CreateWindow()->GetView();
    Device& device = application.GetDevice();

    // The orientation is stored at once, but no delegate hears of it until notifications are being
    // generated.
    device.SetOrientation(kDeviceOrientationLandscapeLeft);
    EXPECT_TRUE(delegate.events.empty()) << "no notifications before they are generated";
    device.BeginGeneratingOrientationNotifications();
    // Announces the orientation stored earlier. The device's landscape left is the interface's
    // landscape right, because the content turns against the device.
    device.PostOrientationDidChange();
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{"may rotate 4", "will rotate 4", "did rotate from 1"}));
    EXPECT_EQ(application.GetInterfaceOrientation(), kInterfaceOrientationLandscapeRight);
    EXPECT_EQ(application.GetStatusBarOrientation(), kInterfaceOrientationLandscapeRight);
    // The 32 by 48 view is laid out again as 48 by 32, and the layer's drawable size follows it.
    EXPECT_EQ(view.GetWidth(), 48.0f);
    EXPECT_EQ(view.GetHeight(), 32.0f);
    EXPECT_EQ(view.GetLayer().GetDrawableWidth(), 48);

    delegate.events.clear();
    delegate.allowRotation = false;
    // The delegate now refuses, so only the question is recorded and both orientation and layout
    // stay as they were.
    device.SetOrientation(kDeviceOrientationPortraitUpsideDown);
    // Lying face up matches no interface orientation, so the delegate is not even asked; the
    // single "may rotate 2" comes from the step before.
    device.SetOrientation(kDeviceOrientationFaceUp);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"may rotate 2"}));
    EXPECT_EQ(application.GetInterfaceOrientation(), kInterfaceOrientationLandscapeRight);
    EXPECT_EQ(view.GetWidth(), 48.0f);
}

TEST(Application, HeadlessChoiceFollowsTheEnvironment)
{
    // A null pointer stands for a variable that is not set, which differs from one set to "0".
    struct Case
    {
        const char* headless;
        const char* display;
        bool expected;
    };
    // A setting of "1" wins even with a display present, "0" behaves like no setting when there is
    // a display, and with neither variable set the answer is headless.
    const Case cases[] = {
        {"1", ":0", true},
        {nullptr, ":0", false},
        {"0", ":0", false},
        {nullptr, nullptr, true},
    };
    const char* savedWayland = std::getenv("WAYLAND_DISPLAY");
    // The value is copied because changing the environment may invalidate the pointer getenv
    // returned. From here on the saved pointers only tell whether a variable was set.
    const std::string wayland = savedWayland ? savedWayland : "";
    // Removed for the whole test so that a Wayland session on the machine cannot sway the cases,
    // which vary only DISPLAY.
    unsetenv("WAYLAND_DISPLAY");
    const char* savedDisplay = std::getenv("DISPLAY");
    const std::string display = savedDisplay ? savedDisplay : "";
    const char* savedHeadless = std::getenv("VEKTU_HEADLESS");
    const std::string headless = savedHeadless ? savedHeadless : "";
    for (const Case& c : cases)
    {
        c.headless ? setenv("VEKTU_HEADLESS", c.headless, 1) : unsetenv("VEKTU_HEADLESS");
        c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
        // A non-fatal check, since an ASSERT would leave the function before the variables are
        // restored.
        EXPECT_EQ(Application::ShouldRunHeadless(), c.expected)
            << (c.headless ? c.headless : "-") << " " << (c.display ? c.display : "-");
    }
    // The environment belongs to the whole process, so later tests would see the last case's
    // values. A variable that was absent is removed again rather than set to an empty string.
    savedHeadless ? setenv("VEKTU_HEADLESS", headless.c_str(), 1) : unsetenv("VEKTU_HEADLESS");
    savedDisplay ? setenv("DISPLAY", display.c_str(), 1) : unsetenv("DISPLAY");
    // Needs no other branch: if the variable was absent, it is still unset from above.
    if (savedWayland)
        setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}
} // namespace
