#include "Runtime/Graphics/ScreenManager.h"

// No screen manager is made before the device services land, so these members are never reached.

int ScreenManager::GetWidth() const
{
    return 0;
}

int ScreenManager::GetHeight() const
{
    return 0;
}

bool ScreenManager::IsFullScreen() const
{
    return false;
}

ScreenManager::Resolution ScreenManager::GetCurrentResolution() const
{
    return Resolution();
}

void ScreenManager::RequestResolution(int, int, bool, int) {}

void ScreenManager::SetRequestedResolution() {}

void ScreenManager::SetCursorInsideWindow(bool) {}

void ScreenManager::SetShowCursor(bool) {}

void ScreenManager::SetLockCursor(bool) {}

void ScreenManager::SetAllowCursorLock(bool) {}

ScreenOrientation ScreenManager::GetRequestedOrientation() const
{
    return kScreenOrientationUnknown;
}

void ScreenManager::SetRequestedOrientation(ScreenOrientation) {}

int ScreenManager::GetEnabledOrientations() const
{
    return 0;
}

void ScreenManager::SetIsOrientationEnabled(int, bool) {}

void ScreenManager::SetScreenOrientation(ScreenOrientation) {}

void InitScreenManager() {}

void ReleaseScreenManager() {}

ScreenManager* GetScreenManagerPtr()
{
    return nullptr;
}
