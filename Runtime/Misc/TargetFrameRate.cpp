/*
 * Keeps the requested rate in a global and works out the rate that really applies on each query,
 * so a change of quality level or screen mode counts at the next call.
 */
#include "Runtime/Misc/TargetFrameRate.h"

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/QualitySettings.h"

#include <algorithm>

namespace
{
const int kUnlimitedFrameRate = 1000;
const int kDefaultRefreshRate = 60;

int gTargetFrameRate = -1;
FramerateChangeListener gFramerateChangeListener = nullptr;

// vSyncCount must be above 0, as it divides. The division drops the remainder: 60 Hz with 2 gives
// 30, 75 Hz with 2 gives 37.
int VSyncFrameRate(int vSyncCount)
{
    int refreshRate = 0;
    if (const ScreenManager* screen = GetScreenManagerPtr())
        refreshRate = screen->GetCurrentResolution().refreshRate;
    if (refreshRate <= 0)
        refreshRate = kDefaultRefreshRate;
    return refreshRate / vSyncCount;
}
} // namespace

void SetFramerateChangeListener(FramerateChangeListener listener)
{
    gFramerateChangeListener = listener;
}

void SetTargetFrameRate(int fps)
{
    // Stored before the call, so a listener that reads the rate back gets the new one.
    gTargetFrameRate = fps;
    if (gFramerateChangeListener != nullptr)
        gFramerateChangeListener(fps);
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

int GetTargetFrameRateFromScripting()
{
    return gTargetFrameRate;
}

int GetActualTargetFrameRate()
{
    int rate = gTargetFrameRate;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Stored settings may hold no level at all.
    if (quality != nullptr && !quality->GetQualitySettings().empty())
    {
        const int vSyncCount = quality->GetCurrent().vSyncCount;
        // Vertical sync replaces the target even when the target is lower.
        if (vSyncCount > 0)
            rate = VSyncFrameRate(vSyncCount);
    }
    if (rate <= 0)
        return kUnlimitedFrameRate;
    return std::min(rate, kUnlimitedFrameRate);
}
