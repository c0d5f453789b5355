/*
 * Draws textured quads through mesh renderers and reads the pixels back: one quad alone, then
 * twenty quads both batched and one at a time. The fixture supplies the four-colour material, a
 * camera that maps world (0, 0) - (8, 8) onto the 64 x 64 surface, so that one unit is 8 pixels,
 * and helpers that sample a quad at the middles of its quarters. A picture needs the camera, a
 * cleared surface and the material's pass in place before drawing, and its pixels have to be read
 * before the next clear.
 */
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/ScalarMath.h"
#include "Tests/Runtime/Filters/Mesh/MeshRendererTestSupport.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <gtest/gtest.h>

namespace
{
using ShadeForm::FastPropertyName;

const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);
const ColorRGBA32 kWhite(255, 255, 255, 255);

// Meshes drawn through a textured material: a 2 x 2 texture sampled without filtering, red at
// the bottom left, green at the bottom right, blue at the top left and white at the top right.
class MeshRendererPixelTest : public MeshRendererTestBase
{
protected:
    void SetUp() override
    {
        MeshRendererTestBase::SetUp();
        Texture2D& texture = Make(2, 2, kTextureFormatRGBA32);
        // Row by row from the bottom left, the same order in which Quarters returns its samples.
        const ColorRGBA32 texels[4] = {kRed, kGreen, kBlue, kWhite};
        texture.SetPixels32(0, texels);
        // Without filtering each quarter is one flat colour, so a sample from its middle has no
        // neighbour blended in.
        texture.SetFilterMode(kTexFilterNearest);
        texture.SetWrapMode(kTexWrapClamp);
        texture.UpdateImageData();
        material = &MakeMaterial(MakeShader(ColorTexture("Test/Textured")));
        material->SetTexture(FastPropertyName("_MainTex"), &texture);
    }

    // A camera eight units wide over the surface, looking at (4, 4) from in front.
    void SetEightUnitCamera()
    {
        Matrix4x4f projection;
        projection.SetOrtho(-4.0F, 4.0F, -4.0F, 4.0F, -10.0F, 10.0F);
        device().SetProjectionMatrix(projection, false);
        Matrix4x4f view = Matrix4x4f::identity;
        // Elements 12 and 13 are the translation: world x = 0 goes to -4, the left edge of the
        // projection, and x = 8 to 4, the right edge.
        view[12] = -4.0F;
        view[13] = -4.0F;
        device().SetViewMatrix(view.GetPtr());
    }

    // The material's pass tests depth.
    void ClearSurface()
    {
        // Depth goes back to 1, the far end, so that depth left by one picture cannot hide parts
        // of the next.
        const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
        device().Clear(kGfxClearColor | kGfxClearDepth, black, 1.0F, 0);
    }

    // The colour of each quarter of an 8 x 8 pixel quad whose lower left corner is at (x, y).
    std::vector<ColorRGBA32> Quarters(int x, int y) const
    {
        // A quarter is 4 pixels wide, so offsets 2 and 6 are the middles, clear of rounding at the
        // edges.
        return {headless.ReadPixel(x + 2, y + 2), headless.ReadPixel(x + 6, y + 2),
                headless.ReadPixel(x + 2, y + 6), headless.ReadPixel(x + 6, y + 6)};
    }

    ::testing::AssertionResult QuartersAre(const std::vector<ColorRGBA32>& actual,
                                           const std::vector<ColorRGBA32>& expected) const
    {
        // Stops at the first mismatch; `actual` must hold at least as many entries as `expected`.
        for (size_t i = 0; i < expected.size(); ++i)
            if (!PixelNear(actual[i], expected[i], 2))
                return PixelNear(actual[i], expected[i], 2) << " in quarter " << i;
        return ::testing::AssertionSuccess();
    }

    Vektu::Material* material = nullptr;
};

TEST_F(MeshRendererPixelTest, ATexturedMeshIsDrawnThroughItsMaterialUnderTheCamera)
{
    SetEightUnitCamera();
    Mesh& quad = MakeTexturedQuad(0, 0, 2, 2);
    MeshRenderer& renderer = MakeRenderer("r", &quad);
    // World (1, 1) - (3, 3): pixels 8 - 24 under the camera.
    TransformOf(renderer).SetLocalPosition(Vector3f(1, 1, 0));
    renderer.SetMaterial(material, 0);
    ClearSurface();
    const ShadeForm::ChannelAssigns* channels = material->SetPass(0);
    // The assignment is dereferenced below, so a null must end the test here.
    ASSERT_NE(channels, nullptr);
    DrawAlone(renderer, *channels);
    // This quad is 16 pixels wide, too large for Quarters: its own quarters are 8 wide, with
    // middles at 8 + 4 = 12 and 8 + 12 = 20.
    EXPECT_TRUE(QuartersAre({headless.ReadPixel(12, 12), headless.ReadPixel(20, 12),
                             headless.ReadPixel(12, 20), headless.ReadPixel(20, 20)},
                            {kRed, kGreen, kBlue, kWhite}));
    // One sample on either side of the quad's 8 - 24 range must keep the clear colour.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(4, 4), kBlack, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(28, 28), kBlack, 2));
}

// Twenty quads of two meshes, some turned a quarter, gathered as the render loop gathers them:
// far fewer draws, the same picture as drawing each alone.
TEST_F(MeshRendererPixelTest, TwentyRenderersBatchedDrawFewerCallsAndTheSamePixels)
{
    SetEightUnitCamera();
    // Centred on its origin, this mesh keeps its footprint when turned a quarter; the cornered one
    // would swing out of its cell, so it is never turned.
    Mesh& centred = MakeTexturedQuad(-0.5F, -0.5F, 0.5F, 0.5F);
    Mesh& cornered = MakeTexturedQuad(0.0F, 0.0F, 1.0F, 1.0F);
    std::vector<MeshRenderer*> renderers;
    std::vector<std::pair<int, int>> corners;
    for (int i = 0; i < 20; ++i)
    {
        const int column = i % 5;
        const int row = i / 5;
        const bool turned = i % 3 == 0;
        Mesh& mesh = i % 2 == 0 ? centred : cornered;
        MeshRenderer& renderer = MakeRenderer("r" + std::to_string(i), &mesh);
        // Shifts the centred mesh by half its size, so that both meshes fill the same cell for a
        // given column and row.
        const float offset = &mesh == &centred ? 0.5F : 0.0F;
        Transform& transform = TransformOf(renderer);
        transform.SetLocalPosition(Vector3f(static_cast<float>(column) * 1.5F + 0.25F + offset,
                                            static_cast<float>(row) * 1.5F + 0.25F + offset, 0));
        if (turned && &mesh == &centred)
            transform.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), kPI / 2));
        renderers.push_back(&renderer);
        // The lower left corner in pixels: 0.25 units are 2 pixels and a step of 1.5 units is 12.
        // Column 4 starts at 50 and ends at 58, still on the surface.
        corners.emplace_back(2 + column * 12, 2 + row * 12);
    }

    auto drawBatched = [&]
    {
        // One pass serves all the renderers, and Flush ends the batch before the caller counts
        // draws or reads pixels.
        BatchRenderer batch;
        const ShadeForm::ChannelAssigns* channels = material->SetPass(0);
        for (MeshRenderer* renderer : renderers)
        {
            const MeshInstanceData instance = InstanceOf(*renderer);
            batch.Add(renderer, 0, channels, instance.matrix, instance.transformType);
        }
        batch.Flush();
    };
    auto drawAlone = [&]
    {
        const ShadeForm::ChannelAssigns* channels = material->SetPass(0);
        for (MeshRenderer* renderer : renderers)
            DrawAlone(*renderer, *channels);
    };

    ClearSurface();
    GLCallCounter batchedCalls;
    drawBatched();
    const int batchedDraws = batchedCalls.Count("glDrawElements");
    std::vector<std::vector<ColorRGBA32>> batchedPixels;
    for (const auto& corner : corners)
        batchedPixels.push_back(Quarters(corner.first, corner.second));
    // The first quad ends at pixel 10 and its neighbours start at 14, so (11, 11) lies in the gap
    // and would show a triangle wrongly joining two quads.
    const ColorRGBA32 batchedGap = headless.ReadPixel(11, 11);

    // Wipes the batched picture, so that the second set of samples can come only from the single
    // draws.
    ClearSurface();
    GLCallCounter aloneCalls;
    drawAlone();
    EXPECT_EQ(aloneCalls.Count("glDrawElements"), 20);
    EXPECT_LT(batchedDraws, 20);
    // Neither the change of mesh nor the turned quads may split the batch.
    EXPECT_EQ(batchedDraws, 1) << batchedCalls.Summary();
    for (size_t i = 0; i < corners.size(); ++i)
    {
        SCOPED_TRACE(i);
        const std::vector<ColorRGBA32> alone = Quarters(corners[i].first, corners[i].second);
        EXPECT_TRUE(QuartersAre(batchedPixels[i], alone));
        // A quarter turn counter-clockwise moves the red corner to the bottom right.
        const bool turned = i % 3 == 0 && i % 2 == 0;
        // Only the even multiples of 3 (0, 6, 12 and 18) are turned, as odd ones use the cornered
        // mesh.
        EXPECT_TRUE(
            QuartersAre(alone, turned ? std::vector<ColorRGBA32>{kBlue, kRed, kWhite, kGreen}
                                      : std::vector<ColorRGBA32>{kRed, kGreen, kBlue, kWhite}));
    }
    EXPECT_TRUE(PixelNear(batchedGap, kBlack, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(11, 11), kBlack, 2));
}
} // namespace
