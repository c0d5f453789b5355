#pragma once

#include <GLES/gl.h>
#include <cstdint>
#include <vector>

namespace shell
{
// Reads a rectangle of `framebuffer` as RGBA8, rows from the bottom up as GL stores them, into
// `pixels` (resized to width * height * 4). The framebuffer binding is restored afterwards. False,
// with an error logged, for an empty or negative rectangle, an incomplete framebuffer or a GL
// error; `pixels` is then empty. A context must be current.
bool ReadFramebufferPixels(GLuint framebuffer, int x, int y, int width, int height,
                           std::vector<uint8_t>* pixels);

// The framebuffer object bound now and the size of its colour renderbuffer. False when no
// framebuffer object is bound or its colour is not a renderbuffer. A context must be current.
bool GetBoundFramebufferSize(GLuint* framebuffer, int* width, int* height);
} // namespace shell
