#pragma once

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The flags of Texture2D::InitTexture.
enum TextureInitFlags
{
    kTextureInitNoMipMap = 0,
    // The data holds a mip chain for every image.
    kTextureInitMipMap = 1 << 0,
    // The previous data and device textures stay (their owner releases them).
    kTextureInitKeepPrevious = 1 << 2,
};

// The texture asset that owns its pixels in system memory: `GetImageCount` images of one size and
// format one after another, each followed by its mip chain when it has one, rows bottom first.
// Filled from files, by code (InitTexture) or by the image readers, edited pixel by pixel, and
// uploaded to the device. An image whose sides are not both powers of two is uploaded twice, at
// the next powers of two: scaled into the texture itself and padded (its last column and row
// repeated) into the unscaled texture. A texture that is not readable gives up its pixels after
// the upload. Read on the loading thread, a texture is only queued; the main thread uploads the
// queue (IntegrateLoadedImmediately). Everything else runs on the main thread.
class Texture2D : public Texture
{
    REGISTER_DERIVED_CLASS(Texture2D, Texture)
    DECLARE_OBJECT_SERIALIZE()

public:
    Texture2D(MemLabelId label, ObjectCreationMode mode);
    ~Texture2D() override;

    // Uploads unless the texture was made from code without pixels, or was read on the loading
    // thread and is uploaded already.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Queues the texture for the main thread's upload.
    void AwakeFromLoadThreaded() override;
    void Reset() override;
    int GetRuntimeMemorySize() const override;

    TextureDimension GetDimension() const override
    {
        return static_cast<TextureDimension>(m_TextureDimension);
    }
    // Image `imageIndex` filtered to the destination's size.
    bool ExtractImage(ImageReference* destination, int imageIndex) const override;
    TextureID GetUnscaledTextureID() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    // Also applies the settings to the unscaled texture once it is uploaded.
    void ApplySettings() override;
    // Uploads again from the pixels, or, when they were given up, reads the texture from its file
    // again keeping the sampling settings. Nothing for a texture that cannot be rebuilt.
    void Reload() override;

    virtual void UploadTexture(bool dontUseSubImage);
    // A new, uninitialised image block: false, with the reason logged, for sides above 10000, a
    // format that is not valid or a size that does not fit in 32 bits; the texture is then
    // unchanged.
    virtual bool InitTexture(int width, int height, int format, int flags = kTextureInitNoMipMap,
                             int imageCount = 1);
    // Rebuilds the mip chain, then uploads.
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();

    // A new size and uncompressed format; the pixels are not kept. Refused for a texture that is
    // not readable or a compressed format.
    bool Resize(int width, int height, int format, bool mipMap);

    // A view of one level of one image of an uncompressed texture; false without pixels or for a
    // compressed format. `image` and `mip` are trusted.
    bool GetWriteImageReference(ImageReference* out, int image, int mip);

    // Pixel access for scripts. Without pixels each reports why (not readable, or no data);
    // readers then return white and writers change nothing.
    ColorRGBAf GetPixel(int image, int x, int y) const;
    void SetPixel(int image, int x, int y, const ColorRGBAf& color);
    ColorRGBAf GetPixelBilinear(int image, float u, float v) const;
    bool GetPixels(int x, int y, int width, int height, int mip, ColorRGBAf* out,
                   int image = 0) const;
    bool SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors,
                   int mip, int image = 0);
    // Level `mip` of image 0 as max(width >> mip, 1) x max(height >> mip, 1) colours; compressed
    // levels are decoded in software where a decoder exists.
    bool GetPixels32(int mip, ColorRGBA32* out) const;
    void SetPixels32(int mip, const ColorRGBA32* colors);
    // Copies a rectangle of the current render target into level 0 at (destX, destY), clipped to
    // both; ARGB32 and RGB24 only.
    void ReadPixels(int image, int x, int y, int width, int height, int destX, int destY,
                    bool flipped, bool computeMipMap);

    void RebuildMipMap();
    // There is no texture compressor: only reports a texture that is not readable.
    void Compress(bool highQuality);
    // Level 0 of image 0 of an ARGB32 or RGB24 texture as a PNG file.
    bool EncodeToPNG(std::vector<unsigned char>& out);

    // Uploads what the loading thread queued, in queue order. Main thread.
    static void IntegrateLoadedImmediately();

    // Levels of the device texture: those down to 1x1 of the GL size with mips, else 1.
    virtual int CountMipmaps() const;
    // Levels stored in the data: those down to 1x1 of the data size with mips, else 1.
    int CountDataMipmaps() const;

    int GetTextureFormat() const { return m_TextureFormat; }
    int GetImageCount() const { return m_ImageCount; }
    // The bytes of one image with its mip chain.
    size_t GetCompleteImageSize() const { return m_CompleteImageSize; }
    uint8_t* GetRawImageData() { return m_TexData; }
    const uint8_t* GetRawImageData() const { return m_TexData; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // Cleared for an image downloaded without read access.
    bool IsReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    // A texture that cannot be rebuilt from a file: Reload leaves it alone.
    void SetIsUnreloadable(bool unreloadable) { m_IsUnreloadable = unreloadable; }
    bool IsUploaded() const { return m_TextureUploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledTextureUploaded; }
    bool IsPowerOfTwo() const { return m_IsPowerOfTwo; }

    // The script API refuses reading the screen while this is false.
    static bool s_ScreenReadAllowed;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    // Frees the pixels and deletes both device textures.
    void DestroyTexture();
    void DeleteDeviceTextures();
    size_t GetStoredByteCount() const
    {
        return static_cast<size_t>(m_CompleteImageSize) * static_cast<size_t>(m_ImageCount);
    }

    uint8_t* m_TexData;
    int m_Width;
    int m_Height;
    int m_TextureFormat;
    int m_CompleteImageSize;
    TextureID m_UnscaledTexID;
    int m_ImageCount;
    int m_TextureDimension;
    int m_GLWidth;
    int m_GLHeight;
    bool m_MipMap;
    bool m_IsPowerOfTwo;
    bool m_TextureUploaded;
    bool m_UnscaledTextureUploaded;
    bool m_IsReadable;
    bool m_ReadAllowed;
    bool m_IsUnreloadable;

private:
    struct Representation;

    MemLabelId GetDataLabel() const;
    uint8_t* AllocateData(size_t bytes, int format) const;
    void FreeData();
    void SetGLSize();
    // Whether the stored fields and byte count describe a texture; reports what does not.
    bool IsStoredFormConsistent(size_t byteCount) const;
    // Reads the stored pixels, or skips them when the record is not consistent.
    template <class TransferFunction>
    void TransferImageData(TransferFunction& transfer);

    bool CheckHasPixelData() const;
    bool CheckImageIndex(int image, const char* function) const;
    const uint8_t* GetLevelData(int image, int mip) const;
    int SourceMipLevelForBlit(int destinationWidth, int destinationHeight) const;
    bool ExtractImageInternal(ImageReference* destination, bool scale, int image) const;
    void ExtractMipLevel(Representation& representation, int image, int mip, bool allowCompressed,
                         bool scale) const;
    void UploadImages(bool dontUseSubImage);
    void UploadRepresentation(const Representation& representation, TextureID texture,
                              bool uploadAsNew) const;
};

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", kMetaReadOnly);
    transfer.Transfer(m_Height, "m_Height", kMetaReadOnly);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", kMetaReadOnly);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", kMetaHidden);
    transfer.Transfer(m_MipMap, "m_MipMap", kMetaReadOnly);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", kMetaReadOnly);
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", kMetaReadOnly);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kMetaHidden);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    TransferImageData(transfer);
}

template <class TransferFunction>
void Texture2D::TransferImageData(TransferFunction& transfer)
{
    // Only a write counts the bytes: the fields just read are not checked yet.
    unsigned byteCount = 0;
    if constexpr (!TransferFunction::IsReading())
        byteCount = static_cast<unsigned>(GetStoredByteCount());
    transfer.TransferTypeless(&byteCount, "image data", kMetaHidden);
    if constexpr (!TransferFunction::IsReading())
    {
        transfer.TransferTypelessData(byteCount, m_TexData);
        return;
    }
    DestroyTexture();
    if (!IsStoredFormConsistent(byteCount))
    {
        transfer.TransferTypelessData(byteCount, nullptr);
        m_CompleteImageSize = 0;
        m_ImageCount = 0;
        return;
    }
    if (byteCount > 0)
        m_TexData = AllocateData(byteCount, m_TextureFormat);
    SetGLSize();
    transfer.TransferTypelessData(byteCount, m_TexData);
}
