/*
 * Checks which descriptions get pixel storage and how pixels change when they are copied between
 * formats. The tests write known bytes into one image, blit or reformat them, and compare the raw
 * bytes that come out, so channel order and rounding are both pinned. Copies that aren't supported
 * are expected to log a message and leave the destination as it was.
 */
#include "Runtime/Graphics/Image.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Returns the stored bytes of one pixel in memory order. The image must have pixels and the
// position must lie inside it, since nothing is checked here.
std::vector<uint8_t> PixelBytes(const ImageReference& image, int x, int y)
{
    const int size = GetBytesFromTextureFormat(image.GetFormat());
    const uint8_t* pixel = image.GetRowPtr(y) + x * size;
    return std::vector<uint8_t>(pixel, pixel + size);
}

// An image without pixels still reports the format and width it was asked for, so callers have to
// test GetImageData. Alpha16 is refused although it has a byte size, and so is the 2^30 wide case,
// whose rows of 2^32 bytes don't fit a 32-bit int.
TEST(Image, OnlyUncompressedDescriptionsGetPixels)
{
    struct Case
    {
        int width;
        int height;
        int format;
        bool pixels;
    };
    const Case cases[] = {{4, 2, kTextureFormatRGBA32, true},
                          {1, 1, kTextureFormatAlpha8, true},
                          {3, 3, kTextureFormatBGRA32, true},
                          {2, 2, kTextureFormatARGBFloat, true},
                          {4, 4, kTextureFormatAlpha16, false},
                          {4, 4, 10, false},
                          {0, 4, kTextureFormatRGB24, false},
                          {4, -1, kTextureFormatRGB24, false},
                          {1 << 30, 1 << 30, kTextureFormatRGBA32, false}};
    for (const Case& c : cases)
    {
        Image image(c.width, c.height, c.format);
        EXPECT_EQ(image.GetImageData() != nullptr, c.pixels)
            << c.width << "x" << c.height << " " << c.format;
        EXPECT_EQ(image.GetFormat(), c.format);
        EXPECT_EQ(image.GetWidth(), c.width);
        if (c.pixels)
        {
            EXPECT_EQ(image.GetRowBytes(), c.width * GetBytesFromTextureFormat(c.format));
        }
        uint8_t byte = 7;
        // The row size of 16 isn't held against the width: the 2x2 ARGBFloat case needs 32 bytes a
        // row and still keeps its pointer. One byte is enough because no pixel is read.
        EXPECT_EQ(ImageReference(c.width, c.height, 16, c.format, &byte).GetImageData() != nullptr,
                  c.pixels);
    }
}

// One RGBA pixel (200, 100, 50, 25) converted into every uncompressed format and back.
TEST(Image, CopyBlitConvertsBetweenFormats)
{
    struct Case
    {
        int format;
        // The 16-bit formats are stored low byte first: 25, 25 and 6 pack into 0xCB26 in 5-6-5,
        // which lies in memory as 0x26, 0xCB.
        std::vector<uint8_t> stored;
        // What a format can't hold comes back as 255: alpha for the RGB formats, all three colours
        // for Alpha8.
        std::vector<uint8_t> back;
    };
    const Case cases[] = {
        {kTextureFormatRGBA32, {200, 100, 50, 25}, {200, 100, 50, 25}},
        {kTextureFormatRGB24, {200, 100, 50}, {200, 100, 50, 255}},
        {kTextureFormatRGB24Alias, {200, 100, 50}, {200, 100, 50, 255}},
        {kTextureFormatARGB32, {25, 200, 100, 50}, {200, 100, 50, 25}},
        {kTextureFormatBGRA32, {50, 100, 200, 25}, {200, 100, 50, 25}},
        {kTextureFormatAlpha8, {25}, {255, 255, 255, 25}},
        // 5-6-5: 200 >> 3 = 25, 100 >> 2 = 25, 50 >> 3 = 6, widened by copying the top bits.
        {kTextureFormatRGB565, {0x26, 0xCB}, {206, 101, 49, 255}},
        // 4-4-4-4: each channel's top four bits, widened by 17.
        {kTextureFormatARGB4444, {0x63, 0x1C}, {204, 102, 51, 17}},
    };
    Image source(1, 1, kTextureFormatRGBA32);
    const uint8_t pixel[] = {200, 100, 50, 25};
    std::memcpy(source.GetImageData(), pixel, 4);
    for (const Case& c : cases)
    {
        Image converted(1, 1, c.format);
        converted.BlitImage(source);
        EXPECT_EQ(PixelBytes(converted, 0, 0), c.stored) << c.format;
        Image back(1, 1, kTextureFormatRGBA32);
        back.BlitImage(converted);
        EXPECT_EQ(PixelBytes(back, 0, 0), c.back) << c.format;
    }
}

// Rows shrink from 12 to 9 bytes here, so the copy has to go row by row with each image's own row
// size. Pixel (2, 1) is the sixth, so its bytes start at 5 * 4 = 20.
TEST(Image, ReformatKeepsThePictureRowByRow)
{
    Image image(3, 2, kTextureFormatRGBA32);
    for (int i = 0; i < 3 * 2 * 4; ++i)
        image.GetImageData()[i] = static_cast<uint8_t>(i);
    image.ReformatImage(3, 2, kTextureFormatRGB24);
    ASSERT_NE(image.GetImageData(), nullptr);
    EXPECT_EQ(image.GetFormat(), kTextureFormatRGB24);
    EXPECT_EQ(image.GetRowBytes(), 9);
    EXPECT_EQ(PixelBytes(image, 0, 0), (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(PixelBytes(image, 2, 1), (std::vector<uint8_t>{20, 21, 22}));

    // A smaller size keeps the overlapping bottom-left corner.
    image.ReformatImage(1, 1, kTextureFormatRGBA32);
    // Alpha is 255 and not the first picture's 3, because the step through RGB24 dropped it.
    EXPECT_EQ(PixelBytes(image, 0, 0), (std::vector<uint8_t>{0, 1, 2, 255}));
}

// The fill of 9 shows that a refused blit writes nothing, both as a plain copy and with bilinear
// scaling.
TEST(Image, FloatPixelsOnlyCopyIntoTheirOwnFormat)
{
    Image floats(1, 1, kTextureFormatARGBFloat);
    Image bytes(1, 1, kTextureFormatRGBA32);
    std::memset(bytes.GetImageData(), 9, 4);
    LogCapture log;
    bytes.BlitImage(floats);
    EXPECT_TRUE(log.Contains("only copied into itself"));
    EXPECT_EQ(PixelBytes(bytes, 0, 0), (std::vector<uint8_t>{9, 9, 9, 9}));
    // Without this the first blit's message would satisfy the second check.
    log.Clear();
    bytes.BlitImage(floats, ImageReference::kBlitBilinearScale);
    EXPECT_TRUE(log.Contains("only copied into itself"));
    EXPECT_EQ(PixelBytes(bytes, 0, 0), (std::vector<uint8_t>{9, 9, 9, 9}));
}

// Compressed and invalid codes both give 0, so a zero can't be used as a divisor or taken to mean
// an unknown code.
TEST(TextureFormat, BytesPerPixel)
{
    struct Case
    {
        int format;
        int bytes;
    };
    const Case cases[] = {{0, 0},  {1, 1},  {2, 2},  {3, 3},  {4, 4},  {5, 4},
                          {6, 16}, {7, 2},  {8, 3},  {9, 2},  {10, 0}, {12, 0},
                          {20, 0}, {37, 4}, {30, 0}, {-1, 0}, {21, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetBytesFromTextureFormat(c.format), c.bytes) << c.format;
}
} // namespace
