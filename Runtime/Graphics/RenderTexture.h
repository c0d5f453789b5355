#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

// How a render texture's colour is read and written: 0 follows the active colour space.
enum RenderTextureReadWrite
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2,
};

// Flags of RenderTexture::SetActive.
enum RenderTextureActivateFlags
{
    // The caller sets the viewport itself.
    kRTActivateKeepViewport = 1 << 0,
};

// A texture the device draws into: a colour and a depth surface made on demand from the size,
// the colour format, the depth buffer format and the cube, mip and sRGB flags. The texture is
// created while either surface exists; the description can change only while it is not. Its
// surfaces count in the render-texture memory of the device's frame statistics while they exist.
// Every awakened render texture is on one list, which ReleaseAll and SetEnabled(false) walk.
// A stored colour format outside the render texture formats or a depth format outside the depth
// buffer formats is refused when read (the default stays). Main thread only.
class RenderTexture : public Texture
{
    REGISTER_DERIVED_CLASS(RenderTexture, Texture)
    DECLARE_OBJECT_SERIALIZE()

public:
    RenderTexture(MemLabelId label, ObjectCreationMode mode);
    ~RenderTexture() override;

    // Clamps the size (at least 1, square for a cube map), turns mips off for a depth format,
    // clamps the wrap mode where repeating is not possible and joins the list of render textures.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Bilinear, anisotropy 1, no bias, clamped.
    void Reset() override;
    // The estimated surface size plus the object's own.
    int GetRuntimeMemorySize() const override;

    TextureDimension GetDimension() const override
    {
        return m_IsCubemap ? kTexDimensionCube : kTexDimension2D;
    }
    bool ExtractImage(ImageReference*, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    // Also to the depth surface's texture when it has one.
    void ApplySettings() override;
    // The surfaces are made again on their next use.
    void Reload() override {}

    // Makes the surfaces; false, with the reason logged, when the device cannot. A power-of-two
    // size above the device's maximum is halved until it fits.
    bool Create();
    // Destroys the surfaces; an active texture first gives the screen back, with a message.
    void Release();
    bool IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    // A hint that the contents need not be kept; this device has no use for it.
    void DiscardContents() {}

    // Whether the device can render into textures and render textures are switched on.
    static bool IsEnabled();
    // Switching off gives the screen back and releases every render texture.
    static void SetEnabled(bool enabled);
    // Releases the device resources of every render texture; each makes them again when used.
    static void ReleaseAll();

    // Makes the texture the render target (null: the screen), creating it first; falls back to
    // the screen when it cannot be created. With kRTActivateKeepViewport the viewport stays.
    // Answers whether the target changed.
    static bool SetActive(RenderTexture* texture, CubemapFace face = kCubeFaceUnknown,
                          unsigned flags = 0);
    // The same for surfaces the caller assembles; `texture` becomes the device's active render
    // texture and width and height give the viewport.
    static bool SetActive(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                          RenderTexture* texture, int width, int height, CubemapFace face,
                          unsigned flags);
    // The device's active render texture; null for the screen.
    static RenderTexture* GetActive();
    // Turns the device's sRGB write on when rendering in linear space into the screen or into an
    // sRGB render texture.
    static void FindAndSetSRGBWrite(RenderTexture* texture);

    // Each is refused, with a message, while the texture is created.
    void SetWidth(int width);
    void SetHeight(int height);
    // 7 stands for the device's default format.
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetIsCubemap(bool cubemap);
    // Forced off where the device has no mip levels on render targets.
    void SetMipMap(bool mipMap);
    // Only in linear colour space and not for the device's default high-dynamic-range format.
    void SetSRGBReadWrite(bool sRGB);

    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool GetIsCubemap() const { return m_IsCubemap; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetIsPowerOfTwo() const;
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }

    // Copies a rectangle of the current render target into the texture, creating it first.
    void GrabPixels(int x, int y, int width, int height);
    // Binds the texture to the global texture property and clears its texture matrix.
    void SetGlobalProperty(ShadeForm::FastPropertyName name);
    // The sign of the vertical texel size for upright or flipped contents, where the device's
    // texture coordinates need it.
    void CorrectVerticalTexelSize(bool upright);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void UpdateTexelSize();
    void DestroySurfaces();
    // Whether the description can be created on this device; logs why not. May halve the size.
    bool CheckCreatable();
    void CreateSurfaces();
    bool UsesNativeDepthTexture() const;
    // Puts back the given formats where the codes just read are past the format tables.
    void KeepStoredFormatsInRange(int previousColorFormat, int previousDepthFormat);

    int m_Width;
    int m_Height;
    int m_ColorFormat;
    int m_DepthFormat;
    bool m_IsCubemap;
    bool m_MipMap;
    bool m_SRGB;
    // Given to the depth surface when the depth buffer is readable as a texture.
    TextureID m_SecondaryTexID;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_DepthHandle;
    ListNode<RenderTexture> m_RenderTexturesNode;
    bool m_SecondaryTexIDUsed;
};

// The device's format for 7 (default) and 9 (default high dynamic range), ARGB32 without a
// device; any other code as given.
int ResolveDefaultRenderTextureFormat(int format);

// The bytes of a render texture's surfaces as the device would make them; at most INT_MAX.
int EstimateRenderTextureSize(int width, int height, int colorFormat, int depthFormat, bool cubemap,
                              bool mipMap);

template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    const int colorFormat = m_ColorFormat;
    const int depthFormat = m_DepthFormat;
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_IsCubemap, "m_IsCubemap");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (TransferFunction::IsReading())
        KeepStoredFormatsInRange(colorFormat, depthFormat);
}
