#pragma once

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
};

// Null while no pool exists.
RenderBufferManager* GetRenderBufferManagerPtr();
