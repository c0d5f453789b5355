/*
 * Keeps a video frame in CPU memory and copies it to a power-of-two GPU texture. InitVideoMemory
 * sizes both and fills them with a start colour; after that, UploadTextureData sends the current
 * buffer, padded at its right and bottom edges. Every instance enters a shared list on
 * construction, and the static functions walk that list to update, pause or stop them all.
 * UpdateVideoTextures clears the per-frame update flag, and uploads set it again.
 */
#include "Runtime/Video/BaseVideoTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const uint32_t kOpaqueBlack = 255;
// Texture buffers smaller than this are made on the stack.
const size_t kStackBufferBytes = 2000;
const size_t kBufferAlignment = 16;

std::vector<BaseVideoTexture*> gVideoList;
} // namespace

BaseVideoTexture::BaseVideoTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_VideoWidth(16)
    , m_VideoHeight(16)
    , m_TextureWidth(16)
    , m_TextureHeight(16)
    , m_PaddedWidth(0)
    , m_PaddedHeight(0)
    , m_ImageBuffer(nullptr)
    , m_ImageAllocation(nullptr)
    , m_IsPlaying(false)
    , m_DidUpdateThisFrame(false)
{
    // The list holds plain pointers and owns nothing; the destructor takes the entry out so that
    // the static walks never reach a destroyed texture.
    gVideoList.push_back(this);
}

BaseVideoTexture::~BaseVideoTexture()
{
    ReleaseVideoMemory();
    std::erase(gVideoList, this);
    // A texture made without a graphics device (tools, tests) never reached one.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DeleteTexture(m_TexID);
}

int BaseVideoTexture::GetRuntimeMemorySize() const
{
    // Counts the GPU texture at four bytes a texel, 1024 for the initial 16 x 16, and leaves out
    // the CPU buffer.
    return m_TextureWidth * m_TextureHeight * 4;
}

bool BaseVideoTexture::ExtractImage(ImageReference* destination, int) const
{
    if (m_ImageBuffer == nullptr)
        return false;
    // The row stride is the padded width while the image is only as wide as the video, so the
    // spare column and row are not copied out.
    destination->BlitImage(ImageReference(m_VideoWidth, m_VideoHeight, m_PaddedWidth * 4,
                                          GetBufferTextureFormat(), m_ImageBuffer));
    return true;
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    m_VideoWidth = width;
    m_VideoHeight = height;
    m_TextureWidth = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(width)));
    m_TextureHeight = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(height)));
    // One spare column and row are kept where the texture has room for them. A 640 x 480 video
    // gets a 1024 x 512 texture and a 641 x 481 buffer.
    m_PaddedWidth = std::min(width + 1, m_TextureWidth);
    m_PaddedHeight = std::min(height + 1, m_TextureHeight);

    // One spare row in front of the frame.
    const uint64_t pixels =
        static_cast<uint64_t>(std::max(m_PaddedWidth, 0)) * (std::max(m_PaddedHeight, 0) + 1);
    // Staying below 2^30 pixels keeps the byte count, four per pixel, below 2^32. The product is
    // formed in 64 bits so that it cannot wrap before this test.
    if (pixels >= (1ull << 30))
    {
        ErrorString("integer overflow in multiplication");
        return;
    }
    m_ImageAllocation = static_cast<uint32_t*>(
        VEKTU_MALLOC_ALIGNED(GetMemoryLabel(), pixels * sizeof(uint32_t), kBufferAlignment));
    // The frame starts one row into the block, so the block's own address is kept separately for
    // freeing.
    m_ImageBuffer = m_ImageAllocation + m_PaddedWidth;
    std::fill_n(m_ImageBuffer, static_cast<size_t>(m_PaddedWidth) * m_PaddedHeight, kOpaqueBlack);

    const size_t texels = static_cast<size_t>(m_TextureWidth) * m_TextureHeight;
    uint32_t stackTexels[kStackBufferBytes / sizeof(uint32_t)];
    std::vector<uint32_t> heapTexels;
    uint32_t* initial = stackTexels;
    // A 16 x 16 texture takes 1024 bytes and fits the stack array; 32 x 16 takes 2048 and goes to
    // the heap.
    if (texels * sizeof(uint32_t) >= kStackBufferBytes)
    {
        heapTexels.resize(texels);
        initial = heapTexels.data();
    }
    // The whole texture is filled because later uploads reach only the padded rectangle.
    std::fill_n(initial, texels, kOpaqueBlack);
    const TextureColorSpace space = GetUploadColorSpace();
    GfxDevice& device = GetGfxDevice();
    device.UploadTexture2D(m_TexID, kTexDimension2D, reinterpret_cast<const uint8_t*>(initial),
                           static_cast<int>(texels * sizeof(uint32_t)), m_TextureWidth,
                           m_TextureHeight, GetBufferTextureFormat(), 1, true, 0, 0, space);
    m_DidUpdateThisFrame = true;
    device.SetTextureParams(m_TexID, kTexDimension2D, kTexFilterBilinear, kTexWrapClamp, 1, false,
                            space);

    // The scale maps the 0 to 1 range onto the part holding video: 640 x 480 in 1024 x 512 gives
    // 0.625 and 0.9375. The test avoids dividing by zero.
    if (m_TextureWidth > 0 && m_TextureHeight > 0)
        SetUVScale(static_cast<float>(m_VideoWidth) / static_cast<float>(m_TextureWidth),
                   static_cast<float>(m_VideoHeight) / static_cast<float>(m_TextureHeight));
    NotifyUVScaleChanged();
}

void BaseVideoTexture::UploadTextureData()
{
    if (m_ImageBuffer == nullptr)
        return;
    const size_t rowPixels = static_cast<size_t>(m_PaddedWidth);
    // Bilinear filtering at the frame's edge also reads the neighbouring texel, so the last row is
    // repeated below the frame to keep the fill colour from bleeding in.
    if (m_VideoHeight < m_PaddedHeight && m_PaddedHeight > 1)
        std::memcpy(m_ImageBuffer + m_VideoHeight * rowPixels,
                    m_ImageBuffer + (m_VideoHeight - 1) * rowPixels, rowPixels * sizeof(uint32_t));
    // Runs after the row copy and covers that extra row too, which also gives the corner texel the
    // frame's last pixel.
    if (m_VideoWidth < m_PaddedWidth && m_PaddedWidth > 1)
        for (int y = 0; y < m_PaddedHeight; ++y)
        {
            uint32_t* row = m_ImageBuffer + y * rowPixels;
            row[m_VideoWidth] = row[m_VideoWidth - 1];
        }
    GetGfxDevice().UploadTextureSubData2D(
        m_TexID, reinterpret_cast<const uint8_t*>(m_ImageBuffer),
        static_cast<int>(rowPixels * m_PaddedHeight * sizeof(uint32_t)), 0, 0, 0, m_PaddedWidth,
        m_PaddedHeight, GetBufferTextureFormat(), GetUploadColorSpace());
    m_DidUpdateThisFrame = true;
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    if (m_ImageAllocation != nullptr)
        VEKTU_FREE(GetMemoryLabel(), m_ImageAllocation);
    // With both pointers null a second release does nothing, and UploadTextureData and
    // ExtractImage return early.
    m_ImageAllocation = nullptr;
    m_ImageBuffer = nullptr;
}

void BaseVideoTexture::UpdateVideoTextures()
{
    // The index and the size read on each pass stay usable if an Update creates a video texture
    // and the list reallocates.
    for (size_t i = 0; i < gVideoList.size(); ++i)
    {
        BaseVideoTexture* texture = gVideoList[i];
        // Cleared before Update, so an upload made inside it leaves the flag set for this frame;
        // textures that are not playing are cleared too.
        texture->m_DidUpdateThisFrame = false;
        if (texture->m_IsPlaying)
            texture->Update();
    }
}

void BaseVideoTexture::PauseVideoTextures()
{
    for (BaseVideoTexture* texture : gVideoList)
        texture->Pause();
}

void BaseVideoTexture::StopVideoTextures()
{
    for (BaseVideoTexture* texture : gVideoList)
        texture->Stop();
}
