#include "Runtime/Camera/FlareManager.h"

// There is no flare asset or registry before lens flares land, so these members are never
// reached.

Flare* ResolveFlare(const PPtr<Flare>&)
{
    return nullptr;
}

int FlareManager::AddFlare()
{
    return -1;
}

void FlareManager::UpdateFlare(int, Flare*, const Vector3f&, bool, float, const ColorRGBAf&,
                               uint32_t, uint32_t)
{
}

void FlareManager::DeleteFlare(int) {}

void FlareManager::RenderFlares() {}

FlareManager* GetFlareManagerPtr()
{
    return nullptr;
}
