/*
 * Checks that mesh drawing picks the right sub-meshes, applies the right matrices and puts the
 * device's matrices back. The fixture builds small white meshes in pixel units, so a test can work
 * out by hand which pixels of the 64 x 64 target a quad covers and read a few of them back. Frame
 * statistics and a counter of GL calls tell how many draws were made where pixels would not. The
 * object model has to be up before the first mesh is created, and the meshes stay in a list until
 * TearDown destroys them.
 */
#include "Runtime/Graphics/DrawUtil.h"

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kWhite(255, 255, 255, 255);

Matrix4x4f Translation(float x, float y)
{
    Matrix4x4f m = Matrix4x4f::identity;
    // The matrix is stored column by column, so elements 12 and 13 are the x and y of its
    // translation column.
    m[12] = x;
    m[13] = y;
    return m;
}

// Meshes of positions drawn in white on the 64 x 64 pixel space.
class DrawUtilTest : public HeadlessPixelSpaceTest
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    void SetUp() override
    {
        HeadlessPixelSpaceTest::SetUp();
        positions.Bind(kShaderChannelVertex, kVertexCompVertex);
    }

    void TearDown() override
    {
        for (Mesh* mesh : meshes)
            DestroySingleObject(mesh);
    }

    // Three 8 x 8 pixel quads along x at 0, 16 and 32, one sub-mesh each: sub-mesh 0 holds one
    // triangle of its quad, the others both.
    Mesh& ThreeQuads()
    {
        // The list keeps the pointer for TearDown, while the caller gets a reference to the mesh
        // itself, which stays valid when the list grows.
        Mesh& mesh = *meshes.emplace_back(CreateObjectFromCode<Mesh>());
        std::vector<Vector3f> corners;
        for (int quad = 0; quad < 3; ++quad)
            for (const auto& corner :
                 {std::pair(0, 0), std::pair(0, 8), std::pair(8, 0), std::pair(8, 8)})
                corners.emplace_back(static_cast<float>(quad * 16 + corner.first),
                                     static_cast<float>(corner.second), 0.0F);
        mesh.SetVertices(corners.data(), static_cast<uint32_t>(corners.size()));
        mesh.SetSubMeshCount(3);
        for (int quad = 0; quad < 3; ++quad)
        {
            // The sub-meshes share one vertex array, so each one's indices start at its own four
            // corners: quad 2 uses 8, 9, 10 and 10, 9, 11.
            const uint16_t first = static_cast<uint16_t>(quad * 4);
            const uint16_t indices[6] = {first,
                                         static_cast<uint16_t>(first + 1),
                                         static_cast<uint16_t>(first + 2),
                                         static_cast<uint16_t>(first + 2),
                                         static_cast<uint16_t>(first + 1),
                                         static_cast<uint16_t>(first + 3)};
            // A count of 3 stops after the first triangle, with corners (0, 0), (0, 8) and (8, 0),
            // so quad 0 lacks its upper right half.
            mesh.SetTriangles(indices, quad == 0 ? 3 : 6, quad, false);
        }
        return mesh;
    }

    Mesh& Quad(float size)
    {
        Mesh& mesh = *meshes.emplace_back(CreateObjectFromCode<Mesh>());
        const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(0, size, 0), Vector3f(size, 0, 0),
                                     Vector3f(size, size, 0)};
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        mesh.SetVertices(corners, 4);
        mesh.SetTriangles(indices, 6, 0, false);
        return mesh;
    }

    bool Lit(int x, int y) const { return PixelNear(headless.ReadPixel(x, y), kWhite, 2); }
    bool Dark(int x, int y) const { return PixelNear(headless.ReadPixel(x, y), kBlack, 2); }

    ShadeForm::ChannelAssigns positions;
    std::vector<Mesh*> meshes;
};

// An index past the end falls back to the last sub-mesh and a negative one to the first. The
// triangle count tells the two ends apart: 3 and 99 draw 2 triangles, -4 draws the single one of
// sub-mesh 0.
TEST_F(DrawUtilTest, DrawVBOMeshRawClampsTheSubMeshIndex)
{
    Mesh& mesh = ThreeQuads();
    uint32_t missing = 0;
    VBO* vbo = mesh.GetSharedVBO(kShaderChannelsVertex, missing);
    ASSERT_NE(vbo, nullptr);
    const struct
    {
        int subset;
        int triangles;
    } cases[] = {{0, 1}, {1, 2}, {2, 2}, {3, 2}, {99, 2}, {-4, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.subset);
        // The statistics start from zero for each case, so that the expected single call is the
        // one made just below.
        device().ResetFrameStats();
        DrawUtil::DrawVBOMeshRaw(*vbo, mesh, positions, c.subset, missing);
        EXPECT_EQ(device().GetFrameStats().GetDrawStats().calls, 1);
        EXPECT_EQ(device().GetFrameStats().GetDrawStats().triangles, c.triangles);
    }
}

TEST_F(DrawUtilTest, AMeshWithoutSubMeshesOrIndicesDrawsNothing)
{
    Mesh& mesh = Quad(8);
    uint32_t missing = 0;
    VBO* vbo = mesh.GetSharedVBO(kShaderChannelsVertex, missing);
    ASSERT_NE(vbo, nullptr);
    // The buffer was fetched while the mesh still had its sub-mesh, so the raw draw gets a real
    // VBO and must stop because of the sub-mesh count.
    mesh.SetSubMeshCount(0);
    GLCallCounter calls;
    DrawUtil::DrawVBOMeshRaw(*vbo, mesh, positions, 0, missing);
    DrawUtil::DrawMeshRaw(positions, mesh, 0);
    DrawUtil::DrawMesh(positions, mesh, Matrix4x4f::identity, -1);
    EXPECT_EQ(calls.Count("glDrawElements"), 0) << calls.Summary();
}

// The matrix passed in takes the place of the device's world matrix instead of adding to it. With
// the world offset of (3, 4) added, quad 0 would start at (13, 24) and pixel (12, 22) would stay
// dark.
TEST_F(DrawUtilTest, DrawMeshOfEverySubMeshLeavesTheMatricesAsTheyWere)
{
    Mesh& mesh = ThreeQuads();
    const Matrix4x4f view = Translation(0, 20);
    const Matrix4x4f world = Translation(3, 4);
    device().SetViewMatrix(view.GetPtr());
    device().SetWorldMatrix(world.GetPtr());
    GLCallCounter calls;
    DrawUtil::DrawMesh(positions, mesh, Translation(10, 0), -1);
    EXPECT_EQ(calls.Count("glDrawElements"), 3);
    // Each quad at x + 10, y + 20 under the view; sub-mesh 0 is only its lower left half.
    EXPECT_TRUE(Lit(12, 22));
    // Pixel (17, 27) is (7, 7) within quad 0, beyond the diagonal x + y = 8 where its one triangle
    // ends.
    EXPECT_TRUE(Dark(17, 27));
    EXPECT_TRUE(Lit(30, 24));
    EXPECT_TRUE(Lit(46, 24));
    // Pixel (40, 24) is x 30 in the mesh, in the gap between quad 1, which ends at 24, and quad 2,
    // which starts at 32.
    EXPECT_TRUE(Dark(40, 24));
    EXPECT_TRUE(CompareApproximately(device().GetViewMatrix(), view, 1e-6F));
    EXPECT_TRUE(CompareApproximately(device().GetWorldMatrix(), world, 1e-6F));

    // One sub-mesh only.
    headless.SetUpPixelSpace();
    // Sub-mesh 2 now sits at x 32 - 40 and y 0 - 8, without the earlier offsets. Pixel (20, 4)
    // lies in quad 1, which must not be drawn.
    DrawUtil::DrawMesh(positions, mesh, Matrix4x4f::identity, 2);
    EXPECT_TRUE(Lit(36, 4));
    EXPECT_TRUE(Dark(20, 4));
}

TEST_F(DrawUtilTest, DrawMeshFromAPositionAndRotationUnderTheCurrentCamera)
{
    Mesh& mesh = Quad(10);
    Vektu::GameObject& cameraObject = CreateGameObject("camera", "Camera", nullptr);
    Camera& camera = cameraObject.GetComponentT<Camera>();
    camera.SetWorldToCameraMatrix(Translation(0, 20));
    RenderManager& renderManager = GetRenderManager();
    // The render manager outlives this test, so its camera is remembered here and put back before
    // the test's own camera is destroyed.
    Camera* previous = renderManager.GetCurrentCamera();
    renderManager.SetCurrentCamera(&camera);

    // A quarter turn about z puts the quad at x 20 - 30 from (30, 10); the camera lifts it by 20.
    DrawUtil::DrawMesh(positions, mesh, Vector3f(30, 10, 0),
                       AxisAngleToQuaternion(Vector3f(0, 0, 1), kPI / 2), 0);
    EXPECT_TRUE(Lit(25, 35));
    // Pixel (35, 35) would be lit if the rotation were ignored, and (25, 15) if the camera's lift
    // of 20 were.
    EXPECT_TRUE(Dark(35, 35));
    EXPECT_TRUE(Dark(25, 15));
    EXPECT_TRUE(CompareApproximately(device().GetViewMatrix(), Matrix4x4f::identity, 1e-6F));

    renderManager.SetCurrentCamera(previous);
    DestroyObjectHighLevel(&cameraObject);
}
} // namespace
