#include "Runtime/Camera/RenderLoops/ForwardVertexRenderLoop.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class ForwardVertexRenderLoopTest : public RenderLoopTestBase
{
protected:
    // A lightmap texture in slot 0 of the level's lightmaps.
    void GiveLevelALightmap()
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        Keep(*texture);
        texture->InitTexture(4, 4, kTextureFormatARGB32, kTextureInitNoMipMap, 1);
        texture->UpdateImageData();
        LightmapData data;
        data.m_Lightmap = PPtr<Texture2D>(texture);
        lightmaps().SetLightmaps({data});
    }

    // Set-ups of the vertex lights in one loop: each light's colour reaches GL at every set-up.
    int LightColourCalls()
    {
        GLCallCounter counter;
        DrawLoop();
        return counter.Count("glLightfv");
    }

    struct Frame
    {
        int lightCalls;
        int draws;
    };

    // A frame of the level's mesh renderers: GL's light calls (a set at each set-up) and draws.
    Frame RenderLevelCounted()
    {
        GLCallCounter counter;
        RenderLevel();
        return Frame{counter.Count("glLightfv"), counter.Count("glDrawElements")};
    }
};

TEST_F(ForwardVertexRenderLoopTest, PassSuitabilityFollowsTheLightModeTheLightmapsAndTheOptions)
{
    using namespace ShadeForm;
    const uint32_t softVegetation = ShadeForm::Pass::kSoftVegetationOption;
    const uint32_t vertexLM = static_cast<uint32_t>(kPassVertexLM)
                              << ShadeForm::Pass::kLightModeShift;
    struct Case
    {
        uint32_t renderOptions;
        uint32_t passOptions;
        ShaderPassType type;
        bool lightmapped;
        bool rgbm;
        bool suitable;
    };
    const Case cases[] = {
        {0, 0, kPassAlways, false, false, true},
        {0, 0, kPassAlways, true, true, true},
        {0, 0, kPassVertex, false, false, true},
        {0, 0, kPassVertex, true, false, false},
        {0, 0, kPassVertexLM, true, false, true},
        {0, 0, kPassVertexLM, true, true, false},
        {0, 0, kPassVertexLM, false, false, false},
        {0, 0, kPassVertexLMRGBM, true, true, true},
        {0, 0, kPassVertexLMRGBM, true, false, false},
        {0, 0, kPassForwardBase, false, false, false},
        {0, 0, kPassShadowCaster, false, false, false},
        // The light mode bits of the options are not a required option.
        {0, vertexLM, kPassVertexLM, true, false, true},
        {0, softVegetation, kPassAlways, false, false, false},
        {softVegetation, softVegetation, kPassAlways, false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPassSuitable(c.renderOptions, c.passOptions, c.type, c.lightmapped, c.rgbm),
                  c.suitable)
            << "type " << c.type << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm
            << " options " << c.passOptions;
}

const float kNoDistance = std::numeric_limits<float>::quiet_NaN();

struct Placed
{
    const char* name;
    float z;
    // 0 and 1 pick the test's two materials of the queue.
    int material;
    int staticBatchIndex;
};

struct OrderCase
{
    const char* name;
    const char* queue;
    std::vector<Placed> objects;
    std::vector<std::string> draws;
};

TEST_F(ForwardVertexRenderLoopTest, OpaqueAndTransparentObjectsDrawInTheirOrders)
{
    const OrderCase cases[] = {
        {"opaque: nearer first",
         "Geometry",
         {{"far", 8, 0, 0}, {"near", 1, 0, 0}},
         {"near", "far"}},
        {"transparent: farther first",
         "Transparent",
         {{"near", 1, 0, 0}, {"far", 8, 0, 0}},
         {"far", "near"}},
        // Objects made by code take ever lower instance IDs: the newer material comes first.
        {"opaque: the lower material instance ID first, whatever the distance",
         "Geometry",
         {{"near old", 1, 0, 0}, {"far new", 8, 1, 0}},
         {"far new", "near old"}},
        {"transparent: distance before material",
         "Transparent",
         {{"near old", 1, 0, 0}, {"far new", 8, 1, 0}},
         {"far new", "near old"}},
        {"opaque: static batches together, in index order",
         "Geometry",
         {{"near batch 2", 1, 0, 2}, {"far batch 1", 8, 0, 1}, {"mid batch 2", 4, 0, 2}},
         {"far batch 1", "near batch 2", "mid batch 2"}},
        // The one renderer of a static batch, listed last, still orders the unbatched before it.
        {"opaque: unbatched before a static batch, whatever the distance",
         "Geometry",
         {{"mid", 4, 0, 0}, {"far", 8, 0, 0}, {"near batch 1", 1, 0, 1}},
         {"mid", "far", "near batch 1"}},
        // A renderer whose bounds are not finite has no distance: it draws last either way. Listed
        // first, where a key that is equal to every other leaves it in a small sort.
        {"opaque: no distance last",
         "Geometry",
         {{"nowhere", kNoDistance, 0, 0}, {"mid", 4, 0, 0}, {"near", 1, 0, 0}},
         {"near", "mid", "nowhere"}},
        {"transparent: no distance last",
         "Transparent",
         {{"nowhere", kNoDistance, 0, 0}, {"near", 1, 0, 0}, {"far", 8, 0, 0}},
         {"far", "near", "nowhere"}},
    };
    for (const OrderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        renderers.clear();
        Draws().clear();
        Vektu::Material* materials[2] = {&MakeColorMaterial("1, 0, 0, 1", c.queue),
                                         &MakeColorMaterial("0, 1, 0, 1", c.queue)};
        for (const Placed& placed : c.objects)
            MakeRenderer(placed.name, Vector3f(0, 0, placed.z), materials[placed.material])
                .staticBatchIndex = placed.staticBatchIndex;
        DrawLoop();
        EXPECT_EQ(Draws(), c.draws);
    }
}

TEST_F(ForwardVertexRenderLoopTest, LowerQueuesDrawFirstWhateverTheDistance)
{
    MakeRenderer("near geometry", Vector3f(0, 0, 1), &MakeColorMaterial("1, 0, 0, 1", "Geometry"));
    MakeRenderer("far background", Vector3f(0, 0, 20),
                 &MakeColorMaterial("0, 1, 0, 1", "Background"));
    MakeRenderer("near overlay", Vector3f(0, 0, 1), &MakeColorMaterial("0, 0, 1, 1", "Overlay"));
    MakeRenderer("far transparent", Vector3f(0, 0, 20),
                 &MakeColorMaterial("1, 1, 1, 1", "Transparent"));
    DrawLoop();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"far background", "near geometry",
                                                 "far transparent", "near overlay"}));
}

TEST_F(ForwardVertexRenderLoopTest, ObjectsOfTwoPassesDrawTheirFirstPassesFirstEachPassSetUp)
{
    Vektu::Material& twoPasses = MakeMaterial(
        MakeShader("Shader \"Test/Two\" { SubShader { Pass { Lighting Off Color (1, 0, 0, 1) } "
                   "Pass { Lighting Off Color (0, 1, 0, 1) } } }"));
    MakeRenderer("far", Vector3f(0, 0, 8), &twoPasses).noteColor = true;
    MakeRenderer("near", Vector3f(0, 0, 1), &twoPasses).noteColor = true;
    DrawLoop();
    EXPECT_EQ(Draws(),
              (std::vector<std::string>{"near red", "far red", "near green", "far green"}));
}

TEST_F(ForwardVertexRenderLoopTest, AnObjectWithoutASubShaderForItsLightmapStateDrawsNothing)
{
    GiveLevelALightmap();
    // One unlit sub-shader: it serves objects without lightmaps only.
    Vektu::Material& unlit = MakeColorMaterial("1, 0, 0, 1", "Geometry");
    MakeRenderer("lightmapped", Vector3f(0, 0, 1), &unlit)
        .SetLightmap(0, Vector4f(1.0F, 1.0F, 0.0F, 0.0F));
    MakeRenderer("plain", Vector3f(0, 0, 2), &unlit);
    DrawLoop();
    EXPECT_EQ(Draws(), std::vector<std::string>{"plain"});
}

TEST_F(ForwardVertexRenderLoopTest, CameraRenderablesDrawAfterTheObjectsOfTheirQueue)
{
    RecordingRenderable halo("halo");
    RecordingRenderable projector("projector");
    RecordingRenderable overlay("overlay");
    RenderManager& manager = GetRenderManager();
    manager.AddCameraRenderable(&halo, 3000);
    manager.AddCameraRenderable(&projector, 2000);
    manager.AddCameraRenderable(&overlay, 4000);
    MakeRenderer("geometry", Vector3f(0, 0, 1), &MakeColorMaterial("1, 0, 0, 1", "Geometry"));
    MakeRenderer("transparent", Vector3f(0, 0, 1), &MakeColorMaterial("0, 1, 0, 1", "Transparent"));
    MakeRenderer("after transparent", Vector3f(0, 0, 1),
                 &MakeColorMaterial("0, 0, 1, 1", "Transparent+1"));
    DrawLoop();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"geometry", "renderable projector", "transparent",
                                                 "renderable halo", "after transparent",
                                                 "renderable overlay"}));
    Draws().clear();
    DrawLoop(kRenderPathVertex, true);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"geometry", "transparent", "after transparent"}));
    manager.RemoveCameraRenderable(&halo);
    manager.RemoveCameraRenderable(&projector);
    manager.RemoveCameraRenderable(&overlay);
}

TEST_F(ForwardVertexRenderLoopTest, EqualStateIsSetUpOnceACustomBlockOrALightmapChangeAgain)
{
    MakeLight("Sun", kLightDirectional, Vector3f::zero, Quaternionf::identity);
    Vektu::Material& material = MakeColorMaterial("1, 1, 1, 1", "Geometry");
    MakeRenderer("a", Vector3f(0, 0, 1), &material);
    const int oneSetUp = LightColourCalls();
    ASSERT_GT(oneSetUp, 0);

    MakeRenderer("b", Vector3f(0, 0, 2), &material);
    MakeRenderer("c", Vector3f(0, 0, 3), &material);
    EXPECT_EQ(LightColourCalls(), oneSetUp) << "three objects of equal state";

    // Each object with a block of its own: three set-ups.
    MaterialPropertyBlock blocks[3];
    for (int i = 0; i < 3; ++i)
        renderers[i]->SetCustomProperties(&blocks[i]);
    const int threeSetUps = LightColourCalls();
    EXPECT_GT(threeSetUps, oneSetUp);
    renderers[0]->SetCustomProperties(nullptr);
    renderers[2]->SetCustomProperties(nullptr);
    EXPECT_EQ(LightColourCalls(), threeSetUps) << "a custom block shares with neither neighbour";
    renderers[1]->SetCustomProperties(nullptr);

    renderers[1]->SetLightmap(0, Vector4f(1.0F, 1.0F, 0.0F, 0.0F));
    EXPECT_EQ(LightColourCalls(), threeSetUps) << "another lightmap index between two";
    EXPECT_EQ(Draws().size(), 1U + 3U + 3U + 3U + 3U);
}

TEST_F(ForwardVertexRenderLoopTest, MeshRenderersOfEqualStateShareOneSetUpAndOneBatchedDraw)
{
    Light& sun = MakeLight("Sun", kLightDirectional, Vector3f::zero, Quaternionf::identity);
    sun.SetLightmappingMode(Light::kLightmappingRealtimeOnly);
    Texture2D* textures[2];
    for (Texture2D*& texture : textures)
    {
        texture = CreateObjectFromCode<Texture2D>();
        Keep(*texture);
        texture->InitTexture(4, 4, kTextureFormatARGB32, kTextureInitNoMipMap, 1);
        texture->UpdateImageData();
    }
    LightmapData first;
    first.m_Lightmap = PPtr<Texture2D>(textures[0]);
    LightmapData second;
    second.m_Lightmap = PPtr<Texture2D>(textures[1]);
    lightmaps().SetLightmaps({first, second});
    Vektu::Material& material = MakeMaterial(MakeShader(
        "Shader \"Test/Lit Lightmapped\" { SubShader { Pass { Tags { \"LightMode\" = "
        "\"VertexLM\" } Lighting On SetTexture [vektu_Lightmap] { Combine texture * primary } "
        "} Pass { Tags { \"LightMode\" = \"VertexLMRGBM\" } Lighting On SetTexture "
        "[vektu_Lightmap] { Combine texture * primary } } } }"));
    Mesh& quad = MakeMesh();
    MakeLitQuad(quad, -0.2F, -0.2F, 0.2F, 0.2F);
    std::vector<MeshRenderer*> quads;
    for (int i = 0; i < 4; ++i)
    {
        quads.push_back(
            &MakeMeshRenderer("quad " + std::to_string(i), quad, material,
                              Vector3f(-1.5F + static_cast<float>(i), 0, static_cast<float>(i))));
        quads.back()->SetLightmapIndexInt(0);
        quads.back()->SetLightmapST(Vector4f(1, 1, 0, 0));
    }

    // Each with a block of its own: four set-ups, each drawn alone. The first set-up of a frame
    // also turns off the lights the device state forgot; each further one sets the sun again.
    MaterialPropertyBlock blocks[4];
    for (int i = 0; i < 4; ++i)
        quads[i]->SetCustomProperties(&blocks[i]);
    const Frame apart = RenderLevelCounted();
    EXPECT_EQ(apart.draws, 4);
    for (MeshRenderer* renderer : quads)
        renderer->SetCustomProperties(nullptr);

    // Drawn nearest first: all of equal state, one set-up and one dynamic batch (the statistics
    // counted from this frame on, as the player loop resets them at each frame).
    device().ResetFrameStats();
    const Frame equal = RenderLevelCounted();
    EXPECT_EQ(equal.draws, 1);
    EXPECT_EQ(device().GetFrameStats().GetDrawStats().batches, 1);
    const int furtherSetUp = (apart.lightCalls - equal.lightCalls) / 3;
    ASSERT_GT(furtherSetUp, 0);
    ASSERT_EQ(apart.lightCalls, equal.lightCalls + 3 * furtherSetUp);

    // The second with a block of its own: set up for itself, and the third again after it;
    // draws of the first alone, the second alone and the last two as a batch.
    quads[1]->SetCustomProperties(&blocks[1]);
    const Frame custom = RenderLevelCounted();
    EXPECT_EQ(custom.lightCalls, equal.lightCalls + 2 * furtherSetUp);
    EXPECT_EQ(custom.draws, 3);
    quads[1]->SetCustomProperties(nullptr);

    // The third in another lightmap: set up for itself and the last again.
    quads[2]->SetLightmapIndexInt(1);
    const Frame lightmap = RenderLevelCounted();
    EXPECT_EQ(lightmap.lightCalls, equal.lightCalls + 2 * furtherSetUp);
    EXPECT_EQ(lightmap.draws, 3);
}
} // namespace
