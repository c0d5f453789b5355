#include "Runtime/Camera/LODGroupManager.h"

// No manager is made before the cameras land, so these members are never reached.

void LODGroupManager::SetLODBias(float) {}

void LODGroupManager::SetMaximumLODLevel(int) {}

LODGroupManager* GetLODGroupManagerPtr()
{
    return nullptr;
}
