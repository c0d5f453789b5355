#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;
struct DeviceStateGLES;

// One colour or depth attachment of a render texture: its texture (0 for none), or else its
// renderbuffer. Every render texture is drawn through the device's one shared framebuffer,
// which a switch re-attaches; the screen is gDefaultFBO.
struct RenderSurfaceGLES
{
    TextureID textureID;
    int width;
    int height;
    // 1 for a colour surface, 0 for a depth surface.
    uint8_t colorSurface;
    unsigned int renderbuffer;
    // A render texture format for a colour surface, a depth buffer format for a depth surface.
    int format;
    // SurfaceCreateFlags.
    uint32_t flags;
};

// The framebuffer every render texture is drawn through, made on first need when the device
// renders into textures.
unsigned int GetSharedFBO(DeviceStateGLES& state);
// Null when the device cannot render into textures or the format is not supported.
RenderSurfaceGLES* CreateRenderColorSurfaceGLES(GfxDevice& device, TextureID texture, int width,
                                                int height, uint32_t flags, int format);
RenderSurfaceGLES* CreateRenderDepthSurfaceGLES(GfxDevice& device, TextureID texture, int width,
                                                int height, int depthFormat, uint32_t flags);
// Switching to the screen first when the surface is active; nulls the handle.
void DestroyRenderSurfaceGLES(GfxDevice& device, RenderSurfaceHandle& handle);
// Attaches the surfaces to the shared framebuffer, or with null surfaces binds the screen;
// mip levels of the colour surface left are rebuilt. False when nothing changed.
bool SetRenderTargetGLES(GfxDevice& device, RenderSurfaceGLES* color, RenderSurfaceGLES* depth,
                         int face, unsigned int sharedFBO);
// Copies the rectangle of the bound framebuffer into the colour surface's texture.
void GrabIntoRenderTextureGLES(GfxDevice& device, RenderSurfaceGLES* color,
                               RenderSurfaceGLES* depth, int x, int y, int width, int height,
                               unsigned int sharedFBO);

RenderSurfaceGLES* GetActiveRenderColorSurfaceGLES();
RenderSurfaceGLES* GetActiveRenderDepthSurfaceGLES();
// False while the active colour surface is a depth-only one.
bool IsActiveRenderTargetWithColorGLES();
// The active colour surface's format, else that of the bound framebuffer.
int GetCurrentFBColorFormatGLES();
// The render texture format of the bound framebuffer's colour buffer (0 when it is none of the
// 16-bit ones).
int QueryFBColorFormatGLES();
// The bound framebuffer; gDefaultFBO when GL cannot tell.
unsigned int GetCurrentFB();
