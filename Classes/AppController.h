#pragma once

#include "Classes/AccelerometerWatchdog.h"
#include "Classes/OrientationSupport.h"
#include "Classes/ShownViewCover.h"
#include "Classes/TouchScriptRunHost.h"
#include "Platform/Shell/Accelerometer.h"
#include "Platform/Shell/Application.h"
#include "Platform/Shell/ApplicationDelegate.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/Touch.h"
#include "Platform/Shell/TouchScriptPlayer.h"
#include "Platform/Social/LocalAdService.h"
#include "Platform/Social/LocalNotificationService.h"
#include "Platform/Social/LocalPushService.h"

#include <memory>
#include <vector>

class VektuViewController;

// The application's delegate: starts the engine when the launch finishes, a tenth of a second
// later loads the first level and starts the frame pump (a display link at the target frame
// rate), then renders one engine frame per display-link call and turns the view when the engine
// asks for another orientation. It pauses the engine while the application is inactive, keeps the
// accelerometer registered, hands touches (but those on a social view shown over the game) and
// samples to the engine, and cleans the engine up
// when the application terminates. Life-cycle events are reported on standard output as "-> "
// lines. One instance per process (the engine's shell callbacks reach it); main thread only.
// The controller posts shell::kViewWillRotateNotification and kViewDidRotateNotification around
// each rotation, as their sender.
class AppController : public shell::ApplicationDelegate,
                      public shell::AccelerometerDelegate,
                      public shell::TouchDelegate,
                      public social::PushReceiver,
                      public social::LocalNotificationReceiver
{
public:
    // `quitAfterFrames` above 0 terminates the application once that many frames have run; the
    // scripted touches are fed through the application's injector before the frames they name.
    explicit AppController(int quitAfterFrames = 0,
                           std::vector<shell::ScriptedTouch> scriptedTouches = {});
    ~AppController() override;
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // The instance while one exists.
    static AppController* Get();
    // 0, or 1 once the touch script stopped the player for a line not met in its time.
    int GetTouchScriptStatus() const;

    void DidFinishLaunching(shell::Application& application) override;

    // The push service's answers, handed to the engine; each delivery is logged, as nothing is
    // drawn for it.
    void DidRegister(const std::vector<uint8_t>& deviceToken) override;
    void DidFailToRegister(const std::string& localizedDescription) override;
    void DidReceivePayload(const social::PropertyList& payload) override;
    void DidReceiveLocalNotification(const social::LocalNotification& notification) override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void DidReceiveMemoryWarning() override;
    void WillTerminate() override;
    // Closes the social view shown over the game, as a tap on it does.
    void DidPressEscape() override;

    void DidAccelerate(const shell::Acceleration& acceleration) override;

    void TouchesBegan(const shell::TouchSet& touches, const shell::TouchSet& allTouches) override;
    void TouchesMoved(const shell::TouchSet& touches, const shell::TouchSet& allTouches) override;
    void TouchesEnded(const shell::TouchSet& touches, const shell::TouchSet& allTouches) override;
    void TouchesCancelled(const shell::TouchSet& touches,
                          const shell::TouchSet& allTouches) override;

    // --- what the engine's shell callbacks do -------------------------------------------------
    // Opens the window and its views, then the GL context and the surface.
    bool OpenEAGL(shell::Window** window, int* width, int* height, int* api);
    // Re-times the display link.
    void FramerateChanged(int fps);
    shell::GLView* GetGLView();
    VektuViewController* GetViewController() { return m_ViewController.get(); }
    void SetAllowOrientationDetection(bool allow) { m_Rotation.allowOrientationDetection = allow; }

    // --- the system's rotation questions (through VektuViewController) -------------------------
    bool ShouldAutorotateToInterfaceOrientation(int interfaceOrientation);
    void WillRotateToInterfaceOrientation(int interfaceOrientation);
    void DidRotateFromInterfaceOrientation(int previousInterfaceOrientation);

    // One frame; the display link calls it after letting pending events through.
    void Repaint();
    shell::DisplayLink* GetDisplayLink() { return m_DisplayLink.get(); }
    int GetRepaintCount() const { return m_RepaintCount; }

private:
    void PrepareRunLoop();
    void StartNotificationServices();
    void StartAdService();
    void PollNotificationServices();
    void RepaintDisplayLink();
    void RegisterAccelerometer();
    void WatchAccelerometer();
    void HandleOrientationRequest();
    void RenderFramesWithoutPresent(int frames);
    void PlayTouchScript();
    void CreateSplashView();
    void RemoveSplashScreen();

    shell::Application* m_Application = nullptr;
    std::unique_ptr<shell::DisplayLink> m_DisplayLink;
    std::unique_ptr<VektuViewController> m_ViewController;
    AccelerometerWatchdog m_AccelerometerWatchdog;
    AutorotationState m_Rotation;
    ScreenOrientation m_CurrentOrientation = kPortrait;
    bool m_AccelerometerIsActive = false;
    bool m_DidResignActive = false;
    bool m_GLESContextCreated = false;
    shell::TouchScriptPlayer m_TouchScript;
    // Made with the first frame when there is a script to play.
    std::unique_ptr<TouchScriptRunHost> m_TouchScriptHost;
    bool m_HasTouchScript = false;
    ShownViewCover m_ViewCover;
    int m_QuitAfterFrames = 0;
    int m_RepaintCount = 0;
    std::unique_ptr<social::LocalPushService> m_PushService;
    std::unique_ptr<social::LocalNotificationService> m_LocalNotifications;
    social::LocalAdService* m_AdService = nullptr;
};
