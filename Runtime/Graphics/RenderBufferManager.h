#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureFormat.h"

// Seam of the pool of temporary render textures. It lands with the graphics device; until then
// InitRenderBufferManager makes no pool, GetRenderBufferManagerPtr answers null and the members
// below are never reached.
class RenderBufferManager
{
public:
    static void InitRenderBufferManager();
    static void CleanupRenderBufferManager();

    // Counts frames and destroys every pooled texture unused for more than 15 frames.
    void GarbageCollect();
    // Releases every pooled texture.
    void Cleanup();
    // A pooled texture of that size and format (taken until released), or null.
    RenderTexture* GetTempBuffer(int width, int height, DepthBufferFormat depth,
                                 RenderTextureFormat format, bool cubemap, bool discardOnReuse,
                                 RenderTextureReadWrite readWrite);
    // Gives a taken texture back to the pool; null is ignored.
    void ReleaseTempBuffer(RenderTexture* texture);
};

// Null while no pool exists.
RenderBufferManager* GetRenderBufferManagerPtr();
