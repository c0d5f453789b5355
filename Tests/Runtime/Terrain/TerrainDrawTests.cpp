// A terrain drawn by its patch renderer for a camera on the headless device, through the splat
// passes near the camera and the base map far away.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
const ColorRGBA32 kLeftLayer(200, 40, 40, 255);
const ColorRGBA32 kRightLayer(40, 40, 200, 255);

// A flat 65 x 65 terrain of 10 x 10 m, its left half (x < 5 m) of one solid colour layer and its
// right half of another, seen from 12 m straight above its middle under a light shining down.
class TerrainRendererDrawTest : public RenderLoopTestBase
{
protected:
    void SetUp() override
    {
        RenderLoopTestBase::SetUp();
        InstallShaderMap({ReadBuiltinShaderText("Normal-Diffuse.shadeform"),
                          ReadBuiltinShaderText("TerrainSplat-FirstPass.shadeform"),
                          ReadBuiltinShaderText("TerrainSplat-AddPass.shadeform")},
                         &m_Objects);
        m_Data = NewTerrainData();
        m_Data->GetHeightmap().SetResolution(65);
        m_Data->GetHeightmap().SetSize(Vector3f(10.0F, 1.0F, 10.0F));
        std::vector<SplatPrototype> layers(2);
        layers[0].texture = Solid(kLeftLayer);
        layers[1].texture = Solid(kRightLayer);
        SplatDatabase& splats = m_Data->GetSplatDatabase();
        splats.SetAlphamapResolution(16);
        splats.SetBaseMapResolution(16);
        splats.SetSplatPrototypes(layers);
        std::vector<float> weights(16 * 16 * 2);
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
                weights[size_t(j * 16 + i) * 2 + (i < 8 ? 0 : 1)] = 1.0F;
        splats.SetAlphamaps(0, 0, 16, 16, weights.data());
        splats.RecalculateBasemapIfDirty();

        settings().SetAmbientLight(ColorRGBAf(0.1F, 0.1F, 0.1F, 1.0F));
        m_Light = &MakeLight("sun", kLightDirectional, Vector3f(5.0F, 20.0F, 5.0F),
                             AxisAngleToQuaternion(Vector3f(1, 0, 0), kPI / 2));
        // Dim enough that the lit layers stay below white.
        m_Light->SetIntensity(0.25F);
        Transform& eye = camera().GetGameObject()->GetComponentT<Transform>();
        eye.SetPosition(Vector3f(5.0F, 12.0F, 5.0F));
        eye.SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), kPI / 2));
        m_Renderer = std::make_unique<TerrainRenderer>(0, PPtr<TerrainData>(m_Data),
                                                       Vector3f(0.0F, 0.0F, 0.0F), -1);
    }
    void TearDown() override
    {
        m_Renderer.reset();
        DestroySingleObject(m_Data);
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        for (int instanceID : m_Objects)
            DestroySingleObject(Object::IDToPointer(instanceID));
        RenderLoopTestBase::TearDown();
    }

    Texture2D* Solid(const ColorRGBA32& color)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        m_Objects.push_back(texture->GetInstanceID());
        texture->InitTexture(4, 4, kTextureFormatRGBA32, kTextureInitNoMipMap, 1);
        std::vector<ColorRGBA32> pixels(16, color);
        texture->SetPixels32(0, pixels.data());
        texture->UpdateImageData();
        return texture;
    }

    // The three steps for the camera, then its cull and render; the draws it queued.
    size_t Frame(float splatDistance)
    {
        m_Renderer->RenderStep1(&camera(), 0, 5.0F, splatDistance, 0);
        m_Renderer->RenderStep2();
        m_Renderer->RenderStep3(&camera(), 0, false);
        const size_t draws = camera().GetIntermediateRenderers().size();
        RenderLevel();
        return draws;
    }

    // The left and right halves' middles and a corner beyond the terrain.
    ColorRGBA32 Left() { return headless.ReadPixel(kSize / 2 - 12, kSize / 2); }
    ColorRGBA32 Right() { return headless.ReadPixel(kSize / 2 + 12, kSize / 2); }
    ColorRGBA32 Outside() { return headless.ReadPixel(1, 1); }

    TerrainData* m_Data = nullptr;
    Light* m_Light = nullptr;
    std::unique_ptr<TerrainRenderer> m_Renderer;
    std::vector<int> m_Objects;
};

std::string Describe(const ColorRGBA32& c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// Each half in its layer's colour, lit alike: its channels in the layer's proportions (1 : 0.2).
void ExpectHalves(const ColorRGBA32& left, const ColorRGBA32& right)
{
    EXPECT_NEAR(left.g * 5, left.r, 12) << Describe(left);
    EXPECT_NEAR(left.b, left.g, 2) << Describe(left);
    EXPECT_NEAR(right.g * 5, right.b, 12) << Describe(right);
    EXPECT_NEAR(right.r, right.g, 2) << Describe(right);
    EXPECT_GT(left.r, 60) << Describe(left);
    EXPECT_LT(left.r, 250) << Describe(left);
    EXPECT_NEAR(left.r, right.b, 4) << Describe(left) << " / " << Describe(right);
}

TEST_F(TerrainRendererDrawTest, NearPatchesShowEachLayerWhereItsWeightIsLit)
{
    // The flat terrain is drawn whole, through its one splat pass.
    EXPECT_EQ(Frame(std::numeric_limits<float>::infinity()), 1U);
    const ColorRGBA32 left = Left();
    const ColorRGBA32 right = Right();
    ExpectHalves(left, right);
    EXPECT_TRUE(PixelNear(Outside(), test_colors::kBlack, 2)) << Describe(Outside());

    // Without the light only the ambient part is left.
    m_Light->SetEnabled(false);
    Frame(std::numeric_limits<float>::infinity());
    EXPECT_LT(Left().r, left.r / 2) << Describe(Left());
    EXPECT_LT(Right().b, right.b / 2) << Describe(Right());
}

TEST_F(TerrainRendererDrawTest, FarPatchesShowTheBaseMapsBlendOfTheLayers)
{
    EXPECT_EQ(Frame(0.0F), 1U);
    const ColorRGBA32 left = Left();
    const ColorRGBA32 right = Right();
    ExpectHalves(left, right);
    // The seam between the halves is the base map's filtered blend of both layers.
    const ColorRGBA32 seam = headless.ReadPixel(kSize / 2, kSize / 2);
    EXPECT_GT(seam.r, right.r + 10) << Describe(seam);
    EXPECT_GT(seam.b, left.b + 10) << Describe(seam);
    // The same picture as the splat passes give, but for the texture filtering.
    Frame(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(PixelNear(Left(), left, 12)) << Describe(Left()) << " / " << Describe(left);
    EXPECT_TRUE(PixelNear(Right(), right, 12)) << Describe(Right()) << " / " << Describe(right);
}

// Two bumpy terrains side by side along x, the near one drawn finest and the far one as coarse as
// its error allows, seen across their shared edge from above and to the side: unlinked, the
// coarse edge cuts across the fine one's bumps and the background shows through; linked as
// neighbours, the fine edge is stitched to the coarse one and no gap is left.
TEST_F(TerrainRendererDrawTest, NeighboursLeaveNoCrackAlongTheSharedEdge)
{
    // Heights that repeat every 64 samples along x, so both terrains' shared edges are the same
    // and vary fast along z: a coarse edge skips most of their bumps.
    m_Data->GetHeightmap().SetSize(Vector3f(10.0F, 3.0F, 10.0F));
    const std::vector<float> heights =
        HeightsOf(65,
                  [](int x, int y)
                  {
                      return 0.5F + 0.4F * std::cos(2.0F * kPI * float(x) / 16.0F) *
                                        std::sin(2.0F * kPI * float(y) / 10.0F);
                  });
    m_Data->GetHeightmap().SetHeights(0, 0, 65, 65, heights.data(), false);
    m_Renderer = std::make_unique<TerrainRenderer>(0, PPtr<TerrainData>(m_Data),
                                                   Vector3f(0.0F, 0.0F, 0.0F), -1);
    TerrainRenderer far(0, PPtr<TerrainData>(m_Data), Vector3f(10.0F, 0.0F, 0.0F), -1);
    // Looking along +x and 45 degrees down at the middle of the shared edge.
    Transform& eye = camera().GetGameObject()->GetComponentT<Transform>();
    eye.SetPosition(Vector3f(10.0F - 6.4F, 1.5F + 6.4F, 5.0F));
    eye.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 2) *
                    AxisAngleToQuaternion(Vector3f(1, 0, 0), kPI / 4));

    // Background pixels in a band across the middle of the picture, where the edge runs.
    auto gaps = [&]()
    {
        m_Renderer->RenderStep1(&camera(), 0, 0.01F, std::numeric_limits<float>::infinity(), 0);
        far.RenderStep1(&camera(), 0, 100000.0F, std::numeric_limits<float>::infinity(), 0);
        m_Renderer->RenderStep2();
        far.RenderStep2();
        m_Renderer->RenderStep3(&camera(), 0, false);
        far.RenderStep3(&camera(), 0, false);
        RenderLevel();
        int count = 0;
        for (int y = kSize / 2 - kSize / 6; y <= kSize / 2 + kSize / 6; ++y)
            for (int x = kSize / 4; x < kSize * 3 / 4; ++x)
                count += PixelNear(headless.ReadPixel(x, y), test_colors::kBlack, 2) ? 1 : 0;
        return count;
    };
    EXPECT_GT(gaps(), 0) << "the unlinked edges leave a crack";
    m_Renderer->SetNeighbors(nullptr, nullptr, &far, nullptr);
    far.SetNeighbors(m_Renderer.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(gaps(), 0);
}
} // namespace
