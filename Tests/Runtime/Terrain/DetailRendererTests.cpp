// The detail renderer for a camera on the headless device: its caches of patch meshes, the
// patches it draws and the picture of grass on half a terrain.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A flat 64 x 4 x 64 m terrain of 4 x 4 detail patches of 16 cells (1 m each) with a grass layer
// of 2 m green quads on its left half (x below 32 m) and a billboard layer in one cell.
class DetailRendererTest : public RenderLoopTestBase
{
protected:
    void SetUp() override
    {
        RenderLoopTestBase::SetUp();
        InstallShaderMap(
            {ReadBuiltinShaderText("TerrainDetail-VertexLit.shadeform"),
             ReadBuiltinShaderText("TerrainDetail-WavingDoublePass.shadeform"),
             ReadBuiltinShaderText("TerrainDetail-BillboardWavingDoublePass.shadeform")},
            &m_Objects);
        m_Data = NewTerrainData();
        m_Data->GetHeightmap().SetResolution(33);
        m_Data->GetHeightmap().SetSize(Vector3f(64.0F, 4.0F, 64.0F));
        DetailDatabase& details = m_Data->GetDetailDatabase();
        details.SetDetailResolution(64, 16);
        std::vector<DetailPrototype> layers(2);
        for (DetailPrototype& layer : layers)
        {
            layer.prototypeTexture = Green();
            layer.minWidth = layer.maxWidth = 2.0F;
            layer.minHeight = layer.maxHeight = 2.0F;
            layer.healthyColor = layer.dryColor = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
        }
        layers[0].renderMode = kDetailMeshGrass;
        layers[1].renderMode = kDetailBillboard;
        details.SetDetailPrototypes(layers);
        Fill(0, 0, 32, 64, 0, 2);
        Fill(5, 5, 1, 1, 1, 1);
        settings().SetAmbientLight(ColorRGBAf(0.4F, 0.4F, 0.4F, 1.0F));
        MakeLight("sun", kLightDirectional, Vector3f(0, 10, 0),
                  AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.9F));
        m_Renderer = std::make_unique<DetailRenderer>(PPtr<TerrainData>(m_Data),
                                                      Vector3f(0.0F, 0.0F, 0.0F), -1);
    }
    void TearDown() override
    {
        ClearIntermediateRendererList(camera().GetIntermediateRenderers(), 0);
        m_Renderer.reset();
        DestroySingleObject(m_Data);
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        for (int instanceID : m_Objects)
            DestroySingleObject(Object::IDToPointer(instanceID));
        RenderLoopTestBase::TearDown();
    }

    Texture2D* Green()
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        m_Objects.push_back(texture->GetInstanceID());
        texture->InitTexture(4, 4, kTextureFormatRGBA32, kTextureInitNoMipMap, 1);
        std::vector<ColorRGBA32> pixels(16, ColorRGBA32(40, 200, 40, 255));
        texture->SetPixels32(0, pixels.data());
        texture->UpdateImageData();
        return texture;
    }
    void Fill(int x, int y, int width, int height, int layer, int value)
    {
        const std::vector<int> counts(size_t(width) * height, value);
        m_Data->GetDetailDatabase().SetLayer(x, y, width, height, layer, counts.data());
    }
    // The camera placed and turned down by the angle; the draws of one render.
    std::vector<IntermediateRenderer*> Render(const Vector3f& place, float viewDistance,
                                              float density = 1.0F, float downAngle = 0.5F)
    {
        Transform& eye = camera().GetGameObject()->GetComponentT<Transform>();
        eye.SetPosition(place);
        eye.SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), downAngle));
        ClearIntermediateRendererList(camera().GetIntermediateRenderers(), 0);
        m_Renderer->Render(&camera(), viewDistance, 0, density);
        return camera().GetIntermediateRenderers();
    }
    const DetailRenderer::PatchCache& Cache(DetailRenderMode mode) const
    {
        return m_Renderer->GetCache(mode);
    }

    TerrainData* m_Data = nullptr;
    std::unique_ptr<DetailRenderer> m_Renderer;
    std::vector<int> m_Objects;
};

const float* PropertyValues(const IntermediateRenderer& draw, const char* name)
{
    return PropertyValues(draw.GetCustomProperties(), name);
}

TEST_F(DetailRendererTest, EachModeHasItsMaterialAndBillboardsNeedTheirProgram)
{
    for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
    {
        Vektu::Material* material = m_Renderer->GetMaterial(DetailRenderMode(mode));
        ASSERT_NE(material, nullptr) << mode;
        EXPECT_EQ(material->GetHideFlags(), 13);
        EXPECT_FLOAT_EQ(material->GetFloat(ShadeForm::FastPropertyName("_Cutoff")), 0.375F);
    }
    EXPECT_FALSE(m_Renderer->GetMaterial(kDetailBillboard)->GetShader()->IsSupported());
    // The billboard cell is in range, but its mode is never asked for.
    Render(Vector3f(8.0F, 6.0F, -4.0F), 40.0F);
    EXPECT_TRUE(Cache(kDetailBillboard).empty());
    EXPECT_FALSE(Cache(kDetailMeshGrass).empty());
    EXPECT_EQ(m_Renderer->GetMaterial(kDetailMeshGrass)
                  ->GetTexture(ShadeForm::FastPropertyName("_MainTex")),
              m_Data->GetDetailDatabase().GetAtlasTexture());
    m_Renderer->Cleanup();
    EXPECT_EQ(m_Renderer->GetMaterial(kDetailMeshGrass), nullptr);
}

TEST_F(DetailRendererTest, PatchesAroundTheCameraAreCulledByDistanceAndEvictedOutOfRange)
{
    // Far outside, the border patch is still in range but beyond the view distance.
    std::vector<IntermediateRenderer*> draws = Render(Vector3f(-200.0F, 5.0F, -200.0F), 20.0F);
    EXPECT_TRUE(draws.empty());
    ASSERT_EQ(Cache(kDetailMeshGrass).size(), 1U);
    EXPECT_FALSE(Cache(kDetailMeshGrass).begin()->second.isVisible);
    EXPECT_NE(Cache(kDetailMeshGrass).begin()->second.mesh, nullptr);

    // Close by: the nearby patches of grass are drawn with the mode's material and values.
    draws = Render(Vector3f(16.0F, 6.0F, -4.0F), 30.0F);
    ASSERT_FALSE(draws.empty());
    for (IntermediateRenderer* draw : draws)
    {
        EXPECT_EQ(draw->GetMaterial(0),
                  PPtr<Vektu::Material>(m_Renderer->GetMaterial(kDetailMeshGrass)));
        const float* distance = PropertyValues(*draw, "_maxDistanceSqr");
        ASSERT_NE(distance, nullptr);
        EXPECT_FLOAT_EQ(distance[0], 900.0F);
        const float* wave = PropertyValues(*draw, "_WaveAndDistance");
        ASSERT_NE(wave, nullptr);
        EXPECT_FLOAT_EQ(wave[1], 0.5F * 0.4F);
        EXPECT_FLOAT_EQ(wave[2], 0.5F * 6.0F);
        const float* up = PropertyValues(*draw, "_CameraUp");
        ASSERT_NE(up, nullptr);
        EXPECT_GT(up[1], 0.8F);
        const float* right = PropertyValues(*draw, "_CameraRight");
        ASSERT_NE(right, nullptr);
        EXPECT_NEAR(std::fabs(right[0]), 1.0F, 1e-4F);
    }
    const size_t kept = Cache(kDetailMeshGrass).size();
    EXPECT_GT(kept, draws.size()) << "patches in range but culled keep their meshes";

    // Over the far right the left patches leave the range and lose their meshes.
    Render(Vector3f(70.0F, 6.0F, 32.0F), 5.0F);
    EXPECT_TRUE(Cache(kDetailMeshGrass).empty());
}

TEST_F(DetailRendererTest, CachesFollowReloadsButNotADensityChange)
{
    const Vector3f place(8.0F, 6.0F, -4.0F);
    Render(place, 40.0F);
    ASSERT_FALSE(Cache(kDetailMeshGrass).empty());
    const DetailPatchRender& first = Cache(kDetailMeshGrass).begin()->second;
    const uint32_t fullVertices = first.mesh->GetVertexCount();
    // Half the density without a reload keeps the meshes built at full density.
    Render(place, 40.0F, 0.5F);
    EXPECT_EQ(Cache(kDetailMeshGrass).begin()->second.mesh->GetVertexCount(), fullVertices);
    m_Renderer->ReloadAllDetails();
    EXPECT_TRUE(Cache(kDetailMeshGrass).empty());
    Render(place, 40.0F, 0.5F);
    EXPECT_LT(Cache(kDetailMeshGrass).begin()->second.mesh->GetVertexCount(), fullVertices);

    // A change to patch (0, 0) drops its entries while the database still marks it dirty.
    TerrainChangeRecorder* user = NewRecordingUser("terrain");
    m_Objects.push_back(user->GetGameObject()->GetInstanceID());
    m_Data->AddUser(user->GetGameObject());
    user->hook = [&](TerrainChangeRecorder&, int) { m_Renderer->ReloadDirtyDetails(); };
    const size_t before = Cache(kDetailMeshGrass).size();
    Fill(0, 0, 1, 1, 0, 5);
    EXPECT_EQ(Cache(kDetailMeshGrass).size(), before - 1);
    EXPECT_EQ(Cache(kDetailMeshGrass).count(0), 0U);
    user->hook = nullptr;
}

TEST_F(DetailRendererTest, WithoutPatchesOrTerrainDataNothingIsDrawn)
{
    Render(Vector3f(8.0F, 6.0F, -4.0F), 40.0F);
    const size_t cached = Cache(kDetailMeshGrass).size();
    m_Data->GetDetailDatabase().SetDetailResolution(0, 16);
    EXPECT_TRUE(Render(Vector3f(8.0F, 6.0F, -4.0F), 40.0F).empty());
    EXPECT_EQ(m_Renderer->GetRenderCount(), 2);
    EXPECT_EQ(Cache(kDetailMeshGrass).size(), cached) << "nothing evicted";

    m_Renderer->ReloadAllDetails();
    DestroySingleObject(m_Data);
    m_Data = nullptr;
    EXPECT_TRUE(Render(Vector3f(8.0F, 6.0F, -4.0F), 40.0F).empty());
    m_Renderer->ReloadDirtyDetails();
    EXPECT_EQ(m_Renderer->GetRenderCount(), 3);
}

TEST_F(DetailRendererTest, GrassShowsOnItsHalfAndNotBeyondTheViewDistance)
{
    // From the middle of the near edge, 8 m up, looking down the terrain.
    Render(Vector3f(32.0F, 8.0F, -6.0F), 200.0F, 1.0F, 0.45F);
    RenderLevel();
    auto green = [](const ColorRGBA32& c) { return c.g > c.r + 40 && c.g > c.b + 40; };
    int left = 0;
    int right = 0;
    for (int y = 8; y < kSize - 8; y += 4)
        for (int x = 2; x < kSize - 2; x += 2)
        {
            if (!green(headless.ReadPixel(x, y)))
                continue;
            // Quads at the edge reach a metre beyond it, across the middle of the view.
            if (x < kSize / 2 - 4)
                ++left;
            else if (x > kSize / 2 + 12)
                ++right;
        }
    EXPECT_GT(left, 20);
    EXPECT_EQ(right, 0);

    // A view distance of 3 m reaches no grass: nothing queued, nothing green.
    EXPECT_TRUE(Render(Vector3f(32.0F, 8.0F, -6.0F), 3.0F, 1.0F, 0.45F).empty());
    RenderLevel();
    int seen = 0;
    for (int y = 0; y < kSize; y += 4)
        for (int x = 0; x < kSize; x += 4)
            seen += green(headless.ReadPixel(x, y)) ? 1 : 0;
    EXPECT_EQ(seen, 0);
}

TEST_F(DetailRendererTest, TheWaveAdvancesByTheFrameTimeTimesTheStrength)
{
    TimeManager* time = static_cast<TimeManager*>(CreateManager(ClassID(TimeManager)));
    SetManagerPtrInContext(ManagerContext::kTimeManager, time);
    // The second update after a reset advances by one nominal step of 0.02 s.
    time->ResetTime();
    time->Update();
    time->Update();
    ASSERT_FLOAT_EQ(time->GetDeltaTime(), 0.02F);
    std::vector<IntermediateRenderer*> draws = Render(Vector3f(16.0F, 6.0F, -4.0F), 30.0F);
    EXPECT_FLOAT_EQ(m_Renderer->GetWaveTime(), 0.02F * 0.5F * 0.05F);
    draws = Render(Vector3f(16.0F, 6.0F, -4.0F), 30.0F);
    EXPECT_FLOAT_EQ(m_Renderer->GetWaveTime(), 2.0F * 0.02F * 0.5F * 0.05F);
    ASSERT_FALSE(draws.empty());
    const float* wave = PropertyValues(*draws[0], "_WaveAndDistance");
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave[0], m_Renderer->GetWaveTime());
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    DestroySingleObject(time);
}
} // namespace
