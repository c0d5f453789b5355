/*
 * Shows the engine's frames in an SDL window with the help of two GL contexts. Create makes both
 * on the same window, binds the engine's and only then finishes the set-up. When the layer's
 * storage changes, a framebuffer is wrapped around the new renderbuffer; a present reads it into
 * m_Pixels, switches the thread to the second context, uploads, draws and swaps, then switches
 * back. The framebuffer name belongs to the engine's context and the texture name to the present
 * context, so each is used only while its own context is current.
 */
#include "Platform/Shell/SDLGLContext.h"

#include "Platform/Shell/FramebufferPixels.h"
#include "Platform/Shell/GLState.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/glext.h>
#include <SDL.h>
#include <string>

namespace shell
{
namespace
{
void ReportSDLFailure(const char* what)
{
    ErrorString(std::string(what) + ": " + SDL_GetError());
}
} // namespace

std::unique_ptr<SDLGLContext> SDLGLContext::Create(std::shared_ptr<SDLWindowHandle> window)
{
    // SDL leaves a context current once it is created, so with sharing on, the second context
    // below would share objects with the first.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GLContext context = SDL_GL_CreateContext(window->Get());
    if (context == nullptr)
    {
        ReportSDLFailure("The window has no OpenGL ES 1.1 context");
        return nullptr;
    }
    SDL_GLContext presentContext = SDL_GL_CreateContext(window->Get());
    if (presentContext == nullptr)
    {
        ReportSDLFailure("The window has no second context to present with");
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // The present context is current after its creation; it is released before the engine's is
    // bound through SetCurrentContext.
    SDL_GL_MakeCurrent(window->Get(), nullptr);
    // From here the object owns both contexts, so a failure below deletes them through the
    // destructor.
    std::unique_ptr<SDLGLContext> created(
        new SDLGLContext(std::move(window), context, presentContext));
    if (!SetCurrentContext(created.get()))
    {
        ReportSDLFailure("The window's context cannot be made current");
        return nullptr;
    }
    created->FinishCreation();
    return created;
}

SDLGLContext::SDLGLContext(std::shared_ptr<SDLWindowHandle> window, void* context,
                           void* presentContext)
    : m_Window(std::move(window))
    , m_Context(context)
    , m_PresentContext(presentContext)
{
}

SDLGLContext::~SDLGLContext()
{
    // The framebuffer has to be deleted in the engine's context. Afterwards the context that was
    // current before comes back, or none if it was this one.
    GLContext* previous = GetCurrentContext();
    if (SetCurrentContext(this))
        DeletePresentFramebuffer();
    SetCurrentContext(previous == this ? nullptr : previous);
    // The present context's texture goes with its context.
    SDL_GL_DeleteContext(m_PresentContext);
    SDL_GL_DeleteContext(m_Context);
}

bool SDLGLContext::BindToThread(bool current)
{
    return SDL_GL_MakeCurrent(m_Window->Get(), current ? m_Context : nullptr) == 0;
}

void SDLGLContext::LayerStorageChanged(GLuint renderbuffer, int, int)
{
    // Renderbuffer 0 means there is nothing to present: m_PresentFramebuffer stays 0 and
    // ShowRenderbuffer returns false until a new renderbuffer comes.
    DeletePresentFramebuffer();
    if (renderbuffer == 0)
        return;
    const GLint previousFramebuffer = GetGLInteger(GL_FRAMEBUFFER_BINDING_OES);
    glGenFramebuffersOES(1, &m_PresentFramebuffer);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_PresentFramebuffer);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                 renderbuffer);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previousFramebuffer));
}

bool SDLGLContext::ShowRenderbuffer(GLuint, int width, int height)
{
    // The read must come before the switch, as the framebuffer exists only in the engine's
    // context.
    if (m_PresentFramebuffer == 0 ||
        !ReadFramebufferPixels(m_PresentFramebuffer, 0, 0, width, height, &m_Pixels))
        return false;
    if (SDL_GL_MakeCurrent(m_Window->Get(), m_PresentContext) != 0)
    {
        // Even a failed switch binds the engine's context again, so that its next GL calls have
        // one.
        BindToThread(true);
        return false;
    }
    UploadPixelsToTexture(width, height);
    DrawTextureToWindow();
    SDL_GL_SwapWindow(m_Window->Get());
    return BindToThread(true);
}

void SDLGLContext::UploadPixelsToTexture(int width, int height)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_PresentTexture == 0)
    {
        glGenTextures(1, &m_PresentTexture);
        glBindTexture(GL_TEXTURE_2D, m_PresentTexture);
        // The default minifying filter expects mipmaps; with level 0 alone the texture would be
        // incomplete without this.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, m_PresentTexture);
    // A new size, as on the first present when the stored size is 0 x 0, allocates storage;
    // further frames of that size overwrite it in place.
    if (width != m_PresentTextureWidth || height != m_PresentTextureHeight)
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     m_Pixels.data());
        m_PresentTextureWidth = width;
        m_PresentTextureHeight = height;
        return;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    m_Pixels.data());
}

void SDLGLContext::DrawTextureToWindow()
{
    // Strip order: bottom left, bottom right, top left, top right. Texel (0, 0), the first pixel
    // in m_Pixels, lands at (-1, -1). No matrix is loaded, so the corners rely on the identity
    // matrices a context starts with.
    static const GLfloat kCorners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    static const GLfloat kTexels[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_Window->Get(), &drawableWidth, &drawableHeight);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, kCorners);
    glTexCoordPointer(2, GL_FLOAT, 0, kTexels);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void SDLGLContext::DeletePresentFramebuffer()
{
    if (m_PresentFramebuffer != 0)
        glDeleteFramebuffersOES(1, &m_PresentFramebuffer);
    m_PresentFramebuffer = 0;
}

void* SDLGLContext::LookUpProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}
} // namespace shell
