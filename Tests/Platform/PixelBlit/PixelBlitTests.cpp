/*
 * Checks copying, scaling and flipping of pixel surfaces against bytes worked out by hand or by a
 * plain reference. Pixels owns a buffer and the Surface that describes it; a test fills one,
 * passes its surface to a blit and reads the bytes back. The blits return false and log a message
 * when they refuse a surface or a pair of formats, and the tests look at both. Row 0 is the lowest
 * row, and rows may be followed by padding that must survive.
 */
#include "Platform/PixelBlit/PixelBlit.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace pixelblit
{
namespace
{
// Pixels of one format with rows padded by `padding` bytes, which blits must leave alone.
struct Pixels
{
    // One byte more than the rows need is allocated, as a guard behind the last row; the clipping
    // test checks it. The fill value makes bytes that were not written recognisable.
    Pixels(PixelFormat format, int width, int height, int padding = 0, uint8_t fill = 0xEE)
        : bytes(static_cast<size_t>((width * BytesPerPixel(format) + padding) * height + 1), fill)
        , surface{format, width, height, width * BytesPerPixel(format) + padding, bytes.data()}
    {
    }
    uint8_t* At(int x, int y)
    {
        // Rows are pitch bytes apart, not width times pixel size, so the padding is stepped over.
        // Coordinates are not checked.
        return surface.rows + y * surface.pitch + x * BytesPerPixel(surface.format);
    }
    std::vector<uint8_t> Pixel(int x, int y)
    {
        return std::vector<uint8_t>(At(x, y), At(x, y) + BytesPerPixel(surface.format));
    }
    void Set(int x, int y, std::vector<uint8_t> value)
    {
        // Copies as many bytes as it is given, so value must hold exactly one pixel of the
        // surface's format.
        std::copy(value.begin(), value.end(), At(x, y));
    }

    // Must stay declared before surface: members are initialised in this order, and surface takes
    // its pointer from bytes. For the same reason a Pixels is built in place, since the surface of
    // a copy would still point at the first buffer.
    std::vector<uint8_t> bytes;
    Surface surface;
};

typedef std::vector<uint8_t> Bytes;

TEST(PixelBlitTest, CopyConvertsEveryFormatPairThroughTheSameChannels)
{
    // One colour stored in each format; the 16-bit formats hold what survives their bits.
    const struct
    {
        PixelFormat format;
        // Bytes in memory order. The 16-bit formats lie low byte first, so the RGB565 value 0xCB26
        // is stored as 0x26, 0xCB.
        Bytes stored;
        // What the stored bytes read back as. Narrow channels drop their low bits and are widened
        // by repeating the high ones: in RGB565 red 200 becomes 200 >> 3 = 25 and returns as (25
        // << 3) | (25 >> 2) = 206. In ARGB4444 it becomes 12 and returns as 12 * 17 = 204. Without
        // alpha a pixel reads as opaque, and A8 reads as white.
        Bytes asRGBA;
    } formats[] = {
        {kPixelFormatRGBA8888, {200, 100, 50, 25}, {200, 100, 50, 25}},
        {kPixelFormatARGB8888, {25, 200, 100, 50}, {200, 100, 50, 25}},
        {kPixelFormatBGRA8888, {50, 100, 200, 25}, {200, 100, 50, 25}},
        {kPixelFormatRGB888, {200, 100, 50}, {200, 100, 50, 255}},
        {kPixelFormatA8, {25}, {255, 255, 255, 25}},
        {kPixelFormatRGB565, {0x26, 0xCB}, {206, 101, 49, 255}},
        {kPixelFormatARGB4444, {0x63, 0x1C}, {204, 102, 51, 17}},
    };
    Pixels rgba(kPixelFormatRGBA8888, 1, 1);
    rgba.Set(0, 0, {200, 100, 50, 25});
    for (const auto& from : formats)
    {
        Pixels source(from.format, 1, 1);
        ASSERT_TRUE(Copy(source.surface, rgba.surface));
        EXPECT_EQ(source.Pixel(0, 0), from.stored) << from.format;
        Pixels back(kPixelFormatRGBA8888, 1, 1);
        ASSERT_TRUE(Copy(back.surface, source.surface));
        EXPECT_EQ(back.Pixel(0, 0), from.asRGBA) << from.format;
        // Any other format sees the same colour as the RGBA route gives.
        for (const auto& to : formats)
        {
            // The direct copy must lose no more than the detour does, so both start from the same
            // stored pixel and have to end in equal bytes.
            Pixels direct(to.format, 1, 1);
            Pixels viaRGBA(to.format, 1, 1);
            ASSERT_TRUE(Copy(direct.surface, source.surface));
            ASSERT_TRUE(Copy(viaRGBA.surface, back.surface));
            EXPECT_EQ(direct.Pixel(0, 0), viaRGBA.Pixel(0, 0))
                << from.format << " -> " << to.format;
        }
    }
}

TEST(PixelBlitTest, CopyFillsOnlyTheCommonRectangleAndLeavesRowPaddingAlone)
{
    Pixels source(kPixelFormatRGB888, 3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            source.Set(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7});
    // Narrower and taller than the source, so the common part is 2 by 3 pixels and row 3 stays as
    // it was filled.
    Pixels destination(kPixelFormatARGB8888, 2, 4, 5);
    ASSERT_TRUE(Copy(destination.surface, source.surface));
    EXPECT_EQ(destination.Pixel(1, 2), (Bytes{255, 1, 2, 7}));
    EXPECT_EQ(destination.Pixel(0, 0), (Bytes{255, 0, 0, 7}));
    EXPECT_EQ(destination.Pixel(0, 3), (Bytes{0xEE, 0xEE, 0xEE, 0xEE})); // above the source
    // The pitch is 2 * 4 + 5 = 13, so bytes 8 to 12 of each row are padding.
    for (int y = 0; y < 4; ++y)
        for (int i = 8; i < 13; ++i)
            EXPECT_EQ(destination.bytes[static_cast<size_t>(y * 13 + i)], 0xEE) << y;
}

TEST(PixelBlitTest, CopyToPlacesTheSourceAndClipsItOnEverySide)
{
    const struct
    {
        const char* name;
        int x;
        int y;
        // Destination pixel that gets source pixel (0, 0)... or -1 when clipped away.
        int firstX;
        int firstY;
        int written;
    } cases[] = {
        {"inside", 1, 1, 1, 1, 4},
        {"left and below", -1, -1, -1, -1, 1},
        {"right and above", 3, 3, 3, 3, 1},
        {"outside", 4, 0, -1, -1, 0},
        {"far outside", -2000000000, 2000000000, -1, -1, 0},
    };
    for (const auto& c : cases)
    {
        Pixels source(kPixelFormatA8, 2, 2);
        source.Set(0, 0, {10});
        source.Set(1, 0, {11});
        source.Set(0, 1, {12});
        source.Set(1, 1, {13});
        Pixels destination(kPixelFormatA8, 4, 4, 0, 0);
        // Clipping is not a failure: the call returns true even when no pixel of the source lands
        // on the destination, however far away it is placed.
        ASSERT_TRUE(CopyTo(destination.surface, c.x, c.y, source.surface)) << c.name;
        int written = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const uint8_t value = destination.Pixel(x, y)[0];
                if (value == 0)
                    continue;
                ++written;
                // The source holds 10 + x + 2y, so the value tells which pixel arrived. Placed at
                // (-1, -1), destination pixel (0, 0) must hold 10 + 1 + 2 = 13, the source's upper
                // right one.
                EXPECT_EQ(value, 10 + (x - c.x) + 2 * (y - c.y))
                    << c.name << " at " << x << "," << y;
            }
        EXPECT_EQ(written, c.written) << c.name;
        if (c.firstX >= 0)
        {
            EXPECT_EQ(destination.Pixel(c.firstX, c.firstY)[0], 10) << c.name;
        }
        // The guard byte behind the last row must be untouched.
        EXPECT_EQ(destination.bytes.back(), 0) << c.name;
    }
}

TEST(PixelBlitTest, NearestScalingTakesThePixelUnderEachCentre)
{
    Pixels row(kPixelFormatA8, 4, 1);
    for (int x = 0; x < 4; ++x)
        row.Set(x, 0, {static_cast<uint8_t>(10 * x)});
    Pixels halved(kPixelFormatA8, 2, 1);
    ASSERT_TRUE(ScaleNearest(halved.surface, row.surface));
    // The first centre falls on 0.5 * 4 / 2 = 1.0, which is pixel 1, and the second on 1.5 * 2 =
    // 3.0, pixel 3. Hence 10 and 30, and not 0 and 20.
    EXPECT_EQ(halved.Pixel(0, 0)[0], 10);
    EXPECT_EQ(halved.Pixel(1, 0)[0], 30);

    Pixels tiny(kPixelFormatRGBA8888, 2, 2);
    tiny.Set(0, 0, {1, 1, 1, 1});
    tiny.Set(1, 0, {2, 2, 2, 2});
    tiny.Set(0, 1, {3, 3, 3, 3});
    tiny.Set(1, 1, {4, 4, 4, 4});
    // A different format from the source, so scaling has to convert as well; the alpha is dropped.
    Pixels doubled(kPixelFormatRGB888, 4, 4);
    ASSERT_TRUE(ScaleNearest(doubled.surface, tiny.surface));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t expected = static_cast<uint8_t>(1 + x / 2 + 2 * (y / 2));
            EXPECT_EQ(doubled.Pixel(x, y), (Bytes{expected, expected, expected})) << x << "," << y;
        }
}

// Straight bilinear filtering in floating point, edges clamped, for comparison.
double ReferenceBilinear(const std::vector<double>& channel, int width, int height, int x, int y,
                         int destinationWidth, int destinationHeight)
{
    // Finds the two source pixels around a destination pixel's centre, and the weight t of the
    // second. Going from 8 to 4, pixel 0 lies at 0.5 * 2 - 0.5 = 0.5, halfway between pixels 0 and
    // 1. Before the first centre, pixel 0 is used alone; past the last one both indices are the
    // same pixel, so t no longer matters.
    const auto axis = [](int d, int source, int destination, int* first, int* second, double* t)
    {
        const double position = (d + 0.5) * source / destination - 0.5;
        if (position <= 0.0)
        {
            *first = *second = 0;
            *t = 0.0;
            return;
        }
        *first = std::min(static_cast<int>(std::floor(position)), source - 1);
        *second = std::min(*first + 1, source - 1);
        *t = position - std::floor(position);
    };
    int x0, x1, y0, y1;
    double tx, ty;
    axis(x, width, destinationWidth, &x0, &x1, &tx);
    axis(y, height, destinationHeight, &y0, &y1, &ty);
    const auto at = [&](int px, int py) { return channel[static_cast<size_t>(py * width + px)]; };
    // Blends along x in the two rows first, then between the rows along y.
    const double lower = at(x0, y0) * (1 - tx) + at(x1, y0) * tx;
    const double upper = at(x0, y1) * (1 - tx) + at(x1, y1) * tx;
    return lower * (1 - ty) + upper * ty;
}

TEST(PixelBlitTest, BilinearScalingInterpolatesEachChannelOnItsOwn)
{
    const struct
    {
        int width;
        int height;
        int destinationWidth;
        // The sizes cover shrinking, growing, a single pixel and a single row. Filtering looks at
        // two neighbours per axis however strong the reduction: from 9 to 1 the position is 0.5 *
        // 9 - 0.5 = 4, so pixel 4 alone counts.
        int destinationHeight;
    } cases[] = {{8, 6, 4, 3}, {5, 3, 3, 2}, {3, 2, 7, 5}, {1, 1, 3, 2}, {9, 1, 1, 4}};
    for (const auto& c : cases)
    {
        Pixels source(kPixelFormatRGBA8888, c.width, c.height);
        std::vector<double> channels[4];
        // Seeded from the size, so a case does not depend on the cases before it.
        srand(c.width * 31 + c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 4; ++k)
                {
                    const uint8_t value = static_cast<uint8_t>(rand() & 255);
                    source.At(x, y)[k] = value;
                    // Pushed row by row, the order in which ReferenceBilinear indexes a channel.
                    channels[k].push_back(value);
                }
        Pixels destination(kPixelFormatRGBA8888, c.destinationWidth, c.destinationHeight, 3);
        ASSERT_TRUE(ScaleBilinear(destination.surface, source.surface));
        for (int y = 0; y < c.destinationHeight; ++y)
            for (int x = 0; x < c.destinationWidth; ++x)
                for (int k = 0; k < 4; ++k)
                {
                    const double expected =
                        ReferenceBilinear(channels[k], c.width, c.height, x, y, c.destinationWidth,
                                          c.destinationHeight);
                    // One step of difference is allowed, since the blit has to round to whole
                    // bytes and the reference does not.
                    EXPECT_NEAR(destination.At(x, y)[k], expected, 1.0)
                        << c.width << "x" << c.height << " -> " << x << "," << y << " channel "
                        << k;
                }
    }

    // Halving averages 2x2 blocks, alpha among them and never premultiplied.
    Pixels block(kPixelFormatRGBA8888, 2, 2);
    block.Set(0, 0, {255, 0, 0, 0});
    block.Set(1, 0, {255, 0, 0, 0});
    block.Set(0, 1, {0, 0, 255, 255});
    block.Set(1, 1, {0, 0, 255, 255});
    Pixels one(kPixelFormatRGBA8888, 1, 1);
    ASSERT_TRUE(ScaleBilinear(one.surface, block.surface));
    // Red, blue and alpha each average to 127.5, rounded up to 128. Weighting by alpha would have
    // removed the red, whose pixels have alpha 0.
    EXPECT_EQ(one.Pixel(0, 0), (Bytes{128, 0, 128, 128}));
}

TEST(PixelBlitTest, FlipVerticalReversesTheRows)
{
    // One row must stay as it is, two are swapped, and with three the middle one keeps its place.
    for (int height : {1, 2, 3})
    {
        Pixels pixels(kPixelFormatRGB565, 2, height, 1);
        // Marks the second pixel with its row number, so a flip that moved less than the full
        // width would show.
        for (int y = 0; y < height; ++y)
            pixels.Set(1, y, {static_cast<uint8_t>(y), 0});
        ASSERT_TRUE(FlipVertical(pixels.surface));
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(pixels.Pixel(1, y)[0], height - 1 - y) << height;
    }
}

TEST(PixelBlitTest, TheFloatFormatOnlyCopiesIntoItselfAtTheSameSize)
{
    Pixels floats(kPixelFormatRGBAFloat, 2, 2, 0, 1);
    Pixels sameSize(kPixelFormatRGBAFloat, 2, 2, 0, 2);
    ASSERT_TRUE(Copy(sameSize.surface, floats.surface));
    EXPECT_EQ(sameSize.bytes[0], 1);
    // At equal size and format scaling is no more than a copy, so it is accepted for floats too.
    ASSERT_TRUE(ScaleBilinear(sameSize.surface, floats.surface));

    const struct
    {
        const char* name;
        PixelFormat format;
        int size;
    } refused[] = {
        {"into bytes", kPixelFormatRGBA8888, 2},
        {"into another size", kPixelFormatRGBAFloat, 1},
    };
    for (const auto& c : refused)
    {
        // Filled with 9, to show that a refused call wrote nothing to the first byte.
        Pixels destination(c.format, c.size, c.size, 0, 9);
        LogCapture log;
        EXPECT_FALSE(Copy(destination.surface, floats.surface)) << c.name;
        EXPECT_FALSE(ScaleNearest(destination.surface, floats.surface)) << c.name;
        EXPECT_FALSE(ScaleBilinear(destination.surface, floats.surface)) << c.name;
        EXPECT_TRUE(log.Contains("the float format is only copied into itself")) << c.name;
        EXPECT_EQ(destination.bytes[0], 9) << c.name;
    }
    Pixels bytes(kPixelFormatRGBA8888, 2, 2);
    LogCapture log;
    // The other direction is refused as well: bytes are not converted to floats, even at the same
    // size.
    EXPECT_FALSE(Copy(floats.surface, bytes.surface));
}

TEST(PixelBlitTest, SurfacesThatCannotBeAddressedAreRefused)
{
    Pixels good(kPixelFormatRGBA8888, 2, 2);
    const struct
    {
        const char* name;
        Surface surface;
    } cases[] = {
        {"no pixels", {kPixelFormatRGBA8888, 2, 2, 8, nullptr}},
        {"rows shorter than the width", {kPixelFormatRGBA8888, 2, 2, 7, good.bytes.data()}},
        {"negative width", {kPixelFormatRGBA8888, -1, 2, 8, good.bytes.data()}},
        {"unknown format", {static_cast<PixelFormat>(99), 2, 2, 8, good.bytes.data()}},
        {"no format", {kPixelFormatNone, 2, 2, 8, good.bytes.data()}},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        // The bad surface is tried as destination, as source and in the in-place flip, next to a
        // good partner, so the refusal can only come from it.
        EXPECT_FALSE(Copy(c.surface, good.surface)) << c.name;
        EXPECT_FALSE(Copy(good.surface, c.surface)) << c.name;
        EXPECT_FALSE(FlipVertical(c.surface)) << c.name;
        EXPECT_TRUE(log.Contains("Pixel blit refused")) << c.name;
    }
}
} // namespace
} // namespace pixelblit
