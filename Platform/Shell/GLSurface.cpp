/*
 * Builds, presents and resolves the framebuffers that the engine's screen drawing goes to.
 * InitializeSurface fills in the settings, CreateSurfaceBuffers makes the layer-backed colour and
 * main framebuffer and then the depth or multisample buffers, and PresentSurface resolves, shows
 * and then applies changed settings. The GLSurface struct carries the GL names between these
 * calls. The functions also depend on GL's current bindings, so several of them bind a buffer just
 * so that the next call acts on it.
 */
#include "Platform/Shell/GLSurface.h"

#include "Platform/Shell/GLState.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/glext.h>

#define VEKTU_CHECK_GL() CheckGLError(__FILE__, __LINE__)

namespace shell
{
namespace
{
// Zeroing the name makes a second delete do nothing, so the destroy functions can run on a surface
// that was only partly built.
void DeleteRenderbuffer(GLuint* name)
{
    if (*name == 0)
        return;
    glDeleteRenderbuffersOES(1, name);
    *name = 0;
}

void DeleteFramebuffer(GLuint* name)
{
    if (*name == 0)
        return;
    glDeleteFramebuffersOES(1, name);
    *name = 0;
}

// Decides from the settings, not from the GL names. One sample counts as none: msaaSamples 1 gives
// false here and a plain depth buffer in CreateSurfaceMultisampleBuffers, and the two tests must
// stay in step.
bool HasMultisampleBuffers(const GLSurface& surface, const GLSurfaceCapabilities& capabilities)
{
    return surface.msaaSamples > 1 && capabilities.supportsMSAA;
}

void BindColorAndFramebuffer(GLSurface* surface)
{
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderbuffer);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface->framebuffer);
    surface->renderFramebuffer = surface->framebuffer;
}

// Leaves the multisample framebuffer bound, so drawing goes there from now on, and the last
// renderbuffer made here bound in place of the layer's colour one. Colour and depth share one
// sample count and size, which a complete framebuffer needs.
void CreateMultisampleColorAndDepth(GLSurface* surface)
{
    const GLsizei width = static_cast<GLsizei>(surface->width);
    const GLsizei height = static_cast<GLsizei>(surface->height);
    const GLsizei samples = static_cast<GLsizei>(surface->msaaSamples);
    glGenRenderbuffersOES(1, &surface->msaaRenderbuffer);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->msaaRenderbuffer);
    glGenFramebuffersOES(1, &surface->msaaFramebuffer);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface->msaaFramebuffer);
    surface->renderFramebuffer = surface->msaaFramebuffer;
    glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER_OES, samples, surface->colorFormat, width,
                                          height);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                 surface->msaaRenderbuffer);
    VEKTU_CHECK_GL();
    if (surface->depthFormat == 0)
        return;
    glGenRenderbuffersOES(1, &surface->msaaDepthbuffer);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->msaaDepthbuffer);
    glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER_OES, samples, kGLDepthFormat16, width,
                                          height);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                 surface->msaaDepthbuffer);
    VEKTU_CHECK_GL();
}

// Attaches to whichever framebuffer is bound, so the caller binds the main one first. The depth
// renderbuffer stays bound afterwards.
void CreateDepth(GLSurface* surface)
{
    glGenRenderbuffersOES(1, &surface->depthbuffer);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->depthbuffer);
    glRenderbufferStorageOES(GL_RENDERBUFFER_OES, surface->depthFormat,
                             static_cast<GLsizei>(surface->width),
                             static_cast<GLsizei>(surface->height));
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                 surface->depthbuffer);
    VEKTU_CHECK_GL();
}

// A texture wins over a renderbuffer when both are given; with both 0 the framebuffer keeps the
// attachment it already had.
void AttachForResolve(GLenum attachment, GLuint texture, GLuint renderbuffer)
{
    if (texture != 0)
        glFramebufferTexture2DOES(GL_DRAW_FRAMEBUFFER_APPLE, attachment, GL_TEXTURE_2D, texture, 0);
    else if (renderbuffer != 0)
        glFramebufferRenderbufferOES(GL_DRAW_FRAMEBUFFER_APPLE, attachment, GL_RENDERBUFFER_OES,
                                     renderbuffer);
}
} // namespace

GLSurfaceCapabilities QueryGLSurfaceCapabilities(const GLContext& context)
{
    GLSurfaceCapabilities capabilities;
    capabilities.supportsDiscard = context.HasExtension("GL_EXT_discard_framebuffer");
    capabilities.supportsMSAA = context.HasExtension("GL_APPLE_framebuffer_multisample");
    return capabilities;
}

// Overwrites the whole struct without deleting anything, so buffers the surface still owns must be
// destroyed first. Width and height are copied once from the layer: depth and multisample storage
// use these copies, while the colour storage reads the layer again, so the two sizes must still
// agree when the buffers are made.
void InitializeSurface(GLSurface* surface, GLLayer* layer, bool use32bitColor, uint32_t depthFormat,
                       int msaaSamples, const GLSurfaceCapabilities& capabilities)
{
    *surface = GLSurface();
    surface->colorFormat = use32bitColor ? kGLColorFormatRGBA8 : kGLColorFormatRGB565;
    surface->depthFormat = depthFormat;
    // A request of 4 gives 4 with driver support and 0 without; a negative request gives 0, which
    // also keeps the cast from turning it into a huge count.
    surface->msaaSamples =
        capabilities.supportsMSAA && msaaSamples > 0 ? static_cast<uint32_t>(msaaSamples) : 0;
    surface->use32bitColor = use32bitColor;
    surface->layer = layer;
    if (layer != nullptr)
    {
        surface->width = static_cast<float>(layer->GetDrawableWidth());
        surface->height = static_cast<float>(layer->GetDrawableHeight());
    }
}

bool CreateSurfaceBuffers(GLContext& context, GLSurface* surface)
{
    const GLint previousRenderbuffer = GetGLInteger(GL_RENDERBUFFER_BINDING_OES);
    DestroySurfaceBuffers(context, surface);
    if (surface->layer == nullptr)
    {
        printf_console("FAILED allocating render buffer storage from gles context\n");
        return false;
    }
    surface->layer->SetOpaque(true);
    // Set before the storage is taken, because RenderbufferStorageFromLayer picks RGBA8 or RGB565
    // from the layer.
    surface->layer->SetDrawableProperties(false, surface->use32bitColor);

    glGenRenderbuffersOES(1, &surface->renderbuffer);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderbuffer);
    if (!context.RenderbufferStorageFromLayer(GL_RENDERBUFFER_OES, surface->layer))
    {
        DeleteRenderbuffer(&surface->renderbuffer);
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, static_cast<GLuint>(previousRenderbuffer));
        printf_console("FAILED allocating render buffer storage from gles context\n");
        return false;
    }
    glGenFramebuffersOES(1, &surface->framebuffer);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface->framebuffer);
    surface->renderFramebuffer = surface->framebuffer;
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                 surface->renderbuffer);
    VEKTU_CHECK_GL();
    CreateSurfaceMultisampleBuffers(surface);
    return true;
}

void DestroySurfaceBuffers(GLContext& context, GLSurface* surface)
{
    if (surface->renderbuffer != 0)
    {
        // The context releases its layer storage only if that renderbuffer is the bound one, so it
        // is bound first; the release also has to come before the name is deleted.
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderbuffer);
        context.RenderbufferStorageFromLayer(GL_RENDERBUFFER_OES, nullptr);
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, 0);
        DeleteRenderbuffer(&surface->renderbuffer);
    }
    DeleteFramebuffer(&surface->framebuffer);
    DestroySurfaceMultisampleBuffers(surface);
    VEKTU_CHECK_GL();
}

void CreateSurfaceMultisampleBuffers(GLSurface* surface)
{
    // Deleting a renderbuffer detaches it only from the framebuffer bound at that moment. With the
    // main one bound, its old depth buffer comes off, for example when going from 0 to 4 samples.
    BindColorAndFramebuffer(surface);
    DestroySurfaceMultisampleBuffers(surface);
    BindColorAndFramebuffer(surface);
    if (surface->msaaSamples > 1)
        CreateMultisampleColorAndDepth(surface);
    else if (surface->depthFormat != 0)
        CreateDepth(surface);
}

void DestroySurfaceMultisampleBuffers(GLSurface* surface)
{
    DeleteRenderbuffer(&surface->depthbuffer);
    DeleteRenderbuffer(&surface->msaaDepthbuffer);
    DeleteRenderbuffer(&surface->msaaRenderbuffer);
    DeleteFramebuffer(&surface->msaaFramebuffer);
}

// With multisampling and depth the list is colour, depth, stencil and fills all three slots; with
// neither it holds the stencil alone, count 1.
GLDiscardList GetPresentDiscardList(const GLSurface& surface,
                                    const GLSurfaceCapabilities& capabilities)
{
    GLDiscardList list;
    const bool multisampled = HasMultisampleBuffers(surface, capabilities);
    // In the multisample case the multisample framebuffer is still bound for reading.
    list.target = multisampled ? GL_READ_FRAMEBUFFER_APPLE : GL_FRAMEBUFFER_OES;
    if (multisampled)
        list.attachments[list.count++] = GL_COLOR_ATTACHMENT0_OES;
    if (surface.depthFormat != 0)
        list.attachments[list.count++] = GL_DEPTH_ATTACHMENT_OES;
    list.attachments[list.count++] = GL_STENCIL_ATTACHMENT_OES;
    return list;
}

void PrepareSurfaceForPresent(const GLSurface& surface, const GLSurfaceCapabilities& capabilities,
                              const std::function<void()>& captureScreenshot)
{
    if (HasMultisampleBuffers(surface, capabilities))
    {
        glBindFramebufferOES(GL_READ_FRAMEBUFFER_APPLE, surface.msaaFramebuffer);
        glBindFramebufferOES(GL_DRAW_FRAMEBUFFER_APPLE, surface.framebuffer);
        glResolveMultisampleFramebufferAPPLE();
        VEKTU_CHECK_GL();
    }
    // Comes after the resolve, since with multisampling the main framebuffer has this frame's
    // image only from then on.
    if (captureScreenshot)
    {
        const GLint previous = GetGLInteger(GL_FRAMEBUFFER_BINDING_OES);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface.framebuffer);
        captureScreenshot();
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    }
    if (capabilities.supportsDiscard)
    {
        const GLDiscardList list = GetPresentDiscardList(surface, capabilities);
        glDiscardFramebufferEXT(list.target, list.count, list.attachments);
        VEKTU_CHECK_GL();
    }
}

void UpdateSurfaceAfterPresent(GLContext& context, GLSurface* surface,
                               const GLSurfaceCapabilities& capabilities,
                               const GLSurfaceRequest& request)
{
    if (request.use32bitColor != surface->use32bitColor)
    {
        surface->use32bitColor = request.use32bitColor;
        surface->colorFormat = request.use32bitColor ? kGLColorFormatRGBA8 : kGLColorFormatRGB565;
        CreateSurfaceBuffers(context, surface);
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderbuffer);
    }
    // Without support, a request of 4 would otherwise be stored and lead to multisample calls the
    // driver lacks.
    if (!capabilities.supportsMSAA)
        return;
    const uint32_t samples =
        request.msaaSamples > 0 ? static_cast<uint32_t>(request.msaaSamples) : 0;
    if (samples != surface->msaaSamples)
    {
        surface->msaaSamples = samples;
        CreateSurfaceMultisampleBuffers(surface);
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderbuffer);
    }
    // Needed even when nothing changed: the resolve left the main framebuffer bound for drawing,
    // and the next frame would bypass the multisample one.
    if (surface->msaaSamples >= 2)
    {
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface->msaaFramebuffer);
        surface->renderFramebuffer = surface->msaaFramebuffer;
    }
}

void PresentSurface(GLContext& context, GLSurface* surface,
                    const GLSurfaceCapabilities& capabilities,
                    const std::function<void()>& captureScreenshot, const GLSurfaceRequest& request)
{
    GLContext* previous = GLContext::GetCurrentContext();
    // If the switch fails the surface is left untouched, so a change of settings waits for a later
    // present.
    if (previous != &context && !GLContext::SetCurrentContext(&context))
    {
        printf_console("failed to present renderbuffer (%s:%i)\n", __FILE__, __LINE__);
        return;
    }
    PrepareSurfaceForPresent(*surface, capabilities, captureScreenshot);
    // PresentRenderbuffer refuses when another renderbuffer is bound, and building the depth or
    // multisample buffers leaves one of theirs bound.
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderbuffer);
    if (!context.PresentRenderbuffer(GL_RENDERBUFFER_OES))
        printf_console("failed to present renderbuffer (%s:%i)\n", __FILE__, __LINE__);
    // Runs even when the present was refused, so new settings still take effect.
    UpdateSurfaceAfterPresent(context, surface, capabilities, request);
    if (previous != &context)
        GLContext::SetCurrentContext(previous);
}

bool ResolveSurfaceInto(const GLSurface& surface, const GLSurfaceCapabilities& capabilities,
                        GLuint framebuffer, GLuint colorTexture, GLuint colorRenderbuffer,
                        GLuint depthTexture, GLuint depthRenderbuffer)
{
    // Attaching to either of the surface's own framebuffers would replace the buffers it draws and
    // presents with.
    if (!HasMultisampleBuffers(surface, capabilities) || framebuffer == surface.msaaFramebuffer ||
        framebuffer == surface.framebuffer)
        return false;
    const GLint previous = GetGLInteger(GL_FRAMEBUFFER_BINDING_OES);
    // AttachForResolve works on the draw binding, so the target is bound there first. The new
    // attachments stay on it after the call.
    glBindFramebufferOES(GL_DRAW_FRAMEBUFFER_APPLE, framebuffer);
    AttachForResolve(GL_COLOR_ATTACHMENT0_OES, colorTexture, colorRenderbuffer);
    AttachForResolve(GL_DEPTH_ATTACHMENT_OES, depthTexture, depthRenderbuffer);
    glBindFramebufferOES(GL_READ_FRAMEBUFFER_APPLE, surface.msaaFramebuffer);
    glResolveMultisampleFramebufferAPPLE();
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    VEKTU_CHECK_GL();
    return true;
}

// glGetError takes one pending error off and tells nothing of its origin, so the cause may be an
// earlier GL call than the one just before the check. GL_INVALID_ENUM prints as 0x0500.
void CheckGLError(const char* file, int line)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        printf_console("OpenGLES error 0x%04X in %s:%i\n", static_cast<unsigned>(error), file,
                       line);
}
} // namespace shell
