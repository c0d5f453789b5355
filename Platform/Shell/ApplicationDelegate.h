#pragma once

namespace shell
{
class Application;

// Receives the application's life-cycle events on the main thread, in the order a phone sends
// them: launch finished, then become active; resign active before entering the background;
// enter the foreground before becoming active again; terminate last.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual void DidFinishLaunching(Application& application) = 0;
    virtual void DidBecomeActive() = 0;
    virtual void WillResignActive() = 0;
    virtual void DidEnterBackground() = 0;
    virtual void WillEnterForeground() = 0;
    virtual void DidReceiveMemoryWarning() = 0;
    virtual void WillTerminate() = 0;
    // The desktop's Escape key, which closes what a phone's user closes with a tap.
    virtual void DidPressEscape() {}
};
} // namespace shell
