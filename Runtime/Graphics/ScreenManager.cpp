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

ScreenManager* GetScreenManagerPtr()
{
    return nullptr;
}
