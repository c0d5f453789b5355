/*
 * Checks the module that gives new particles their start values and applies gravity to living
 * ones. The fixture puts a physics manager with known gravity into the manager context and seeds
 * the module. Tests then set curves, run Start or Update on part of a store and compare its
 * arrays. Start draws from the module's random generator, so AwakeFromLoad, which seeds it, has to
 * run first for a repeatable result. Further tests cover shared state, clamping, procedural
 * support and the stored form.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleCurveTestSupport.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestStore.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{
const float kInitialModuleNaN = std::numeric_limits<float>::quiet_NaN();

// A physics manager in its slot with gravity (0, -9.81, 0), and a module seeded with 1234.
class InitialModuleTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so the object model stands before SetUp produces an
    // object.
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        m_Physics = static_cast<PhysicsManager*>(
            Object::Produce(ClassID(PhysicsManager), 0, kMemBaseObject, kCreateOnMainThread));
        // Reset comes before SetGravity, so that it cannot overwrite the gravity chosen here.
        m_Physics->Reset();
        m_Physics->SetGravity(Vector3f(0.0F, -9.81F, 0.0F));
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Physics);
        // The seed has to be in the state before AwakeFromLoad takes it from there. A test can
        // then repeat the module's draws with a Rand of the same seed.
        readOnlyState.randomSeed = 1234;
        module.AwakeFromLoad(readOnlyState);
    }
    void TearDown() override
    {
        // The slot is emptied first, so the context does not point at a destroyed manager. A test
        // that has emptied it already does no harm.
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroySingleObject(m_Physics);
    }

    // Starts count new particles of an empty store at the end of a step at time.
    ParticleSystemParticles StartParticles(size_t count, const Matrix4x4f& matrix, float time)
    {
        ParticleSystemParticles particles;
        // The particles must exist before Start, which fills those from the given index, here 0,
        // to the end of the store.
        AddParticles(particles, count);
        module.Start(readOnlyState, state, particles, matrix, 0, time);
        return particles;
    }

    ParticleSystemReadOnlyState readOnlyState;
    ParticleSystemState state;
    InitialModule module;

private:
    // Owned by the fixture: produced in SetUp and destroyed in TearDown.
    PhysicsManager* m_Physics = nullptr;
};

void SetConstants(MinMaxCurve& curve, float min, float max)
{
    curve.minMaxState = kMinMaxRandomBetweenConstants;
    // With a scalar of 1 the two key values are the limits themselves. The optimized curve is
    // built after they are set, so that it takes them in.
    curve.scalar = 1.0F;
    curve.minCurve.GetKey(0).value = min;
    curve.maxCurve.GetKey(0).value = max;
    curve.BuildOptimizedCurve();
}

// The angle is 90 degrees in radians. The matrix turns x into y and y into -x and leaves z alone.
Matrix4x4f Rotated90AboutZAt(const Vector3f& position)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, AxisAngleToQuaternion(Vector3f::zAxis, 1.5707964F));
    return matrix;
}
} // namespace

TEST_F(InitialModuleTest, StartValuesShareOneRandomFraction)
{
    SetConstants(module.GetLifeTimeCurve(), 2.0F, 4.0F);
    SetConstants(module.GetSizeCurve(), 1.0F, 3.0F);
    SetConstants(module.GetRotationCurve(), 0.0F, 10.0F);
    MinMaxGradient& color = module.GetColor();
    color.minMaxState = kMinMaxRandomBetweenColors;
    color.minColor = ColorRGBA32(0, 0, 0, 0);
    color.maxColor = ColorRGBA32(255, 255, 255, 255);

    // Runs from the module's seed and draws once per particle. If Start drew a second number for a
    // particle, the two sequences would part from the next particle on.
    Rand expected(1234);
    const Matrix4x4f matrix = Rotated90AboutZAt(Vector3f(1.0F, 2.0F, 3.0F));
    const ParticleSystemParticles particles = StartParticles(16, matrix, 2.5F);
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        SCOPED_TRACE(i);
        const float r = Random01(expected);
        EXPECT_EQ(particles.randomValue[i], r);
        // Lifetime is 2 + 2r, size 1 + 2r and rotation 10r, which is why the size is checked as
        // the lifetime minus 1. For r = 0.25 they are 2.5, 1.5 and 2.5.
        EXPECT_FLOAT_EQ(particles.lifetime[i], 4.0F * r + 2.0F * (1.0F - r));
        EXPECT_EQ(particles.startLifetime[i], particles.lifetime[i]);
        EXPECT_NEAR(particles.size[i], particles.lifetime[i] - 1.0F, 1e-5F);
        EXPECT_NEAR(particles.rotation[i], 10.0F * r, 1e-5F);
        // The fraction is rounded to a step of 0 to 255 before the blend: r = 0.25 gives 63.75 +
        // 0.5, cut to 64.
        EXPECT_EQ(particles.color[i],
                  Lerp(color.minColor, color.maxColor, static_cast<int>(r * 255.0F + 0.5F)));
        EXPECT_EQ(particles.position[i], Vector3f(1.0F, 2.0F, 3.0F));
        // Particles leave along the matrix's z axis, which a turn about z does not change. The
        // start speed is left at its default, and the expected velocity has length 1.
        EXPECT_EQ(particles.velocity[i], matrix.MultiplyVector3(Vector3f::zAxis));
        EXPECT_EQ(particles.animatedVelocity[i], Vector3f::zero);
        EXPECT_EQ(particles.angularVelocity[i], 0.0F);
    }
}

TEST_F(InitialModuleTest, CurvesAreTakenAtTheNormalisedSystemTime)
{
    MinMaxCurve& lifetime = module.GetLifeTimeCurve();
    lifetime.minMaxState = kMinMaxCurve;
    SetKeys(lifetime.maxCurve, {{0.0F, 0.0F, 1.0F}, {1.0F, 1.0F, 1.0F}});
    lifetime.scalar = 10.0F;
    lifetime.BuildOptimizedCurve();
    readOnlyState.lengthInSec = 4.0F;
    // 1 s of a 4 s cycle is 0.25. The line from 0 to 1 gives 0.25 there, and the scalar of 10
    // makes it 2.5.
    const ParticleSystemParticles particles = StartParticles(1, Matrix4x4f::identity, 1.0F);
    EXPECT_NEAR(particles.lifetime[0], 2.5F, 1e-5F);
}

TEST_F(InitialModuleTest, LifetimeAndSizeAreNeverNegativeOrNaN)
{
    struct Case
    {
        const char* name;
        float value;
    };
    const Case cases[] = {{"negative", -2.0F}, {"NaN", kInitialModuleNaN}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // CheckConsistency is not called here, so Start itself has to turn negative and NaN values
        // into 0. A rotation may be negative and keeps its -1.5.
        module.GetLifeTimeCurve().scalar = row.value;
        module.GetSizeCurve().scalar = row.value;
        module.GetRotationCurve().scalar = -1.5F;
        const ParticleSystemParticles particles = StartParticles(2, Matrix4x4f::identity, 0.0F);
        EXPECT_EQ(particles.lifetime[1], 0.0F);
        EXPECT_EQ(particles.startLifetime[1], 0.0F);
        EXPECT_EQ(particles.size[1], 0.0F);
        EXPECT_EQ(particles.rotation[1], -1.5F);
    }
}

TEST_F(InitialModuleTest, OptionalArraysGetTheirStartValues)
{
    ParticleSystemParticles particles = StoreWithLifetimes({1.0F});
    // These two arrays are optional, so they are switched on before the test writes to one and
    // before the store grows.
    particles.SetUsesAxisOfRotation();
    particles.SetUsesEmitAccumulator();
    particles.emitAccumulator[0] = 0.5F;
    AddParticles(particles, 2);
    // Starting at index 1 leaves the particle that was already alive with its axis, accumulator
    // and lifetime; the two new ones get the z axis and 0.
    module.Start(readOnlyState, state, particles, Matrix4x4f::identity, 1, 0.0F);
    EXPECT_EQ(particles.axisOfRotation[0], Vector3f::yAxis);
    EXPECT_EQ(particles.emitAccumulator[0], 0.5F);
    EXPECT_EQ(particles.lifetime[0], 1.0F);
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(particles.axisOfRotation[i], Vector3f::zAxis);
        EXPECT_EQ(particles.emitAccumulator[i], 0.0F);
    }
}

TEST_F(InitialModuleTest, GravityInSimulationSpace)
{
    state.localToWorld = Rotated90AboutZAt(Vector3f(5.0F, 0.0F, 0.0F));
    // The modifier still has its default here, which gives no gravity.
    EXPECT_EQ(module.GetGravity(readOnlyState, state), Vector3f::zero);

    module.SetGravityModifier(1.0F);
    // In local space gravity goes through the inverse rotation. The matrix turns x into y, so (0,
    // -9.81, 0) becomes (-9.81, 0, 0). The position must not show, since gravity is a direction
    // and not a point.
    const Vector3f local = module.GetGravity(readOnlyState, state);
    EXPECT_NEAR(local.x, -9.81F, 1e-5F);
    EXPECT_NEAR(local.y, 0.0F, 1e-5F);
    EXPECT_NEAR(local.z, 0.0F, 1e-5F);

    // The simulation now runs in world space, so the matrix drops out and 2 * -9.81 = -19.62
    // remains.
    readOnlyState.moveWithTransform = false;
    module.SetGravityModifier(2.0F);
    EXPECT_EQ(module.GetGravity(readOnlyState, state), Vector3f(0.0F, -19.62F, 0.0F));

    // Without a physics manager there is no gravity.
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
    EXPECT_EQ(module.GetGravity(readOnlyState, state), Vector3f::zero);
}

TEST_F(InitialModuleTest, UpdateClearsTheStepsVelocitiesAndAddsGravity)
{
    readOnlyState.moveWithTransform = false;
    module.SetGravityModifier(1.0F);
    ParticleSystemParticles particles = StoreWithLifetimes({1.0F, 1.0F, 1.0F});
    for (size_t i = 0; i < 3; ++i)
    {
        particles.velocity[i] = Vector3f(1.0F, 0.0F, 0.0F);
        particles.animatedVelocity[i] = Vector3f(3.0F, 3.0F, 3.0F);
        particles.angularVelocity[i] = 2.0F;
    }
    // The range leaves out its end, so particles 1 and 2 are updated and particle 0 is not.
    // Animated and angular velocity are sums for one step and go back to 0, so that modules can
    // add to them afresh. The plain velocity is kept and gains -9.81 * 0.5 in y.
    module.Update(readOnlyState, state, particles, 1, 3, 0.5F);
    EXPECT_EQ(particles.velocity[0], Vector3f(1.0F, 0.0F, 0.0F));
    EXPECT_EQ(particles.animatedVelocity[0], Vector3f(3.0F, 3.0F, 3.0F));
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(particles.velocity[i], Vector3f(1.0F, -9.81F * 0.5F, 0.0F));
        EXPECT_EQ(particles.animatedVelocity[i], Vector3f::zero);
        EXPECT_EQ(particles.angularVelocity[i], 0.0F);
    }
}

TEST_F(InitialModuleTest, SharedStateScalesTheSizeFactorByTheStartSizeScalar)
{
    SetConstants(module.GetSizeCurve(), 1.0F, 3.0F);
    // The result is 2 * 2.5 = 5. The upper constant 3 plays no part here; with it the size would
    // be 15.
    module.GetSizeCurve().scalar = 2.5F;
    state.maxSize = 2.0F;
    module.UpdateSharedState(state, 0.0F, 0.0F);
    EXPECT_EQ(state.maxSize, 5.0F);
}

TEST_F(InitialModuleTest, SeedsComeFromTheStoredSeedOrTheClassCounter)
{
    EXPECT_EQ(module.GetRandom().x, 1234u);

    ParticleSystemReadOnlyState unseeded;
    InitialModule first;
    InitialModule second;
    // Without a stored seed, modules take successive values of a shared counter, so two modules
    // set up alike still differ. The first seed is only bounded from below, because modules
    // awakened earlier may have moved the counter on.
    first.AwakeFromLoad(unseeded);
    second.AwakeFromLoad(unseeded);
    EXPECT_GT(first.GetRandom().x, 4919u);
    EXPECT_EQ(second.GetRandom().x, first.GetRandom().x + 1);
    // The rest of the generator's state must follow from x, just as when a Rand is made from that
    // seed.
    EXPECT_EQ(first.GetRandom().y, Rand(first.GetRandom().x).y);
}

TEST_F(InitialModuleTest, ConsistencyClampsLifetimeSizeAndLimit)
{
    struct Case
    {
        float lifetime;
        float size;
        int limit;
        float expectedLifetime;
        float expectedSize;
        int expectedLimit;
    };
    // The lower bounds are 0.05 for the lifetime and 0 for size and limit; values on or above them
    // stay as they are. NaN goes to the lower bound too, which a plain less-than test would miss,
    // as comparisons with NaN are false.
    const Case cases[] = {
        {0.0F, 1.0F, 1000, 0.05F, 1.0F, 1000},
        {0.05F, -1.0F, 0, 0.05F, 0.0F, 0},
        {0.06F, 2.0F, 5, 0.06F, 2.0F, 5},
        {kInitialModuleNaN, kInitialModuleNaN, -5, 0.05F, 0.0F, 0},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.lifetime);
        InitialModule checked;
        checked.GetLifeTimeCurve().scalar = row.lifetime;
        checked.GetSizeCurve().scalar = row.size;
        checked.SetMaxNumParticles(row.limit);
        checked.CheckConsistency();
        EXPECT_EQ(checked.GetLifeTimeCurve().scalar, row.expectedLifetime);
        EXPECT_EQ(checked.GetSizeCurve().scalar, row.expectedSize);
        EXPECT_EQ(checked.GetMaxNumParticles(), row.expectedLimit);
        // The polynomials follow the new scalar.
        EXPECT_EQ(Evaluate<true>(checked.GetLifeTimeCurve(), 0.5F, 0.5F), row.expectedLifetime);
    }
}

TEST_F(InitialModuleTest, ProceduralOnlyWithALifetimeOfOneValue)
{
    // Modes 0 and 1 pass, 2 and 3 do not. The test relies on the numbers of the modes, so
    // renumbering them breaks it.
    for (int16_t mode = 0; mode < 4; ++mode)
    {
        module.GetLifeTimeCurve().minMaxState = mode;
        EXPECT_EQ(module.SupportsProcedural(), mode < 2) << mode;
    }
    EXPECT_STREQ(module.GetName(), "InitialModule");
}

TEST_F(InitialModuleTest, StoredFormInOrder)
{
    // The NaN is expected to read back as 0, while the two values below come back unchanged.
    module.SetGravityModifier(kInitialModuleNaN);
    module.SetInheritVelocity(0.5F);
    module.SetMaxNumParticles(77);
    const TypeTree tree = DescribeValue(module);
    EXPECT_EQ(tree.m_TypeName, "InitialModule");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"enabled", "bool"},           {"startLifetime", "MinMaxCurve"},
        {"startSpeed", "MinMaxCurve"}, {"startColor", "MinMaxGradient"},
        {"startSize", "MinMaxCurve"},  {"startRotation", "MinMaxCurve"},
        {"gravityModifier", "float"},  {"inheritVelocity", "float"},
        {"maxNumParticles", "int"}};
    EXPECT_EQ(ChildNames(tree), expected);
    // The enabled flag takes one byte, so the alignment after it puts the curve that follows on a
    // four-byte boundary.
    EXPECT_EQ(Child(tree, 0).m_MetaFlags & kMetaAlignAfter, kMetaAlignAfter);

    dynamic_array<unsigned char> bytes = WriteToBytes(module);
    InitialModule read;
    EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
    EXPECT_EQ(read.GetGravityModifier(), 0.0F);
    EXPECT_EQ(read.GetInheritVelocity(), 0.5F);
    EXPECT_EQ(read.GetMaxNumParticles(), 77);
    EXPECT_TRUE(read.GetEnabled());
}
