/*
 * Follows a render texture from its description through creation, use as a target and as a sampled
 * texture, to its release. The description comes from setters or from a stored form that is
 * checked on reading and clamped on awaking; creation then tests it against the device
 * capabilities, and the first activation creates a texture that is not yet made. Setters are
 * refused while the surfaces exist, so a test must describe first and create afterwards, or
 * release in between. Many tests alter the shared capability record, the active target or the
 * window, which the fixture puts back. A log capture is placed ahead of the call whose message is
 * checked.
 */
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Tests/Runtime/Graphics/RenderTextureTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <functional>
#include <limits>
#include <string>

namespace
{
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);
const ColorRGBA32 kBlack(0, 0, 0, 255);
// Allowed for colours that pass through a texture; the untouched screen is compared with a
// tolerance of 0 instead.
const int kPixelTolerance = 2;

// The stored form of a texture read into a fresh one and awoken as a load awakes it.
RenderTexture& ReadBack(RenderTexture& stored, RenderTexture& into)
{
    // The two steps do different work: reading replaces formats outside their tables, and awaking
    // clamps sizes, mips and wrapping. The target's own size is overwritten by the stored one.
    dynamic_array<unsigned char> bytes = WriteToBytes(stored);
    ReadFromBytes(bytes, into);
    into.AwakeFromLoad(kDefaultAwakeFromLoad);
    return into;
}
} // namespace

TEST_F(RenderTextureTest, CreateRefusesWhatTheDeviceCannotMakeWithTheReason)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        bool cubemap;
        int maxSize;
        int npotLevel;
        bool formatSupported;
        // Null means that creation must succeed and the created size is checked; otherwise this is
        // the reason expected in the log.
        const char* message;
        int createdWidth;
        int createdHeight;
    };
    // Powers of two that are too large are halved until they fit: 4096 x 2048 becomes 2048 x 1024,
    // then 1024 x 512. No side goes below 4, so 64 x 8 under a limit of 16 becomes 32 x 4 and then
    // 16 x 4, and a limit of 3 can never be met. Other sizes are not halved, so 3000 x 2000 is
    // refused as too large.
    const Case cases[] = {
        {"fits", 64, 32, false, 1024, 2, true, nullptr, 64, 32},
        {"no width", 0, 32, false, 1024, 2, true, "width & height must be larger than 0", 0, 0},
        {"cube not square", 256, 128, true, 1024, 2, true,
         "cube maps must be power of two and width must match height", 0, 0},
        {"cube not a power of two", 48, 48, true, 1024, 2, true,
         "cube maps must be power of two and width must match height", 0, 0},
        {"too large and not a power of two", 3000, 2000, false, 1024, 2, true,
         "requested size is too large.", 0, 0},
        {"power of two halved to fit", 4096, 2048, false, 1024, 2, true, nullptr, 1024, 512},
        {"halving stops at 4", 64, 8, false, 16, 2, true, nullptr, 16, 4},
        {"maximum too small", 8, 8, false, 3, 2, true, "maxRenderTextureSize is too small", 0, 0},
        {"format unsupported", 16, 16, false, 1024, 2, false, "format unsupported.", 0, 0},
        {"no npot support", 300, 200, false, 1024, 0, true, "non-power-of-two sizes not supported.",
         0, 0},
        {"no cube maps here", 64, 64, true, 1024, 2, true, "cubemap not supported.", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Creation reads these capabilities, so they must be in place before Create is called
        // below.
        gGraphicsCaps.maxRenderTextureSize = c.maxSize;
        gGraphicsCaps.npotLevel = c.npotLevel;
        gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGB32] = c.formatSupported;
        RenderTexture& texture = MakeRenderTexture(c.width, c.height);
        texture.SetIsCubemap(c.cubemap);
        LogCapture log;
        const bool created = texture.Create();
        EXPECT_EQ(created, c.message == nullptr);
        EXPECT_EQ(texture.IsCreated(), created);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(std::string("RenderTexture.Create failed: ") + c.message))
                << log.Console();
            continue;
        }
        // Halving changes the size the texture itself reports, and the texel size has to follow
        // the created width, not the requested one.
        EXPECT_EQ(texture.GetDataWidth(), c.createdWidth);
        EXPECT_EQ(texture.GetDataHeight(), c.createdHeight);
        EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 1.0F / static_cast<float>(c.createdWidth));
        texture.Release();
    }
}

TEST_F(RenderTextureTest, CreateWithoutRenderToTextureFailsSilently)
{
    // Missing device support alone makes render textures count as disabled; SetEnabled is not
    // called here.
    gGraphicsCaps.hasRenderToTexture = false;
    RenderTexture& texture = MakeRenderTexture();
    LogCapture log;
    EXPECT_FALSE(RenderTexture::IsEnabled());
    EXPECT_FALSE(texture.Create());
    // Unlike the refusals that depend on size or format, this failure writes nothing to the log.
    EXPECT_TRUE(log.Console().empty()) << log.Console();
    // Activation would normally create the texture; here it leaves the screen as target and the
    // texture unmade.
    RenderTexture::SetActive(&texture);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(texture.IsCreated());
}

TEST_F(RenderTextureTest, AwakeClampsTheStoredDescription)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        int colorFormat;
        bool cubemap;
        bool mipMap;
        int wrapMode;
        int awakeWidth;
        int awakeHeight;
        bool awakeMipMap;
        int awakeWrapMode;
    };
    // Sides below 1 become 1, and a cube map takes its height from its width, so 64 x 16 wakes as
    // 64 x 64. A depth format loses its mips and is clamped. Repeat wrapping needs both sides to
    // be powers of two: 32 x 16 keeps it and 30 x 16 does not.
    const Case cases[] = {
        {"width 0", 0, 16, kRTFormatARGB32, false, false, kTexWrapClamp, 1, 16, false,
         kTexWrapClamp},
        {"negative height", 16, -5, kRTFormatARGB32, false, false, kTexWrapClamp, 16, 1, false,
         kTexWrapClamp},
        {"depth turns mips off and clamps", 32, 32, kRTFormatDepth, false, true, kTexWrapRepeat, 32,
         32, false, kTexWrapClamp},
        {"cube map square", 64, 16, kRTFormatARGB32, true, false, kTexWrapClamp, 64, 64, false,
         kTexWrapClamp},
        {"repeat kept for powers of two", 32, 16, kRTFormatARGB32, false, true, kTexWrapRepeat, 32,
         16, true, kTexWrapRepeat},
        {"repeat clamped otherwise", 30, 16, kRTFormatARGB32, false, false, kTexWrapRepeat, 30, 16,
         false, kTexWrapClamp},
    };
    // Without this capability SetMipMap(true) has no effect, and the rows that store mips would
    // not test them.
    gGraphicsCaps.hasRenderTextureMipmaps = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sizes such as 0 and -5 go into the stored form as they are, so the clamping is seen on
        // the loaded texture.
        RenderTexture& stored = MakeRenderTexture(c.width, c.height);
        stored.SetColorFormat(c.colorFormat);
        stored.SetIsCubemap(c.cubemap);
        stored.SetMipMap(c.mipMap);
        stored.GetSettings().m_WrapMode = c.wrapMode;
        RenderTexture& loaded = ReadBack(stored, MakeRenderTexture());
        EXPECT_EQ(loaded.GetDataWidth(), c.awakeWidth);
        EXPECT_EQ(loaded.GetDataHeight(), c.awakeHeight);
        EXPECT_EQ(loaded.GetColorFormat(), c.colorFormat);
        EXPECT_EQ(loaded.GetIsCubemap(), c.cubemap);
        EXPECT_EQ(loaded.HasMipMap(), c.awakeMipMap);
        EXPECT_EQ(loaded.GetSettings().m_WrapMode, c.awakeWrapMode);
        // The dimension is not a column of the table because it follows from the cube flag.
        EXPECT_EQ(loaded.GetDimension(), c.cubemap ? kTexDimensionCube : kTexDimension2D);
    }
}

TEST_F(RenderTextureTest, StoredFormatsOutsideTheirTablesAreRefusedWhenRead)
{
    struct Case
    {
        const char* name;
        int colorFormat;
        int depthFormat;
        int readColorFormat;
        int readDepthFormat;
    };
    // The two formats are checked independently: a bad colour format reads as ARGB32 and a bad
    // depth format as 24-bit, while the valid one beside it is kept.
    const Case cases[] = {
        {"in range", kRTFormatRGB565, kDepthFormat16, kRTFormatRGB565, kDepthFormat16},
        {"colour past the table", kRTFormatCount, kDepthFormat16, kRTFormatARGB32, kDepthFormat16},
        {"negative colour", -1, kDepthFormatNone, kRTFormatARGB32, kDepthFormatNone},
        {"depth past the table", kRTFormatARGB4444, 3, kRTFormatARGB4444, kDepthFormat24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderTexture& stored = MakeRenderTexture();
        stored.SetColorFormat(c.colorFormat);
        stored.SetDepthFormat(c.depthFormat);
        LogCapture log;
        RenderTexture& loaded = ReadBack(stored, MakeRenderTexture());
        EXPECT_EQ(loaded.GetColorFormat(), c.readColorFormat);
        EXPECT_EQ(loaded.GetDepthFormat(), c.readDepthFormat);
        // The log must speak up exactly when a value was replaced. This works because no bad value
        // in the table equals its replacement.
        const bool refused =
            c.colorFormat != c.readColorFormat || c.depthFormat != c.readDepthFormat;
        EXPECT_EQ(log.Contains("unknown"), refused) << log.Console();
    }
}

TEST_F(RenderTextureTest, SettersAreRefusedOnceCreated)
{
    struct Case
    {
        const char* message;
        std::function<void(RenderTexture&)> set;
    };
    // Each setter is given a value that differs from the created texture's description, so one
    // that took effect despite its message would show in the getters checked after the loop.
    const Case cases[] = {
        {"Resizing of render texture that is loaded not supported!",
         [](RenderTexture& t) { t.SetWidth(32); }},
        {"Resizing of render texture that is loaded not supported!",
         [](RenderTexture& t) { t.SetHeight(32); }},
        {"Changing format of render texture that is loaded not supported!",
         [](RenderTexture& t) { t.SetColorFormat(kRTFormatRGB565); }},
        {"Setting depth of render texture that is loaded not supported!",
         [](RenderTexture& t) { t.SetDepthFormat(kDepthFormatNone); }},
        {"Setting cubemap mode of render texture that is loaded not supported!",
         [](RenderTexture& t) { t.SetIsCubemap(true); }},
        {"Setting mipmap mode of render texture that is loaded not supported!",
         [](RenderTexture& t) { t.SetMipMap(true); }},
        {"Changing srgb mode of render texture that is loaded not supported!",
         [](RenderTexture& t) { t.SetSRGBReadWrite(true); }},
    };
    RenderTexture& texture = MakeRenderTexture(16, 8);
    ASSERT_TRUE(texture.Create());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        LogCapture log;
        c.set(texture);
        EXPECT_TRUE(log.Contains(c.message)) << log.Console();
    }
    EXPECT_EQ(texture.GetDataWidth(), 16);
    EXPECT_EQ(texture.GetDataHeight(), 8);
    EXPECT_EQ(texture.GetColorFormat(), kRTFormatARGB32);
    EXPECT_EQ(texture.GetDepthFormat(), kDepthFormat24);
    EXPECT_FALSE(texture.GetIsCubemap());
    EXPECT_FALSE(texture.HasMipMap());

    // Released, it takes a new description and is made again on its next use.
    texture.Release();
    texture.SetWidth(32);
    ASSERT_TRUE(RenderTexture::SetActive(&texture));
    EXPECT_TRUE(texture.IsCreated());
    // The viewport shows the new width of 32 next to the height of 8 that was kept through the
    // release.
    EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 32, 8}));
}

TEST_F(RenderTextureTest, SettersFollowTheDevice)
{
    RenderTexture& texture = MakeRenderTexture();
    texture.SetColorFormat(kRTFormatDefault);
    EXPECT_EQ(texture.GetColorFormat(), device().GetDefaultRTFormat());
    texture.SetColorFormat(kRTFormatDepth);
    // Choosing a depth format also turns anisotropic filtering off in the texture settings.
    EXPECT_EQ(texture.GetSettings().m_Aniso, 0);

    // The mip setter asks the device at the time of the call, so the same request fails first and
    // succeeds once the capability is there.
    gGraphicsCaps.hasRenderTextureMipmaps = false;
    texture.SetMipMap(true);
    EXPECT_FALSE(texture.HasMipMap());
    gGraphicsCaps.hasRenderTextureMipmaps = true;
    texture.SetMipMap(true);
    EXPECT_TRUE(texture.HasMipMap());

    texture.SetColorFormat(kRTFormatRGB565);
    // The colour space is global and this fixture does not save it, so the test restores it at the
    // end. The checks in between are of the kind that carry on after a failure, so that line is
    // reached.
    const ColorSpace previous = GetActiveColorSpace();
    SetActiveColorSpace(kGammaColorSpace);
    texture.SetSRGBReadWrite(true);
    EXPECT_FALSE(texture.GetSRGBReadWrite()) << "gamma space";
    SetActiveColorSpace(kLinearColorSpace);
    texture.SetSRGBReadWrite(true);
    EXPECT_TRUE(texture.GetSRGBReadWrite());
    // The flag was true under RGB565, so with the default high-dynamic-range format it has to be
    // cleared, not merely left alone.
    texture.SetColorFormat(device().GetDefaultHDRRTFormat());
    texture.SetSRGBReadWrite(true);
    EXPECT_FALSE(texture.GetSRGBReadWrite()) << "the default high-dynamic-range format";
    SetActiveColorSpace(previous);
}

TEST_F(RenderTextureTest, SetActiveSetsTheViewportOnlyWhenTheTargetChanges)
{
    RenderTexture& texture = MakeRenderTexture(32, 16);
    // An offset window smaller than the device makes its viewport easy to tell from the texture's
    // and from the full screen's.
    GetRenderManager().SetWindowRect(Rectf(2.0F, 3.0F, 40.0F, 30.0F));

    EXPECT_TRUE(RenderTexture::SetActive(&texture));
    EXPECT_TRUE(texture.IsCreated()) << "made on first activation";
    EXPECT_EQ(RenderTexture::GetActive(), &texture);
    EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 32, 16}));

    // A viewport set by hand acts as a marker: if it is still there after a call, SetActive did
    // not touch it. The result is false because the target did not change.
    device().SetViewport(1, 1, 5, 5);
    EXPECT_FALSE(RenderTexture::SetActive(&texture));
    EXPECT_EQ(Viewport(), (std::array<int, 4>{1, 1, 5, 5})) << "the same target again";

    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(Viewport(), (std::array<int, 4>{2, 3, 40, 30})) << "the window viewport";

    device().SetViewport(1, 1, 5, 5);
    // The target does change here, so the result is true, but the flag keeps the marker viewport.
    EXPECT_TRUE(RenderTexture::SetActive(&texture, kCubeFaceUnknown, kRTActivateKeepViewport));
    EXPECT_EQ(Viewport(), (std::array<int, 4>{1, 1, 5, 5})) << "kept";

    // A texture that cannot be made falls back to the screen.
    RenderTexture& broken = MakeRenderTexture(0, 16);
    LogCapture log;
    // This still returns true, because the target changes from the earlier texture to the screen.
    EXPECT_TRUE(RenderTexture::SetActive(&broken));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(device().GetActiveRenderColorSurface(0).IsValid());
}

TEST_F(RenderTextureTest, WhatIsDrawnIntoATextureIsSampledInALaterPass)
{
    RenderTexture& texture = MakeRenderTexture();
    ASSERT_TRUE(RenderTexture::SetActive(&texture));
    const float red[4] = {1.0F, 0.0F, 0.0F, 1.0F};
    device().Clear(kGfxClearColor | kGfxClearDepth, red, 1.0F, 0);
    // Blue covers one quarter of the 64 x 64 target, touching the origin, and the rest stays red,
    // so a flipped or shifted image would show the wrong colour at the points read below.
    FillRect(0.0F, 0.0F, 32.0F, 32.0F, kBlue);

    // The texture must stop being the target before it is sampled; reading from the surface being
    // drawn to is undefined in OpenGL.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    // This has to be read before the next line, which draws the texture onto the screen.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(40, 40), kBlack, 0)) << "the screen is untouched";
    EXPECT_TRUE(PixelNear(DrawAndRead(texture.GetTextureID(), 10, 10), kBlue, kPixelTolerance));
    // These two pixels come from the draw made by the line above and lie outside the blue quarter.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(50, 10), kRed, kPixelTolerance));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(50, 50), kRed, kPixelTolerance));
}

TEST_F(RenderTextureTest, GrabPixelsCopiesTheClippedRectangleOfTheCurrentTarget)
{
    FillRect(0.0F, 0.0F, kSize, kSize, kGreen);
    FillRect(0.0F, 0.0F, 16.0F, 16.0F, kRed);
    RenderTexture& texture = MakeRenderTexture();
    // Reset after the screen is painted, so that the target changes counted below belong to the
    // grab.
    device().ResetFrameStats();
    // The rectangle runs from -16 to 80 on both axes, and clipping to the 64-pixel screen leaves 0
    // to 64.
    texture.GrabPixels(-16, -16, 96, 96);
    EXPECT_TRUE(texture.IsCreated()) << "made by the grab";
    EXPECT_EQ(device().GetFrameStats().GetStateStats().renderTargetChanges, 1);

    // The overhang is cut off: the texture's corner holds the screen's corner.
    EXPECT_TRUE(PixelNear(DrawAndRead(texture.GetTextureID(), 4, 4), kRed, kPixelTolerance));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(40, 40), kGreen, kPixelTolerance));
}

TEST_F(RenderTextureTest, SetGlobalPropertyBindsTheTextureWithAClearMatrix)
{
    RenderTexture& texture = MakeRenderTexture();
    const ShadeForm::FastPropertyName name("_RenderTextureProbe");
    ShadeForm::TexEnv* texEnv =
        ShadeForm::g_GlobalProperties->SetTexture(name, &MakeRenderTexture(8, 8));
    ASSERT_NE(texEnv, nullptr);
    Matrix4x4f scaled = Matrix4x4f::identity;
    scaled.Get(0, 0) = 2.0F;
    texEnv->SetTextureMatrix(scaled);
    ASSERT_FALSE(texEnv->IsIdentityMatrix());

    texture.SetGlobalProperty(name);
    // The entry is looked up again, so the checks see what the global properties hold now and do
    // not depend on the old pointer.
    texEnv = ShadeForm::g_GlobalProperties->GetTexEnv(name);
    ASSERT_NE(texEnv, nullptr);
    EXPECT_EQ(texEnv->GetTextureID(), texture.GetTextureID());
    EXPECT_TRUE(texEnv->IsIdentityMatrix());
}

TEST_F(RenderTextureTest, VerticalTexelSizeKeepsItsSignWithOpenGLCoordinates)
{
    RenderTexture& texture = MakeRenderTexture(32, 16);
    ASSERT_TRUE(device().UsesOpenGLTextureCoords());
    // With OpenGL texture coordinates both values of the flag must give the same positive 1/16,
    // even when the calls follow one another.
    for (bool upright : {false, true})
    {
        texture.CorrectVerticalTexelSize(upright);
        EXPECT_FLOAT_EQ(texture.GetTexelSizeY(), 1.0F / 16.0F);
    }
}

TEST_F(RenderTextureTest, EstimatedSizeCountsColourDepthCubeFacesAndMips)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        int colorFormat;
        int depthFormat;
        bool cubemap;
        bool mipMap;
        bool deviceMips;
        bool nativeDepth;
        int bytes;
    };
    // ARGB32 takes 4 bytes a pixel and 24-bit depth another 4, so 256 * 256 * 8 = 524288. A cube
    // has six colour faces but one depth surface. Mips add a third: 16384 + 5461 = 21845 for 64 x
    // 64. With a native depth texture the depth is counted once. Two sides of 1 << 30 give 2 to
    // the power 60 pixels, far past an int, so the result stops at the largest int and does not
    // wrap; a negative side gives 0.
    const Case cases[] = {
        {"colour and 24-bit depth", 256, 256, kRTFormatARGB32, kDepthFormat24, false, false, false,
         false, 524288},
        {"16-bit colour, no depth", 64, 32, kRTFormatRGB565, kDepthFormatNone, false, false, false,
         false, 64 * 32 * 2},
        {"cube faces", 16, 16, kRTFormatARGB32, kDepthFormat16, true, false, false, false,
         16 * 16 * 4 * 6 + 16 * 16 * 2},
        {"mips where the device has them", 64, 64, kRTFormatARGB32, kDepthFormatNone, false, true,
         true, false, 64 * 64 * 4 + 64 * 64 * 4 / 3},
        {"mips ignored elsewhere", 64, 64, kRTFormatARGB32, kDepthFormatNone, false, true, false,
         false, 64 * 64 * 4},
        {"depth colour as a texture", 32, 32, kRTFormatDepth, kDepthFormat24, false, false, false,
         false, 32 * 32 * 4 + 32 * 32 * 4},
        {"native depth texture", 32, 32, kRTFormatDepth, kDepthFormat24, false, false, false, true,
         32 * 32 * 4},
        {"stored sides past any device saturate", 1 << 30, 1 << 30, kRTFormatARGB64, kDepthFormat24,
         true, true, true, false, std::numeric_limits<int>::max()},
        {"negative stored sides", -64, 64, kRTFormatARGB32, kDepthFormat24, false, false, false,
         false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The estimate depends on the device as well as on its arguments, so both capabilities are
        // set for each row.
        gGraphicsCaps.hasRenderTextureMipmaps = c.deviceMips;
        gGraphicsCaps.hasNativeDepthTexture = c.nativeDepth;
        EXPECT_EQ(EstimateRenderTextureSize(c.width, c.height, c.colorFormat, c.depthFormat,
                                            c.cubemap, c.mipMap),
                  c.bytes);
    }
}

TEST_F(RenderTextureTest, SurfacesCountInTheFrameStatisticsWhileTheyExist)
{
    // Later values are compared with this one, so surfaces that exist for other reasons do not
    // matter.
    const int before = RenderTextureBytes();
    RenderTexture& texture = MakeRenderTexture(256, 256);
    // The figure is already complete before creation, since it is worked out from the description;
    // it includes the object itself besides its surfaces.
    EXPECT_EQ(texture.GetRuntimeMemorySize(), 524288 + static_cast<int>(sizeof(RenderTexture)));
    ASSERT_TRUE(texture.Create());
    EXPECT_EQ(RenderTextureBytes(), before + texture.GetRuntimeMemorySize());
    ASSERT_TRUE(texture.Create()) << "made again";
    // Creating again must take the old surfaces out of the statistics before adding the new ones,
    // or the texture would count twice.
    EXPECT_EQ(RenderTextureBytes(), before + texture.GetRuntimeMemorySize());
    texture.Release();
    EXPECT_EQ(RenderTextureBytes(), before);
    texture.Release();
    // A second release must subtract nothing, or the total would drop below what really exists.
    EXPECT_EQ(RenderTextureBytes(), before) << "released twice";
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureGivesTheScreenBack)
{
    RenderTexture& texture = MakeRenderTexture();
    ASSERT_TRUE(RenderTexture::SetActive(&texture));
    LogCapture log;
    // Releasing the current target must also move the device back to the screen, or later drawing
    // would go to surfaces that no longer exist.
    texture.Release();
    EXPECT_TRUE(log.Contains("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_FALSE(device().GetActiveRenderColorSurface(0).IsValid());
}

TEST_F(RenderTextureTest, DisablingAndReleaseAllReleaseEveryTexture)
{
    RenderTexture& first = MakeRenderTexture();
    RenderTexture& second = MakeRenderTexture(16, 16);
    // Neither texture has surfaces yet, so this is the total that releasing everything must return
    // to.
    const int before = RenderTextureBytes();
    ASSERT_TRUE(first.Create());
    // One texture is merely created and the other is the active target, so both states are covered
    // by the release.
    ASSERT_TRUE(RenderTexture::SetActive(&second));

    RenderTexture::ReleaseAll();
    EXPECT_FALSE(first.IsCreated());
    EXPECT_FALSE(second.IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(RenderTextureBytes(), before);

    // Releasing everything does not disable render textures: both can be made again, which also
    // sets up the next part.
    ASSERT_TRUE(RenderTexture::SetActive(&second));
    ASSERT_TRUE(first.Create());
    // Disabling releases existing textures just as ReleaseAll does, and in addition keeps new ones
    // from being made.
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(RenderTexture::IsEnabled());
    EXPECT_FALSE(first.IsCreated());
    EXPECT_FALSE(second.IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(device().GetActiveRenderColorSurface(0).IsValid());
    RenderTexture::SetActive(&first);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr) << "the screen stays the target";
    EXPECT_FALSE(first.IsCreated());

    // Enabling again is enough for the next activation to create the texture. The fixture's
    // teardown enables them too, so a test that stops early does not leave them disabled.
    RenderTexture::SetEnabled(true);
    EXPECT_TRUE(RenderTexture::SetActive(&first));
    EXPECT_TRUE(first.IsCreated());
}
