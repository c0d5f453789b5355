/*
 * Runs texture uploads through an OpenGL ES device and checks them from two sides: the GL calls
 * made, counted by GLCallCounter, and the pixels that reach the surface. A drawing test builds its
 * bytes, by hand or with SolidChain, uploads them under a new texture id and passes the id to
 * ExpectQuadrants, which draws and reads back one pixel per quadrant. Device limits come from the
 * global gGraphicsCaps, which the fixture restores after a test; the GetUploadFormat test has no
 * fixture and restores it itself. Captured logs show the refusals and fallbacks.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Runtime/GfxDevice/opengles/TextureTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

// The centres of the four quadrants: the texels of a 2x2 texture drawn over the screen, bottom
// row first.
const int kQuadrants[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};

// The pixel space is 64x64, so each texel of a 2x2 texture drawn by DrawTextureOverScreen covers a
// 32x32 block.
class TextureUploadTest : public HeadlessPixelSpaceTest
{
protected:
    // Lets a test change gGraphicsCaps and simply leave it. This runs even when a failed ASSERT
    // ends the body early, so the change does not reach the next test.
    void TearDown() override { gGraphicsCaps = savedCaps; }

    // Draws the texture and compares the four quadrants.
    void ExpectQuadrants(TextureID texture, const ColorRGBA32 (&expected)[4], int tolerance,
                         bool mipmapped = false)
    {
        // The minifying filter is set again by each draw, so one texture can be checked first at
        // GL level 0 and then through its mip levels.
        DrawTextureOverScreen(device(), texture, mipmapped);
        // Entry i of the expected colours belongs to texel i of a 2x2 upload. EXPECT does not stop
        // the loop, so one run reports every wrong quadrant.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(PixelNear(headless.ReadPixel(kQuadrants[i][0], kQuadrants[i][1]),
                                  expected[i], tolerance))
                << "quadrant " << i;
    }

    // A mip chain whose every level is one solid colour of `format`: level i is `levels[i]`.
    static Bytes SolidChain(int size, int format, const std::vector<Bytes>& levels)
    {
        Bytes data;
        for (const Bytes& pixel : levels)
        {
            // Levels are packed without padding, largest first: a size of 256 gives 65536 copies
            // of the first pixel, then 16384 of the second. The bytes per texel follow from the
            // length of each entry, which therefore has to match the format uploaded.
            for (int i = 0; i < size * size; ++i)
                data.insert(data.end(), pixel.begin(), pixel.end());
            // The side stays at 1 once it gets there, so a further level would still hold one
            // texel instead of none.
            size = std::max(size / 2, 1);
        }
        (void)format;
        return data;
    }

    // Copied while the fixture object is constructed, which GoogleTest does anew for each test
    // before the body runs, so it holds the values from before the test's own changes.
    GraphicsCaps savedCaps = gGraphicsCaps;
};

// The colour cases write the same four colours in different byte layouts, so a swapped channel or
// a wrong conversion shows up as a wrong quadrant.
TEST_F(TextureUploadTest, EveryConvertibleFormatShowsItsColours)
{
    const ColorRGBA32 rgba[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 64}, {200, 100, 50, 255}};
    // Formats without an alpha channel have to read as fully opaque.
    const ColorRGBA32 opaque[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {200, 100, 50, 255}};
    // An alpha-only texture has no colour to modulate with: the white vertex colour passes through
    // and only alpha comes from the texel.
    const ColorRGBA32 alphas[4] = {
        {255, 255, 255, 255}, {255, 255, 255, 128}, {255, 255, 255, 64}, {255, 255, 255, 255}};
    const ColorRGBA32 nothing[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    // Cleared texels of an alpha-only texture: alpha drops to zero but the vertex white remains,
    // unlike cleared RGBA texels, which zero the colour too.
    const ColorRGBA32 noAlpha[4] = {
        {255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}};
    const struct
    {
        const char* name;
        int format;
        // Bytes in memory order, the 16-bit words little-endian: 0xF0, 0x80 in the ARGB4444 case
        // is the word 0x80F0, so A is 8, R 0, G 15 and B 0.
        Bytes texels;
        const ColorRGBA32* expected;
        // Leaves room for the bits a small format loses. Alpha 128 is stored as 8 of 15 in
        // ARGB4444 and comes back as 8 * 17 = 136; red 200 is stored as 25 of 31 in RGB565 and
        // comes back as about 206.
        int tolerance;
    } cases[] = {
        {"Alpha8", kTextureFormatAlpha8, {255, 128, 64, 255}, alphas, 1},
        // GL's 4-4-4-4 order is R, G, B, A from the top bits: the stored A, R, G, B words convert.
        {"ARGB4444",
         kTextureFormatARGB4444,
         {0x00, 0xFF, 0xF0, 0x80, 0x0F, 0x40, 0x63, 0xFC},
         rgba,
         8},
        {"RGB24", kTextureFormatRGB24, {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50}, opaque, 1},
        {"RGBA32",
         kTextureFormatRGBA32,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 64, 200, 100, 50, 255},
         rgba,
         1},
        {"ARGB32",
         kTextureFormatARGB32,
         {255, 255, 0, 0, 128, 0, 255, 0, 64, 0, 0, 255, 255, 200, 100, 50},
         rgba,
         1},
        {"RGB565",
         kTextureFormatRGB565,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x26, 0xCB},
         opaque,
         8},
        {"RGB24Alias",
         kTextureFormatRGB24Alias,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50},
         opaque,
         1},
        // Red and blue in their own places, though GL calls the layout BGRA.
        {"BGRA32",
         kTextureFormatBGRA32,
         {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 64, 50, 100, 200, 255},
         rgba,
         1},
        // The blitter converts neither the float format nor the 16-bit alpha one: their
        // fallbacks upload cleared pixels, never what the scratch memory held before.
        {"ARGBFloat", kTextureFormatARGBFloat, Bytes(64, 0x3F), nothing, 0},
        {"Alpha16",
         kTextureFormatAlpha16,
         {0xFF, 0xFF, 0x00, 0x80, 0x00, 0x40, 0xFF, 0xFF},
         noAlpha,
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        headless.SetUpPixelSpace();
        const TextureID texture = GfxDevice::CreateTextureID();
        LogCapture log;
        GLCallCounter calls;
        device().UploadTexture2D(texture, kTexDimension2D, c.texels.data(),
                                 static_cast<int>(c.texels.size()), 2, 2, c.format, 1, false, 0, 0,
                                 0);
        EXPECT_EQ(calls.Count("glTexImage2D"), 1) << calls.Summary();
        // Read before anything is drawn, so an error raised by the draw calls is not blamed on the
        // upload.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The table holds only a pointer to the first colour; the cast restores the array-of-four
        // type that ExpectQuadrants takes. This is valid because each `expected` points at an
        // array of exactly four.
        ExpectQuadrants(texture, reinterpret_cast<const ColorRGBA32(&)[4]>(*c.expected),
                        c.tolerance);
        device().DeleteTexture(texture);
    }
}

TEST_F(TextureUploadTest, TheBaseLevelSkipsTopLevelsAndGLLevelsStartAtZero)
{
    // 11 levels of a 1024x1024 Alpha8 texture, level i of alpha i * 20.
    std::vector<Bytes> levels;
    // A different alpha for each level lets the pixel tell which level was sampled. The largest,
    // 10 * 20 = 200, still fits a byte.
    for (int i = 0; i < 11; ++i)
        levels.push_back({static_cast<uint8_t>(i * 20)});
    const Bytes data = SolidChain(1024, kTextureFormatAlpha8, levels);
    const TextureID texture = GfxDevice::CreateTextureID();
    GLCallCounter calls;
    // The 2 after the flag is the number of top levels to leave out, while the size and level
    // count still describe the whole source chain.
    device().UploadTexture2D(texture, kTexDimension2D, data.data(), static_cast<int>(data.size()),
                             1024, 1024, kTextureFormatAlpha8, 11, false, 2, 0, 0);
    // 11 - 2 = 9 levels, from 256x256 down to 1x1.
    EXPECT_EQ(calls.Count("glTexImage2D"), 9) << calls.Summary();
    // GL level 0 is source level 2, and the chain below it is complete.
    const ColorRGBA32 level2(255, 255, 255, 40);
    const ColorRGBA32 all[4] = {level2, level2, level2, level2};
    // Without mipmapping the filter is GL_NEAREST, which reads GL level 0 however much the texture
    // is minified.
    ExpectQuadrants(texture, all, 1);
    // Drawn 64 pixels wide, the 256-texel GL level 0 minifies to GL level 2: source level 4.
    const ColorRGBA32 level4(255, 255, 255, 80);
    const ColorRGBA32 minified[4] = {level4, level4, level4, level4};
    ExpectQuadrants(texture, minified, 1, true);
    device().DeleteTexture(texture);
}

TEST_F(TextureUploadTest, LevelsLargerThanTheDeviceTakesAreSkippedWithoutLeavingLevelZeroEmpty)
{
    // Only the record is lowered, not the driver's own limit, so the skipping must come from code
    // that consults the record. Sides 256 and 128 exceed 64, which leaves source levels 2 to 8,
    // seven uploads.
    gGraphicsCaps.maxTextureSize = 64;
    std::vector<Bytes> levels;
    for (int i = 0; i < 9; ++i)
        levels.push_back({static_cast<uint8_t>(i * 25), 0, 0, 255});
    const Bytes data = SolidChain(256, kTextureFormatRGBA32, levels);
    const TextureID texture = GfxDevice::CreateTextureID();
    GLCallCounter calls;
    device().UploadTexture2D(texture, kTexDimension2D, data.data(), static_cast<int>(data.size()),
                             256, 256, kTextureFormatRGBA32, 9, false, 0, 0, 0);
    EXPECT_EQ(calls.Count("glTexImage2D"), 7) << calls.Summary();
    // Sampled with mipmaps, an incomplete texture would draw untextured white.
    const ColorRGBA32 level2(50, 0, 0, 255);
    const ColorRGBA32 all[4] = {level2, level2, level2, level2};
    // 64 texels across 64 pixels select GL level 0, which is source level 2 with red 2 * 25 = 50.
    ExpectQuadrants(texture, all, 1, true);
    device().DeleteTexture(texture);
}

TEST_F(TextureUploadTest, SubRectanglesReplaceTexelsWithAndWithoutConversion)
{
    const Bytes black(2 * 2 * 4, 0);
    const struct
    {
        const char* name;
        int format;
        // Opaque green in the byte order of each format: ARGB32 stores alpha first, so 255, 0,
        // 255, 0 is A 255, R 0, G 255, B 0.
        Bytes texel;
    } cases[] = {
        {"as stored", kTextureFormatRGBA32, {0, 255, 0, 255}},
        {"converted", kTextureFormatARGB32, {255, 0, 255, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        headless.SetUpPixelSpace();
        const TextureID texture = GfxDevice::CreateTextureID();
        Bytes opaqueBlack = black;
        // Sets the alpha bytes 3, 7, 11 and 15, so texels that must survive the partial upload
        // differ from cleared ones.
        for (int i = 3; i < 16; i += 4)
            opaqueBlack[static_cast<size_t>(i)] = 255;
        device().UploadTexture2D(texture, kTexDimension2D, opaqueBlack.data(), 16, 2, 2,
                                 kTextureFormatRGBA32, 1, false, 0, 0, 0);
        // Replaces the single texel at x 1, y 1 of level 0, the fourth quadrant. The texture was
        // created as RGBA32, so the ARGB32 texel has to be reordered to match it.
        device().UploadTextureSubData2D(texture, c.texel.data(), 4, 0, 1, 1, 1, 1, c.format, 0);
        const ColorRGBA32 expected[4] = {
            {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 255, 0, 255}};
        ExpectQuadrants(texture, expected, 1);
        device().DeleteTexture(texture);
    }
}

TEST_F(TextureUploadTest, CompressedFormatsTheDeviceLacksAreDecompressedWithOneWarning)
{
    const struct
    {
        const char* name;
        int format;
        const char* warning;
        // An 8x8 chain has four levels (8, 4, 2, 1) with one GL call each, so a case expects 4 in
        // one counter and 0 in the other.
        int compressedUploads;
        int plainUploads;
    } cases[] = {
        {"PVRTC", kTextureFormatPVRTC_RGBA4,
         "WARNING: PVRTC texture format is not supported, decompressing texture\n", 0, 4},
        {"DXT1 refused by the driver", kTextureFormatDXT1,
         "WARNING: DXT texture format is not supported, decompressing texture\n", 0, 4},
        {"DXT5", kTextureFormatDXT5,
         "WARNING: DXT texture format is not supported, decompressing texture\n", 0, 4},
        {"ATC", kTextureFormatATC_RGBA8,
         "WARNING: ATC texture format is not supported, decompressing texture\n", 0, 4},
        {"ETC1 uploads compressed", kTextureFormatETC_RGB4, nullptr, 4, 0},
    };
    // The decoded colours are not checked, so one buffer, larger than any of these chains needs,
    // serves every format.
    const Bytes data(4096, 0x55);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TextureID texture = GfxDevice::CreateTextureID();
        LogCapture log;
        GLCallCounter calls;
        device().UploadTexture2D(texture, kTexDimension2D, data.data(), 4096, 8, 8, c.format, 4,
                                 false, 0, 0, 0);
        EXPECT_EQ(calls.Count("glCompressedTexImage2D"), c.compressedUploads) << calls.Summary();
        EXPECT_EQ(calls.Count("glTexImage2D"), c.plainUploads);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const std::string console = log.Console();
        if (c.warning != nullptr)
        {
            const size_t first = console.find(c.warning);
            ASSERT_NE(first, std::string::npos) << console;
            // The search resumes just past the start of the first match: four levels are
            // decompressed, but the warning may appear only once.
            EXPECT_EQ(console.find(c.warning, first + 1), std::string::npos) << console;
        }
        else
        {
            EXPECT_EQ(console.find("WARNING"), std::string::npos) << console;
        }
        device().DeleteTexture(texture);
    }
}

TEST_F(TextureUploadTest, OtherDimensionsAreRefused)
{
    const Bytes data(64, 0);
    LogCapture log;
    GLCallCounter calls;
    device().UploadTexture2D(GfxDevice::CreateTextureID(), kTexDimension3D, data.data(), 64, 4, 4,
                             kTextureFormatRGBA32, 1, false, 0, 0, 0);
    device().UploadTextureCube(GfxDevice::CreateTextureID(), data.data(), 64, 4,
                               kTextureFormatRGBA32, 1, 0, 0);
    device().UploadTexture3D(GfxDevice::CreateTextureID(), data.data(), 2, 2, 2,
                             kTextureFormatRGBA32, 1, 0);
    // Counted after all three calls, so none of the refused uploads may have reached GL.
    EXPECT_EQ(calls.Count("glTexImage2D"), 0);
    EXPECT_TRUE(log.Contains("Incorrect texture dimension! (dimension = 3)"));
    EXPECT_TRUE(log.Contains("Cube textures are not supported by OpenGLES!"));
    EXPECT_TRUE(log.Contains("3D textures are not supported by OpenGLES!"));
}

TEST(GetUploadFormatTest, FormatsTheDeviceLacksFallBack)
{
    const struct
    {
        int format;
        int upload;
        bool compressedUpload;
        bool decompress;
    } cases[] = {
        {kTextureFormatRGBA32, kTextureFormatRGBA32, false, false},
        {kTextureFormatARGB32, kTextureFormatRGBA32, false, false},
        {kTextureFormatRGB24Alias, kTextureFormatRGB24, false, false},
        {kTextureFormatAlpha16, kTextureFormatAlpha8, false, false},
        {kTextureFormatARGBFloat, kTextureFormatRGBA32, false, false},
        // The default record has no BGRA32.
        {kTextureFormatBGRA32, kTextureFormatRGBA32, false, false},
        {kTextureFormatPVRTC_RGB2, kTextureFormatRGBA32, false, true},
        {15, kTextureFormatRGBA32, false, true},
        {0, kTextureFormatRGBA32, false, false},
        {99, kTextureFormatRGBA32, false, false},
    };
    GraphicsCaps caps;
    const GraphicsCaps saved = gGraphicsCaps;
    // A default-constructed record makes the expected fallbacks independent of what the running
    // device supports.
    gGraphicsCaps = caps;
    for (const auto& c : cases)
    {
        // Both flags start as true, so an expected false proves that the function wrote it.
        bool compressedUpload = true;
        bool decompress = true;
        LogCapture log;
        EXPECT_EQ(GetUploadFormat(c.format, compressedUpload, decompress), c.upload) << c.format;
        EXPECT_EQ(compressedUpload, c.compressedUpload) << c.format;
        EXPECT_EQ(decompress, c.decompress) << c.format;
    }
    // Reached even when a check above fails, because EXPECT does not return from the test.
    gGraphicsCaps = saved;
}
} // namespace
