/*
 * Implements the screen manager for a device whose screen has one size and turns. The orientation
 * decides which side of a requested size is the width, and each size change is passed to the
 * render manager and saved in the player preferences. The screen timeout is reduced to the system
 * idle timer being on or off.
 */
#include "PlatformDependent/zIzedoRadiru/ScreenManagerIPhone.h"

#include "Platform/System/IdleTimer.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Misc/PlayerSettings.h"

#include <algorithm>

namespace
{
const int kRefreshRate = 60;
const int kIdleTimeout = 15;
const int kNeverTimeout = -1;
// Saved preferences are found by these exact strings, so changing one loses the value stored under
// it.
const char* const kWidthKey = "Screenmanager Resolution Width";
const char* const kHeightKey = "Screenmanager Resolution Height";
const char* const kFullscreenKey = "Screenmanager Is Fullscreen mode";

ScreenOrientation RequestedOrientationFromSettings(int defaultScreenOrientation)
{
    switch (defaultScreenOrientation)
    {
    case PlayerSettings::kPortrait:
        return kPortrait;
    case PlayerSettings::kPortraitUpsideDown:
        return kPortraitUpsideDown;
    case PlayerSettings::kLandscapeRight:
        return kLandscapeRight;
    case PlayerSettings::kLandscapeLeft:
        return kLandscapeLeft;
    case PlayerSettings::kAutoRotation:
        return kAutoRotation;
    default:
        return kScreenOrientationUnknown;
    }
}
} // namespace

// Orders the two sides by orientation: 960 by 640 becomes 640 by 960 in portrait and stays as it
// is in landscape. Under any other orientation the size is kept, but the window rectangle and
// preferences are still written. The fullscreen and refresh rate arguments are ignored.
bool ScreenManagerIPhone::SetResolutionImmediate(int width, int height, bool, int)
{
    switch (GetScreenOrientation())
    {
    case kPortrait:
    case kPortraitUpsideDown:
        SetSize(std::min(width, height), std::max(width, height));
        break;
    case kLandscapeLeft:
    case kLandscapeRight:
        SetSize(std::max(width, height), std::min(width, height));
        break;
    default:
        break;
    }
    // Read back through GetWidth and GetHeight, so the renderer and preferences get the ordered
    // size and not the arguments.
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->SetWindowRect(
            Rectf(0.0F, 0.0F, static_cast<float>(GetWidth()), static_cast<float>(GetHeight())));
    PlayerPrefs::SetInt(kWidthKey, GetWidth());
    PlayerPrefs::SetInt(kHeightKey, GetHeight());
    PlayerPrefs::SetInt(kFullscreenKey, IsFullScreen() ? 1 : 0);
    return true;
}

ScreenManager::Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    Resolution resolution;
    resolution.width = GetWidth();
    resolution.height = GetHeight();
    resolution.refreshRate = kRefreshRate;
    return resolution;
}

int ScreenManagerIPhone::GetScreenTimeout() const
{
    return platform::IsIdleTimerDisabled() ? kNeverTimeout : kIdleTimeout;
}

// Only kNeverTimeout disables the idle timer. Any other value enables it and its length is lost:
// after setting 30, GetScreenTimeout returns 15.
void ScreenManagerIPhone::SetScreenTimeout(int timeout)
{
    platform::SetIdleTimerDisabled(timeout == kNeverTimeout);
}

float ScreenManagerIPhone::GetDPI() const
{
    return iphone::EstimateScreenDPI();
}

void ScreenManagerIPhone::SetScreenOrientation(ScreenOrientation orientation)
{
    // The unsigned cast turns negative values into large ones, so a single comparison rejects both
    // ends of the range.
    if (orientation == GetScreenOrientation() || static_cast<unsigned>(orientation) > kAutoRotation)
        return;
    // The base class goes first because SetResolutionImmediate orders the sides by the current
    // orientation: turning from portrait to landscape makes 640 by 960 into 960 by 640.
    ScreenManager::SetScreenOrientation(orientation);
    SetResolutionImmediate(GetWidth(), GetHeight(), true, kRefreshRate);
}

void ApplyOrientationSettings(const PlayerSettings& settings, ScreenManager& screen)
{
    // Pairs each screen mask with its player setting, since the two use separate constants.
    const struct
    {
        int mask;
        int permission;
    } permissions[] = {
        {kPortraitMask, PlayerSettings::kPortrait},
        {kPortraitUpsideDownMask, PlayerSettings::kPortraitUpsideDown},
        {kLandscapeRightMask, PlayerSettings::kLandscapeRight},
        {kLandscapeLeftMask, PlayerSettings::kLandscapeLeft},
    };
    for (const auto& permission : permissions)
        screen.SetIsOrientationEnabled(permission.mask,
                                       settings.GetAutoRotationAllowed(permission.permission));
    // Requested last, so the allowed orientations are already in place.
    screen.SetRequestedOrientation(
        RequestedOrientationFromSettings(settings.GetDefaultScreenOrientation()));
}
