#pragma once

#include "Runtime/Graphics/ScreenManager.h"

class PlayerSettings;

// The device's screen manager. A resolution request keeps the surface's two sides and orders
// them for the current orientation (the smaller one across in portrait, along in landscape), so
// turning the device swaps width and height; every resolution change resets the render
// manager's window rectangle and stores the size and full-screen flag in the player
// preferences. The full-screen flag itself never changes. The screen timeout is the system idle
// timer: 15 seconds while it runs, -1 (never) while it is off.
class ScreenManagerIPhone : public ScreenManager
{
public:
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
    // The current size at 60 Hz.
    Resolution GetCurrentResolution() const override;
    int GetScreenTimeout() const override;
    // -1 keeps the screen on; any other value lets it dim.
    void SetScreenTimeout(int timeout) override;
    float GetDPI() const override;
    // Ignores the current orientation and values above 5; otherwise stores it and re-applies the
    // size, which swaps width and height when the new orientation lies the other way.
    void SetScreenOrientation(ScreenOrientation orientation) override;
};

// The start-up orientations, right after the engine starts without graphics: each auto-rotation
// permission of the player settings enables its orientation, and "defaultScreenOrientation" is
// the orientation asked for (an unknown value asks for none).
void ApplyOrientationSettings(const PlayerSettings& settings, ScreenManager& screen);
