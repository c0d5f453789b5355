/*
 * Tests mesh colliders from the mesh they are given to the kit shape they build and the ray hits
 * on it. The fixture makes small meshes, puts colliders on them and destroys the meshes at the
 * end. Counting the kit's triangle meshes and comparing pointers shows whether a collider shares
 * the mesh's own kit mesh or has cooked a private one for its scale. The other tests cover changes
 * on disabled or inactive colliders, meshes that yield no shape, destruction of a mesh in use, and
 * the texture coordinates worked out from a hit.
 */
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "Tests/Support/Runtime/MeshForTests.h"

#include <limits>
#include <vector>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// As a mask, -1 has each bit set, so no layer is left out of the rays.
const int kEveryLayer = -1;

// Mesh colliders on meshes the tests make: a square floor of two triangles over x and z 0..2 at
// y = 0, facing up, with texture coordinates that are its x and z halved (and a second set that
// is the first doubled, when asked for).
class MeshColliderTest : public ColliderTest
{
protected:
    // The base fixture is torn down first, while the meshes its colliders refer to still exist.
    // Entries a test has set to null are skipped.
    void TearDown() override
    {
        ColliderTest::TearDown();
        for (Mesh* mesh : meshes)
            if (mesh != nullptr)
                DestroyMesh(mesh);
        meshes.clear();
    }

    Mesh& MakeMesh(const std::vector<Vector3f>& vertices, const std::vector<uint16_t>& triangles)
    {
        Mesh* mesh = NewMesh();
        meshes.push_back(mesh);
        mesh->SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
        // An empty list is not passed on, which leaves the mesh without triangles; the failing
        // cases below rely on that.
        if (!triangles.empty())
            mesh->SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, false);
        return *mesh;
    }

    Mesh& MakeFloor(bool secondSet = false)
    {
        // The two triangles share the diagonal from corner 0 to corner 2: the first covers the
        // half where x > z, the second the half where z > x.
        Mesh& mesh =
            MakeMesh({Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 0, 2), Vector3f(0, 0, 2)},
                     {0, 2, 1, 0, 3, 2});
        const Vector2f first[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh.SetUv(0, first, 4);
        if (secondSet)
        {
            const Vector2f second[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
            mesh.SetUv(1, second, 4);
        }
        return mesh;
    }

    // An active game object at the position with a mesh collider on the mesh.
    MeshCollider& ColliderOn(Mesh* mesh, const Vector3f& position = Vector3f::zero)
    {
        MeshCollider& collider = Make<MeshCollider>("MeshCollider", position);
        // Until this call the collider has no mesh and no shape; on an active object, setting the
        // mesh builds the shape at once.
        collider.SetSharedMesh(PPtr<Mesh>(mesh));
        return collider;
    }

    // True for a hit on whatever collider comes first, so a test that means a certain one has to
    // compare hit->collider too.
    static bool Hits(const Vector3f& origin, const Vector3f& direction, RaycastHit* hit)
    {
        return GetPhysicsManager().Raycast(Ray(origin, direction), kInfinity, *hit, kEveryLayer);
    }

    // Counts over the whole SDK, shared and private meshes together, so the tests read it as a
    // difference or with known meshes alone.
    static int KitTriangleMeshes() { return GetDynamicsSDK()->GetTriangleMeshCount(); }

    // The meshes to destroy in TearDown, in the order they were made. A test that destroys one
    // itself must set its entry to null, or it would be destroyed twice.
    std::vector<Mesh*> meshes;
};

TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshsKitMeshAndScaledOnesCookTheirOwn)
{
    Mesh& floor = MakeFloor();
    MeshCollider& first = ColliderOn(&floor);
    MeshCollider& second = ColliderOn(&floor, Vector3f(10, 0, 0));
    ASSERT_NE(first.GetShape(), nullptr);
    ASSERT_NE(second.GetShape(), nullptr);
    EXPECT_TRUE(first.UsesSharedPhysicsMesh());
    EXPECT_EQ(first.GetShape()->GetTriangleMesh(), floor.GetSharedNxMesh());
    EXPECT_EQ(second.GetShape()->GetTriangleMesh(), floor.GetSharedNxMesh());
    // Two colliders, but one kit mesh between them.
    EXPECT_EQ(KitTriangleMeshes(), 1);

    struct Case
    {
        const char* name;
        Vector3f scale;
        // Where a ray down at (1.5, 5, 1.5) meets the scaled floor, and whether it does.
        bool hit;
    };
    const Case cases[] = {
        {"uniformly scaled", Vector3f(2, 2, 2), true},
        {"scaled along x", Vector3f(0.5F, 1, 1), false},
        {"mirrored along y", Vector3f(1, -1, 1), true},
    };
    for (const Case& c : cases)
    {
        // A change of scale rebuilds the shape with a private mesh in which the scale is worked
        // in. The count stays at 2, the shared mesh and one private one, because the previous
        // private mesh is released each time.
        TransformOf(first).SetLocalScale(c.scale);
        ASSERT_NE(first.GetShape(), nullptr) << c.name;
        EXPECT_FALSE(first.UsesSharedPhysicsMesh()) << c.name;
        EXPECT_NE(first.GetShape()->GetTriangleMesh(), floor.GetSharedNxMesh()) << c.name;
        EXPECT_EQ(KitTriangleMeshes(), 2) << c.name << ": the old private mesh went";
        EXPECT_EQ(second.GetShape()->GetTriangleMesh(), floor.GetSharedNxMesh()) << c.name;
        RaycastHit hit;
        // At x = 1.5 the ray is inside the floor doubled to 0..4 and outside the one halved to
        // 0..1. The mirrored floor still lies at y = 0 and must be met from above.
        EXPECT_EQ(Hits(Vector3f(1.5F, 5, 1.5F), Vector3f(0, -1, 0), &hit) && hit.collider == &first,
                  c.hit)
            << c.name;
    }
    // Back at scale 1 the collider returns to the shared mesh, and its private one is freed.
    TransformOf(first).SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(first.UsesSharedPhysicsMesh());
    EXPECT_EQ(first.GetShape()->GetTriangleMesh(), floor.GetSharedNxMesh());
    EXPECT_EQ(KitTriangleMeshes(), 1);

    // Changed vertices make the shared meshes stale: a new shape cooks its own.
    const Vector3f raised[] = {{0, 1, 0}, {2, 1, 0}, {2, 1, 2}, {0, 1, 2}};
    floor.SetVertices(raised, 4);
    // The collider was not convex before either; the call is made for the new shape it brings,
    // since changing the vertices does not remake the shape by itself.
    first.SetConvex(false);
    EXPECT_FALSE(first.UsesSharedPhysicsMesh());
    RaycastHit hit;
    ASSERT_TRUE(Hits(Vector3f(1.5F, 5, 1.5F), Vector3f(0, -1, 0), &hit));
    // The ray stops at the raised height of 1, so the private mesh was cooked from the new
    // vertices.
    EXPECT_NEAR(hit.point.y, 1.0F, 1e-3F);
}

TEST_F(MeshColliderTest, ReattachingKeepsTheKitMeshAndReleasingFreesOnlyAPrivateOne)
{
    Mesh& floor = MakeFloor();
    MeshCollider& scaled = ColliderOn(&floor);
    TransformOf(scaled).SetLocalScale(Vector3f(3, 1, 3));
    ASSERT_NE(scaled.GetShape(), nullptr);
    physicskit::TriangleMesh* own = scaled.GetShape()->GetTriangleMesh();
    // Two at this point: the floor's shared mesh and the private one for the scale of 3.
    const int before = KitTriangleMeshes();
    scaled.ReCreate();
    ASSERT_NE(scaled.GetShape(), nullptr);
    // The same pointer as before shows that the shape was made again around the existing kit mesh.
    EXPECT_EQ(scaled.GetShape()->GetTriangleMesh(), own);
    EXPECT_EQ(KitTriangleMeshes(), before) << "nothing was cooked";
    scaled.SetEnabled(false);
    EXPECT_EQ(scaled.GetShape(), nullptr);
    // Disabling removes the shape and with it the private mesh, leaving the shared one.
    EXPECT_EQ(KitTriangleMeshes(), before - 1);

    MeshCollider& shared = ColliderOn(&floor, Vector3f(5, 0, 0));
    // A shared kit mesh belongs to the Mesh, so a collider that lets go of it must not free it.
    shared.SetEnabled(false);
    EXPECT_NE(floor.GetSharedNxMesh(), nullptr) << "the mesh keeps its shared kit mesh";
    EXPECT_EQ(KitTriangleMeshes(), before - 1);
}

TEST_F(MeshColliderTest, SettingTheMeshComparesWithTheBuiltOneAndNeedsAnActiveEnabledCollider)
{
    Mesh& floor = MakeFloor();
    Mesh& other = MakeFloor();
    MeshCollider& collider = ColliderOn(&floor);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetBuiltMeshID(), floor.GetInstanceID());
    physicskit::Shape* shape = collider.GetShape();
    collider.SetSharedMesh(PPtr<Mesh>(&floor));
    // An unchanged shape pointer means that no rebuild took place.
    EXPECT_EQ(collider.GetShape(), shape) << "the built mesh again changes nothing";

    collider.SetSharedMesh(PPtr<Mesh>(&other));
    EXPECT_EQ(collider.GetShape()->GetTriangleMesh(), other.GetSharedNxMesh());
    EXPECT_EQ(collider.GetSharedMesh(), PPtr<Mesh>(&other));

    // A disabled collider stores the mesh but collides with nothing until enabled.
    collider.SetEnabled(false);
    // Neither the call nor the getter touches the kit here; the comparison with the built mesh has
    // to notice the new one when the collider is enabled.
    collider.SetSharedMesh(PPtr<Mesh>(&floor));
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetSharedMesh(), PPtr<Mesh>(&floor));
    collider.SetEnabled(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->GetTriangleMesh(), floor.GetSharedNxMesh());

    // On an inactive game object it only stores.
    collider.GetGameObject()->Deactivate(kDeactivateNormal);
    collider.SetSharedMesh(PPtr<Mesh>(&other));
    EXPECT_EQ(collider.GetShape(), nullptr);
    collider.GetGameObject()->Activate();
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->GetTriangleMesh(), other.GetSharedNxMesh());
}

TEST_F(MeshColliderTest, ConvexAndSmoothingRemakeTheShapeOnlyWhileThereIsOne)
{
    // The eight corners of a cube with twelve triangles, so that the convex hull has a volume and
    // can be cooked.
    Mesh& cube = MakeMesh({Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(-1, 1, -1),
                           Vector3f(1, 1, -1), Vector3f(-1, -1, 1), Vector3f(1, -1, 1),
                           Vector3f(-1, 1, 1), Vector3f(1, 1, 1)},
                          {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    MeshCollider& collider = ColliderOn(&cube);
    collider.SetConvex(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->GetKind(), physicskit::kShapeConvexMesh);
    // At scale 1 the hull is shared too, through the mesh's separate convex kit mesh.
    EXPECT_EQ(collider.GetShape()->GetConvexMesh(), cube.GetSharedNxConvexMesh());
    collider.SetSmoothSphereCollisions(true);
    EXPECT_EQ(collider.GetShape()->GetMeshFlags(), physicskit::kMeshSmoothSphereCollisions);
    collider.SetConvex(false);
    EXPECT_EQ(collider.GetShape()->GetKind(), physicskit::kShapeTriangleMesh);
    // Going from convex back to triangles replaces the shape, and the smoothing flag has to be
    // applied to the new one.
    EXPECT_EQ(collider.GetShape()->GetMeshFlags(), physicskit::kMeshSmoothSphereCollisions);

    collider.SetEnabled(false);
    // Without a shape both setters just store, and enabling must build from both values: convex
    // again, with no mesh flags.
    collider.SetConvex(true);
    collider.SetSmoothSphereCollisions(false);
    EXPECT_EQ(collider.GetShape(), nullptr);
    collider.SetEnabled(true);
    EXPECT_EQ(collider.GetShape()->GetKind(), physicskit::kShapeConvexMesh);
    EXPECT_EQ(collider.GetShape()->GetMeshFlags(), 0u);
}

TEST_F(MeshColliderTest, DestroyingTheMeshRemovesTheShapeAndANewMeshMakesOneAgain)
{
    Mesh& floor = MakeFloor();
    MeshCollider& collider = ColliderOn(&floor);
    ASSERT_NE(collider.GetShape(), nullptr);
    // The collider is not told by the test; destroying the mesh must take the shape away by
    // itself, before a ray can meet freed kit data.
    DestroyMesh(&floor);
    // The floor was the first mesh made, so its entry is the one to clear for TearDown.
    meshes[0] = nullptr;
    EXPECT_EQ(collider.GetShape(), nullptr);
    RaycastHit hit;
    EXPECT_FALSE(Hits(Vector3f(1, 5, 1), Vector3f(0, -1, 0), &hit));
    Mesh& replacement = MakeFloor();
    collider.SetSharedMesh(PPtr<Mesh>(&replacement));
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_TRUE(Hits(Vector3f(1, 5, 1), Vector3f(0, -1, 0), &hit));
}

TEST_F(MeshColliderTest, MeshesThatCannotMakeAShapeLeaveTheColliderWithout)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3f> vertices;
        std::vector<uint16_t> triangles;
        bool convex;
    };
    // Each case fails for another reason: no points, no faces, a coordinate that is not a number,
    // and three points on a line, which enclose no volume for a hull.
    const Case cases[] = {
        {"no vertices", {}, {}, false},
        {"no triangles", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)}, {}, false},
        {"a position of no number",
         {Vector3f(0, 0, 0), Vector3f(kNaN, 0, 0), Vector3f(0, 0, 1)},
         {0, 1, 2},
         false},
        {"a hull of points on a line",
         {Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)},
         {0, 1, 2},
         true},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = MakeMesh(c.vertices, c.triangles);
        MeshCollider& collider = Make<MeshCollider>("MeshCollider");
        // Set before the mesh, so that the first attempt to build is already of the wanted kind.
        collider.SetConvex(c.convex);
        collider.SetSharedMesh(PPtr<Mesh>(&mesh));
        EXPECT_EQ(collider.GetShape(), nullptr) << c.name;
        // The mesh counts as built even though no shape came of it; 0 is kept for a collider that
        // was never given a mesh, as checked below.
        EXPECT_EQ(collider.GetBuiltMeshID(), mesh.GetInstanceID()) << c.name;
    }
    MeshCollider& none = Make<MeshCollider>("MeshCollider");
    EXPECT_EQ(none.GetShape(), nullptr);
    EXPECT_EQ(none.GetBuiltMeshID(), 0);
}

TEST_F(MeshColliderTest, HitsOnAMeshNameTheirTriangleAndItsTextureCoordinates)
{
    struct Case
    {
        const char* name;
        bool secondSet;
        Vector2f first;
        Vector2f second;
    };
    // The ray meets the floor at (1.5, 0, 0.5), x and z halved as the first set.
    const Case cases[] = {
        {"one set: the second is the first", false, {0.75F, 0.25F}, {0.75F, 0.25F}},
        {"two sets", true, {0.75F, 0.25F}, {1.5F, 0.5F}},
    };
    for (const Case& c : cases)
    {
        // The floor stands at x = 20, so the ray at x = 21.5 meets it at its own x of 1.5.
        MeshCollider& collider = ColliderOn(&MakeFloor(c.secondSet), Vector3f(20, 0, 0));
        RaycastHit hit;
        ASSERT_TRUE(Hits(Vector3f(21.5F, 5, 0.5F), Vector3f(0, -1, 0), &hit)) << c.name;
        EXPECT_EQ(hit.collider, &collider) << c.name;
        EXPECT_EQ(hit.faceID, 0u) << c.name << ": the triangle 0 2 1, where x > z";
        // The hit's uv are weights within the triangle, not texture coordinates. The point (1.5,
        // 0.5) is a quarter of corner 0, a quarter of corner 2 and half of corner 1, so the two
        // weights add up to 0.75; the sum does not depend on which comes first.
        EXPECT_NEAR(hit.uv.x + hit.uv.y, 0.75F, 1e-3F) << c.name;
        const Vector2f first =
            CalculateRaycastTexcoord(hit.collider, hit.uv, hit.point, hit.faceID, 0);
        // Set 1 gives (1.5, 0.5), twice the first, when the mesh has it; otherwise the first set
        // answers in its place.
        const Vector2f second =
            CalculateRaycastTexcoord(hit.collider, hit.uv, hit.point, hit.faceID, 1);
        EXPECT_NEAR(first.x, c.first.x, 1e-3F) << c.name;
        EXPECT_NEAR(first.y, c.first.y, 1e-3F) << c.name;
        EXPECT_NEAR(second.x, c.second.x, 1e-3F) << c.name;
        EXPECT_NEAR(second.y, c.second.y, 1e-3F) << c.name;
        // The floor has triangles 0 and 1, so index 5 is out of range and must yield zero and not
        // read past the triangles.
        EXPECT_EQ(CalculateRaycastTexcoord(hit.collider, hit.uv, hit.point, 5, 0), Vector2f(0, 0))
            << c.name << ": a triangle the mesh lacks";
        // The next case puts its floor at the same place, and this one would otherwise still be
        // there for the ray to hit.
        collider.GetGameObject()->Deactivate(kDeactivateNormal);
    }
}
} // namespace
