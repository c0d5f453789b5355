#pragma once

#include <GLES/gl.h>

namespace shell
{
// Small reads of the current context's state, for code that restores what it changed.
GLint GetGLInteger(GLenum name);
// Drops every pending GL error, so that the next glGetError speaks of the next call only.
void ClearGLErrors();
} // namespace shell
