/*
 * Answers size questions about textures from integer format codes: validity and compression are
 * range tests, while pixel and block sizes come from tables. CalculateImageSize is the centre; mip
 * offsets add it up level by level, and a whole chain is the offset just past its last level. Sums
 * and products that could wrap are checked and give 0, so 0 can mean an empty image, an unknown
 * code or an overflow. No state is kept between calls.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace
{
// Codes 0 to 20; the compressed codes among them have no pixel size.
const int kTextureByteTable[] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The console block formats, indexed by code minus kTextureFormatConsoleFirst; the blocks are
// powers of two.
const int s_WiiTextureBlockW[] = {8, 8, 8, 4, 4, 4, 4, 8};
const int s_WiiTextureBlockH[] = {8, 4, 4, 4, 4, 4, 4, 8};
// Bits per pixel, not per block: the first entry, 8 x 8 pixels at 4 bits, makes a block of 32
// bytes.
const int s_WiiTextureSizeInBits[] = {4, 8, 8, 16, 16, 16, 32, 4};

// The explicit size ties the table to the last code: too many values fail to compile, while
// missing ones read as 0.
const int kRenderTextureFormatBPP[kRTFormatARGB64 + 1] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8};
const int kDepthFormatBPP[] = {0, 2, 4};

bool IsConsoleFormat(int format)
{
    return format >= kTextureFormatConsoleFirst && format <= kTextureFormatConsoleLast;
}

// a * b, or false when the product does not fit.
bool Multiply(size_t a, size_t b, size_t& out)
{
    // The builtin returns true on overflow and then leaves the wrapped product in `out`, so
    // callers must not use `out` after false.
    return !__builtin_mul_overflow(a, b, &out);
}

// (w * h * bitsPerPixel + 7) / 8 with checked arithmetic; 0 when it does not fit.
size_t BitsToBytes(size_t width, size_t height, size_t bitsPerPixel)
{
    size_t pixels = 0;
    size_t bits = 0;
    // The last test leaves room for the 7 added when rounding up.
    if (!Multiply(width, height, pixels) || !Multiply(pixels, bitsPerPixel, bits) ||
        bits > SIZE_MAX - 7)
        return 0;
    // Three pixels at 4 bits are 12 bits, and (12 + 7) / 8 gives 2 bytes.
    return (bits + 7) / 8;
}

size_t BlockBytes(int width, int height, size_t bytesPerBlock)
{
    // Part blocks count as whole ones: width 5 gives 2 blocks, width 0 none. Widening before the
    // addition keeps a width near the int limit from overflowing.
    const size_t blocksX = (static_cast<size_t>(width) + 3) / 4;
    const size_t blocksY = (static_cast<size_t>(height) + 3) / 4;
    return BitsToBytes(blocksX, blocksY, bytesPerBlock * 8);
}

size_t AtLeast(int value, int minimum)
{
    return static_cast<size_t>(std::max(value, minimum));
}

int MipDimension(int size, int level)
{
    // Shifting a 32-bit int by 32 or more is undefined, and a shift by 31 leaves nothing of a
    // positive size, so these levels answer 1 directly.
    return level < 31 ? std::max(size >> level, 1) : 1;
}
} // namespace

bool IsValidTextureFormat(int format)
{
    return (format >= kTextureFormatAlpha8 && format <= kTextureFormatConsoleLast) ||
           (format >= kTextureFormatPVRTC_RGB2 && format <= kTextureFormatReservedLast);
}

bool IsAnyCompressedTextureFormat(int format)
{
    // Code 37 (BGRA32) is left out: it has plain pixels although it lies between compressed codes.
    return (format >= kTextureFormatDXT1 && format <= kTextureFormatConsoleLast) ||
           (format >= kTextureFormatPVRTC_RGB2 && format <= kTextureFormatATC_RGBA8) ||
           (format >= kTextureFormatReservedFirst && format <= kTextureFormatReservedLast);
}

bool IsDXTTextureFormat(int format)
{
    return format >= kTextureFormatDXT1 && format <= kTextureFormatDXT5;
}

int GetMinimumTextureMipSizeForFormat(int format)
{
    switch (format)
    {
    case kTextureFormatDXT1:
    case kTextureFormatDXT3:
    case kTextureFormatDXT5:
    // Of the console formats only the last code answers 4; the other seven take the default.
    case kTextureFormatConsoleLast:
    case kTextureFormatETC_RGB4:
    case kTextureFormatATC_RGB4:
    case kTextureFormatATC_RGBA8:
        return 4;
    case kTextureFormatPVRTC_RGB2:
    case kTextureFormatPVRTC_RGBA2:
        return 16;
    case kTextureFormatPVRTC_RGB4:
    case kTextureFormatPVRTC_RGBA4:
        return 8;
    default:
        return 1;
    }
}

int GetBytesFromTextureFormat(int format)
{
    // Code 37 lies beyond the 21 entries of the table, so it needs its own answer.
    if (format == kTextureFormatBGRA32)
        return 4;
    if (format < 0 || format >= static_cast<int>(std::size(kTextureByteTable)))
        return 0;
    return kTextureByteTable[format];
}

size_t GetRowBytesFromWidthAndFormat(int width, int format)
{
    // A negative width must stop here, because the cast to size_t would turn it into a huge one.
    if (width <= 0)
        return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(GetBytesFromTextureFormat(format));
}

int GetWiiTextureFormatSizeBits(int format)
{
    return IsConsoleFormat(format) ? s_WiiTextureSizeInBits[format - kTextureFormatConsoleFirst]
                                   : 0;
}

void RoundTextureDimensionsToBlocks(int format, int& width, int& height)
{
    if (!IsConsoleFormat(format))
        return;
    // Adding the side minus one and clearing the low bits rounds up, which works only for powers
    // of two: width 9 with 8-wide blocks becomes 16. The upper clamp is a multiple of 8, so it is
    // itself whole blocks.
    const int blockW = s_WiiTextureBlockW[format - kTextureFormatConsoleFirst];
    const int blockH = s_WiiTextureBlockH[format - kTextureFormatConsoleFirst];
    // In 64 bits, so that a width near the int limit cannot wrap.
    width = static_cast<int>(
        std::min<int64_t>((int64_t{width} + blockW - 1) & ~int64_t{blockW - 1}, INT32_MAX & ~7));
    height = static_cast<int>(
        std::min<int64_t>((int64_t{height} + blockH - 1) & ~int64_t{blockH - 1}, INT32_MAX & ~7));
}

size_t CalculateImageSize(int width, int height, int format)
{
    if (width < 0 || height < 0 || !IsValidTextureFormat(format))
        return 0;
    switch (format)
    {
    case kTextureFormatDXT1:
    case kTextureFormatATC_RGB4:
        return BlockBytes(width, height, 8);
    case kTextureFormatDXT3:
    case kTextureFormatDXT5:
    case kTextureFormatATC_RGBA8:
        return BlockBytes(width, height, 16);
    case kTextureFormatPVRTC_RGB4:
    case kTextureFormatPVRTC_RGBA4:
        // Small levels are charged the minimum area: 1 x 1 counts as 8 x 8 at 4 bits, 32 bytes.
        return BitsToBytes(AtLeast(width, 8), AtLeast(height, 8), 4);
    case kTextureFormatPVRTC_RGB2:
    case kTextureFormatPVRTC_RGBA2:
        return BitsToBytes(AtLeast(width, 16), AtLeast(height, 8), 2);
    case kTextureFormatETC_RGB4:
        return BitsToBytes(AtLeast(width, 4), AtLeast(height, 4), 4);
    default:
        break;
    }
    if (format >= kTextureFormatReservedFirst)
        return 0;
    if (IsConsoleFormat(format))
    {
        // Width and height are this function's own copies, so the rounding does not reach the
        // caller.
        RoundTextureDimensionsToBlocks(format, width, height);
        return BitsToBytes(static_cast<size_t>(width), static_cast<size_t>(height),
                           static_cast<size_t>(GetWiiTextureFormatSizeBits(format)));
    }
    size_t size = 0;
    return Multiply(GetRowBytesFromWidthAndFormat(width, format), static_cast<size_t>(height), size)
               ? size
               : 0;
}

size_t CalculateMipMapOffset(int width, int height, int format, int mipLevel)
{
    if (width <= 0 || height <= 0)
        return 0;
    size_t offset = 0;
    int level = 0;
    // For a 4 x 4 RGBA32 image, level 2 begins at 64 + 16 = 80.
    for (; level < mipLevel; ++level)
    {
        const int levelWidth = MipDimension(width, level);
        const int levelHeight = MipDimension(height, level);
        const size_t size = CalculateImageSize(levelWidth, levelHeight, format);
        if (__builtin_add_overflow(offset, size, &offset))
            return 0;
        if (levelWidth == 1 && levelHeight == 1)
        {
            // The 1x1 level is already in the sum; without this step the remainder below would
            // count it twice.
            ++level;
            break;
        }
    }
    // Every level past the 1x1 one is 1x1 again.
    size_t rest = 0;
    // The remaining levels are multiplied instead of looped over, so a huge `mipLevel` costs no
    // more than a small one.
    if (level < mipLevel &&
        (!Multiply(static_cast<size_t>(mipLevel - level), CalculateImageSize(1, 1, format), rest) ||
         __builtin_add_overflow(offset, rest, &offset)))
        return 0;
    return offset;
}

size_t CalculateImageMipMapSize(int width, int height, int format)
{
    // The offset of the level after the last equals the whole chain: 4 x 4 RGBA32 has 3 levels, 64
    // + 16 + 4 = 84 bytes.
    return CalculateMipMapOffset(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    // The 1 in the list keeps zero and negative sizes out of the unsigned cast.
    const unsigned largest = static_cast<unsigned>(std::max({width, height, depth, 1}));
    int highestBit = 0;
    // Sizes between powers of two round down: 100 has highest bit 6, so 7 levels.
    while ((largest >> highestBit) > 1)
        ++highestBit;
    return highestBit + 1;
}

int GetRenderTextureFormatBytesPerPixel(int format)
{
    if (format < 0 || format >= static_cast<int>(std::size(kRenderTextureFormatBPP)))
        return 0;
    return kRenderTextureFormatBPP[format];
}

bool IsDepthRTFormat(int format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

int GetDepthBufferFormatBytesPerPixel(int format)
{
    if (format < 0 || format >= static_cast<int>(std::size(kDepthFormatBPP)))
        return 0;
    return kDepthFormatBPP[format];
}
