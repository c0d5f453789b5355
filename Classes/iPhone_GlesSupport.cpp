/*
 * Owns the shell's GL context and the main surface, and presents finished frames on it. Control
 * runs from CreateGLESContext through InitGLES, which fills the capabilities that surface creation
 * and presenting read, to CreateWindowSurface and then a present per frame. gDefaultFBO follows
 * the surface's render framebuffer whenever buffers are made, presented or destroyed.
 * ReleaseGLESContext tears the surface down before the context.
 */
#include "Classes/iPhone_GlesSupport.h"

#include "Classes/SurfaceSize.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cmath>

namespace
{
EAGLSurfaceDesc _surface;
std::unique_ptr<shell::GLContext> _context;
shell::GLSurfaceCapabilities gCapabilities;
float gScreenScale = 1.0F;
bool _skipPresent = false;

// Makes the shell's context current for the scope and restores the one that was current.
class ScopedShellContext
{
public:
    ScopedShellContext()
        : m_Previous(shell::GLContext::GetCurrentContext())
    {
        if (m_Previous != _context.get())
            shell::GLContext::SetCurrentContext(_context.get());
    }
    ~ScopedShellContext()
    {
        // Compares with _context again, so _context must not be replaced or reset while a scope is
        // open.
        if (m_Previous != _context.get())
            shell::GLContext::SetCurrentContext(m_Previous);
    }
    ScopedShellContext(const ScopedShellContext&) = delete;
    ScopedShellContext& operator=(const ScopedShellContext&) = delete;

private:
    shell::GLContext* m_Previous;
};

void CaptureQueuedScreenshot()
{
    if (VektuIsCaptureScreenshotRequested())
        VektuCaptureScreenshot();
}
} // namespace

EAGLSurfaceDesc& GetMainSurface()
{
    return _surface;
}

bool CreateGLESContext(std::unique_ptr<shell::GLContext> context, float screenScale)
{
    // A null context, an unsupported API or a failed switch returns before the assignments,
    // leaving the stored context and screen scale as they were.
    if (context == nullptr || !VektuIsRenderingAPISupported(context->GetAPI()))
        return false;
    if (!shell::GLContext::SetCurrentContext(context.get()))
        return false;
    _context = std::move(context);
    gScreenScale = screenScale;
    return true;
}

shell::GLContext* GetGLESContext()
{
    return _context.get();
}

void ReleaseGLESContext()
{
    if (_context == nullptr)
        return;
    // Must come before the reset, because DestroySurface does nothing without a context and the GL
    // buffers can only be deleted through it.
    DestroySurface(&_surface);
    // The current context must not stay pointing at the object about to be destroyed.
    if (shell::GLContext::GetCurrentContext() == _context.get())
        shell::GLContext::SetCurrentContext(nullptr);
    _context.reset();
}

void InitGLES()
{
    gCapabilities.supportsDiscard = VektuHasRenderingAPIExtension("GL_EXT_discard_framebuffer");
    gCapabilities.supportsMSAA = VektuHasRenderingAPIExtension("GL_APPLE_framebuffer_multisample");
}

bool CreateWindowSurface(shell::GLView& view, uint32_t colorFormat, uint32_t depthFormat,
                         int samples, EAGLSurfaceDesc* surface)
{
    shell::InitializeSurface(surface, &view.GetLayer(), colorFormat == shell::kGLColorFormatRGBA8,
                             depthFormat, samples, gCapabilities);
    return CreateSurface(view, surface);
}

bool CreateSurface(shell::GLView& view, EAGLSurfaceDesc* surface)
{
    // A surface belongs to the layer it was initialised with; another view's layer is refused
    // before any size or scale changes.
    if (surface->layer != &view.GetLayer())
    {
        AssertString("eaglLayer == [view layer]");
        return false;
    }
    const SurfaceSize size = ComputeSurfaceSize(view.GetWidth(), view.GetHeight(),
                                                VektuGetTargetResolution(), true, gScreenScale);
    // At scale 2 a 320 x 480 view gets a 640 x 960 surface, and touches need the same factor to
    // land on the right pixels.
    if (size.scaled)
    {
        view.SetContentScaleFactor(size.contentScale);
        VektuSetInputScaleFactor(size.contentScale);
    }
    surface->width = size.width;
    surface->height = size.height;
    CreateSurfaceGLES(surface);
    // EAGL presents the renderbuffer that is bound, so the surface's own is left bound.
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderbuffer);
    return true;
}

void CreateSurfaceGLES(EAGLSurfaceDesc* surface)
{
    shell::CreateSurfaceBuffers(*_context, surface);
    gDefaultFBO = surface->renderFramebuffer;
}

void DestroySurface(EAGLSurfaceDesc* surface)
{
    if (_context == nullptr)
        return;
    ScopedShellContext current;
    // Needs the shell's context current, hence after the scope above, and must finish before the
    // buffers it may draw to are deleted.
    VektuFinishRendering();
    shell::DestroySurfaceBuffers(*_context, surface);
    // Leaves no name of a deleted framebuffer behind.
    gDefaultFBO = 0;
}

void SetSkipPresent(bool skip)
{
    _skipPresent = skip;
}

bool GetSkipPresent()
{
    return _skipPresent;
}

void PresentSurface(EAGLSurfaceDesc* surface)
{
    // Skipping also passes over the screenshot callback below, so a queued capture is not served
    // by this call.
    if (_skipPresent || _context == nullptr)
        return;
    shell::GLSurfaceRequest request;
    request.use32bitColor = VektuUse32bitDisplayBuffer();
    request.msaaSamples = VektuGetDesiredMSAASampleCount(0);
    ScopedShellContext current;
    shell::PresentSurface(*_context, surface, gCapabilities, CaptureQueuedScreenshot, request);
    // The surface is handed over for changing, so its framebuffer is read again afterwards.
    gDefaultFBO = surface->renderFramebuffer;
}

void PresentContext_VektuCallback(const VektuFrameStats*)
{
    PresentSurface(&_surface);
}

bool VektuResolveMSAA(unsigned int framebuffer, unsigned int colorTexture,
                      unsigned int colorRenderbuffer, unsigned int depthTexture,
                      unsigned int depthRenderbuffer)
{
    // Unlike PresentSurface, this does not switch contexts itself; the caller's current one stays
    // in place.
    return shell::ResolveSurfaceInto(_surface, gCapabilities, framebuffer, colorTexture,
                                     colorRenderbuffer, depthTexture, depthRenderbuffer);
}
