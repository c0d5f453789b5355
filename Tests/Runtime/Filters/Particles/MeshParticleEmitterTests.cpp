/*
 * Checks from which points of a mesh the emitter emits and with what velocity: from vertices in
 * order, from vertices in no fixed order, or from places inside triangles. The fixture owns the
 * meshes and destroys them after the base has been torn down, and its emitters take their rate as
 * a count per 0.1 second frame. The last test feeds in missing, empty and unusable meshes and
 * expects no particles.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"
#include "Tests/Support/Runtime/MeshForTests.h"

namespace
{
class MeshParticleEmitterTest : public ParticleTest
{
protected:
    void TearDown() override
    {
        // The base goes first, so the meshes stay alive while it tears down.
        ParticleTest::TearDown();
        for (Mesh* mesh : m_Meshes)
            DestroyMesh(mesh);
    }

    Mesh& MakeMesh()
    {
        // The list holds pointers, so references handed out earlier stay valid when it grows.
        m_Meshes.push_back(NewMesh());
        return *m_Meshes.back();
    }
    // A still emitter at the origin emitting the count per 0.1 s frame from the mesh.
    MeshParticleEmitter& MakeEmitter(Mesh* mesh, float perFrame)
    {
        MeshParticleEmitter& emitter = Make<MeshParticleEmitter>("e");
        emitter.SetMesh(PPtr<Mesh>(mesh));
        // A count of 20 per frame becomes 200 per second, and 0.1 seconds of that is 20 again.
        emitter.SetMinEmission(perFrame * 10.0F);
        emitter.SetMaxEmission(perFrame * 10.0F);
        return emitter;
    }

private:
    std::vector<Mesh*> m_Meshes;
};

TEST_F(MeshParticleEmitterTest, SystematicEmissionWalksTheVerticesAcrossFrames)
{
    Mesh& mesh = MakeMesh();
    MakeQuad(mesh, 0.0F, 0.0F, 1.0F, 1.0F);
    MeshParticleEmitter& emitter = MakeEmitter(&mesh, 1.0F);
    emitter.SetSystematic(true);
    // In the order of the quad's vertices, which is the order of the walk.
    const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0),
                                 Vector3f(1, 1, 0)};
    for (int frame = 0; frame < 6; ++frame)
    {
        Frame(0.1F);
        ASSERT_EQ(emitter.GetParticles().size(), static_cast<size_t>(frame + 1));
        // The newest particle is the last in the array. Frame 4 is back at corner 0 and frame 5 at
        // corner 1, so the place is kept between frames and wraps at the end.
        EXPECT_EQ(emitter.GetParticles().back().position, corners[frame % 4]) << frame;
    }
}

TEST_F(MeshParticleEmitterTest, ParticlesLieOnTheScaledMeshAndLeaveAlongItsNormals)
{
    Mesh& mesh = MakeMesh();
    MakeLitQuad(mesh, 0.0F, 0.0F, 1.0F, 1.0F);
    MeshParticleEmitter& emitter = MakeEmitter(&mesh, 20.0F);
    emitter.SetMinNormalVelocity(3.0F);
    emitter.SetMaxNormalVelocity(3.0F);
    TransformOf(emitter).SetLocalScale(Vector3f(2.0F, 2.0F, 2.0F));
    Frame(0.1F);
    ASSERT_EQ(emitter.GetParticles().size(), 20U);
    for (const Particle& particle : emitter.GetParticles())
    {
        // The unit quad doubled has its corners at 0 and 2. The particles leave along z, so their
        // motion does not disturb x and y.
        EXPECT_TRUE(particle.position.x == 0.0F || particle.position.x == 2.0F);
        EXPECT_TRUE(particle.position.y == 0.0F || particle.position.y == 2.0F);
        // The quad's normals point to -z. The speed stays at 3 under a scale of 2, so the scale
        // does not enter into it.
        EXPECT_NEAR(particle.velocity.z, -3.0F, 1e-3F);
    }

    // Stretched along x only, a slanted face's normal follows the inverse transpose.
    Mesh& slanted = MakeMesh();
    // The face contains the edge (1, 1, 0) and the z axis; the normal (h, -h, 0) is perpendicular
    // to both, and h, one over the square root of two, gives it unit length.
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 0, 1)};
    const float h = 0.70710678F;
    const Vector3f normals[3] = {Vector3f(h, -h, 0), Vector3f(h, -h, 0), Vector3f(h, -h, 0)};
    const uint16_t triangle[3] = {0, 1, 2};
    slanted.SetVertices(positions, 3);
    slanted.SetNormals(normals, 3);
    slanted.SetTriangles(triangle, 3, 0, false);
    emitter.SetMesh(PPtr<Mesh>(&slanted));
    // Drops the quad's particles, which would fail the checks for the slanted face.
    emitter.ClearParticles();
    TransformOf(emitter).SetLocalScale(Vector3f(2.0F, 1.0F, 1.0F));
    Frame(0.1F);
    ASSERT_FALSE(emitter.GetParticles().empty());
    const Vector3f scaledEdge(2.0F, 1.0F, 0.0F);
    for (const Particle& particle : emitter.GetParticles())
    {
        // The inverse transpose turns the normal into (h / 2, -h, 0), and its product with (2, 1,
        // 0) is h - h = 0. Scaled like a position it would be (2h, -h, 0) and give 3h.
        EXPECT_NEAR(Dot(particle.velocity, scaledEdge), 0.0F, 1e-3F);
        // The transformed normal is brought back to unit length before the speed is applied.
        EXPECT_NEAR(Magnitude(particle.velocity), 3.0F, 1e-2F);
    }
}

TEST_F(MeshParticleEmitterTest, InterpolatedParticlesStayInsideTheTriangles)
{
    Mesh& mesh = MakeMesh();
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0),
                                   Vector3f(9, 9, 9)};
    // A strip whose first and last triangles are degenerate: only (0 1 2) is a triangle.
    const uint16_t strip[6] = {0, 0, 1, 2, 2, 3};
    mesh.SetVertices(positions, 4);
    mesh.SetTriangles(strip, 6, 0, true);
    MeshParticleEmitter& emitter = MakeEmitter(&mesh, 50.0F);
    emitter.SetInterpolateTriangles(true);
    Frame(0.1F);
    ASSERT_EQ(emitter.GetParticles().size(), 50U);
    for (const Particle& particle : emitter.GetParticles())
    {
        EXPECT_GE(particle.position.x, -1e-5F);
        EXPECT_GE(particle.position.y, -1e-5F);
        // The long side of the triangle is the line x + y = 4.
        EXPECT_LE(particle.position.x + particle.position.y, 4.0F + 1e-4F);
        EXPECT_EQ(particle.position.z, 0.0F);
    }
}

// Emission that finds nothing to emit from leaves no entries behind and never hangs.
TEST_F(MeshParticleEmitterTest, NothingToEmitFromEmitsNothing)
{
    Mesh& degenerate = MakeMesh();
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    // The windows (0 0 1), (0 1 1) and (1 1 2) each repeat an index, so no triangle with an area
    // is left to choose.
    const uint16_t onlyDegenerate[5] = {0, 0, 1, 1, 2};
    degenerate.SetVertices(positions, 3);
    degenerate.SetTriangles(onlyDegenerate, 5, 0, true);
    Mesh& shortStrip = MakeMesh();
    // A strip needs three indices for its first triangle, so this one has none.
    const uint16_t twoIndices[2] = {0, 1};
    shortStrip.SetVertices(positions, 3);
    shortStrip.SetTriangles(twoIndices, 2, 0, true);
    Mesh& empty = MakeMesh();
    Mesh& noPositions = MakeMesh();
    const uint16_t triangle[3] = {0, 1, 2};
    // Three vertices with a colour channel but no positions: the vertex count alone does not show
    // that there is nowhere to emit from.
    noPositions.ResizeVertices(3, 1 << kShaderChannelColor);
    noPositions.SetTriangles(triangle, 3, 0, false);

    struct Case
    {
        Mesh* mesh;
        bool interpolate;
    };
    for (const Case entry :
         {Case{nullptr, false}, Case{&empty, false}, Case{&degenerate, true},
          Case{&shortStrip, true}, Case{&noPositions, false}, Case{&noPositions, true}})
    {
        MeshParticleEmitter& emitter = MakeEmitter(entry.mesh, 10.0F);
        emitter.SetInterpolateTriangles(entry.interpolate);
        Frame(0.1F);
        EXPECT_TRUE(emitter.GetParticles().empty());
        DestroyObjectHighLevel(emitter.GetGameObject());
    }
    // A reference to an object that is not a mesh is no mesh.
    MeshParticleEmitter& emitter = MakeEmitter(nullptr, 10.0F);
    // The reference is made from the emitter's own instance ID, so it names an object that exists
    // but has the wrong type.
    emitter.SetMesh(PPtr<Mesh>(emitter.GetInstanceID()));
    Frame(0.1F);
    EXPECT_TRUE(emitter.GetParticles().empty());
}
} // namespace
