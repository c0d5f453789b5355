#include "Runtime/Graphics/RenderBufferManager.h"

// No pool is made before the graphics device lands, so the members are never reached.

void RenderBufferManager::InitRenderBufferManager() {}

void RenderBufferManager::CleanupRenderBufferManager() {}

void RenderBufferManager::GarbageCollect() {}

void RenderBufferManager::Cleanup() {}

RenderTexture* RenderBufferManager::GetTempBuffer(int, int, DepthBufferFormat, RenderTextureFormat,
                                                  bool, bool, RenderTextureReadWrite)
{
    return nullptr;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture*) {}

RenderBufferManager* GetRenderBufferManagerPtr()
{
    return nullptr;
}
