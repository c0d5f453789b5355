// The orientation entry points stand apart from the player's life cycle, so that engine code
// asking them (the movie view) does not pull the app shell into tools.
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"

#include "Runtime/Graphics/ScreenManager.h"

ScreenOrientation VektuRequestedScreenOrientation()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetRequestedOrientation() : kScreenOrientationUnknown;
}

void VektuSetScreenOrientation(ScreenOrientation orientation)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetScreenOrientation(orientation);
}

bool VektuIsOrientationEnabled(int orientationMask)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && (screen->GetEnabledOrientations() & orientationMask) != 0;
}
