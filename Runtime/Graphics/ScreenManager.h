#pragma once

#include "Runtime/Graphics/ScreenOrientation.h"

#include <vector>

// The one process-wide screen manager: the drawing surface's size in pixels, the full-screen
// state, pending resolution and full-screen requests (applied by the player loop after each
// frame), the cursor, the screen timeout, and the screen orientation shown now, the one asked
// for and the ones the device may turn to. The base is a platform without a cursor and without
// resolution switching; InitScreenManager makes the device's (ScreenManagerIPhone). Main thread
// only.
class ScreenManager
{
public:
    struct Resolution
    {
        int width = 0;
        int height = 0;
        int refreshRate = 0;
        int reserved = 0;
    };

    virtual ~ScreenManager() = default;

    // Applies the pending resolution (once both its width and height are given), then the
    // pending full-screen switch.
    virtual void SetRequestedResolution();
    // False: this platform cannot change the resolution.
    virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate);
    // The resolutions the screen offers; none here.
    virtual std::vector<Resolution> GetResolutions(int minimumRefreshRate, bool onlyFullScreen);
    virtual Resolution GetCurrentResolution() const;
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}
    virtual bool GetAllowLayeredRendering() const { return true; }
    virtual void SetAllowLayeredRendering(bool) {}
    // Seconds without a touch before the screen dims; -1 for never.
    virtual int GetScreenTimeout() const { return -1; }
    virtual void SetScreenTimeout(int) {}
    virtual bool GetIsFocused() const { return true; }
    virtual void SetIsFocused(bool) {}
    virtual bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0F; }
    virtual bool IsFullScreen() const { return m_IsFullscreen; }
    virtual ScreenOrientation GetScreenOrientation() const { return m_ScreenOrientation; }
    // The orientation the view is shown in now.
    virtual void SetScreenOrientation(ScreenOrientation orientation);
    // The surface's size in pixels, as the graphics device's surface has it.
    virtual void SetupScreenManagerEditor(int width, int height);

    // Records the resolution as pending; the player loop applies it after the frame.
    void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    // Records a pending full-screen switch.
    void RequestSetFullscreen(bool fullscreen);
    // Re-applies the current size full screen or windowed, unless it already is; a device that
    // cannot switch to full screen takes every request as windowed.
    void SetIsFullScreenImmediate(bool fullscreen);
    // Forbidding the lock also unlocks the cursor.
    void SetAllowCursorLock(bool allow);

    // The orientation the engine asks the shell for (5: auto-rotation, 0: none).
    ScreenOrientation GetRequestedOrientation() const { return m_RequestedOrientation; }
    void SetRequestedOrientation(ScreenOrientation orientation)
    {
        m_RequestedOrientation = orientation;
    }
    // Bits of ScreenOrientationMask.
    int GetEnabledOrientations() const { return m_EnabledOrientations; }
    void SetIsOrientationEnabled(int orientationMask, bool enabled);

protected:
    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }

private:
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    // -1 none, 0 windowed, 1 full screen.
    int m_RequestedFullscreenSwitch = -1;
    int m_RequestedRefreshRate = -1;
    bool m_RequestedFullscreen = false;
    bool m_AllowCursorLock = true;
    bool m_CursorInsideWindow = false;
    bool m_IsFullscreen = false;
    int m_Width = 0;
    int m_Height = 0;
    int m_EnabledOrientations = 0;
    ScreenOrientation m_ScreenOrientation = kPortrait;
    ScreenOrientation m_RequestedOrientation = kScreenOrientationUnknown;
};

// Makes the device's screen manager the global one; the engine's start-up calls it once.
void InitScreenManager();
// Puts a screen manager (made with VEKTU_NEW, or null) in the global slot and hands back the one
// it replaces, which the caller then owns: a host or a test stands in a screen the device is not
// (one whose cursor is locked, say).
ScreenManager* ExchangeScreenManager(ScreenManager* screen);
void ReleaseScreenManager();
ScreenManager& GetScreenManager();
// Null while no screen manager exists.
ScreenManager* GetScreenManagerPtr();
