#pragma once

#include <cstdint>

struct AVFrame;

namespace platform
{
// The pixel converter reads and writes whole blocks of pixels, past the end of a row and of the
// last row; its RGBA side is therefore a frame with the codec library's own alignment and
// padding, and the caller's exact rows are copied to or from it.

// Keeps `frame` an RGBA frame of the given size, reallocating only when the size changes.
// False when out of memory, with `frame` freed.
bool KeepMovieRgbaFrame(AVFrame*& frame, int width, int height);
void CopyRowsIntoMovieRgbaFrame(const std::uint8_t* rgba, AVFrame& frame);
void CopyRowsOutOfMovieRgbaFrame(const AVFrame& frame, std::uint8_t* rgba);
} // namespace platform
