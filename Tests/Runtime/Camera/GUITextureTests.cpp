/*
 * Checks a GUI texture's stored fields, its draw box, the property sheet built for its texture and
 * the pixels it draws, along with the free functions that draw a texture or fill a vertex chunk.
 * Box tests compare rectangles directly, while drawing tests go through DrawFrame and probe pixels
 * on both sides of an edge. Several tests use textures whose sizes are not powers of two, because
 * these are padded and the padding must never show. The vertex chunk tests read their counts back
 * from the device's shared dynamic buffer.
 */
#include "Runtime/Camera/GUITexture.h"

#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/VBO.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Camera/GUITestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace test_colors;

class GUITextureTest : public GUITestBase
{
};

TEST_F(GUITextureTest, TheStoredRecordFollowsTheComponentWithItsDefaults)
{
    GUITexture& element = MakeGUITexture("badge", nullptr, Rectf(0.0F, 0.0F, 0.0F, 0.0F));
    // Restores the defaults that the colour check below expects.
    element.Reset();
    const TypeTree tree = DescribeObject(element);
    std::vector<std::pair<std::string, std::string>> names = ChildNames(tree);
    // After the component's game object and the behaviour's switch.
    names.erase(names.begin(), names.begin() + 2);
    EXPECT_EQ(names, (std::vector<std::pair<std::string, std::string>>{
                         {"m_Texture", "PPtr<Texture>"},
                         {"m_Color", "ColorRGBA"},
                         {"m_PixelInset", "Rectf"},
                         {"m_LeftBorder", "int"},
                         {"m_RightBorder", "int"},
                         {"m_TopBorder", "int"},
                         {"m_BottomBorder", "int"},
                     }));
    EXPECT_EQ(element.GetColor(), ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F));
    EXPECT_EQ(element.GetTexture(), nullptr);
    EXPECT_EQ(element.GetPropertySheet(), nullptr) << "no sheet without a texture";
}

TEST_F(GUITextureTest, TheDrawBoxIsTheTransformsViewportBoxGrownByTheInset)
{
    // The size is scale times camera size plus the inset's size. The corner is (position - scale /
    // 2) times camera size plus the inset's corner. In the third case x is (0.5 - 0.25) * 200 + 4
    // = 54 and the width is 0.5 * 200 + 10 = 110.
    struct Case
    {
        Vector3f position;
        Vector3f scale;
        Rectf inset;
        // Only the size of this rectangle enters the box, not its corner. In the second case x is
        // 0.5 * 100 - 32 = 18, without the camera's 10.
        Rectf camera;
        Rectf box;
    };
    const Case cases[] = {
        // A 64 x 64 box centred in any camera.
        {{0.5F, 0.5F, 0.0F},
         {0.0F, 0.0F, 1.0F},
         {-32, -32, 64, 64},
         {0, 0, 480, 320},
         {208, 128, 64, 64}},
        {{0.5F, 0.5F, 0.0F},
         {0.0F, 0.0F, 1.0F},
         {-32, -32, 64, 64},
         {10, 20, 100, 200},
         {18, 68, 64, 64}},
        // Half the camera, moved by the inset's corner and enlarged by its size.
        {{0.5F, 0.5F, 0.0F},
         {0.5F, 0.25F, 1.0F},
         {4, -2, 10, 6},
         {0, 0, 200, 100},
         {54, 35.5F, 110, 31}},
    };
    for (const Case& c : cases)
    {
        GUITexture& element = MakeGUITexture("box", nullptr, c.inset, c.position, c.scale);
        EXPECT_EQ(element.CalculateDrawBox(c.camera), c.box);
        EXPECT_EQ(element.GetScreenRect(c.camera), c.box);
    }
}

TEST_F(GUITextureTest, SetTextureBuildsASheetThatSamplesAPaddedTexturesDataOnly)
{
    // Sides of 4 are powers of two and need no padding, hence the tiling of 1. The 3 x 6 texture
    // is padded to 4 x 8.
    Texture2D& square = MakeTexture(4, 4, {kRed});
    Texture2D& padded = MakeTexture(3, 6, {kRed});
    GUITexture& element = MakeGUITexture("badge", &square, Rectf(0, 0, 8, 8));
    const ShadeForm::FastPropertyName mainTexture("_MainTex");
    ShadeForm::TexEnv* texEnv = element.GetPropertySheet()->GetTexEnv(mainTexture);
    ASSERT_NE(texEnv, nullptr);
    EXPECT_EQ(texEnv->GetTextureID(), square.GetTextureID());
    EXPECT_EQ(texEnv->GetTilingX(), 1.0F);

    element.SetTexture(&padded);
    // Fetched again, since the pointer from before SetTexture need not describe the new texture's
    // sheet.
    texEnv = element.GetPropertySheet()->GetTexEnv(mainTexture);
    // A padded texture is bound by its unscaled ID, so the tiling below has to keep sampling
    // inside the data.
    EXPECT_EQ(texEnv->GetTextureID(), padded.GetUnscaledTextureID());
    // Divided as floats, not as integers (which would give 0).
    EXPECT_FLOAT_EQ(texEnv->GetTilingX(), 3.0F / 4.0F);
    EXPECT_FLOAT_EQ(texEnv->GetTilingY(), 6.0F / 8.0F);
    // The data starts at the texture's origin, so tiling alone limits the sampled area.
    EXPECT_EQ(texEnv->GetOffsetX(), 0.0F);
}

TEST_F(GUITextureTest, TheElementShowsItsTexelsInsideItsBoxAndNothingOutside)
{
    // Two columns: blue left, yellow right, of a texture padded from 3 to 4 texels wide.
    Texture2D& texture = MakeTexture(3, 1, {kBlue, kBlue, kYellow});
    GUITexture& element =
        MakeGUITexture("badge", &texture, Rectf(-12, -8, 24, 16), Vector3f(0.5F, 0.5F, 0.0F));
    element.SetColor(ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    DrawFrame();
    // The box spans x 20 to 44 and y 24 to 40: the last texel shows at its right edge.
    EXPECT_TRUE(PixelNear(Pixel(22, 32), kBlue, 2));
    // Three texels over 24 pixels take 8 each, so yellow covers x 36 to 44. Were the padding
    // sampled too, four texels would take 6 each, yellow would end at 38 and this probe would hit
    // padding.
    EXPECT_TRUE(PixelNear(Pixel(42, 32), kYellow, 2)) << "only the data area is sampled";
    EXPECT_TRUE(PixelNear(Pixel(43, 39), kYellow, 2));
    // Each probe lies one pixel beyond a different edge. The right and top edges are exclusive, so
    // 44 and 40 are already outside.
    for (const Vector2f& outside :
         {Vector2f(19, 32), Vector2f(44, 32), Vector2f(32, 23), Vector2f(32, 40)})
        EXPECT_TRUE(
            PixelNear(Pixel(static_cast<int>(outside.x), static_cast<int>(outside.y)), kBlack, 2))
            << outside.x << ", " << outside.y;
}

TEST_F(GUITextureTest, TheFreeDrawSamplesAPaddedTexturesDataOnly)
{
    Texture2D& texture = MakeTexture(3, 1, {kBlue, kBlue, kYellow});
    // DrawGUITexture is called without the layer, so the test prepares pixel space itself, as
    // DrawFrame does otherwise.
    headless.SetUpPixelSpace();
    DrawGUITexture(Rectf(0.0F, 0.0F, 30.0F, 10.0F), &texture, ColorRGBA32(128, 128, 128, 128),
                   nullptr);
    // Each texel covers 10 pixels: blue from 0 to 20, yellow from 20 to 30.
    EXPECT_TRUE(PixelNear(Pixel(1, 5), kBlue, 2));
    EXPECT_TRUE(PixelNear(Pixel(28, 5), kYellow, 2));
    EXPECT_TRUE(PixelNear(Pixel(31, 5), kBlack, 2));
}

TEST_F(GUITextureTest, TheBorderGridHasSixteenVerticesAndEighteenTrianglesEvenWithoutBorders)
{
    Texture2D& texture = MakeTexture(32, 32, {kRed});
    DynamicVBO& vbo = device().GetDynamicVBO();
    for (int border : {0, 8})
    {
        ASSERT_TRUE(FillGuiTextureVBOChunk(Rectf(0, 0, 100, 40), &texture, Rectf(0, 0, 1, 1),
                                           border, border, border, border, ColorRGBA32()));
        // Four columns by four rows of vertices enclose 3 x 3 cells. At two triangles a cell that
        // makes 18 triangles, or 54 indices. Without borders the outer cells have no area but are
        // still written.
        EXPECT_EQ(vbo.GetChunkVertices(), 16U);
        EXPECT_EQ(vbo.GetChunkIndices(), 54U);
        EXPECT_EQ(vbo.GetChunkChannels(), 13U);
        EXPECT_EQ(vbo.GetChunkStride(), 24U);
    }
    int triangles = 0;
    for (int border : {0, 8})
    {
        // Only one of the four borders is set, and that is enough to switch from a plain quad of 2
        // triangles to the full grid of 18. The count comes back through the last argument.
        ASSERT_TRUE(FillGuiTextureVBOChunkInverted(Rectf(0, 0, 100, 40), &texture,
                                                   Rectf(0, 0, 1, 1), border, 0, 0, 0,
                                                   ColorRGBA32(), triangles));
        EXPECT_EQ(triangles, border == 0 ? 2 : 18);
    }
}

TEST_F(GUITextureTest, BordersKeepTheCornersAtTheirPixelSizeWhileTheMiddleStretches)
{
    // A 32 x 32 texture: an 8-texel red frame around green.
    std::vector<ColorRGBA32> texels(32 * 32, kRed);
    // Rows and columns 8 to 23 turn green, which leaves 8 red texels on each side. The index runs
    // row by row, as MakeTexture reads it.
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            texels[y * 32 + x] = kGreen;
    Texture2D& texture = MakeTexture(32, 32, texels);
    GUITexture& element = MakeGUITexture("frame", &texture, Rectf(2, 10, 60, 40));
    // Without borders the texture would stretch as a whole: 8 of 32 texels over 60 pixels make a
    // frame 15 pixels wide, and the probe at x 11 would be red.
    element.SetBorders(8, 8, 8, 8);
    element.SetColor(ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    DrawFrame();
    // The box spans x 2 to 62 and y 10 to 50; its frame stays 8 pixels wide.
    for (const Vector2f& frame : {Vector2f(3, 30), Vector2f(9, 30), Vector2f(60, 30),
                                  Vector2f(54, 30), Vector2f(30, 11), Vector2f(30, 49)})
        EXPECT_TRUE(PixelNear(Pixel(static_cast<int>(frame.x), static_cast<int>(frame.y)), kRed, 2))
            << frame.x << ", " << frame.y;
    // The green middle stretches from 16 x 16 texels to 44 x 24 pixels, x 10 to 54 and y 18 to 42.
    // These probes lie just inside it.
    for (const Vector2f& middle :
         {Vector2f(11, 30), Vector2f(52, 30), Vector2f(30, 19), Vector2f(30, 41)})
        EXPECT_TRUE(
            PixelNear(Pixel(static_cast<int>(middle.x), static_cast<int>(middle.y)), kGreen, 2))
            << middle.x << ", " << middle.y;
}

TEST_F(GUITextureTest, BoxEdgesRoundHalfUpToWholePixels)
{
    Texture2D& texture = MakeTexture(1, 1, {kRed});
    struct Case
    {
        float left;
        // The first column the box covers: 10.5 rounds up to 11, while 10.49 goes down to 10. The
        // column before it must stay black.
        int firstPixel;
    };
    for (const Case& c : {Case{10.5F, 11}, Case{10.49F, 10}})
    {
        GUITexture& element = MakeGUITexture("edge", &texture, Rectf(c.left, 0, 20, 10));
        element.SetColor(ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
        DrawFrame();
        EXPECT_TRUE(PixelNear(Pixel(c.firstPixel - 1, 5), kBlack, 2)) << c.left;
        EXPECT_TRUE(PixelNear(Pixel(c.firstPixel, 5), kRed, 2)) << c.left;
        // The element lives on until teardown, so it is switched off to keep its box out of the
        // next case's frame.
        element.SetEnabled(false);
    }
}

TEST_F(GUITextureTest, ColoursBecomeBytesRoundedHalfUp)
{
    // 0.5 * 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F)), ColorRGBA32(128, 128, 128, 128));
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F)), ColorRGBA32(255, 255, 255, 255));
    // Values outside 0 to 1 are clamped instead of wrapping around: -1 gives 0 and 2 gives 255.
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(-1.0F, 2.0F, 0.0F, 1.0F)), ColorRGBA32(0, 255, 0, 255));
}

TEST_F(GUITextureTest, WithoutATextureNothingIsDrawnAndTheFreeDrawReports)
{
    LogCapture log;
    // The inset covers the whole 64 x 64 frame, so anything drawn for this element would reach the
    // probed centre.
    MakeGUITexture("empty", nullptr, Rectf(0, 0, 64, 64));
    DrawFrame();
    EXPECT_TRUE(PixelNear(Pixel(32, 32), kBlack, 2));
    DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, ColorRGBA32(), nullptr);
    EXPECT_TRUE(log.Contains("DrawGUITexture: texture is null")) << log.Console();
}
} // namespace
