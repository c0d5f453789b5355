#pragma once

// The one process-wide screen manager: the drawing surface's size, full-screen state and pending
// resolution requests. It lands with the device services (InitScreenManager creates it); until
// then there is none, GetScreenManagerPtr answers null and the members below do nothing.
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
};

// Null while no screen manager exists.
ScreenManager* GetScreenManagerPtr();
