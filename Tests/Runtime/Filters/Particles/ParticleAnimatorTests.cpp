/*
 * Drives a ParticleAnimator through whole frames on a real emitter and checks how ageing changes
 * the particles. The fixture puts both components on one game object and sets the emission rate to
 * zero, so a test has only the particles it writes or asks for. The usual path is Write, then
 * Frame, then a look at the emitter's list, which the animator changes in place. Destruction is
 * queued during a frame, so those tests also run the delayed calls before looking the object up by
 * its ID.
 */
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <limits>

namespace
{
class ParticleAnimatorTest : public ParticleTest
{
protected:
    // A point emitter that emits nothing by itself, with an animator beside it.
    void SetUp() override
    {
        ParticleTest::SetUp();
        emitter = &Make<EllipsoidParticleEmitter>("e", "ParticleAnimator");
        emitter->SetEllipsoid(Vector3f::zero);
        emitter->SetMinEmission(0.0F);
        emitter->SetMaxEmission(0.0F);
        animator = &emitter->GetGameObject()->GetComponentT<ParticleAnimator>();
    }

    // Replaces the whole list with one white particle of size 1 at the origin, so each call starts
    // afresh. WriteParticles raises a start energy that is below the energy up to it.
    void Write(float energy, float startEnergy, const Vector3f& velocity = Vector3f::zero)
    {
        SimpleParticle particle = {};
        particle.size = 1.0F;
        particle.energy = energy;
        particle.startEnergy = startEnergy;
        particle.velocity = velocity;
        particle.color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
        emitter->WriteParticles(&particle, 1);
    }
    // Refers straight into the emitter's list: the list must not be empty, and the reference
    // should not be kept across a frame or a write.
    const Particle& First() const { return emitter->GetParticles()[0]; }

    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleAnimator* animator = nullptr;
};

// Autodestruct only queues the destruction, so an object stays reachable after Frame until this
// has run.
void RunDelayedDestroys()
{
    GetDelayedCallManager().Update(DelayedCallManager::kCallAfterUpdate);
}

TEST_F(ParticleAnimatorTest, ColourRunsThroughTheFiveKeysFromBirthToDeath)
{
    for (int key = 0; key < 5; ++key)
        animator->SetColorKey(key, ColorRGBA32(static_cast<uint8_t>(key * 60), 0, 0, 255));
    struct Case
    {
        float energyAfterFrame;
        uint8_t red;
    };
    // Start energy 2: the keys are half a second apart; each frame is 0.01 s.
    const Case cases[] = {
        {2.0F, 0}, {1.0F, 120}, {0.5F, 180}, {0.25F, 210}, {0.01F, 239},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.energyAfterFrame);
        // The frame takes its 0.01 s off before the colour is chosen, so that much is added first.
        // In the first case 2.01 also becomes the start energy, which gives a red of about 1.2
        // instead of 0; the tolerance of 1 on the stored byte covers that.
        Write(entry.energyAfterFrame + 0.01F, 2.0F);
        Frame(0.01F);
        ASSERT_EQ(emitter->GetParticles().size(), 1U);
        EXPECT_NEAR(First().color.r, entry.red, 1);
    }

    // A start energy of 0 or a non-finite energy stays on the keys.
    const float unusable[][2] = {
        {1.0F, 0.0F}, {std::numeric_limits<float>::infinity(), 1.0F}, {1.0F, -1.0F}};
    for (const auto& energies : unusable)
    {
        Write(energies[0], energies[1]);
        // Set in the list itself, because WriteParticles would have raised a start energy of 0 or
        // -1 to the energy.
        emitter->GetParticles()[0].startEnergy = energies[1];
        Frame(0.01F);
        ASSERT_EQ(emitter->GetParticles().size(), 1U);
        // The keys have reds of 0, 60, 120, 180 and 240, so a remainder means a blend between two
        // keys. Which key is used is left open.
        EXPECT_EQ(First().color.r % 60, 0) << static_cast<int>(First().color.r);
    }
}

TEST_F(ParticleAnimatorTest, DampingAndGrowthFollowTimeNotFrames)
{
    animator->SetDamping(0.5F);
    animator->SetSizeGrow(1.0F);
    for (const float step : {0.1F, 0.02F})
    {
        SCOPED_TRACE(step);
        Write(10.0F, 10.0F, Vector3f(4.0F, 0.0F, 0.0F));
        // Rounded, because a quotient that falls just short of 10 or 50 would lose a frame in a
        // plain cast.
        const int frames = static_cast<int>(std::lround(1.0F / step));
        for (int frame = 0; frame < frames; ++frame)
            Frame(step);
        // Damping is the share of velocity left after a second: 4 x 0.5 = 2 in 10 steps as in 50.
        // A factor applied per frame would give two different results.
        EXPECT_NEAR(First().velocity.x, 2.0F, 1e-3F);
        EXPECT_NEAR(First().size, 2.0F, 1e-3F);
        // Position integrates the damped velocity: 4 (1 - 0.5) / ln 2 over a second.
        EXPECT_NEAR(First().position.x, 2.885F, 0.15F);
    }
    emitter->SetMaxSize(0.5F);
    emitter->SetMaxEnergy(3.0F);
    Frame(0.02F);
    // The bound comes from the emitter's largest size grown over its longest life, (1 + 1)^3 = 8
    // times, and not from the live particle, whose size is only about 2.
    EXPECT_NEAR(emitter->GetPrivateInfo().maxParticleSize, 0.5F * 8.0F, 1e-4F);
}

TEST_F(ParticleAnimatorTest, ForcesAndRotationActInTheirOrder)
{
    animator->SetForce(Vector3f(0.0F, -10.0F, 0.0F));
    Write(10.0F, 10.0F, Vector3f::zero);
    Frame(0.1F);
    // The position uses the new velocity.
    EXPECT_NEAR(First().velocity.y, -1.0F, 1e-5F);
    // Velocity becomes -10 x 0.1 = -1 first and then moves the particle by -1 x 0.1. With the old
    // velocity the particle would still be at 0.
    EXPECT_NEAR(First().position.y, -0.1F, 1e-5F);
    EXPECT_EQ(emitter->GetPrivateInfo().aabb.GetMin(), First().position);

    // A turn around the up axis at 1 radian a second, first order.
    animator->SetForce(Vector3f::zero);
    animator->SetWorldRotationAxis(Vector3f(0.0F, 1.0F, 0.0F));
    Write(10.0F, 10.0F, Vector3f(1.0F, 0.0F, 0.0F));
    Frame(0.1F);
    // First order adds axis x velocity x time and leaves x at 1. An exact turn would give cos 0.1
    // = 0.995 and fail here.
    EXPECT_NEAR(First().velocity.x, 1.0F, 1e-5F);
    EXPECT_NEAR(First().velocity.z, -0.1F, 1e-5F);

    // Random force stays within its box and is reproducible from the seed.
    animator->SetWorldRotationAxis(Vector3f::zero);
    animator->SetRndForce(Vector3f(10.0F, 0.0F, 0.0F));
    Write(10.0F, 10.0F);
    // The generator is shared, so it is seeded right before each of the two frames compared. The
    // push is at most 10 x 0.1 = 1.
    gParticleAnimRand.SetSeed(2);
    Frame(0.1F);
    const float pushed = First().velocity.x;
    EXPECT_LE(std::abs(pushed), 1.0F);
    Write(10.0F, 10.0F);
    gParticleAnimRand.SetSeed(2);
    Frame(0.1F);
    EXPECT_EQ(First().velocity.x, pushed);
}

TEST_F(ParticleAnimatorTest, DeadParticlesAreReplacedByTheLastAndStoppedOnesKeepEverything)
{
    SimpleParticle particles[3] = {};
    const float energies[3] = {0.05F, 5.0F, 0.05F};
    for (int i = 0; i < 3; ++i)
    {
        particles[i].energy = particles[i].startEnergy = energies[i];
        // The x position marks the original index, so the survivor can be recognised after
        // particles have been moved.
        particles[i].position = Vector3f(static_cast<float>(i), 0.0F, 0.0F);
    }
    emitter->WriteParticles(particles, 3);
    animator->SetStopSimulation(true);
    Frame(0.1F);
    ASSERT_EQ(emitter->GetParticles().size(), 3U);
    EXPECT_EQ(First().energy, 0.05F);

    animator->SetStopSimulation(false);
    Frame(0.1F);
    ASSERT_EQ(emitter->GetParticles().size(), 1U);
    // Slots 0 and 2 both die. If the last particle is moved into slot 0 it is dead as well, so a
    // forward walk has to look at the same slot again.
    EXPECT_EQ(First().position.x, 1.0F);

    ParticleArray list(3);
    for (int i = 0; i < 3; ++i)
        list[i].energy = static_cast<float>(i);
    // Removing the last element has nothing to move into the gap; it must only shorten the list.
    KillParticle(list, 2);
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0].energy, 0.0F);
    EXPECT_EQ(list[1].energy, 1.0F);
}

TEST_F(ParticleAnimatorTest, AutodestructWaitsForTheBurstToDie)
{
    emitter->SetOneShot(true);
    emitter->SetMinEmission(5.0F);
    emitter->SetMaxEmission(5.0F);
    emitter->SetMinEnergy(0.05F);
    emitter->SetMaxEnergy(0.05F);
    animator->SetAutodestruct(true);
    EXPECT_EQ(animator->GetAutodestructState(), 1);
    // Kept as an ID because the emitter pointer is no longer usable once the object has gone.
    const int objectID = emitter->GetGameObject()->GetInstanceID();
    Frame(0.02F);
    EXPECT_EQ(emitter->GetParticles().size(), 5U);
    EXPECT_EQ(animator->GetAutodestructState(), 2);
    // Each particle starts with 0.05 + 0.02 + 0.001 = 0.071 and loses 0.02 a frame, from its first
    // frame on. It dies in the fourth frame, the last of this loop, and the object must survive
    // that one too.
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame(0.02F);
        RunDelayedDestroys();
        ASSERT_NE(Object::IDToPointer(objectID), nullptr);
    }
    // Empty now: no new burst, and the object goes.
    Frame(0.02F);
    RunDelayedDestroys();
    EXPECT_EQ(Object::IDToPointer(objectID), nullptr);
}

TEST_F(ParticleAnimatorTest, AnEmitterThatNeverEmitsIsNeverDestroyed)
{
    emitter->SetEmit(false);
    animator->SetAutodestruct(true);
    const int objectID = emitter->GetGameObject()->GetInstanceID();
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame(0.02F);
        RunDelayedDestroys();
    }
    EXPECT_NE(Object::IDToPointer(objectID), nullptr);

    // Emission once on and now off destroys it even though no particle existed.
    emitter->SetEmit(true);
    // The emission rate is 0, so this frame adds no particle; having been switched on is what
    // counts.
    Frame(0.02F);
    emitter->SetEmit(false);
    Frame(0.02F);
    RunDelayedDestroys();
    EXPECT_EQ(Object::IDToPointer(objectID), nullptr);
}

TEST_F(ParticleAnimatorTest, StoredRecordsKeepTheAutodestructStatesAndRepairForces)
{
    struct Case
    {
        int stateBefore;
        bool stored;
        int stateAfter;
    };
    const Case cases[] = {{0, true, 1}, {2, true, 2}, {1, true, 1}, {2, false, 0}};
    ParticleAnimator& source = Make<ParticleAnimator>("source");
    for (const Case& entry : cases)
    {
        source.SetAutodestruct(entry.stored);
        // The setter puts a running state 2 back to 1, as the third case needs after the second.
        // Reading a stored true leaves 2 alone.
        animator->SetAutodestruct(entry.stateBefore != 0);
        if (entry.stateBefore == 2)
        {
            // Empties the list first, then one live particle and a frame take the state from 1 to
            // 2.
            emitter->WriteParticles(nullptr, 0);
            Write(1.0F, 1.0F);
            Frame(0.02F);
        }
        ASSERT_EQ(animator->GetAutodestructState(), entry.stateBefore);
        ReadObject(*animator, WriteObject(source, kTransferCloning), kTransferCloning);
        EXPECT_EQ(animator->GetAutodestructState(), entry.stateAfter);
    }

    source.SetForce(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0.0F, 0.0F));
    source.SetDamping(std::numeric_limits<float>::infinity());
    LogCapture log;
    ReadObject(*animator, WriteObject(source, kTransferCloning), kTransferCloning);
    // One NaN component discards the whole vector. Damping falls back to 1, which leaves
    // velocities unchanged.
    EXPECT_EQ(animator->GetForce(), Vector3f::zero);
    EXPECT_EQ(animator->GetDamping(), 1.0F);
    EXPECT_TRUE(log.Contains("ParticleAnimator \"e\" stores an unusable force"));
    EXPECT_TRUE(log.Contains("unusable damping; 1 is used instead"));
}
} // namespace
