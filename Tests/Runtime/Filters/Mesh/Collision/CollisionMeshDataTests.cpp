// A mesh's collision data against the real kit: what is extracted and welded, what the cooker is
// handed for each kind of transform, the shared kit meshes and their staleness, and cooking on the
// loading thread. Kit triangle meshes are probed with the simulation library's own ray test.
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>

namespace
{
// Copies into a standard vector, which the test macros can compare with the expected lists and
// print.
template <class T>
std::vector<T> ToVector(const dynamic_array<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

struct SubMeshIndices
{
    std::vector<uint16_t> indices;
    // A strip of n indices forms n - 2 triangles, each sharing two corners with the one before; a
    // list takes three indices per triangle.
    bool strip;
};

void Fill(Mesh& mesh, const std::vector<Vector3f>& positions,
          const std::vector<SubMeshIndices>& subMeshes)
{
    // Positions go first and the sub-mesh count second, so that the indices set below refer to
    // existing vertices and to an existing sub-mesh.
    mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    mesh.SetSubMeshCount(static_cast<uint32_t>(subMeshes.size()));
    for (size_t i = 0; i < subMeshes.size(); ++i)
        mesh.SetTriangles(subMeshes[i].indices.data(),
                          static_cast<uint32_t>(subMeshes[i].indices.size()), static_cast<int>(i),
                          subMeshes[i].strip);
}

// Two unit squares facing +y: A on y = 0 over x 0..1 as a strip (triangles 0 and 1), B on y = 1
// over x 2..3 as a list (triangles 2 and 3). Both z 0..1.
void MakeSteps(Mesh& mesh)
{
    // The strip 0, 1, 2, 3 stands for the triangles 0 1 2 and 2 1 3. In each square the first
    // triangle covers the half with the smaller x + z, which is why probes at 0.25 and 0.75 hit
    // different triangles.
    Fill(mesh,
         {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(1, 0, 1),
          Vector3f(2, 1, 0), Vector3f(2, 1, 1), Vector3f(3, 1, 0), Vector3f(3, 1, 1)},
         {{{0, 1, 2, 3}, true}, {{4, 5, 6, 6, 5, 7}, false}});
}

// The corners of a unit cube around the origin as twelve list triangles.
void MakeCube(Mesh& mesh)
{
    std::vector<Vector3f> corners;
    // The bits of i choose the sides: bit 0 for x, bit 1 for y and bit 2 for z. Corner 5, for
    // example, is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        corners.push_back(
            Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    Fill(mesh, corners,
         {{{0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
            2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5},
           false}});
}

// A triangle of -1 means that nothing was hit. The fraction runs from 0 at the ray's start to 1 at
// its end, so a cast over 20 units hits at height 10 - 20 x fraction.
struct RayHit
{
    int triangle = -1;
    float fraction = 1.0f;
    btVector3 normal;
};

// The nearest triangle a ray from above (x, 10, z) straight down to (x, -10, z) crosses, with
// the normal of the triangle's own winding.
RayHit CastDown(const physicskit::TriangleMesh& mesh, float x, float z)
{
    // Without the flag, the library turns the normal of a triangle hit from behind towards the
    // ray, and a wrongly wound triangle would look right.
    struct Nearest : btTriangleRaycastCallback
    {
        Nearest(const btVector3& from, const btVector3& to)
            : btTriangleRaycastCallback(from, to, kF_KeepUnflippedNormal)
        {
        }
        btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangle) override
        {
            // The comparison is strict, so of two hits at the same distance the one reported first
            // is kept.
            if (fraction < hit.fraction)
                hit = RayHit{triangle, fraction, normal};
            // The returned fraction becomes the limit for further hits, so triangles behind the
            // nearest one are no longer reported.
            return hit.fraction;
        }
        RayHit hit;
    };
    const btVector3 from(x, 10, z);
    const btVector3 to(x, -10, z);
    Nearest nearest(from, to);
    // Walks the mesh's own bounding volume tree, so the probe tests the cooked tree as well as the
    // triangles.
    mesh.GetTree().performRaycast(&nearest, from, to);
    return nearest.hit;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(x, y, z));
    return matrix;
}

Matrix4x4f Identity()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    return matrix;
}

// A thread of the engine's own that runs a function, as the loading thread does.
class LoadingThread
{
public:
    // The function is stored before the thread starts in the constructor's body, since Entry may
    // call it at once through this.
    explicit LoadingThread(std::function<void()> function)
        : m_Function(std::move(function))
    {
        m_Thread.Run(&LoadingThread::Entry, this);
    }
    // Waits for the function to return, so whatever it captured by reference only has to outlive
    // this object.
    ~LoadingThread() { m_Thread.WaitForExit(false); }

private:
    // Static because the thread runs a plain function with one pointer argument; that pointer
    // carries the object back in.
    static void* Entry(void* self)
    {
        static_cast<LoadingThread*>(self)->m_Function();
        return nullptr;
    }

    std::function<void()> m_Function;
    Thread m_Thread;
};
} // namespace

// Gives each test a running physics kit and tracks what it creates. Meshes from Make() are
// destroyed on teardown together with the shared kit meshes they own, while kit meshes from Cook()
// have no owner and are released by hand.
class CollisionMeshDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        sdk = GetDynamicsSDK();
        ASSERT_NE(sdk, nullptr);
        // Cooking needs its own initialisation besides the SDK; without it the tests would fail
        // later and less clearly.
        ASSERT_TRUE(physicskit::IsCookingInitialized());
    }
    void TearDown() override
    {
        for (Mesh* mesh : meshes)
            DestroyMesh(mesh);
        // The SDK is fetched anew instead of using the member, since a test may restart the kit.
        for (physicskit::TriangleMesh* mesh : triangleMeshes)
            GetDynamicsSDK()->ReleaseTriangleMesh(*mesh);
        for (physicskit::ConvexMesh* mesh : convexMeshes)
            GetDynamicsSDK()->ReleaseConvexMesh(*mesh);
    }

    Mesh& Make()
    {
        // The vector holds pointers, so references handed out earlier stay valid when it grows.
        meshes.push_back(NewMesh());
        return *meshes.back();
    }
    // A kit mesh cooked privately, released after the test.
    KitCollisionMesh Cook(Mesh& mesh, bool convex, const Matrix4x4f& transform, int type)
    {
        // The type is passed as an int because the tests combine transform flags with a bitwise
        // or, which does not yield the enum itself.
        KitCollisionMesh cooked =
            CreateNxTriangleMesh(&mesh, convex, transform, static_cast<TransformType>(type));
        // Only what was really made is recorded; cooking an empty mesh returns neither kind.
        if (cooked.triangleMesh != nullptr)
            triangleMeshes.push_back(cooked.triangleMesh);
        if (cooked.convexMesh != nullptr)
            convexMeshes.push_back(cooked.convexMesh);
        return cooked;
    }

    physicskit::Sdk* sdk = nullptr;
    std::vector<Mesh*> meshes;
    std::vector<physicskit::TriangleMesh*> triangleMeshes;
    std::vector<physicskit::ConvexMesh*> convexMeshes;
};

TEST_F(CollisionMeshDataTest, ExtractionWeldsPositionsAndListsEveryNonDegenerateTriangle)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0), e(2, 2, 2);
    struct Case
    {
        const char* name;
        std::vector<Vector3f> positions;
        std::vector<SubMeshIndices> subMeshes;
        // Welding keeps the first of equal positions and the order of first appearance. In the
        // split quad a b c c b d, the corners 3, 4 and 5 therefore become 2, 1 and 3.
        std::vector<Vector3f> weldedPositions;
        // The indices refer to the welded positions, not to the mesh's own vertices.
        std::vector<uint16_t> triangles;
    };
    // In the strip 0 1 2 3 3 4 4 0 1, the four triangles that repeat the 3 or the 4 have no area
    // and vanish. The last one, 4 0 1, starts at the even place 6, so its corners are not swapped.
    const Case cases[] = {
        {"all distinct",
         {a, b, c, d},
         {{{0, 1, 2, 2, 1, 3}, false}},
         {a, b, c, d},
         {0, 1, 2, 2, 1, 3}},
        // The corners of each triangle are its own, as with split normals or texture seams.
        {"a quad of split corners",
         {a, b, c, c, b, d},
         {{{0, 1, 2, 3, 4, 5}, false}},
         {a, b, c, d},
         {0, 1, 2, 2, 1, 3}},
        // Odd strip triangles swap their first two corners; degenerate ones are left out.
        {"a strip with degenerate joins",
         {a, b, c, d, e},
         {{{0, 1, 2, 3, 3, 4, 4, 0, 1}, true}},
         {a, b, c, d, e},
         {0, 1, 2, 2, 1, 3, 4, 0, 1}},
        {"a strip and a list in sub-mesh order",
         {a, b, c, d, e},
         {{{0, 1, 2, 3}, true}, {{4, 0, 1}, false}},
         {a, b, c, d, e},
         {0, 1, 2, 2, 1, 3, 4, 0, 1}},
        {"a vertex no triangle uses is kept",
         {a, b, c, e},
         {{{0, 1, 2}, false}},
         {a, b, c, e},
         {0, 1, 2}},
        {"an empty sub-mesh", {a, b, c}, {{{}, false}, {{2, 1, 0}, false}}, {a, b, c}, {2, 1, 0}},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = Make();
        Fill(mesh, c.positions, c.subMeshes);
        dynamic_array<Vector3f> positions;
        dynamic_array<uint16_t> triangles;
        dynamic_array<uint16_t> remap;
        ASSERT_TRUE(CollisionMeshData::ExtractFromMesh(mesh, positions, triangles, remap))
            << c.name;
        EXPECT_EQ(ToVector(positions), c.weldedPositions) << c.name;
        EXPECT_EQ(ToVector(triangles), c.triangles) << c.name;
    }

    Mesh& empty = Make();
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> triangles;
    dynamic_array<uint16_t> remap;
    // A mesh without geometry makes the extraction return false, and each way to a kit mesh then
    // answers with nothing instead of an empty kit object.
    EXPECT_FALSE(CollisionMeshData::ExtractFromMesh(empty, positions, triangles, remap));
    EXPECT_EQ(empty.GetSharedNxMesh(), nullptr);
    EXPECT_EQ(empty.GetSharedNxConvexMesh(), nullptr);
    EXPECT_TRUE(Cook(empty, false, Identity(), kTransformNoScale).IsNull());
}

// A damaged record may understate a strip's stored triangle count, or give a list a count of
// indices that is no multiple of three (its vertex range widened to hold the stray index, so the
// load's range check passes it). The extraction counts a strip's triangles itself, so it neither
// loses any nor writes past the room it made, and leaves a list's stray indices out, so the
// triangles after them stay whole.
TEST_F(CollisionMeshDataTest, DamagedSubMeshCountsNeitherLoseNorShiftTriangles)
{
    // Eight distinct points in two rows, so welding changes no index and the expected triangles
    // can be read straight from the sub-meshes.
    std::vector<Vector3f> positions;
    for (int i = 0; i < 8; ++i)
        positions.push_back(Vector3f(float(i / 2), 0, float(i % 2)));
    // Sub-mesh fields as stored: first byte, index count, strip flag, triangle count, first
    // vertex, vertex count.
    const int kIndexCountField = 1;
    const int kTriangleCountField = 3;
    const int kVertexCountField = 5;
    const int kStoredFields = 6;
    struct Edit
    {
        // The field is a place in the stored record, counted in 32-bit values, so the byte offset
        // is four times as large.
        int field;
        uint32_t value;
    };
    struct Case
    {
        const char* name;
        std::vector<SubMeshIndices> subMeshes;
        std::vector<Edit> edits;
        std::vector<uint16_t> triangles;
    };
    // The strip's 8 indices form 6 triangles although its record claims 1. In the second case the
    // seventh index is the 4 of the next sub-mesh; if it were kept, the following triangle would
    // read 4 4 5 instead of 4 5 6.
    const Case cases[] = {
        {"a strip's triangle count understated",
         {{{0, 1, 2, 3, 4, 5, 6, 7}, true}},
         {{kTriangleCountField, 1}},
         {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7}},
        {"a list reaching one index into the next sub-mesh",
         {{{0, 1, 2, 2, 1, 3}, false}, {{4, 5, 6}, false}},
         {{kIndexCountField, 7}, {kVertexCountField, 5}},
         {0, 1, 2, 2, 1, 3, 4, 5, 6}},
    };
    for (const Case& c : cases)
    {
        Mesh& source = Make();
        Fill(source, positions, c.subMeshes);
        std::vector<uint8_t> bytes = StoredBytes(source);
        const SubMesh& first = source.GetSubMesh(0);
        // The six values in their stored order serve as a search pattern for finding the record
        // within the written bytes.
        const uint32_t stored[kStoredFields] = {first.firstByte,   first.indexCount,
                                                first.isTriStrip,  first.triangleCount,
                                                first.firstVertex, first.vertexCount};
        uint8_t* record = std::search(bytes.data(), bytes.data() + bytes.size(),
                                      reinterpret_cast<const uint8_t*>(stored),
                                      reinterpret_cast<const uint8_t*>(stored + kStoredFields));
        // If the stored layout changed, the pattern would not be found, and the edits below would
        // write past the end of the buffer.
        ASSERT_NE(record, bytes.data() + bytes.size()) << c.name;
        // Copied bytewise, since the record may start at any offset within the buffer.
        for (const Edit& edit : c.edits)
            memcpy(record + 4 * edit.field, &edit.value, sizeof(edit.value));
        // Added to the list of meshes, so that teardown destroys the loaded mesh like the others.
        meshes.push_back(ReadStoredMesh(bytes));
        Mesh& loaded = *meshes.back();
        ASSERT_EQ(loaded.GetVertexCount(), 8u) << c.name << ": the record was refused";

        dynamic_array<Vector3f> welded;
        dynamic_array<uint16_t> triangles;
        dynamic_array<uint16_t> remap;
        ASSERT_TRUE(CollisionMeshData::ExtractFromMesh(loaded, welded, triangles, remap)) << c.name;
        EXPECT_EQ(ToVector(triangles), c.triangles) << c.name;
    }
}

TEST_F(CollisionMeshDataTest, AKitTriangleMeshAnswersRaysAtTheMeshsTrianglesForEveryTransform)
{
    Mesh& mesh = Make();
    MakeSteps(mesh);
    struct Case
    {
        const char* name;
        Matrix4x4f transform;
        int type;
        float x, z;
        int triangle;
        float height;
    };
    // Mirroring one axis needs both flags: one has the positions scaled, the other has the winding
    // turned back.
    const int mirrored = kTransformNonUniformScale | kTransformOddNegativeScale;
    // The probes are given in scaled space. With a scale of 2, the point (5.5, 1.5) is (2.75,
    // 0.75) in the mesh, so it hits triangle 3 at height 2; with z halved, 0.125 stands for 0.25.
    const Case cases[] = {
        {"unscaled, square A", Identity(), kTransformNoScale, 0.25f, 0.25f, 0, 0.0f},
        {"unscaled, second triangle of A", Identity(), kTransformNoScale, 0.75f, 0.75f, 1, 0.0f},
        {"unscaled, square B", Identity(), kTransformNoScale, 2.25f, 0.25f, 2, 1.0f},
        {"unscaled, second triangle of B", Identity(), kTransformNoScale, 2.75f, 0.75f, 3, 1.0f},
        // Without a scaling type the matrix is not applied.
        {"a matrix the type does not ask for", Scale(2, 2, 2), kTransformNoScale, 2.75f, 0.75f, 3,
         1.0f},
        {"uniformly scaled", Scale(2, 2, 2), kTransformUniformScale, 5.5f, 1.5f, 3, 2.0f},
        {"non-uniformly scaled", Scale(1, 3, 0.5f), kTransformNonUniformScale, 2.25f, 0.125f, 2,
         3.0f},
        // Mirrored positions turn the winding over; the flipped cooking turns it back.
        {"mirrored", Scale(-1, 1, 1), mirrored, -2.75f, 0.75f, 3, 1.0f},
        {"mirrored and scaled", Scale(-2, 1, 1), mirrored, -0.5f, 0.25f, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        KitCollisionMesh cooked = Cook(mesh, false, c.transform, c.type);
        ASSERT_NE(cooked.triangleMesh, nullptr) << c.name;
        EXPECT_EQ(cooked.convexMesh, nullptr) << c.name;
        // The count and the triangle numbers match the extracted order, sub-mesh by sub-mesh, so a
        // hit can be traced back to the mesh.
        EXPECT_EQ(cooked.triangleMesh->GetTriangleCount(), 4) << c.name;
        const RayHit hit = CastDown(*cooked.triangleMesh, c.x, c.z);
        EXPECT_EQ(hit.triangle, c.triangle) << c.name;
        // Square B at height 1 is met at fraction 0.45, as 10 - 20 x 0.45 = 1.
        EXPECT_NEAR(10.0f - 20.0f * hit.fraction, c.height, 1e-4f) << c.name;
        EXPECT_GT(hit.normal.y(), 0.0f) << c.name << ": the triangle faces down";
        // A ray beside the mesh, at z -5, must miss; a tree with wrong bounds or stray triangles
        // could still answer it.
        EXPECT_EQ(CastDown(*cooked.triangleMesh, c.x, -5.0f).triangle, -1) << c.name;
    }
}

TEST_F(CollisionMeshDataTest, OneTriangleIsCookedAsTwo)
{
    Mesh& mesh = Make();
    Fill(mesh, {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0)}, {{{0, 1, 2}, false}});
    physicskit::TriangleMesh* cooked =
        Cook(mesh, false, Identity(), kTransformNoScale).triangleMesh;
    ASSERT_NE(cooked, nullptr);
    ASSERT_EQ(cooked->GetTriangleCount(), 2);
    const std::vector<uint32_t> triangles(cooked->GetTriangles(), cooked->GetTriangles() + 6);
    // The second triangle repeats the first, with the same corners in the same order.
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 0, 1, 2}));
    // Both copies lie at the same distance, and CastDown keeps the one reported first, so callers
    // still see triangle 0.
    EXPECT_EQ(CastDown(*cooked, 0.25f, 0.25f).triangle, 0);
}

TEST_F(CollisionMeshDataTest, AConvexHullIsCookedFromTheScaledPoints)
{
    Mesh& mesh = Make();
    MakeCube(mesh);
    struct Case
    {
        const char* name;
        Matrix4x4f transform;
        int type;
        float extent[3];
    };
    // The first matrix must have no effect, because its type asks for no scaling. In the second,
    // the half size 0.5 times 2, 4 and 6 gives the extents 1, 2 and 3.
    const Case cases[] = {
        {"unscaled", Scale(4, 4, 4), kTransformNoScale, {0.5f, 0.5f, 0.5f}},
        {"scaled",
         Scale(2, -4, 6),
         kTransformNonUniformScale | kTransformOddNegativeScale,
         {1.0f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases)
    {
        physicskit::ConvexMesh* hull = Cook(mesh, true, c.transform, c.type).convexMesh;
        ASSERT_NE(hull, nullptr) << c.name;
        // The cube's 8 corners must all survive as hull points, and none may be added.
        ASSERT_EQ(hull->GetVertexCount(), 8) << c.name;
        for (int i = 0; i < 8; ++i)
        {
            const physicskit::Vec3& corner = hull->GetVertices()[i];
            // Absolute values are compared, since neither the order of the hull's corners nor
            // their signs after mirroring are part of the check.
            EXPECT_FLOAT_EQ(std::abs(corner.x), c.extent[0]) << c.name << " corner " << i;
            EXPECT_FLOAT_EQ(std::abs(corner.y), c.extent[1]) << c.name << " corner " << i;
            EXPECT_FLOAT_EQ(std::abs(corner.z), c.extent[2]) << c.name << " corner " << i;
        }
    }
}

TEST_F(CollisionMeshDataTest, SharedKitMeshesAreMadeOnceAndGoStaleWhenTheShapeChanges)
{
    struct Case
    {
        const char* name;
        // Applied twice to each mesh: once before a shared kit mesh exists, when nothing can go
        // stale, and once after.
        std::function<void(Mesh&)> change;
        bool stale;
    };
    // Only the first position differs from the steps, raised to y 5, so a single moved vertex is
    // enough to make the data stale.
    const Vector3f moved[8] = {Vector3f(0, 5, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0),
                               Vector3f(1, 0, 1), Vector3f(2, 1, 0), Vector3f(2, 1, 1),
                               Vector3f(3, 1, 0), Vector3f(3, 1, 1)};
    const uint16_t oneTriangle[3] = {0, 1, 2};
    const Case cases[] = {
        {"nothing", [](Mesh&) {}, false},
        {"positions", [&](Mesh& m) { m.SetVertices(moved, 8); }, true},
        {"triangles", [&](Mesh& m) { m.SetTriangles(oneTriangle, 3, 1, false); }, true},
        {"cleared", [](Mesh& m) { m.Clear(); }, true},
        {"normals only", [](Mesh& m) { m.RecalculateNormals(); }, false},
        {"bounds only", [](Mesh& m) { m.RecalculateBounds(); }, false},
        {"awoken by code", [](Mesh& m) { m.AwakeFromLoad(kDefaultAwakeFromLoad); }, true},
        {"awoken as loaded", [](Mesh& m) { m.AwakeFromLoad(kDidLoadFromDisk); }, false},
    };
    for (const Case& c : cases)
    {
        // The triangle mesh and the convex hull are shared separately, so each change is tried on
        // a fresh mesh for either kind.
        for (bool convex : {false, true})
        {
            Mesh& mesh = Make();
            MakeSteps(mesh);
            c.change(mesh);
            EXPECT_FALSE(mesh.GetCollisionMeshData().IsStale())
                << c.name << ": stale without a physics mesh";
            // Restores the shape, since a change such as Clear has just removed what the shared
            // mesh is to be cooked from.
            MakeSteps(mesh);
            // Shared meshes from earlier rounds are still alive, so the counts are compared with
            // this moment and not with zero.
            const int before = sdk->GetTriangleMeshCount() + sdk->GetConvexMeshCount();
            const void* shared = convex ? static_cast<void*>(mesh.GetSharedNxConvexMesh())
                                        : static_cast<void*>(mesh.GetSharedNxMesh());
            ASSERT_NE(shared, nullptr) << c.name;
            // Staleness only marks the data: the calls below still return the old kit mesh, even
            // for a cleared mesh, and cook no second one.
            c.change(mesh);
            EXPECT_EQ(mesh.GetCollisionMeshData().IsStale(), c.stale) << c.name << " " << convex;
            // The shared mesh stays what it was, and staleness does not wear off.
            EXPECT_EQ(convex ? static_cast<void*>(mesh.GetSharedNxConvexMesh())
                             : static_cast<void*>(mesh.GetSharedNxMesh()),
                      shared)
                << c.name;
            EXPECT_EQ(sdk->GetTriangleMeshCount() + sdk->GetConvexMeshCount(), before + 1)
                << c.name;
            EXPECT_EQ(mesh.GetCollisionMeshData().IsStale(), c.stale) << c.name << " " << convex;
        }
    }
    // The shared meshes go with their mesh.
    const int before = sdk->GetTriangleMeshCount() + sdk->GetConvexMeshCount();
    // Each case left two meshes behind, one per kind, with one kit mesh each, so the count must
    // fall by twice the number of cases.
    for (Mesh* mesh : meshes)
        DestroyMesh(mesh);
    // Teardown walks the same list and would otherwise destroy the meshes a second time.
    meshes.clear();
    EXPECT_EQ(sdk->GetTriangleMeshCount() + sdk->GetConvexMeshCount(),
              before - 2 * static_cast<int>(std::size(cases)));
}

TEST_F(CollisionMeshDataTest, AMeshOutlivingTheKitReleasesNothingOfTheNextOne)
{
    Mesh& mesh = Make();
    MakeSteps(mesh);
    ASSERT_NE(mesh.GetSharedNxMesh(), nullptr);
    ASSERT_NE(mesh.GetSharedNxConvexMesh(), nullptr);
    // Stopping the kit ends both shared meshes while the mesh still exists, so what the mesh
    // remembers of them belongs to a kit that is gone.
    PhysicsManager::StopKit();
    ASSERT_TRUE(
        PhysicsManager::StartKit(physicskit::kPhysicsKitVersion, physicskit::kCookedFormatVersion));
    // The member still points to the stopped SDK and must be fetched again before its counts are
    // read.
    sdk = GetDynamicsSDK();
    LogCapture log;
    // Emptied before the mesh is destroyed, so teardown does not touch it again; the reference
    // stays good because the list held only a pointer.
    meshes.clear();
    DestroyMesh(&mesh);
    // A release passed to the new kit by mistake would show as a logged message or as a count
    // other than 0.
    EXPECT_EQ(log.Messages().size(), 0u) << log.Console();
    EXPECT_EQ(sdk->GetTriangleMeshCount(), 0);
    EXPECT_EQ(sdk->GetConvexMeshCount(), 0);
}

TEST_F(CollisionMeshDataTest, UsageFlagsCookOnTheLoadingThreadAndTheMainThreadMakesTheKitMeshes)
{
    struct Case
    {
        const char* name;
        // Stored with the mesh, so the loading thread learns from the file itself what to cook.
        int flags;
        int triangleMeshes;
        int convexMeshes;
    };
    const Case cases[] = {
        {"no flags", 0, 0, 0},
        {"triangle mesh", CollisionMeshData::kCookTriangleMeshOnLoad, 1, 0},
        {"convex hull", CollisionMeshData::kCookConvexOnLoad, 0, 1},
        {"both", CollisionMeshData::kCookTriangleMeshOnLoad | CollisionMeshData::kCookConvexOnLoad,
         1, 1},
    };
    for (const Case& c : cases)
    {
        TemporaryFolder folder;
        const std::string path = folder / "meshes";
        {
            Mesh& source = Make();
            MakeSteps(source);
            source.SetMeshUsageFlags(c.flags);
            SerializedFileWriter writer;
            SerializedFileWriter::ObjectEntry entry;
            // The lookup after loading asks for this same number, 1, within the file.
            entry.pathID = 1;
            entry.classID = ClassID(Mesh);
            entry.data = StoredBytes(source);
            writer.AddEntry(entry);
            ASSERT_TRUE(writer.WriteToFile(path)) << c.name;
        }
        PathNamePersistentManager manager(0, 2);
        // Taken after the source mesh is written. The source is not cooked, so any increase from
        // here on comes from the loaded mesh.
        const int triangleMeshesBefore = sdk->GetTriangleMeshCount();
        const int convexMeshesBefore = sdk->GetConvexMeshCount();
        // Atomics, because one thread sets them while the other spins on them: queued says that
        // loading and cooking are over, done that the objects have been integrated.
        std::atomic<bool> queued{false};
        std::atomic<bool> done{false};
        {
            // Declared in an inner block, so the thread has ended before the results are looked at
            // and before the manager and flags it refers to go away.
            LoadingThread loading(
                [&]
                {
                    manager.LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, nullptr);
                    queued = true;
                    // Holds the loading thread until the main thread has taken the objects over,
                    // so done is set only after that.
                    manager.AllowIntegrationWithTimeoutAndWait();
                    done = true;
                });
            while (!queued)
                std::this_thread::yield();
            // Cooked but not yet made: kit objects come only from the main thread.
            EXPECT_EQ(sdk->GetTriangleMeshCount(), triangleMeshesBefore) << c.name;
            EXPECT_EQ(sdk->GetConvexMeshCount(), convexMeshesBefore) << c.name;
            // The main thread must keep integrating here, since the loading thread is waiting for
            // it; merely waiting for done would stall both.
            while (!done)
            {
                manager.IntegrateThreadedObjects(1.0f);
                std::this_thread::yield();
            }
        }
        Mesh* loaded = dynamic_cast<Mesh*>(
            Object::IDToPointer(manager.GetInstanceIDFromPathAndFileID(path, 1)));
        ASSERT_NE(loaded, nullptr) << c.name;
        // Counted before the getters below are called, because those make a missing kit mesh on
        // demand and would hide that nothing was cooked while loading.
        EXPECT_EQ(sdk->GetTriangleMeshCount(), triangleMeshesBefore + c.triangleMeshes) << c.name;
        EXPECT_EQ(sdk->GetConvexMeshCount(), convexMeshesBefore + c.convexMeshes) << c.name;
        EXPECT_FALSE(loaded->GetCollisionMeshData().IsStale()) << c.name;
        // Must succeed for the case without flags too, where the kit mesh is cooked only now from
        // the loaded data.
        physicskit::TriangleMesh* shared = loaded->GetSharedNxMesh();
        ASSERT_NE(shared, nullptr) << c.name;
        // The ray over the second triangle of square B shows that the cooked data kept the order
        // of the triangles on its way through the file.
        EXPECT_EQ(CastDown(*shared, 2.75f, 0.75f).triangle, 3) << c.name;
        ASSERT_NE(loaded->GetSharedNxConvexMesh(), nullptr) << c.name;
        // The loaded mesh is not in the fixture's list, so it is unloaded here; its shared kit
        // meshes, loaded or made on demand, must go with it and bring both counts back.
        UnloadStoredObjectsForTests();
        EXPECT_EQ(sdk->GetTriangleMeshCount(), triangleMeshesBefore) << c.name;
        EXPECT_EQ(sdk->GetConvexMeshCount(), convexMeshesBefore) << c.name;
    }
}
