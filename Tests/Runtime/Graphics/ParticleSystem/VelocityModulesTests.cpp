/*
 * Exercises three particle modules: one adds its curves to the animated velocity, one integrates
 * them over a time step into the stored velocity, and one limits the sum of the two. A typical
 * test builds a small particle store, sets a module's curves, runs Update over an index range and
 * compares both velocity arrays with expected values. Particles mostly stand at half their life,
 * so a line from 0 to 4 gives 2. Several tests repeat over both curve paths, polynomial and not,
 * because both must give the same result.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleModuleTestSupport.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestStore.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// NaN fails every ordered comparison, so a clamp built from plain comparisons can let it through.
// CheckConsistency is tested with it for that reason.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares each component on its own, so a failure names the axis. The tolerance absorbs rounding
// from curves and rotations, but a NaN component still fails, because a NaN difference is within
// no tolerance.
void ExpectVelocityNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5F)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A particle at half its life (lifetime 5 of 10).
ParticleSystemParticles HalfLived(size_t count = 1)
{
    ParticleSystemParticles particles = StoreWithLifetimes({5.0F});
    particles.array_resize(count);
    // Each added particle becomes a copy of the first, so all stand at half life. With a count of
    // 1 the loop does nothing. Tests set velocities only after this, so the copies do not share
    // them.
    for (size_t i = 1; i < count; ++i)
        particles.element_assign(i, 0);
    return particles;
}

// Accepts any module that has the three axis curves. Constants ignore age and random value, which
// leaves space conversion or limiting as the only thing that can change the result.
template <class Module>
void SetAxes(Module& module, float x, float y, float z)
{
    SetConstant(module.GetX(), x);
    SetConstant(module.GetY(), y);
    SetConstant(module.GetZ(), z);
}
} // namespace

// At half life the curves give 2, 2 and 0, so (1, 1, 1) must become (3, 3, 1). Starting from a
// nonzero value proves that the module adds and does not overwrite.
TEST(VelocityModuleTest, AddsTheAxisCurvesToTheAnimatedVelocityOnBothPaths)
{
    for (bool polynomial : kBothPaths)
    {
        SCOPED_TRACE(polynomial);
        VelocityModule module;
        SetLine(module.GetX(), 0.0F, 4.0F, polynomial);
        SetConstant(module.GetY(), 2.0F);
        SetLine(module.GetZ(), -1.0F, 1.0F, polynomial);
        // Y is constant in both rounds, so the answer depends on the form of X and Z alone.
        EXPECT_EQ(module.SupportsProcedural(), polynomial);
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        ParticleSystemParticles particles = HalfLived(2);
        particles.animatedVelocity[0] = Vector3f(1.0F, 1.0F, 1.0F);
        // The range ends before index 1, so the second particle must keep its zero.
        module.Update(readOnlyState, state, particles, 0, 1);
        ExpectVelocityNear(particles.animatedVelocity[0], Vector3f(3.0F, 3.0F, 1.0F));
        EXPECT_EQ(particles.velocity[0], Vector3f::zero);
        EXPECT_EQ(particles.animatedVelocity[1], Vector3f::zero);
    }
}

TEST(VelocityModuleTest, CurvesOfTheOtherSpaceAreTurnedIntoTheSimulationsSpace)
{
    ParticleSystemState state;
    // A quarter turn about Y takes +X to -Z and its inverse takes +X to +Z, so the sign shows
    // which direction was applied. The offset of 5 must not appear in any result, since a velocity
    // is rotated but never translated.
    state.localToWorld.SetTR(Vector3f(5.0F, 0.0F, 0.0F),
                             AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964F));
    struct Case
    {
        const char* name;
        // True means the particles are simulated in local space. A conversion is therefore needed
        // when this flag equals inWorldSpace, and none when the two differ.
        bool moveWithTransform;
        bool inWorldSpace;
        Vector3f expected;
    };
    const Case cases[] = {
        {"local curves, world system", false, false, Vector3f(0.0F, 0.0F, -1.0F)},
        {"world curves, local system", true, true, Vector3f(0.0F, 0.0F, 1.0F)},
        {"same spaces", true, false, Vector3f(1.0F, 0.0F, 0.0F)},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        VelocityModule module;
        SetAxes(module, 1.0F, 0.0F, 0.0F);
        module.SetInWorldSpace(row.inWorldSpace);
        ParticleSystemReadOnlyState readOnlyState;
        readOnlyState.moveWithTransform = row.moveWithTransform;
        ParticleSystemParticles particles = HalfLived();
        module.Update(readOnlyState, state, particles, 0, 1);
        ExpectVelocityNear(particles.animatedVelocity[0], row.expected);
    }
}

TEST(VelocityModuleTest, EachAxisTakesItsFractionOfTheRandomTriple)
{
    VelocityModule module;
    // Between 0 and 1 the curve's value is the random fraction itself, so the resulting velocity
    // can be compared directly with the particle's triple, axis by axis.
    SetBetweenConstants(module.GetX(), 0.0F, 1.0F);
    SetBetweenConstants(module.GetY(), 0.0F, 1.0F);
    SetBetweenConstants(module.GetZ(), 0.0F, 1.0F);
    ParticleSystemReadOnlyState readOnlyState;
    ParticleSystemState state;
    ParticleSystemParticles particles = HalfLived();
    particles.randomValue[0] = 0.3F;
    module.Update(readOnlyState, state, particles, 0, 1);
    ExpectVelocityNear(particles.animatedVelocity[0], MakeTripleRandom(particles, 0), 1e-6F);
}

// X accelerates by 2 at half life, so two steps of 0.5 take the velocity from 1 to 3, and Z goes
// from 0 to -2. Update does not age the particle, which is why both steps read the same point of
// the line.
TEST(ForceModuleTest, IntegratesIntoTheVelocityOnBothPaths)
{
    for (bool polynomial : kBothPaths)
    {
        SCOPED_TRACE(polynomial);
        ForceModule module;
        SetLine(module.GetX(), 0.0F, 4.0F, polynomial);
        SetConstant(module.GetY(), 0.0F);
        SetConstant(module.GetZ(), -2.0F);
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        ParticleSystemParticles particles = HalfLived();
        particles.velocity[0] = Vector3f(1.0F, 0.0F, 0.0F);
        module.Update(readOnlyState, state, particles, 0, 1, 0.5F);
        module.Update(readOnlyState, state, particles, 0, 1, 0.5F);
        ExpectVelocityNear(particles.velocity[0], Vector3f(3.0F, 0.0F, -2.0F));
        EXPECT_EQ(particles.animatedVelocity[0], Vector3f::zero);
    }
}

TEST(ForceModuleTest, PerFrameRandomnessDrawsFromTheModulesGenerator)
{
    ForceModule module;
    SetBetweenConstants(module.GetX(), 0.0F, 10.0F);
    SetBetweenConstants(module.GetY(), 0.0F, 10.0F);
    SetBetweenConstants(module.GetZ(), 0.0F, 10.0F);
    ParticleSystemReadOnlyState readOnlyState;
    ParticleSystemState state;
    // Random constants alone do not rule out the procedural path: the fraction is fixed per
    // particle, so the result can be computed from age.
    EXPECT_TRUE(module.SupportsProcedural());

    // Fixed: the same acceleration every step, from the particle's triple.
    ParticleSystemParticles fixed = HalfLived();
    module.Update(readOnlyState, state, fixed, 0, 1, 1.0F);
    const Vector3f first = fixed.velocity[0];
    module.Update(readOnlyState, state, fixed, 0, 1, 1.0F);
    ExpectVelocityNear(fixed.velocity[0], first * 2.0F);
    ExpectVelocityNear(first, MakeTripleRandom(fixed, 0) * 10.0F, 1e-5F);

    module.SetRandomizePerFrame(true);
    // Fresh draws on each update make the velocity depend on the history of steps, so support must
    // be withdrawn.
    EXPECT_FALSE(module.SupportsProcedural());
    // Starts from the same seed as the module's generator. The two fixed updates above ran on the
    // same module, so matching from the first draw also shows that they took nothing from that
    // generator.
    Rand expected(0);
    ParticleSystemParticles drawn = HalfLived(2);
    module.Update(readOnlyState, state, drawn, 0, 2, 1.0F);
    for (size_t i = 0; i < 2; ++i)
    {
        // The order of draws is part of the behaviour: x, y, z for one particle before the next.
        // Separate statements keep that order, which function arguments would not guarantee.
        const float x = Random01(expected);
        const float y = Random01(expected);
        const float z = Random01(expected);
        ExpectVelocityNear(drawn.velocity[i], Vector3f(x, y, z) * 10.0F);
    }
}

TEST(ClampVelocityModuleTest, DampenOutsideLimit)
{
    struct Case
    {
        float value, limit, dampen, expected;
    };
    // The last row feeds in negative zero. The float comparison treats both zeros as equal, so the
    // row asks for a zero of either sign.
    const Case cases[] = {{8.0F, 5.0F, 1.0F, 5.0F}, {8.0F, 5.0F, 0.5F, 6.5F},
                          {8.0F, 5.0F, 0.0F, 8.0F}, {-8.0F, 5.0F, 1.0F, -5.0F},
                          {3.0F, 5.0F, 1.0F, 3.0F}, {-0.0F, 1.0F, 1.0F, 0.0F}};
    for (const Case& row : cases)
        EXPECT_FLOAT_EQ(DampenOutsideLimit(row.value, row.limit, row.dampen), row.expected)
            << row.value << " " << row.limit << " " << row.dampen;
}

// The limit applies to the total speed, here 6 + 2 = 8, but only the stored velocity may absorb
// the change. With dampen 0.5 the total becomes 6.5, so the stored part drops to 4.5 while the
// animated 2 stays.
TEST(ClampVelocityModuleTest, MagnitudeLimitsTheMovementKeepingTheAnimatedVelocity)
{
    struct Case
    {
        float dampen;
        float speed;
    };
    for (bool polynomial : kBothPaths)
    {
        for (const Case& row : {Case{1.0F, 5.0F}, Case{0.5F, 6.5F}, Case{0.0F, 8.0F}})
        {
            SCOPED_TRACE(testing::Message() << polynomial << " " << row.dampen);
            ClampVelocityModule module;
            // A limit of 5 at half the life.
            SetLine(module.GetMagnitude(), 0.0F, 10.0F, polynomial);
            module.SetDampen(row.dampen);
            ParticleSystemReadOnlyState readOnlyState;
            ParticleSystemState state;
            ParticleSystemParticles particles = HalfLived(2);
            particles.velocity[0] = Vector3f(0.0F, 6.0F, 0.0F);
            particles.animatedVelocity[0] = Vector3f(0.0F, 2.0F, 0.0F);
            // The range covers both particles, so the one with zero speed is processed too.
            // Scaling it by limit over length would divide by zero and leave NaN.
            module.Update(readOnlyState, state, particles, 0, 2, 0.02F);
            ExpectVelocityNear(particles.velocity[0] + particles.animatedVelocity[0],
                               Vector3f(0.0F, row.speed, 0.0F));
            EXPECT_EQ(particles.animatedVelocity[0], Vector3f(0.0F, 2.0F, 0.0F));
            // A particle at rest stays at rest.
            EXPECT_EQ(particles.velocity[1], Vector3f::zero);
        }
    }
}

// The total is (3, -3, 0.5) and each component is limited to 1 by itself, giving (1, -1, 0.5). Z
// is already inside its limit and must not shrink along with the others.
TEST(ClampVelocityModuleTest, SeparateAxesLimitEachComponent)
{
    ClampVelocityModule module;
    module.SetSeparateAxis(true);
    // Dampen keeps its default here. Landing exactly on the limits requires that default to be 1.
    SetAxes(module, 1.0F, 1.0F, 1.0F);
    ParticleSystemReadOnlyState readOnlyState;
    ParticleSystemState state;
    ParticleSystemParticles particles = HalfLived();
    particles.velocity[0] = Vector3f(2.0F, -3.0F, 0.5F);
    particles.animatedVelocity[0] = Vector3f(1.0F, 0.0F, 0.0F);
    module.Update(readOnlyState, state, particles, 0, 1, 0.02F);
    ExpectVelocityNear(particles.velocity[0] + particles.animatedVelocity[0],
                       Vector3f(1.0F, -1.0F, 0.5F));
    EXPECT_FALSE(module.SupportsProcedural());
}

TEST(ClampVelocityModuleTest, ConsistencyClampsDampenAndScalars)
{
    struct Case
    {
        float dampen, scalar, expectedDampen, expectedScalar;
    };
    // Dampen is held to 0..1 and NaN becomes 1, whereas a negative or NaN limit becomes 0. The
    // last two rows put NaN in one value at a time, to show that each is repaired without
    // disturbing the other.
    const Case cases[] = {{1.5F, -1.0F, 1.0F, 0.0F},
                          {-0.2F, 3.0F, 0.0F, 3.0F},
                          {0.4F, kNaN, 0.4F, 0.0F},
                          {kNaN, 1.0F, 1.0F, 1.0F}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.dampen);
        ClampVelocityModule module;
        module.SetDampen(row.dampen);
        module.GetMagnitude().scalar = row.scalar;
        module.GetY().scalar = row.scalar;
        module.CheckConsistency();
        EXPECT_EQ(module.GetDampen(), row.expectedDampen);
        EXPECT_EQ(module.GetMagnitude().scalar, row.expectedScalar);
        EXPECT_EQ(module.GetY().scalar, row.expectedScalar);
        // Evaluating the curve shows that the corrected scalar also reaches the value Update would
        // use, not just the field.
        EXPECT_EQ(Evaluate<true>(module.GetY(), 0.5F, 0.5F), row.expectedScalar);
    }
}

// Pins the serialized layout: names, types and order of fields. Reordering or renaming a field in
// a module's transfer fails here.
TEST(ClampVelocityModuleTest, StoredFormsInOrder)
{
    struct Case
    {
        const char* name;
        std::function<TypeTree()> describe;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    // The lambdas below capture these by reference, so they must be declared before the table and
    // outlive it.
    VelocityModule velocity;
    ForceModule force;
    ClampVelocityModule clamp;
    const Case cases[] = {
        {"VelocityModule",
         [&] { return DescribeValue(velocity); },
         {{"enabled", "bool"},
          {"x", "MinMaxCurve"},
          {"y", "MinMaxCurve"},
          {"z", "MinMaxCurve"},
          {"inWorldSpace", "bool"}}},
        {"ForceModule",
         [&] { return DescribeValue(force); },
         {{"enabled", "bool"},
          {"x", "MinMaxCurve"},
          {"y", "MinMaxCurve"},
          {"z", "MinMaxCurve"},
          {"inWorldSpace", "bool"},
          {"randomizePerFrame", "bool"}}},
        {"ClampVelocityModule",
         [&] { return DescribeValue(clamp); },
         {{"enabled", "bool"},
          {"x", "MinMaxCurve"},
          {"y", "MinMaxCurve"},
          {"z", "MinMaxCurve"},
          {"magnitude", "MinMaxCurve"},
          {"separateAxis", "bool"},
          {"dampen", "float"}}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        const TypeTree tree = row.describe();
        EXPECT_EQ(tree.m_TypeName, row.name);
        EXPECT_EQ(ChildNames(tree), row.fields);
    }
    EXPECT_FALSE(velocity.GetEnabled() || force.GetEnabled() || clamp.GetEnabled());
    // 0.25 is exact in binary, so equality can be demanded after the round trip.
    clamp.SetDampen(0.25F);
    dynamic_array<unsigned char> bytes = WriteToBytes(clamp);
    ClampVelocityModule read;
    // Consuming every byte shows that reading and writing agree on the layout.
    EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
    EXPECT_EQ(read.GetDampen(), 0.25F);
}

TEST(VelocityModuleTest, AParticleBornWithoutALifeCountsAsAtItsEnd)
{
    // Its age would be 0 / 0; NaN there would spread into the velocity and the bounds.
    VelocityModule velocity;
    // One module gets the polynomial form and the other does not, so both evaluation paths meet
    // the zero lifetime.
    SetLine(velocity.GetX(), 0.0F, 4.0F, true);
    SetConstant(velocity.GetY(), 0.0F);
    SetConstant(velocity.GetZ(), 0.0F);
    ForceModule force;
    SetLine(force.GetX(), 0.0F, 2.0F, false);
    SetConstant(force.GetY(), 0.0F);
    SetConstant(force.GetZ(), 0.0F);
    ParticleSystemReadOnlyState readOnlyState;
    ParticleSystemState state;
    ParticleSystemParticles particles = StoreWithLifetimes({0.0F});
    particles.startLifetime[0] = 0.0F;
    // With the age taken as 1 each line yields its end value: 4 goes into the animated velocity,
    // and 2 times a step of 1 into the stored one.
    EXPECT_EQ(NormalizedTime(particles, 0), 1.0F);
    velocity.Update(readOnlyState, state, particles, 0, 1);
    force.Update(readOnlyState, state, particles, 0, 1, 1.0F);
    ExpectVelocityNear(particles.animatedVelocity[0], Vector3f(4.0F, 0.0F, 0.0F));
    ExpectVelocityNear(particles.velocity[0], Vector3f(2.0F, 0.0F, 0.0F));
}
