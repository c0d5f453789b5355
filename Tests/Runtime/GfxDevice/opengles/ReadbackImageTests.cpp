/*
 * Checks that screen pixels read back into an image arrive in the right format, at the right place
 * and within the image's memory. SetUp paints two halves with different colours, so a rectangle
 * straddling x = 32 reveals a shift by a single column. The tests then call ReadbackImage or
 * CaptureScreenshot and compare raw bytes, mostly through PixelAt, while a GLCallCounter tells
 * whether glReadPixels was reached.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

// The screen: (200, 100, 50, 128) left of x = 32, (10, 20, 30, 40) right of it.
class ReadbackImageTest : public HeadlessPixelSpaceTest
{
protected:
    // The components are multiples of 1/255, so they come back from an 8-bit surface as the same
    // bytes. The four values of a colour differ from each other, which makes swapped channels
    // visible. The whole screen is cleared first, then the scissor limits the second clear to the
    // right half.
    void SetUp() override
    {
        HeadlessPixelSpaceTest::SetUp();
        const float left[4] = {200 / 255.0F, 100 / 255.0F, 50 / 255.0F, 128 / 255.0F};
        const float right[4] = {10 / 255.0F, 20 / 255.0F, 30 / 255.0F, 40 / 255.0F};
        device().Clear(kGfxClearColor, left, 1.0F, 0);
        device().SetScissorRect(32, 0, 32, 64);
        device().Clear(kGfxClearColor, right, 1.0F, 0);
        device().DisableScissor();
    }

    // Copies one pixel's bytes in memory order. The length follows the format (1 for Alpha8, 3 for
    // RGB24), so a comparison checks the pixel size too.
    static Bytes PixelAt(const ImageReference& image, int x, int y)
    {
        const int size = GetBytesFromTextureFormat(image.GetFormat());
        const uint8_t* pixel = image.GetRowPtr(y) + x * size;
        return Bytes(pixel, pixel + size);
    }
};

TEST_F(ReadbackImageTest, ReadsIntoTheFormatsItKnows)
{
    const struct
    {
        int format;
        Bytes left;
        Bytes right;
    } cases[] = {
        {kTextureFormatRGBA32, {200, 100, 50, 128}, {10, 20, 30, 40}},
        {kTextureFormatAlpha8, {128}, {40}},
        {kTextureFormatRGB24, {200, 100, 50}, {10, 20, 30}},
        {kTextureFormatARGB32, {128, 200, 100, 50}, {40, 10, 20, 30}},
    };
    for (const auto& c : cases)
    {
        Image image(4, 2, c.format);
        GLCallCounter calls;
        // Image column x holds screen column 30 + x, so column 1 is the last of the left half (31)
        // and column 2 the first of the right half (32).
        ASSERT_TRUE(device().ReadbackImage(image, 30, 10, 4, 2, 0, 0)) << c.format;
        EXPECT_EQ(calls.Count("glReadPixels"), 1) << calls.Summary();
        EXPECT_EQ(PixelAt(image, 1, 1), c.left) << c.format;
        EXPECT_EQ(PixelAt(image, 2, 0), c.right) << c.format;
    }
    for (int format : {kTextureFormatRGB565, kTextureFormatARGB4444, kTextureFormatBGRA32})
    {
        Image image(4, 2, format);
        GLCallCounter calls;
        EXPECT_FALSE(device().ReadbackImage(image, 0, 0, 4, 2, 0, 0)) << format;
        // An unsupported format must be refused before anything is read.
        EXPECT_EQ(calls.Count("glReadPixels"), 0);
    }
}

TEST_F(ReadbackImageTest, ARectangleLandsAtItsOffsetRowByRow)
{
    Image image(4, 4, kTextureFormatRGBA32);
    std::memset(image.GetImageData(), 0, 64);
    ASSERT_TRUE(device().ReadbackImage(image, 31, 0, 2, 2, 1, 2));
    EXPECT_EQ(PixelAt(image, 1, 2), (Bytes{200, 100, 50, 128}));
    EXPECT_EQ(PixelAt(image, 2, 2), (Bytes{10, 20, 30, 40}));
    EXPECT_EQ(PixelAt(image, 1, 3), (Bytes{200, 100, 50, 128}));
    EXPECT_EQ(PixelAt(image, 2, 3), (Bytes{10, 20, 30, 40}));
    // One pixel to the left of the 2x2 rectangle, one to its right and one in the row before it.
    for (const auto& untouched : {std::pair{0, 2}, std::pair{3, 3}, std::pair{1, 1}})
        EXPECT_EQ(PixelAt(image, untouched.first, untouched.second), (Bytes{0, 0, 0, 0}));
}

// Clipping is no failure: the call returns true even when nothing of the rectangle is left. "left
// and below" covers columns -2 to 1 and rows -3 to 0, leaving 2x1 pixels; "outside" starts at
// column 4, one past the last. In the far case destX + width would be 4000000000, more than a
// 32-bit int holds, so the clipping must not depend on that sum.
TEST_F(ReadbackImageTest, RectanglesLeavingTheImageAreClippedOnEverySide)
{
    // A 4x4 image inside a guard of bytes that must stay as they are.
    const int guard = 64;
    const struct
    {
        const char* name;
        int destX, destY, width, height;
        int readPixels;
    } cases[] = {
        {"left and below", -2, -3, 4, 4, 1},
        {"right and above", 3, 2, 10, 10, 1},
        {"all of it and more", -100, -100, 300, 300, 1},
        {"outside", 4, 0, 2, 2, 0},
        {"far outside", 2000000000, 2000000000, 2000000000, 2000000000, 0},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> memory(guard + 4 * 4 * 4 + guard, 0xAB);
        // The image borrows the middle 64 bytes of the vector (4 rows of 16), so a write before or
        // after them changes a guard byte.
        ImageReference image(4, 4, 16, kTextureFormatRGBA32, memory.data() + guard);
        GLCallCounter calls;
        EXPECT_TRUE(device().ReadbackImage(image, 20, 20, c.width, c.height, c.destX, c.destY))
            << c.name;
        EXPECT_EQ(calls.Count("glReadPixels"), c.readPixels) << c.name;
        for (int i = 0; i < guard; ++i)
        {
            ASSERT_EQ(memory[static_cast<size_t>(i)], 0xAB) << c.name;
            ASSERT_EQ(memory[memory.size() - 1 - static_cast<size_t>(i)], 0xAB) << c.name;
        }
    }
    // The part of the rectangle inside the image holds the screen beside the origin.
    Image image(4, 4, kTextureFormatRGBA32);
    std::memset(image.GetImageData(), 0, 64);
    // The rectangle covers image columns -1 to 2. Dropping column -1 must also skip screen column
    // 30, and image column 3 is never reached.
    ASSERT_TRUE(device().ReadbackImage(image, 30, 0, 4, 4, -1, 0));
    EXPECT_EQ(PixelAt(image, 0, 0), (Bytes{200, 100, 50, 128})); // screen x 31
    EXPECT_EQ(PixelAt(image, 1, 0), (Bytes{10, 20, 30, 40}));    // screen x 32
    EXPECT_EQ(PixelAt(image, 3, 0), (Bytes{0, 0, 0, 0}));
}

TEST_F(ReadbackImageTest, ScreenshotsReadRGBA)
{
    std::vector<uint8_t> pixels(2 * 1 * 4);
    // The buffer has to hold width * height * 4 bytes, here 8. The two pixels lie on either side
    // of x = 32.
    EXPECT_TRUE(device().CaptureScreenshot(31, 5, 2, 1, pixels.data()));
    EXPECT_EQ(pixels, (Bytes{200, 100, 50, 128, 10, 20, 30, 40}));
}
} // namespace
