/*
 * Brings up GLES off screen so that benchmarks can draw: first the context, then the surface and
 * its buffers, then the graphics device, each step resting on the one before. If the context or
 * the buffers can't be made, the constructor returns early and device stays null, so a caller must
 * test it before use.
 */
#pragma once

#include "Platform/Shell/GLSurface.h"
#include "Platform/Shell/HeadlessWindow.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <memory>

// The headless context and surface with the device over them, made once for the program.
struct HeadlessDevice
{
    explicit HeadlessDevice(int width = 64, int height = 64)
        : window(float(width), float(height))
    {
        context = window.CreateContext();
        if (context == nullptr)
            return;
        const shell::GLSurfaceCapabilities capabilities =
            shell::QueryGLSurfaceCapabilities(*context);
        shell::InitializeSurface(&surface, &window.GetView().GetLayer(), true,
                                 shell::kGLDepthFormat16, 0, capabilities);
        if (!shell::CreateSurfaceBuffers(*context, &surface))
            return;
        // Bound before the device exists, so that its first calls already target the surface's own
        // framebuffer.
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface.renderFramebuffer);
        device = CreateGLESGfxDevice();
        SetGfxDevice(device);
        device->SetViewport(0, 0, width, height);
        Matrix4x4f projection;
        projection.SetOrtho(-8.0F, 8.0F, -8.0F, 8.0F, -8.0F, 8.0F);
        device->SetProjectionMatrix(projection, false);
        device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
    }

    shell::HeadlessWindow window;
    std::unique_ptr<shell::GLContext> context;
    shell::GLSurface surface;
    GfxDevice* device = nullptr;
};

inline HeadlessDevice& GetHeadlessDevice()
{
    // Built on the first call and shared afterwards; a failed set-up is kept too, not tried again.
    static HeadlessDevice headless;
    return headless;
}
