/*
 * Manages textures that the device can draw into, from their stored description to their colour
 * and depth surfaces. Setters change the description only while no surfaces exist. Create checks
 * it, makes the surfaces, counts their bytes in the frame statistics and applies the sampling
 * settings; Release undoes the surfaces and the count. SetActive creates a texture on first use
 * and falls back to the screen when it cannot. All woken textures share one list, which lets the
 * global switch release them together.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

IMPLEMENT_CLASS(RenderTexture)
IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

namespace
{
bool gIsRenderTexEnabled = true;
// A texture joins in AwakeFromLoad and leaves in its destructor, so ReleaseAll does not reach one
// that was never woken.
List<ListNode<RenderTexture>> gRenderTextures;

const int kDepthFormatCount = kDepthFormat24 + 1;
const int kSmallestHalvedSize = 4;
// Far above any device's render texture limit.
const int kLargestEstimatedSide = 1 << 20;

bool IsPowerOfTwoSize(int width, int height)
{
    // The sign is tested before the casts, since a negative side can turn into a power of two:
    // -2147483648 becomes 2147483648 as unsigned.
    return width > 0 && height > 0 && IsPowerOfTwo(static_cast<uint32_t>(width)) &&
           IsPowerOfTwo(static_cast<uint32_t>(height));
}

// For these formats the texture itself is the depth surface. CreateSurfaces therefore gives its ID
// to the depth side, and the size estimate counts no colour bytes.
bool IsNativeDepthFormat(int colorFormat)
{
    return (colorFormat == kRTFormatDepth && gGraphicsCaps.hasNativeDepthTexture) ||
           (colorFormat == kRTFormatShadowMap && gGraphicsCaps.hasNativeShadowMap);
}

void ChangeRenderTextureBytes(int delta)
{
    // Without a device there are no statistics to keep and the change is dropped.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->GetFrameStats().ChangeRenderTextureBytes(delta);
}

// The render manager's window as a viewport, flipped where the device needs it.
void SetWindowViewport(GfxDevice& device)
{
    // Stays all zero when there is no render manager.
    int viewport[4] = {0, 0, 0, 0};
    if (RenderManager* manager = GetRenderManagerPtr())
        RectfToViewport(manager->GetWindowRect(), viewport);
    FlipScreenRectIfNeeded(device, viewport);
    device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}
} // namespace

// Without a device both default formats become ARGB32. Other values come back unchanged, so
// resolving twice does no harm.
int ResolveDefaultRenderTextureFormat(int format)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (format == kRTFormatDefault)
        return device != nullptr ? device->GetDefaultRTFormat() : kRTFormatARGB32;
    if (format == kRTFormatDefaultHDR)
        return device != nullptr ? device->GetDefaultHDRRTFormat() : kRTFormatARGB32;
    return format;
}

int EstimateRenderTextureSize(int width, int height, int colorFormat, int depthFormat, bool cubemap,
                              bool mipMap)
{
    // Sides read from a file may be anything until the awake clamps them: the figure saturates.
    const int64_t pixels = static_cast<int64_t>(std::clamp(width, 0, kLargestEstimatedSide)) *
                           std::clamp(height, 0, kLargestEstimatedSide);
    const int colorBytes =
        IsNativeDepthFormat(colorFormat) ? 0 : GetRenderTextureFormatBytesPerPixel(colorFormat);
    // With 4 colour bytes, 256x256 gives 262144 bytes and a cube map of that side 1572864. Depth
    // is added last and once, because the cube and mip factors apply to colour only.
    int64_t size = pixels * colorBytes;
    if (cubemap)
        size *= 6;
    // The smaller levels add a quarter, a sixteenth and so on, which comes to about a third of the
    // first level.
    if (mipMap && gGraphicsCaps.hasRenderTextureMipmaps)
        size += size / 3;
    size += pixels * GetDepthBufferFormatBytesPerPixel(depthFormat);
    return static_cast<int>(std::min<int64_t>(size, std::numeric_limits<int>::max()));
}

RenderTexture::RenderTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_Width(256)
    , m_Height(256)
    , m_ColorFormat(kRTFormatARGB32)
    , m_DepthFormat(kDepthFormat24)
    , m_IsCubemap(false)
    , m_MipMap(false)
    , m_SRGB(false)
    , m_SecondaryTexID(GfxDevice::CreateTextureID())
    , m_RenderTexturesNode(this)
    , m_SecondaryTexIDUsed(false)
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

RenderTexture::~RenderTexture()
{
    // The surfaces go while both texture IDs are still held. Leaving the list afterwards keeps
    // ReleaseAll from reaching a destroyed object.
    Release();
    m_RenderTexturesNode.RemoveFromList();
    GfxDevice::FreeTextureID(m_SecondaryTexID);
}

void RenderTexture::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
    // Repeats the constructor's choice, because resetting the settings would otherwise lose the
    // clamped wrapping.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

int RenderTexture::GetRuntimeMemorySize() const
{
    // The estimate may already be the largest int, so the object's own size is added in 64 bits
    // and the sum is limited again.
    const int64_t size =
        static_cast<int64_t>(EstimateRenderTextureSize(m_Width, m_Height, m_ColorFormat,
                                                       m_DepthFormat, m_IsCubemap, m_MipMap)) +
        static_cast<int64_t>(sizeof(*this));
    return static_cast<int>(std::min<int64_t>(size, std::numeric_limits<int>::max()));
}

// Puts back the caller's previous value for each format that is out of range. The two are judged
// separately, so a bad depth format does not cost a good colour format.
void RenderTexture::KeepStoredFormatsInRange(int previousColorFormat, int previousDepthFormat)
{
    if (m_ColorFormat < 0 || m_ColorFormat >= kRTFormatCount)
    {
        ErrorStringObjectID("Render texture has an unknown color format", GetInstanceID());
        m_ColorFormat = previousColorFormat;
    }
    if (m_DepthFormat < 0 || m_DepthFormat >= kDepthFormatCount)
    {
        ErrorStringObjectID("Render texture has an unknown depth format", GetInstanceID());
        m_DepthFormat = previousDepthFormat;
    }
}

// Brings loaded values into a usable state without creating surfaces. The sides are raised to at
// least 1 first, because the cube map height, the power-of-two test and the texel size all build
// on them.
void RenderTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    const bool depthFormat = IsDepthRTFormat(m_ColorFormat);
    if (depthFormat)
        m_MipMap = false;
    if (m_IsCubemap)
        m_Height = m_Width;
    // Repeat wrapping is kept only for power-of-two sizes, and depth formats clamp whatever their
    // size.
    if ((!GetIsPowerOfTwo() && m_TextureSettings.m_WrapMode == kTexWrapRepeat) || depthFormat)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    // Waking can happen more than once, but the node must be linked only once.
    if (!m_RenderTexturesNode.IsInList())
        gRenderTextures.push_back(m_RenderTexturesNode);
    UpdateTexelSize();
}

// A 256x128 texture gets a texel size of 1/256 by 1/128. The result is positive, so this also
// undoes a flip made by CorrectVerticalTexelSize. With a side of 0 the old texel size stays, which
// avoids dividing by zero.
void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0F, 1.0F);
    NotifyUVScaleChanged();
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0F / static_cast<float>(m_Width), 1.0F / static_cast<float>(m_Height));
}

bool RenderTexture::GetIsPowerOfTwo() const
{
    return IsPowerOfTwoSize(m_Width, m_Height);
}

bool RenderTexture::UsesNativeDepthTexture() const
{
    return IsNativeDepthFormat(m_ColorFormat);
}

// --- creation ------------------------------------------------------------------------------------

bool RenderTexture::Create()
{
    // Can be called again on a created texture: the old surfaces go first and new ones are made
    // from the current description. If a check then fails, the texture is left without surfaces.
    if (!IsEnabled())
        return false;
    if (IsCreated())
    {
        // Must come before CheckCreatable, which may halve the sides; the amount taken off would
        // then differ from the amount added for the old surfaces.
        ChangeRenderTextureBytes(-GetRuntimeMemorySize());
        DestroySurfaces();
    }
    if (!CheckCreatable())
        return false;
    CreateSurfaces();
    if (!IsCreated())
    {
        ErrorString("RenderTexture.Create failed");
        return false;
    }
    ChangeRenderTextureBytes(GetRuntimeMemorySize());
    SetStoredColorSpaceNoDirtyNoApply(m_SRGB ? 1 : 0);
    ApplySettings();
    // The sides may have been halved since the setters worked out the texel size.
    UpdateTexelSize();
    return true;
}

// Reports the first reason why the surfaces cannot be made. It is more than a test: a power-of-two
// size above the device limit is reduced in place, so the width and height may be smaller
// afterwards.
bool RenderTexture::CheckCreatable()
{
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorString("RenderTexture.Create failed: width & height must be larger than 0");
        return false;
    }
    // Stays true for the checks further down, since halving a power of two with a floor of 4 gives
    // a power of two again.
    const bool powerOfTwo = GetIsPowerOfTwo();
    if (m_IsCubemap && (!powerOfTwo || m_Width != m_Height))
    {
        ErrorString("RenderTexture.Create failed: cube maps must be power of two and width must "
                    "match height");
        return false;
    }
    const int maximum = gGraphicsCaps.maxRenderTextureSize;
    if (m_Width > maximum || m_Height > maximum)
    {
        if (!powerOfTwo)
        {
            ErrorString("RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        // The halving stops at 4, so with a limit of 3 or less the loop below would never end.
        if (maximum <= 3)
        {
            ErrorString("RenderTexture.Create failed: maxRenderTextureSize is too small");
            return false;
        }
        // Both sides shrink together until the larger one fits: with a limit of 1024, 4096x16
        // becomes 2048x8 and then 1024x4.
        while (m_Width > maximum || m_Height > maximum)
        {
            m_Width = std::max(m_Width / 2, kSmallestHalvedSize);
            m_Height = std::max(m_Height / 2, kSmallestHalvedSize);
        }
    }
    // The range is tested first because the format is used as an index into the support table.
    if (m_ColorFormat < 0 || m_ColorFormat >= kRTFormatCount ||
        !gGraphicsCaps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ErrorString("RenderTexture.Create failed: format unsupported.");
        return false;
    }
    if (!powerOfTwo && gGraphicsCaps.npotLevel == 0)
    {
        ErrorString("RenderTexture.Create failed: non-power-of-two sizes not supported.");
        return false;
    }
    if (m_IsCubemap && (!gGraphicsCaps.hasRenderToCubemap || !gGraphicsCaps.hasCubeMaps ||
                        IsDepthRTFormat(m_ColorFormat)))
    {
        ErrorString("RenderTexture.Create failed: cubemap not supported.");
        return false;
    }
    return true;
}

// Decides which texture ID each surface is made with. Normally the main ID goes to colour, and
// depth gets the secondary ID if the device can sample depth surfaces. In a native depth format
// the main ID goes to depth and colour gets 0.
void RenderTexture::CreateSurfaces()
{
    TextureID colorTexture = m_TexID;
    TextureID depthTexture = 0;
    // Cleared each time, since an earlier creation with another format may have set it.
    m_SecondaryTexIDUsed = false;
    if (UsesNativeDepthTexture())
    {
        colorTexture = 0;
        depthTexture = m_TexID;
    }
    else if (!m_IsCubemap && m_DepthFormat != kDepthFormatNone &&
             gGraphicsCaps.hasDepthSurfaceTexture && !gGraphicsCaps.refusesDepthSurfaceTexture)
    {
        depthTexture = m_SecondaryTexID;
        m_SecondaryTexIDUsed = true;
    }
    uint32_t colorFlags = 0;
    // Mip levels need the device's support and a power-of-two size as well as the stored wish.
    if (gGraphicsCaps.hasRenderTextureMipmaps && GetIsPowerOfTwo() && m_MipMap)
        colorFlags |= kSurfaceCreateMipmap;
    if (m_IsCubemap)
        colorFlags |= kSurfaceCreateCubemap;
    if (m_SRGB)
        colorFlags |= kSurfaceCreateSRGB;
    const uint32_t depthFlags =
        m_ColorFormat == kRTFormatShadowMap ? static_cast<uint32_t>(kSurfaceCreateShadowMap) : 0;
    GfxDevice& device = GetGfxDevice();
    m_ColorHandle =
        device.CreateRenderColorSurface(colorTexture, m_Width, m_Height, m_ColorFormat, colorFlags);
    m_DepthHandle = device.CreateRenderDepthSurface(
        depthTexture, m_Width, m_Height, static_cast<DepthBufferFormat>(m_DepthFormat), depthFlags);
}

void RenderTexture::DestroySurfaces()
{
    GfxDevice& device = GetGfxDevice();
    device.DestroyRenderSurface(m_ColorHandle);
    device.DestroyRenderSurface(m_DepthHandle);
}

// Safe to call without surfaces, in which case only the active record is looked at. The
// description is kept, so the texture can be created again later.
void RenderTexture::Release()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && device->GetActiveRenderTexture() == this)
    {
        ErrorStringObjectID("Releasing render texture that is set to be RenderTexture.active!",
                            GetInstanceID());
        // The destructor comes through here too, and the device would be left with a pointer to a
        // destroyed texture.
        device->SetActiveRenderTexture(nullptr);
    }
    if (!IsCreated())
        return;
    // Takes back the amount Create added. It is computed from the description, which the setters
    // do not change while surfaces exist.
    ChangeRenderTextureBytes(-GetRuntimeMemorySize());
    DestroySurfaces();
}

void RenderTexture::ApplySettings()
{
    // Anisotropic filtering is turned off in the stored settings, not just for this call, when
    // depth can be sampled through either ID.
    if (IsDepthRTFormat(m_ColorFormat) || m_SecondaryTexIDUsed)
        m_TextureSettings.m_Aniso = 0;
    const TextureColorSpace colorSpace = GetUploadColorSpace();
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), colorSpace);
    // The secondary ID carries the depth texture and gets the same sampling as the main one.
    if (m_SecondaryTexIDUsed)
        m_TextureSettings.Apply(m_SecondaryTexID, GetDimension(), HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

// --- the global switch and the active target ------------------------------------------------

bool RenderTexture::IsEnabled()
{
    return gGraphicsCaps.hasRenderToTexture && gIsRenderTexEnabled;
}

void RenderTexture::SetEnabled(bool enabled)
{
    if (!enabled)
    {
        // Drawing returns to the screen and the surfaces go while the switch still has its old
        // value. Enabling again creates nothing at once; each texture gets its surfaces back when
        // it is next activated.
        SetActive(nullptr);
        ReleaseAll();
    }
    gIsRenderTexEnabled = enabled;
}

void RenderTexture::ReleaseAll()
{
    if (GetGfxDevicePtr() == nullptr)
        return;
    // Done before the loop so that Release does not find one of the textures active and report an
    // error.
    SetActive(nullptr);
    for (ListNode<RenderTexture>& node : gRenderTextures)
        node.GetData()->Release();
}

bool RenderTexture::SetActive(RenderTexture* texture, CubemapFace face, unsigned flags)
{
    // Creation is tried only for a texture that has no surfaces yet. The result tells whether the
    // target was set up anew, not whether the requested texture was used.
    if (!IsEnabled() || texture == nullptr || (!texture->IsCreated() && !texture->Create()))
    {
        // A default handle is invalid, and the overload below takes invalid colour and depth
        // handles to mean the screen.
        RenderSurfaceHandle screen;
        return SetActive(1, &screen, RenderSurfaceHandle(), nullptr, 0, 0, face, flags);
    }
    return SetActive(1, &texture->m_ColorHandle, texture->m_DepthHandle, texture, texture->m_Width,
                     texture->m_Height, face, flags);
}

bool RenderTexture::SetActive(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                              RenderTexture* texture, int width, int height, CubemapFace face,
                              unsigned flags)
{
    if (!IsEnabled())
    {
        // Writes into the caller's array, so the handles passed in are lost when render textures
        // are disabled.
        std::fill(colors, colors + count, RenderSurfaceHandle());
        depth = RenderSurfaceHandle();
    }
    GfxDevice& device = GetGfxDevice();
    // Read before the new targets are set, which replaces them.
    const RenderSurfaceHandle previousColor = device.GetActiveRenderColorSurface(0);
    const RenderSurfaceHandle previousDepth = device.GetActiveRenderDepthSurface();
    device.SetRenderTargets(count, colors, depth, face);
    // Setting the same valid surfaces again leaves the viewport and projection alone. The targets
    // were still passed on above, so a different cube map face reaches the device. The screen's
    // handle is invalid and never counts as unchanged, so its viewport is set each time.
    if (colors[0].IsValid() && colors[0] == previousColor && depth == previousDepth)
        return false;
    device.SetActiveRenderTexture(texture);
    const bool keepViewport = (flags & kRTActivateKeepViewport) != 0;
    if (colors[0].IsValid() || depth.IsValid())
    {
        if (!keepViewport)
            device.SetViewport(0, 0, width, height);
        // Only off-screen targets are drawn inverted, and only on devices that do not use OpenGL
        // texture coordinates.
        device.SetInvertProjectionMatrix(!device.UsesOpenGLTextureCoords());
    }
    else
    {
        if (!keepViewport)
            SetWindowViewport(device);
        device.SetInvertProjectionMatrix(false);
    }
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? device->GetActiveRenderTexture() : nullptr;
}

void RenderTexture::FindAndSetSRGBWrite(RenderTexture* texture)
{
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    // Writing converts to sRGB only in linear colour space. A null texture stands for the screen,
    // which then counts as sRGB.
    GetGfxDevice().SetSRGBWrite(linear && (texture == nullptr || texture->GetSRGBReadWrite()));
}

// --- setters -------------------------------------------------------------------------------------

void RenderTexture::SetWidth(int width)
{
    // Existing surfaces have a fixed size and format, so this and the other description setters
    // report an error and keep the old value until Release is called.
    if (IsCreated())
    {
        ErrorStringObjectID("Resizing of render texture that is loaded not supported!",
                            GetInstanceID());
        return;
    }
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        ErrorStringObjectID("Resizing of render texture that is loaded not supported!",
                            GetInstanceID());
        return;
    }
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetColorFormat(int format)
{
    if (IsCreated())
    {
        ErrorStringObjectID("Changing format of render texture that is loaded not supported!",
                            GetInstanceID());
        return;
    }
    // The device's real format is stored in place of the default marker, so later comparisons see
    // the actual one.
    if (format == kRTFormatDefault)
        format = ResolveDefaultRenderTextureFormat(format);
    m_ColorFormat = format;
    if (IsDepthRTFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (IsCreated())
    {
        ErrorStringObjectID("Setting depth of render texture that is loaded not supported!",
                            GetInstanceID());
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetIsCubemap(bool cubemap)
{
    if (IsCreated())
    {
        ErrorStringObjectID("Setting cubemap mode of render texture that is loaded not supported!",
                            GetInstanceID());
        return;
    }
    m_IsCubemap = cubemap;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (IsCreated())
    {
        ErrorStringObjectID("Setting mipmap mode of render texture that is loaded not supported!",
                            GetInstanceID());
        return;
    }
    // A device without render texture mipmaps stores the wish as off, so asking for them is not an
    // error.
    if (!gGraphicsCaps.hasRenderTextureMipmaps)
        mipMap = false;
    m_MipMap = mipMap;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (IsCreated())
    {
        ErrorStringObjectID("Changing srgb mode of render texture that is loaded not supported!",
                            GetInstanceID());
        return;
    }
    // Depends on the colour format already stored, so set that first. The colour space is also
    // read at this moment, and a later change of it does not alter the flag.
    m_SRGB = sRGB && GetActiveColorSpace() == kLinearColorSpace &&
             m_ColorFormat != ResolveDefaultRenderTextureFormat(kRTFormatDefaultHDR);
}

// --- contents ------------------------------------------------------------------------------------

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    // With no surfaces at all the texture is created now. With depth but no colour there is
    // nothing to copy into, and the call ends quietly.
    if (!m_ColorHandle.IsValid())
    {
        if (m_DepthHandle.IsValid())
            return;
        Create();
        if (!m_ColorHandle.IsValid())
            return;
    }
    // A negative start is cut off together with the pixels before it: x = -10 with width 100
    // becomes x = 0 with width 90.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // The copy must not be larger than the texture that receives it.
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(m_ColorHandle, m_DepthHandle, x, y, width, height);
    device.GetFrameStats().AddRenderTargetChange();
}

void RenderTexture::SetGlobalProperty(ShadeForm::FastPropertyName name)
{
    if (ShadeForm::g_GlobalProperties == nullptr)
        return;
    // The matrix belonged to whatever the property held before, so it is cleared for the new
    // texture.
    if (ShadeForm::TexEnv* texEnv = ShadeForm::g_GlobalProperties->SetTexture(name, this))
        texEnv->ClearMatrix();
}

void RenderTexture::CorrectVerticalTexelSize(bool upright)
{
    if (GetGfxDevice().UsesOpenGLTextureCoords())
        return;
    // Taking the absolute value first makes repeated calls harmless. With a height of 256 the
    // vertical size is 1/256 when upright and -1/256 otherwise, whatever its sign was before.
    const float size = std::fabs(GetTexelSizeY());
    SetTexelSize(GetTexelSizeX(), upright ? size : -size);
}
