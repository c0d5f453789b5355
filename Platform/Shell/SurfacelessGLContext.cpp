/*
 * Sets up an OpenGL ES 1.x context through EGL without any window. Create opens the display,
 * chooses a configuration, creates the context, adds a small pbuffer where the display needs one,
 * and makes the result current before finishing the set-up. Each EGL object is stored in a Handles
 * as soon as it exists, so an early return frees what was made so far; on success the new context
 * takes the Handles over. Later calls bind, flush and look up functions through those same
 * handles.
 */
#include "Platform/Shell/SurfacelessGLContext.h"

#include "Platform/Shell/ExtensionString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstdio>
#include <string>

namespace shell
{
namespace
{
void ReportEGLFailure(const char* what)
{
    // eglGetError clears the error as it reads it, so this has to be the first EGL call after the
    // failed one. An error of 12293 prints as 0x3005.
    char number[16];
    std::snprintf(number, sizeof(number), "0x%04X", static_cast<unsigned>(eglGetError()));
    ErrorString(std::string("Headless GL: ") + what + " (EGL error " + number + ")");
}

EGLDisplay OpenSurfacelessDisplay()
{
    // Without a display the query returns the client extensions, the ones that can be known before
    // a display is opened. The platform must be listed there before eglGetPlatformDisplay is asked
    // for it.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!ExtensionStringNames(clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        ErrorString("Headless GL: the EGL library has no surfaceless platform "
                    "(EGL_MESA_platform_surfaceless); install Mesa's EGL (libegl-mesa0)");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        ReportEGLFailure("no surfaceless EGL display");
        return EGL_NO_DISPLAY;
    }
    if (!eglInitialize(display, nullptr, nullptr))
    {
        ReportEGLFailure("the surfaceless EGL display does not initialise (no GL driver?)");
        return EGL_NO_DISPLAY;
    }
    return display;
}

bool ChooseConfig(EGLDisplay display, EGLConfig* config)
{
    // Pbuffer support is required because Create may make its fallback surface from this same
    // configuration.
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT, EGL_NONE};
    EGLint count = 0;
    // EGL reports success with a count of 0 when nothing matches, so both results are checked.
    if (!eglChooseConfig(display, attributes, config, 1, &count) || count < 1)
    {
        ReportEGLFailure("no EGL configuration renders OpenGL ES 1.x");
        return false;
    }
    return true;
}
} // namespace

// Owns the EGL objects behind one context. Fields hold EGL's "none" values until they are filled,
// so the destructor works after any step of Create.
struct SurfacelessGLContext::Handles
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;

    ~Handles()
    {
        if (display == EGL_NO_DISPLAY)
            return;
        // EGL puts off destroying a context while it is current, so it is released first.
        if (eglGetCurrentContext() == context)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
        // The display is the process's one surfaceless display; terminating it here would pull
        // it from under another context, and the EGL library frees it at exit.
    }
};

std::unique_ptr<SurfacelessGLContext> SurfacelessGLContext::Create()
{
    std::unique_ptr<Handles> handles = std::make_unique<Handles>();
    handles->display = OpenSurfacelessDisplay();
    if (handles->display == EGL_NO_DISPLAY)
        return nullptr;
    EGLConfig config = nullptr;
    if (!ChooseConfig(handles->display, &config))
        return nullptr;
    // eglCreateContext makes a context for whichever API is bound on the calling thread.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        ReportEGLFailure("the EGL library does not offer OpenGL ES");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    handles->context =
        eglCreateContext(handles->display, config, EGL_NO_CONTEXT, contextAttributes);
    if (handles->context == EGL_NO_CONTEXT)
    {
        ReportEGLFailure("no OpenGL ES 1.x context");
        return nullptr;
    }
    const char* displayExtensions = eglQueryString(handles->display, EGL_EXTENSIONS);
    // With the extension `surface` stays EGL_NO_SURFACE, and BindToThread passes just that;
    // without it a context needs a real surface to become current.
    if (!ExtensionStringNames(displayExtensions, "EGL_KHR_surfaceless_context"))
    {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        handles->surface = eglCreatePbufferSurface(handles->display, config, pbufferAttributes);
        if (handles->surface == EGL_NO_SURFACE)
        {
            ReportEGLFailure("no surfaceless context and no pbuffer to stand in");
            return nullptr;
        }
    }
    // The context owns the handles from here, so a failure below frees them through its
    // destructor.
    std::unique_ptr<SurfacelessGLContext> context(new SurfacelessGLContext(std::move(handles)));
    if (!SetCurrentContext(context.get()))
    {
        ReportEGLFailure("the headless context cannot be made current");
        return nullptr;
    }
    context->FinishCreation();
    return context;
}

SurfacelessGLContext::SurfacelessGLContext(std::unique_ptr<Handles> handles)
    : m_Handles(std::move(handles))
{
}

SurfacelessGLContext::~SurfacelessGLContext()
{
    // This runs while m_Handles still exists, as BindToThread takes the display from it. The EGL
    // objects follow when the member is destroyed after this body.
    if (GetCurrentContext() == this)
        SetCurrentContext(nullptr);
}

bool SurfacelessGLContext::BindToThread(bool current)
{
    if (!current)
        return eglMakeCurrent(m_Handles->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return eglMakeCurrent(m_Handles->display, m_Handles->surface, m_Handles->surface,
                          m_Handles->context);
}

bool SurfacelessGLContext::ShowRenderbuffer(GLuint, int, int)
{
    // Hands the queued commands to the driver without waiting for them to finish.
    glFlush();
    return true;
}

void* SurfacelessGLContext::LookUpProcAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
} // namespace shell
