/*
 * Tests the pixel containers and the raw pixel functions beneath them: wrapping, clipping, buffer
 * reuse, scaling, single and block access, bilinear reads, mip levels and compressed block copies.
 * Most tests fill a small image with bytes that reveal their position or channel, run one
 * operation and compare bytes with values worked out by hand. Clipped views share the pixels of
 * their image and keep its row length, so an operation on a view shows up in the image. Refused
 * calls are checked twice, by their result and by the logged message, with a new log capture for
 * each case.
 */
#include "Runtime/Graphics/CompressedImageCopy.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
const int kRepeat = 0;
const int kClamp = 1;

typedef std::vector<uint8_t> Bytes;

// Copies the stored bytes of one pixel in the image's own channel order. It steps by the row
// pointer and not by the width, so it also works on clipped views, whose rows are further apart
// than they are wide.
Bytes PixelAt(const ImageReference& image, int x, int y)
{
    const int size = GetBytesFromTextureFormat(image.GetFormat());
    const uint8_t* pixel = image.GetRowPtr(y) + x * size;
    return Bytes(pixel, pixel + size);
}

// An image whose pixel (x, y) has bytes x, y, 100 + format byte index...
void FillByPosition(ImageReference& image)
{
    const int size = GetBytesFromTextureFormat(image.GetFormat());
    // In a four-byte format pixel (3, 2) becomes 3, 2, 102, 103, so a misplaced pixel or a swapped
    // channel shows at once.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int k = 0; k < size; ++k)
                image.GetRowPtr(y)[x * size + k] = static_cast<uint8_t>(k == 0   ? x
                                                                        : k == 1 ? y
                                                                                 : 100 + k);
}

bool SameColor(const ColorRGBAf& a, const ColorRGBAf& b)
{
    // Colours that started as bytes are divided by 255 on the way to floats, so they are compared
    // with a small tolerance.
    return std::abs(a.r - b.r) < 1e-5F && std::abs(a.g - b.g) < 1e-5F &&
           std::abs(a.b - b.b) < 1e-5F && std::abs(a.a - b.a) < 1e-5F;
}

// Repeat needs a remainder that is never negative: -5 in 4 is 3, where the % operator of C++ gives
// -1. Clamp stops at 0 and size - 1. A size of zero or less has no valid coordinate; the cases
// expect 0 for it, and repeat must not divide by that zero.
TEST(ImageReferenceTest, WrappingRepeatsOrClamps)
{
    const struct
    {
        int coordinate;
        int size;
        int mode;
        int wrapped;
    } cases[] = {
        {-1, 4, kRepeat, 3}, {-5, 4, kRepeat, 3}, {9, 4, kRepeat, 1}, {3, 4, kRepeat, 3},
        {5, 4, kClamp, 3},   {-2, 4, kClamp, 0},  {2, 4, kClamp, 2},  {7, 0, kRepeat, 0},
        {7, 0, kClamp, 0},   {-7, 0, kClamp, 0},  {3, -2, kClamp, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextureWrap(c.coordinate, c.size, c.mode), c.wrapped)
            << c.coordinate << " in " << c.size << " mode " << c.mode;
}

// The rectangle is cut to the image and never reaches outside it. From (-5, 2) with size 100 x
// 100, the 95 columns right of x 0 are cut to 64 and the rows to 64 - 2 = 62. A start beyond the
// edge moves to the edge with no width left, and a negative width becomes 0.
TEST(ImageReferenceTest, ClippingKeepsTheRowBytesAndPointsAtTheCorner)
{
    Image image(64, 64, kTextureFormatRGB24);
    const struct
    {
        int x, y, width, height;
        int clippedX, clippedY, clippedWidth, clippedHeight;
    } cases[] = {
        {-5, 2, 100, 100, 0, 2, 64, 62},
        {10, 20, 5, 6, 10, 20, 5, 6},
        {70, 0, 10, 10, 64, 0, 0, 10},
        {0, 0, -3, 4, 0, 0, 0, 4},
        {60, 60, 2000000000, 2000000000, 60, 60, 4, 4},
    };
    for (const auto& c : cases)
    {
        const ImageReference clipped = image.ClipImage(c.x, c.y, c.width, c.height);
        EXPECT_EQ(clipped.GetWidth(), c.clippedWidth) << c.x << "," << c.y;
        EXPECT_EQ(clipped.GetHeight(), c.clippedHeight) << c.x << "," << c.y;
        EXPECT_EQ(clipped.GetRowBytes(), image.GetRowBytes());
        EXPECT_EQ(clipped.GetFormat(), kTextureFormatRGB24);
        // A view with pixels points into the image's own buffer, at 3 bytes per RGB24 pixel along
        // the row. One without pixels has a null pointer but still reports row bytes and format,
        // so callers must check the size or the pointer before use.
        if (c.clippedWidth > 0 && c.clippedHeight > 0)
            EXPECT_EQ(clipped.GetImageData(), image.GetRowPtr(c.clippedY) + c.clippedX * 3);
        else
            EXPECT_EQ(clipped.GetImageData(), nullptr);
    }
    // An image that is empty itself can be clipped too and gives an empty view of the same format.
    const Image empty(0, 4, kTextureFormatRGB24);
    const ImageReference clipped = empty.ClipImage(0, 0, 4, 4);
    EXPECT_EQ(clipped.GetImageData(), nullptr);
    EXPECT_EQ(clipped.GetWidth(), 0);
    EXPECT_EQ(clipped.GetFormat(), kTextureFormatRGB24);
}

TEST(ImageReferenceTest, SetImageKeepsALargeEnoughBufferUnlessShrinkingIsAllowed)
{
    Image image(8, 8, kTextureFormatRGBA32);
    uint8_t* const buffer = image.GetImageData();
    // The 4 x 4 image needs 64 of the 256 bytes already there, so the pointer must not change,
    // while the row length drops to 4 * 4 = 16.
    image.SetImage(4, 4, kTextureFormatRGBA32, false);
    EXPECT_EQ(image.GetImageData(), buffer);
    EXPECT_EQ(image.GetRowBytes(), 16);
    image.SetImage(4, 4, kTextureFormatRGBA32, true);
    EXPECT_EQ(image.GetImageData(), buffer); // the same size
    image.SetImage(2, 2, kTextureFormatRGBA32, true);
    // Shrinking may move the buffer, but the allocator is free to return the same address, so the
    // test asks just for a buffer.
    EXPECT_NE(image.GetImageData(), nullptr);
    // This needs 256 bytes after a 2 x 2 image that needed 16, so the buffer has to grow even
    // though shrinking is off. The memset then writes over the whole new size.
    image.SetImage(16, 16, kTextureFormatAlpha8, false);
    EXPECT_EQ(image.GetWidth(), 16);
    EXPECT_EQ(image.GetRowBytes(), 16);
    ASSERT_NE(image.GetImageData(), nullptr);
    std::memset(image.GetImageData(), 1, 16 * 16);
    // These formats get no pixel buffer, yet the image still records the format it was given.
    for (int format : {0, 9, 10})
    {
        image.SetImage(4, 4, format, false);
        EXPECT_EQ(image.GetImageData(), nullptr) << format;
        EXPECT_EQ(image.GetFormat(), format);
    }
}

TEST(ImageReferenceTest, ScalingModesFillTheWholeDestination)
{
    Image source(2, 2, kTextureFormatRGBA32);
    // Red grows by 100 along x and green by 100 along y, so a result's colour tells which source
    // pixel it came from.
    const uint8_t pixels[] = {0, 0, 0, 255, 100, 0, 0, 255, 0, 100, 0, 255, 100, 100, 0, 255};
    std::memcpy(source.GetImageData(), pixels, sizeof(pixels));
    LogCapture log;
    Image nearest(4, 4, kTextureFormatRGB24);
    nearest.BlitImage(source, ImageReference::kBlitNearestScale);
    // From 2 x 2 to 4 x 4 each source pixel covers a 2 x 2 area: (3, 3) comes from (1, 1) and (1,
    // 2) from (0, 1).
    EXPECT_EQ(PixelAt(nearest, 3, 3), (Bytes{100, 100, 0}));
    EXPECT_EQ(PixelAt(nearest, 1, 2), (Bytes{0, 100, 0}));
    Image filtered(1, 1, kTextureFormatRGB24);
    filtered.BlitImage(source, ImageReference::kBlitBilinearScale);
    // A single pixel filtered from all four is their mean, (0 + 100 + 0 + 100) / 4 = 50 in red and
    // in green.
    EXPECT_EQ(PixelAt(filtered, 0, 0), (Bytes{50, 50, 0}));
    EXPECT_EQ(log.Console(), "");

    // Reformatting from another image scales it into the new description.
    Image reformatted;
    reformatted.ReformatImage(source, 4, 1, kTextureFormatARGB32,
                              ImageReference::kBlitNearestScale);
    // ARGB32 stores alpha first. The 100 in green shows that the one remaining row was taken from
    // source row 1.
    EXPECT_EQ(PixelAt(reformatted, 3, 0), (Bytes{255, 100, 100, 0}));
}

TEST(ImageReferenceTest, OffsetBlitsAndFlipsWorkOnClippedViews)
{
    Image canvas(4, 4, kTextureFormatAlpha8);
    std::memset(canvas.GetImageData(), 0, 16);
    Image stamp(2, 2, kTextureFormatRGBA32);
    const uint8_t alphas[] = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4};
    std::memcpy(stamp.GetImageData(), alphas, sizeof(alphas));
    // At (3, -1) the stamp's lower row falls below the canvas and its right column beyond the
    // right edge. What is left is stamp pixel (0, 1) with alpha 3, which lands at (3, 0); an
    // Alpha8 canvas takes just the alpha.
    canvas.BlitImage(3, -1, stamp);
    EXPECT_EQ(PixelAt(canvas, 3, 0), (Bytes{3}));
    EXPECT_EQ(PixelAt(canvas, 2, 0), (Bytes{0}));

    // The view is one pixel wide and three high in a canvas with rows of 4 bytes. The flip must
    // step by those row bytes, swap y 0 with y 2 and leave the other columns alone.
    ImageReference view = canvas.ClipImage(3, 0, 1, 3);
    view.FlipImageY();
    EXPECT_EQ(PixelAt(canvas, 3, 2), (Bytes{3}));
    EXPECT_EQ(PixelAt(canvas, 3, 0), (Bytes{0}));
}

TEST(ImageReferenceTest, PaddingRepeatsTheLastColumnAndRow)
{
    Image image(8, 4, kTextureFormatARGB32);
    std::memset(image.GetImageData(), 0, 8 * 4 * 4);
    ImageReference source = image.ClipImage(0, 0, 5, 3);
    FillByPosition(source);
    // The 5 x 3 area holds the content, and the columns and rows beyond it are filled from its
    // last ones. Pixel (7, 3) thus repeats (4, 2) and reads 4, 2, 102, 103, the corner being
    // covered by both steps.
    PadImageBorder(image, 5, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const Bytes expected = {static_cast<uint8_t>(std::min(x, 4)),
                                    static_cast<uint8_t>(std::min(y, 2)), 102, 103};
            EXPECT_EQ(PixelAt(image, x, y), expected) << x << "," << y;
        }
}

// Each format stores the channels in its own order, and the read puts them back as red, green,
// blue, alpha. Formats without alpha read as opaque, and Alpha8 reads as white with the stored
// alpha.
TEST(ImageReferenceTest, PixelReadsTakeTheReadableFormatsAndWrapOutsideCoordinates)
{
    const struct
    {
        int format;
        Bytes stored;
        ColorRGBA32 read;
    } cases[] = {
        {kTextureFormatAlpha8, {7}, {255, 255, 255, 7}},
        {kTextureFormatRGB24, {1, 2, 3}, {1, 2, 3, 255}},
        {kTextureFormatRGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {kTextureFormatARGB32, {4, 1, 2, 3}, {1, 2, 3, 4}},
        {kTextureFormatBGRA32, {3, 2, 1, 4}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases)
    {
        // A 2x2 image with the colour at (1, 0) only.
        Image image(2, 2, c.format);
        std::memset(image.GetImageData(), 0, static_cast<size_t>(image.GetRowBytes()) * 2);
        // One pixel's worth of bytes into the buffer is pixel (1, 0).
        std::memcpy(image.GetImageData() + c.stored.size(), c.stored.data(), c.stored.size());
        // All three lead to (1, 0) in a 2 x 2 image when repeated: -1 becomes 1, 2 becomes 0, 3
        // becomes 1 and -2 becomes 0.
        for (const auto& at : {std::pair{1, 0}, std::pair{-1, 2}, std::pair{3, -2}})
        {
            const ColorRGBA32 read =
                GetImagePixel(image.GetImageData(), 2, 2, c.format, kRepeat, at.first, at.second);
            EXPECT_EQ(read.GetUInt32(), c.read.GetUInt32()) << c.format << " at " << at.first;
        }
        // Clamping takes 5 to 1 and -3 to 0, the same pixel again.
        const ColorRGBA32 clamped =
            GetImagePixel(image.GetImageData(), 2, 2, c.format, kClamp, 5, -3);
        EXPECT_EQ(clamped.GetUInt32(), c.read.GetUInt32()) << c.format;
    }

    uint8_t word[2] = {1, 2};
    // A format that cannot be read gives opaque white and logs a message, so callers get a usable
    // colour but no error result.
    for (int format : {kTextureFormatARGB4444, kTextureFormatRGB565, kTextureFormatPVRTC_RGB4})
    {
        LogCapture log;
        const ColorRGBA32 read = GetImagePixel(word, 1, 1, format, kRepeat, 0, 0);
        EXPECT_EQ(read.GetUInt32(), ColorRGBA32(255, 255, 255, 255).GetUInt32()) << format;
        EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, "
                                 "BGRA32, RGB24, Alpha8 or DXT"))
            << format;
    }
}

TEST(ImageReferenceTest, PixelWritesClampAndRefuseFormatsTheyCannotStore)
{
    Image image(2, 1, kTextureFormatARGB32);
    std::memset(image.GetImageData(), 0, 8);
    // Coordinate -1 repeats to 1 in a width of 2. The channels are clamped to 0 - 1 before
    // scaling: 2.0 becomes 255, -1.0 becomes 0, 0.5 * 255 = 127.5 rounds to 128 and 0.2 gives 51,
    // stored alpha first.
    SetImagePixel(image, -1, 0, kRepeat, ColorRGBAf(2.0F, 0.5F, -1.0F, 0.2F));
    EXPECT_EQ(PixelAt(image, 1, 0), (Bytes{51, 255, 128, 0}));
    SetImagePixel(image, 9, 0, kClamp, ColorRGBAf(0.0F, 0.0F, 1.0F, 1.0F));
    EXPECT_EQ(PixelAt(image, 1, 0), (Bytes{255, 0, 0, 255}));

    // Writing supports fewer formats than reading: BGRA32 can be read but not written. The fill of
    // 9 shows that a refused write leaves the pixel's first byte alone.
    for (int format : {kTextureFormatBGRA32, kTextureFormatRGB565, kTextureFormatARGBFloat})
    {
        Image other(1, 1, format);
        std::memset(other.GetImageData(), 9, static_cast<size_t>(other.GetRowBytes()));
        LogCapture log;
        SetImagePixel(other, 0, 0, kRepeat, ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
        EXPECT_TRUE(log.Contains(
            "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"))
            << format;
        EXPECT_EQ(other.GetImageData()[0], 9) << format;
    }
}

// Width and height must be positive and the rectangle must lie wholly inside, as nothing is
// clipped or wrapped here. The sum of start and size has to be taken in more than 32 bits:
// 2000000000 + 2000000000 would wrap to a negative number and pass the check against 4.
TEST(ImageReferenceTest, BlockReadsReportEveryRectangleOutsideTheImage)
{
    Image image(4, 4, kTextureFormatRGBA32);
    FillByPosition(image);
    ColorRGBAf out[16];
    const struct
    {
        int x, y, width, height;
        const char* message;
    } refused[] = {
        {0, 0, 0, 2, "Width and height must be positive"},
        {0, 0, 2, -1, "Width and height must be positive"},
        {-1, 0, 2, 2, "Texture rectangle is out of bounds (-1 < 0)"},
        {0, -2, 2, 2, "Texture rectangle is out of bounds (-2 < 0)"},
        {3, 0, 2, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {0, 1, 2, 4, "Texture rectangle is out of bounds (1 + 4 > 4)"},
        // The last applicable message wins.
        {-1, 3, 1, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {2000000000, 0, 2000000000, 1,
         "Texture rectangle is out of bounds (2000000000 + 2000000000 > 4)"},
    };
    for (const auto& c : refused)
    {
        LogCapture log;
        EXPECT_FALSE(GetImagePixelBlock(image.GetImageData(), 4, 4, kTextureFormatRGBA32, c.x, c.y,
                                        c.width, c.height, out))
            << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message << "\n" << log.Console();
    }
    // The output is packed by the rectangle's width and not the image's: with a width of 3, out[3]
    // is the first pixel of the second row, (1, 3).
    ASSERT_TRUE(
        GetImagePixelBlock(image.GetImageData(), 4, 4, kTextureFormatRGBA32, 1, 2, 3, 2, out));
    // Row by row from the bottom of the rectangle, left to right.
    EXPECT_TRUE(SameColor(out[0], ColorRGBA32(1, 2, 102, 103)));
    EXPECT_TRUE(SameColor(out[2], ColorRGBA32(3, 2, 102, 103)));
    EXPECT_TRUE(SameColor(out[3], ColorRGBA32(1, 3, 102, 103)));
    LogCapture log;
    EXPECT_FALSE(
        GetImagePixelBlock(image.GetImageData(), 4, 4, kTextureFormatRGB565, 0, 0, 1, 1, out));
    EXPECT_TRUE(log.Contains("Unsupported texture format"));
}

// The format, the size, the number of colours and the rectangle are checked before a pixel is
// written, so a refused call changes nothing. The colour count is compared in more than 32 bits,
// since 65536 * 65536 would wrap to 0 there and let 16 colours pass as enough.
TEST(ImageReferenceTest, BlockWritesCheckTheColoursAndTheRectangleFirst)
{
    Image image(4, 4, kTextureFormatRGB24);
    std::memset(image.GetImageData(), 0, 48);
    std::vector<ColorRGBAf> colors(16, ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F));
    const struct
    {
        int format, x, y, width, height, count;
        const char* message;
    } refused[] = {
        {kTextureFormatDXT5, 0, 0, 1, 1, 16,
         "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
        {kTextureFormatRGB24, 0, 0, 0, 1, 16, "Width and height must be positive"},
        {kTextureFormatRGB24, 0, 0, 4, 4, 15, "Array size must be at least width*height"},
        {kTextureFormatRGB24, 0, 0, 65536, 65536, 16, "Array size must be at least width*height"},
        {kTextureFormatRGB24, 1, 1, 4, 1, 16, "Texture rectangle is out of bounds"},
        {kTextureFormatRGB24, -1, 0, 1, 1, 16, "Texture rectangle is out of bounds"},
        {kTextureFormatBGRA32, 0, 0, 1, 1, 16,
         "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
    };
    for (const auto& c : refused)
    {
        LogCapture log;
        EXPECT_FALSE(SetImagePixelBlock(image.GetImageData(), 4, 4, c.format, c.x, c.y, c.width,
                                        c.height, c.count, colors.data()))
            << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
    // The 48 bytes are the whole 4 x 4 image at 3 bytes a pixel, still zero after all the refused
    // calls.
    for (int i = 0; i < 48; ++i)
        ASSERT_EQ(image.GetImageData()[i], 0) << i;

    colors[1] = ColorRGBAf(0.0F, 0.0F, 1.0F, 1.0F);
    // A count of exactly width * height is enough. Colours are taken row by row: colors[0] goes to
    // (2, 1), colors[1] to (3, 1) and colors[2] to (2, 2).
    ASSERT_TRUE(SetImagePixelBlock(image.GetImageData(), 4, 4, kTextureFormatRGB24, 2, 1, 2, 2, 4,
                                   colors.data()));
    EXPECT_EQ(PixelAt(image, 2, 1), (Bytes{255, 0, 0}));
    EXPECT_EQ(PixelAt(image, 3, 1), (Bytes{0, 0, 255}));
    EXPECT_EQ(PixelAt(image, 2, 2), (Bytes{255, 0, 0}));
    EXPECT_EQ(PixelAt(image, 1, 1), (Bytes{0, 0, 0}));
}

// A level whose width is no multiple of 4 still has a whole block for its right edge: counting
// blocks per row as width / 4 (at least one) would move every later row one block back.
TEST(ImageReferenceTest, DXTBlocksRunRowByRowWithThePartialBlockAtTheRightEdgeCounted)
{
    struct Case
    {
        const char* name;
        int width;
        int format;
        int x;
        int y;
        int64_t offset;
    };
    const Case cases[] = {
        {"the first block", 6, kTextureFormatDXT1, 3, 3, 0},
        {"the partial block of the first row", 6, kTextureFormatDXT1, 5, 0, 8},
        {"the first block of the second row", 6, kTextureFormatDXT1, 0, 4, 16},
        {"the last block of a 6 x 8 level", 6, kTextureFormatDXT1, 5, 7, 24},
        {"16-byte blocks", 6, kTextureFormatDXT5, 5, 7, 48},
        {"a level narrower than a block", 2, kTextureFormatDXT5, 1, 5, 16},
        {"a whole number of blocks", 8, kTextureFormatDXT1, 4, 4, 24},
    };
    // A width of 6 has (6 + 3) / 4 = 2 blocks per row. Texel (5, 7) is in column 1 of block row 1,
    // so its offset is (1 * 2 + 1) * 8 = 24 bytes in DXT1 and 48 with the 16-byte blocks of DXT5.
    for (const Case& c : cases)
        EXPECT_EQ(GetDXTBlockOffset(c.width, c.format, c.x, c.y), c.offset) << c.name;
}

// The position is u * width without the half texel that graphics hardware takes off, so u = 0 is
// exactly column 0. In a width of 2, u = 0.25 is position 0.5, half of column 0 and half of column
// 1.
TEST(ImageReferenceTest, BilinearReadsHaveNoHalfTexelOffset)
{
    Image image(2, 2, kTextureFormatRGBA32);
    // Transparent black at (0, 0), red at (1, 0), green at (0, 1) and opaque blue at (1, 1). The
    // mean of the four is 0.25 in each colour and 0.75 in alpha.
    const uint8_t pixels[] = {0, 0, 0, 0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    std::memcpy(image.GetImageData(), pixels, sizeof(pixels));
    const uint8_t* data = image.GetImageData();
    const struct
    {
        float u, v;
        int mode;
        ColorRGBAf expected;
    } cases[] = {
        {0.0F, 0.0F, kRepeat, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F)},
        {0.25F, 0.0F, kRepeat, ColorRGBAf(0.5F, 0.0F, 0.0F, 0.5F)},
        {0.0F, 0.25F, kRepeat, ColorRGBAf(0.0F, 0.5F, 0.0F, 0.5F)},
        // Past the right edge: repeat mixes in column 0 again, clamp keeps column 1.
        {0.75F, 0.0F, kRepeat, ColorRGBAf(0.5F, 0.0F, 0.0F, 0.5F)},
        {0.75F, 0.0F, kClamp, ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F)},
        {0.25F, 0.25F, kClamp, ColorRGBAf(0.25F, 0.25F, 0.25F, 0.75F)},
    };
    for (const auto& c : cases)
    {
        const ColorRGBAf read =
            GetImagePixelBilinear(data, 2, 2, kTextureFormatRGBA32, c.mode, c.u, c.v);
        EXPECT_TRUE(SameColor(read, c.expected)) << c.u << "," << c.v << ": " << read.r << " "
                                                 << read.g << " " << read.b << " " << read.a;
    }
    LogCapture log;
    // An unsupported format gives white here as well, with the message in the log.
    const ColorRGBAf white = GetImagePixelBilinear(data, 1, 1, kTextureFormatRGB565, 0, 0.5F, 0.5F);
    EXPECT_TRUE(SameColor(white, ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F)));
    EXPECT_TRUE(log.Contains("Unsupported texture format"));
}
} // namespace

namespace
{
TEST(ImageReferenceTest, MipChainsHalveEachLevelWithFiltering)
{
    // 4x4, 2x2 and 1x1 RGBA32 levels one after another.
    std::vector<uint8_t> chain((16 + 4 + 1) * 4, 0xEE);
    for (int i = 0; i < 16; ++i)
    {
        // Each 2 x 2 group holds a single value, 0 and 100 in the lower rows and 40 and 140 in the
        // upper, so the first halving must give exactly these four.
        const uint8_t value = static_cast<uint8_t>((i % 4 < 2 ? 0 : 100) + (i / 8) * 40);
        std::memset(chain.data() + i * 4, value, 4);
    }
    CreateMipMap(chain.data(), 4, 4, 1, 4, kTextureFormatRGBA32);
    // Level 0 takes 16 * 4 = 64 bytes and level 1 another 16, which puts the 1 x 1 level at byte
    // 80. The chain must be large enough for all levels, because they are written into the same
    // buffer.
    const uint8_t* level1 = chain.data() + 64;
    EXPECT_EQ(level1[0], 0);
    EXPECT_EQ(level1[4], 100);
    EXPECT_EQ(level1[8], 40);
    EXPECT_EQ(level1[12], 140);
    EXPECT_EQ(chain[80], 70); // the mean of the four
    EXPECT_EQ(chain[83], 70);
}

// Copies a small compressed image into the lower left of a larger one. For DXT1 a source row is 2
// * 8 = 16 bytes and a destination row 3 * 8 = 24, so bytes 16 to 23 of the first two rows and the
// whole third row must be cleared. The block sizes and counts in the table are written out by
// hand, not taken from the code under test.
TEST(ImageReferenceTest, CompressedBlocksAreCopiedRowByRowWithTheRestCleared)
{
    const struct
    {
        const char* name;
        int format;
        int sourceWidth, sourceHeight, destinationWidth, destinationHeight;
        int blockBytes, sourceBlocksAcross, sourceRows, destinationBlocksAcross, destinationRows;
    } cases[] = {
        // A width of 5 holds two blocks: the partial one at the edge counts.
        {"DXT1", kTextureFormatDXT1, 5, 5, 12, 12, 8, 2, 2, 3, 3},
        {"DXT5", kTextureFormatDXT5, 4, 4, 8, 8, 16, 1, 1, 2, 2},
        {"ETC1", kTextureFormatETC_RGB4, 4, 8, 8, 8, 8, 1, 2, 2, 2},
        // Console 4x4 blocks of 32 bits a texel take 64 bytes.
        {"32-bit console blocks", 19, 4, 4, 8, 8, 64, 1, 1, 2, 2},
        {"8x8 console blocks", 13, 8, 8, 16, 8, 32, 1, 1, 2, 1},
    };
    for (const auto& c : cases)
    {
        const size_t sourceBytes =
            static_cast<size_t>(c.sourceBlocksAcross) * c.sourceRows * c.blockBytes;
        std::vector<uint8_t> source(sourceBytes);
        // The source bytes run from 1 to 250 and are never 0, so a copied byte cannot be mistaken
        // for a cleared one.
        for (size_t i = 0; i < sourceBytes; ++i)
            source[i] = static_cast<uint8_t>(1 + i % 250);
        const size_t rowBytes = static_cast<size_t>(c.destinationBlocksAcross) * c.blockBytes;
        // The 0xEE fill shows up wherever a byte was not written, and the 16 extra bytes at the
        // end reveal a write past the last row.
        std::vector<uint8_t> destination(rowBytes * c.destinationRows + 16, 0xEE);
        BlitCopyCompressedImage(c.format, source.data(), c.sourceWidth, c.sourceHeight,
                                destination.data(), c.destinationWidth, c.destinationHeight, true);
        const size_t sourceRow = static_cast<size_t>(c.sourceBlocksAcross) * c.blockBytes;
        for (int row = 0; row < c.destinationRows; ++row)
            for (size_t i = 0; i < rowBytes; ++i)
            {
                const uint8_t expected =
                    row < c.sourceRows && i < sourceRow ? source[row * sourceRow + i] : 0;
                ASSERT_EQ(destination[row * rowBytes + i], expected)
                    << c.name << " row " << row << " byte " << i;
            }
        EXPECT_EQ(destination[rowBytes * c.destinationRows], 0xEE) << c.name;
    }
}

// Each 8-byte DXT1 block becomes a 16-byte DXT5 block, with 8 bytes of alpha before the unchanged
// colour bytes. Alpha bytes of 0xFF make both endpoints 255 and each index 7, which stands for 255
// when the first endpoint is not the larger. Source bytes 1 and 9 thus land at destination 8 and
// 24.
TEST(ImageReferenceTest, DXT1BlocksBecomeOpaqueDXT5Blocks)
{
    std::vector<uint8_t> source(2 * 8);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i + 1);
    std::vector<uint8_t> destination(3 * 16, 0);
    BlitCopyCompressedDXT1ToDXT5(source.data(), 8, 4, destination.data(), 12, 4);
    for (int block = 0; block < 2; ++block)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(destination[block * 16 + i], i < 8 ? 0xFF : source[block * 8 + i - 8])
                << block << " " << i;
    // The destination is three blocks wide and the source two, so the third block still reads
    // zero.
    EXPECT_EQ(destination[32], 0);
}
} // namespace
