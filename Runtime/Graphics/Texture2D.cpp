/*
 * Keeps a 2D texture's pixels in one block of main memory, holding one or more images with
 * optional mip chains, and makes device textures from it. Pixel calls read and write only that
 * block, so the device sees an edit when a later upload runs. A texture whose sides are both
 * powers of two gets one device texture; other sizes get two enlarged ones, one stretched and one
 * padded. Textures loaded on another thread wait in a locked queue until they are uploaded
 * together. A texture marked not readable drops its block after the upload, so pixel access then
 * fails and a reload goes back to disk.
 */
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CompressedImageCopy.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/ImageDecompression.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <limits>

IMPLEMENT_CLASS(Texture2D)
IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

bool Texture2D::s_ScreenReadAllowed = true;

namespace
{
// The longest side accepted both by InitTexture and by the check on stored data.
const int kMaxTextureSide = 10000;
const size_t kDataAlignment = 32;
// Queued uploads up to this many bytes run after the queue is unlocked; larger batches keep the
// lock, so the loading thread cannot queue more meanwhile.
const size_t kUnlockedUploadBytes = 524288;

// Guards the queue below, which the loading thread fills, the upload pass empties and the
// destructor edits.
Mutex g_UploadMutex;
// Holds plain pointers and owns nothing, so a texture must take itself out before it dies.
std::vector<Texture2D*> g_TexturesToUploadOnMainThread;

// Halves a side once per level but never goes below 1: a 100 x 3 image at mip 2 is 25 x 1, since 3
// >> 2 would give 0.
int LevelSize(int size, int mip)
{
    return std::max(size >> mip, 1);
}

// The bytes of a single image, with its whole mip chain when it has one; callers multiply by the
// image count themselves.
size_t ImageSizeOf(int width, int height, int format, bool mipMap)
{
    return mipMap ? CalculateImageMipMapSize(width, height, format)
                  : CalculateImageSize(width, height, format);
}

// What the single pixel reads return when the texture has no data or the image index is out of
// range.
const ColorRGBAf kWhite(1.0F, 1.0F, 1.0F, 1.0F);
} // namespace

// A block of images at one size and format: the texture's own data, or a buffer of the upload.
struct Texture2D::Representation
{
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int format = kTextureFormatNone;
    // Bytes of one image including its mip levels, and so also the distance between images within
    // the data.
    size_t imageSize = 0;
    int imageCount = 0;
    // Set only when the data was allocated for this block. While it is null the data is borrowed
    // and the destructor leaves it alone.
    const Texture2D* owner = nullptr;

    Representation() = default;
    // A copy would hold the same pointer and owner, and both destructors would free it.
    Representation(const Representation&) = delete;
    Representation& operator=(const Representation&) = delete;
    ~Representation()
    {
        // The owner also supplies the memory label, which has to be the one AllocateData used.
        if (owner != nullptr && data != owner->m_TexData)
            VEKTU_FREE(owner->GetDataLabel(), data);
    }
};

// Takes a second texture ID besides the one the base class holds. It stays reserved for the
// object's whole life, even if the size never calls for a padded device texture, and the
// destructor gives it back.
Texture2D::Texture2D(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_TexData(nullptr)
    , m_Width(0)
    , m_Height(0)
    , m_TextureFormat(kTextureFormatARGB32)
    , m_CompleteImageSize(0)
    , m_UnscaledTexID(GfxDevice::CreateTextureID())
    , m_ImageCount(0)
    , m_TextureDimension(kTexDimensionNone)
    , m_GLWidth(0)
    , m_GLHeight(0)
    , m_MipMap(false)
    , m_IsPowerOfTwo(true)
    , m_TextureUploaded(false)
    , m_UnscaledTextureUploaded(false)
    , m_IsReadable(true)
    , m_ReadAllowed(true)
    , m_IsUnreloadable(false)
{
}

Texture2D::~Texture2D()
{
    {
        // The queue may still hold this texture if it was loaded but never uploaded; leaving it
        // there would hand the next upload pass a dangling pointer.
        Mutex::AutoLock lock(g_UploadMutex);
        std::erase(g_TexturesToUploadOnMainThread, this);
    }
    // Must come before the ID is freed, because deleting the padded device texture still uses that
    // ID.
    DestroyTexture();
    GfxDevice::FreeTextureID(m_UnscaledTexID);
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Counts the object alone; the pixel block and the device textures are not in the figure.
int Texture2D::GetRuntimeMemorySize() const
{
    return static_cast<int>(sizeof(*this));
}

// --- data ----------------------------------------------------------------------------------------

MemLabelId Texture2D::GetDataLabel() const
{
    // Worked out again at each allocation and each free, so it must give the same answer for the
    // object's whole life.
    return GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

// Returns uninitialised memory. The spare pixel is not part of any stored size, so
// m_CompleteImageSize and the upload sizes leave it out.
uint8_t* Texture2D::AllocateData(size_t bytes, int format) const
{
    // Uncompressed pixel code may touch one pixel past the end.
    const size_t spare =
        IsAnyCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
    return static_cast<uint8_t*>(
        VEKTU_MALLOC_ALIGNED(GetDataLabel(), bytes + spare, kDataAlignment));
}

// The null pointer is how the other methods tell that there are no pixels, so it is cleared
// together with the free.
void Texture2D::FreeData()
{
    VEKTU_FREE(GetDataLabel(), m_TexData);
    m_TexData = nullptr;
}

void Texture2D::DeleteDeviceTextures()
{
    // The flags are set only by an upload, so a process without a device never reaches
    // GetGfxDevice here.
    if (m_TextureUploaded)
        GetGfxDevice().DeleteTexture(m_TexID);
    if (m_UnscaledTextureUploaded)
        GetGfxDevice().DeleteTexture(m_UnscaledTexID);
    m_TextureUploaded = false;
    m_UnscaledTextureUploaded = false;
}

void Texture2D::DestroyTexture()
{
    FreeData();
    DeleteDeviceTextures();
}

// Derives the device size from the data size: 100 x 60 becomes 128 x 64 and is not a power of two,
// with a texel size of 1/128 by 1/64. Must run again whenever the width or height changes.
void Texture2D::SetGLSize()
{
    m_GLWidth = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(m_Width)));
    m_GLHeight = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(m_Height)));
    m_IsPowerOfTwo = m_GLWidth == m_Width && m_GLHeight == m_Height;
    // A texture may have a zero side; the texel size then keeps its former value instead of
    // dividing by zero.
    if (m_GLWidth > 0 && m_GLHeight > 0)
        SetTexelSize(1.0F / static_cast<float>(m_GLWidth), 1.0F / static_cast<float>(m_GLHeight));
}

// Every check and the allocation come before any member changes, so a false return leaves the
// texture as it was. The new pixels are uninitialised and nothing is uploaded. Zero sides are
// accepted, and UploadTexture later skips them.
bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount)
{
    // The cast turns a negative width into a huge unsigned number, so one comparison rejects both
    // ends of the range.
    if (static_cast<unsigned>(width) > kMaxTextureSide || height < 0 || height > kMaxTextureSide)
    {
        ErrorStringObjectID("Texture has out of range widht / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorString("TextureFormat is invalid!");
        return false;
    }
    const bool mipMap = (flags & kTextureInitMipMap) != 0;
    const size_t imageSize = ImageSizeOf(width, height, format, mipMap);
    // Sizes are kept and passed on as int, so the total must fit in one, with room left for the
    // spare pixel AllocateData adds. At 2048 x 2048 in a 4-byte format without mipmaps an image
    // takes 16777216 bytes: 127 images pass and 128 are refused.
    const size_t limit =
        static_cast<size_t>(std::numeric_limits<int32_t>::max()) - GetMaxBytesPerPixel();
    if (imageCount < 0 || imageSize > limit ||
        (imageCount > 0 && imageSize * static_cast<size_t>(imageCount) > limit))
        return false;
    uint8_t* data = AllocateData(imageSize * static_cast<size_t>(imageCount), format);
    if (data == nullptr)
        return false;
    // Frees through m_TexData and the upload flags, so it has to run before the new block is
    // stored in m_TexData.
    if ((flags & kTextureInitKeepPrevious) == 0)
        DestroyTexture();
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = static_cast<int>(imageSize);
    m_TexData = data;
    m_MipMap = mipMap;
    m_ImageCount = imageCount;
    m_TextureDimension = kTexDimension2D;
    SetGLSize();
    return true;
}

// Always ends with one image, whatever the count was before. The old pixels are dropped, not
// rescaled, and the caller must fill and upload the new ones.
bool Texture2D::Resize(int width, int height, int format, bool mipMap)
{
    if (!m_IsReadable)
    {
        ErrorString("Texture is not readable.");
        return false;
    }
    if (IsAnyCompressedTextureFormat(format))
    {
        ErrorString("Can't resize to a compressed texture format");
        return false;
    }
    return InitTexture(width, height, format, mipMap ? kTextureInitMipMap : kTextureInitNoMipMap,
                       1);
}

// Levels of the device texture. This can exceed the levels in the data: a side of 100 reaches 1
// after 6 halvings, but its device side of 128 needs 7.
int Texture2D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) : 1;
}

// Levels really present in m_TexData; mip arguments for pixel access are checked against this
// count, not the device one.
int Texture2D::CountDataMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

// Images lie one after another, each with its full mip chain. For 64 x 64 in a 4-byte format with
// mipmaps an image takes 21844 bytes, so image 1, mip 1 starts at 21844 + 16384 = 38228. Neither
// index is checked, so callers must do it.
const uint8_t* Texture2D::GetLevelData(int image, int mip) const
{
    return m_TexData + static_cast<size_t>(image) * m_CompleteImageSize +
           CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, mip);
}

// The reference points straight into m_TexData and is valid only until that block is freed or
// replaced. Compressed formats are refused because their blocks have no rows of single pixels to
// write. The caller checks image and mip.
bool Texture2D::GetWriteImageReference(ImageReference* out, int image, int mip)
{
    if (m_TexData == nullptr || IsAnyCompressedTextureFormat(m_TextureFormat))
        return false;
    const int width = LevelSize(m_Width, mip);
    const int height = LevelSize(m_Height, mip);
    *out = ImageReference(width, height,
                          static_cast<int>(GetRowBytesFromWidthAndFormat(width, m_TextureFormat)),
                          m_TextureFormat, const_cast<uint8_t*>(GetLevelData(image, mip)));
    return true;
}

// --- stored form ---------------------------------------------------------------------------------

bool Texture2D::IsStoredFormConsistent(size_t byteCount) const
{
    // A texture stored without pixels passes whatever its other fields say.
    if (byteCount == 0 && m_CompleteImageSize == 0)
        return true;
    std::string problem;
    if (!IsValidTextureFormat(m_TextureFormat))
        problem = Format("its format %d is not valid", m_TextureFormat);
    else if (m_Width < 0 || m_Width > kMaxTextureSide || m_Height < 0 ||
             m_Height > kMaxTextureSide || m_ImageCount < 0)
        problem = Format("its size %d x %d with %d images is out of range", m_Width, m_Height,
                         m_ImageCount);
    else
    {
        // Reached only with a valid format and sides in range, which the size calculation relies
        // on. For 64 x 64 in a 4-byte format without mipmaps it gives 16384, so 6 images must
        // bring exactly 98304 bytes.
        const size_t imageSize = ImageSizeOf(m_Width, m_Height, m_TextureFormat, m_MipMap);
        if (static_cast<size_t>(m_CompleteImageSize) != imageSize ||
            byteCount != imageSize * static_cast<size_t>(m_ImageCount))
            problem = Format("its %zu bytes of image data do not make %d images of %d x %d in "
                             "format %d%s",
                             byteCount, m_ImageCount, m_Width, m_Height, m_TextureFormat,
                             m_MipMap ? " with mipmaps" : "");
    }
    if (problem.empty())
        return true;
    ErrorStringObjectID(Format("Texture '%s' is refused: %s", GetName(), problem.c_str()),
                        GetInstanceID());
    return false;
}

// --- lifecycle -----------------------------------------------------------------------------------

void Texture2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // An object just created in these modes has no pixels until InitTexture runs, and uploading it
    // would only log an error. In other modes missing pixels do reach UploadTexture and are
    // reported.
    const bool madeEmpty =
        (mode == kDefaultAwakeFromLoad || mode == kInstantiateOrCreateFromCodeAwakeFromLoad) &&
        m_TexData == nullptr;
    // The queue has already uploaded this texture. A second upload would be wasted, and for an
    // unreadable texture it would fail, since the first one freed the pixels.
    const bool uploadedThreaded = (mode & kDidLoadThreaded) != 0 && m_TextureUploaded;
    if (!madeEmpty && !uploadedThreaded)
        UploadTexture(false);
}

// Only queues the texture; the device is not touched here. IntegrateLoadedImmediately does the
// upload.
void Texture2D::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    {
        Mutex::AutoLock lock(g_UploadMutex);
        g_TexturesToUploadOnMainThread.push_back(this);
    }
    Thread::Sleep(0.001);
}

void Texture2D::IntegrateLoadedImmediately()
{
    g_UploadMutex.Lock();
    std::vector<Texture2D*> textures;
    // Takes the whole queue in one step, so the textures in this batch are uploaded once and later
    // arrivals wait for the next pass.
    textures.swap(g_TexturesToUploadOnMainThread);
    size_t bytes = 0;
    for (const Texture2D* texture : textures)
        bytes += static_cast<size_t>(texture->m_CompleteImageSize);
    bool locked = true;
    // One 256 x 256 image in a 4-byte format without mipmaps is 262144 bytes and is uploaded
    // unlocked; a 512 x 512 one is 1048576 bytes and keeps the lock.
    if (bytes <= kUnlockedUploadBytes)
    {
        g_UploadMutex.Unlock();
        locked = false;
    }
    // A queued texture may have no pixels; skipping it avoids the error UploadTexture would log.
    for (Texture2D* texture : textures)
        if (texture->m_TexData != nullptr)
            texture->UploadTexture(false);
    if (locked)
        g_UploadMutex.Unlock();
}

void Texture2D::UpdateImageData()
{
    // Has to come before the upload: otherwise the device would get the old smaller levels, and an
    // unreadable texture would have no pixels left to rebuild from.
    RebuildMipMap();
    UploadTexture(false);
}

// For callers that wrote the smaller levels themselves, which a rebuild would overwrite.
void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

// Power of two textures have no padded copy, so the main ID already shows the image unscaled.
TextureID Texture2D::GetUnscaledTextureID() const
{
    return m_UnscaledTextureUploaded ? m_UnscaledTexID : m_TexID;
}

void Texture2D::ApplySettings()
{
    Super::ApplySettings();
    // The padded device texture has sampler settings of its own, which must follow the main one's.
    if (m_UnscaledTextureUploaded && GetGfxDevicePtr() != nullptr)
        m_TextureSettings.Apply(GetUnscaledTextureID(), GetDimension(), HasMipMap(),
                                GetUploadColorSpace());
}

void Texture2D::Reload()
{
    if (m_IsUnreloadable)
        return;
    // With pixels in memory the device textures are simply made again. An unreadable texture has
    // freed its pixels after uploading and must be read from disk instead.
    if (m_TexData != nullptr || m_IsReadable)
    {
        DeleteDeviceTextures();
        UploadTexture(true);
        return;
    }
    // Reading from disk brings back the stored sampling settings, so changes made since loading
    // are saved here and put back afterwards.
    const TextureSettings settings = m_TextureSettings;
    GetPersistentManager()->ReloadFromDisk(this);
    m_TextureSettings = settings;
    ApplySettings();
}

// --- upload --------------------------------------------------------------------------------------

int Texture2D::SourceMipLevelForBlit(int destinationWidth, int destinationHeight) const
{
    const auto levelOf = [](int size)
    { return HighestBit(NextPowerOfTwo(static_cast<uint32_t>(std::max(size, 1)))); };
    const int level = std::max({levelOf(m_Width) - levelOf(destinationWidth),
                                levelOf(m_Height) - levelOf(destinationHeight), 0});
    return std::min(level, CountDataMipmaps() - 1);
}

bool Texture2D::ExtractImage(ImageReference* destination, int imageIndex) const
{
    return ExtractImageInternal(destination, true, imageIndex);
}

// With scale the picked level is stretched over the whole destination; without it the level is
// copied at its own size and the rest of the destination is padded from its edge.
bool Texture2D::ExtractImageInternal(ImageReference* destination, bool scale, int image) const
{
    if (m_TexData == nullptr)
    {
        ErrorString("Texture is not accessible.");
        return false;
    }
    const int mip = SourceMipLevelForBlit(destination->GetWidth(), destination->GetHeight());
    const int width = LevelSize(m_Width, mip);
    const int height = LevelSize(m_Height, mip);
    const uint8_t* level = GetLevelData(image, mip);
    Image decompressed;
    ImageReference source;
    if (IsAnyCompressedTextureFormat(m_TextureFormat))
    {
        // Compressed data comes in blocks, so the decoding buffer is rounded up to multiples of 4:
        // 25 x 15 becomes 28 x 16. The clip below then leaves only the real texels.
        decompressed.SetImage((width + 3) & ~3, (height + 3) & ~3, kTextureFormatRGBA32, false);
        if (!DecompressNativeTextureFormat(
                m_TextureFormat, width, height, reinterpret_cast<const uint32_t*>(level),
                decompressed.GetWidth(), decompressed.GetHeight(),
                reinterpret_cast<uint32_t*>(decompressed.GetImageData())))
            return false;
        source = decompressed.ClipImage(0, 0, width, height);
    }
    else
        source = ImageReference(
            width, height, static_cast<int>(GetRowBytesFromWidthAndFormat(width, m_TextureFormat)),
            m_TextureFormat, const_cast<uint8_t*>(level));
    if (scale)
        destination->BlitImage(source, ImageReference::kBlitBilinearScale);
    else
    {
        destination->BlitImage(source, ImageReference::kBlitCopy);
        PadImageBorder(*destination, width, height);
    }
    return true;
}

// Fills one level of one image in the given block. Where compressed output is allowed the blocks
// are copied without decoding, so the format is kept; otherwise the pixels go through
// ExtractImageInternal, which decodes when needed.
void Texture2D::ExtractMipLevel(Representation& representation, int image, int mip,
                                bool allowCompressed, bool scale) const
{
    const int width = LevelSize(representation.width, mip);
    const int height = LevelSize(representation.height, mip);
    uint8_t* destination = representation.data +
                           static_cast<size_t>(image) * representation.imageSize +
                           CalculateMipMapOffset(representation.width, representation.height,
                                                 representation.format, mip);
    if (allowCompressed && IsAnyCompressedTextureFormat(representation.format))
    {
        // Source and destination levels are matched by size, not by number, because the enlarged
        // chain can be longer than the stored one.
        const int sourceMip = SourceMipLevelForBlit(width, height);
        BlitCopyCompressedImage(representation.format, GetLevelData(image, sourceMip),
                                LevelSize(m_Width, sourceMip), LevelSize(m_Height, sourceMip),
                                destination, width, height, true);
        return;
    }
    ImageReference level(
        width, height,
        static_cast<int>(GetRowBytesFromWidthAndFormat(width, representation.format)),
        representation.format, destination);
    ExtractImageInternal(&level, scale, image);
}

// The level count comes from the device size, so the representation must have that size too.
// UploadImages ensures it in both of its branches.
void Texture2D::UploadRepresentation(const Representation& representation, TextureID texture,
                                     bool uploadAsNew) const
{
    GetGfxDevice().UploadTexture2D(
        texture, GetDimension(), representation.data,
        static_cast<int>(representation.imageSize * representation.imageCount),
        representation.width, representation.height, representation.format, CountMipmaps(),
        uploadAsNew, GetMasterTextureLimit(), m_LightmapFormat, GetUploadColorSpace());
}

void Texture2D::UploadTexture(bool dontUseSubImage)
{
    // A process without a device (a server, the data builder) keeps the pixels and uploads nothing.
    if (GetGfxDevicePtr() == nullptr)
        return;
    if (m_TexData == nullptr)
    {
        ErrorStringObjectID("No Texture memory available to upload", GetInstanceID());
        return;
    }
    if (m_Width == 0 || m_Height == 0)
        return;
    if (m_TextureDimension == kTexDimension1D)
        m_TextureDimension = kTexDimension2D;
    UploadImages(dontUseSubImage);
    // Reached only after an actual upload, so a process without a device keeps even unreadable
    // pixels. The zero size goes with the empty block: the stored form check accepts the pair, and
    // Reload sees the missing data and reads from disk.
    if (!m_IsReadable)
    {
        FreeData();
        m_CompleteImageSize = 0;
    }
}

void Texture2D::UploadImages(bool dontUseSubImage)
{
    Representation scaled;
    Representation padded;
    if (m_IsPowerOfTwo)
    {
        // Both blocks borrow m_TexData and leave owner null, so nothing is allocated, converted or
        // freed for these sizes.
        for (Representation* own : {&scaled, &padded})
        {
            own->data = m_TexData;
            own->width = m_Width;
            own->height = m_Height;
            own->format = m_TextureFormat;
            own->imageSize = static_cast<size_t>(m_CompleteImageSize);
            own->imageCount = m_ImageCount;
        }
        // UploadTexture has already turned away zero sides, so neither division can fail.
        SetTexelSize(1.0F / static_cast<float>(m_Width), 1.0F / static_cast<float>(m_Height));
    }
    else
    {
        // Levels without a software decoder stay zero.
        const int scaledFormat = IsAnyCompressedTextureFormat(m_TextureFormat)
                                     ? static_cast<int>(kTextureFormatRGBA32)
                                     : m_TextureFormat;
        // The stretched copy must be resampled, so compressed data is decoded for it. The padded
        // copy keeps the texture's own format.
        const int formats[2] = {scaledFormat, m_TextureFormat};
        Representation* made[2] = {&scaled, &padded};
        for (int i = 0; i < 2; ++i)
        {
            Representation& r = *made[i];
            r.owner = this;
            r.width = m_GLWidth;
            r.height = m_GLHeight;
            r.format = formats[i];
            r.imageSize = ImageSizeOf(m_GLWidth, m_GLHeight, formats[i], m_MipMap);
            r.imageCount = m_ImageCount;
            r.data = AllocateData(r.imageSize * m_ImageCount, formats[i]);
            std::memset(r.data, 0, r.imageSize * m_ImageCount);
        }
        for (int image = 0; image < m_ImageCount; ++image)
            for (int mip = 0; mip < CountMipmaps(); ++mip)
            {
                ExtractMipLevel(scaled, image, mip, false, true);
                ExtractMipLevel(padded, image, mip, true, false);
            }
    }

    // The first upload must create the device texture; later ones may update it in place unless
    // the caller forbids that.
    UploadRepresentation(scaled, m_TexID, dontUseSubImage || !m_TextureUploaded);
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetUploadColorSpace());
    m_TextureUploaded = true;
    if (!m_IsPowerOfTwo)
    {
        // Read before the flag is set on the next line, or the first upload would be taken for an
        // update.
        const bool uploadAsNew = dontUseSubImage || !m_UnscaledTextureUploaded;
        m_UnscaledTextureUploaded = true;
        UploadRepresentation(padded, m_UnscaledTexID, uploadAsNew);
        m_TextureSettings.Apply(m_UnscaledTexID, GetDimension(), HasMipMap(),
                                GetUploadColorSpace());
    }
}

// Rewrites the smaller levels of each image in place from its largest one. Only the main-memory
// pixels change; the caller uploads them.
void Texture2D::RebuildMipMap()
{
    if (m_TexData == nullptr || !m_MipMap)
        return;
    if (IsAnyCompressedTextureFormat(m_TextureFormat))
    {
        ErrorString("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMap(m_TexData + static_cast<size_t>(image) * m_CompleteImageSize, m_Width,
                     m_Height, 1, GetBytesFromTextureFormat(m_TextureFormat), m_TextureFormat);
}

// --- pixel access --------------------------------------------------------------------------------

bool Texture2D::CheckHasPixelData() const
{
    if (m_TexData != nullptr)
        return true;
    if (!m_IsReadable)
        ErrorStringObjectID(Format("Texture '%s' is not readable, the texture memory can not be "
                                   "accessed from scripts. You can make the texture readable in "
                                   "the Texture Import Settings.",
                                   GetName()),
                            GetInstanceID());
    else
        ErrorStringObjectID(Format("Texture '%s' has no data", GetName()), GetInstanceID());
    return false;
}

bool Texture2D::CheckImageIndex(int image, const char* function) const
{
    if (image >= 0 && image < m_ImageCount)
        return true;
    ErrorStringObjectID(Format("%s called on an undefined image (valid values are 0 - %d", function,
                               m_ImageCount - 1),
                        GetInstanceID());
    return false;
}

// Reads the largest level only. The wrap mode is handed on with the coordinates, so the sampling
// settings affect this read.
ColorRGBAf Texture2D::GetPixel(int image, int x, int y) const
{
    if (!CheckHasPixelData() || !CheckImageIndex(image, "GetPixel"))
        return kWhite;
    return ColorRGBAf(GetImagePixel(GetLevelData(image, 0), m_Width, m_Height, m_TextureFormat,
                                    m_TextureSettings.m_WrapMode, x, y));
}

// Changes the pixel in main memory only, in the largest level; the smaller levels and the device
// stay as they are until UpdateImageData.
void Texture2D::SetPixel(int image, int x, int y, const ColorRGBAf& color)
{
    if (!CheckHasPixelData() || !CheckImageIndex(image, "SetPixel"))
        return;
    ImageReference level;
    if (!GetWriteImageReference(&level, image, 0))
    {
        if (IsAnyCompressedTextureFormat(m_TextureFormat))
            ErrorString("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8");
        else
            ErrorString("Unable to retrieve image reference");
        return;
    }
    SetImagePixel(level, x, y, m_TextureSettings.m_WrapMode, color);
}

ColorRGBAf Texture2D::GetPixelBilinear(int image, float u, float v) const
{
    if (!CheckHasPixelData() || !CheckImageIndex(image, "GetPixelBilinear"))
        return kWhite;
    return GetImagePixelBilinear(GetLevelData(image, 0), m_Width, m_Height, m_TextureFormat,
                                 m_TextureSettings.m_WrapMode, u, v);
}

// An empty rectangle succeeds before anything is checked, even on a texture without pixels. The
// coordinates are in texels of the chosen level, not of the full image.
bool Texture2D::GetPixels(int x, int y, int width, int height, int mip, ColorRGBAf* out,
                          int image) const
{
    if (width == 0 || height == 0)
        return true;
    if (!CheckHasPixelData() || !CheckImageIndex(image, "GetPixels"))
        return false;
    if (mip < 0 || mip >= CountDataMipmaps())
    {
        ErrorString("Invalid mip level");
        return false;
    }
    return GetImagePixelBlock(GetLevelData(image, mip), LevelSize(m_Width, mip),
                              LevelSize(m_Height, mip), m_TextureFormat, x, y, width, height, out);
}

bool Texture2D::SetPixels(int x, int y, int width, int height, int colorCount,
                          const ColorRGBAf* colors, int mip, int image)
{
    if (width == 0 || height == 0)
        return true;
    if (!CheckHasPixelData() || !CheckImageIndex(image, "SetPixels"))
        return false;
    if (mip < 0 || mip >= CountDataMipmaps())
    {
        ErrorString("Invalid mip level");
        return false;
    }
    // The cast is sound because m_TexData belongs to this non-const object; GetLevelData is const
    // only so that readers can share it.
    return SetImagePixelBlock(const_cast<uint8_t*>(GetLevelData(image, mip)),
                              LevelSize(m_Width, mip), LevelSize(m_Height, mip), m_TextureFormat, x,
                              y, width, height, colorCount, colors);
}

// Writes the whole level of image 0 tightly packed, so the buffer must have room for all of it:
// mip 1 of a 100 x 60 texture needs 50 x 30 = 1500 entries.
bool Texture2D::GetPixels32(int mip, ColorRGBA32* out) const
{
    if (!CheckHasPixelData())
        return false;
    if (mip < 0 || mip >= CountDataMipmaps())
    {
        ErrorString("Invalid mip level");
        return false;
    }
    const int width = LevelSize(m_Width, mip);
    const int height = LevelSize(m_Height, mip);
    ImageReference destination(width, height, width * 4, kTextureFormatRGBA32, out);
    const uint8_t* level = GetLevelData(0, mip);
    if (!IsAnyCompressedTextureFormat(m_TextureFormat))
    {
        destination.BlitImage(ImageReference(
            width, height, static_cast<int>(GetRowBytesFromWidthAndFormat(width, m_TextureFormat)),
            m_TextureFormat, const_cast<uint8_t*>(level)));
        return destination.GetImageData() != nullptr;
    }
    // The decoder reads the blocks the level stores (at least its format's smallest level, as
    // the stored size counts them) and writes only the level's own texels. Raising the level to
    // a square minimum first would read a 2 bpp level below 16 texels high past its blocks.
    return DecompressNativeTextureFormat(m_TextureFormat, width, height,
                                         reinterpret_cast<const uint32_t*>(level), width, height,
                                         reinterpret_cast<uint32_t*>(out));
}

// Reads as many colours as the level has texels, packed row after row, and converts them to the
// texture's format. Compressed textures give no writable reference and stay unchanged.
void Texture2D::SetPixels32(int mip, const ColorRGBA32* colors)
{
    ImageReference level;
    if (!CheckHasPixelData())
        return;
    if (mip < 0 || mip >= CountDataMipmaps())
    {
        ErrorString("Invalid mip level");
        return;
    }
    if (!GetWriteImageReference(&level, 0, mip))
        return;
    const int width = level.GetWidth();
    level.BlitImage(ImageReference(width, level.GetHeight(), width * 4, kTextureFormatRGBA32,
                                   const_cast<ColorRGBA32*>(colors)));
}

// Copies a screen or render texture rectangle into the largest level in main memory. The device
// texture is not updated here, so an upload has to follow before the result can be drawn.
void Texture2D::ReadPixels(int image, int x, int y, int width, int height, int destX, int destY,
                           bool flipped, bool computeMipMap)
{
    if (image < 0 || image >= m_ImageCount)
    {
        ErrorStringObjectID(
            Format("ReadPixels called on undefined image %d (valid values are 0 - %d", image,
                   m_ImageCount - 1),
            GetInstanceID());
        return;
    }
    if (m_TextureFormat != kTextureFormatARGB32 && m_TextureFormat != kTextureFormatRGB24)
    {
        ErrorString("Unsupported image format - the texture needs to be ARGB32 or RGB24");
        return;
    }
    ImageReference level;
    if (!GetWriteImageReference(&level, image, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return;
    }
    // Without an active render texture the pixels come from the screen, where the caller's
    // coordinates are relative to the window. The shift comes before clipping, which works in
    // screen coordinates.
    if (GetGfxDevice().GetActiveRenderTexture() == nullptr)
    {
        const Rectf& window = GetRenderManager().GetWindowRect();
        x += static_cast<int>(window.x);
        y += static_cast<int>(window.y);
    }
    // A source rectangle starting off the screen's lower left shrinks; a destination starting
    // off the image's lower left skips as much of the source, so nothing lands outside it.
    const auto clipSource = [](int& source, int& size)
    {
        if (source < 0)
        {
            size += source;
            source = 0;
        }
    };
    const auto clipDestination = [](int& source, int& destination, int& size)
    {
        if (destination < 0)
        {
            source -= destination;
            size += destination;
            destination = 0;
        }
    };
    // The source is clipped first, as the destination step moves the source start again. With x =
    // -10, width = 50 and destX = -5, the first step gives x = 0 and width = 40, the second x = 5,
    // width = 35 and destX = 0.
    clipSource(x, width);
    clipSource(y, height);
    clipDestination(x, destX, width);
    clipDestination(y, destY, height);
    // Trims what would pass the image's far edges. A destination starting beyond the image gives a
    // size of zero or less, and the call ends without reading.
    width = std::min(width, m_Width - destX);
    height = std::min(height, m_Height - destY);
    if (width <= 0 || height <= 0)
        return;
    GetGfxDevice().ReadbackImage(level, x, y, width, height, destX, destY);
    // Flips only the rectangle just read; the pixels around it keep their place.
    if (flipped)
        level.ClipImage(destX, destY, width, height).FlipImageY();
    if (computeMipMap && m_MipMap)
        RebuildMipMap();
}

// Encodes the largest level of the first image from main memory, so edits not yet uploaded are
// included, and a texture that has freed its pixels fails.
bool Texture2D::EncodeToPNG(std::vector<unsigned char>& out)
{
    if (m_TextureFormat != kTextureFormatARGB32 && m_TextureFormat != kTextureFormatRGB24)
    {
        ErrorString("Unsupported image format - the texture needs to be ARGB32 or RGB24");
        return false;
    }
    ImageReference level;
    if (!GetWriteImageReference(&level, 0, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return false;
    }
    if (!ConvertImageToPNGBuffer(level, out))
    {
        ErrorString("Failed to encode to PNG");
        return false;
    }
    return true;
}

void Texture2D::Compress(bool)
{
    if (!m_IsReadable)
        ErrorStringObjectID(Format("Texture '%s' is not readable, Compress will not work. You can "
                                   "make the texture readable in the Texture Import Settings.",
                                   GetName()),
                            GetInstanceID());
}
