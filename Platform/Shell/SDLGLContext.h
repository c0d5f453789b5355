#pragma once

#include "Platform/Shell/GLContext.h"
#include "Platform/Shell/SDLWindowHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace shell
{
// An OpenGL ES 1.1 context on an SDL window. The engine renders into framebuffer objects as on
// the phone; presenting reads the layer's colour renderbuffer back and draws it over the whole
// window from a second context of its own. The two share no objects: the engine names its
// textures itself, from 1 upward, so a shared texture of the present would be one of the engine's,
// and the engine's GL state is never touched by the present.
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
    void DeletePresentFramebuffer();
    // In the present context: the read pixels into its texture, then the texture over the window.
    void UploadPixelsToTexture(int width, int height);
    void DrawTextureToWindow();

    std::shared_ptr<SDLWindowHandle> m_Window;
    void* m_Context;
    void* m_PresentContext;
    // The engine context's framebuffer around the layer's renderbuffer, read at each present.
    GLuint m_PresentFramebuffer = 0;
    std::vector<uint8_t> m_Pixels;
    // The present context's texture and the size it was last given.
    GLuint m_PresentTexture = 0;
    int m_PresentTextureWidth = 0;
    int m_PresentTextureHeight = 0;
};
} // namespace shell
