/*
 * Reads and writes texels of images in memory as colours, singly, as rectangles or blended from
 * four neighbours. The public readers and writers check the format and the pixel pointer before
 * they form an address; the texel and block helpers check neither and rely on that. Single and
 * bilinear access wrap coordinates outside the image, while rectangle access refuses them. A DXT
 * texel is reached by decoding the 4 x 4 block around it, an uncompressed one directly from its
 * row and column. Nothing is kept between calls.
 */
#include "Runtime/Graphics/ImagePixels.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstring>

namespace
{
const char* const kUnsupportedReadFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
const char* const kUnsupportedWriteFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const ColorRGBA32 kWhitePixel(255, 255, 255, 255);

bool IsReadableUncompressed(int format)
{
    return format == kTextureFormatAlpha8 || format == kTextureFormatRGB24 ||
           format == kTextureFormatRGBA32 || format == kTextureFormatARGB32 ||
           format == kTextureFormatBGRA32;
}

// Narrower than the readable set: BGRA32 can be read but not written. WriteTexel depends on this
// check, since its default case takes whatever remains to be ARGB32.
bool IsWritable(int format)
{
    return format == kTextureFormatAlpha8 || format == kTextureFormatRGB24 ||
           format == kTextureFormatRGBA32 || format == kTextureFormatARGB32;
}

// A texel of a readable uncompressed format.
ColorRGBA32 ReadTexel(int format, const uint8_t* p)
{
    switch (format)
    {
    case kTextureFormatAlpha8:
        return ColorRGBA32(255, 255, 255, p[0]);
    case kTextureFormatRGB24:
        return ColorRGBA32(p[0], p[1], p[2], 255);
    case kTextureFormatRGBA32:
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    case kTextureFormatARGB32:
        return ColorRGBA32(p[1], p[2], p[3], p[0]);
    // BGRA32, the one format left once IsReadableUncompressed has passed; any other format
    // arriving here would be misread as BGRA32.
    default:
        return ColorRGBA32(p[2], p[1], p[0], p[3]);
    }
}

void WriteTexel(int format, uint8_t* p, const ColorRGBAf& color)
{
    const ColorRGBA32 c(color);
    switch (format)
    {
    case kTextureFormatAlpha8:
        p[0] = c.a;
        break;
    case kTextureFormatRGB24:
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        break;
    case kTextureFormatRGBA32:
        // Copies the struct as it lies in memory, so ColorRGBA32 must keep its bytes in r, g, b, a
        // order to match what ReadTexel reads back.
        std::memcpy(p, &c, 4);
        break;
    default:
        p[0] = c.a;
        p[1] = c.r;
        p[2] = c.g;
        p[3] = c.b;
        break;
    }
}

} // namespace

int64_t GetDXTBlockOffset(int width, int format, int x, int y)
{
    const int64_t blockBytes = format == kTextureFormatDXT1 ? 8 : 16;
    // Blocks per row count a partial block at the right edge.
    const int64_t blocksPerRow = (static_cast<int64_t>(width) + 3) / 4;
    // The divisions drop the position inside the block. For DXT1 with width 10, texel (5, 6) lies
    // in block column 1 of block row 1; with 3 blocks per row that is block 4, at byte 32.
    return (x / 4 + static_cast<int64_t>(y / 4) * blocksPerRow) * blockBytes;
}

namespace
{
// The DXT block holding texel (x, y) decoded into 16 RGBA32 texels. There is no software DXT
// decoder: the texels stay zero (transparent black) unless the decoder writes them.
void DecodeDXTBlock(const uint8_t* pixels, int width, int format, int x, int y, uint32_t out[16])
{
    const int blockBytes = format == kTextureFormatDXT1 ? 8 : 16;
    // Must come before the decoder call, whose result is ignored: when it refuses the format it
    // writes nothing, and the caller would otherwise read uninitialised texels.
    std::memset(out, 0, 16 * sizeof(uint32_t));
    uint32_t packed[4];
    // The copy gives the decoder properly aligned words, which a byte pointer into the image does
    // not promise. An 8-byte block fills only the first half of the array.
    std::memcpy(packed, pixels + GetDXTBlockOffset(width, format, x, y),
                static_cast<size_t>(blockBytes));
    DecompressNativeTextureFormat(format, 4, 4, packed, 4, 4, out);
}

ColorRGBA32 ReadDXTTexel(const uint8_t* pixels, int width, int format, int x, int y)
{
    uint32_t block[16];
    DecodeDXTBlock(pixels, width, format, x, y, block);
    ColorRGBA32 texel;
    // The remainders give the place inside the block: texel (5, 6) is column 1 of row 2, so entry
    // 9.
    texel.SetUInt32(block[(y % 4) * 4 + x % 4]);
    return texel;
}

// Empty sizes have to be refused here because TextureWrap answers 0 for them, which would then be
// read as a real texel.
bool HasPixels(const uint8_t* pixels, int width, int height)
{
    return pixels != nullptr && width > 0 && height > 0;
}

// The texel at wrapped coordinates of a readable format (uncompressed or DXT).
ColorRGBA32 ReadWrapped(const uint8_t* pixels, int width, int height, int format, int wrapMode,
                        int x, int y)
{
    // Coordinates already inside skip the wrapping. With a positive size TextureWrap returns 0 to
    // size - 1, so the address below stays within the image.
    if (x < 0 || x >= width)
        x = TextureWrap(x, width, wrapMode);
    if (y < 0 || y >= height)
        y = TextureWrap(y, height, wrapMode);
    if (IsDXTTextureFormat(format))
        return ReadDXTTexel(pixels, width, format, x, y);
    const int bytes = GetBytesFromTextureFormat(format);
    return ReadTexel(format, pixels + (static_cast<int64_t>(y) * width + x) * bytes);
}

// Logs the out-of-bounds message of a rectangle, the last applicable one; false when there is one.
bool CheckReadRectangle(int x, int y, int blockWidth, int blockHeight, int width, int height)
{
    std::string message;
    if (x < 0)
        message = Format("Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        message = Format("Texture rectangle is out of bounds (%d < 0)", y);
    // The sum is widened so that a large x cannot overflow int, turn negative and pass the test.
    if (static_cast<int64_t>(x) + blockWidth > width)
        message = Format("Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width);
    if (static_cast<int64_t>(y) + blockHeight > height)
        message =
            Format("Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height);
    if (message.empty())
        return true;
    ErrorString(message);
    return false;
}
} // namespace

int RepeatInt(int coordinate, int size)
{
    if (size == 0)
        return 0;
    // The remainder takes the sign of the coordinate, so negatives need one size added: with size
    // 4, -1 gives -1 and then 3, while 5 gives 1.
    const int wrapped = coordinate % size;
    return wrapped < 0 ? wrapped + size : wrapped;
}

int TextureWrap(int coordinate, int size, int wrapMode)
{
    if (wrapMode == 0)
        return RepeatInt(coordinate, size);
    // Testing the size first keeps an empty image from producing size - 1, that is -1. With size
    // 4, -3 clamps to 0 and 9 to 3.
    if (size <= 0 || coordinate < 0)
        return 0;
    return coordinate >= size ? size - 1 : coordinate;
}

ColorRGBA32 GetImagePixel(const uint8_t* pixels, int width, int height, int format, int wrapMode,
                          int x, int y)
{
    // The format is judged before the pixels, so an unsupported format is logged even for an empty
    // image, whereas missing pixels give white silently.
    if (!IsReadableUncompressed(format) && !IsDXTTextureFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return kWhitePixel;
    }
    if (!HasPixels(pixels, width, height))
        return kWhitePixel;
    return ReadWrapped(pixels, width, height, format, wrapMode, x, y);
}

void SetImagePixel(ImageReference& image, int x, int y, int wrapMode, const ColorRGBAf& color)
{
    const int format = image.GetFormat();
    if (!IsWritable(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return;
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (!HasPixels(image.GetImageData(), width, height))
        return;
    if (x < 0 || x >= width)
        x = TextureWrap(x, width, wrapMode);
    if (y < 0 || y >= height)
        y = TextureWrap(y, height, wrapMode);
    // The row address comes from the image itself, not from width times pixel size as in the
    // functions that take a bare pixel pointer.
    WriteTexel(format, image.GetRowPtr(y) + x * GetBytesFromTextureFormat(format), color);
}

bool GetImagePixelBlock(const uint8_t* pixels, int width, int height, int format, int x, int y,
                        int blockWidth, int blockHeight, ColorRGBAf* out)
{
    // Needed before the rectangle check, which a zero or negative size could pass.
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (!CheckReadRectangle(x, y, blockWidth, blockHeight, width, height))
        return false;
    if (!IsReadableUncompressed(format) && !IsDXTTextureFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return false;
    }
    if (pixels == nullptr)
        return false;
    const int bytes = GetBytesFromTextureFormat(format);
    uint32_t block[16];
    // No block has index -1, because the checked coordinates are not negative, so the first DXT
    // texel always triggers a decode.
    int64_t decodedBlock = -1;
    for (int row = y; row < y + blockHeight; ++row)
    {
        for (int column = x; column < x + blockWidth; ++column)
        {
            ColorRGBA32 texel;
            if (IsDXTTextureFormat(format))
            {
                // Serves only to recognise the block decoded last, not to locate it. The factor
                // width + 3 is at least the number of blocks in a row, so two blocks never share
                // an index. Just one block is remembered: reading an aligned 8 x 4 rectangle
                // decodes two blocks on each of its 4 rows, 8 decodes in all.
                const int64_t blockIndex = column / 4 + static_cast<int64_t>(row / 4) * (width + 3);
                if (blockIndex != decodedBlock)
                {
                    DecodeDXTBlock(pixels, width, format, column, row, block);
                    decodedBlock = blockIndex;
                }
                texel.SetUInt32(block[(row % 4) * 4 + column % 4]);
            }
            else
            {
                texel = ReadTexel(format,
                                  pixels + (static_cast<int64_t>(row) * width + column) * bytes);
            }
            *out++ = texel;
        }
    }
    return true;
}

bool SetImagePixelBlock(uint8_t* pixels, int width, int height, int format, int x, int y,
                        int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors)
{
    if (IsAnyCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Computed in 64 bits: 65536 x 65536 would not fit in 32 bits and could slip past the
    // comparison with colorCount.
    const int64_t count = static_cast<int64_t>(blockWidth) * blockHeight;
    if (count > colorCount)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || static_cast<int64_t>(x) + blockWidth > width ||
        static_cast<int64_t>(y) + blockHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    // Catches the uncompressed formats that have no writer, such as BGRA32; compressed ones were
    // turned away at the top.
    if (!IsWritable(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    if (pixels == nullptr)
        return false;
    const int bytes = GetBytesFromTextureFormat(format);
    for (int row = y; row < y + blockHeight; ++row)
    {
        // Each row starts again at column x, while colors simply runs on. In an RGB24 image of
        // width 4, a rectangle at (1, 0) has its rows start at bytes 3 and 15.
        uint8_t* texel = pixels + (static_cast<int64_t>(row) * width + x) * bytes;
        for (int column = 0; column < blockWidth; ++column, texel += bytes)
            WriteTexel(format, texel, *colors++);
    }
    return true;
}

ColorRGBAf GetImagePixelBilinear(const uint8_t* pixels, int width, int height, int format,
                                 int wrapMode, float u, float v)
{
    const ColorRGBAf white(1.0F, 1.0F, 1.0F, 1.0F);
    if (!IsReadableUncompressed(format) && !IsDXTTextureFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return white;
    }
    if (!HasPixels(pixels, width, height))
        return white;
    const float x = u * static_cast<float>(width);
    const float y = v * static_cast<float>(height);
    // Floor rounds down for negatives too, which keeps the fractions in 0 to 1: x = -0.25 gives
    // left -1 and fx 0.75, where a cast would give 0 and -0.25.
    const float left = std::floor(x);
    const float bottom = std::floor(y);
    const float fx = x - left;
    const float fy = y - bottom;
    // Coordinates far outside any image are brought into int range before wrapping.
    const auto toInt = [](float value)
    {
        // Written as a negated comparison so that NaN also lands here instead of reaching the
        // cast. The limits leave room for the + 1 added to x0 and y0 below.
        if (!(value > -1.0e9F))
            return -1000000000;
        return value < 1.0e9F ? static_cast<int>(value) : 1000000000;
    };
    const int x0 = toInt(left);
    const int y0 = toInt(bottom);
    ColorRGBAf c[4];
    // When all four texels lie inside a DXT image, the rectangle reader can reuse a decoded block,
    // while ReadWrapped decodes one for every texel. Both branches fill c in the same order: lower
    // row left to right, then upper row.
    if (IsDXTTextureFormat(format) && x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height)
    {
        GetImagePixelBlock(pixels, width, height, format, x0, y0, 2, 2, c);
    }
    else
    {
        c[0] = ReadWrapped(pixels, width, height, format, wrapMode, x0, y0);
        c[1] = ReadWrapped(pixels, width, height, format, wrapMode, x0 + 1, y0);
        c[2] = ReadWrapped(pixels, width, height, format, wrapMode, x0, y0 + 1);
        c[3] = ReadWrapped(pixels, width, height, format, wrapMode, x0 + 1, y0 + 1);
    }
    // Blends along x within each row, then between the rows. With width 4, u = 0.375 gives x =
    // 1.5, so texels 1 and 2 count half each.
    return Lerp(Lerp(c[0], c[1], fx), Lerp(c[2], c[3], fx), fy);
}
