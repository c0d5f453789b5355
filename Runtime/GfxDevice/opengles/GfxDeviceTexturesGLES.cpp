// The device's render targets, texture upload and read-back on OpenGL ES.
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderTargetGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace
{
// An unchecked cast: the handle must hold a RenderSurfaceGLES or null, and null stays null.
RenderSurfaceGLES* Surface(RenderSurfaceHandle handle)
{
    return static_cast<RenderSurfaceGLES*>(handle.object);
}

// The format of the bound framebuffer if render textures can have it, else 0.
int SupportedCurrentFormat()
{
    // The range is checked before the format is used as an index. 0 is a usable fallback because
    // InitRenderTextureFormats marks format 0 as supported unconditionally.
    const int format = GetCurrentFBColorFormatGLES();
    return format >= 0 && format < kRTFormatCount &&
                   gGraphicsCaps.supportsRenderTextureFormat[format]
               ? format
               : 0;
}
} // namespace

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height,
                                                        int renderTextureFormat,
                                                        uint32_t createFlags)
{
    // Called for its effect, with the result unused: the shared framebuffer has to exist before
    // the surface is made.
    GetSharedFBO(*m_State);
    return RenderSurfaceHandle(CreateRenderColorSurfaceGLES(*this, texture, width, height,
                                                            createFlags, renderTextureFormat));
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                        DepthBufferFormat depthFormat,
                                                        uint32_t createFlags)
{
    // Needed here for the same reason as for color surfaces.
    GetSharedFBO(*m_State);
    return RenderSurfaceHandle(
        CreateRenderDepthSurfaceGLES(*this, texture, width, height, depthFormat, createFlags));
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    // The surface goes first, and the active surfaces are looked up afterwards, so the test below
    // sees the state after destruction.
    DestroyRenderSurfaceGLES(*this, handle);
    // Unless a render texture is drawn through it now, the shared framebuffer goes too; the next
    // render texture makes a new one.
    DeviceStateGLES& state = *m_State;
    if (state.sharedFBO != 0 && GetActiveRenderColorSurfaceGLES() == nullptr &&
        GetActiveRenderDepthSurfaceGLES() == nullptr)
    {
        glDeleteFramebuffersOES(1, &state.sharedFBO);
        // Zero stands for "no framebuffer"; keeping the deleted name would let later code bind it.
        state.sharedFBO = 0;
    }
    // Deleting GL objects also resets bindings that referred to them, so the recorded state can no
    // longer be relied on.
    InvalidateState();
}

void GfxDevice::SetRenderTargets(int count, const RenderSurfaceHandle* colorHandles,
                                 RenderSurfaceHandle depthHandle, CubemapFace face)
{
    // One color target is used: handles after the first are ignored, in line with maxMRTs being 1,
    // and a count of 0 means no color surface.
    RenderSurfaceGLES* color = count > 0 ? Surface(colorHandles[0]) : nullptr;
    RenderSurfaceGLES* depth = Surface(depthHandle);
    // Only a render texture is drawn through the shared framebuffer; the screen needs none.
    const unsigned int sharedFBO =
        color != nullptr && depth != nullptr ? GetSharedFBO(*m_State) : m_State->sharedFBO;
    // The color write mask depends on whether a color target is active. After a depth-only target
    // it is 0, and setting the same blend state with the same alpha reference would return early
    // and leave color writes off.
    if (SetRenderTargetGLES(*this, color, depth, face, sharedFBO))
        m_State->currentBlendState = nullptr;
}

RenderSurfaceHandle GfxDevice::GetActiveRenderColorSurface(int index) const
{
    // Index 0 is the sole color slot; any other index gives a handle holding null.
    return RenderSurfaceHandle(index == 0 ? GetActiveRenderColorSurfaceGLES() : nullptr);
}

RenderSurfaceHandle GfxDevice::GetActiveRenderDepthSurface() const
{
    return RenderSurfaceHandle(GetActiveRenderDepthSurfaceGLES());
}

int GfxDevice::GetDefaultRTFormat() const
{
    return SupportedCurrentFormat();
}

int GfxDevice::GetDefaultHDRRTFormat() const
{
    // Gives the same answer as GetDefaultRTFormat: no separate format is chosen for HDR.
    return SupportedCurrentFormat();
}

void GfxDevice::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data,
                                int, int width, int height, int format, int mipCount, bool,
                                int baseLevel, int, int)
{
    // The unnamed parameters of the device interface have no effect on this path.
    UploadTexture2DGLES(*this, texture, dimension, data, width, height, format, mipCount,
                        baseLevel);
}

void GfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int, int mipLevel,
                                       int x, int y, int width, int height, int format, int)
{
    // Goes straight to the GLES helper; the unnamed parameters are ignored here as well.
    UploadTextureSubData2DGLES(*this, texture, data, mipLevel, x, y, width, height, format);
}

void GfxDevice::UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, int)
{
    // Reports an error and uploads nothing, matching hasCubeMaps = false and maxCubeMapSize = 0 in
    // the caps.
    ErrorString("Cube textures are not supported by OpenGLES!");
}

void GfxDevice::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int)
{
    // Same handling as cube textures; the caps report has3DTextures as false.
    ErrorString("3D textures are not supported by OpenGLES!");
}

bool GfxDevice::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                              int destX, int destY)
{
    return ReadbackTextureGLES(image, left, bottom, width, height, destX, destY);
}

bool GfxDevice::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba)
{
    // The buffer needs four bytes per pixel, so a 320 x 240 capture takes 307200 bytes. GL returns
    // the bottom row first, and callers that want the top row first must flip the result.
    glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return true;
}
