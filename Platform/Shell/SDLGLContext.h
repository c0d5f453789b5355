#pragma once

#include "Platform/Shell/GLContext.h"
#include "Platform/Shell/SDLWindowHandle.h"

#include <memory>

namespace shell
{
// An OpenGL ES 1.1 context on an SDL window. The engine renders into framebuffer objects as on
// the phone; presenting copies the layer's colour renderbuffer into a texture and draws it over
// the whole window from a second context that shares the texture, so the engine's GL state is
// never touched by the present.
class SDLGLContext : public GLContext
{
public:
    // Null, with SDL's reason logged, when the window's GL offers no ES 1.x context.
    static std::unique_ptr<SDLGLContext> Create(std::shared_ptr<SDLWindowHandle> window);
    ~SDLGLContext() override;

protected:
    bool BindToThread(bool current) override;
    void LayerStorageChanged(GLuint renderbuffer, int width, int height) override;
    bool ShowRenderbuffer(GLuint renderbuffer, int width, int height) override;
    void* LookUpProcAddress(const char* name) override;

private:
    SDLGLContext(std::shared_ptr<SDLWindowHandle> window, void* context, void* presentContext);
    void DeletePresentObjects();
    void CopyLayerToTexture(int width, int height);
    void DrawTextureToWindow();

    std::shared_ptr<SDLWindowHandle> m_Window;
    void* m_Context;
    void* m_PresentContext;
    GLuint m_PresentFramebuffer = 0;
    GLuint m_PresentTexture = 0;
};
} // namespace shell
