/*
 * Encodes a tiny picture as PNG, to memory and to a file, and decodes it again to check size,
 * channels and row order. The picture is written once as RGBA32 and blitted into the format under
 * test, so the cases start from the same colours. Images keep their bottom row first while a PNG
 * starts at the top, so the expected pixels are flipped vertically.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/DecodedPNG.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <png.h>
#include <vector>

namespace
{
// A 2 x 2 picture: red and green on the bottom row (first in memory), blue and white on top.
std::unique_ptr<Image> NewPicture(int format)
{
    Image rgba(2, 2, kTextureFormatRGBA32);
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};
    std::memcpy(rgba.GetImageData(), pixels, sizeof(pixels));
    std::unique_ptr<Image> picture(new Image(2, 2, format));
    picture->BlitImage(rgba);
    return picture;
}

// Formats with alpha become four-channel files and the others three. Alpha8 has no colour to
// write, so its pixels come out white with their own alpha. Top left is the third pixel in memory,
// blue, and bottom right the second, green with alpha 128.
TEST(ImageConversion, PNGChannelsFollowTheImageFormat)
{
    struct Case
    {
        int format;
        int colorType;
        std::vector<uint8_t> topLeft;
        std::vector<uint8_t> bottomRight;
    };
    const Case cases[] = {
        {kTextureFormatRGB24, PNG_COLOR_TYPE_RGB, {0, 0, 255}, {0, 255, 0}},
        {kTextureFormatRGB565, PNG_COLOR_TYPE_RGB, {0, 0, 255}, {0, 255, 0}},
        {kTextureFormatRGBA32, PNG_COLOR_TYPE_RGB_ALPHA, {0, 0, 255, 255}, {0, 255, 0, 128}},
        {kTextureFormatARGB32, PNG_COLOR_TYPE_RGB_ALPHA, {0, 0, 255, 255}, {0, 255, 0, 128}},
        {kTextureFormatAlpha8,
         PNG_COLOR_TYPE_RGB_ALPHA,
         {255, 255, 255, 255},
         {255, 255, 255, 128}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(ConvertImageToPNGBuffer(*NewPicture(c.format), bytes));
        DecodedPNG png;
        ASSERT_TRUE(DecodePNG(bytes, &png));
        EXPECT_EQ(png.width, 2);
        EXPECT_EQ(png.height, 2);
        EXPECT_EQ(png.colorType, c.colorType);
        // The file's first row is the top of the picture: the image's last row.
        EXPECT_EQ(png.Pixel(0, 0), c.topLeft);
        EXPECT_EQ(png.Pixel(1, 1), c.bottomRight);
    }
}

TEST(ImageConversion, FileIsWrittenWhereAsked)
{
    TemporaryFolder folder;
    const std::unique_ptr<Image> picture = NewPicture(kTextureFormatRGB24);
    EXPECT_TRUE(ConvertImageToPNGFile(*picture, folder / "picture.png"));
    DecodedPNG png;
    ASSERT_TRUE(DecodePNGFile(folder / "picture.png", &png));
    // The file's lower left pixel is the first one in memory, red.
    EXPECT_EQ(png.Pixel(0, 1), (std::vector<uint8_t>{255, 0, 0}));
    // The encoder does not create the folder, so the write fails.
    EXPECT_FALSE(ConvertImageToPNGFile(*picture, folder / "missing/picture.png"));
}

TEST(ImageConversion, AnImageWithoutPixelsEncodesNothing)
{
    // The buffer starts with three bytes to show that a failed conversion empties it instead of
    // leaving old content.
    std::vector<unsigned char> bytes(3, 1);
    EXPECT_FALSE(ConvertImageToPNGBuffer(Image(4, 4, kTextureFormatAlpha16), bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ConvertImageToPNGBuffer(ImageReference(), bytes));
}
} // namespace
