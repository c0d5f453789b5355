#pragma once

#include "Platform/Shell/DesktopInputMapping.h"
#include "Platform/Shell/RunLoop.h"
#include "Platform/Shell/SDLWindowHandle.h"
#include "Platform/Shell/Window.h"

#include <cstdint>
#include <map>
#include <memory>

union SDL_Event;

namespace shell
{
class Application;

// A desktop window showing the view upright at its bounds (it resizes when the view is turned).
// Its events are polled on the run loop: closing the window terminates the application, focus
// and minimising are the life cycle, the mouse and keys go through the desktop mapping, a
// touch screen's fingers are fingers, and typed text reaches the keyboard while it is shown.
// The desktop's screen saver follows the system's idle timer while the window is open.
class SDLWindow : public Window, private RunLoopSource
{
public:
    // How often the window's events are polled while nothing else wakes the loop.
    static constexpr double kEventPollInterval = 1.0 / 120.0;

    // Null, with the reason logged, when there is no display.
    static std::unique_ptr<SDLWindow> Open(Application& application, const char* title);
    ~SDLWindow() override;

    void MakeKeyAndVisible() override;
    std::unique_ptr<GLContext> CreateContext() override;

private:
    SDLWindow(Application& application, std::shared_ptr<SDLWindowHandle> handle);

    double GetNextFireTime() const override { return m_NextPoll; }
    bool Perform(double now) override;

    void HandleEvent(const SDL_Event& event, double now);
    void HandleWindowEvent(const SDL_Event& event);
    void HandleKey(const SDL_Event& event, bool down);
    void HandleFinger(const SDL_Event& event, double now);
    void ResizeToView();

    Application& m_Application;
    std::shared_ptr<SDLWindowHandle> m_Handle;
    DesktopInputMapping m_Mapping;
    double m_NextPoll = 0.0;
    std::map<int64_t, int> m_ScreenFingers;
    int m_NextScreenFinger = 100;
};
} // namespace shell
