/*
 * Checks the size rules, mip counts and upload state of cube and volume textures on an OpenGL ES
 * device that supports neither, and how textures behave while no device exists. Textures are made
 * through the fixture's Make, then initialised, uploaded or loaded, with the log and the GL calls
 * captured around the step under test. The tests without a device set the global device pointer to
 * null and must put it back before they upload.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Tests/Runtime/Graphics/TextureAssetTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <gtest/gtest.h>

namespace
{
using CubemapTest = TextureAssetTest;
using Texture3DTest = TextureAssetTest;
using TextureWithoutDeviceTest = TextureAssetTest;

TEST_F(CubemapTest, FacesArePowerOfTwoSquares)
{
    struct Case
    {
        int width, height, imageCount;
        // Doubles as the expected result: null means InitTexture must succeed, otherwise it must
        // fail and log this text.
        const char* message;
    };
    const Case cases[] = {
        {64, 32, 6, "Cubemap faces must be square"},
        {48, 48, 6, "Texture has non-power of two size"},
        {64, 64, 1, nullptr},
        {16, 16, 6, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Cubemap& cube = Make<Cubemap>(0, 0, 0);
        LogCapture log;
        const bool made =
            cube.InitTexture(c.width, c.height, kTextureFormatRGBA32, 0, c.imageCount);
        EXPECT_EQ(made, c.message == nullptr);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message)) << log.Console();
            // The cube was made with size 0 and has no pixels, so a refused InitTexture must not
            // have allocated any.
            EXPECT_EQ(cube.GetRawImageData(), nullptr) << "left unchanged";
            continue;
        }
        EXPECT_EQ(cube.GetImageCount(), 6) << "six faces whatever the count asked";
        EXPECT_EQ(cube.GetDimension(), kTexDimensionCube);
        // The size of a single face, not of all six: 64 * 64 * 4 = 16384 bytes for the 64x64 case.
        EXPECT_EQ(cube.GetCompleteImageSize(), static_cast<size_t>(c.width * c.width * 4));
    }
}

TEST_F(CubemapTest, UploadDoesNothingOnADeviceWithoutCubeTextures)
{
    // The rest of the test only means something on a device without cube maps, so it stops here
    // otherwise.
    ASSERT_FALSE(gGraphicsCaps.hasCubeMaps);
    Cubemap& cube = Make<Cubemap>(8, 8, kTextureFormatRGBA32);
    LogCapture log;
    GLCallCounter calls;
    cube.UpdateImageData();
    EXPECT_EQ(calls.Total(), 0) << calls.Summary();
    // The device's own UploadTextureCube logs a refusal, so an empty log shows that the cube gives
    // up before calling it.
    EXPECT_TRUE(log.Messages().empty()) << log.Console();
    EXPECT_FALSE(cube.IsUploaded());
    EXPECT_NE(cube.GetRawImageData(), nullptr) << "a cube keeps its pixels";
}

TEST_F(Texture3DTest, SlicesArePowersOfTwo)
{
    struct Case
    {
        int width, height, depth;
        bool made;
    };
    // The depth follows the same rule as the sides, so 12 is refused, while a depth of 0 is
    // accepted and gives an image count of 0.
    const Case cases[] = {{4, 4, 16, true}, {4, 4, 0, true},   {3, 4, 4, false},
                          {4, 6, 4, false}, {4, 4, 12, false}, {1, 1, 1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.depth);
        Texture3D& volume = Make<Texture3D>(0, 0, 0);
        LogCapture log;
        EXPECT_EQ(volume.InitTexture(c.width, c.height, kTextureFormatAlpha8, 0, c.depth), c.made);
        // Works both ways: the message must appear for a refused size and must be absent for an
        // accepted one.
        EXPECT_EQ(log.Contains("Texture has non-power of two size"), !c.made) << log.Console();
        if (c.made)
        {
            EXPECT_EQ(volume.GetImageCount(), c.depth);
        }
    }
}

TEST_F(Texture3DTest, TheDepthCountsTowardsTheMipLevels)
{
    Texture3D& volume = Make<Texture3D>(4, 4, kTextureFormatAlpha8, kTextureInitMipMap, 16);
    // The chain runs until the largest dimension reaches 1: depth 16 gives 16, 8, 4, 2, 1, five
    // levels, where 4x4 alone would give three.
    EXPECT_EQ(volume.CountMipmaps(), 5);
    Texture3D& flat = Make<Texture3D>(4, 4, kTextureFormatAlpha8, kTextureInitNoMipMap, 16);
    EXPECT_EQ(flat.CountMipmaps(), 1);
}

TEST_F(Texture3DTest, TheDeviceRefusesTheUploadAndTheTextureCountsAsUploaded)
{
    Texture3D& volume = Make<Texture3D>(4, 4, kTextureFormatAlpha8, 0, 4);
    LogCapture log;
    GLCallCounter calls;
    volume.UpdateImageDataDontTouchMipmap();
    EXPECT_TRUE(log.Contains("3D textures are not supported by OpenGLES!")) << log.Console();
    EXPECT_EQ(calls.Count("glTexImage2D"), 0);
    // Unlike the cube, which stays not uploaded, the volume hands its data to the device and is
    // marked as uploaded although the device refused it.
    EXPECT_TRUE(volume.IsUploaded());
    EXPECT_EQ(volume.GetDimension(), kTexDimension3D);
}

// A server or the data builder loads textures with no device: they keep their pixels, upload
// nothing, and upload once a device is there.
TEST_F(TextureWithoutDeviceTest, LoadingKeepsThePixelsAndUploadsNothing)
{
    Texture2D& flat = Make(8, 8, kTextureFormatRGBA32);
    // A texture that is not readable drops its pixels once uploaded, which makes it the strict
    // case here: without an upload it has to keep them.
    flat.SetIsReadable(false);
    Texture2D* textures[] = {&flat, &Make<Cubemap>(8, 8, kTextureFormatRGBA32),
                             &Make<Texture3D>(4, 4, kTextureFormatAlpha8, 0, 4)};
    GfxDevice* device = GetGfxDevicePtr();
    // The textures are created beforehand, while the device is still set; only the loading runs
    // without one.
    SetGfxDevice(nullptr);
    for (Texture2D* texture : textures)
    {
        SCOPED_TRACE(texture->GetClassName());
        texture->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_FALSE(texture->IsUploaded());
        EXPECT_NE(texture->GetRawImageData(), nullptr);
    }
    // Has to come before UpdateImageData, which needs the device. The loop uses EXPECT, so a
    // failure there cannot skip this line.
    SetGfxDevice(device);
    flat.UpdateImageData();
    EXPECT_TRUE(flat.IsUploaded());
    // The pixels are released only now that the device has received them.
    EXPECT_EQ(flat.GetRawImageData(), nullptr);
}

// A script's new texture in such a process: its settings change without reaching a device.
TEST_F(TextureWithoutDeviceTest, SettingsChangeWithoutADevice)
{
    Texture2D& flat = Make(4, 1, kTextureFormatRGBA32);
    GfxDevice* device = GetGfxDevicePtr();
    SetGfxDevice(nullptr);
    // None of these three calls may use the device pointer, which is null until it is restored
    // below.
    flat.ApplySettings();
    flat.SetFilterMode(kTexFilterNearest);
    flat.SetWrapMode(kTexWrapClamp);
    SetGfxDevice(device);
    EXPECT_EQ(flat.GetSettings().m_FilterMode, kTexFilterNearest);
    // The upload after the device returns shows that the earlier changes left the texture usable.
    flat.UpdateImageData();
    EXPECT_TRUE(flat.IsUploaded());
}
} // namespace
