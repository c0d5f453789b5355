#pragma once

#include <functional>

namespace shell
{
// The driver's entry point for a GL function name, or null.
typedef std::function<void*(const char* name)> GLProcAddressLookUp;

// OpenGL ES 1.1 extension functions are not exported by the system's GLES library: they are
// reached through the context's function look-up. The shell defines the extension functions the
// engine and the shell call (framebuffer objects, multisample framebuffers with resolve,
// framebuffer discard, vertex array objects; GLESExtensionFunctions.h lists them) under their GL
// names, so callers include <GLES/glext.h> and call them directly; each forwards to the driver's
// function, which this loads once a context is current. Calling a function the driver lacks logs an
// error once and does nothing (returning zero).
void LoadGLESExtensionEntryPoints(const GLProcAddressLookUp& lookUp);
} // namespace shell
