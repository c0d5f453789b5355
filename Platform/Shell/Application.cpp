/*
 * Binds the run loop, window, device, keyboard and delegates into one application life. The
 * constructor publishes the device, keyboard and run loop as the current ones; Run then launches
 * the delegate, activates and stays in the loop until Terminate stops it. SetActive and
 * SetInBackground call each other so that the delegate hears the intermediate steps in order. In a
 * headless run a polled source turns SIGINT and SIGTERM into Terminate. Turns of the device arrive
 * through an observer and need the rotation delegate's consent before the view changes.
 */
#include "Platform/Shell/Application.h"

#include "Platform/Shell/HeadlessWindow.h"
#include "Platform/Shell/SDLWindow.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace shell
{
namespace
{
// How long the system takes to turn the interface; only reported to the rotation delegate.
const double kRotationDuration = 0.3;

volatile std::sig_atomic_t s_TerminationRequested = 0;

void RequestTermination(int)
{
    s_TerminationRequested = 1;
}

bool IsSet(const char* name)
{
    // A variable that is set but empty counts as not set.
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}
} // namespace

// Without a window nothing else ends a headless run from outside: SIGINT and SIGTERM terminate
// the application as closing the window does. A handler may only set a flag; the loop polls it.
class Application::TerminationSignals : public RunLoopSource
{
public:
    static constexpr double kPollInterval = 0.05;

    explicit TerminationSignals(Application& application)
        : m_Application(application)
    {
        // Cleared before the handlers go in: a request left from an earlier run must not end this
        // one, and clearing afterwards could lose a new signal.
        s_TerminationRequested = 0;
        m_PreviousInterrupt = std::signal(SIGINT, RequestTermination);
        m_PreviousTerminate = std::signal(SIGTERM, RequestTermination);
        m_Application.GetRunLoop().AddSource(this);
    }

    ~TerminationSignals() override
    {
        m_Application.GetRunLoop().RemoveSource(this);
        std::signal(SIGINT, m_PreviousInterrupt);
        std::signal(SIGTERM, m_PreviousTerminate);
    }

    double GetNextFireTime() const override { return m_NextPoll; }

    bool Perform(double now) override
    {
        m_NextPoll = now + kPollInterval;
        if (s_TerminationRequested == 0)
            return false;
        s_TerminationRequested = 0;
        m_Application.Terminate();
        return true;
    }

private:
    Application& m_Application;
    double m_NextPoll = 0.0;
    void (*m_PreviousInterrupt)(int);
    void (*m_PreviousTerminate)(int);
};

bool Application::ShouldRunHeadless()
{
    const char* headless = std::getenv("VEKTU_HEADLESS");
    if (headless != nullptr && std::strcmp(headless, "1") == 0)
        return true;
    // Any other VEKTU_HEADLESS value, such as "0", does not force a window; the display variables
    // still decide.
    return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

ShellOptions Application::GetDefaultOptions()
{
    ShellOptions options;
    options.headless = ShouldRunHeadless();
    return options;
}

// The accelerometer adds itself to the run loop while it is constructed and removes itself when
// destroyed, so m_RunLoop must stay declared before it.
Application::Application(ShellClock& clock, const ShellOptions& options)
    : m_Options(options)
    , m_RunLoop(clock)
    , m_Accelerometer(m_RunLoop)
    , m_Keyboard(*this)
    , m_Injector(*this)
{
    m_Device.AddOrientationObserver([this] { DeviceOrientationChanged(); });
    Device::SetCurrent(&m_Device);
    Keyboard::SetCurrent(&m_Keyboard);
    RunLoop::SetMain(&m_RunLoop);
}

Application::~Application()
{
    // Each pointer is cleared only if it still refers to this application, so one that has since
    // been made current stays in place.
    if (Device::GetCurrent() == &m_Device)
        Device::SetCurrent(nullptr);
    if (Keyboard::GetCurrent() == &m_Keyboard)
        Keyboard::SetCurrent(nullptr);
    if (RunLoop::GetMain() == &m_RunLoop)
        RunLoop::SetMain(nullptr);
}

Window* Application::CreateWindow()
{
    if (m_Window)
        return m_Window.get();
    // A failed SDLWindow::Open leaves m_Window null, so the next call tries again.
    if (m_Options.headless)
        m_Window = std::make_unique<HeadlessWindow>(m_Options.screenWidth, m_Options.screenHeight);
    else
        m_Window = SDLWindow::Open(*this, m_Options.title.c_str());
    return m_Window.get();
}

int Application::Run(ApplicationDelegate& delegate)
{
    m_Delegate = &delegate;
    // Declared outside the if so that the handlers stay installed through launch, the loop and
    // WillTerminate; the previous ones return when Run does.
    std::unique_ptr<TerminationSignals> signals;
    if (m_Options.headless)
        signals = std::make_unique<TerminationSignals>(*this);
    delegate.DidFinishLaunching(*this);
    SetActive(true);
    m_RunLoop.Run();
    delegate.WillTerminate();
    m_Delegate = nullptr;
    return 0;
}

void Application::Terminate()
{
    m_RunLoop.Stop();
}

void Application::SetActive(bool active)
{
    if (active == m_Active)
        return;
    if (active)
    {
        // Does nothing unless in the background. The mutual calls end here because
        // SetInBackground(false) never calls SetActive.
        SetInBackground(false);
        m_Active = true;
        if (m_Delegate)
            m_Delegate->DidBecomeActive();
        return;
    }
    if (m_Window)
    {
        TouchTracker& touches = m_Window->GetView().GetTouchTracker();
        // The cancelled touches are dispatched before WillResignActive, so the view has let go of
        // its fingers when the delegate hears of the change.
        touches.CancelAll(GetClock().Now());
        touches.Dispatch();
    }
    m_Active = false;
    if (m_Delegate)
        m_Delegate->WillResignActive();
}

void Application::SetInBackground(bool background)
{
    if (background == m_InBackground)
        return;
    if (background)
    {
        // Resigns while m_InBackground is still false, so WillResignActive comes before
        // DidEnterBackground; an inactive application skips straight to the latter.
        SetActive(false);
        m_InBackground = true;
        if (m_Delegate)
            m_Delegate->DidEnterBackground();
        return;
    }
    m_InBackground = false;
    if (m_Delegate)
        m_Delegate->WillEnterForeground();
}

void Application::ReceiveMemoryWarning()
{
    if (m_Delegate)
        m_Delegate->DidReceiveMemoryWarning();
}

void Application::PressEscape()
{
    if (m_Delegate)
        m_Delegate->DidPressEscape();
}

void Application::DeviceOrientationChanged()
{
    const InterfaceOrientation target = InterfaceOrientationForDevice(m_Device.GetOrientation());
    if (target == kInterfaceOrientationNone || target == m_InterfaceOrientation ||
        m_RotationDelegate == nullptr)
        return;
    if (!m_RotationDelegate->ShouldAutorotateToInterfaceOrientation(target))
        return;
    // WillRotate runs while GetInterfaceOrientation still returns the old value, and DidRotate
    // runs once the orientation, view and keyboard have been updated. The status bar orientation
    // follows the turn, replacing whatever SetStatusBarOrientation had set.
    const InterfaceOrientation previous = m_InterfaceOrientation;
    m_RotationDelegate->WillRotateToInterfaceOrientation(target, kRotationDuration);
    m_InterfaceOrientation = target;
    m_StatusBarOrientation = target;
    if (m_Window)
    {
        GLView& view = m_Window->GetView();
        float width = 0.0f;
        float height = 0.0f;
        BoundsForInterfaceOrientation(target, m_Options.screenWidth, m_Options.screenHeight, &width,
                                      &height);
        view.SetRotation(RotationForInterfaceOrientation(target));
        view.SetBounds(width, height);
        m_Keyboard.ViewBoundsChanged();
    }
    m_RotationDelegate->DidRotateFromInterfaceOrientation(previous);
}
} // namespace shell
