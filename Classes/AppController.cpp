/*
 * Carries the shell's application events into the engine and drives the engine's frames.
 * DidFinishLaunching initializes the engine and schedules PrepareRunLoop, which loads the
 * application and starts the display link; each tick of the link lets pending events through and
 * ends in Repaint, which runs one frame. The rotation callbacks and the engine's own orientation
 * requests share m_Rotation and m_CurrentOrientation, and both can replace the main surface. The
 * free functions at the end let the engine reach the one controller through gAppController, and do
 * nothing or answer null or false when there is none.
 */
#include "Classes/AppController.h"

#include "Classes/FramePump.h"
#include "Classes/SplashScreen.h"
#include "Classes/VektuViewController.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Platform/Social/LocalAdService.h"
#include "Platform/Social/LocalPushService.h"
#include "Platform/Social/SocialService.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Folders.h"
#include "Platform/System/NotificationCenter.h"
#include "PlatformDependent/zIzedoRadiru/AdShell.h"
#include "PlatformDependent/zIzedoRadiru/KeyboardOnScreen.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneRemoteNotification.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>

namespace
{
// Seconds between launch and PrepareRunLoop, so that DidFinishLaunching returns to the run loop
// before the application loads.
const double kPrepareRunLoopDelay = 0.1;
// The display link lets pending events through in slices of this length before each frame.
const double kEventSliceSeconds = 0.001;

AppController* gAppController = nullptr;

// Life-cycle lines go to standard output, the console.
void PrintLifeCycle(const char* line)
{
    printf_console("%s", line);
}

// Asks the engine about each orientation separately and joins the enabled bits; 0 means that none
// is enabled.
int EnabledOrientationMask()
{
    int mask = 0;
    for (int bit :
         {kPortraitMask, kPortraitUpsideDownMask, kLandscapeLeftMask, kLandscapeRightMask})
        if (VektuIsOrientationEnabled(bit))
            mask |= bit;
    return mask;
}
// The system's steady time in seconds.
double ClockSeconds()
{
    uint32_t numerator = 1;
    uint32_t denominator = 1;
    platform::GetAbsoluteTimebase(&numerator, &denominator);
    // Ticks times numerator over denominator are nanoseconds. With a timebase of 125/3, 24,000,000
    // ticks give 1e9 nanoseconds, which is 1 second. The cast comes first so that the product is
    // taken in floating point and cannot overflow an integer.
    return static_cast<double>(platform::GetAbsoluteTicks()) * numerator / denominator / 1e9;
}
} // namespace

// The touches are copied into m_TouchScript, not moved, because m_HasTouchScript reads the same
// list.
AppController::AppController(int quitAfterFrames, std::vector<shell::ScriptedTouch> scriptedTouches)
    : m_ViewController(std::make_unique<VektuViewController>(*this))
    , m_TouchScript(scriptedTouches)
    , m_HasTouchScript(!scriptedTouches.empty())
    , m_QuitAfterFrames(quitAfterFrames)
{
    gAppController = this;
}

// Takes back the pointers to this object and its services that were handed out, so that nothing
// calls into them afterwards. The two notification services are withdrawn only if this controller
// created them. The ad service stays set, as it is not owned here.
AppController::~AppController()
{
    if (m_PushService != nullptr)
        social::SetPushService(nullptr);
    if (m_LocalNotifications != nullptr)
        social::SetLocalNotificationScheduler(nullptr);
    if (m_DisplayLink != nullptr)
        m_DisplayLink->Invalidate();
    if (m_Application != nullptr)
        m_Application->GetAccelerometer().SetDelegate(nullptr);
    ReleaseGLESContext();
    iphone::SetMainWindow(nullptr);
    gAppController = nullptr;
}

AppController* AppController::Get()
{
    return gAppController;
}

// --- life cycle ----------------------------------------------------------------------------------

void AppController::DidFinishLaunching(shell::Application& application)
{
    PrintLifeCycle("-> applicationDidFinishLaunching()\n");
    m_Application = &application;
    shell::Device& device = application.GetDevice();
    if (!device.IsGeneratingOrientationNotifications())
        device.BeginGeneratingOrientationNotifications();

    VektuInitApplication(platform::GetApplicationFolder().c_str());
    // Waiting payloads are sent to the engine from inside this call, so the engine must be
    // initialized before it.
    StartNotificationServices();
    StartAdService();
    application.GetRunLoop().PerformAfterDelay(kPrepareRunLoopDelay, [this] { PrepareRunLoop(); });
}

// What is waiting at start (payloads in the folder, notifications that fell due while the player
// did not run) reaches the engine before its first frame.
void AppController::StartNotificationServices()
{
    const std::string folder = social::GetSocialDataFolder();
    m_PushService = std::make_unique<social::LocalPushService>(folder);
    social::SetPushService(m_PushService.get());
    m_LocalNotifications = std::make_unique<social::LocalNotificationService>(folder);
    social::SetLocalNotificationScheduler(m_LocalNotifications.get());
    for (const social::PropertyList& payload : m_PushService->TakeLaunchPayloads())
        DidReceivePayload(payload);
    const double now = social::LocalNotificationService::Now();
    for (const social::LocalNotification& notification :
         m_LocalNotifications->TakeLaunchNotifications(now))
        DidReceiveLocalNotification(notification);
}

// The service lives as long as the process: script objects may give their ads up after the
// controller is gone.
void AppController::StartAdService()
{
    // Built on the first call only, so the mode is read from the environment once per process.
    static social::LocalAdService service(social::LocalAdService::ModeFromEnvironment(),
                                          &social::LocalAdService::MonotonicNow);
    m_AdService = &service;
    social::SetAdService(&service);
    // The ad shell gets free functions rather than this controller: VektuGetGLView looks the
    // controller up at each call and answers null once it is gone, while the service lives on.
    SetAdShell({&VektuPause, &VektuGetGLView, nullptr});
}

void AppController::PollNotificationServices()
{
    // The services run on different clocks: pushes on the steady one, local notifications on the
    // service's own Now, the same clock StartNotificationServices uses for those already due. Both
    // are handed this controller to report to.
    m_PushService->Poll(ClockSeconds(), *this);
    m_LocalNotifications->Poll(social::LocalNotificationService::Now(), *this);
}

void AppController::DidRegister(const std::vector<uint8_t>& deviceToken)
{
    VektuSendDeviceToken(&deviceToken);
}

void AppController::DidFailToRegister(const std::string& localizedDescription)
{
    VektuSendRemoteNotificationError(localizedDescription);
}

void AppController::DidReceivePayload(const social::PropertyList& payload)
{
    const iPhoneRemoteNotification notification(payload);
    printf_console("Notifications: delivered \"%s\" (badge %d)\n",
                   notification.GetAlertBody().c_str(),
                   notification.GetApplicationIconBadgeNumber());
    VektuSendRemoteNotification(payload);
}

void AppController::DidReceiveLocalNotification(const social::LocalNotification& notification)
{
    // The temporary string made by value_or lives until the call ends, so its c_str() stays valid;
    // a notification without a body prints empty quotes.
    printf_console("Notifications: delivered \"%s\" (badge %d)\n",
                   notification.alertBody.value_or("").c_str(),
                   notification.applicationIconBadgeNumber);
    VektuSendLocalNotification(notification);
}

void AppController::DidBecomeActive()
{
    PrintLifeCycle("-> applicationDidBecomeActive()\n");
    // Only a pause made by WillResignActive is lifted. An activation with no resignation before
    // it, such as the first after launch, leaves the engine's pause state alone.
    if (m_DidResignActive)
        VektuPause(false);
    m_DidResignActive = false;
}

void AppController::WillResignActive()
{
    PrintLifeCycle("-> applicationDidResignActive()\n");
    VektuPause(true);
    m_DidResignActive = true;
}

void AppController::DidEnterBackground()
{
    PrintLifeCycle("-> applicationDidEnterBackground()\n");
}

void AppController::WillEnterForeground()
{
    PrintLifeCycle("-> applicationWillEnterForeground()\n");
}

void AppController::DidReceiveMemoryWarning()
{
    PrintLifeCycle("WARNING -> applicationDidReceiveMemoryWarning()\n");
}

void AppController::WillTerminate()
{
    PrintLifeCycle("-> applicationWillTerminate()\n");
    VektuCleanup();
}

// --- input -----------------------------------------------------------------------------------

void AppController::DidAccelerate(const shell::Acceleration& acceleration)
{
    VektuDidAccelerate(static_cast<float>(acceleration.x), static_cast<float>(acceleration.y),
                       static_cast<float>(acceleration.z), acceleration.timestamp);
    // WatchAccelerometer hands this flag to the watchdog; once it is set, only a missing delegate
    // makes the watchdog force a registration.
    m_AccelerometerIsActive = true;
}

void AppController::TouchesBegan(const shell::TouchSet& touches, const shell::TouchSet& allTouches)
{
    // TakeBegan runs before allTouches is filtered, so the second list already reflects what the
    // cover decided about the new touches. When it returns none, the engine is not called.
    const shell::TouchSet began = m_ViewCover.TakeBegan(touches);
    if (!began.empty())
        VektuSendTouchesBegin(began, m_ViewCover.Uncovered(allTouches));
}

void AppController::TouchesMoved(const shell::TouchSet& touches, const shell::TouchSet& allTouches)
{
    const shell::TouchSet moved = m_ViewCover.Uncovered(touches);
    if (!moved.empty())
        VektuSendTouchesMoved(moved, m_ViewCover.Uncovered(allTouches));
}

void AppController::TouchesEnded(const shell::TouchSet& touches, const shell::TouchSet& allTouches)
{
    const shell::TouchSet ended = m_ViewCover.Uncovered(touches);
    const shell::TouchSet all = m_ViewCover.Uncovered(allTouches);
    // Both lists are filtered before the cover is told that these touches lifted. It is told even
    // when nothing is left to send, so covered touches are reported to it too.
    m_ViewCover.Lifted(touches);
    if (!ended.empty())
        VektuSendTouchesEnded(ended, all);
}

void AppController::TouchesCancelled(const shell::TouchSet& touches,
                                     const shell::TouchSet& allTouches)
{
    const shell::TouchSet cancelled = m_ViewCover.Uncovered(touches);
    const shell::TouchSet all = m_ViewCover.Uncovered(allTouches);
    m_ViewCover.Lifted(touches);
    if (!cancelled.empty())
        VektuSendTouchesCancelled(cancelled, all);
}

void AppController::DidPressEscape()
{
    if (social::SocialService* service = social::GetSocialService())
        service->CloseShownView();
}

// --- window, views and GL --------------------------------------------------------------------

bool AppController::OpenEAGL(shell::Window** window, int* width, int* height, int* api)
{
    // Each failing step returns false at once, and the out parameters are written only after the
    // surface exists, so a caller must not read them after false.
    shell::Window* mainWindow = m_Application->CreateWindow();
    if (mainWindow == nullptr)
        return false;
    shell::GLView& view = mainWindow->GetView();
    view.SetTouchDelegate(this);
    m_Application->SetRotationDelegate(m_ViewController.get());
    CreateSplashView();
    m_Rotation.autorotEnableHandling = true;
    // Posted only after the rotation delegate and the splash fields are in place, because an
    // orientation check reads m_Rotation.
    m_Application->GetDevice().PostOrientationDidChange();

    if (!CreateGLESContext(mainWindow->CreateContext(), m_Application->GetScreenScale()))
        return false;
    const uint32_t colorFormat =
        VektuUse32bitDisplayBuffer() ? shell::kGLColorFormatRGBA8 : shell::kGLColorFormatRGB565;
    EAGLSurfaceDesc& surface = GetMainSurface();
    if (!CreateWindowSurface(view, colorFormat, shell::kGLDepthFormat16,
                             VektuGetDesiredMSAASampleCount(0), &surface))
        return false;
    // glViewport acts on the current GL context, so it has to follow the context's creation; the
    // size is that of the surface just made.
    glViewport(0, 0, static_cast<GLsizei>(surface.width), static_cast<GLsizei>(surface.height));
    mainWindow->MakeKeyAndVisible();

    *window = mainWindow;
    *width = static_cast<int>(surface.width);
    *height = static_cast<int>(surface.height);
    *api = GetGLESContext()->GetAPI();
    m_GLESContextCreated = true;
    return true;
}

shell::GLView* AppController::GetGLView()
{
    // Null before launch and while the application has no window, so callers test the result.
    shell::Window* window = m_Application != nullptr ? m_Application->GetWindow() : nullptr;
    return window != nullptr ? &window->GetView() : nullptr;
}

// The shell has no image views: the launch image is the choice of its portrait-ness, which the
// rotation rules keep while it shows.
void AppController::CreateSplashView()
{
    const SplashImage image =
        ChooseSplashImage(false, m_Application->GetScreenScale() > 1.0F,
                          m_Application->GetDevice().GetOrientation(), std::vector<std::string>());
    m_Rotation.splashViewExists = true;
    m_Rotation.splashPortrait = image.portrait;
}

void AppController::RemoveSplashScreen()
{
    m_Rotation.splashShowing = false;
    m_Rotation.splashViewExists = false;
}

// --- frame pump ------------------------------------------------------------------------------

void AppController::PrepareRunLoop()
{
    VektuLoadApplication();
    InitGLES();
    RemoveSplashScreen();
    // Posted a second time because the splash fields are now cleared, and the rotation rules may
    // answer differently than they did in OpenEAGL.
    m_Application->GetDevice().PostOrientationDidChange();

    // FramerateChanged does nothing while there is no display link, so a rate set during loading
    // takes effect through this read.
    const int frameInterval = DisplayLinkFrameInterval(VektuGetTargetFPS());
    AssertIf(frameInterval < 1);
    m_DisplayLink = std::make_unique<shell::DisplayLink>([this] { RepaintDisplayLink(); });
    m_DisplayLink->SetFrameInterval(frameInterval);
    m_DisplayLink->AddToRunLoop(m_Application->GetRunLoop());

    RegisterAccelerometer();
    KeyboardOnScreen::Init();
    // Two frames run at once instead of waiting for the link's first tick. Both count toward
    // m_QuitAfterFrames: with a limit of 2, the second one calls Terminate.
    Repaint();
    Repaint();
}

void AppController::FramerateChanged(int fps)
{
    if (m_DisplayLink != nullptr)
        m_DisplayLink->SetFrameInterval(DisplayLinkFrameInterval(fps));
}

void AppController::RepaintDisplayLink()
{
    // The run loop is run here from inside the link's own callback. Without the pause the link
    // could fire again in it and start a frame within this one.
    m_DisplayLink->SetPaused(true);
    shell::RunLoop& loop = m_Application->GetRunLoop();
    // Goes on while slices handle a source and stops at the first that does not, so queued events
    // are delivered before the frame starts.
    while (loop.RunOnce(kEventSliceSeconds) == shell::kRunLoopHandledSource)
    {
    }
    m_DisplayLink->SetPaused(false);
    Repaint();
}

void AppController::Repaint()
{
    EAGLSurfaceDesc& surface = GetMainSurface();
    // Rebuilds the surface that DidRotateFromInterfaceOrientation destroyed. One player loop then
    // runs with presenting off, ahead of the normal one below; it is not counted in
    // m_RepaintCount.
    if (surface.renderbuffer == 0)
    {
        shell::GLView* view = GetGLView();
        if (view != nullptr)
            CreateSurface(*view, &surface);
        RenderFramesWithoutPresent(1);
    }
    // StartNotificationServices creates both services together, so this one test covers both
    // pointers that the poll uses.
    if (m_PushService)
        PollNotificationServices();
    // Ads run their timers while the player is paused: a shown ad ends and resumes it.
    RunQueuedAdRecordDeletions();
    if (m_AdService != nullptr)
        m_AdService->Poll();
    // Input is processed before the player loop so that the loop sees it in this frame.
    // Orientation requests are handled after it, so one made during the loop is applied before the
    // next frame.
    VektuInputProcess();
    VektuPlayerLoop();
    HandleOrientationRequest();
    WatchAccelerometer();
    PlayTouchScript();

    ++m_RepaintCount;
    // A limit of 0 or less means no limit; with 3, the third call of Repaint terminates the
    // application.
    if (m_QuitAfterFrames > 0 && m_RepaintCount >= m_QuitAfterFrames)
        m_Application->Terminate();
}

void AppController::PlayTouchScript()
{
    if (!m_HasTouchScript)
        return;
    // Made on the first scripted frame. The lambdas capture the application pointer, not this
    // controller.
    if (m_TouchScriptHost == nullptr)
    {
        shell::Application* application = m_Application;
        m_TouchScriptHost = std::make_unique<TouchScriptRunHost>(
            &ClockSeconds, [application] { return application->GetScreenScale(); },
            [application] { application->Terminate(); });
    }
    m_TouchScript.AfterFrame(VektuGetLoadedLevelName(), m_Application->GetInjector(),
                             *m_TouchScriptHost);
}

int AppController::GetTouchScriptStatus() const
{
    // Also 0 before the first scripted frame, when no host exists yet.
    return m_TouchScriptHost != nullptr ? m_TouchScriptHost->GetExitStatus() : 0;
}

void AppController::RenderFramesWithoutPresent(int frames)
{
    SetSkipPresent(true);
    for (int frame = 0; frame < frames; ++frame)
        VektuPlayerLoop();
    // Rendering is finished while presenting is still off; turning it on earlier could let one of
    // these frames reach the screen.
    VektuFinishRendering();
    SetSkipPresent(false);
}

// --- accelerometer ---------------------------------------------------------------------------

void AppController::RegisterAccelerometer()
{
    shell::Accelerometer& accelerometer = m_Application->GetAccelerometer();
    // Clearing the delegate first means that a frequency below 1 leaves the accelerometer
    // unregistered. Otherwise the interval is set before the delegate returns: a frequency of 50
    // gives 0.02 seconds.
    accelerometer.SetDelegate(nullptr);
    const int frequency = VektuGetAccelerometerFrequency();
    if (!ShouldRegisterAccelerometer(frequency))
        return;
    accelerometer.SetUpdateInterval(AccelerometerUpdateInterval(frequency));
    accelerometer.SetDelegate(this);
}

void AppController::WatchAccelerometer()
{
    const bool hasDelegate = m_Application->GetAccelerometer().GetDelegate() != nullptr;
    if (!m_AccelerometerWatchdog.Step(VektuGetAccelerometerFrequency(), m_AccelerometerIsActive,
                                      hasDelegate))
        return;
    PrintLifeCycle("-> force accelerometer registration\n");
    RegisterAccelerometer();
}

// --- orientation -----------------------------------------------------------------------------

bool AppController::ShouldAutorotateToInterfaceOrientation(int interfaceOrientation)
{
    // These three fields belong to the engine and are refreshed for each question; the others keep
    // their state between calls. The leading :: on the call below picks the free function, which
    // the member of the same name would otherwise hide.
    m_Rotation.requestedOrientation = VektuRequestedScreenOrientation();
    m_Rotation.enabledOrientationMask = EnabledOrientationMask();
    m_Rotation.useOSAutorotation = VektuUseOSAutorotation();
    return ::ShouldAutorotateToInterfaceOrientation(&m_Rotation, interfaceOrientation);
}

void AppController::WillRotateToInterfaceOrientation(int interfaceOrientation)
{
    // Stored before the rotation, because DidRotateFromInterfaceOrientation reports this value to
    // the engine and compares it with the previous orientation.
    m_CurrentOrientation = ConvertToVektuScreenOrientation(interfaceOrientation, nullptr);
    platform::NotificationCenter::GetDefault().Post(shell::kViewWillRotateNotification, this);
}

void AppController::DidRotateFromInterfaceOrientation(int previousInterfaceOrientation)
{
    VektuSetScreenOrientation(m_CurrentOrientation);
    const ScreenOrientation previous =
        ConvertToVektuScreenOrientation(previousInterfaceOrientation, nullptr);
    // The surface is dropped when its extents change, as from portrait to landscape, or when
    // detection was allowed. The next Repaint builds the new one.
    if ((OrientationWillChangeSurfaceExtents(previous, m_CurrentOrientation) ||
         m_Rotation.allowOrientationDetection) &&
        GetGLESContext() != nullptr)
        DestroySurface(&GetMainSurface());
    // The permission lasts for one rotation; VektuSetAllowOrientationDetection has to grant it
    // again.
    m_Rotation.allowOrientationDetection = false;
    platform::NotificationCenter::GetDefault().Post(shell::kViewDidRotateNotification, this);
}

void AppController::HandleOrientationRequest()
{
    // An unknown target means that there is nothing to change, which ends the call below before
    // any rendering is interrupted.
    const ScreenOrientation target = OrientationRequestTarget(
        VektuRequestedScreenOrientation(), m_Rotation.autorotOrientation, m_CurrentOrientation);
    shell::GLView* view = GetGLView();
    if (target == kScreenOrientationUnknown || view == nullptr)
        return;

    // Rendering must be finished before the view and its surface change. The two keyboard steps
    // enclose the whole change.
    VektuFinishRendering();
    VektuKeyboardOrientationStep1();
    view->SetRotation(TransformForOrientation(target));
    float width = 0.0F;
    float height = 0.0F;
    ContentRectForOrientation(target, m_Application->GetScreenWidth(),
                              m_Application->GetScreenHeight(), &width, &height);
    view->SetBounds(width, height);
    m_Application->SetStatusBarOrientation(
        static_cast<shell::InterfaceOrientation>(ConvertToIosScreenOrientation(target)));
    VektuSetScreenOrientation(target);

    // m_CurrentOrientation still holds the old orientation here and is updated only at the end;
    // assigning it earlier would make this compare the target with itself.
    if (OrientationWillChangeSurfaceExtents(m_CurrentOrientation, target))
    {
        EAGLSurfaceDesc& surface = GetMainSurface();
        DestroySurface(&surface);
        CreateSurface(*view, &surface);
        // The new surface gets two unseen frames before it is presented. They call the player loop
        // directly, not Repaint, so this method is not entered again.
        RenderFramesWithoutPresent(2);
        PresentSurface(&surface);
    }
    VektuKeyboardOrientationStep2();
    m_CurrentOrientation = target;
}

// --- the engine's shell callbacks ------------------------------------------------------------

bool OpenEAGL_VektuCallback(shell::Window** window, int* width, int* height, int* api)
{
    AppController* controller = AppController::Get();
    return controller != nullptr && controller->OpenEAGL(window, width, height, api);
}

void NotifyFramerateChange(int fps)
{
    if (AppController* controller = AppController::Get())
        controller->FramerateChanged(fps);
}

// Null either without a controller or while its application has no window; a caller cannot tell
// the two apart.
shell::GLView* VektuGetGLView()
{
    AppController* controller = AppController::Get();
    return controller != nullptr ? controller->GetGLView() : nullptr;
}

VektuViewController* VektuGetGLViewController()
{
    AppController* controller = AppController::Get();
    return controller != nullptr ? controller->GetViewController() : nullptr;
}

void VektuSetAllowOrientationDetection(bool allow)
{
    if (AppController* controller = AppController::Get())
        controller->SetAllowOrientationDetection(allow);
}
