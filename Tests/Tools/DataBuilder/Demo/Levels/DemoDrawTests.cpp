// The demo's first level loaded from the built Data folder as the player loads it, and its
// checker pyramid drawn on a headless device under a fixed view: the mesh, its texture, shader
// and material as the build wrote them, through the renderer the level holds.
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Demo/DemoLevelLoading.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
// The first level as the player loads it: the main data's scene objects read on the loading
// thread and integrated on the main one, with the built-in resources and the shader-name map
// of the build, on a 128 x 96 headless device.
class DemoDrawTest : public testing::Test
{
protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 96;

    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_Headless.IsOpen());
        m_Loading.Open();
    }

    void TearDown() override { m_Loading.Close(); }

    // Looking at the pyramid from four units in front of it and two above, turned down by 20
    // degrees; 40 degrees of view.
    void SetFixedViewOf(const Vector3f& target)
    {
        GfxDevice& device = m_Headless.GetDevice();
        device.SetViewport(0, 0, kWidth, kHeight);
        Matrix4x4f projection;
        projection.SetPerspective(40.0F, static_cast<float>(kWidth) / kHeight, 0.3F, 100.0F);
        device.SetProjectionMatrix(projection, false);
        Matrix4x4f view;
        view.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
        Matrix4x4f worldToEye;
        worldToEye.SetTRInverse(target + Vector3f(0.0F, 2.0F, -4.0F),
                                AxisAngleToQuaternion(Vector3f(1, 0, 0), 20.0F * kPI / 180.0F));
        view *= worldToEye;
        device.SetViewMatrix(view.GetPtr());
    }

    // Every material slot of the renderer, each drawing its sub-mesh with the first pass of its
    // material, as the render loop draws a renderer alone.
    static void Draw(MeshRenderer& renderer)
    {
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        const TransformInfo& info = renderer.GetTransformInfo();
        for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        {
            Vektu::Material* material = renderer.GetMaterial(slot);
            ASSERT_NE(material, nullptr);
            const ShadeForm::ChannelAssigns* channels = material->SetPass(0);
            ASSERT_NE(channels, nullptr);
            GLSetupMatrix(info.worldMatrix, info.transformType);
            renderer.Render(renderer.GetSubsetIndex(slot), *channels);
        }
    }

    HeadlessGfxDevice m_Headless{kWidth, kHeight};
    DemoLevelLoading m_Loading;
};

TEST_F(DemoDrawTest, TheCheckerPyramidDrawsItsTintedCheckerOverTheClearColour)
{
    Vektu::GameObject* pyramid = FindLoadedGameObject("Checker Pyramid");
    ASSERT_NE(pyramid, nullptr);
    MeshRenderer* renderer = pyramid->QueryComponentT<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->GetCachedMesh(), nullptr);
    EXPECT_STREQ(renderer->GetCachedMesh()->GetName(), "Demo Pyramid");
    ASSERT_EQ(renderer->GetMaterialCount(), 2);
    Vektu::Material* surface = renderer->GetMaterial(0);
    ASSERT_NE(surface, nullptr);
    EXPECT_STREQ(surface->GetName(), "Demo Checker Surface");
    EXPECT_STREQ(surface->GetShader()->GetName(), "Demo/Tinted Checker");

    GfxDevice& device = m_Headless.GetDevice();
    SetFixedViewOf(pyramid->GetComponentT<Transform>().GetPosition());
    const float clear[4] = {0.2F, 0.2F, 0.2F, 1.0F};
    device.Clear(kGfxClearColor | kGfxClearDepth, clear, 1.0F, 0);
    Draw(*renderer);

    Image frame(kWidth, kHeight, kTextureFormatRGBA32);
    ASSERT_TRUE(device.ReadbackImage(frame, 0, 0, kWidth, kHeight, 0, 0));
    if (const char* artifacts = std::getenv("VEKTU_TEST_ARTIFACTS"))
    {
        EXPECT_TRUE(ConvertImageToPNGFile(frame, AppendPathName(artifacts, "demo-draw.png")));
    }

    // The checker's orange and teal times the material's tint of (1, 0.95, 0.9).
    const ColorRGBA32 orange(255, 121, 0, 255);
    const ColorRGBA32 teal(0, 121, 115, 255);
    const ColorRGBA32 background(51, 51, 51, 255);
    auto pixel = [&](int x, int y)
    {
        const uint8_t* texel = frame.GetRowPtr(y) + x * 4;
        return ColorRGBA32(texel[0], texel[1], texel[2], texel[3]);
    };
    int oranges = 0;
    int teals = 0;
    int backgrounds = 0;
    int others = 0;
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2)
        {
            const ColorRGBA32 seen = pixel(x, y);
            if (PixelNear(seen, orange, 3))
                ++oranges;
            else if (PixelNear(seen, teal, 3))
                ++teals;
            else if (PixelNear(seen, background, 1))
                ++backgrounds;
            else
                ++others;
        }
    EXPECT_EQ(others, 0) << "every pixel is a tinted checker square or the clear colour";
    EXPECT_GT(oranges, 40);
    EXPECT_GT(teals, 40);
    EXPECT_GT(backgrounds, kWidth * kHeight / 4 / 2) << "the pyramid fills less than half";
    // The frame's corners lie outside the pyramid, its middle inside.
    for (const auto& [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}})
        EXPECT_TRUE(PixelNear(pixel(x, y), background, 1)) << x << ", " << y;
    const ColorRGBA32 middle = pixel(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(PixelNear(middle, orange, 3) || PixelNear(middle, teal, 3));
}
} // namespace
