/*
 * Checks where the ellipsoid emitter places its particles and which velocities it gives them. The
 * emission rate is fixed so that a 0.1 second frame yields 100 particles, and the tests then look
 * at the particles by their offset from the emitter. Emission draws on two global random
 * generators, which the repeatability test seeds again before its second frame.
 */
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"

#include <cmath>

namespace
{
class EllipsoidParticleEmitterTest : public ParticleTest
{
protected:
    // A still emitter at the origin that emits 100 particles in its first 0.1 s frame.
    EllipsoidParticleEmitter& MakeEmitter(const Vector3f& ellipsoid, float minRange)
    {
        EllipsoidParticleEmitter& emitter = Make<EllipsoidParticleEmitter>("e");
        emitter.SetEllipsoid(ellipsoid);
        emitter.SetMinEmitterRange(minRange);
        // Equal limits take the chance out of the rate: 1000 per second over 0.1 seconds is 100
        // particles.
        emitter.SetMinEmission(1000.0F);
        emitter.SetMaxEmission(1000.0F);
        return emitter;
    }
};

// The offset's size in units of the ellipsoid: 1 on its surface.
float EllipsoidRadius(const Vector3f& point, const Vector3f& halfAxes)
{
    // The half axes must not be zero. With axes (1, 2, 3) the point (0, 2, 0) gives 1 and (0, 1,
    // 0) gives 0.5.
    return Magnitude(Vector3f(point.x / halfAxes.x, point.y / halfAxes.y, point.z / halfAxes.z));
}

TEST_F(EllipsoidParticleEmitterTest, PlacesParticlesInTheShellBetweenTheRangeAndTheEllipsoid)
{
    struct Case
    {
        Vector3f ellipsoid;
        float minRange;
        float innerRadius;
    };
    // A range of 1 makes the inner radius equal to the outer one, leaving only the surface; a
    // range of 0 leaves no hole.
    const Case cases[] = {
        {Vector3f(1.0F, 2.0F, 3.0F), 1.0F, 1.0F},
        {Vector3f(1.0F, 2.0F, 3.0F), 0.0F, 0.0F},
        // The shell's inner radius is the cube root of the range.
        {Vector3f(2.0F, 2.0F, 2.0F), 0.125F, 0.5F},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.minRange);
        EllipsoidParticleEmitter& emitter = MakeEmitter(entry.ellipsoid, entry.minRange);
        Frame(0.1F);
        ASSERT_EQ(emitter.GetParticles().size(), 100U);
        // Starts above the largest radius the checks accept, so that the first valid particle
        // replaces it.
        float smallest = 2.0F;
        for (const Particle& particle : emitter.GetParticles())
        {
            const float radius = EllipsoidRadius(particle.position, entry.ellipsoid);
            EXPECT_LE(radius, 1.0F + 1e-4F);
            EXPECT_GE(radius, entry.innerRadius - 1e-4F);
            smallest = std::min(smallest, radius);
            EXPECT_EQ(particle.color, ColorRGBA32(255, 255, 255, 255));
            EXPECT_GE(particle.size, 0.1F - 1e-6F);
        }
        // A solid ellipsoid is filled, not only its surface.
        if (entry.minRange == 0.0F)
        {
            // In an evenly filled ellipsoid one particle in eight lies within half the radius, so
            // the chance that 100 particles all miss it is about two in a million.
            EXPECT_LT(smallest, 0.5F);
        }
        // Removed within the loop so that this emitter takes no part in the frame of the next
        // case.
        DestroyObjectHighLevel(emitter.GetGameObject());
    }
}

TEST_F(EllipsoidParticleEmitterTest, AnEmitterOfNoExtentEmitsAtItsPosition)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter(Vector3f::zero, 0.0F);
    TransformOf(emitter).SetPosition(Vector3f(1.0F, -2.0F, 3.0F));
    Frame(0.1F);
    ASSERT_EQ(emitter.GetParticles().size(), 100U);
    // EllipsoidRadius would divide by zero here, so the positions are compared directly, and
    // exactly, since there is no offset to round.
    for (const Particle& particle : emitter.GetParticles())
        EXPECT_EQ(particle.position, Vector3f(1.0F, -2.0F, 3.0F));
    EXPECT_EQ(emitter.GetPrivateInfo().aabb.GetMin(), Vector3f(1.0F, -2.0F, 3.0F));
}

TEST_F(EllipsoidParticleEmitterTest, TangentVelocityPushesOutwardsAndSpinsAroundTheUpAxis)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter(Vector3f(1.0F, 1.0F, 1.0F), 1.0F);
    emitter.SetTangentVelocity(Vector3f(0.0F, 0.0F, 2.0F));
    Frame(0.1F);
    for (const Particle& particle : emitter.GetParticles())
    {
        // On a unit sphere the outward direction is the normalised offset, and the z component of
        // the tangent velocity is the speed along it.
        const Vector3f expected = Normalize(particle.position) * 2.0F;
        EXPECT_NEAR(particle.velocity.x, expected.x, 1e-4F);
        EXPECT_NEAR(particle.velocity.y, expected.y, 1e-4F);
        EXPECT_NEAR(particle.velocity.z, expected.z, 1e-4F);
    }

    // Without this the second check would also meet the particles that left outwards.
    emitter.ClearParticles();
    emitter.SetTangentVelocity(Vector3f(3.0F, 0.0F, 0.0F));
    Frame(0.1F);
    for (const Particle& particle : emitter.GetParticles())
    {
        // Around the up axis: horizontal and perpendicular to the offset.
        EXPECT_NEAR(particle.velocity.y, 0.0F, 1e-5F);
        EXPECT_NEAR(Dot(particle.velocity, particle.position), 0.0F, 1e-4F);
    }
}

TEST_F(EllipsoidParticleEmitterTest, TheSameSeedsGiveTheSameParticles)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter(Vector3f(1.0F, 2.0F, 3.0F), 0.0F);
    // Velocity, rotation, spin and size are all made random, so the comparison covers more than
    // the positions.
    emitter.SetRndVelocity(Vector3f(1.0F, 1.0F, 1.0F));
    emitter.SetRndRotation(true);
    emitter.SetRndAngularVelocity(90.0F);
    emitter.SetMinSize(0.1F);
    emitter.SetMaxSize(0.5F);
    Frame(0.1F);
    // A copy, because the emitter's own array is cleared next.
    const ParticleArray first = emitter.GetParticles();
    emitter.ClearParticles();
    // Both seeds must be those with which the first frame began; otherwise the second run draws
    // different numbers.
    gEmitterRand.SetSeed(5);
    gEllipsoidEmitterRand.SetSeed(3);
    Frame(0.1F);
    ASSERT_EQ(emitter.GetParticles().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(emitter.GetParticles()[i].position, first[i].position);
        EXPECT_EQ(emitter.GetParticles()[i].velocity, first[i].velocity);
        EXPECT_EQ(emitter.GetParticles()[i].rotation, first[i].rotation);
        EXPECT_EQ(emitter.GetParticles()[i].size, first[i].size);
        // The spin is set in degrees but held in radians: 90 degrees is 1.5707964. The rotation
        // below is bounded by a full turn of 6.2831855.
        EXPECT_LE(std::abs(first[i].angularVelocity), 1.5707964F + 1e-6F);
        EXPECT_LT(first[i].rotation, 6.2831855F + 1e-6F);
    }
}
} // namespace
