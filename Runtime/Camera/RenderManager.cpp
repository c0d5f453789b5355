#include "Runtime/Camera/RenderManager.h"

// No render manager is made before the cameras land, so these members are never reached.

void RenderManager::RenderCameras() {}

RenderManager* GetRenderManagerPtr()
{
    return nullptr;
}
