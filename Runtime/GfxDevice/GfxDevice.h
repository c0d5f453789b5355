#pragma once

// The framebuffer the device treats as the screen; the app shell points it at its main
// framebuffer, or at its multisample one while it has one.
extern unsigned int gDefaultFBO;

// The one graphics device, OpenGL ES 1.1 fixed function, drawing into the app shell's surface.
// Its drawing, state cache, uploads and statistics land with the graphics device; what start-up,
// the player loop and the app shell use of it is here: frame brackets (empty on this device),
// presenting through the app shell, and waiting for the GPU. Main thread only.
class GfxDevice
{
public:
    void BeginFrame() {}
    void EndFrame() {}
    // Presents the back buffer through the app shell's present (PresentContextGLES).
    void PresentFrame();
    // Begin, and reset for the next frame, the draw statistics the shell's present record
    // carries; the device counts nothing yet.
    void BeginFrameStats() {}
    void ResetFrameStats() {}
    // Returns once the GPU has executed every command submitted so far.
    void FinishRendering();
};

// The device made at start-up; valid only after InitializeGfxDevice succeeded.
GfxDevice& GetGfxDevice();
GfxDevice* GetGfxDevicePtr();
// Makes the device through the app shell (CreateUniversalGLESGfxDevice), which opens the window
// and the GL context and surface, makes it the global device and applies the player settings'
// colour space. False when the shell could make no device.
bool InitializeGfxDevice();
// The OpenGL ES 1.1 device on the current context.
GfxDevice* CreateGLESGfxDevice();
// Whether the current context's extension string names the extension.
bool QueryExtension(const char* name);
