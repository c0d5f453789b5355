/*
 * Checks the PNG and JPEG readers and the loading of such files into textures. Files are built in
 * memory, so the expected pixels are known. A reader parses the header, asks its target for an
 * image of that size and format, then fills it, and the tests use the number of those requests to
 * tell a refusal by header from a failure in the pixels. The texture tests go one level up, where
 * data that neither reader accepts turns into a placeholder picture instead of an error.
 */
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Graphics/TextureAssetTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ImageFileWriters.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <png.h>
#include <vector>

namespace
{
using Pixel = std::array<int, 4>;
using LoadImageTest = TextureAssetTest;

// An Image made at the size the reader asks for, unless that exceeds a limit.
class ImageTarget : public ImageDecodeTarget
{
public:
    explicit ImageTarget(int largestSide = 10000)
        : m_LargestSide(largestSide)
    {
    }

    // Returning an empty reference is how a target refuses a size, and the reader must then fail.
    // Otherwise the returned reference points into image, which this object owns and must keep
    // until the reader is done.
    ImageReference Prepare(int width, int height, int format) override
    {
        ++prepareCalls;
        if (width > m_LargestSide || height > m_LargestSide)
            return ImageReference();
        image.reset(new Image(width, height, format));
        return *image;
    }

    // The pixel's bytes in memory order, y counted from the top of the picture.
    Pixel At(int x, int y) const
    {
        const int bytes = GetBytesFromTextureFormat(image->GetFormat());
        // Row 0 of an image is the bottom of the picture, so y is turned round: in an image 8
        // high, y = 0 reads row 7.
        const uint8_t* p = image->GetRowPtr(image->GetHeight() - 1 - y) + x * bytes;
        // Three-byte formats leave the fourth value at 0, which is why expected RGB24 pixels end
        // in 0.
        Pixel out = {0, 0, 0, 0};
        for (int i = 0; i < bytes; ++i)
            out[i] = p[i];
        return out;
    }

    std::unique_ptr<Image> image;
    // Stays 0 when a file is turned down before its size is accepted as usable.
    int prepareCalls = 0;

private:
    int m_LargestSide;
};

bool ReadPNG(const std::vector<uint8_t>& file, int format, ImageTarget& target)
{
    return ReadPNGImage(file.data(), file.size(), format, target);
}

bool ReadJPEG(const std::vector<uint8_t>& file, int format, ImageTarget& target)
{
    return ReadJPEGImage(file.data(), file.size(), format, target);
}

struct PNGCase
{
    const char* name;
    PNGFileSpec spec;
    // ARGB32 bytes of the top-left and the bottom-right pixel.
    Pixel topLeft;
    Pixel bottomRight;
};

// Leaves the palette, transparency, gamma and interlacing at their defaults for the caller to set.
// The rows are packed as PNG stores them, top row first, with no filter bytes.
PNGFileSpec Spec(int width, int height, int colorType, int bitDepth, std::vector<uint8_t> rows)
{
    PNGFileSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    spec.rows = std::move(rows);
    return spec;
}

std::vector<PNGCase> PNGCases()
{
    std::vector<PNGCase> cases;
    {
        PNGFileSpec spec = Spec(2, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 3});
        spec.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        // One alpha per palette entry, and entries past the end of the list are opaque, so index 3
        // comes out with 255.
        spec.transparency = {255, 128, 0};
        cases.push_back(
            {"paletted with transparency", spec, {255, 255, 0, 0}, {255, 255, 255, 255}});
    }
    // Two pixels to a byte, high half first: the greys are 0, 5, 10 and 15, and the last widens to
    // 15 * 17 = 255.
    cases.push_back({"grey, 4 bits",
                     Spec(4, 1, PNG_COLOR_TYPE_GRAY, 4, {0x05, 0xAF}),
                     {255, 0, 0, 0},
                     {255, 255, 255, 255}});
    cases.push_back({"grey with alpha",
                     Spec(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {90, 40}),
                     {40, 90, 90, 90},
                     {40, 90, 90, 90}});
    cases.push_back({"16-bit RGB keeps the high bytes",
                     Spec(1, 2, PNG_COLOR_TYPE_RGB, 16,
                          {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0, 0, 0xFF, 0xFF, 0x80, 0x01}),
                     {255, 0x12, 0x56, 0x9A},
                     {255, 0x00, 0xFF, 0x80}});
    cases.push_back({"RGBA",
                     Spec(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8}),
                     {4, 1, 2, 3},
                     {8, 5, 6, 7}});
    {
        PNGFileSpec spec = Spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60});
        // For RGB this is a single colour, not a list of alphas. The second pixel matches it and
        // gets alpha 0 but keeps its colour.
        spec.transparency = {40, 50, 60};
        cases.push_back(
            {"RGB with a transparent colour", spec, {255, 10, 20, 30}, {0, 40, 50, 60}});
    }
    return cases;
}

// Palettes, greys, 16-bit samples and missing alpha must all end up as the same four bytes, alpha
// first, with 255 where the file has no transparency.
TEST_F(LoadImageTest, PNGVariantsBecomeARGB32)
{
    for (const PNGCase& c : PNGCases())
    {
        SCOPED_TRACE(c.name);
        ImageTarget target;
        ASSERT_TRUE(ReadPNG(WritePNGFile(c.spec), kTextureFormatARGB32, target));
        ASSERT_EQ(target.image->GetWidth(), c.spec.width);
        ASSERT_EQ(target.image->GetHeight(), c.spec.height);
        EXPECT_EQ(target.At(0, 0), c.topLeft);
        EXPECT_EQ(target.At(c.spec.width - 1, c.spec.height - 1), c.bottomRight);
    }
}

// The same pictures with alpha moved from first to last: 4, 1, 2, 3 becomes 1, 2, 3, 4.
TEST_F(LoadImageTest, PNGReadForCompressionKeepsRGBAOrder)
{
    for (const PNGCase& c : PNGCases())
    {
        SCOPED_TRACE(c.name);
        ImageTarget target;
        ASSERT_TRUE(ReadPNG(WritePNGFile(c.spec), kTextureFormatRGBA32, target));
        const Pixel& argb = c.topLeft;
        EXPECT_EQ(target.At(0, 0), (Pixel{argb[1], argb[2], argb[3], argb[0]}));
    }
}

// An 8 x 8 RGB picture whose every pixel differs.
std::vector<uint8_t> Gradient()
{
    std::vector<uint8_t> rows;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            rows.insert(rows.end(), {static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 30),
                                     static_cast<uint8_t>(x * y)});
    return rows;
}

// An 8 x 8 picture has pixels in all seven interlace passes, and since no two are alike, a pass
// that is skipped or misplaced shows up.
TEST_F(LoadImageTest, InterlacedPNGReadsEveryPass)
{
    PNGFileSpec spec = Spec(8, 8, PNG_COLOR_TYPE_RGB, 8, Gradient());
    spec.interlaced = true;
    ImageTarget target;
    ASSERT_TRUE(ReadPNG(WritePNGFile(spec), kTextureFormatARGB32, target));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(target.At(x, y), (Pixel{255, x * 30, y * 30, x * y})) << x << ", " << y;
}

// Without a gamma in the file the samples pass through unchanged. With 1 / 2.2 and a screen gamma
// of 2.0 the exponent is 1.1, so grey 128 darkens to about 119.5, and alpha is left alone.
TEST_F(LoadImageTest, PNGGammaChunkCorrectsToScreenGamma)
{
    PNGFileSpec spec = Spec(1, 1, PNG_COLOR_TYPE_GRAY, 8, {128});
    ImageTarget plain;
    ASSERT_TRUE(ReadPNG(WritePNGFile(spec), kTextureFormatARGB32, plain));
    EXPECT_EQ(plain.At(0, 0), (Pixel{255, 128, 128, 128}));

    spec.fileGamma = 1.0 / 2.2;
    ImageTarget corrected;
    ASSERT_TRUE(ReadPNG(WritePNGFile(spec), kTextureFormatARGB32, corrected));
    // 255 * (128 / 255) ^ (1 / (0.4545 * 2.0))
    const double expected = 255.0 * std::pow(128.0 / 255.0, 1.1);
    for (int channel = 1; channel < 4; ++channel)
        EXPECT_NEAR(corrected.At(0, 0)[channel], expected, 1.0);
    EXPECT_EQ(corrected.At(0, 0)[0], 255);
}

// A file that breaks inside its pixels fails after the target has already made an image, so a
// false answer doesn't mean that the target is untouched.
TEST_F(LoadImageTest, PNGReaderRefusesWhatIsNotAWholePNG)
{
    const std::vector<uint8_t> good = WritePNGFile(Spec(8, 8, PNG_COLOR_TYPE_RGB, 8, Gradient()));
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool reachesTarget;
    };
    std::vector<uint8_t> badCRC = good;
    // The middle of the file lies in the pixel data, past the header, so the size is still read
    // correctly.
    badCRC[good.size() / 2] ^= 0x55;
    const Case cases[] = {
        {"empty", {}, false},
        {"seven bytes of the signature", std::vector<uint8_t>(good.begin(), good.begin() + 7),
         false},
        {"garbage", std::vector<uint8_t>(64, 0x42), false},
        {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 20), false},
        {"cut inside the pixels", std::vector<uint8_t>(good.begin(), good.end() - 30), true},
        {"a flipped byte in the pixels", badCRC, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImageTarget target;
        EXPECT_FALSE(ReadPNGImage(c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(),
                                  kTextureFormatARGB32, target));
        // The header ends at byte 33, so the cut at 20 must fail before any size is asked for.
        EXPECT_EQ(target.prepareCalls, c.reachesTarget ? 1 : 0);
    }
    {
        SCOPED_TRACE("a target that refuses the size");
        ImageTarget small(4);
        EXPECT_FALSE(ReadPNG(good, kTextureFormatARGB32, small));
    }
}

// A 16 x 16 picture: the top half red, the bottom half blue.
std::vector<uint8_t> RedOverBlue(int components)
{
    // One component gives grey 200 over 50; any other count is written as three bytes a pixel, so
    // pass only 1 or 3.
    std::vector<uint8_t> samples;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            if (components == 1)
                samples.push_back(y < 8 ? 200 : 50);
            else if (y < 8)
                samples.insert(samples.end(), {255, 0, 0});
            else
                samples.insert(samples.end(), {0, 0, 255});
        }
    return samples;
}

void ExpectNear(const Pixel& actual, const Pixel& expected, int tolerance)
{
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(actual[channel], expected[channel], tolerance) << channel;
}

// JPEG loses detail, so pixels are compared with a tolerance of 6 and taken from rows 1 and 14,
// well away from the colour edge at row 8. Alpha comes from the reader, as 255.
TEST_F(LoadImageTest, JPEGColourAndGrey)
{
    struct Case
    {
        const char* name;
        int components;
        int format;
        Pixel top;
        Pixel bottom;
    };
    const Case cases[] = {
        {"colour as RGB24", 3, kTextureFormatRGB24, {255, 0, 0, 0}, {0, 0, 255, 0}},
        {"colour as RGBA32", 3, kTextureFormatRGBA32, {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"grey as RGB24", 1, kTextureFormatRGB24, {200, 200, 200, 0}, {50, 50, 50, 0}},
        {"grey as RGBA32", 1, kTextureFormatRGBA32, {200, 200, 200, 255}, {50, 50, 50, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImageTarget target;
        ASSERT_TRUE(ReadJPEG(WriteJPEGFile(16, 16, c.components, RedOverBlue(c.components)),
                             c.format, target));
        ASSERT_EQ(target.image->GetFormat(), c.format);
        ExpectNear(target.At(3, 1), c.top, 6);
        ExpectNear(target.At(12, 14), c.bottom, 6);
        if (c.components == 1)
        {
            const Pixel grey = target.At(5, 5);
            // Exact, unlike the colours above: a grey sample is copied to all three channels,
            // whatever the compression did to it.
            EXPECT_EQ(grey[0], grey[1]);
            EXPECT_EQ(grey[0], grey[2]);
        }
    }
}

// Four-component files are refused by their header, so the target is never asked for an image.
TEST_F(LoadImageTest, JPEGReaderRefusesCMYKAndWhatIsNotAJPEG)
{
    const std::vector<uint8_t> cmyk = WriteJPEGFile(8, 8, 4, std::vector<uint8_t>(8 * 8 * 4, 100));
    const std::vector<uint8_t> png = WritePNGFile(Spec(8, 8, PNG_COLOR_TYPE_RGB, 8, Gradient()));
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"CMYK", cmyk},
        {"a PNG file", png},
        {"garbage", std::vector<uint8_t>(100, 0x42)},
        {"nothing", {}},
        {"a start marker only", {0xFF, 0xD8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImageTarget target;
        EXPECT_FALSE(ReadJPEG(c.bytes, kTextureFormatRGB24, target));
        EXPECT_EQ(target.prepareCalls, 0);
    }
    {
        SCOPED_TRACE("a target that refuses the size");
        ImageTarget small(8);
        EXPECT_FALSE(
            ReadJPEG(WriteJPEGFile(16, 16, 3, RedOverBlue(3)), kTextureFormatRGB24, small));
        // Here the header was good: the target was asked once and its refusal ended the read.
        EXPECT_EQ(small.prepareCalls, 1);
    }
}

TEST_F(LoadImageTest, TruncatedJPEGDecodesUpToTheCut)
{
    // 256 rows of a baseline scan cut in its middle: the first scan bytes hold the top rows.
    std::vector<uint8_t> samples;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 16; ++x)
            samples.insert(samples.end(), {255, 0, 0});
    std::vector<uint8_t> file = WriteJPEGFile(16, 256, 3, samples);
    size_t scanStart = 0;
    // Stops at the first start-of-scan marker. 0 can stand for not found, because a JPEG begins
    // with its start-of-image marker.
    for (size_t i = 0; i + 1 < file.size() && scanStart == 0; ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDA)
            scanStart = i;
    ASSERT_NE(scanStart, 0u);
    // Keeps all the headers and half of the scan. Cutting by the length of the whole file could
    // reach into the tables and make the read fail instead.
    file.resize(scanStart + (file.size() - scanStart) / 2);
    ImageTarget target;
    // A cut JPEG counts as a success, unlike a cut PNG, so callers can't tell from the answer that
    // rows are missing.
    ASSERT_TRUE(ReadJPEG(file, kTextureFormatRGB24, target));
    ASSERT_EQ(target.image->GetHeight(), 256);
    ExpectNear(target.At(8, 0), {255, 0, 0, 0}, 6);
    // The rows past the cut are what the end-of-image marker leaves: not the picture's red.
    EXPECT_LT(target.At(8, 255)[0], 200);
}
// Texels of the placeholder that are red, counted from the top row: the question mark.
bool PlaceholderIsRed(int x, int top)
{
    static const uint8_t kRed[8] = {0x3C, 0x66, 0x66, 0x30, 0x18, 0x00, 0x18, 0x18};
    // One byte for each row from the top, with the lowest bit as the leftmost texel. Both
    // arguments must be 0 to 7.
    return (kRed[top] >> x & 1) != 0;
}

TEST_F(LoadImageTest, FilesDecodeIntoTheTextureAndUpload)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
        int format;
    };
    const Case cases[] = {
        {"PNG", WritePNGFile(Spec(8, 8, PNG_COLOR_TYPE_RGB, 8, Gradient())), kTextureFormatARGB32},
        {"JPEG", WriteJPEGFile(16, 16, 3, RedOverBlue(3)), kTextureFormatRGB24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts with another size and format, so both have to be replaced by the file's.
        Texture2D& texture = Make(2, 2, kTextureFormatAlpha8);
        // Asks for compression, yet the format expected is the uncompressed one each reader
        // decodes into.
        ASSERT_TRUE(LoadMemoryBufferIntoTexture(texture, c.file.data(), c.file.size(),
                                                kLoadImageCompressed, false));
        EXPECT_EQ(texture.GetTextureFormat(), c.format) << "this device compresses nothing";
        EXPECT_TRUE(texture.IsUploaded());
        EXPECT_TRUE(texture.IsReadable());
        ASSERT_NE(texture.GetRawImageData(), nullptr);
    }
    Texture2D& texture = Make(0, 0, 0);
    const std::vector<uint8_t> png = WritePNGFile(Spec(8, 8, PNG_COLOR_TYPE_RGB, 8, Gradient()));
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(texture, png.data(), png.size(), kLoadImageUncompressed,
                                            false));
    // The file's top row is the texture's last.
    EXPECT_EQ(ColorRGBA32(texture.GetPixel(0, 7, 7)), ColorRGBA32(210, 0, 0, 255));
    // Row 0 is the file's row 7, where the pixel at x = 7 is 7 * 30, 7 * 30 and 7 * 7 = 49.
    EXPECT_EQ(ColorRGBA32(texture.GetPixel(0, 7, 0)), ColorRGBA32(210, 210, 49, 255));
}

// The answer is true even when nothing was decoded, so a caller that needs to know has to look at
// the texture: it becomes 8 x 8 in RGB24, whatever it was before.
TEST_F(LoadImageTest, WhatNeitherReaderTakesBecomesThePlaceholder)
{
    // Script image loading relies on this answering true.
    std::vector<uint8_t> cmyk = WriteJPEGFile(8, 8, 4, std::vector<uint8_t>(256, 7));
    std::vector<uint8_t> wide(1, 0);
    {
        // A well-formed file, turned down only because of its width.
        PNGFileSpec spec = Spec(10001, 1, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint8_t>(10001, 9));
        wide = WritePNGFile(spec);
    }
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"seven bytes", std::vector<uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26}},
        {"garbage", std::vector<uint8_t>(300, 0x5A)},
        {"CMYK JPEG", cmyk},
        {"a picture wider than a texture may be", wide},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D& texture = Make(32, 32, kTextureFormatARGB32);
        EXPECT_TRUE(LoadMemoryBufferIntoTexture(texture, c.bytes.data(), c.bytes.size(),
                                                kLoadImageUncompressed, false));
        ASSERT_EQ(texture.GetDataWidth(), 8);
        ASSERT_EQ(texture.GetDataHeight(), 8);
        ASSERT_EQ(texture.GetTextureFormat(), kTextureFormatRGB24);
        // The pattern counts rows from the top and the texture from the bottom, hence 7 - top.
        for (int top = 0; top < 8; ++top)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(ColorRGBA32(texture.GetPixel(0, x, 7 - top)),
                          PlaceholderIsRed(x, top) ? ColorRGBA32(255, 0, 0, 255)
                                                   : ColorRGBA32(255, 255, 255, 255))
                    << x << ", " << top;
    }
}

// The last argument gives up the pixels in memory once they are uploaded. A later Reload then has
// nothing to work from and must stay quiet instead of logging an error.
TEST_F(LoadImageTest, DecodedTexturesMarkedNonReadableKeepNoPixels)
{
    const std::vector<uint8_t> png = WritePNGFile(Spec(8, 8, PNG_COLOR_TYPE_RGB, 8, Gradient()));
    Texture2D& texture = Make(0, 0, 0);
    ASSERT_TRUE(
        LoadMemoryBufferIntoTexture(texture, png.data(), png.size(), kLoadImageUncompressed, true));
    EXPECT_FALSE(texture.IsReadable());
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_EQ(texture.GetRawImageData(), nullptr);
    LogCapture log;
    texture.Reload();
    EXPECT_TRUE(log.Messages().empty()) << "nothing to rebuild it from: " << log.Console();
}

// The file holds only the full-size picture, so the smaller levels have to be computed after
// decoding. With a single colour, every average is that colour too.
TEST_F(LoadImageTest, ATextureWithMipsGetsThemRebuilt)
{
    std::vector<uint8_t> rows(8 * 8 * 3, 0);
    for (size_t i = 0; i < rows.size(); i += 3)
        rows[i] = 200;
    const std::vector<uint8_t> png = WritePNGFile(Spec(8, 8, PNG_COLOR_TYPE_RGB, 8, rows));
    Texture2D& texture = Make(8, 8, kTextureFormatARGB32, kTextureInitMipMap);
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(texture, png.data(), png.size(), kLoadImageUncompressed,
                                            false));
    ASSERT_TRUE(texture.HasMipMap());
    ColorRGBA32 last;
    // 8 x 8 halves to 4, 2 and 1, so level 3 is a single pixel and fits in one variable.
    ASSERT_TRUE(texture.GetPixels32(3, &last));
    EXPECT_EQ(last, ColorRGBA32(200, 0, 0, 255));
}

// When asked to compress, the loader sets the texture's format to DXT5 but returns the decoded
// pixels, still uncompressed and in RGBA order, through the last argument. Turning them into
// blocks is left to the caller.
TEST_F(LoadImageTest, CompressingHandsTheRGBAPixelsOut)
{
    const std::vector<uint8_t> png =
        WritePNGFile(Spec(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8}));
    Texture2D& texture = Make(0, 0, 0);
    unsigned char* buffer = nullptr;
    ASSERT_TRUE(LoadPngIntoTexture(texture, png.data(), png.size(), true, &buffer));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(texture.GetTextureFormat(), kTextureFormatDXT5);
    // 2 x 1 pixels of 4 bytes make 8, the length that may be read here.
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 8),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The buffer belongs to the caller and is an array, so it needs delete[].
    delete[] buffer;
}
} // namespace
