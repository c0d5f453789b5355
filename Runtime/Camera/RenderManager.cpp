#include "Runtime/Camera/RenderManager.h"

// No render manager is made before the cameras land, so these members are never reached.

void RenderManager::RenderOffscreenCameras() {}

void RenderManager::RenderCameras() {}

void RenderManager::SetWindowRect(const Rectf&) {}

void RenderManager::AddOnRenderObject(ListNode<MonoBehaviour>&) {}

RenderManager* GetRenderManagerPtr()
{
    return nullptr;
}
