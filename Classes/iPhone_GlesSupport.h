#pragma once

#include "Platform/Shell/GLContext.h"
#include "Platform/Shell/GLSurface.h"
#include "Platform/Shell/GLView.h"

#include <cstdint>
#include <memory>

// The app shell's OpenGL ES context and the one surface the engine draws into, over the shell's
// GL surface (Platform/Shell/GLSurface). The graphics device renders into gDefaultFBO, which
// always names the surface's render framebuffer: the multisample one while it exists, else the
// main one. Multisampling and discarding stay off until InitGLES has read the extensions, so the
// surface made at start-up is never multisampled. Main thread only.
typedef shell::GLSurface EAGLSurfaceDesc;

// The process-wide surface (`_surface`).
EAGLSurfaceDesc& GetMainSurface();

// Makes an OpenGL ES 1.x context for the window's view and makes it current; false, with nothing
// kept, when there is none or it cannot be made current. `screenScale` is the main screen's
// pixels per point, for the surface size.
bool CreateGLESContext(std::unique_ptr<shell::GLContext> context, float screenScale);
shell::GLContext* GetGLESContext();
// Destroys the surface and releases the context.
void ReleaseGLESContext();

// Reads the discard and multisample extensions of the current context.
void InitGLES();

// Starts `surface` for the view's layer with the formats and the sample count (0 where the
// driver has no multisampling), then creates it.
bool CreateWindowSurface(shell::GLView& view, uint32_t colorFormat, uint32_t depthFormat,
                         int samples, EAGLSurfaceDesc* surface);
// Sizes the surface for the view (scaled to pixels with "targetResolution" 0 or 2, which also
// sets the touch scale) and remakes its GL objects. The view must own the surface's layer.
bool CreateSurface(shell::GLView& view, EAGLSurfaceDesc* surface);
void CreateSurfaceGLES(EAGLSurfaceDesc* surface);
// Frees the surface's GL objects after the GPU is done with them, on the shell's context; the
// surface then has no colour renderbuffer, which makes the next frame recreate it.
void DestroySurface(EAGLSurfaceDesc* surface);

// Sets and reads whether presents are suppressed (frames rendered while the surface is remade).
void SetSkipPresent(bool skip);
bool GetSkipPresent();
// Resolves, serves a queued screenshot, discards and shows the surface, then follows the
// display-buffer and anti-aliasing settings; nothing while presents are skipped.
void PresentSurface(EAGLSurfaceDesc* surface);
