#pragma once

#include "Platform/Shell/GLLayer.h"

#include <GLES/gl.h>

namespace shell
{
// An OpenGL ES 1.1 rendering context. The engine renders into framebuffer objects only; the
// context gives a colour renderbuffer its storage from a GL layer and presents that renderbuffer
// to whatever shows the layer (a window, or nothing when headless). One context is current per
// thread; making another current, or none, is explicit.
class GLContext
{
public:
    virtual ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // The rendering API: 1 for OpenGL ES 1.x, the only one the shell creates.
    int GetAPI() const { return 1; }

    // Makes `context` current on this thread, or none with null; false when the system refuses.
    static bool SetCurrentContext(GLContext* context);
    static GLContext* GetCurrentContext();

    // Gives the renderbuffer bound to `target` colour storage the size and format of `layer`'s
    // drawable; null releases the storage taken earlier. This context must be current. False,
    // with an error logged, when the drawable is empty or the driver refuses.
    bool RenderbufferStorageFromLayer(GLenum target, GLLayer* layer);
    // Shows the contents of the renderbuffer bound to `target`, which must hold the layer's
    // storage; false otherwise. This context must be current.
    bool PresentRenderbuffer(GLenum target);
    unsigned GetPresentCount() const { return m_PresentCount; }

    // Whether the context's extension string names `extension` exactly.
    bool HasExtension(const char* extension) const;

protected:
    GLContext() = default;
    // Binds the context to the calling thread (or unbinds it with `current` false).
    virtual bool BindToThread(bool current) = 0;
    // The layer's storage is now `renderbuffer` of the given size (0 when released).
    virtual void LayerStorageChanged(GLuint renderbuffer, int width, int height) = 0;
    virtual bool ShowRenderbuffer(GLuint renderbuffer, int width, int height) = 0;

    // Loads the extension entry points through LookUpProcAddress; called by the creator once the
    // context is current for the first time.
    void FinishCreation();
    virtual void* LookUpProcAddress(const char* name) = 0;

private:
    GLuint m_LayerRenderbuffer = 0;
    int m_LayerWidth = 0;
    int m_LayerHeight = 0;
    unsigned m_PresentCount = 0;
};
} // namespace shell
