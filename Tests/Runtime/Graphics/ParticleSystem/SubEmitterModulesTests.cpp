/*
 * Checks particle collision with planes and the emission of sub-emitters. The collision tests call
 * the module directly on a hand-made store, with positions as they stand at the end of a step. The
 * sub-emitter tests build whole systems, link them through the slots of the sub module and advance
 * them with Frame, since births and deaths are acted on during the update. The last test asks only
 * for the computed number of emit commands.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestStore.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{
// A floor plane y = 0 (an unrotated transform at the origin) for a world-space system.
class CollisionModuleTest : public ParticleSystemFixture
{
protected:
    void SetUp() override
    {
        ParticleSystemFixture::SetUp();
        // Only the transform of this system is used; it stands in the plane slot.
        floor = &TransformOf(MakeSystem("Floor"));
        module.SetEnabled(true);
        module.GetPlane(0) = floor;
        readOnlyState.moveWithTransform = false;
        // Update works from cached planes, so this must follow the assignment of the plane and be
        // repeated if the plane changes.
        module.UpdateCachedPlanes(readOnlyState, state);
    }

    // One particle falling at 10 a second from y = 0.5 to y = -0.5 over a step of 0.1 s.
    ParticleSystemParticles Fall()
    {
        ParticleSystemParticles particles = StoreWithLifetimes({5.0F});
        particles.startLifetime[0] = 4.0F;
        // The position is the one already reached at the end of the step. The start is found by
        // going back along the velocity: -0.5 + 10 * 0.1 = 0.5, above the plane.
        particles.position[0] = Vector3f(0.0F, -0.5F, 0.0F);
        particles.velocity[0] = Vector3f(0.0F, -10.0F, 0.0F);
        size_t toIndex = 1;
        module.Update(readOnlyState, state, particles, 0, toIndex, 0.1F);
        return particles;
    }

    Transform* floor = nullptr;
    CollisionModule module;
    ParticleSystemReadOnlyState readOnlyState;
    ParticleSystemState state;
};

TEST_F(CollisionModuleTest, ParticlesCrossingAPlaneBounce)
{
    ASSERT_EQ(module.GetNumCachedPlanes(), 1);
    struct Case
    {
        float bounce, dampen;
        float y, velocityY;
    };
    // The particle reaches y = 0 halfway through the step. With full bounce it climbs for the
    // remaining 0.05 s at 10 a second, to 0.5. With no bounce, or with full dampening, it stays on
    // the plane without speed.
    const Case cases[] = {
        {1.0F, 0.0F, 0.5F, 10.0F},
        {0.0F, 0.0F, 0.0F, 0.0F},
        {1.0F, 1.0F, 0.0F, 0.0F},
    };
    for (const Case& row : cases)
    {
        module.SetBounce(row.bounce);
        module.SetDampen(row.dampen);
        const ParticleSystemParticles particles = Fall();
        ASSERT_EQ(particles.array_size(), 1u);
        EXPECT_NEAR(particles.position[0].y, row.y, 1e-5F);
        EXPECT_NEAR(particles.velocity[0].y, row.velocityY, 1e-5F);
    }
}

TEST_F(CollisionModuleTest, CollisionsCostLifeAndKillSlowParticles)
{
    module.SetEnergyLoss(0.5F);
    // The loss is a share of the start lifetime, not of what is left: 5 - 0.5 * 4 = 3, where half
    // of the remaining 5 would leave 2.5.
    EXPECT_NEAR(Fall().lifetime[0], 3.0F, 1e-6F);
    module.SetEnergyLoss(0.0F);
    // A fall at 10 leaves the plane at 10 * 0.05 = 0.5, below the kill speed of 1, so the particle
    // is removed.
    module.SetBounce(0.05F);
    module.SetMinKillSpeed(1.0F);
    EXPECT_EQ(Fall().array_size(), 0u) << "leaves at 0.5 a second";
    module.SetType(1);
    EXPECT_EQ(Fall().position[0].y, -0.5F) << "only planes collide";
}

TEST_F(CollisionModuleTest, AParticleLeavingThePlanesFaceDoesNotCollide)
{
    ParticleSystemParticles particles = StoreWithLifetimes({5.0F, 5.0F});
    // Both particles started the step on the plane, at y = 0. The first moves away from the face
    // and is left alone; the second goes through it and is reflected in full from -1 to 1.
    particles.position[0] = Vector3f(0.0F, 1.0F, 0.0F);
    particles.velocity[0] = Vector3f(0.0F, 10.0F, 0.0F);
    particles.position[1] = Vector3f(0.0F, -1.0F, 0.0F);
    particles.velocity[1] = Vector3f(0.0F, -10.0F, 0.0F);
    size_t toIndex = 2;
    module.Update(readOnlyState, state, particles, 0, toIndex, 0.1F);
    EXPECT_EQ(particles.position[0].y, 1.0F);
    EXPECT_NEAR(particles.position[1].y, 1.0F, 1e-5F);
}

TEST_F(CollisionModuleTest, StoredValuesAreClamped)
{
    // Each setter accepts its value unchanged, and CheckConsistency brings it into range:
    // dampening stops at 2, bounce at 0, and NaN becomes 0.
    module.SetDampen(3.0F);
    module.SetBounce(-1.0F);
    module.SetEnergyLoss(std::numeric_limits<float>::quiet_NaN());
    module.CheckConsistency();
    EXPECT_EQ(module.GetDampen(), 2.0F);
    EXPECT_EQ(module.GetBounce(), 0.0F);
    EXPECT_EQ(module.GetEnergyLoss(), 0.0F);
}

class SubModuleTest : public ParticleSystemFixture
{
};

TEST_F(SubModuleTest, EachSystemOccursOnceInItsLastSlot)
{
    ParticleSystem& a = MakeSystem("A");
    ParticleSystem& b = MakeSystem("B");
    // The first of the two equal pointers is set to null and the later one stays. Slots are not
    // closed up, because the position of a slot says which event it serves.
    ParticleSystem* slots[3] = {&a, &b, &a};
    SubModule::RemoveDuplicatePtrs(slots);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[1], &b);
    EXPECT_EQ(slots[2], &a);
}

TEST_F(SubModuleTest, DeathsEmitTheSubEmittersBurstAndTheSubEmitterRefusesPlay)
{
    ParticleSystem& parent = MakeSystem("Parent");
    ParticleSystem& sub = MakeSystem("Sub");
    sub.SetEnableEmission(true);
    // With a rate of 0 the single burst is the only source of particles, so the final count
    // depends on deaths alone.
    sub.SetEmissionRate(0.0F);
    sub.GetEmissionModule().GetEmissionData().burstCount = 1;
    sub.GetShapeModule().SetEnabled(false);
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().GetSubEmitter(ParticleSystemState::kSubEmitterDeath) = &sub;
    parent.SetStartLifeTime(0.05F);
    parent.Emit(2);
    // The particles live 0.05 s: after 0.02 s both are alive, and after 0.08 s in total both have
    // died, giving 2 * 30 = 60 particles.
    Frame(0.02F);
    EXPECT_EQ(parent.GetParticleCount(), 2u);
    // The parent's update has marked the sub-emitter by now, and that mark is what makes the
    // following Play have no effect.
    EXPECT_TRUE(sub.GetState().isSubEmitter);
    sub.Play();
    EXPECT_FALSE(sub.IsPlaying());
    Frame(0.06F);
    // Each death records the burst of 30 at time 0.
    EXPECT_EQ(parent.GetParticleCount(), 0u);
    EXPECT_EQ(sub.GetParticleCount(), 60u);
    // Emission by the parent puts the sub-emitter in the update list even though Play was refused,
    // so its particles go on being updated.
    EXPECT_TRUE(sub.IsInUpdateList());
}

TEST_F(SubModuleTest, ASystemThatIsItsOwnSubEmitterIgnoresThatSlot)
{
    ParticleSystem& a = MakeSystem("A");
    ParticleSystem& b = MakeSystem("B");
    a.GetSubModule().SetEnabled(true);
    b.GetSubModule().SetEnabled(true);
    // Two ways lead back to a: through b, whose death slot names a, and directly through a's own
    // collision slot. Following either would never end.
    a.GetSubModule().GetSubEmitter(ParticleSystemState::kSubEmitterBirth) = &b;
    b.GetSubModule().GetSubEmitter(ParticleSystemState::kSubEmitterDeath) = &a;
    a.GetSubModule().GetSubEmitter(ParticleSystemState::kSubEmitterCollision) = &a;
    LogCapture log;
    ParticleSystem* slots[3];
    a.GetSubEmitterPtrs(slots);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[2], nullptr);
    // Asked a second time so that a warning repeated on each call would be counted below; together
    // the checks allow exactly one.
    a.GetSubEmitterPtrs(slots);
    EXPECT_TRUE(log.Contains("is its own sub-emitter"));
    size_t warnings = 0;
    for (const LogCapture::Message& message : log.Messages())
        warnings += message.text.find("own sub-emitter") != std::string::npos ? 1 : 0;
    EXPECT_LE(warnings, 1u);
    a.Emit(3);
    Frame(0.02F);
    EXPECT_EQ(a.GetParticleCount(), 3u);
    // With each slot ignored there is no sub-emitter left to add any lifetime.
    EXPECT_FLOAT_EQ(a.CalculateSubEmitterMaximumLifeTime(1.0F), 0.0F);
}
} // namespace

namespace
{
class SubEmitterUpdateTest : public ParticleSystemFixture
{
protected:
    // A parent whose slot names a sub-emitter without emission of its own.
    ParticleSystem& MakeParent(ParticleSystem& sub, int slot)
    {
        ParticleSystem& parent = MakeSystem("Parent");
        parent.GetSubModule().SetEnabled(true);
        parent.GetSubModule().GetSubEmitter(slot) = &sub;
        return parent;
    }
};

TEST_F(SubEmitterUpdateTest, ABirthSubEmitterEmitsWithinItsDelayAndDuration)
{
    ParticleSystem& sub = MakeSystem("Sub");
    SetRate(sub, 10.0F);
    sub.SetStartDelay(1.0F);
    sub.SetLoop(false);
    sub.GetReadOnlyState().lengthInSec = 2.0F;
    // Long enough that none of its particles die during the test, so the count is the total
    // emitted so far. The parent's particle, at 10 s, also outlives the 4.5 s run.
    sub.SetStartLifeTime(100.0F);
    ParticleSystem& parent = MakeParent(sub, ParticleSystemState::kSubEmitterBirth);
    parent.SetStartLifeTime(10.0F);
    parent.SetStartSpeed(0.0F);
    parent.Emit(1);
    for (int frame = 0; frame < 9; ++frame)
        Frame(0.1F);
    EXPECT_EQ(sub.GetParticleCount(), 0u) << "age 0.9";
    for (int frame = 0; frame < 26; ++frame)
        Frame(0.1F);
    // Emission runs from age 1 to age 3, after the delay and for the duration: 2 s at 10 a second
    // is 20. One particle either way allows for rounding in the summed frame times.
    EXPECT_NEAR(static_cast<float>(sub.GetParticleCount()), 20.0F, 1.0F) << "age 3.5";
    const size_t atEnd = sub.GetParticleCount();
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.1F);
    // The parent's particle is still alive here, so it is the end of the duration, without
    // looping, that stops emission.
    EXPECT_EQ(sub.GetParticleCount(), atEnd);
}

TEST_F(SubEmitterUpdateTest, TheCommandCapacityIsCappedWithoutOverflow)
{
    ParticleSystem& sub = MakeSystem("Sub");
    ParticleSystem& parent = MakeParent(sub, ParticleSystemState::kSubEmitterDeath);
    parent.GetSubModule().GetSubEmitter(ParticleSystemState::kSubEmitterCollision) = &sub;
    // At this rate 0.1 s alone means 1e8 particles, each of which could trigger both slots. The
    // result must stop at 1024 and not wrap around.
    SetRate(parent, 1e9F);
    parent.Play();
    EXPECT_EQ(ParticleSystem::CalculateMaximumSubEmitterEmitCount(parent, 0.1F, false), 1024);
    parent.GetSubModule().SetEnabled(false);
    EXPECT_EQ(ParticleSystem::CalculateMaximumSubEmitterEmitCount(parent, 0.1F, false), 0);
}
} // namespace
