/*
 * Checks what the renderer records about its OpenGL ES 1.1 driver: the search for extension names,
 * the video memory estimate, and the global capability record. The first two are plain functions
 * tested without a context, while the record needs the headless device. Many expected values
 * describe Mesa's llvmpipe renderer, so a different driver changes them. Where a feature can be
 * probed, the tests try it on the driver and compare the record with the outcome.
 */
#include "Platform/Shell/GLState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>
#include <string>

namespace
{
// glGetString returns null when it fails, and building a string from null is undefined, so the
// result is empty then.
std::string Extensions()
{
    const GLubyte* text = glGetString(GL_EXTENSIONS);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

TEST(FindGLExtensionTest, FindsOnlyWholeBlankSeparatedWords)
{
    const char* list = "GL_OES_a GL_OES_depth24 GL_OES_depth24_ext GL_X";
    const struct
    {
        const char* name;
        bool found;
    } cases[] = {
        {"GL_OES_a", true},                 // first word
        {"GL_OES_depth24", true},           // middle word, though a longer word starts with it
        {"GL_X", true},                     // last word
        {"GL_OES", false},                  // only the beginning of a word
        {"depth24", false},                 // only the end of a word
        {"GL_OES_a GL_OES_depth24", false}, // contains a blank
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindGLExtension(list, c.name), c.found) << (c.name ? c.name : "null");
    // A null list, as a failed glGetString would give, counts as containing nothing.
    EXPECT_FALSE(FindGLExtension(nullptr, "GL_X"));
}

TEST(EstimateVRAMTest, VideoMemoryIsEstimatedFromPhysicalMemory)
{
    // 128, 256 and 1000 give a sixteenth, rounded down: 8, 16 and 62. The estimate is not a plain
    // division, though: 240 yields 16 where a sixteenth would be 15, and 24000 yields 8192.
    const struct
    {
        int physicalMB;
        int videoMB;
    } cases[] = {{128, 8}, {240, 16}, {256, 16}, {1, 0}, {1000, 62}, {24000, 8192}};
    for (const auto& c : cases)
        EXPECT_EQ(GLES_EstimateVRAM_MB(c.physicalMB), c.videoMB) << c.physicalMB;
}

class GraphicsCapsTest : public HeadlessGfxDeviceTest
{
};

TEST_F(GraphicsCapsTest, TheRecordHoldsWhatThisDriverOffers)
{
    const GraphicsCaps& caps = gGraphicsCaps;
    EXPECT_EQ(caps.shaderCaps, 6);
    EXPECT_EQ(caps.maxLights, 8);
    EXPECT_EQ(caps.maxTexUnits, 8);
    EXPECT_EQ(caps.maxTexCoords, 2);
    EXPECT_EQ(caps.maxTexImageUnits, 0);
    // Size limits are compared with what GL answers now, so these lines hold on other drivers too.
    EXPECT_EQ(caps.maxTextureSize, shell::GetGLInteger(GL_MAX_TEXTURE_SIZE));
    EXPECT_GE(caps.maxTextureSize, 2048);
    EXPECT_EQ(caps.maxRenderTextureSize, shell::GetGLInteger(GL_MAX_RENDERBUFFER_SIZE_OES));
    EXPECT_EQ(caps.maxCubeMapSize, 0);
    EXPECT_TRUE(caps.hasAnisoFilter);
    EXPECT_EQ(caps.maxAnisoLevel, 16);
    EXPECT_TRUE(caps.hasMipLevelBias);
    EXPECT_TRUE(caps.hasMipMaxLevel);
    EXPECT_TRUE(caps.has24BitDepth);
    EXPECT_EQ(caps.npotLevel, 2);
    EXPECT_TRUE(caps.hasRenderToTexture);
    EXPECT_TRUE(caps.hasBothColorBlendFactors);
    EXPECT_FALSE(caps.hasOnePassLightmapsOverTwoUnits);
    EXPECT_FALSE(caps.isPowerVRRenderer);
    EXPECT_EQ(caps.driverVersionString, caps.versionString);
    EXPECT_EQ(caps.rendererString, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_GT(caps.videoMemoryMB, 0.0F);

    // Render texture formats: 0 always, 4-6 by a complete framebuffer, the defaults 7 and 9.
    const bool expectedRT[kRTFormatCount] = {true, false, false, false, true, true,
                                             true, true,  false, true,  false};
    // The position in the table is the format number, so a new format needs its entry at the
    // matching place.
    for (int format = 0; format < kRTFormatCount; ++format)
        EXPECT_EQ(caps.supportsRenderTextureFormat[format], expectedRT[format]) << format;

    // Uncompressed formats the device takes as stored; ARGB32 and the 16-bit ones convert.
    for (int format : {1, 2, 3, 4, 6, 7, 37})
        EXPECT_TRUE(caps.supportsTextureFormat[format]) << format;
    for (int format : {5, 8, 9, 13, 20, 38, 40})
        EXPECT_FALSE(caps.supportsTextureFormat[format]) << format;
}

TEST_F(GraphicsCapsTest, ClaimedFeaturesTheDriverRefusesAreNotSupported)
{
    const GraphicsCaps& caps = gGraphicsCaps;
    const std::string extensions = Extensions();
    // This driver lists DXT1 but refuses its uploads: DXT textures take the decompress path.
    if (FindGLExtension(extensions.c_str(), "GL_EXT_texture_compression_dxt1"))
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        const unsigned char block[8] = {};
        // Old errors are cleared first, so the check after the upload reports on this upload
        // alone.
        shell::ClearGLErrors();
        // A 4 by 4 DXT1 image is a single block of 8 bytes, the smallest upload that shows whether
        // the driver accepts the format.
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 4, 4, 0, 8,
                               block);
        const bool uploads = glGetError() == GL_NO_ERROR;
        glDeleteTextures(1, &texture);
        EXPECT_EQ(caps.supportsTextureFormat[kTextureFormatDXT1], uploads);
    }
    // For ETC1 the extension's presence decides, without a trial upload here.
    EXPECT_EQ(caps.supportsTextureFormat[kTextureFormatETC_RGB4],
              FindGLExtension(extensions.c_str(), "GL_OES_compressed_ETC1_RGB8_texture"));
    // The loop relies on the PVRTC formats having consecutive numbers.
    for (int format = kTextureFormatPVRTC_RGB2; format <= kTextureFormatPVRTC_RGBA4; ++format)
        EXPECT_FALSE(caps.supportsTextureFormat[format]) << format;

    // Listed, but its objects cannot be made on this context.
    GLuint vertexArray = 0;
    // A refused call leaves the zero in place, so a name other than zero means that objects can be
    // made.
    glGenVertexArraysOES(1, &vertexArray);
    shell::ClearGLErrors();
    EXPECT_EQ(caps.hasVertexArrayObject, vertexArray != 0);
}

TEST_F(GraphicsCapsTest, FillingPrintsTheDriverAndLeavesTheBindingsAsTheyWere)
{
    LogCapture log;
    // Read before the refill, which binds framebuffers of its own while it probes formats.
    const GLint framebuffer = shell::GetGLInteger(GL_FRAMEBUFFER_BINDING_OES);
    const GLint renderbuffer = shell::GetGLInteger(GL_RENDERBUFFER_BINDING_OES);
    GLCallCounter calls;
    gGraphicsCaps.InitGLES();
    // One completeness check for each of the render texture formats 4 to 6, the ones decided by
    // probing.
    EXPECT_EQ(calls.Count("glCheckFramebufferStatusOES"), 3) << calls.Summary();
    EXPECT_EQ(shell::GetGLInteger(GL_FRAMEBUFFER_BINDING_OES), framebuffer);
    EXPECT_EQ(shell::GetGLInteger(GL_RENDERBUFFER_BINDING_OES), renderbuffer);
    // Errors raised by refused probes must be consumed during the refill, or the next error check
    // elsewhere would report them.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::string console = log.Console();
    const std::string expectedStart =
        "Renderer: " + gGraphicsCaps.rendererString + "\nVendor:   " + gGraphicsCaps.vendorString +
        "\nVersion:  " + gGraphicsCaps.versionString + "\n" + Extensions() + "\n";
    // Only the beginning is compared, so more lines may follow the extension list.
    EXPECT_EQ(console.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(console.find("Renderer: llvmpipe"), std::string::npos);
}
} // namespace
