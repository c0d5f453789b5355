/*
 * Renders small scenes through cameras with probe filters and checks which filters run, in which
 * order, and which textures each one reads and writes. Filters fall into two chains, one run
 * between opaque and transparent objects and one run at the end of the render. The probes log
 * their calls to the shared FilterRuns list, while pixel reads show where the picture ended up.
 * Most tests also compare the number of temporary textures taken with the number at set-up, so a
 * texture that is not given back fails them.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Camera/ImageFilterProbe.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace test_colors;

// An inverted picture: its alpha is inverted too.
const ColorRGBA32 kInvertedGreen(255, 0, 255, 0);
const ColorRGBA32 kInvertedBlack(255, 255, 255, 0);

// Compared with whole log messages by equality, so it must match the reported text to the letter.
const char kUnusableTextures[] =
    "can't use image filters (npot-RT are not supported or RT are disabled completely)";

// Adds to the render loop fixture a fresh filter log, a baseline for temporary textures, and
// helpers that fill and read the screen.
class ImageFiltersTest : public RenderLoopTestBase
{
protected:
    void SetUp() override
    {
        RenderLoopTestBase::SetUp();
        // The list is static and still holds the calls of earlier tests in the same program.
        FilterRuns().clear();
        // The tests check the difference from this count, not the count itself, so textures that
        // were already taken at this point do not matter.
        m_TakenBefore = GetRenderBufferManager().GetTakenCount();
    }

    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        // The switch is static and one test turns it off; left off, it would carry over into the
        // tests that follow.
        RenderTexture::SetEnabled(true);
        RenderLoopTestBase::TearDown();
    }

    ImageFilters& Filters() { return GetRenderLoopImageFilters(camera().GetRenderLoop()); }
    int TakenSinceSetUp() { return GetRenderBufferManager().GetTakenCount() - m_TakenBefore; }

    // A full-screen material of one unlit pass that ignores depth and writes none.
    Vektu::Material& FullScreenMaterial(const std::string& name, const std::string& pass)
    {
        // The pass argument is pasted behind the fixed render states, so it needs to hold only the
        // texture stages. A pass that wants to read the filter's source samples _MainTex.
        return MakeMaterial(MakeShader(
            "Shader \"Test/" + name +
            "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { "
            "ZTest Always ZWrite Off Cull Off Lighting Off " +
            pass + " } } }"));
    }

    void FillScreen(const ColorRGBAf& color)
    {
        // With no active render texture the calls below act on the screen. The scissor and
        // viewport are reset too, because values left by an earlier render could confine the clear
        // to a part of it.
        RenderTexture::SetActive(nullptr);
        device().DisableScissor();
        device().SetViewport(0, 0, kSize, kSize);
        device().Clear(kGfxClearAll, color.GetPtr(), 1.0F, 0);
    }

    ColorRGBA32 ScreenPixel(int x, int y) { return headless.ReadPixel(x, y); }

    int m_TakenBefore = 0;
};

TEST_F(ImageFiltersTest, FiltersRunInTheOrderOfTheirComponentsInEachChain)
{
    // The components are created in the order first, second, third, opaque, while the filters are
    // added in another order. The expected names can therefore come only from the component order,
    // not from the order of the AddImageFilter calls.
    ImageFilterProbe& first = AddFilterProbe(camera(), "first");
    ImageFilterProbe& second = AddFilterProbe(camera(), "second");
    ImageFilterProbe& third = AddFilterProbe(camera(), "third");
    ImageFilterProbe& opaque = AddFilterProbe(camera(), "opaque");
    camera().AddImageFilter(third.Filter());
    camera().AddImageFilter(first.Filter());
    // The only filter in the after-opaque chain: it runs first although its component was added
    // last.
    camera().AddImageFilter(opaque.Filter(true));
    // Two filters of one component keep the order they were added in.
    camera().AddImageFilter(second.Filter());
    camera().AddImageFilter(second.Filter(false, false, &ImageFilterProbe::RunAgain));
    EXPECT_TRUE(Filters().HasImageFilter());
    EXPECT_TRUE(Filters().HasAfterOpaqueFilters());
    RenderCamera();
    EXPECT_EQ(FilterRunNames(),
              (std::vector<std::string>{"opaque", "first", "second", "second again", "third"}));

    // Removing takes the behaviour's filter of that function out of both chains.
    camera().RemoveImageFilter(second.Filter());
    // Filter is called without the after-opaque flag here, yet the filter has to leave the
    // after-opaque chain: the flag plays no part in finding it.
    camera().RemoveImageFilter(opaque.Filter());
    // Without this the names of the second render would follow the five of the first.
    FilterRuns().clear();
    RenderCamera();
    EXPECT_EQ(FilterRunNames(), (std::vector<std::string>{"first", "second again", "third"}));
    EXPECT_FALSE(Filters().HasAfterOpaqueFilters());
    EXPECT_EQ(TakenSinceSetUp(), 0);
}

TEST_F(ImageFiltersTest, ASingleFilterReadsTheSceneAndWritesTheCamerasTarget)
{
    // One minus the texture turns opaque green (0, 255, 0, 255) into (255, 0, 255, 0) and opaque
    // black (0, 0, 0, 255) into (255, 255, 255, 0). Both expected colours differ from the
    // unfiltered ones in every channel, so a filter that was skipped or run twice shows up.
    Vektu::Material& invert =
        FullScreenMaterial("Invert", "SetTexture [_MainTex] { combine one - texture }");
    // The box covers the middle of the picture and leaves the corner at (2, 2) to the background,
    // so two pixels are enough to check both.
    RecordingRenderer& box =
        MakeRenderer("box", Vector3f(0, 0, 0), &MakeColorMaterial("0, 1, 0, 1", "Geometry"));
    box.quad = true;
    ImageFilterProbe& probe = AddFilterProbe(camera(), "invert");
    probe.hook = [&](RenderTexture* source, RenderTexture* destination)
    { ImageFilters::Blit(source, destination, &invert, -1, true); };
    camera().AddImageFilter(probe.Filter());

    RenderCamera();
    ASSERT_EQ(FilterRuns().size(), 1U);
    // A lone filter still needs a temporary texture to read from, since it cannot read the screen
    // it writes to.
    EXPECT_NE(FilterRuns()[0].source, nullptr);
    EXPECT_EQ(FilterRuns()[0].destination, nullptr) << "the screen";
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize / 2, kSize / 2), kInvertedGreen, 2));
    EXPECT_TRUE(PixelNear(ScreenPixel(2, 2), kInvertedBlack, 2));

    RenderTexture& target = MakeRenderTexture(kSize, kSize);
    camera().SetTargetTexture(&target);
    // Blue is neither the scene's background nor its inverse, so a blue corner after the render
    // proves that the screen was left alone.
    FillScreen(ColorRGBAf(0, 0, 1, 1));
    FilterRuns().clear();
    RenderCamera();
    ASSERT_EQ(FilterRuns().size(), 1U);
    EXPECT_EQ(FilterRuns()[0].destination, &target);
    EXPECT_TRUE(
        PixelNear(ReadRenderTexturePixel(&target, kSize / 2, kSize / 2), kInvertedGreen, 2));
    EXPECT_TRUE(PixelNear(ReadRenderTexturePixel(&target, 2, 2), kInvertedBlack, 2));
    EXPECT_TRUE(PixelNear(ScreenPixel(2, 2), kBlue, 2)) << "the screen is not drawn";
    camera().SetTargetTexture(nullptr);
    EXPECT_EQ(TakenSinceSetUp(), 0);
}

// Two temporary textures are enough for a chain of any length here. With S holding the scene and T
// as the spare, a goes from S to T, b from T back to S, and c from S to the camera's target.
TEST_F(ImageFiltersTest, TheFinalChainPassesThePictureThroughTemporaryTextures)
{
    RenderTexture& target = MakeRenderTexture(kSize, kSize);
    camera().SetTargetTexture(&target);
    for (const char* name : {"a", "b", "c"})
        camera().AddImageFilter(AddFilterProbe(camera(), name).Filter());
    RenderCamera();
    ASSERT_EQ(FilterRuns().size(), 3U);
    // A reference to the shared list, not a copy: another render or a clear would change what the
    // checks below look at.
    const std::vector<FilterRun>& runs = FilterRuns();
    EXPECT_NE(runs[0].source, nullptr);
    EXPECT_NE(runs[0].destination, nullptr);
    EXPECT_NE(runs[0].destination, runs[0].source);
    EXPECT_EQ(runs[1].source, runs[0].destination) << "each reads the previous result";
    EXPECT_EQ(runs[1].destination, runs[0].source) << "the spare texture is written again";
    EXPECT_EQ(runs[2].source, runs[1].destination);
    EXPECT_EQ(runs[2].destination, &target) << "the last writes the camera's target";
    EXPECT_EQ(Filters().GetTargetFinal(), &target);
    EXPECT_EQ(Filters().GetTargetBeforeOpaque(), nullptr) << "given back at the end";
    EXPECT_EQ(TakenSinceSetUp(), 0);
    camera().SetTargetTexture(nullptr);
}

TEST_F(ImageFiltersTest, CamerasThatKeepThePictureComposeThroughACopyOfTheScreen)
{
    RecordingRenderer& box =
        MakeRenderer("box", Vector3f(0, 0, 0), &MakeColorMaterial("0, 1, 0, 1", "Geometry"));
    box.quad = true;
    ImageFilterProbe& probe = AddFilterProbe(camera(), "copy");
    std::vector<ColorRGBA32> seen;
    // The hook reads its source and writes nothing to the destination. Whatever the screen shows
    // after the render was therefore put there by the camera itself, which is how the last check
    // of each part tells the two render paths apart.
    probe.hook = [&](RenderTexture* source, RenderTexture*)
    {
        // Two entries are added per run, the corner first and the centre second; the checks below
        // rely on that order.
        seen.push_back(ReadRenderTexturePixel(source, 2, 2));
        seen.push_back(ReadRenderTexturePixel(source, kSize / 2, kSize / 2));
    };
    camera().AddImageFilter(probe.Filter());
    for (int mode : {Camera::kDepthOnly, Camera::kDontClear})
    {
        SCOPED_TRACE(mode);
        camera().SetClearFlags(mode);
        // Filled again for each mode, because the render of the previous mode leaves its green box
        // on the screen.
        FillScreen(ColorRGBAf(1, 0, 0, 1));
        seen.clear();
        RenderCamera();
        ASSERT_EQ(seen.size(), 2U);
        EXPECT_TRUE(PixelNear(seen[0], kRed, 2)) << "what the screen held";
        EXPECT_TRUE(PixelNear(seen[1], kGreen, 2)) << "what the camera drew over it";
        EXPECT_TRUE(PixelNear(ScreenPixel(kSize / 2, kSize / 2), kGreen, 2))
            << "the camera drew into the screen";
    }
    // A camera that clears its colour renders into the filters' texture instead.
    camera().SetClearFlags(Camera::kSolidColor);
    // Red stays visible in the centre only if the camera draws its green box elsewhere. The filter
    // then sees a black corner, the camera's own clear colour, in place of the red.
    FillScreen(ColorRGBAf(1, 0, 0, 1));
    seen.clear();
    RenderCamera();
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_TRUE(PixelNear(seen[0], kBlack, 2));
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize / 2, kSize / 2), kRed, 2)) << "nothing wrote it";
    EXPECT_EQ(TakenSinceSetUp(), 0);
}

// Checks the order by a shared log of draws and the result by four pixels on one row. Column 18
// crosses the opaque box alone, 28 the part where it covers the transparent one, 36 the
// transparent box alone, and the last one neither.
TEST_F(ImageFiltersTest, TheAfterOpaqueChainRunsBetweenOpaqueAndTransparentObjects)
{
    BuiltinShadersForTests builtins;
    builtins.Add("Internal-BlitCopy.shader", kTestCopyShader);
    // The pass ignores its source and paints constant blue over everything. Since it writes no
    // depth, it covers the colour of the opaque box but cannot disturb the depth that later hides
    // part of the transparent one.
    Vektu::Material& blue = FullScreenMaterial(
        "Blue", "SetTexture [_MainTex] { constantColor (0, 0, 1, 1) combine constant }");
    // The opaque box hides the left part of the transparent one, which lies behind it.
    renderers.push_back(std::make_unique<RecordingRenderer>("opaque", Vector3f(-0.75F, 0, 0),
                                                            Vector3f(0.75F, 0.5F, 0.5F)));
    renderers.back()->materials.push_back(&MakeColorMaterial("0, 1, 0, 1", "Geometry"));
    renderers.back()->quad = true;
    renderers.push_back(std::make_unique<RecordingRenderer>("transparent", Vector3f(0, 0, 2),
                                                            Vector3f(1.0F, 0.5F, 0.5F)));
    renderers.back()->materials.push_back(&MakeColorMaterial("1, 0, 0, 1", "Transparent"));
    renderers.back()->quad = true;
    ImageFilterProbe& probe = AddFilterProbe(camera(), "paint over");
    probe.hook = [&](RenderTexture* source, RenderTexture* destination)
    {
        // The renderers log to this same list, so one comparison settles the order of the filter
        // relative to both boxes.
        Draws().push_back("filter");
        ImageFilters::Blit(source, destination, &blue, -1, true);
    };
    camera().AddImageFilter(probe.Filter(true));
    EXPECT_TRUE(camera().CalculateNeedsToRenderIntoRT());

    LogCapture log;
    RenderCamera();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"opaque", "filter", "transparent"}));
    const int y = kSize / 2;
    EXPECT_TRUE(PixelNear(ScreenPixel(18, y), kBlue, 2)) << "the opaque box is painted over";
    EXPECT_TRUE(PixelNear(ScreenPixel(36, y), kRed, 2)) << "the transparent box is drawn after";
    EXPECT_TRUE(PixelNear(ScreenPixel(28, y), kBlue, 2))
        << "and is still hidden by the opaque box in the scene's depth";
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize - 4, y), kBlue, 2));
    // The after-opaque path must find the copy shader added above; a message that names it would
    // mean a complaint about it.
    EXPECT_FALSE(log.Contains("Internal-BlitCopy")) << log.Console();
    EXPECT_EQ(TakenSinceSetUp(), 0);
}

// Calls Prepare and DoRender directly, without rendering a scene, so that the HDR flag can be
// chosen per case. Three filters are needed: a writes before the change of range, b makes it, and
// c reads the result.
TEST_F(ImageFiltersTest, AChainThatTurnsLowDynamicRangeTakesLowRangeTexturesFromThere)
{
    // No camera render surrounds these calls, so the test sets the current camera itself.
    GetRenderManager().SetCurrentCamera(&camera());
    for (const char* name : {"a", "b", "c"})
    {
        ImageFilterProbe& probe = AddFilterProbe(camera(), name);
        // Only b is marked as turning the picture into low dynamic range.
        camera().AddImageFilter(probe.Filter(false, std::string(name) == "b"));
    }
    struct Case
    {
        bool hdr;
        bool newTextureForB;
    };
    // In the LDR case the texture a has read already has the right format, and b writes it again.
    // In the HDR case that texture is of high range, so b must get a new one.
    for (const Case& c : {Case{false, false}, Case{true, true}})
    {
        SCOPED_TRACE(c.hdr ? "HDR" : "LDR");
        FilterRuns().clear();
        // Prepare takes the textures and DoRender gives them back, so the count goes from 2 to 0
        // within each case.
        Filters().Prepare(false, c.hdr);
        RenderTexture* before = Filters().GetTargetBeforeOpaque();
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(TakenSinceSetUp(), 2) << "a target before and one after opaque objects";
        Filters().DoRender(nullptr, false, false, false, c.hdr);
        const std::vector<FilterRun>& runs = FilterRuns();
        ASSERT_EQ(runs.size(), 3U);
        EXPECT_EQ(runs[0].source, before);
        EXPECT_EQ(runs[1].source, runs[0].destination);
        // b turns the picture into low dynamic range: from there on the chain takes LDR
        // textures, so it does not write the high-range texture a read.
        EXPECT_EQ(runs[1].destination != runs[0].source, c.newTextureForB);
        EXPECT_EQ(runs[2].source, runs[1].destination);
        // The null destination handed to DoRender reaches the last filter unchanged.
        EXPECT_EQ(runs[2].destination, nullptr);
        EXPECT_EQ(TakenSinceSetUp(), 0);
    }
}

// Two renders must yield exactly one message. The camera's green background on the screen shows
// that the picture is still drawn when its filter has to be skipped.
TEST_F(ImageFiltersTest, UnusableRenderTexturesAreReportedOnceAndTheCameraDrawsAsUsual)
{
    camera().AddImageFilter(AddFilterProbe(camera(), "unused").Filter());
    camera().SetBackgroundColor(ColorRGBAf(0, 1, 0, 1));
    // Turned off only after the filter was added, so the camera has a filter it cannot serve;
    // TearDown turns it on again.
    RenderTexture::SetEnabled(false);
    LogCapture log;
    RenderCamera();
    RenderCamera();
    EXPECT_EQ(std::count_if(log.Messages().begin(), log.Messages().end(),
                            [](const LogCapture::Message& m)
                            { return m.text == kUnusableTextures; }),
              1)
        << log.Console();
    EXPECT_TRUE(FilterRuns().empty());
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize / 2, kSize / 2), kGreen, 2));
    EXPECT_EQ(TakenSinceSetUp(), 0);
}

// Runs each way a render can take temporary textures, and one where the camera is switched off
// halfway, and checks that the count is back to its start after every single case.
TEST_F(ImageFiltersTest, NoTemporaryTextureOutlivesTheRenderThatTookIt)
{
    RenderTexture& target = MakeRenderTexture(32, 32);
    struct Case
    {
        const char* name;
        bool final;
        bool afterOpaque;
        int clearFlags;
        bool toTexture;
        bool switchOffInFilter;
    };
    const Case cases[] = {
        {"no filters", false, false, Camera::kSolidColor, false, false},
        {"a final filter", true, false, Camera::kSolidColor, false, false},
        {"an after-opaque filter", false, true, Camera::kSolidColor, false, false},
        {"both chains into a texture", true, true, Camera::kSolidColor, true, false},
        {"both chains over the screen", true, true, Camera::kDepthOnly, false, false},
        {"a camera switched off before its final chain", true, true, Camera::kSolidColor, false,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new camera for each case keeps the filters of one case out of the next.
        Camera& viewer = MakeCamera(c.name);
        viewer.SetClearFlags(c.clearFlags);
        viewer.SetTargetTexture(c.toTexture ? &target : nullptr);
        if (c.final)
            viewer.AddImageFilter(AddFilterProbe(viewer, "final").Filter());
        if (c.afterOpaque)
        {
            ImageFilterProbe& probe = AddFilterProbe(viewer, "after opaque");
            // The hook runs between the two chains. The final chain must then be skipped, yet the
            // textures already taken for it still have to be given back.
            if (c.switchOffInFilter)
                probe.hook = [&viewer](RenderTexture*, RenderTexture*)
                { viewer.SetEnabled(false); };
            viewer.AddImageFilter(probe.Filter(true));
        }
        FilterRuns().clear();
        GetRenderManager().SetCurrentCamera(&viewer);
        viewer.Render(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
        // With both chains the sum is 1 + 1 = 2. When the hook switches the camera off it is 1 + 0
        // = 1, because the final filter never gets its turn.
        EXPECT_EQ(static_cast<int>(FilterRuns().size()),
                  (c.afterOpaque ? 1 : 0) + (c.final && !c.switchOffInFilter ? 1 : 0));
        EXPECT_EQ(TakenSinceSetUp(), 0);
        EXPECT_EQ(GetRenderLoopImageFilters(viewer.GetRenderLoop()).GetTargetBeforeOpaque(),
                  nullptr);
        viewer.SetTargetTexture(nullptr);
        viewer.SetEnabled(false);
    }
}
} // namespace
