/*
 * Checks where the shape module places new particles and which way it sends them, for primitive
 * shapes and for meshes. Most placement tests run a second generator with the module's seed and
 * repeat the expected draws, so the order and number of random draws are part of what is tested.
 * The fixture's Start prepares particles as they arrive at the module and then lets it overwrite
 * position, velocity and colour. Settings that involve a mesh or the seed take effect through
 * AwakeFromLoad. Other tests cover mesh messages, clamping, seeding and the stored form.
 */
#include "Runtime/Filters/Particles/EmitterRandom.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
// Shared by the module and the generators in the tests; the expected draws match only while both
// start from the same value.
const uint32_t kSeed = 777;

void ExpectShapeNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5F)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A shape module seeded with kSeed, meshes made by the test and destroyed after it, and an owner
// of the mesh shape that notes the mesh messages it gets.
class ShapeModuleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        // The seed has to be in place before AwakeFromLoad, which is where the module's generator
        // takes it.
        readOnlyState.randomSeed = kSeed;
        owner = static_cast<MeshUserForTests*>(
            Object::Produce(ClassID(MeshUserForTests), 0, kMemBaseObject, kCreateOnMainThread));
        module.AwakeFromLoad(owner, readOnlyState);
    }
    void TearDown() override
    {
        // Meshes go before the owner, because destroying a mesh still in use sends the owner a
        // message. Entries cleared by Destroy are skipped.
        for (Mesh* mesh : m_Meshes)
            if (mesh != nullptr)
                DestroyMesh(mesh);
        DestroySingleObject(owner);
    }

    // The fixture keeps the pointer and destroys the mesh in TearDown. A test that wants it gone
    // earlier must call Destroy, not DestroyMesh, or it would be destroyed twice.
    Mesh& MakeMesh(const std::vector<Vector3f>& vertices, const std::vector<uint16_t>& indices,
                   bool strip = false)
    {
        Mesh* mesh = NewMesh();
        m_Meshes.push_back(mesh);
        mesh->SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
        mesh->SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, strip);
        return *mesh;
    }
    // Makes the module place particles on the mesh in the mode.
    void UseMesh(Mesh* mesh, int placementMode)
    {
        // Type, mode and mesh are all set before AwakeFromLoad, which ties the mesh to the owner
        // and makes it the resolved mesh. A null mesh is allowed and leaves nothing to place on.
        module.SetType(ShapeModule::kMesh);
        module.GetMeshShape().placementMode = placementMode;
        module.GetMeshShape().mesh = mesh;
        module.AwakeFromLoad(owner, readOnlyState);
    }
    void Destroy(Mesh& mesh)
    {
        // Taken by reference so that the stored pointer itself is cleared and TearDown passes over
        // it.
        for (Mesh*& made : m_Meshes)
            if (made == &mesh)
                made = nullptr;
        DestroyMesh(&mesh);
    }

    // count particles as the initial module leaves them under the identity: at the origin,
    // flying along z at the speed, white.
    ParticleSystemParticles Start(size_t count, float speed = 2.0F,
                                  const Matrix4x4f& matrix = Matrix4x4f::identity,
                                  bool axes = false)
    {
        // The speed travels in the length of the start velocity: the module replaces the direction
        // and keeps that length. A caller that passes a matrix gets the start position and
        // velocity already transformed by it.
        ParticleSystemParticles particles;
        // Axis storage is optional. It is turned on before the resize, and the loop writes to it
        // only when it was asked for.
        if (axes)
            particles.SetUsesAxisOfRotation();
        particles.array_resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            particles.position[i] = matrix.GetPosition();
            particles.velocity[i] = matrix.MultiplyVector3(Vector3f(0.0F, 0.0F, speed));
            particles.color[i] = ColorRGBA32(200, 200, 200, 200);
            if (axes)
                particles.axisOfRotation[i] = Vector3f::zAxis;
        }
        module.Start(readOnlyState, state, particles, matrix, 0, 0.0F);
        return particles;
    }

    ParticleSystemReadOnlyState readOnlyState;
    ParticleSystemState state;
    ShapeModule module;
    MeshUserForTests* owner = nullptr;

private:
    // Holds null for a mesh that a test has already destroyed.
    std::vector<Mesh*> m_Meshes;
};

// A primitive shape's expected position and direction from a generator seeded as the module.
struct PrimitiveCase
{
    // A draw function must take its random numbers in the same order as the module does. The
    // direction it gives need not have unit length, since the test normalizes it.
    const char* name;
    int type;
    std::function<void(Rand&, Vector3f&, Vector3f&)> draw;
};
} // namespace

TEST_F(ShapeModuleTest, PrimitiveShapesDrawInTheirOrder)
{
    const float radius = 2.0F;
    // The module's own angle is not set in this test, so the cone row also fixes its default at 25
    // degrees.
    const float angle = Deg2Rad(25.0F);
    const PrimitiveCase cases[] = {
        {"sphere", ShapeModule::kSphere,
         [&](Rand& r, Vector3f& p, Vector3f& d)
         { d = p = radius * RandomPointInsideUnitSphere(r); }},
        {"sphere shell", ShapeModule::kSphereShell,
         [&](Rand& r, Vector3f& p, Vector3f& d) { d = p = radius * RandomUnitVector(r); }},
        {"hemisphere", ShapeModule::kHemiSphere,
         [&](Rand& r, Vector3f& p, Vector3f& d)
         {
             p = radius * RandomPointInsideUnitSphere(r);
             // Folding the lower half up takes no extra random numbers, so a hemisphere uses the
             // same draws as a sphere. The direction is copied after the fold and therefore points
             // up too.
             p.z = std::abs(p.z);
             d = p;
         }},
        {"hemisphere shell", ShapeModule::kHemiSphereShell,
         [&](Rand& r, Vector3f& p, Vector3f& d)
         {
             p = radius * RandomUnitVector(r);
             p.z = std::abs(p.z);
             d = p;
         }},
        {"cone", ShapeModule::kCone,
         [&](Rand& r, Vector3f& p, Vector3f& d)
         {
             // Two separate draws, the position first and the spread second; swapping them would
             // exchange the values and fail the exact comparison.
             const Vector2f base = RandomPointInsideUnitCircle(r);
             const Vector2f spread = RandomPointInsideUnitCircle(r);
             p = radius * Vector3f(base.x, base.y, 0.0F);
             d = Vector3f(std::sin(angle) * spread.x, std::sin(angle) * spread.y, std::cos(angle));
         }},
        {"box", ShapeModule::kBox,
         [&](Rand& r, Vector3f& p, Vector3f& d)
         {
             // The cube function takes half sizes, so a box of 1 by 2 by 3 is passed as 0.5, 1 and
             // 1.5.
             p = RandomPointInsideCube(r, Vector3f(0.5F, 1.0F, 1.5F));
             d = Vector3f::zAxis;
         }},
    };
    for (const PrimitiveCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        module.SetType(row.type);
        module.GetPrimitiveShape().radius = radius;
        module.GetPrimitiveShape().boxX = 1.0F;
        module.GetPrimitiveShape().boxY = 2.0F;
        module.GetPrimitiveShape().boxZ = 3.0F;
        module.AwakeFromLoad(owner, readOnlyState);
        // Starts afresh for each row, in step with the module, whose generator AwakeFromLoad has
        // just reseeded.
        Rand expected(kSeed);
        const ParticleSystemParticles particles = Start(20);
        for (size_t i = 0; i < particles.array_size(); ++i)
        {
            Vector3f p;
            Vector3f d;
            // One generator runs through all 20 particles, so a single draw too many or too few
            // for one particle shifts every later one.
            row.draw(expected, p, d);
            EXPECT_EQ(particles.position[i], p);
            EXPECT_EQ(particles.velocity[i], NormalizeSafe(d) * 2.0F);
            // Relies on the sphere types being numbered up to kHemiSphereShell. The factor 1.0001
            // leaves room for rounding on the shells, where the length is the radius itself.
            if (row.type <= ShapeModule::kHemiSphereShell)
            {
                EXPECT_LE(Magnitude(p), radius * 1.0001F);
            }
            if (row.type == ShapeModule::kHemiSphere || row.type == ShapeModule::kHemiSphereShell)
            {
                EXPECT_GE(p.z, 0.0F);
            }
        }
    }
}

TEST_F(ShapeModuleTest, ConeAnglesAndFlatBoxes)
{
    module.SetType(ShapeModule::kCone);
    // With angle 0 the sine removes the spread whatever was drawn, so the direction is exactly z
    // and can be compared without a tolerance.
    module.GetPrimitiveShape().angle = 0.0F;
    ParticleSystemParticles particles = Start(50, 1.0F);
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        EXPECT_EQ(particles.velocity[i], Vector3f::zAxis);
        EXPECT_EQ(particles.position[i].z, 0.0F);
    }
    // At 90 degrees the cosine of the rounded angle is tiny but not 0, hence the tolerance below.
    // No AwakeFromLoad is needed between these changes, as the angle is read when particles start.
    module.GetPrimitiveShape().angle = 90.0F;
    particles = Start(50, 1.0F);
    for (size_t i = 0; i < particles.array_size(); ++i)
        EXPECT_NEAR(particles.velocity[i].z, 0.0F, 1e-6F);

    module.SetType(ShapeModule::kBox);
    // Two sides of 0 shrink the box to a line along x from -1 to 1.
    module.GetPrimitiveShape().boxX = 2.0F;
    module.GetPrimitiveShape().boxY = 0.0F;
    module.GetPrimitiveShape().boxZ = 0.0F;
    particles = Start(50, 1.0F);
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        const Vector3f p = particles.position[i];
        EXPECT_TRUE(p.y == 0.0F && p.z == 0.0F && p.x >= -1.0F && p.x <= 1.0F) << i;
    }
}

TEST_F(ShapeModuleTest, PlacementGoesThroughTheMatrixAndTheEmitterScale)
{
    module.SetType(ShapeModule::kBox);
    Matrix4x4f matrix;
    // A quarter turn about y takes z to x, so a start velocity of 3 along z comes out as (3, 0,
    // 0).
    matrix.SetTR(Vector3f(10.0F, 0.0F, 0.0F), AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964F));
    state.emitterScale = Vector3f(2.0F, 1.0F, 1.0F);
    Rand expected(kSeed);
    const ParticleSystemParticles particles = Start(5, 3.0F, matrix);
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        const Vector3f local = RandomPointInsideCube(expected, Vector3f(0.5F, 0.5F, 0.5F));
        const Vector3f placed = matrix.GetPosition() + matrix.MultiplyVector3(local);
        // The emitter scale comes last and applies to the position, offset included, but not to
        // the velocity. A local point (0.1, 0.2, 0.3) turns to (0.3, 0.2, -0.1), moves to (10.3,
        // 0.2, -0.1) and scales to (20.6, 0.2, -0.1).
        ExpectShapeNear(particles.position[i], Scale(placed, state.emitterScale));
        ExpectShapeNear(particles.velocity[i], Vector3f(3.0F, 0.0F, 0.0F));
    }
}

TEST_F(ShapeModuleTest, RandomDirectionIsDrawnAfterThePlacement)
{
    module.SetType(ShapeModule::kBox);
    module.SetRandomDirection(true);
    Rand expected(kSeed);
    const ParticleSystemParticles particles = Start(10);
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        // The draws alternate per particle, placement then direction. Placing all the particles
        // first and turning them afterwards would use the same numbers in another order and fail
        // from the first velocity on.
        EXPECT_EQ(particles.position[i],
                  RandomPointInsideCube(expected, Vector3f(0.5F, 0.5F, 0.5F)));
        ExpectShapeNear(particles.velocity[i], NormalizeSafe(RandomUnitVector(expected)) * 2.0F);
    }
}

TEST_F(ShapeModuleTest, AxisOfRotationFollowsDirectionThenOffsetThenUp)
{
    // A sphere's direction is its offset: the axis is perpendicular to both and to z.
    module.SetType(ShapeModule::kSphereShell);
    ParticleSystemParticles particles = Start(10, 1.0F, Matrix4x4f::identity, true);
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        const Vector3f d = NormalizeSafe(particles.velocity[i]);
        const Vector3f axis = Cross(-d, Vector3f::zAxis);
        // Directions within about 6 degrees of z are left out: their cross product with z is
        // short, and normalizing it would magnify rounding.
        if (SqrMagnitude(axis) > 0.01F)
            ExpectShapeNear(particles.axisOfRotation[i], Normalize(axis));
    }

    // A box flies along z: the axis comes from the offset, or is up when that lies on z too.
    module.SetType(ShapeModule::kBox);
    // A flat box keeps the offsets in the xy plane, so the length of the cross product is the
    // distance from the centre.
    module.GetPrimitiveShape().boxZ = 0.0F;
    particles = Start(10, 1.0F, Matrix4x4f::identity, true);
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        const Vector3f axis = Cross(-particles.position[i], Vector3f::zAxis);
        // The offset counts only when it is more than 0.1 long. An offset of (0.3, 0.4, 0) gives
        // (-0.4, 0.3, 0), normalized to (-0.8, 0.6, 0), while (0.05, 0.05, 0) has a squared length
        // of 0.005 and falls back to up.
        if (SqrMagnitude(axis) > 0.01F)
            ExpectShapeNear(particles.axisOfRotation[i], Normalize(axis));
        else
            EXPECT_EQ(particles.axisOfRotation[i], Vector3f::yAxis);
    }
    // With all sides 0 each particle sits at the origin, so neither direction nor offset gives an
    // axis and up is certain.
    module.GetPrimitiveShape().boxX = module.GetPrimitiveShape().boxY = 0.0F;
    particles = Start(3, 1.0F, Matrix4x4f::identity, true);
    EXPECT_EQ(particles.axisOfRotation[2], Vector3f::yAxis);
}

TEST_F(ShapeModuleTest, VertexPlacementTakesNormalAndColour)
{
    // Made outside MakeMesh, so TearDown does not know this mesh and the test destroys it at the
    // end.
    Mesh& mesh = *NewMesh();
    MakeLitQuad(mesh, 0.0F, 0.0F, 1.0F, 1.0F);
    const ColorRGBA32 colors[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
                                   ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 255, 255, 0)};
    mesh.SetColors(colors, 4);
    UseMesh(&mesh, ShapeModule::kVertex);
    Rand expected(kSeed);
    const ParticleSystemParticles particles = Start(20);
    std::vector<Vector3f> vertices(4);
    mesh.ExtractVertexArray(vertices.data());
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        // The upper bound is exclusive: the draw gives 0 to 3, one of the four vertices.
        const int index = RangedRandom(expected, 0, 4);
        EXPECT_EQ(particles.position[i], vertices[index]);
        // The quad's normals point along -z, and the start speed of 2 is kept along them.
        EXPECT_EQ(particles.velocity[i], Vector3f(0.0F, 0.0F, -2.0F));
        // The vertex colour multiplies the start colour and does not replace it: the red vertex
        // keeps red and alpha and takes green and blue to 0.
        EXPECT_EQ(particles.color[i], ColorRGBA32(200, 200, 200, 200) * colors[index]);
    }
    DestroyMesh(&mesh);
}

TEST_F(ShapeModuleTest, TrianglesArePickedByArea)
{
    // One triangle of area 50 and one of area 0.005.
    Mesh& mesh =
        MakeMesh({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {20, 0, 0}, {20.1F, 0, 0}, {20, 0.1F, 0}},
                 {3, 4, 5, 0, 1, 2});
    UseMesh(&mesh, ShapeModule::kTriangle);
    const dynamic_array<ShapeModule::MeshTriangleData>& table =
        module.GetMeshShape().GetTriangles();
    ASSERT_EQ(table.size(), 2u);
    // The index list names the small triangle first, so finding vertex 0 here shows that the table
    // is sorted with the largest area first.
    EXPECT_EQ(table[0].indices[0], 0);
    EXPECT_NEAR(table[0].area, 50.0F, 1e-3F);
    EXPECT_NEAR(module.GetMeshShape().GetTotalArea(), 50.005F, 1e-3F);

    const ParticleSystemParticles particles = Start(1000);
    int onLarge = 0;
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        const Vector3f p = particles.position[i];
        EXPECT_EQ(p.z, 0.0F);
        if (p.x <= 10.0F && p.y <= 10.0F && p.x + p.y <= 10.0001F)
            ++onLarge;
        // No normals: no direction, so no speed.
        EXPECT_EQ(particles.velocity[i], Vector3f::zero);
    }
    // The small triangle has 0.005 of 50.005, about one pick in 10000, so nearly all 1000
    // particles belong on the large one. Picking triangles evenly would put only about 500 there.
    EXPECT_GE(onLarge, 995);
}

TEST_F(ShapeModuleTest, EdgePlacementLiesOnTheTriangleEdges)
{
    Mesh& mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 3}, true);
    UseMesh(&mesh, ShapeModule::kEdge);
    // A strip of four indices makes two triangles that share the edge from (1, 0) to (0, 1), which
    // is the line x + y = 1 tested below.
    ASSERT_EQ(module.GetMeshShape().GetTriangles().size(), 2u);
    const ParticleSystemParticles particles = Start(200);
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        const Vector3f p = particles.position[i];
        const bool onBorder = std::abs(p.x) < 1e-5F || std::abs(p.y) < 1e-5F ||
                              std::abs(p.x - 1.0F) < 1e-5F || std::abs(p.y - 1.0F) < 1e-5F;
        const bool onDiagonal = std::abs(p.x + p.y - 1.0F) < 1e-5F;
        EXPECT_TRUE(onBorder || onDiagonal) << p.x << ", " << p.y;
    }

    Rand rand(5);
    for (int i = 0; i < 100; ++i)
    {
        const Vector3f w = RandomBarycentricCoordEdge(rand);
        EXPECT_NEAR(w.x + w.y + w.z, 1.0F, 1e-5F);
        // A weight of exactly 0 puts the point on the edge opposite that corner; the other two
        // weights then share the sum of 1.
        EXPECT_TRUE(w.x == 0.0F || w.y == 0.0F || w.z == 0.0F);
    }
}

TEST_F(ShapeModuleTest, MeshesThatPlaceNothingLeaveTheStartValues)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"no mesh", [&] { UseMesh(nullptr, ShapeModule::kTriangle); }},
        {"no vertices",
         [&]
         {
             Mesh* empty = NewMesh();
             UseMesh(empty, ShapeModule::kVertex);
             DestroyMesh(empty);
         }},
        {"no triangles for edges",
         [&]
         {
             // The mesh resolves here but has no triangles, so this row meets the second half of
             // the condition checked below.
             Mesh& points = MakeMesh({{1, 1, 1}, {2, 2, 2}}, {});
             UseMesh(&points, ShapeModule::kEdge);
         }},
        {"deleted mesh",
         [&]
         {
             // None of the vertices in these rows lies at the origin, so a particle that was
             // placed after all would show up against the expected zero position.
             Mesh& gone = MakeMesh({{1, 1, 1}, {2, 2, 2}, {3, 1, 1}}, {0, 1, 2});
             UseMesh(&gone, ShapeModule::kTriangle);
             Destroy(gone);
         }},
        {"forgotten mesh",
         [&]
         {
             Mesh& kept = MakeMesh({{1, 1, 1}, {2, 2, 2}, {3, 1, 1}}, {0, 1, 2});
             UseMesh(&kept, ShapeModule::kVertex);
             // The mesh itself stays alive; the call alone must make the module let go of it.
             module.DidDeleteMesh();
         }},
        {"no owner",
         [&]
         {
             Mesh& kept = MakeMesh({{1, 1, 1}, {2, 2, 2}, {3, 1, 1}}, {0, 1, 2});
             UseMesh(&kept, ShapeModule::kVertex);
             // Waking without an owner has to drop the mesh that the line before had resolved.
             module.AwakeFromLoad(nullptr, readOnlyState);
         }},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // The rows share one module, and each begins with UseMesh, which replaces the mesh and
        // mode left by the row before.
        row.arrange();
        EXPECT_EQ(module.GetMeshShape().GetResolvedMesh() == nullptr ||
                      module.GetMeshShape().GetTriangles().empty(),
                  true);
        const ParticleSystemParticles particles = Start(3);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(particles.position[i], Vector3f::zero);
            EXPECT_EQ(particles.velocity[i], Vector3f(0.0F, 0.0F, 2.0F));
            EXPECT_EQ(particles.color[i], ColorRGBA32(200, 200, 200, 200));
        }
    }
}

TEST_F(ShapeModuleTest, MeshChangesReachTheOwnerAndRebuildTheTable)
{
    Mesh& mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    UseMesh(&mesh, ShapeModule::kTriangle);
    EXPECT_NEAR(module.GetMeshShape().GetTotalArea(), 0.5F, 1e-6F);
    // Empties the messages gathered while the mesh was set up, so that those read later come from
    // the changes below.
    owner->TakeMessages();

    const Vector3f larger[3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    mesh.SetVertices(larger, 3);
    const std::vector<std::string> messages = owner->TakeMessages();
    // Searched for rather than compared as a whole list, so other messages may come with it.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "OnDidModifyMesh"), messages.end());
    // The message alone does not rebuild anything. The table keeps the old area of 0.5 until
    // DidModifyMeshData is called, and then gives 4 times 4 / 2 = 8.
    EXPECT_NEAR(module.GetMeshShape().GetTotalArea(), 0.5F, 1e-6F);
    module.DidModifyMeshData();
    EXPECT_NEAR(module.GetMeshShape().GetTotalArea(), 8.0F, 1e-5F);

    Destroy(mesh);
    // An exact comparison, which works because the earlier TakeMessages call left the list empty.
    EXPECT_EQ(owner->TakeMessages(), std::vector<std::string>{"OnDidModifyMeshDelete"});
    EXPECT_EQ(module.GetMeshShape().GetResolvedMesh(), nullptr);
}

TEST_F(ShapeModuleTest, ConsistencyClampsTypeAndSizes)
{
    struct Case
    {
        int type;
        float radius;
        float angle;
        float box;
        int placement;
        int expectedType;
        float expectedRadius;
        float expectedAngle;
        float expectedBox;
        int expectedPlacement;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The type is clamped first and then decides which sizes are checked. Type -1 becomes 0, whose
    // radius is raised to at least 0.01; type 9 becomes 6, which leaves a box of -1 alone. The
    // cone, type 4, allows a radius of 0 and holds the angle within 0 to 90. Type 5 turns a NaN
    // side into 0 but keeps a radius of -1. The placement mode is held to 0 to 2 for each type.
    const Case cases[] = {
        {9, 0.0F, 25.0F, -1.0F, 7, 6, 0.0F, 25.0F, -1.0F, 2},
        {-1, 0.0F, 25.0F, 1.0F, -3, 0, 0.01F, 25.0F, 1.0F, 0},
        {3, 0.02F, 25.0F, 1.0F, 1, 3, 0.02F, 25.0F, 1.0F, 1},
        {4, -1.0F, 120.0F, 1.0F, 0, 4, 0.0F, 90.0F, 1.0F, 0},
        {4, 0.5F, -5.0F, 1.0F, 0, 4, 0.5F, 0.0F, 1.0F, 0},
        {5, -1.0F, 25.0F, nan, 0, 5, -1.0F, 25.0F, 0.0F, 0},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.type);
        // A fresh module per row, so values clamped in one row cannot carry over to the next.
        ShapeModule checked;
        checked.SetType(row.type);
        checked.GetPrimitiveShape().radius = row.radius;
        checked.GetPrimitiveShape().angle = row.angle;
        checked.GetPrimitiveShape().boxX = row.box;
        checked.GetMeshShape().placementMode = row.placement;
        checked.CheckConsistency();
        EXPECT_EQ(checked.GetType(), row.expectedType);
        EXPECT_EQ(checked.GetPrimitiveShape().radius, row.expectedRadius);
        EXPECT_EQ(checked.GetPrimitiveShape().angle, row.expectedAngle);
        EXPECT_EQ(checked.GetPrimitiveShape().boxX, row.expectedBox);
        EXPECT_EQ(checked.GetMeshShape().placementMode, row.expectedPlacement);
    }
}

TEST_F(ShapeModuleTest, SeedsComeFromACounterOfItsOwn)
{
    EXPECT_EQ(module.GetRandom().x, kSeed);
    ParticleSystemReadOnlyState unseeded;
    ShapeModule first;
    ShapeModule second;
    first.AwakeFromLoad(nullptr, unseeded);
    second.AwakeFromLoad(nullptr, unseeded);
    // The exact value depends on how many unseeded modules the process has already woken, so only
    // the lower bound and the step of 1 between two neighbours can be tested.
    EXPECT_GT(first.GetRandom().x, 4919u);
    EXPECT_EQ(second.GetRandom().x, first.GetRandom().x + 1);
}

TEST_F(ShapeModuleTest, StoredFormIsFlat)
{
    // A value that is not finite should not survive storing: the radius reads back as 1 below.
    module.GetPrimitiveShape().radius = std::numeric_limits<float>::infinity();
    module.GetPrimitiveShape().boxY = 3.0F;
    module.SetRandomDirection(true);
    const TypeTree tree = DescribeValue(module);
    EXPECT_EQ(tree.m_TypeName, "ShapeModule");
    // The shape values stand level with the module's own fields instead of in nested structs. Both
    // names and order are compared, so moving a field fails the test.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"enabled", "bool"},        {"type", "int"},          {"radius", "float"},
        {"angle", "float"},         {"boxX", "float"},        {"boxY", "float"},
        {"boxZ", "float"},          {"placementMode", "int"}, {"m_Mesh", "PPtr<Mesh>"},
        {"randomDirection", "bool"}};
    EXPECT_EQ(ChildNames(tree), expected);
    // The last field, a bool, carries the flag that aligns whatever is stored after it.
    EXPECT_EQ(Child(tree, 9).m_MetaFlags & kMetaAlignAfter, kMetaAlignAfter);

    dynamic_array<unsigned char> bytes = WriteToBytes(module);
    ShapeModule read;
    // Reading must use up exactly the bytes that were written; a difference means that the two
    // directions disagree on the layout.
    EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
    EXPECT_EQ(read.GetPrimitiveShape().radius, 1.0F);
    EXPECT_EQ(read.GetPrimitiveShape().boxY, 3.0F);
    EXPECT_TRUE(read.GetRandomDirection());
    // The type was not set in this test, so the cone is the module's default.
    EXPECT_EQ(read.GetType(), ShapeModule::kCone);
}
