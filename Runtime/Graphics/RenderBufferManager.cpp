/*
 * Lends render textures and takes them back for later requests. GetTempBuffer settles the size,
 * format and sRGB mode, then takes a matching texture from the free list or makes a new one;
 * either way it enters the taken set. ReleaseTempBuffer moves it to the free list, stamped with
 * the collection count. GarbageCollect advances that count and destroys the entries that waited
 * too long, so it has to be called regularly for unused textures to go.
 */
#include "Runtime/Graphics/RenderBufferManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>

namespace
{
RenderBufferManager* gRenderBufferManager = nullptr;

// Collections a free texture survives.
const int32_t kMaxFreeAge = 15;
const int kScreenSize = -1;

bool WantsSRGB(RenderTextureReadWrite readWrite)
{
    if (readWrite == kRTReadWriteDefault)
        return GetActiveColorSpace() == kLinearColorSpace;
    return readWrite == kRTReadWriteSRGB;
}

// A side taken from the current camera's screen viewport: -1 asks for it, other values stay.
int ScreenSide(int requested, float viewportSide)
{
    // Adding 0.5 before the cast rounds to the nearest pixel: a viewport side of 1279.6 gives
    // 1280.
    return requested == kScreenSize ? static_cast<int>(viewportSide + 0.5F) : requested;
}
} // namespace

void RenderBufferManager::InitRenderBufferManager()
{
    if (gRenderBufferManager == nullptr)
        gRenderBufferManager = new RenderBufferManager();
}

void RenderBufferManager::CleanupRenderBufferManager()
{
    // Deleting the pool frees its lists but destroys no textures; Cleanup does that and has to run
    // before.
    delete gRenderBufferManager;
    gRenderBufferManager = nullptr;
}

RenderBufferManager& GetRenderBufferManager()
{
    // Needs InitRenderBufferManager to have run. Callers that may run without a pool use
    // GetRenderBufferManagerPtr.
    return *gRenderBufferManager;
}

RenderBufferManager* GetRenderBufferManagerPtr()
{
    return gRenderBufferManager;
}

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, DepthBufferFormat depth,
                                                  RenderTextureFormat format, bool cubemap,
                                                  bool discardOnReuse,
                                                  RenderTextureReadWrite readWrite)
{
    // Pooled textures hold resolved formats, so the request is resolved too before it is compared.
    // The sRGB rule below repeats the one in RenderTexture::SetSRGBReadWrite for the same reason.
    const int deviceFormat = ResolveDefaultRenderTextureFormat(format);
    // A texture keeps sRGB only in linear space: asked for elsewhere, it would never match a free
    // texture again.
    const bool sRGB = WantsSRGB(readWrite) && GetActiveColorSpace() == kLinearColorSpace &&
                      deviceFormat != ResolveDefaultRenderTextureFormat(kRTFormatDefaultHDR);
    if (width > 0 && height > 0)
    {
        if (cubemap && (!IsPowerOfTwo(static_cast<uint32_t>(width)) || width != height))
            return nullptr;
    }
    else
    {
        RenderManager* manager = GetRenderManagerPtr();
        const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        if (cubemap || camera == nullptr)
            return nullptr;
        // One side may be fixed: a request of -1 by 256 under a viewport 1280 wide becomes 1280 by
        // 256.
        const Rectf viewport = camera->GetScreenViewportRect();
        width = ScreenSide(width, viewport.width);
        height = ScreenSide(height, viewport.height);
    }
    if (RenderTexture* reused =
            TakeFree(width, height, depth, deviceFormat, cubemap, sRGB, discardOnReuse))
        return reused;
    return MakeTexture(width, height, depth, deviceFormat, cubemap, sRGB);
}

RenderTexture* RenderBufferManager::TakeFree(int width, int height, int depth, int format,
                                             bool cubemap, bool sRGB, bool discardOnReuse)
{
    // Releases are added at the back, so the texture that has waited longest is tried first.
    for (FreeList::iterator it = m_FreeTextures.begin(); it != m_FreeTextures.end(); ++it)
    {
        RenderTexture* texture = it->texture;
        // A reference can resolve to null once its texture is destroyed elsewhere. Such an entry
        // is passed over here and dropped by GarbageCollect when it gets old.
        if (texture == nullptr || texture->GetDepthFormat() != depth ||
            texture->GetColorFormat() != format || texture->GetIsCubemap() != cubemap ||
            texture->GetSRGBReadWrite() != sRGB || texture->GetDataWidth() != width ||
            texture->GetDataHeight() != height)
            continue;
        // Copied into the taken set before the erase, which ends the life of the entry that the
        // iterator points to.
        m_TakenTextures.insert(it->texture);
        m_FreeTextures.erase(it);
        // Removes sampling settings left by the previous borrower, so a reused texture starts like
        // a new one, with clamped wrapping.
        texture->GetSettings().Reset();
        texture->GetSettings().m_WrapMode = kTexWrapClamp;
        if (discardOnReuse)
            texture->DiscardContents();
        return texture;
    }
    return nullptr;
}

RenderTexture* RenderBufferManager::MakeTexture(int width, int height, int depth, int format,
                                                bool cubemap, bool sRGB)
{
    ++m_CreatedCount;
    RenderTexture* texture = static_cast<RenderTexture*>(
        Object::Produce(ClassID(RenderTexture), 0, kMemBaseObject, kCreateOnMainThread));
    texture->Reset();
    texture->SetHideFlags(Object::kNotSaved);
    texture->SetName(("TempBuffer " + std::to_string(m_CreatedCount)).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(format);
    texture->SetDepthFormat(depth);
    texture->SetIsCubemap(cubemap);
    // Comes after SetColorFormat, because the sRGB setter looks at the stored colour format.
    texture->SetSRGBReadWrite(sRGB);
    // Puts the texture on the list that RenderTexture::ReleaseAll walks. Its surfaces are not made
    // yet; activating it or grabbing pixels into it creates them.
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m_TakenTextures.insert(PPtr<RenderTexture>(texture));
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // Membership in the taken set also catches a second release of the same texture, which would
    // otherwise put it on the free list twice and lend it to two callers.
    TakenSet::iterator taken = m_TakenTextures.find(PPtr<RenderTexture>(texture));
    if (taken == m_TakenTextures.end())
    {
        ErrorStringObjectID("Attempting to release RenderTexture that were not gotten as a temp "
                            "buffer",
                            texture->GetInstanceID());
        return;
    }
    m_TakenTextures.erase(taken);
    m_FreeTextures.push_back(FreeEntry{m_CollectionCount, PPtr<RenderTexture>(texture)});
}

void RenderBufferManager::GarbageCollect()
{
    // The count wraps around after 2^32 frames; an entry from before the wrap is old.
    m_CollectionCount = static_cast<int32_t>(static_cast<uint32_t>(m_CollectionCount) + 1U);
    for (FreeList::iterator it = m_FreeTextures.begin(); it != m_FreeTextures.end();)
    {
        // The subtraction is done in 64 bits so that it cannot overflow. A texture released at
        // count 100 is kept at 115, where its age is 15, and destroyed at 116. One released at
        // 2147483647 has a negative age after the wrap and goes at once.
        const int64_t age =
            static_cast<int64_t>(m_CollectionCount) - static_cast<int64_t>(it->releasedAt);
        if (age <= kMaxFreeAge && age >= 0)
        {
            ++it;
            continue;
        }
        if (RenderTexture* texture = it->texture)
            DestroySingleObject(texture);
        it = m_FreeTextures.erase(it);
    }
}

void RenderBufferManager::Cleanup()
{
    for (const FreeEntry& entry : m_FreeTextures)
        if (RenderTexture* texture = entry.texture)
            DestroySingleObject(texture);
    // Textures still lent out are destroyed as well, so borrowers must not use their pointers
    // afterwards.
    for (const PPtr<RenderTexture>& taken : m_TakenTextures)
        if (RenderTexture* texture = taken)
            DestroySingleObject(texture);
    m_FreeTextures.clear();
    m_TakenTextures.clear();
}
