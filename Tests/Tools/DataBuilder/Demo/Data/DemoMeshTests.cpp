// The meshes of the demo's Data folder as the build wrote it, read back through the persistent
// manager as the player reads them.
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// Each test reads through a new manager, while the object model is set up once for the suite.
class DemoMeshTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
        m_Manager->SetPathRemap(PersistentManager::kBuiltinResourcesPath,
                                DataFolder() + "/vektu default resources");
    }
    void TearDown() override
    {
        // The loaded objects are released before the manager that read them is destroyed.
        UnloadStoredObjectsForTests();
        m_Manager.reset();
    }

    static std::string DataFolder()
    {
        // A relative path resolves against the current directory, so tests ask for this folder
        // before they enter it.
        return std::filesystem::absolute(GetBuildFolderForTests() + "/bin/Data");
    }

    // Probes file IDs 1 to 1023 and returns the first mesh with this name, or null. Objects of
    // other classes are fetched too and dropped by the cast. A bare file name works because the
    // tests first make the Data folder current.
    Mesh* FindMesh(const std::string& file, const char* name)
    {
        for (int fileID = 1; fileID < 1024; ++fileID)
        {
            Object* object = PPtr<Object>(m_Manager->GetInstanceIDFromPathAndFileID(file, fileID));
            Mesh* mesh = dynamic_pptr_cast<Mesh>(object);
            if (mesh != nullptr && std::string(mesh->GetName()) == name)
                return mesh;
        }
        return nullptr;
    }

    std::unique_ptr<PathNamePersistentManager> m_Manager;
};

TEST_F(DemoMeshTest, TheDemoPyramidIsStoredWithItsSubMeshesBoundsAndColours)
{
    ScopedCurrentDirectory current(DataFolder());
    Mesh* pyramid = FindMesh("sharedassets0.assets", "Demo Pyramid");
    ASSERT_NE(pyramid, nullptr);
    // One apex and four base corners. The channel test below is an equality, so an extra channel
    // such as normals fails it as well as a missing one.
    EXPECT_EQ(pyramid->GetVertexCount(), 5u);
    EXPECT_EQ(pyramid->GetAvailableChannels(),
              uint32_t(kShaderChannelsVertex | kShaderChannelsColor | kShaderChannelsTexCoord0));
    ASSERT_EQ(pyramid->GetSubMeshCount(), 2);
    // Twelve indices make the four sides. At two bytes an index they fill 24 bytes, which is where
    // the second submesh starts; its base adds two triangles, for six in all.
    EXPECT_EQ(pyramid->GetSubMesh(0).indexCount, 12u);
    EXPECT_EQ(pyramid->GetSubMesh(1).isTriStrip, 2u);
    EXPECT_EQ(pyramid->GetSubMesh(1).firstByte, 24u);
    EXPECT_EQ(pyramid->GetTriangleCount(), 6);
    // The extent is half the size, so the box runs from (-1, 0, -1) to (1, 1, 1). The apex at (0,
    // 1, 0) touches its top, and vertex 3 at (1, 0, 1) is one of its lower corners.
    EXPECT_EQ(pyramid->GetBounds().GetCenter(), Vector3f(0, 0.5F, 0));
    EXPECT_EQ(pyramid->GetBounds().GetExtent(), Vector3f(1, 0.5F, 1));
    std::vector<Vector3f> positions(5);
    pyramid->ExtractVertexArray(positions.data());
    EXPECT_EQ(positions[0], Vector3f(0, 1, 0));
    EXPECT_EQ(positions[3], Vector3f(1, 0, 1));
    std::vector<ColorRGBA32> colors(5);
    pyramid->ExtractColorArray(colors.data());
    EXPECT_EQ(colors[1].r, 255);
    EXPECT_EQ(colors[1].g, 0);
    EXPECT_EQ(colors[4].g, 255);
}

TEST_F(DemoMeshTest, TheDemoPyramidCollidesAsItsSixTrianglesAndItsFiveCorners)
{
    ScopedCurrentDirectory current(DataFolder());
    Mesh* pyramid = FindMesh("sharedassets0.assets", "Demo Pyramid");
    ASSERT_NE(pyramid, nullptr);
    // An equality, so both kinds of cooking must be asked for and no other flag may be set.
    EXPECT_EQ(pyramid->GetMeshUsageFlags(),
              CollisionMeshData::kCookConvexOnLoad | CollisionMeshData::kCookTriangleMeshOnLoad);
    physicskit::TriangleMesh* triangles = pyramid->GetSharedNxMesh();
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->GetVertexCount(), 5);
    EXPECT_EQ(triangles->GetTriangleCount(), 6);
    // All five points are extreme points of the pyramid, so the convex hull must keep each of
    // them.
    physicskit::ConvexMesh* hull = pyramid->GetSharedNxConvexMesh();
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetVertexCount(), 5);
}

// The elbow is turned 45 degrees, so the arm's box, found from its bones, leans left.
TEST_F(DemoMeshTest, TheDemoArmIsSkinnedOnItsShoulderAndElbow)
{
    ScopedCurrentDirectory current(DataFolder());
    SkinnedMeshRenderer* arm = nullptr;
    // The class ID is checked before the object is fetched, so objects of other classes in the
    // scene aren't loaded by this search. The loop ends at the first skinned renderer found.
    for (int fileID = 1; fileID < 1024 && arm == nullptr; ++fileID)
        if (m_Manager->GetClassIDFromPathAndFileID("mainData", fileID) ==
            ClassID(SkinnedMeshRenderer))
            arm = PPtr<SkinnedMeshRenderer>(
                m_Manager->GetInstanceIDFromPathAndFileID("mainData", fileID));
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(arm->GetCachedMesh(), nullptr);
    EXPECT_STREQ(arm->GetCachedMesh()->GetName(), "Demo Arm");
    // Stops the test unless there are exactly two bones, because the next line indexes the second.
    ASSERT_EQ(arm->GetBones().size(), 2u);
    EXPECT_STREQ(arm->GetBones()[1]->GetName(), "Elbow");
    EXPECT_STREQ(arm->GetRootBone()->GetName(), "Shoulder");
    AABB local;
    arm->GetSkinnedMeshLocalAABB(local);
    // The figures follow from the 45 degree turn: 1.1 × 0.7071 = 0.7778 to the left, and 1 +
    // 0.7778 = 1.7778 upwards. The right side stays at 0.1, so an arm left unbent would fail.
    EXPECT_NEAR(local.GetMin().x, -0.7778F, 1e-3F);
    EXPECT_NEAR(local.GetMax().x, 0.1F, 1e-3F);
    EXPECT_NEAR(local.GetMax().y, 1.7778F, 1e-3F);
}

TEST_F(DemoMeshTest, TheBuiltinPrimitivesLoadFromTheDefaultResources)
{
    // A manager local to this test, which finds its file through the remap made in SetUp. That
    // path is absolute, so this test needn't enter the Data folder.
    BuiltinResourceManager resources;
    resources.InitializeResources();
    struct Case
    {
        const char* name;
        uint32_t vertices;
        int triangles;
        Vector3f extent;
    };
    // The counts follow from the shapes: a cube has 6 faces of 4 vertices and 2 triangles, giving
    // 24 and 12, and a plane of 10 by 10 cells has 11 × 11 = 121 vertices and 200 triangles. The
    // "New-" rows expect the same totals as the plain ones, for example 25 × 17 = 425 for the
    // sphere.
    const Case cases[] = {
        {"Cube.fbx", 24, 12, Vector3f(0.5F, 0.5F, 0.5F)},
        {"Plane.fbx", 121, 200, Vector3f(5, 0, 5)},
        {"Sphere.fbx", 25 * 17, 720, Vector3f(0.5F, 0.5F, 0.5F)},
        {"Cylinder.fbx", 42 + 2 * 22, 40 + 40, Vector3f(0.5F, 1, 0.5F)},
        {"Capsule.fbx", 2 * 25 * 9, 768, Vector3f(0.5F, 1, 0.5F)},
        {"New-Plane.fbx", 121, 200, Vector3f(5, 0, 5)},
        {"New-Sphere.fbx", 425, 720, Vector3f(0.5F, 0.5F, 0.5F)},
        {"New-Cylinder.fbx", 86, 80, Vector3f(0.5F, 1, 0.5F)},
        {"New-Capsule.fbx", 450, 768, Vector3f(0.5F, 1, 0.5F)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lookup is by the Mesh class, hence the unchecked cast; a null result passes through
        // it and is caught by the assertion.
        Mesh* mesh = static_cast<Mesh*>(resources.GetResource(ClassID(Mesh), c.name));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices);
        EXPECT_EQ(mesh->GetTriangleCount(), c.triangles);
        // Extents are half sizes, so the plane's 5 means 10 units across, and its flat axis must
        // come out as 0.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(mesh->GetBounds().GetExtent()[axis], c.extent[axis], 1e-4F) << axis;
        EXPECT_TRUE(mesh->HasChannel(kShaderChannelNormal));
        EXPECT_TRUE(mesh->HasChannel(kShaderChannelTexCoord0));
    }
}
} // namespace
