#include "Runtime/Camera/HaloManager.h"

// No level has a halo manager before halos land, so these members are never reached.

int HaloManager::AddHalo()
{
    return 0;
}

void HaloManager::UpdateHalo(int, const Vector3f&, const ColorRGBA32&, float, uint32_t) {}

void HaloManager::DeleteHalo(int) {}

HaloManager* GetHaloManagerPtr()
{
    return nullptr;
}
