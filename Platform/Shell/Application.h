#pragma once

#include "Platform/Shell/Accelerometer.h"
#include "Platform/Shell/ApplicationDelegate.h"
#include "Platform/Shell/Device.h"
#include "Platform/Shell/InputInjector.h"
#include "Platform/Shell/Keyboard.h"
#include "Platform/Shell/Orientation.h"
#include "Platform/Shell/RunLoop.h"
#include "Platform/Shell/Window.h"

#include <atomic>
#include <memory>
#include <string>

namespace shell
{
// The screen the application runs on and how it shows.
struct ShellOptions
{
    bool headless = false;
    // The screen in portrait, in points, and its pixels per point.
    float screenWidth = 320.0f;
    float screenHeight = 480.0f;
    float screenScale = 1.0f;
    std::string title = "Vektu";
};

// The running application: its main-thread run loop, its one window, the device and its
// accelerometer, the keyboard, and the life cycle it reports to its delegate. Run drives
// everything from the loop until the application terminates. With a display the window is an
// SDL window and the desktop's events arrive through it; headless there is no window on screen
// and events come only from the injector. While it exists its device, keyboard and run loop are
// the current ones, which system services find without a reference to the application. Main
// thread only, except where a member says otherwise.
class Application
{
public:
    // True when VEKTU_HEADLESS is "1", or when neither DISPLAY nor WAYLAND_DISPLAY is set.
    static bool ShouldRunHeadless();
    // The options of the process: headless as ShouldRunHeadless says, the default screen.
    static ShellOptions GetDefaultOptions();

    Application(ShellClock& clock, const ShellOptions& options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    RunLoop& GetRunLoop() { return m_RunLoop; }
    ShellClock& GetClock() { return m_RunLoop.GetClock(); }
    Accelerometer& GetAccelerometer() { return m_Accelerometer; }
    Device& GetDevice() { return m_Device; }
    Keyboard& GetKeyboard() { return m_Keyboard; }
    InputInjector& GetInjector() { return m_Injector; }
    bool IsHeadless() const { return m_Options.headless; }
    float GetScreenWidth() const { return m_Options.screenWidth; }
    float GetScreenHeight() const { return m_Options.screenHeight; }
    float GetScreenScale() const { return m_Options.screenScale; }

    // Opens the window with the screen's bounds (one per application: later calls return it).
    // Null, with the reason logged, when no window can be opened on this machine.
    Window* CreateWindow();
    Window* GetWindow() { return m_Window.get(); }

    // Launches (DidFinishLaunching, then DidBecomeActive), runs the loop until Terminate, then
    // reports WillTerminate. Returns the exit status, 0.
    int Run(ApplicationDelegate& delegate);
    // From any thread: ends Run after the current task.
    void Terminate();

    // Life-cycle changes from the window or the injector. Each is reported once, in the phone's
    // order: entering the background while active resigns first, becoming active from the
    // background enters the foreground first. Resigning cancels the fingers on the view.
    void SetActive(bool active);
    void SetInBackground(bool background);
    void ReceiveMemoryWarning();
    void PressEscape();
    bool IsActive() const { return m_Active; }
    bool IsInBackground() const { return m_InBackground; }

    // The view's rotation questions go to this delegate when the device turns (or the
    // orientation notification is posted); a yes lays the view out for the new orientation.
    void SetRotationDelegate(InterfaceRotationDelegate* delegate) { m_RotationDelegate = delegate; }
    InterfaceOrientation GetInterfaceOrientation() const { return m_InterfaceOrientation; }
    void SetStatusBarOrientation(InterfaceOrientation orientation)
    {
        m_StatusBarOrientation = orientation;
    }
    InterfaceOrientation GetStatusBarOrientation() const { return m_StatusBarOrientation; }

private:
    class TerminationSignals;

    void DeviceOrientationChanged();

    ShellOptions m_Options;
    RunLoop m_RunLoop;
    Accelerometer m_Accelerometer;
    Device m_Device;
    Keyboard m_Keyboard;
    InputInjector m_Injector;
    std::unique_ptr<Window> m_Window;
    ApplicationDelegate* m_Delegate = nullptr;
    InterfaceRotationDelegate* m_RotationDelegate = nullptr;
    InterfaceOrientation m_InterfaceOrientation = kInterfaceOrientationPortrait;
    InterfaceOrientation m_StatusBarOrientation = kInterfaceOrientationPortrait;
    bool m_Active = false;
    bool m_InBackground = false;
};
} // namespace shell
