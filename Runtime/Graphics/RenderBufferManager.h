#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/memory_pool_allocator.h"

#include <cstdint>
#include <list>
#include <set>

// The pool of temporary render textures (image filters, grab passes, depth textures, scripts).
// A texture handed out belongs to its caller until released; a released one waits, with its
// surfaces, for a request of the same description, and is destroyed when 16 collections (about
// 16 frames) pass without one. The pool makes its textures itself, hidden and named
// "TempBuffer <n>". One global pool, made at engine start-up. Main thread only.
class RenderBufferManager
{
public:
    static void InitRenderBufferManager();
    static void CleanupRenderBufferManager();

    // Counts a collection and destroys every free texture released 16 or more collections ago.
    void GarbageCollect();
    // Destroys every texture the pool knows, taken or free.
    void Cleanup();
    // A pooled texture of that description, taken until released; null for a cube map that is
    // not square and a power of two, and for a size of 0 or less when there is no current camera
    // (-1 takes the camera's screen viewport size). 7 and 9 stand for the device's default
    // formats; read/write 0 follows the active colour space. The mip flag does not matter.
    RenderTexture* GetTempBuffer(int width, int height, DepthBufferFormat depth,
                                 RenderTextureFormat format, bool cubemap, bool discardOnReuse,
                                 RenderTextureReadWrite readWrite);
    // Gives a taken texture back to the pool; null is ignored, and a texture the pool did not
    // hand out is reported.
    void ReleaseTempBuffer(RenderTexture* texture);
    // How many textures are handed out and not released yet.
    int GetTakenCount() const { return static_cast<int>(m_TakenTextures.size()); }

private:
    struct FreeEntry
    {
        int32_t releasedAt;
        PPtr<RenderTexture> texture;
    };
    typedef std::list<FreeEntry, memory_pool_allocator<FreeEntry>> FreeList;
    typedef std::set<PPtr<RenderTexture>, std::less<PPtr<RenderTexture>>,
                     memory_pool_allocator<PPtr<RenderTexture>>>
        TakenSet;

    RenderTexture* TakeFree(int width, int height, int depth, int format, bool cubemap, bool sRGB,
                            bool discardOnReuse);
    RenderTexture* MakeTexture(int width, int height, int depth, int format, bool cubemap,
                               bool sRGB);

    FreeList m_FreeTextures;
    TakenSet m_TakenTextures;
    int32_t m_CreatedCount = 0;
    int32_t m_CollectionCount = 0;
};

RenderBufferManager& GetRenderBufferManager();
// Null while no pool exists.
RenderBufferManager* GetRenderBufferManagerPtr();
