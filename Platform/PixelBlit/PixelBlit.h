#pragma once

#include <cstdint>

// Pixel conversion and scaling between surfaces in memory: copies with format conversion,
// nearest and bilinear scaling to the destination size, copies to an offset and vertical flips.
// Results are deterministic (integer arithmetic) and alpha is never premultiplied: every channel
// is converted and filtered on its own. 32-bit formats are byte sequences, 16-bit formats
// little-endian words. Surfaces never overlap unless they are the same surface.
namespace pixelblit
{
enum PixelFormat : int
{
    kPixelFormatNone = 0,
    kPixelFormatA8,        // alpha
    kPixelFormatARGB4444,  // word: A 12-15, R 8-11, G 4-7, B 0-3
    kPixelFormatRGB888,    // bytes R, G, B
    kPixelFormatRGBA8888,  // bytes R, G, B, A
    kPixelFormatARGB8888,  // bytes A, R, G, B
    kPixelFormatRGBAFloat, // four 32-bit floats; copied only into itself at the same size
    kPixelFormatRGB565,    // word: R 11-15, G 5-10, B 0-4
    kPixelFormatBGRA8888,  // bytes B, G, R, A
};

// Bytes per pixel; 0 for kPixelFormatNone or an unknown value.
int BytesPerPixel(PixelFormat format);

// `rows` points at row 0; row r starts `pitch` bytes after row r - 1.
struct Surface
{
    PixelFormat format;
    int width;
    int height;
    int pitch;
    uint8_t* rows;
};

// Each operation reports a refusal (a null surface, an unknown format, the float format with
// another format or another size) through the engine log and returns false, writing nothing.

// Converts the rectangle both surfaces cover, from row 0 and column 0.
bool Copy(const Surface& destination, const Surface& source);
// Scales the whole source onto the whole destination, each destination pixel taking the
// source pixel under its centre.
bool ScaleNearest(const Surface& destination, const Surface& source);
// Scales the whole source onto the whole destination, each destination pixel interpolating the
// four source pixels around its centre (edges clamped). Halving averages 2x2 blocks.
bool ScaleBilinear(const Surface& destination, const Surface& source);
// Converts the source into the destination with its row 0, column 0 at (x, y), clipped to the
// destination on every side.
bool CopyTo(const Surface& destination, int x, int y, const Surface& source);
// Reverses the order of the rows in place.
bool FlipVertical(const Surface& surface);
} // namespace pixelblit
