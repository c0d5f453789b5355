#include "Runtime/Graphics/RenderBufferManager.h"

// No pool is made before the graphics device lands, so the members are never reached.

void RenderBufferManager::InitRenderBufferManager() {}

void RenderBufferManager::CleanupRenderBufferManager() {}

void RenderBufferManager::GarbageCollect() {}

void RenderBufferManager::Cleanup() {}

RenderBufferManager* GetRenderBufferManagerPtr()
{
    return nullptr;
}
