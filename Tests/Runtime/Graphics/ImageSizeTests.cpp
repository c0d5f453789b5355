/*
 * Pins the arithmetic that turns a numeric texture format code and a size in pixels into byte
 * counts. A table fixes the answers per code at one image size, and the later tests vary the size
 * instead: tiny, huge, negative and zero images, and mip chains. Mip offsets are sums of image
 * sizes, so a wrong size for one level also shifts the levels after it. Input that has no size
 * gives 0 bytes, not a failure.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <climits>
#include <gtest/gtest.h>

namespace
{
// One row per code from -1 to 41: what every predicate and size function answers for it. The
// image size is that of a 5x3 image, which is smaller than every block and minimum size.
struct FormatRow
{
    // A plain int, so that rows can hold invalid codes such as -1 and INT_MAX.
    int code;
    bool valid;
    bool compressed;
    // 1 doesn't rule out rounding: code 13 has 1 here, yet its 5x3 image takes 8x8 pixels at 4
    // bits, which is 32 bytes.
    int minimumMipSize;
    // 0 for compressed and for invalid codes alike, so it can't tell the two apart.
    int bytesPerPixel;
    // Uncompressed rows hold 15 times bytesPerPixel. Code 34 gives 10 bytes, as 5x4 pixels at 4
    // bits do, where rounding to whole 4x4 blocks would give 16. Codes 38 to 40 are valid and
    // still have no size.
    size_t size5x3;
};

const FormatRow kFormats[] = {
    {-1, false, false, 1, 0, 0}, {0, false, false, 1, 0, 0},      {1, true, false, 1, 1, 15},
    {2, true, false, 1, 2, 30},  {3, true, false, 1, 3, 45},      {4, true, false, 1, 4, 60},
    {5, true, false, 1, 4, 60},  {6, true, false, 1, 16, 240},    {7, true, false, 1, 2, 30},
    {8, true, false, 1, 3, 45},  {9, true, false, 1, 2, 30},      {10, true, true, 4, 0, 16},
    {11, true, true, 4, 0, 32},  {12, true, true, 4, 0, 32},      {13, true, true, 1, 0, 32},
    {14, true, true, 1, 0, 32},  {15, true, true, 1, 0, 32},      {16, true, true, 1, 0, 64},
    {17, true, true, 1, 0, 64},  {18, true, true, 1, 0, 64},      {19, true, true, 1, 0, 128},
    {20, true, true, 4, 0, 32},  {21, false, false, 1, 0, 0},     {25, false, false, 1, 0, 0},
    {29, false, false, 1, 0, 0}, {30, true, true, 16, 0, 32},     {31, true, true, 16, 0, 32},
    {32, true, true, 8, 0, 32},  {33, true, true, 8, 0, 32},      {34, true, true, 4, 0, 10},
    {35, true, true, 4, 0, 16},  {36, true, true, 4, 0, 32},      {37, true, false, 1, 4, 60},
    {38, true, true, 1, 0, 0},   {39, true, true, 1, 0, 0},       {40, true, true, 1, 0, 0},
    {41, false, false, 1, 0, 0}, {INT_MAX, false, false, 1, 0, 0}};

TEST(ImageSizeTest, EveryCodeHasItsPredicatesPixelSizeAndImageSize)
{
    for (const FormatRow& row : kFormats)
    {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(IsValidTextureFormat(row.code), row.valid);
        EXPECT_EQ(IsAnyCompressedTextureFormat(row.code), row.compressed);
        EXPECT_EQ(GetMinimumTextureMipSizeForFormat(row.code), row.minimumMipSize);
        EXPECT_EQ(GetBytesFromTextureFormat(row.code), row.bytesPerPixel);
        EXPECT_EQ(CalculateImageSize(5, 3, row.code), row.size5x3);
    }
}

// A side shorter than the block or minimum size is charged in full, but a zero side gives 0 bytes
// rather than one block.
TEST(ImageSizeTest, BlockAndMinimumSizesOfSmallImages)
{
    struct Case
    {
        int width;
        int height;
        int format;
        size_t size;
    };
    const Case cases[] = {
        {1, 1, kTextureFormatPVRTC_RGB4, 32},  // 8 x 8 x 4 bits
        {1, 1, kTextureFormatPVRTC_RGBA2, 32}, // 16 x 8 x 2 bits
        {5, 5, kTextureFormatDXT1, 32},        // four blocks
        {4, 4, kTextureFormatDXT5, 16},
        {1, 1, kTextureFormatETC_RGB4, 8},
        {32, 16, kTextureFormatPVRTC_RGB2, 128},
        {0, 0, kTextureFormatDXT1, 0},
        {9, 1, 13, 64}, // rounded to 16 x 8 at 4 bits
        {0, 7, kTextureFormatRGBA32, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " format " << c.format);
        EXPECT_EQ(CalculateImageSize(c.width, c.height, c.format), c.size);
    }
}

// 2^16 x 2^16 pixels of 4 bytes come to 2^34, which 32-bit arithmetic would lose. INT_MAX squared
// times 4 is 2^64 - 2^34 + 4 and just fits a 64-bit size_t; at 16 bytes a pixel it doesn't, and
// the answer is 0 rather than a wrapped number.
TEST(ImageSizeTest, SizesPastThirtyTwoBitsAreExactAndOverflowingOnesAreZero)
{
    EXPECT_EQ(CalculateImageSize(65536, 65536, kTextureFormatRGBA32), size_t{1} << 34);
    EXPECT_EQ(CalculateImageSize(65536, 65536, kTextureFormatARGBFloat), size_t{1} << 36);
    EXPECT_EQ(CalculateImageSize(INT_MAX, INT_MAX, kTextureFormatRGBA32),
              size_t{INT_MAX} * size_t{INT_MAX} * 4);
    EXPECT_EQ(CalculateImageSize(INT_MAX, INT_MAX, kTextureFormatARGBFloat), 0u) << "past 64 bits";
    // Both sides round up from 2^31 - 1 to 2^31, so 2^62 pixels of 4 bytes make exactly 2^64, one
    // more than size_t can hold.
    EXPECT_EQ(CalculateImageSize(INT_MAX, INT_MAX, 19), 0u) << "rounded up, then 32 bits a pixel";
    // 65536 reaches 1 after 16 halvings, which makes 17 levels, and the offset of level 17, one
    // past the last, is the size of the whole chain.
    EXPECT_EQ(CalculateImageMipMapSize(65536, 65536, kTextureFormatRGBA32),
              CalculateMipMapOffset(65536, 65536, kTextureFormatRGBA32, 17));
    EXPECT_GT(CalculateImageMipMapSize(65536, 65536, kTextureFormatRGBA32), size_t{1} << 34);
}

// Two negative sides need their own case, because -1 times -1 is a positive pixel count.
TEST(ImageSizeTest, NegativeSizesHaveNoBytes)
{
    EXPECT_EQ(CalculateImageSize(-4, 4, kTextureFormatRGBA32), 0u);
    EXPECT_EQ(CalculateImageSize(4, -4, kTextureFormatDXT1), 0u);
    EXPECT_EQ(CalculateImageSize(-1, -1, kTextureFormatPVRTC_RGB4), 0u);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(-3, kTextureFormatRGBA32), 0u);
    EXPECT_EQ(CalculateMipMapOffset(-4, 4, kTextureFormatRGBA32, 2), 0u);
}

// A level's offset is the sum of the levels before it, with each side halved but kept at 1 or
// more: 64, then 64 + 16 = 80, then 80 + 4 = 84 for 4x4 RGBA32. In DXT1 the 2x2 level still costs
// a whole 8-byte block.
TEST(ImageSizeTest, MipLevelsLieLargestFirst)
{
    struct Case
    {
        int width;
        int height;
        int format;
        int level;
        size_t offset;
    };
    const Case cases[] = {
        {4, 4, kTextureFormatRGBA32, 0, 0},
        {4, 4, kTextureFormatRGBA32, 1, 64},
        {4, 4, kTextureFormatRGBA32, 2, 80},
        {4, 4, kTextureFormatRGBA32, 3, 84},
        // Levels past 1x1 are 1x1 again.
        {4, 4, kTextureFormatRGBA32, 10, 84 + 7 * 4},
        {8, 2, kTextureFormatAlpha8, 4, 16 + 4 + 2 + 1},
        {8, 8, kTextureFormatDXT1, 3, 32 + 8 + 8},
        {0, 8, kTextureFormatRGBA32, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " level " << c.level);
        EXPECT_EQ(CalculateMipMapOffset(c.width, c.height, c.format, c.level), c.offset);
    }
    EXPECT_EQ(CalculateImageMipMapSize(4, 4, kTextureFormatRGBA32), 84u);
    EXPECT_EQ(CalculateImageMipMapSize(1, 1, kTextureFormatRGBA32), 4u) << "one level";
    // Levels 3 to INT_MAX - 1 are 1x1 and add 4 bytes each, INT_MAX - 3 of them in all.
    EXPECT_EQ(CalculateMipMapOffset(4, 4, kTextureFormatRGBA32, INT_MAX),
              84 + size_t{INT_MAX - 3} * 4);
}

// The count is the halvings that bring the largest side to 1, plus one: 5, 2, 1 makes 3 levels. A
// size of zero still counts as one level.
TEST(ImageSizeTest, MipCountFollowsTheLargestDimension)
{
    EXPECT_EQ(CalculateMipMapCount3D(256, 64, 1), 9);
    EXPECT_EQ(CalculateMipMapCount3D(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount3D(3, 5, 1), 3);
    EXPECT_EQ(CalculateMipMapCount3D(4, 4, 32), 6);
    EXPECT_EQ(CalculateMipMapCount3D(0, 0, 0), 1);
    EXPECT_EQ(CalculateMipMapCount3D(INT_MAX, 1, 1), 31);
}

TEST(ImageSizeTest, ConsoleBlocksRoundBothDimensions)
{
    struct Case
    {
        int format;
        int bits;
        int width;
        int height;
    };
    // 13 to 20 round 9x5 up to their blocks.
    const Case cases[] = {{13, 4, 16, 8},  {14, 8, 16, 8},  {15, 8, 16, 8},  {16, 16, 12, 8},
                          {17, 16, 12, 8}, {18, 16, 12, 8}, {19, 32, 12, 8}, {20, 4, 16, 8},
                          {12, 0, 9, 5},   {21, 0, 9, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        int width = 9;
        int height = 5;
        // Changes width and height in place, so each case has to start again from 9x5. Codes 12
        // and 21, on either side of the range, leave them alone and have 0 bits.
        RoundTextureDimensionsToBlocks(c.format, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(GetWiiTextureFormatSizeBits(c.format), c.bits);
    }
}

// Codes just outside the tables, -1 and 11 for colour and 3 for depth buffers, give 0 bytes.
TEST(ImageSizeTest, RenderTextureAndDepthFormats)
{
    const int bytes[] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8};
    for (int format = 0; format < 11; ++format)
    {
        SCOPED_TRACE(format);
        EXPECT_EQ(GetRenderTextureFormatBytesPerPixel(format), bytes[format]);
        EXPECT_EQ(IsDepthRTFormat(format), format == kRTFormatDepth || format == 3);
    }
    EXPECT_EQ(GetRenderTextureFormatBytesPerPixel(11), 0);
    EXPECT_EQ(GetRenderTextureFormatBytesPerPixel(-1), 0);
    EXPECT_EQ(GetDepthBufferFormatBytesPerPixel(0), 0);
    EXPECT_EQ(GetDepthBufferFormatBytesPerPixel(1), 2);
    EXPECT_EQ(GetDepthBufferFormatBytesPerPixel(2), 4);
    EXPECT_EQ(GetDepthBufferFormatBytesPerPixel(3), 0);
}
} // namespace
