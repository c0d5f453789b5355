/*
 * Checks how the app delegate passes system events on to the engine: activation to the player's
 * pause, touches and samples to the input step, rotations to the screen, notifications to the
 * engine's lists. The life-cycle fixture needs no window; the shell fixture adds a headless
 * application whose injected events wait in the run loop until Deliver, and touches then show in
 * the engine after VektuInputProcess. Pause state, services and notification lists are global, so
 * the tests reset or clear them around their checks.
 */
#include "Classes/AppController.h"
#include "Classes/VektuViewController.h"
#include "Platform/Shell/ManualShellClock.h"
#include "Platform/Social/LocalAdService.h"
#include "Platform/Social/LocalSocialService.h"
#include "Platform/System/NotificationCenter.h"
#include "PlatformDependent/zIzedoRadiru/AdShell.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "PlatformDependent/zIzedoRadiru/ReceivedNotifications.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneADBannerView.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneInput.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Core/TemporaryUserDataFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
// The flag exists only so that its initialiser runs before main, in time for the environment to be
// set up ahead of the first test. The test framework takes ownership of the environment and
// deletes it.
const bool gUserDataFolder = []
{
    ::testing::AddGlobalTestEnvironment(new TemporaryUserDataFolder);
    return true;
}();

// The delegate's life-cycle answers on an engine whose settings exist, so pausing takes effect.
class AppControllerLifeCycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeObjectModelForTests();
        // The settings stay in the manager context from one test to the next, so they are produced
        // only when none are there yet.
        if (GetManagerPtrFromContext(ManagerContext::kBuildSettings) == nullptr)
            SetManagerPtrInContext(
                ManagerContext::kBuildSettings,
                Object::Produce(ClassID(BuildSettings), 0, kMemBaseObject, kCreateOnMainThread));
        // The pause state is global and may be left over from the previous test.
        SetPlayerPause(kPlayerRunning);
    }

    AppController controller;
};

// The delegate on a headless shell of a 320 x 480 screen, with the device services it feeds.
class AppControllerShellTest : public AppControllerLifeCycleTest
{
protected:
    static shell::ShellOptions Screen()
    {
        shell::ShellOptions options;
        options.headless = true;
        return options;
    }
    void SetUp() override
    {
        AppControllerLifeCycleTest::SetUp();
        InitScreenManager();
        // This height is what touch positions are turned over by: a shell y of 20 becomes 480 - 20
        // = 460 in the engine.
        GetScreenManager().SetupScreenManagerEditor(320, 480);
        InputInit();
        application.CreateWindow()->GetView().SetTouchDelegate(&controller);
    }
    void TearDown() override
    {
        // The delegates are cleared before the input shuts down, so that no event can reach the
        // controller and feed input that is gone.
        application.GetAccelerometer().SetDelegate(nullptr);
        application.GetWindow()->GetView().SetTouchDelegate(nullptr);
        InputShutdown();
        ReleaseScreenManager();
    }
    // Runs the loop until a pass handles no source. The timeout of 0.0 keeps it from waiting once
    // the injected events are used up.
    void Deliver()
    {
        while (application.GetRunLoop().RunOnce(0.0) == shell::kRunLoopHandledSource)
        {
        }
    }

    // Declared before the application, which is constructed with a reference to it and must be
    // destroyed first.
    shell::ManualShellClock clock{50.0};
    shell::Application application{clock, Screen()};
};

// The ad shell is given the plain function AdTestView, which takes no arguments and can capture
// nothing, so the view reaches it through this global.
shell::GLView* gAdTestView = nullptr;

shell::GLView* AdTestView()
{
    return gAdTestView;
}
} // namespace

TEST_F(AppControllerLifeCycleTest, ResigningPausesAsTheSystemAndOnlyAResignedAppResumes)
{
    // A pause that did not come from resigning must survive activation; only the
    // kPlayerPausedBySystem set by WillResignActive is lifted by DidBecomeActive.
    SetPlayerPause(kPlayerPaused);
    LogCapture capture;
    controller.DidBecomeActive();
    EXPECT_TRUE(capture.Contains("-> applicationDidBecomeActive()\n"));
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused) << "activation without a resign resumed";

    SetPlayerPause(kPlayerRunning);
    controller.WillResignActive();
    EXPECT_TRUE(capture.Contains("-> applicationDidResignActive()\n"));
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedBySystem);
    // Going to the background and back leaves the pause as it is: the player resumes at
    // activation, not at entering the foreground.
    controller.DidEnterBackground();
    controller.WillEnterForeground();
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedBySystem);
    controller.DidBecomeActive();
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
}

TEST_F(AppControllerLifeCycleTest, ReportsEveryLifeCycleEventOnItsOwnLine)
{
    LogCapture capture;
    controller.DidEnterBackground();
    controller.WillEnterForeground();
    controller.DidReceiveMemoryWarning();
    // Comparing the whole console also checks the order of the lines and that nothing else was
    // logged.
    EXPECT_EQ(capture.Console(), "-> applicationDidEnterBackground()\n"
                                 "-> applicationWillEnterForeground()\n"
                                 "WARNING -> applicationDidReceiveMemoryWarning()\n");
}

TEST_F(AppControllerShellTest, TheShellsTouchesAndSamplesReachTheEnginesInputStep)
{
    shell::Accelerometer& accelerometer = application.GetAccelerometer();
    accelerometer.SetUpdateInterval(0.01);
    accelerometer.SetDelegate(&controller);
    application.GetInjector().Accelerate(0.5, 0.0, -0.75);
    application.GetInjector().TouchDown(0, 10, 20);
    // The clock moves by exactly one update interval, so one sample falls due, as the acceleration
    // count of 1 checks below.
    clock.Advance(0.01);
    Deliver();
    VektuInputProcess();

    Touch touch;
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(touch.phase, shell::kTouchPhaseBegan);
    EXPECT_EQ(touch.position.x, 10.0F);
    EXPECT_EQ(touch.position.y, 460.0F);
    ASSERT_EQ(GetAccelerationCount(), 1u);
    EXPECT_EQ(GetAcceleration().x, 0.5F);

    application.GetInjector().TouchUp(0, 10, 20);
    Deliver();
    // The touch has already ended in the shell, but the paused input step holds the end back. The
    // step after resuming reports it, so the game does not miss the end of a touch.
    SetPlayerPause(kPlayerPausedBySystem);
    VektuInputProcess();
    EXPECT_EQ(GetTouchCount(), 0u) << "a paused player closes no frame: the end is not out yet";
    SetPlayerPause(kPlayerRunning);
    VektuInputProcess();
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(touch.phase, shell::kTouchPhaseEnded);
}

TEST_F(AppControllerShellTest, ASocialViewTakesTheTapThatClosesItAndEscapeClosesItToo)
{
    TemporaryFolder store;
    TemporaryFolder data;
    social::LocalSocialService service(store.Path(), data.Path(), "ann");
    // The service lives on this test's stack, so the global pointer must be put back before the
    // test returns.
    social::SocialService* const previous = social::GetSocialService();
    social::SetSocialService(&service);
    LogCapture quiet;
    int finished = 0;
    service.ShowView(social::ServiceView::kLeaderboards, [&] { ++finished; });

    application.GetInjector().TouchDown(0, 10, 20);
    // A whole gesture is played, down, move and up, because each part has to stay with the view,
    // including the end that closes it.
    application.GetInjector().TouchMove(0, 30, 20);
    Deliver();
    VektuInputProcess();
    EXPECT_EQ(GetTouchCount(), 0u) << "the tap on the view reached the game";
    application.GetInjector().TouchUp(0, 30, 20);
    Deliver();
    VektuInputProcess();
    EXPECT_EQ(GetTouchCount(), 0u) << "the end of the tap on the view reached the game";
    // Waits for the service to finish its work, so that the callback has been counted before the
    // check.
    service.WaitIdle();
    EXPECT_EQ(finished, 1);

    // The view is gone: the next tap is the game's.
    application.GetInjector().TouchDown(0, 10, 20);
    Deliver();
    VektuInputProcess();
    Touch touch;
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(touch.phase, shell::kTouchPhaseBegan);
    // The game's touch is ended and processed before the next view opens, so none is left in
    // progress.
    application.GetInjector().TouchUp(0, 10, 20);
    Deliver();
    VektuInputProcess();

    service.ShowView(social::ServiceView::kAchievements, [&] { ++finished; });
    controller.DidPressEscape();
    service.WaitIdle();
    EXPECT_EQ(finished, 2);
    // False means there was no view left to close, so the escape key had really closed it.
    EXPECT_FALSE(service.CloseShownView());
    social::SetSocialService(previous);
}

TEST_F(AppControllerShellTest, TurningTheDeviceUnderAutoRotationTurnsTheScreen)
{
    ScreenManager& screen = GetScreenManager();
    screen.SetRequestedOrientation(kAutoRotation);
    // Landscape right is left out on purpose, for the first turn below must be refused.
    for (int mask : {kPortraitMask, kLandscapeLeftMask})
        screen.SetIsOrientationEnabled(mask, true);
    application.SetRotationDelegate(controller.GetViewController());
    application.GetDevice().BeginGeneratingOrientationNotifications();

    // Device and interface landscapes are named the opposite way round: a device turned to
    // landscape left asks for the screen's landscape right, and the other way about. The second
    // turn therefore gives kLandscapeLeft and swaps 320 x 480 into 480 x 320.
    application.GetInjector().TurnDevice(shell::kDeviceOrientationLandscapeLeft);
    Deliver();
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait) << "landscape right is not enabled";

    application.GetInjector().TurnDevice(shell::kDeviceOrientationLandscapeRight);
    Deliver();
    EXPECT_EQ(screen.GetScreenOrientation(), kLandscapeLeft);
    EXPECT_EQ(screen.GetWidth(), 480);
    EXPECT_EQ(screen.GetHeight(), 320);
    // The fixture's TearDown does not clear this delegate, so the test does it.
    application.SetRotationDelegate(nullptr);
}

TEST_F(AppControllerLifeCycleTest, PushAnswersReachTheEngineAndEachDeliveryIsLogged)
{
    // The alert and badge sit in a dictionary of their own under the key aps, from which the
    // logged text and number are taken.
    social::PropertyList aps;
    aps.Set("alert", social::PropertyList::MakeString("Hello"));
    aps.Set("badge", social::PropertyList::MakeInt32(4));
    social::PropertyList payload;
    payload.Set("aps", aps);
    LogCapture capture;
    controller.DidReceivePayload(payload);
    EXPECT_TRUE(capture.Contains("Notifications: delivered \"Hello\" (badge 4)\n"));
    ASSERT_EQ(GetRemoteNotificationCount(), 1u);
    // The engine's list outlives the test, and a notification left in it would add to later
    // counts.
    ClearRemoteNotifications();

    controller.DidRegister(std::vector<uint8_t>(32, 1));
    EXPECT_EQ(iPhoneRemoteNotification::GetDeviceTokenLength(), 32u);
    controller.DidFailToRegister("push notifications are not available here");
    EXPECT_STREQ(iPhoneRemoteNotification::GetError(), "push notifications are not available here");
    iPhoneRemoteNotification::Unregister();

    social::LocalNotification local;
    local.alertBody = "Reminder";
    local.applicationIconBadgeNumber = 2;
    controller.DidReceiveLocalNotification(local);
    EXPECT_TRUE(capture.Contains("Notifications: delivered \"Reminder\" (badge 2)\n"));
    ASSERT_EQ(GetLocalNotificationCount(), 1u);
    ClearLocalNotifications();
}

TEST_F(AppControllerShellTest, RotationsArePostedToTheDefaultNotificationCentre)
{
    platform::NotificationCenter& center = platform::NotificationCenter::GetDefault();
    std::vector<std::string> posted;
    const auto record = [&](const std::string& name, const void* sender)
    {
        EXPECT_EQ(sender, &controller);
        posted.push_back(name);
    };
    // The first observer names no sender and the second names the controller; both must be called,
    // and record checks the sender each time.
    const auto will = center.AddObserver("kVektuViewWillRotate", nullptr, record);
    const auto did = center.AddObserver("kVektuViewDidRotate", &controller, record);
    controller.WillRotateToInterfaceOrientation(3);
    controller.DidRotateFromInterfaceOrientation(1);
    // The default centre outlives this test, while the callbacks refer to its local vector, so
    // they must be removed before it returns.
    center.RemoveObserver(will);
    center.RemoveObserver(did);
    EXPECT_EQ(posted, (std::vector<std::string>{"kVektuViewWillRotate", "kVektuViewDidRotate"}));
}

// A banner of the local ad service on the shell's view: its tap is the banner's, not the game's,
// and its action pauses the player until it ends.
TEST_F(AppControllerShellTest, ATapOnALoadedBannerPausesThePlayerUntilItsActionEnds)
{
    // The ad service reads its time from this variable, so the test decides when things happen:
    // the banner has loaded by 1.0 and its action has ended by 4.0, each taking effect at the Poll
    // after the change.
    double now = 0.0;
    social::LocalAdService ads(social::LocalAdService::kModeFill, [&now] { return now; });
    social::AdService* const previous = social::GetAdService();
    social::SetAdService(&ads);
    gAdTestView = &application.GetWindow()->GetView();
    SetAdShell({&VektuPause, &AdTestView, nullptr});
    // The block that follows destroys the banner while the ad shell and the ad service are still
    // set; both are taken down after it.
    LogCapture quiet;
    {
        iPhoneADBannerView banner;
        banner.SetPosition(Vector2f(0.0f, 430.0f));
        banner.Show();
        now = 1.0;
        ads.Poll();
        ASSERT_TRUE(banner.IsLoaded());

        // The banner's top is at 430, so a tap at 455 lands 25 below it, while the later tap at
        // 100 is well above the banner and goes to the game.
        application.GetInjector().TouchDown(0, 10, 455);
        Deliver();
        VektuInputProcess();
        EXPECT_EQ(GetTouchCount(), 0u) << "the tap on the banner reached the game";
        application.GetInjector().TouchUp(0, 10, 455);
        Deliver();
        // The action starts at the release of the touch, and pauses the player through the
        // VektuPause given to the ad shell.
        EXPECT_TRUE(banner.IsActionInProgress());
        EXPECT_EQ(GetPlayerPause(), kPlayerPausedBySystem);
        now = 4.0;
        ads.Poll();
        EXPECT_FALSE(banner.IsActionInProgress());
        EXPECT_EQ(GetPlayerPause(), kPlayerRunning);

        application.GetInjector().TouchDown(0, 10, 100);
        Deliver();
        VektuInputProcess();
        EXPECT_EQ(GetTouchCount(), 1u) << "a tap beside the banner is the game's";
        // Ends the game's touch and processes the end, so the input is not left with a finger
        // down.
        application.GetInjector().TouchUp(0, 10, 100);
        Deliver();
        VektuInputProcess();
    }
    SetAdShell({});
    gAdTestView = nullptr;
    social::SetAdService(previous);
}
