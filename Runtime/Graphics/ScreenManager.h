#pragma once

#include "Runtime/Graphics/ScreenOrientation.h"

// The one process-wide screen manager: the drawing surface's size, full-screen state, pending
// resolution requests, the cursor, and the screen orientation the engine asks for and the ones
// it allows. It lands with the device services (InitScreenManager creates it); until then there
// is none, GetScreenManagerPtr answers null and the members below do nothing.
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

    int GetWidth() const;
    int GetHeight() const;
    bool IsFullScreen() const;
    Resolution GetCurrentResolution() const;
    // Records the resolution as pending; the player loop applies it after the frame.
    void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    // Applies a resolution or full-screen change requested earlier.
    void SetRequestedResolution();

    void SetCursorInsideWindow(bool inside);
    void SetShowCursor(bool show);
    void SetLockCursor(bool lock);
    void SetAllowCursorLock(bool allow);

    // The orientation the engine asks the shell for (5: auto-rotation, 0: none).
    ScreenOrientation GetRequestedOrientation() const;
    void SetRequestedOrientation(ScreenOrientation orientation);
    // Bits of ScreenOrientationMask.
    int GetEnabledOrientations() const;
    void SetIsOrientationEnabled(int orientationMask, bool enabled);
    // The orientation the shell shows now: ignores values above 5 and the current one, otherwise
    // stores it and re-applies the resolution for it.
    void SetScreenOrientation(ScreenOrientation orientation);
};

void InitScreenManager();
void ReleaseScreenManager();
// Null while no screen manager exists.
ScreenManager* GetScreenManagerPtr();
