// Screen grabs into render textures, apart from the other render target code: they reach the
// app shell's multisample resolve. Every program that knows render textures links the grab; one
// without the app shell has no multisampled screen, and the weak resolve here answers so.
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderTargetGLES.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

__attribute__((weak)) bool VektuResolveMSAA(unsigned int, unsigned int, unsigned int, unsigned int,
                                            unsigned int)
{
    return false;
}

void GrabIntoRenderTextureGLES(GfxDevice& device, RenderSurfaceGLES* color,
                               RenderSurfaceGLES* depth, int x, int y, int width, int height,
                               unsigned int sharedFBO)
{
    if (color == nullptr)
        return;
    const unsigned int colorTexture =
        IsDepthRTFormat(color->format) ? 0 : static_cast<unsigned int>(color->textureID);
    const unsigned int depthTexture =
        depth != nullptr ? static_cast<unsigned int>(depth->textureID) : 0;
    const unsigned int depthRenderbuffer = depth != nullptr ? depth->renderbuffer : 0;
    if (VektuResolveMSAA(sharedFBO, colorTexture, color->renderbuffer, depthTexture,
                         depthRenderbuffer))
        return;
    device.SetTexture(0, color->textureID, kTexDimension2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

void GfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x,
                                      int y, int width, int height)
{
    GrabIntoRenderTextureGLES(*this, static_cast<RenderSurfaceGLES*>(color.object),
                              static_cast<RenderSurfaceGLES*>(depth.object), x, y, width, height,
                              GetSharedFBO(*m_State));
}
