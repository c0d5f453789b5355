#pragma once

#include "Platform/Shell/GLContext.h"

#include <memory>

namespace shell
{
// An OpenGL ES 1.x context on Mesa's surfaceless EGL platform: no window and no display server,
// rendering only into framebuffer objects. Presenting flushes the frame and shows it nowhere.
// Where the EGL library cannot make a surfaceless context current, a 1x1 pbuffer stands in.
class SurfacelessGLContext : public GLContext
{
public:
    // Null, with the reason logged, when the machine has no surfaceless EGL platform, no
    // ES 1.x configuration or no context for it.
    static std::unique_ptr<SurfacelessGLContext> Create();
    ~SurfacelessGLContext() override;

protected:
    bool BindToThread(bool current) override;
    void LayerStorageChanged(GLuint, int, int) override {}
    bool ShowRenderbuffer(GLuint renderbuffer, int width, int height) override;
    void* LookUpProcAddress(const char* name) override;

private:
    struct Handles;
    explicit SurfacelessGLContext(std::unique_ptr<Handles> handles);

    std::unique_ptr<Handles> m_Handles;
};
} // namespace shell
