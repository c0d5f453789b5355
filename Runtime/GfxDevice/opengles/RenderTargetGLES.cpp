/*
 * Creates and destroys the colour and depth surfaces of render textures and switches drawing
 * between them and the screen. The active colour surface, depth surface and cube face are kept in
 * file-level variables, which SetRenderTargetGLES alone changes and the queries read. A switch
 * attaches both surfaces to the shared framebuffer, or binds the default one, and then rebuilds
 * the mip levels of the colour surface that was active. The remaining functions ask GL about the
 * bound framebuffer when the file-level state cannot answer.
 */
#include "Runtime/GfxDevice/opengles/RenderTargetGLES.h"

#include "Platform/Shell/GLState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace
{
// Borrowed pointers, both null while the screen is the target. DestroyRenderSurfaceGLES resets
// them before it deletes a surface they point to.
RenderSurfaceGLES* sActiveColorSurface = nullptr;
RenderSurfaceGLES* sActiveDepthSurface = nullptr;
int sActiveCubeFace = kCubeFaceUnknown;

struct ColorLayoutGLES
{
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

// Depth formats never get here, as CreateRenderColorSurfaceGLES returns before asking for a
// layout.
ColorLayoutGLES ColorLayout(int format)
{
    switch (format)
    {
    case kRTFormatARGB32:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
    case kRTFormatRGB565:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case kRTFormatARGB4444:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case kRTFormatARGB1555:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    default:
        return {0, 0, 0};
    }
}

bool IsSupportedRenderTextureFormat(int format)
{
    // The range is tested first because the format indexes the capability array.
    return format >= 0 && format < kRTFormatCount &&
           gGraphicsCaps.supportsRenderTextureFormat[format];
}

// Texture first, else the renderbuffer; a surface without either (or none) detaches.
void AttachSurface(GLenum attachment, const RenderSurfaceGLES* surface)
{
    if (surface != nullptr && surface->textureID != 0)
        glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, attachment, GL_TEXTURE_2D,
                                  static_cast<GLuint>(surface->textureID), 0);
    else
        glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, attachment, GL_RENDERBUFFER_OES,
                                     surface != nullptr ? surface->renderbuffer : 0);
}

// Works on whichever framebuffer is bound, so it has to run before another one is bound.
void DetachBoundFramebuffer()
{
    // The colour attachment is asked for its kind so that it is removed with the matching call;
    // anything but a renderbuffer takes the texture call.
    GLint attachedType = 0;
    glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES,
                                             &attachedType);
    if (attachedType == GL_RENDERBUFFER_OES)
        glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                     GL_RENDERBUFFER_OES, 0);
    else
        glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0,
                                  0);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                 0);
}

int FormatOfRenderbufferFormat(GLint internalFormat)
{
    switch (internalFormat)
    {
    case GL_RGBA4_OES:
        return kRTFormatARGB4444;
    case GL_RGB5_A1_OES:
        return kRTFormatARGB1555;
    case GL_RGB565_OES:
        return kRTFormatRGB565;
    default:
        return kRTFormatARGB32;
    }
}

} // namespace

unsigned int GetSharedFBO(DeviceStateGLES& state)
{
    // Zero means not made yet, so later calls return the same name. Without render-to-texture
    // support it stays zero.
    if (state.sharedFBO == 0 && gGraphicsCaps.hasRenderToTexture)
        glGenFramebuffersOES(1, &state.sharedFBO);
    return state.sharedFBO;
}

RenderSurfaceGLES* CreateRenderColorSurfaceGLES(GfxDevice& device, TextureID texture, int width,
                                                int height, uint32_t flags, int format)
{
    if (!gGraphicsCaps.hasRenderToTexture || !IsSupportedRenderTextureFormat(format))
        return nullptr;
    RenderSurfaceGLES* surface = new RenderSurfaceGLES{texture, width, height, 1, 0, format, flags};
    // A depth-only format needs no colour storage, so the surface just records the texture and its
    // size.
    if (IsDepthRTFormat(format))
        return surface;
    const ColorLayoutGLES layout = ColorLayout(format);
    const bool cube = (flags & kSurfaceCreateCubemap) != 0;
    // Binds the texture on unit 0 through the device; the GL calls below act on that binding.
    device.SetTexture(0, texture, cube ? kTexDimensionCube : kTexDimension2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // GL's default minifying filter needs mip levels, and a texture without them would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // OpenGL ES 1.1 has no cube map target.
    const GLenum target = cube ? 0 : GL_TEXTURE_2D;
    // The null data pointer reserves storage without filling it, so the contents are undefined
    // until something is drawn.
    glTexImage2D(target, 0, layout.internalFormat, width, height, 0, layout.format, layout.type,
                 nullptr);
    if ((flags & kSurfaceCreateMipmap) != 0)
        glGenerateMipmapOES(target);
    return surface;
}

RenderSurfaceGLES* CreateRenderDepthSurfaceGLES(GfxDevice& device, TextureID texture, int width,
                                                int height, int depthFormat, uint32_t flags)
{
    if (!gGraphicsCaps.hasRenderToTexture)
        return nullptr;
    RenderSurfaceGLES* surface =
        new RenderSurfaceGLES{texture, width, height, 0, 0, depthFormat, flags};
    // A depth texture takes the place of a renderbuffer, whose name then stays 0, and
    // AttachSurface picks the texture.
    if (texture != 0)
    {
        device.SetTexture(0, texture, kTexDimension2D);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16_OES, width, height, 0,
                     GL_DEPTH_COMPONENT16_OES, GL_UNSIGNED_BYTE, nullptr);
        return surface;
    }
    // With neither texture nor renderbuffer the surface is still valid: attaching it detaches
    // depth from the shared framebuffer.
    if (depthFormat == kDepthFormatNone)
        return surface;
    glGenRenderbuffersOES(1, &surface->renderbuffer);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderbuffer);
    // A request for more than 16 bits falls back to 16 when the device has no 24-bit depth.
    const bool depth16 = depthFormat == kDepthFormat16 || !gGraphicsCaps.has24BitDepth;
    glRenderbufferStorageOES(GL_RENDERBUFFER_OES,
                             depth16 ? GL_DEPTH_COMPONENT16_OES : GL_DEPTH_COMPONENT24_OES, width,
                             height);
    return surface;
}

void DestroyRenderSurfaceGLES(GfxDevice& device, RenderSurfaceHandle& handle)
{
    if (!handle.IsValid())
        return;
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(handle.object);
    if (surface->textureID != 0)
        device.DeleteTexture(surface->textureID);
    // The switch has to precede the delete below: SetRenderTargetGLES still reads the flags of the
    // old colour surface, and the active pointers would be left dangling. Being the active depth
    // surface is enough to trigger it.
    if (surface == sActiveColorSurface || surface == sActiveDepthSurface)
    {
        WarningString("RenderTexture warning: Destroying active render texture. Switching to main "
                      "context.");
        SetRenderTargetGLES(device, nullptr, nullptr, kCubeFaceUnknown,
                            device.GetGLESState().sharedFBO);
    }
    if (surface->renderbuffer != 0)
        glDeleteRenderbuffersOES(1, &surface->renderbuffer);
    delete surface;
    handle.Reset();
}

bool SetRenderTargetGLES(GfxDevice& device, RenderSurfaceGLES* color, RenderSurfaceGLES* depth,
                         int face, unsigned int sharedFBO)
{
    // All three must match to skip the switch; a repeated request then makes no GL calls and is
    // not counted in the frame statistics.
    if (color == sActiveColorSurface && depth == sActiveDepthSurface && face == sActiveCubeFace)
        return false;
    // Read once, before this function binds anything, so that the framebuffer taken as the default
    // is the one bound before the first switch. It need not be 0 on every platform.
    if (gDefaultFBO == kDefaultFBOUnknown)
        gDefaultFBO = static_cast<unsigned int>(shell::GetGLInteger(GL_FRAMEBUFFER_BINDING_OES));
    device.GetFrameStats().AddRenderTargetChange();
    // Both surfaces are needed to draw off screen; with either one null the default framebuffer is
    // bound.
    if (color != nullptr && depth != nullptr)
    {
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, sharedFBO);
        AttachSurface(GL_COLOR_ATTACHMENT0_OES, color);
        AttachSurface(GL_DEPTH_ATTACHMENT_OES, depth);
    }
    else
    {
        // Attachments are removed only from a framebuffer other than the default one, so that the
        // shared one does not keep hold of the textures. If GL cannot name the bound one,
        // GetCurrentFB answers the default and this step is skipped.
        if (GetCurrentFB() != gDefaultFBO)
            DetachBoundFramebuffer();
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, gDefaultFBO);
    }
    // Read before the active pointers are overwritten below. The rebuild waits until now because
    // the lower levels derive from level 0, which is complete only once drawing to it has ended.
    RenderSurfaceGLES* previous = sActiveColorSurface;
    if (previous != nullptr && (previous->flags & kSurfaceCreateMipmap) != 0)
    {
        device.SetTexture(0, previous->textureID, kTexDimension2D);
        glGenerateMipmapOES(GL_TEXTURE_2D);
    }
    sActiveColorSurface = color;
    sActiveDepthSurface = depth;
    sActiveCubeFace = face;
    return true;
}

RenderSurfaceGLES* GetActiveRenderColorSurfaceGLES()
{
    return sActiveColorSurface;
}

RenderSurfaceGLES* GetActiveRenderDepthSurfaceGLES()
{
    return sActiveDepthSurface;
}

bool IsActiveRenderTargetWithColorGLES()
{
    // No active surface means the screen, which counts as having colour.
    return sActiveColorSurface == nullptr || !IsDepthRTFormat(sActiveColorSurface->format);
}

int GetCurrentFBColorFormatGLES()
{
    if (sActiveColorSurface != nullptr)
        return sActiveColorSurface->format;
    return QueryFBColorFormatGLES();
}

int QueryFBColorFormatGLES()
{
    // A bound renderbuffer is asked for its internal format directly; otherwise the format is
    // worked out from the channel depths.
    if (shell::GetGLInteger(GL_RENDERBUFFER_BINDING_OES) != 0)
    {
        GLint internalFormat = 0;
        glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_INTERNAL_FORMAT_OES,
                                        &internalFormat);
        return FormatOfRenderbufferFormat(internalFormat);
    }
    // Only exact matches count: 5, 6, 5, 0 gives RGB565, while 8, 8, 8, 8 matches none of the
    // tests and falls through to ARGB32.
    const GLint bits[4] = {shell::GetGLInteger(GL_RED_BITS), shell::GetGLInteger(GL_GREEN_BITS),
                           shell::GetGLInteger(GL_BLUE_BITS), shell::GetGLInteger(GL_ALPHA_BITS)};
    if (bits[0] == 4 && bits[1] == 4 && bits[2] == 4 && bits[3] == 4)
        return kRTFormatARGB4444;
    if (bits[0] == 5 && bits[1] == 5 && bits[2] == 5 && bits[3] == 1)
        return kRTFormatARGB1555;
    if (bits[0] == 5 && bits[1] == 6 && bits[2] == 5 && bits[3] == 0)
        return kRTFormatRGB565;
    return kRTFormatARGB32;
}

unsigned int GetCurrentFB()
{
    // Errors left by earlier calls are dropped first, or the check below would take them for a
    // failure of this query.
    shell::ClearGLErrors();
    const GLint bound = shell::GetGLInteger(GL_FRAMEBUFFER_BINDING_OES);
    if (glGetError() != GL_NO_ERROR)
        return gDefaultFBO;
    return static_cast<unsigned int>(bound);
}
