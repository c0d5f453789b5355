/*
 * Checks how a cloth renderer turns the vertices of a simulated InteractiveCloth into draws,
 * vertex uploads and bounds. The fixture makes a physics manager and a red material, and builds
 * flat sheets whose corners fall on known pixels. A test moves the cloth with Step and draws it
 * with Draw, so simulation and rendering happen only when it asks. Results are read from the
 * pixels, the frame statistics, the mapped vertex buffer or the cloth itself. Other tests cover
 * suspending by visibility and the stored form of the renderer.
 */
#include "Runtime/Filters/Cloth/ClothRenderer.h"

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/VBO.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Filters/Mesh/MeshRendererTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Support/Runtime/MeshForTests.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Vektu::InteractiveCloth;

const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);

// Interactive cloths with cloth renderers on the 64 x 64 device in pixel space, simulated in the
// main physics scene as the fixed step steps them: each step runs the cloth's fixed update, then
// the scene by 0.02 seconds. A cloth is a sheet of quads hanging below its game object's
// position in the x-y plane, facing the camera.
class ClothRendererTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        m_Physics = static_cast<PhysicsManager*>(
            Object::Produce(ClassID(PhysicsManager), 0, kMemBaseObject, kCreateOnMainThread));
        m_Physics->Reset();
        // The manager is already in the context when it is woken on the next line.
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Physics);
        m_Physics->AwakeFromLoad(kDefaultAwakeFromLoad);
        // Without lighting the cloth is plain red, so a pixel tells only whether the cloth covers
        // it.
        m_Material = &MakeMaterial(MakeShader("Shader \"Test/Red Cloth\" { SubShader { Pass { "
                                              "Lighting Off Color (1, 0, 0, 1) } } }"));
    }

    // Takes things down in order of use: game objects with their cloths and renderers first, then
    // the meshes they used, then the physics manager, and the shader fixture last.
    void TearDown() override
    {
        // The pointer gives null for an object that is already gone, which is then skipped.
        for (const PPtr<Vektu::GameObject>& gameObject : m_GameObjects)
            if (Vektu::GameObject* alive = gameObject)
                DestroyObjectHighLevel(alive);
        Renderer::UpdateAllRenderers();
        for (Mesh* mesh : m_Meshes)
            DestroyMesh(mesh);
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroySingleObject(m_Physics);
        ShaderAssetTest::TearDown();
    }

    // cells x cells quads of the size; with texture coordinates and colours when asked.
    Mesh& MakeSheet(int cells, float size, bool attributes)
    {
        // A sheet has (cells + 1) * (cells + 1) vertices shared between its quads: 25 for 4 cells.
        // The indices have 16 bits, so cells must not exceed 255, which gives 65536 vertices.
        std::vector<Vector3f> vertices;
        std::vector<Vector3f> normals;
        std::vector<Vector2f> uv;
        const float step = size / static_cast<float>(cells);
        for (int row = 0; row <= cells; ++row)
            for (int column = 0; column <= cells; ++column)
            {
                // Rows run downwards from the origin, so vertex 0 is the top left corner and lies
                // exactly at the game object's position. The tests of the first vertex rely on
                // this.
                vertices.push_back(Vector3f(column * step, -row * step, 0.0F));
                normals.push_back(Vector3f(0.0F, 0.0F, -1.0F));
                uv.push_back(Vector2f(column / float(cells), row / float(cells)));
            }
        std::vector<uint16_t> triangles;
        const int width = cells + 1;
        for (int row = 0; row < cells; ++row)
            for (int column = 0; column < cells; ++column)
            {
                // The corners of one quad are a and b on top, with c and d below them. In a sheet
                // of 4 cells a row has 5 vertices, so row 1, column 2 gives a = 7, b = 8, c = 12
                // and d = 13.
                const uint16_t a = static_cast<uint16_t>(row * width + column);
                const uint16_t b = static_cast<uint16_t>(a + 1);
                const uint16_t c = static_cast<uint16_t>(a + width);
                const uint16_t d = static_cast<uint16_t>(c + 1);
                // The two triangles share the edge from b to c and wind the same way, which agrees
                // with the normals along negative z.
                for (uint16_t index : {a, b, c, b, d, c})
                    triangles.push_back(index);
            }
        Mesh* mesh = NewMesh();
        // The fixture owns the mesh from here on and destroys it in TearDown.
        m_Meshes.push_back(mesh);
        const uint32_t count = static_cast<uint32_t>(vertices.size());
        mesh->SetVertices(vertices.data(), count);
        mesh->SetNormals(normals.data(), count);
        // Without these the mesh has only positions and normals, which is what the test of missing
        // channels needs.
        if (attributes)
        {
            mesh->SetUv(0, uv.data(), count);
            const std::vector<ColorRGBA32> colors(count, ColorRGBA32(10, 20, 30, 255));
            mesh->SetColors(colors.data(), count);
        }
        mesh->SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, false);
        return *mesh;
    }

    // A game object at the position with an interactive cloth on the mesh (none: no mesh) and a
    // cloth renderer drawing it with the red material.
    ClothRenderer& MakeClothRenderer(Mesh* mesh, const Vector3f& position)
    {
        Vektu::GameObject& gameObject =
            CreateGameObject("Flag", "Transform", "InteractiveCloth", "ClothRenderer", nullptr);
        // Remembered for TearDown, so tests need not destroy their cloths.
        m_GameObjects.push_back(&gameObject);
        gameObject.GetComponentT<Transform>().SetPosition(position);
        // With no mesh the cloth has no vertices, the case of empty bounds and nothing to draw.
        if (mesh != nullptr)
            ClothOf(gameObject).SetMesh(PPtr<Mesh>(mesh));
        ClothRenderer& renderer = gameObject.GetComponentT<ClothRenderer>();
        renderer.SetMaterial(m_Material, 0);
        return renderer;
    }

    // A 32-unit sheet whose top left corner is at (16, 48): pixels 16 to 48 both ways.
    ClothRenderer& MakeSquareFlag(bool attributes = true)
    {
        return MakeClothRenderer(&MakeSheet(4, 32.0F, attributes), Vector3f(16, 48, 0));
    }

    static InteractiveCloth& ClothOf(Vektu::GameObject& gameObject)
    {
        // Dereferenced unchecked, so the game object must have the component.
        return *gameObject.QueryComponentT<InteractiveCloth>();
    }
    static InteractiveCloth& ClothOf(ClothRenderer& renderer)
    {
        return ClothOf(*renderer.GetGameObject());
    }

    // Zero steps is allowed and leaves the cloth as it is, which the upload table uses.
    void Step(ClothRenderer& renderer, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            // The cloth's own update comes before the scene step in each round, and the results
            // are fetched before the next round begins.
            ClothOf(renderer).FixedUpdate();
            physicskit::Scene* scene = GetDynamicsScene();
            scene->Simulate(0.02F);
            scene->FetchResults(true);
        }
    }

    // The render loop's draw of the renderer alone, after a fresh clear.
    void Draw(ClothRenderer& renderer, const ShadeForm::ChannelAssigns& channels)
    {
        // Each draw starts from opaque black, so red left by an earlier draw cannot be taken for
        // the cloth's new place.
        const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
        device().Clear(kGfxClearColor | kGfxClearDepth, black, 1.0F, 0);
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        const TransformInfo& info = renderer.GetTransformInfo();
        // The renderer's own matrix is set up before drawing, since Render is called here without
        // the loop that would do it.
        GLSetupMatrix(info.worldMatrix, info.transformType);
        renderer.Render(0, channels);
    }

    // Makes the material's pass current and returns the channels it reads. It runs as an argument,
    // before the body of Draw.
    const ShadeForm::ChannelAssigns& Pass() { return *m_Material->SetPass(0); }

    // The first position the buffer holds.
    static Vector3f FirstUploadedPosition(ClothRenderer& renderer)
    {
        VertexBufferData data;
        renderer.GetClothVBO()->MapVertexBuffer(data);
        // Copied while the buffer is mapped, because the pointer must not be used after unmapping.
        const Vector3f first = *static_cast<const Vector3f*>(data.channel[kShaderChannelVertex]);
        renderer.GetClothVBO()->UnmapVertexBuffer();
        return first;
    }
    // Plants a position in the buffer that the cloth does not have. A later upload overwrites it,
    // so finding it again proves that nothing was uploaded.
    static void MarkFirstUploadedPosition(ClothRenderer& renderer, const Vector3f& marker)
    {
        VertexBufferData data;
        renderer.GetClothVBO()->MapVertexBuffer(data);
        *static_cast<Vector3f*>(data.channel[kShaderChannelVertex]) = marker;
        renderer.GetClothVBO()->UnmapVertexBuffer();
    }

    PhysicsManager* m_Physics = nullptr;
    Vektu::Material* m_Material = nullptr;
    // Object pointers and not raw ones, so TearDown can tell which game objects still exist.
    std::vector<PPtr<Vektu::GameObject>> m_GameObjects;
    std::vector<Mesh*> m_Meshes;
};

TEST_F(ClothRendererTest, TheClothIsDrawnWhereItsSimulatedVerticesAreInTheWorld)
{
    ClothRenderer& renderer = MakeSquareFlag();
    EXPECT_EQ(renderer.GetRendererType(), kRendererCloth);
    Draw(renderer, Pass());
    // The square covers 16 to 48 both ways with y pointing up. The two red points lie 4 pixels
    // inside opposite corners, the two black ones 8 pixels outside the left and the top edge.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(20, 44), kRed, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(44, 20), kRed, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(8, 32), kBlack, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(32, 56), kBlack, 2));
    EXPECT_EQ(device().GetFrameStats().GetDrawStats().calls, 1);
    // 4 x 4 quads of two triangles each.
    EXPECT_EQ(device().GetFrameStats().GetDrawStats().triangles, 32);

    // Falling freely for 1.5 seconds, about 11 pixels, it leaves the top of its square.
    Step(renderer, 75);
    Draw(renderer, Pass());
    // The top edge sinks from 48 to about 37, which uncovers y = 46, and the bottom edge from 16
    // to about 5, which covers y = 12.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(32, 46), kBlack, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(32, 12), kRed, 2));
}

TEST_F(ClothRendererTest, VerticesAreUploadedOnlyWhenTheyChangedOrTheDrawWantsNewChannels)
{
    ClothRenderer& renderer = MakeSquareFlag();
    const ShadeForm::ChannelAssigns positions = ChannelsReading(kShaderChannelsVertex);
    const ShadeForm::ChannelAssigns textured =
        ChannelsReading(kShaderChannelsVertex | kShaderChannelsTexCoord0);
    const Vector3f marker(-7, -7, -7);
    Draw(renderer, positions);
    EXPECT_EQ(renderer.GetUploadedChannels(), uint32_t(kShaderChannelsVertex));
    // A count of zero means the draw has consumed the simulated vertices, so another draw without
    // a step finds nothing new.
    EXPECT_EQ(ClothOf(renderer).GetNumVerticesFromPhysics(), 0u) << "the results were used";
    EXPECT_EQ(FirstUploadedPosition(renderer), Vector3f(16, 48, 0));

    struct Case
    {
        const char* name;
        int steps;
        const ShadeForm::ChannelAssigns* channels;
        bool uploads;
    };
    // The rows depend on their order, as each starts with the buffer the last one left. The third
    // adds texture coordinates to it, and only because of that can the fourth ask for fewer
    // channels than are there.
    const Case cases[] = {
        {"drawn again without a step", 0, &positions, false},
        {"after a step", 1, &positions, true},
        {"wanting texture coordinates", 0, &textured, true},
        {"wanting fewer channels than uploaded", 0, &positions, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The mark is set before the step and the draw, so any upload in this round replaces it.
        MarkFirstUploadedPosition(renderer, marker);
        Step(renderer, c.steps);
        Draw(renderer, *c.channels);
        // The mark must survive exactly in the rows that expect no upload.
        EXPECT_EQ(FirstUploadedPosition(renderer) == marker, !c.uploads);
    }
    // Asking for fewer channels in the last row has not reduced the set.
    EXPECT_EQ(renderer.GetUploadedChannels(),
              uint32_t(kShaderChannelsVertex | kShaderChannelsTexCoord0));
}

TEST_F(ClothRendererTest, ArraysShorterThanThePositionsAreMissingAndColoursAreMadeUpWhite)
{
    ClothRenderer& renderer = MakeSquareFlag(false);
    InteractiveCloth& cloth = ClothOf(renderer);
    // The test means nothing if the sheet brought texture coordinates of its own.
    ASSERT_TRUE(cloth.GetUV().empty());
    const uint32_t wanted = kShaderChannelsVertex | kShaderChannelsNormal | kShaderChannelsColor |
                            kShaderChannelsTexCoord0 | kShaderChannelsTexCoord1;
    Draw(renderer, ChannelsReading(wanted));
    // Channels without data count as uploaded too; the missing ones are listed separately.
    EXPECT_EQ(renderer.GetUploadedChannels(), wanted);
    // Colours are wanted and absent from the mesh as well, but they are not listed here because
    // white ones are filled in.
    EXPECT_EQ(renderer.GetMissingChannels(),
              uint32_t(kShaderChannelsTexCoord0 | kShaderChannelsTexCoord1));
    // The colours made up must match the rendered vertices one for one.
    ASSERT_EQ(cloth.GetColors().size(), cloth.GetVerticesForRendering().size());
    for (const ColorRGBA32& color : cloth.GetColors())
        EXPECT_EQ(color, ColorRGBA32(255, 255, 255, 255));

    // The sheet's own colours are drawn as they are.
    ClothRenderer& coloured = MakeClothRenderer(&MakeSheet(2, 8.0F, true), Vector3f(0, 8, 0));
    Draw(coloured, ChannelsReading(wanted));
    // The mesh has the first set of texture coordinates only, so the second stays missing.
    EXPECT_EQ(coloured.GetMissingChannels(), uint32_t(kShaderChannelsTexCoord1));
    EXPECT_EQ(ClothOf(coloured).GetColors()[0], ColorRGBA32(10, 20, 30, 255));
}

TEST_F(ClothRendererTest, LeavingTheViewSuspendsTheClothOnceAndComingBackResumesItOnce)
{
    for (bool pause : {true, false})
    {
        SCOPED_TRACE(pause ? "pausing" : "not pausing");
        // Each round makes a new flag, so no suspension is carried over from the round before.
        ClothRenderer& renderer = MakeSquareFlag();
        renderer.SetPauseWhenNotVisible(pause);
        InteractiveCloth& cloth = ClothOf(renderer);
        // Becoming visible without having been paused must not resume anything, so the count stays
        // at 0.
        renderer.RendererBecameVisible();
        EXPECT_EQ(cloth.GetSuspendCount(), 0);
        renderer.RendererBecameInvisible();
        // Told twice, the renderer must suspend only once. A count of 2 would keep the cloth
        // suspended after a single resume.
        renderer.RendererBecameInvisible();
        EXPECT_EQ(cloth.GetSuspendCount(), pause ? 1 : 0);
        EXPECT_EQ(renderer.IsPausedByVisibility(), pause);
        EXPECT_EQ(cloth.IsSuspended(), pause);

        // Out of view and paused, it hangs still.
        const Vector3f before = cloth.GetVertices()[0];
        Step(renderer, 5);
        // Works both ways: the paused cloth has not moved at all, and the one not paused must
        // have.
        EXPECT_EQ(cloth.GetVertices()[0] == before, pause);

        renderer.RendererBecameVisible();
        // The second call must not resume again, which would undo a suspension that the renderer
        // did not make.
        renderer.RendererBecameVisible();
        EXPECT_EQ(cloth.GetSuspendCount(), 0);
        EXPECT_FALSE(renderer.IsPausedByVisibility());
        EXPECT_FALSE(cloth.IsSuspended());
    }
}

TEST_F(ClothRendererTest, BoundsFollowTheSimulatedVerticesEachTimeTheClothIsDrawnAfterAChange)
{
    ClothRenderer& renderer = MakeSquareFlag();
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    // The sheet spans 16 to 48 on both axes, so its center is 32 and its extent 16.
    EXPECT_EQ(bounds.GetCenter(), Vector3f(32, 32, 0)) << "read from the cloth the first time";
    EXPECT_EQ(bounds.GetExtent(), Vector3f(16, 16, 0));
    // Relative to the game object at (16, 48): 32 - 16 = 16 and 32 - 48 = -16.
    EXPECT_EQ(renderer.GetTransformInfo().localAABB.GetCenter(), Vector3f(16, -16, 0));
    // The simulated vertices are already in world space, so the position must not be applied a
    // second time.
    EXPECT_TRUE(renderer.GetTransformInfo().worldMatrix.IsIdentity());

    // Unseen, the bounds stay; drawn, they follow the fall.
    Step(renderer, 25);
    renderer.GetWorldAABB(bounds);
    EXPECT_EQ(bounds.GetCenter(), Vector3f(32, 32, 0));
    Draw(renderer, Pass());
    renderer.GetWorldAABB(bounds);
    // The expected box is built from the vertices the cloth hands out for rendering, so it need
    // not predict the simulation.
    MinMaxAABB fallen;
    for (const Vector3f& position : ClothOf(renderer).GetVerticesForRendering())
        fallen.Encapsulate(position);
    // 25 steps of 0.02 make half a second, in which the center falls by a little more than one
    // unit from 32.
    EXPECT_LT(bounds.GetCenter().y, 31.0F);
    EXPECT_EQ(bounds.GetCenter(), AABB::FromMinMaxAABB(fallen).GetCenter());
    EXPECT_EQ(bounds.GetExtent(), AABB::FromMinMaxAABB(fallen).GetExtent());

    ClothRenderer& empty = MakeClothRenderer(nullptr, Vector3f(5, 5, 5));
    empty.GetWorldAABB(bounds);
    // The empty box lies at the world's origin and not at the game object's position of (5, 5, 5).
    EXPECT_EQ(bounds.GetCenter(), Vector3f::zero);
    EXPECT_EQ(bounds.GetExtent(), Vector3f::zero);
    // The counter already includes the draw above, so it is compared with its value just before
    // and not with zero.
    const int calls = device().GetFrameStats().GetDrawStats().calls;
    Draw(empty, Pass());
    EXPECT_EQ(device().GetFrameStats().GetDrawStats().calls, calls) << "nothing to draw";
}

TEST_F(ClothRendererTest, TheStoredRecordEndsWithThePauseFlagWhichResetSetsAgain)
{
    ClothRenderer& renderer = MakeSquareFlag();
    const TypeTree tree = DescribeObject(renderer);
    ASSERT_FALSE(tree.m_Children.empty());
    // The order of the fields is part of the stored form, so a new field must not slip in behind
    // this one unnoticed.
    EXPECT_EQ(tree.m_Children.back().m_FieldName, "m_PauseWhenNotVisible");
    EXPECT_EQ(tree.m_Children.back().m_TypeName, "bool");
    EXPECT_EQ(std::prev(tree.m_Children.end(), 2)->m_FieldName, "m_LightProbeAnchor");

    renderer.SetPauseWhenNotVisible(false);
    const dynamic_array<unsigned char> stored = WriteObject(renderer);
    // The flag is stored as false and reset to true, so the false read back below can only come
    // from the record.
    renderer.Reset();
    EXPECT_TRUE(renderer.GetPauseWhenNotVisible());
    ReadObject(renderer, stored);
    EXPECT_FALSE(renderer.GetPauseWhenNotVisible());
}
} // namespace
