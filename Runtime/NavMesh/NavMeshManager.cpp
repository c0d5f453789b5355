#include "Runtime/NavMesh/NavMeshManager.h"

// No navigation manager is made before the navigation lands, so Update is never reached.

void NavMeshManager::Update() {}

NavMeshManager* GetNavMeshManagerPtr()
{
    return nullptr;
}
