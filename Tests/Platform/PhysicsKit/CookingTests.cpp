/*
 * Cooks triangle and convex meshes into byte streams, creates meshes from those streams and checks
 * the result by its data, by its collisions or by the error reported to the sink. A stream is
 * filled by a cook call and then read by the SDK, so one object carries the data through both
 * halves. Shapes count as references to a mesh, and a mesh is released only once no shape uses it,
 * so actors have to go first. The refusal tests break one thing at a time in a description or in a
 * good stream and look for the matching reason.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace physicskit;

namespace
{
// The corners of a unit cube and its centre.
const float kCubeAndCentre[] = {-0.5f, -0.5f, -0.5f, 0.5f,  -0.5f, -0.5f, -0.5f, 0.5f,  -0.5f,
                                0.5f,  0.5f,  -0.5f, -0.5f, -0.5f, 0.5f,  0.5f,  -0.5f, 0.5f,
                                -0.5f, 0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  0.0f,  0.0f,  0.0f};

// The ninth point lies inside the cube, so a correct hull keeps 8 of the 9. The points have static
// storage, which lets the description be returned with a bare pointer to them.
ConvexMeshDescription CubeAndCentre()
{
    ConvexMeshDescription description;
    description.vertexCount = 9;
    description.points = kCubeAndCentre;
    return description;
}

// Dword slots of a cooked triangle mesh: magic, version, kind, vertex count, triangle count.
const size_t kVersionOffset = 4;
const size_t kKindOffset = 8;
const size_t kVertexCountOffset = 12;
// Five header dwords of 4 bytes each come before the first vertex.
const size_t kFirstVertexOffset = 20;

// Copies the value bytewise, so the offset needs no alignment. The caller has to keep offset + 4
// within the vector, as nothing is checked here.
void SetDword(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    memcpy(bytes.data() + offset, &value, sizeof(value));
}
} // namespace

class PhysicsKitCooking : public KitTest
{
protected:
    std::vector<uint8_t> CookedSquare()
    {
        VectorStream stream;
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(CookTriangleMesh(Square(), stream));
        return stream.bytes;
    }
};

TEST_F(PhysicsKitCooking, ATriangleMeshKeepsItsTrianglesInOrderWithTheFlagsApplied)
{
    // Each triangle takes four 16-bit values, a stride of 8 bytes. The 99 is padding and would
    // name no vertex of the square if it were read as an index.
    const uint16_t shortTriangles[] = {0, 2, 1, 99, 0, 3, 2, 99};
    struct Case
    {
        const char* name;
        uint32_t flags;
        const void* triangles;
        uint32_t stride;
        uint32_t expected[6];
    };
    // Flipping swaps the last two indices of each triangle, so 0, 2, 1 becomes 0, 1, 2 while the
    // order of the triangles stays.
    const Case cases[] = {
        {"32-bit indices", 0, Square().triangles, 12, {0, 2, 1, 0, 3, 2}},
        {"flipped", kTriangleMeshFlipNormals, Square().triangles, 12, {0, 1, 2, 0, 2, 3}},
        {"16-bit indices with padding",
         kTriangleMesh16BitIndices,
         shortTriangles,
         8,
         {0, 2, 1, 0, 3, 2}},
    };
    for (const Case& c : cases)
    {
        TriangleMeshDescription description = Square();
        description.flags = c.flags;
        description.triangles = c.triangles;
        description.triangleStride = c.stride;
        VectorStream stream;
        ASSERT_TRUE(CookTriangleMesh(description, stream)) << c.name;
        TriangleMesh* mesh = sdk->CreateTriangleMesh(stream);
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_EQ(mesh->GetVertexCount(), 4) << c.name;
        EXPECT_EQ(mesh->GetTriangleCount(), 2) << c.name;
        // Checks that the vertices keep their order too, since the indices compared below would
        // mean nothing if the vertices had moved.
        EXPECT_EQ(mesh->GetVertices()[2].z, 10.0f) << c.name;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(mesh->GetTriangles()[i], c.expected[i]) << c.name << " index " << i;
        sdk->ReleaseTriangleMesh(*mesh);
    }
    // Each case released its mesh, so none may be left.
    EXPECT_EQ(sdk->GetTriangleMeshCount(), 0);
}

TEST_F(PhysicsKitCooking, DescriptionsThatCannotBeCookedAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float badPoints[] = {0, 0, 0, 1, 0, 0, nan, 0, 1};
    // The square has vertices 0 to 3, so 4 is the first index out of range.
    const uint32_t outOfRange[] = {0, 1, 4};
    struct Case
    {
        const char* name;
        TriangleMeshDescription description;
        const char* reason;
    };
    // The entries are placeholders; each is replaced below by a whole square and then broken in
    // one respect, which ties the expected reason to that defect.
    std::vector<Case> cases(6, Case{"", Square(), ""});
    cases[0] = {"an index beyond the vertices", Square(), "names a vertex"};
    cases[0].description.triangles = outOfRange;
    cases[0].description.triangleCount = 1;
    cases[1] = {"a point that is not finite", Square(), "not finite"};
    cases[1].description.points = badPoints;
    // The bad points are only three. One triangle is kept because the second one of the square
    // names vertex 3, which would be a different reason for refusal.
    cases[1].description.vertexCount = 3;
    cases[1].description.triangleCount = 1;
    cases[2] = {"no triangles", Square(), "triangle count"};
    cases[2].description.triangleCount = 0;
    cases[3] = {"no points", Square(), "points"};
    cases[3].description.points = nullptr;
    cases[4] = {"a stride too small", Square(), "stride"};
    // Three 32-bit indices need 12 bytes, so triangles 8 bytes apart would overlap.
    cases[4].description.triangleStride = 8;
    cases[5] = {"too few vertices", Square(), "fewer than three"};
    cases[5].description.vertexCount = 2;
    for (const Case& c : cases)
    {
        // Cleared for each case, so that an error left by the one before cannot satisfy the check.
        sink.Clear();
        VectorStream stream;
        EXPECT_FALSE(CookTriangleMesh(c.description, stream)) << c.name;
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, c.reason)) << c.name;
    }

    // Closing comes after the table because every cook call from here on fails. A failed
    // InitCooking must also leave cooking uninitialised, which the last check asks for.
    CloseCooking();
    sink.Clear();
    VectorStream stream;
    EXPECT_FALSE(CookTriangleMesh(Square(), stream));
    EXPECT_FALSE(CookConvexMesh(CubeAndCentre(), stream));
    EXPECT_FALSE(IsCookingInitialized());
    EXPECT_FALSE(InitCooking(kCookedFormatVersion + 1, &sink));
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "format version"));
    EXPECT_FALSE(IsCookingInitialized());
}

TEST_F(PhysicsKitCooking, AConvexMeshIsTheHullOfItsPoints)
{
    // All five points have y = 0, so they enclose nothing.
    const float square[] = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0.5f, 0, 0.5f};
    // The same square leaning, and a slab thin but solid.
    const float tilted[] = {0, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0.5f, 0.5f, 0.5f};
    // One hundredth as thick as it is wide, which must still count as having volume.
    const float slab[] = {0, 0,     0, 1, 0,     0, 1, 0,     1, 0, 0,     1,
                          0, 0.01f, 0, 1, 0.01f, 0, 1, 0.01f, 1, 0, 0.01f, 1};
    const float line[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    struct Case
    {
        const char* name;
        const float* points;
        uint32_t count;
        // The expected corner count of the hull; 0 stands for a set of points that must be
        // refused.
        int corners;
    };
    const Case cases[] = {
        {"a cube with its centre", kCubeAndCentre, 9, 8},
        {"a flat square with its centre", square, 5, 0},
        {"a leaning flat square", tilted, 5, 0},
        {"a thin slab", slab, 8, 8},
        {"points on a line", line, 4, 0},
    };
    for (const Case& c : cases)
    {
        ConvexMeshDescription description;
        description.vertexCount = c.count;
        description.points = c.points;
        VectorStream stream;
        sink.Clear();
        const bool cooked = CookConvexMesh(description, stream);
        EXPECT_EQ(cooked, c.corners > 0) << c.name;
        // A refused cook gives nothing to create a mesh from, so only its error is checked.
        if (!cooked)
        {
            EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "span no volume")) << c.name;
            continue;
        }
        ConvexMesh* mesh = sdk->CreateConvexMesh(stream);
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_EQ(mesh->GetVertexCount(), c.corners) << c.name;
        sdk->ReleaseConvexMesh(*mesh);
    }
}

TEST_F(PhysicsKitCooking, MeshesFromStreamsCollide)
{
    VectorStream ground;
    ASSERT_TRUE(CookTriangleMesh(Square(), ground));
    TriangleMesh* floor = sdk->CreateTriangleMesh(ground);
    VectorStream hull;
    ASSERT_TRUE(CookConvexMesh(CubeAndCentre(), hull));
    ConvexMesh* cube = sdk->CreateConvexMesh(hull);
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(cube, nullptr);

    ShapeDescription floorShape;
    floorShape.kind = kShapeTriangleMesh;
    floorShape.triangleMesh = floor;
    ActorDescription floorActor;
    floorActor.shapes = &floorShape;
    floorActor.shapeCount = 1;
    ASSERT_NE(scene->CreateActor(floorActor), nullptr);
    // The count follows shapes, not actors or handles: one shape uses the mesh so far.
    EXPECT_EQ(floor->GetReferenceCount(), 1);

    ShapeDescription cubeShape;
    cubeShape.kind = kShapeConvexMesh;
    cubeShape.convexMesh = cube;
    // The hull reaches 0.5 below its centre, so it comes to rest with its position at 0.5, as does
    // the ball of radius 0.5 beside it.
    Actor* falling = AddBody(Vec3{0.0f, 2.0f, 0.0f}, cubeShape);
    ASSERT_NE(falling, nullptr);
    Actor* ball = AddSphere(Vec3{3.0f, 2.0f, 0.0f}, 0.5f);
    RunSeconds(1.5f);
    EXPECT_NEAR(falling->GetGlobalPose().position.y, 0.5f, 0.05f);
    EXPECT_NEAR(ball->GetGlobalPose().position.y, 0.5f, 0.05f);

    // A triangle mesh on a dynamic actor collides by pieces of its triangles: it lands on a box,
    // and rays find its triangles.
    ShapeDescription slab;
    // Centred at y = -0.5 with a half height of 0.5, its top is at 0. It stands 100 units along x,
    // well away from the first floor.
    slab.halfExtents = Vec3{15.0f, 0.5f, 15.0f};
    ActorDescription slabActor;
    slabActor.pose.position = Vec3{100.0f, -0.5f, 0.0f};
    slabActor.shapes = &slab;
    slabActor.shapeCount = 1;
    ASSERT_NE(scene->CreateActor(slabActor), nullptr);
    // The same description is used again, so both shapes share one mesh and its count goes to 2.
    Actor* movingFloor = AddBody(Vec3{100.0f, 2.0f, 0.0f}, floorShape);
    ASSERT_NE(movingFloor, nullptr);
    EXPECT_EQ(floor->GetReferenceCount(), 2);
    RunSeconds(1.5f);
    // Its pieces reach a little below the triangles.
    EXPECT_NEAR(movingFloor->GetGlobalPose().position.y, 0.05f, 0.03f);
    RaycastHit hit;
    // The ray comes down 5 units off the centre and is long enough to reach the slab as well. The
    // mesh lies only about 0.05 above the slab, so the returned shape tells which of them was hit.
    EXPECT_EQ(scene->RaycastClosestShape(Vec3{105.0f, 5.0f, 0.0f}, Vec3{0, -1, 0}, kAllShapes, &hit,
                                         0xFFFFFFFFu, 10.0f),
              movingFloor->GetShape(0));
    EXPECT_NEAR(hit.point.y, movingFloor->GetGlobalPose().position.y, 0.02f);
    scene->ReleaseActor(*movingFloor);

    // A mesh in use stays.
    sink.Clear();
    // The falling actor still uses the hull, so this release has to fail with an error and leave
    // the count at 1. The same call succeeds once the actor is gone.
    sdk->ReleaseConvexMesh(*cube);
    EXPECT_TRUE(sink.HasError(kErrorInvalidOperation, "1 shapes use"));
    EXPECT_EQ(sdk->GetConvexMeshCount(), 1);
    scene->ReleaseActor(*falling);
    sdk->ReleaseConvexMesh(*cube);
    EXPECT_EQ(sdk->GetConvexMeshCount(), 0);
}

TEST_F(PhysicsKitCooking, TruncatedDamagedAndForeignStreamsAreRefused)
{
    const std::vector<uint8_t> good = CookedSquare();
    // Every shorter stream is refused without reading past its end.
    for (size_t length = 0; length < good.size(); ++length)
    {
        // Holds only the first length bytes, from an empty stream up to one that lacks just the
        // last byte.
        VectorStream stream(std::vector<uint8_t>(good.begin(), good.begin() + length));
        EXPECT_EQ(sdk->CreateTriangleMesh(stream), nullptr) << length;
        EXPECT_LE(stream.readPosition, length);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The damage table stores dwords, so the bit pattern of the NaN is copied; converting the
    // float to an integer would not keep it.
    uint32_t nanBits;
    memcpy(&nanBits, &nan, sizeof(nanBits));
    struct Case
    {
        const char* name;
        size_t offset;
        uint32_t value;
        const char* reason;
    };
    // The two bad counts take different paths: 4000000 is within the limits but more than the
    // stream holds, while 0xFFFFFFFF exceeds the limits. The last four bytes are the final index,
    // and 4 is one past the square's last vertex.
    const Case cases[] = {
        {"another format version", kVersionOffset, kCookedFormatVersion + 1, "format version 2"},
        {"a convex hull", kKindOffset, 2, "another kind"},
        {"a count the data does not hold", kVertexCountOffset, 4000000, "ends inside"},
        {"a count beyond the limits", kVertexCountOffset, 0xFFFFFFFF, "beyond the kit's limits"},
        {"a vertex that is not finite", kFirstVertexOffset, nanBits, "not finite"},
        {"an index beyond the vertices", good.size() - 4, 4, "names a vertex"},
        {"another magic", 0, 0x12345678, "not cooked data"},
    };
    for (const Case& c : cases)
    {
        // Starts from a fresh copy, so each stream is damaged in exactly one dword.
        std::vector<uint8_t> bytes = good;
        SetDword(bytes, c.offset, c.value);
        VectorStream stream(bytes);
        sink.Clear();
        EXPECT_EQ(sdk->CreateTriangleMesh(stream), nullptr) << c.name;
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, c.reason)) << c.name;
    }
    // An undamaged triangle mesh must still be refused as a hull. The counts below show that no
    // refused stream left a mesh behind.
    VectorStream asHull(good);
    EXPECT_EQ(sdk->CreateConvexMesh(asHull), nullptr);
    EXPECT_EQ(sdk->GetTriangleMeshCount(), 0);
    EXPECT_EQ(sdk->GetConvexMeshCount(), 0);
}

TEST_F(PhysicsKitCooking, ASmoothedMeshLetsABallRollOverItsInnerEdgesAndShapesKeepTheirMeshes)
{
    // A flat grid of 20 by 20 unit quads around the origin.
    const int quads = 20;
    // Holds 21 x 21 = 441 vertices with x running fastest, so the vertex at (x, z) has index z *
    // 21 + x.
    std::vector<float> points;
    for (int z = 0; z <= quads; ++z)
        for (int x = 0; x <= quads; ++x)
            points.insert(points.end(), {x - quads * 0.5f, 0.0f, z - quads * 0.5f});
    std::vector<uint32_t> triangles;
    for (uint32_t z = 0; z < static_cast<uint32_t>(quads); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(quads); ++x)
        {
            // The quad at x = 1, z = 0 has corner 1 and gives the triangles 1, 22, 2 and 2, 22,
            // 23. Both are wound so that their normals point up.
            const uint32_t corner = z * (quads + 1) + x;
            triangles.insert(triangles.end(), {corner, corner + quads + 1, corner + 1, corner + 1,
                                               corner + quads + 1, corner + quads + 2});
        }
    TriangleMeshDescription description;
    description.vertexCount = static_cast<uint32_t>(points.size() / 3);
    description.triangleCount = static_cast<uint32_t>(triangles.size() / 3);
    description.points = points.data();
    description.triangles = triangles.data();
    VectorStream stream;
    ASSERT_TRUE(CookTriangleMesh(description, stream));
    TriangleMesh* grid = sdk->CreateTriangleMesh(stream);
    ASSERT_NE(grid, nullptr);
    ShapeDescription smooth;
    smooth.kind = kShapeTriangleMesh;
    smooth.triangleMesh = grid;
    smooth.meshFlags = kMeshSmoothSphereCollisions;
    ActorDescription floorActor;
    floorActor.shapes = &smooth;
    floorActor.shapeCount = 1;
    Actor* floor = scene->CreateActor(floorActor);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->GetShape(0)->GetTriangleMesh(), grid);
    EXPECT_EQ(floor->GetShape(0)->GetConvexMesh(), nullptr);
    EXPECT_EQ(floor->GetShape(0)->GetMeshFlags(), kMeshSmoothSphereCollisions);

    // Starts resting on the surface, its centre one radius up, and moves at a slant so that it
    // crosses edges along x, along z and along the diagonals.
    Actor* ball = AddSphere(Vec3{-8.0f, 0.25f, -7.3f}, 0.25f);
    ball->SetLinearVelocity(Vec3{4.0f, 0.0f, 3.0f});
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int step = 0; step < 150; ++step)
    {
        // One step at a time, so that a short hop or dip between two edges is not missed.
        Run(1);
        lowest = std::min(lowest, ball->GetGlobalPose().position.y);
        highest = std::max(highest, ball->GetGlobalPose().position.y);
    }
    // From x = -8 to beyond 0 the ball passes at least eight columns of quads.
    EXPECT_GT(ball->GetGlobalPose().position.x, 0.0f) << "it crossed many edges";
    EXPECT_GT(lowest, 0.2f);
    EXPECT_LT(highest, 0.3f) << "no edge knocked it up";
}
