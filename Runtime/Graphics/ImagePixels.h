#pragma once

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"

#include <cstdint>

class ImageReference;

// Single texels and rectangles of tightly packed images (rows of width times the pixel size,
// bottom row first) read and written as colours, with texture wrapping. Readers take the
// uncompressed formats Alpha8, RGB24, RGBA32, ARGB32 and BGRA32 and the DXT formats; writers the
// formats ARGB32, RGBA32, RGB24 and Alpha8. Other formats are reported: readers then return
// white, writers write nothing.

// `wrapMode` 0 repeats: the coordinate modulo the size (0 for size 0). Any other mode clamps to
// 0 .. size - 1 (0 for a size of 0 or less).
int TextureWrap(int coordinate, int size, int wrapMode);
int RepeatInt(int coordinate, int size);

// The byte offset of the DXT block that holds texel (x, y) in a level of that width: blocks of
// 4 x 4 texels row by row, a partial block at the right edge counted as a whole one.
int64_t GetDXTBlockOffset(int width, int format, int x, int y);

// One texel; coordinates outside the image are wrapped.
ColorRGBA32 GetImagePixel(const uint8_t* pixels, int width, int height, int format, int wrapMode,
                          int x, int y);
void SetImagePixel(ImageReference& image, int x, int y, int wrapMode, const ColorRGBAf& color);

// A rectangle, row by row from its bottom row, each left to right; false, with the reason
// logged, when it does not lie inside the image or `colorCount` is too small.
bool GetImagePixelBlock(const uint8_t* pixels, int width, int height, int format, int x, int y,
                        int blockWidth, int blockHeight, ColorRGBAf* out);
bool SetImagePixelBlock(uint8_t* pixels, int width, int height, int format, int x, int y,
                        int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors);

// Bilinear interpolation at (u * width, v * height), without a half-texel offset: (0, 0) is
// exactly texel (0, 0).
ColorRGBAf GetImagePixelBilinear(const uint8_t* pixels, int width, int height, int format,
                                 int wrapMode, float u, float v);
