/*
 * Checks the renderers that stand for a single draw of a mesh: how they treat bad arguments, what
 * they fix at construction, how they survive the loss of their mesh, and how long they live. A
 * draw is allocated from a memory pool and then either deleted by the test or handed to the list
 * of a camera or of the scene. A camera's list is emptied by that camera's render, while the
 * scene's list stays until it is cleared explicitly.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Tests/Runtime/Camera/CullingTestSupport.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Names;

class IntermediateRendererTest : public SceneTestBase
{
protected:
    void SetUp() override
    {
        SceneTestBase::SetUp();
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 480.0F, 320.0F));
    }
    void TearDown() override
    {
        // DeleteMesh resets the pointer, so a mesh that a test has already destroyed is not
        // destroyed again here.
        if (m_Mesh != nullptr)
            DestroySingleObject(m_Mesh);
        SceneTestBase::TearDown();
        // The render manager outlives the test and must not go on pointing to one of its cameras.
        GetRenderManager().SetCurrentCamera(nullptr);
    }

    // Call this once per test: the fixture remembers a single mesh, and TearDown destroys only
    // that one.
    Mesh& TwoSubMeshMesh()
    {
        m_Mesh =
            NewMeshWithSubMeshes(2, AABB(Vector3f(1.0F, 0.0F, 0.0F), Vector3f(1.0F, 2.0F, 3.0F)));
        return *m_Mesh;
    }
    void DeleteMesh()
    {
        DestroySingleObject(m_Mesh);
        m_Mesh = nullptr;
    }
    // The caller owns the result and must delete it or hand it to a list. The two fixed flags make
    // the draw cast shadows but not receive them, and the material is left empty.
    static IntermediateRenderer* Draw(Mesh* mesh, int layer = 0, int subMesh = 0,
                                      const Matrix4x4f& matrix = Matrix4x4f::identity)
    {
        return new IntermediateRenderer(matrix, mesh, PPtr<Vektu::Material>(), layer, true, false,
                                        subMesh);
    }
    // A camera at the origin looking along +z.
    Camera& MakeCameraAt(const std::string& name)
    {
        return MakeGameObject(name, "Camera").GetComponentT<Camera>();
    }
    // Culls afresh on each call, so the count reflects the lists as they are now. Filtering by
    // renderer type leaves other objects of the scene out.
    static int TransientCount(Camera& camera)
    {
        camera.Cull();
        int count = 0;
        for (const VisibleNode& node : camera.GetVisibleNodes())
            count += node.renderer->GetRendererType() == kRendererIntermediate ? 1 : 0;
        return count;
    }

private:
    Mesh* m_Mesh = nullptr;
};

TEST_F(IntermediateRendererTest, LayersAndSubMeshesOutOfRangeFallBackToZero)
{
    Mesh& mesh = TwoSubMeshMesh();
    struct Case
    {
        int layer;
        int subMesh;
        int expectedLayer;
        int expectedSubMesh;
    };
    // The cases sit on both sides of each limit: 31 is the last layer and 32 the first bad one,
    // and a mesh with two sub-meshes accepts 1 but not 2. Layer 40 has to become 0 and not wrap
    // round to 40 - 32 = 8.
    const Case cases[] = {
        {0, 0, 0, 0}, {31, 1, 31, 1}, {32, 2, 0, 0}, {40, 5, 0, 0}, {-3, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        IntermediateRenderer* draw = Draw(&mesh, c.layer, c.subMesh);
        EXPECT_EQ(draw->GetLayer(), c.expectedLayer) << c.layer;
        // The shift is unsigned because layer 31 uses the top bit.
        EXPECT_EQ(draw->GetLayerMask(), 1U << c.expectedLayer) << c.layer;
        EXPECT_EQ(draw->GetSceneNode().layer, static_cast<uint32_t>(c.expectedLayer));
        EXPECT_EQ(draw->GetSubMeshIndex(), c.expectedSubMesh) << c.subMesh;
        delete draw;
    }
}

TEST_F(IntermediateRendererTest, ConstructionFixesTheTransformAndTheNode)
{
    Mesh& mesh = TwoSubMeshMesh();
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(2.0F, 2.0F, 2.0F));
    matrix.SetPosition(Vector3f(0.0F, 0.0F, 10.0F));
    // The world box follows from the matrix: the centre (1, 0, 0) doubled and moved by 10 along z
    // is (2, 0, 10), and the extent (1, 2, 3) doubled is (2, 4, 6). The inverse scale is 1 / 2.
    IntermediateRenderer* draw = Draw(&mesh, 3, 1, matrix);

    const TransformInfo& info = draw->GetTransformInfo();
    EXPECT_EQ(info.localAABB.GetCenter(), Vector3f(1.0F, 0.0F, 0.0F));
    EXPECT_EQ(info.worldAABB.GetCenter(), Vector3f(2.0F, 0.0F, 10.0F));
    EXPECT_EQ(info.worldAABB.GetExtent(), Vector3f(2.0F, 4.0F, 6.0F));
    EXPECT_EQ(info.transformType, kUniformScaleTransform);
    EXPECT_FLOAT_EQ(info.invScale, 0.5F);
    EXPECT_FALSE(draw->IsTransformInfoDirty() || draw->IsBoundsDirty());
    EXPECT_TRUE(draw->IsVisibleInScene());
    EXPECT_EQ(draw->GetMaterialCount(), 1);
    EXPECT_TRUE(draw->GetCastShadows());
    EXPECT_FALSE(draw->GetReceiveShadows());
    const Vektu::SceneNode& node = draw->GetSceneNode();
    EXPECT_EQ(node.renderer, draw);
    EXPECT_TRUE(node.intermediate);
    EXPECT_FALSE(node.wantsWillRender);
    EXPECT_EQ(node.lodMask, 0U);
    delete draw;

    // A draw without a mesh is allowed and gets a box of no size; other tests here use such draws
    // wherever the geometry does not matter.
    IntermediateRenderer* meshless = Draw(nullptr);
    EXPECT_EQ(meshless->GetTransformInfo().worldAABB.GetExtent(), Vector3f(0.0F, 0.0F, 0.0F));
    delete meshless;
}

TEST_F(IntermediateRendererTest, ADeletedMeshLeavesItsDrawsDrawingNothing)
{
    Mesh& mesh = TwoSubMeshMesh();
    IntermediateRenderer* kept = Draw(&mesh);
    IntermediateRenderer* gone = Draw(&mesh);
    MaterialPropertyBlock block;
    block.AddPropertyFloat(ShadeForm::FastPropertyName(), 1.0F);
    kept->SetPropertyBlock(block);
    EXPECT_NE(kept->GetCustomProperties(), &block) << "the draw keeps its own copy";
    EXPECT_EQ(kept->GetCustomProperties()->GetProperties().size(), 1U);
    // A draw destroyed first leaves the mesh's users, so deleting the mesh never reaches it.
    delete gone;
    DeleteMesh();
    EXPECT_EQ(kept->GetMesh(), nullptr);
    // Nothing is checked after this call: the point is that rendering without a mesh returns
    // normally.
    kept->Render(0, ShadeForm::ChannelAssigns());
    delete kept;
}

TEST_F(IntermediateRendererTest, DrawsComeFromAPoolOf64KiBChunks)
{
    MemoryPool& pool = IntermediateRenderer::GetPool();
    EXPECT_GE(pool.GetBlockSize(), static_cast<int>(sizeof(IntermediateRenderer)));
    // Integer division: blocks of 500 bytes, for example, would give 65536 / 500 = 131 per chunk,
    // with the rest unused.
    EXPECT_EQ(pool.GetBlocksPerBubble(), 64 * 1024 / pool.GetBlockSize());
    IntermediateRenderer* first = Draw(nullptr);
    delete first;
    IntermediateRenderer* again = Draw(nullptr);
    EXPECT_EQ(again, first) << "a freed block is handed out first";
    delete again;
}

TEST_F(IntermediateRendererTest, CameraDrawsLastOneRenderSceneDrawsUntilTheyAreCleared)
{
    // Cameras render through the graphics device.
    HeadlessGfxDevice device(64, 64);
    ASSERT_TRUE(device.IsOpen());
    Camera& a = MakeCameraAt("A");
    Camera& b = MakeCameraAt("B");
    Matrix4x4f ahead;
    // Moved in front of the cameras, which look along +z. Without a mesh the box is a single
    // point, so this position alone decides whether the draw is visible.
    ahead.SetTranslate(Vector3f(0.0F, 0.0F, 10.0F));
    AddIntermediateRenderer(Draw(nullptr, 0, 0, ahead), &a);
    AddIntermediateRenderer(Draw(nullptr, 0, 0, ahead), nullptr);
    EXPECT_EQ(a.GetIntermediateRenderers().size(), 1U);
    EXPECT_EQ(GetTestScene().GetIntermediateRenderers().size(), 1U);

    // A sees its own draw and the scene's, B only the scene's. After A's render one is left for A,
    // and after the scene is cleared none.
    EXPECT_EQ(TransientCount(a), 2);
    EXPECT_EQ(TransientCount(b), 1) << "A's draw is not B's";
    a.Render(0, nullptr, std::string());
    EXPECT_TRUE(a.GetIntermediateRenderers().empty()) << "gone after A's render";
    EXPECT_EQ(TransientCount(a), 1);

    GetTestScene().ClearIntermediateRenderers();
    EXPECT_TRUE(GetTestScene().GetIntermediateRenderers().empty());
    EXPECT_EQ(TransientCount(a), 0);
    EXPECT_EQ(TransientCount(b), 0);
}

TEST_F(IntermediateRendererTest, ClearingAListFromAnIndexKeepsTheEntriesBeforeIt)
{
    IntermediateRenderer* first = Draw(nullptr);
    // The null entry checks that clearing copes with a gap in the list. Clearing from index 1 must
    // leave one of the four entries, and clearing from 0 none.
    IntermediateRenderers list = {first, nullptr, Draw(nullptr), Draw(nullptr)};
    ClearIntermediateRendererList(list, 1);
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0], first);
    ClearIntermediateRendererList(list, 0);
    EXPECT_TRUE(list.empty());
}
} // namespace
