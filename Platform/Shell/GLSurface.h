#pragma once

#include "Platform/Shell/GLContext.h"
#include "Platform/Shell/GLLayer.h"

#include <GLES/gl.h>
#include <cstdint>
#include <functional>

namespace shell
{
constexpr uint32_t kGLColorFormatRGBA8 = 0x8058;
constexpr uint32_t kGLColorFormatRGB565 = 0x8D62;
constexpr uint32_t kGLDepthFormat16 = 0x81A5;

// What the driver offers the surface; both false until queried from a current context.
struct GLSurfaceCapabilities
{
    bool supportsDiscard = false; // GL_EXT_discard_framebuffer
    bool supportsMSAA = false;    // GL_APPLE_framebuffer_multisample
};

GLSurfaceCapabilities QueryGLSurfaceCapabilities(const GLContext& context);

// The surface the engine draws into: the main framebuffer around the layer-backed colour
// renderbuffer, its depth buffer, and, with more than one sample, a multisample framebuffer that
// is resolved into the main one before each present. GL names are 0 while absent.
// `renderFramebuffer` is the framebuffer the engine renders to: the multisample one when it
// exists, else the main one.
struct GLSurface
{
    uint32_t colorFormat = 0; // kGLColorFormatRGBA8 or kGLColorFormatRGB565
    uint32_t depthFormat = 0; // kGLDepthFormat16, or 0 for no depth
    GLuint framebuffer = 0;
    GLuint renderbuffer = 0;
    GLuint depthbuffer = 0; // only without multisampling
    uint32_t msaaSamples = 0;
    GLuint msaaFramebuffer = 0;
    GLuint msaaRenderbuffer = 0;
    GLuint msaaDepthbuffer = 0;
    float width = 0.0f;
    float height = 0.0f;
    GLLayer* layer = nullptr;
    bool use32bitColor = false;
    GLuint renderFramebuffer = 0;
};

// Starts a surface for `layer`: the colour format from `use32bitColor`, the depth format, and
// the sample count, which stays 0 where the driver has no multisampling. All GL names are 0.
void InitializeSurface(GLSurface* surface, GLLayer* layer, bool use32bitColor, uint32_t depthFormat,
                       int msaaSamples, const GLSurfaceCapabilities& capabilities);

// Remakes every buffer of the surface: colour storage from the layer (in the format its
// `use32bitColor` asks for), the main framebuffer, then the depth or multisample buffers. False,
// with "FAILED allocating render buffer storage from gles context" on the console, when the layer
// gives no storage; the surface then has no framebuffer. `context` must be current.
bool CreateSurfaceBuffers(GLContext& context, GLSurface* surface);
void DestroySurfaceBuffers(GLContext& context, GLSurface* surface);
// Remakes the depth buffer, or with `msaaSamples` above 1 the multisample buffers.
void CreateSurfaceMultisampleBuffers(GLSurface* surface);
void DestroySurfaceMultisampleBuffers(GLSurface* surface);

// The attachments thrown away before a present: the multisample colour when there is one, the
// depth when the surface has depth, the stencil always; never the presented colour.
struct GLDiscardList
{
    GLenum target = 0;
    GLenum attachments[3] = {};
    int count = 0;
};
GLDiscardList GetPresentDiscardList(const GLSurface& surface,
                                    const GLSurfaceCapabilities& capabilities);

// The steps before the colour is shown: resolve the multisample framebuffer into the main one,
// let `captureScreenshot` (when given) read the resolved main framebuffer, discard what the next
// frame does not need.
void PrepareSurfaceForPresent(const GLSurface& surface, const GLSurfaceCapabilities& capabilities,
                              const std::function<void()>& captureScreenshot);

// What the engine wants of the surface after a present.
struct GLSurfaceRequest
{
    bool use32bitColor = false;
    int msaaSamples = 0;
};

// Remakes the surface when the colour depth asked for changed, and the multisample buffers when
// the sample count changed (only where multisampling is supported); then binds the framebuffer
// the next frame renders to.
void UpdateSurfaceAfterPresent(GLContext& context, GLSurface* surface,
                               const GLSurfaceCapabilities& capabilities,
                               const GLSurfaceRequest& request);

// One present: `context` is made current for it (and the previous context restored), the surface
// is prepared, its colour shown and then updated to `request`. A refused present prints
// "failed to present renderbuffer"; the frame is lost and the caller goes on.
void PresentSurface(GLContext& context, GLSurface* surface,
                    const GLSurfaceCapabilities& capabilities,
                    const std::function<void()>& captureScreenshot,
                    const GLSurfaceRequest& request);

// Resolves the multisampled screen into another framebuffer, attaching the given colour and depth
// (a texture when not 0, else the renderbuffer when not 0). False, doing nothing, without
// multisample buffers or support, or when `framebuffer` is the main or multisample framebuffer.
bool ResolveSurfaceInto(const GLSurface& surface, const GLSurfaceCapabilities& capabilities,
                        GLuint framebuffer, GLuint colorTexture, GLuint colorRenderbuffer,
                        GLuint depthTexture, GLuint depthRenderbuffer);

// Prints "OpenGLES error 0x%04X in %s:%i" when the GL has an error pending; otherwise nothing.
void CheckGLError(const char* file, int line);
} // namespace shell
