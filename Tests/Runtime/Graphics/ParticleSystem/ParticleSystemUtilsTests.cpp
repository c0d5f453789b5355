/*
 * Checks the helpers and state structs of the particle system: removing a particle, recording emit
 * commands for sub-emitters, converting between local and world space, deriving random triples,
 * and the defaults and limits of the states. A kill has two effects that the tests take apart: the
 * last live particle fills the slot, and a death sub-emitter may get a command in a buffer of
 * fixed size. The fixture owns both states and the command storage. The buffer merely points into
 * that storage, so a test that expects commands must call SetCapacity first.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rand.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestStore.h"

#include <bit>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
// The states of a system, with a death sub-emitter of one burst of 30 particles at time 0 and a
// continuous rate below 10000 per second, and a command buffer of the given capacity.
class ParticleSystemUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ParticleSystemEmissionData& death =
            state.subEmitterEmissionData[ParticleSystemState::kSubEmitterDeath];
        // Over the 0.0001 s that a death command covers, this rate yields half a particle, so the
        // burst alone makes up the recorded count.
        death.rate.scalar = 5000.0F;
        death.rate.BuildOptimizedCurve();
        death.burstCount = 1;
        death.burstTime[0] = 0.0F;
        death.burstParticleCount[0] = 30;
        state.hasSubEmitter[ParticleSystemState::kSubEmitterDeath] = true;
    }
    void SetCapacity(int capacity)
    {
        // assign can move the vector's storage, so the buffer takes its pointer afterwards; one
        // taken earlier could dangle.
        commands.assign(static_cast<size_t>(capacity), SubEmitterEmitCommand{});
        state.subEmitterCommandBuffer.Setup(commands.data(), 0, capacity);
    }

    ParticleSystemReadOnlyState readOnlyState;
    ParticleSystemState state;
    std::vector<SubEmitterEmitCommand> commands;
};

Matrix4x4f Rotated90AboutZAt(const Vector3f& position)
{
    Matrix4x4f matrix;
    // A quarter turn about z takes (x, y, z) to (-y, x, z), then the position is added. The angle
    // is a rounded half pi, so results carry a tiny error and are compared with a tolerance.
    matrix.SetTR(position, AxisAngleToQuaternion(Vector3f::zAxis, 1.5707964F));
    return matrix;
}

void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5F);
    EXPECT_NEAR(actual.y, expected.y, 1e-5F);
    EXPECT_NEAR(actual.z, expected.z, 1e-5F);
}
} // namespace

TEST_F(ParticleSystemUtilsTest, KillMovesTheLastParticleIntoTheSlot)
{
    state.hasSubEmitter[ParticleSystemState::kSubEmitterDeath] = false;
    // The store numbers its particles in rotation, which tells later which one ended up in a slot.
    ParticleSystemParticles particles = StoreWithLifetimes({1, 1, 1, 1, 1});
    size_t count = 5;
    // Particle 4, the last one, moves into slot 2. Only count drops; the array keeps its size
    // until the caller resizes it.
    KillParticle(readOnlyState, state, particles, 2, count);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(particles.rotation[2], 4.0F);
    EXPECT_EQ(particles.array_size(), 5u);

    // Slot 3 is now the last live one, so nothing has to move and the other slots must stay as
    // they are.
    KillParticle(readOnlyState, state, particles, 3, count);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(particles.rotation[2], 4.0F);
    EXPECT_EQ(particles.rotation[1], 1.0F);
}

TEST_F(ParticleSystemUtilsTest, RemovalLoopKeepsOnlyTheLiving)
{
    ParticleSystemParticles particles = StoreWithLifetimes({-1, 3, -2});
    size_t count = particles.array_size();
    // The index advances only past a living particle, because a kill brings an unchecked one into
    // the slot. Here -1 is replaced by -2, which is dead too, and that by 3, which stays; count
    // goes from 3 to 2 to 1.
    for (size_t i = 0; i < count;)
    {
        if (particles.lifetime[i] < 0.0F)
            KillParticle(readOnlyState, state, particles, i, count);
        else
            ++i;
    }
    particles.array_resize(count);
    ASSERT_EQ(particles.array_size(), 1u);
    EXPECT_EQ(particles.lifetime[0], 3.0F);
}

TEST_F(ParticleSystemUtilsTest, EachDeathRecordsOneBurstWhileTheBufferHasRoom)
{
    SetCapacity(2);
    ParticleSystemParticles particles = StoreWithLifetimes({-1, -1, -1});
    particles.position[0] = Vector3f(1.0F, 2.0F, 3.0F);
    particles.velocity[0] = Vector3f(0.0F, 1.0F, 0.0F);
    particles.animatedVelocity[0] = Vector3f(1.0F, 0.0F, 0.0F);
    // The particles are now in world space, so position and velocity reach the command
    // untransformed.
    readOnlyState.moveWithTransform = false;
    size_t count = 3;
    KillParticle(readOnlyState, state, particles, 0, count);
    KillParticle(readOnlyState, state, particles, 0, count);
    // Both commands are used up by now. The particle is still removed, but its burst goes
    // unrecorded.
    KillParticle(readOnlyState, state, particles, 0, count);
    EXPECT_EQ(count, 0u);

    const ParticleSystemState::SubEmitterCommandBuffer& buffer = state.subEmitterCommandBuffer;
    ASSERT_EQ(buffer.commandCount, 2);
    const SubEmitterEmitCommand& first = commands[0];
    EXPECT_EQ(first.subEmitterIndex, ParticleSystemState::kSubEmitterDeath);
    EXPECT_EQ(first.particlesToEmit, 30);
    EXPECT_EQ(first.particlesToEmitContinuous, 0);
    EXPECT_EQ(first.position, Vector3f(1.0F, 2.0F, 3.0F));
    // The command carries the sum of both velocities, (0, 1, 0) plus the animated (1, 0, 0).
    EXPECT_EQ(first.velocity, Vector3f(1.0F, 1.0F, 0.0F));
    EXPECT_EQ(first.time, 0.0F);
    EXPECT_FLOAT_EQ(first.deltaTime, 0.0001F);
    EXPECT_EQ(first.timeAlive, 0.0F);
    // A fresh accumulator took the continuous part: 5000 per second over a ten-thousandth.
    EXPECT_NEAR(first.emissionState.toEmitAccumulator, 0.5F, 1e-4F);
}

TEST_F(ParticleSystemUtilsTest, NoSubEmitterOrAnEmptyEmissionRecordsNothing)
{
    SetCapacity(4);
    ParticleSystemParticles particles = StoreWithLifetimes({-1, -1});
    size_t count = 2;
    // Without the burst only 5000 * 0.0001 = 0.5 of a particle is due. That is less than a whole
    // one, so no command is spent on it. Room for four rules out a full buffer as the cause.
    state.subEmitterEmissionData[ParticleSystemState::kSubEmitterDeath].burstCount = 0;
    KillParticle(readOnlyState, state, particles, 0, count);
    state.subEmitterEmissionData[ParticleSystemState::kSubEmitterDeath].burstCount = 1;
    // The burst is back, so the cleared flag is the only thing that keeps this command out.
    state.hasSubEmitter[ParticleSystemState::kSubEmitterDeath] = false;
    KillParticle(readOnlyState, state, particles, 0, count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(state.subEmitterCommandBuffer.commandCount, 0);
}

TEST_F(ParticleSystemUtilsTest, RecordEmitCountsInWorldSpaceWithTheCallersState)
{
    SetCapacity(1);
    ParticleSystemParticles particles = StoreWithLifetimes({1});
    particles.position[0] = Vector3f(1.0F, 0.0F, 0.0F);
    particles.velocity[0] = Vector3f(2.0F, 0.0F, 0.0F);
    state.localToWorld = Rotated90AboutZAt(Vector3f(0.0F, 0.0F, 5.0F));
    ParticleSystemEmissionData& birth =
        state.subEmitterEmissionData[ParticleSystemState::kSubEmitterBirth];
    birth.rate.scalar = 10.0F;
    birth.rate.BuildOptimizedCurve();
    ParticleSystemEmissionState emission;
    // 0.9 carried over plus 10 * 0.02 = 0.2 makes 1.1: one particle now and 0.1 kept. An
    // accumulator starting at 0 would have given none, so the result proves that the caller's
    // state was used.
    emission.toEmitAccumulator = 0.9F;
    RecordEmit(emission, readOnlyState, state, particles, ParticleSystemState::kSubEmitterBirth, 0,
               0.5F, 0.02F, 5.0F);
    ASSERT_EQ(state.subEmitterCommandBuffer.commandCount, 1);
    const SubEmitterEmitCommand& command = commands[0];
    EXPECT_EQ(command.particlesToEmit, 1);
    EXPECT_EQ(command.particlesToEmitContinuous, 1);
    // The position is turned and then moved, from (1, 0, 0) over (0, 1, 0) to (0, 1, 5). The
    // velocity is a direction, so it is turned but not moved.
    ExpectNear(command.position, Vector3f(0.0F, 1.0F, 5.0F));
    ExpectNear(command.velocity, Vector3f(0.0F, 2.0F, 0.0F));
    EXPECT_NEAR(emission.toEmitAccumulator, 0.1F, 1e-5F);
    // The caller's accumulator is updated in place and the command holds its value after the whole
    // particle was taken out. The next call therefore goes on from 0.1 and does not emit the same
    // fraction twice.
    EXPECT_EQ(command.emissionState.toEmitAccumulator, emission.toEmitAccumulator);
    EXPECT_EQ(command.time, 0.5F);
    EXPECT_EQ(command.deltaTime, 0.02F);
}

TEST_F(ParticleSystemUtilsTest, TransformationMatrixBetweenSpaces)
{
    const Matrix4x4f localToWorld = Rotated90AboutZAt(Vector3f(1.0F, 2.0F, 3.0F));
    struct Case
    {
        bool systemInWorld;
        bool valuesInWorld;
        bool needed;
    };
    // A conversion is needed exactly when the two flags differ.
    const Case cases[] = {
        {true, true, false}, {false, false, false}, {true, false, true}, {false, true, true}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(testing::Message() << row.systemInWorld << row.valuesInWorld);
        Matrix4x4f matrix;
        EXPECT_EQ(
            GetTransformationMatrix(matrix, row.systemInWorld, row.valuesInWorld, localToWorld),
            row.needed);
        const Vector3f point(1.0F, 0.0F, 0.0F);
        // Local values for a world-space system take (1, 0, 0) to (1, 3, 3); the opposite case
        // uses the inverse and gives (-2, 0, -3). Where no conversion is needed the matrix must
        // still leave the point alone, since it is applied in all four cases.
        Vector3f expected = point;
        if (row.needed && row.systemInWorld)
            expected = localToWorld.MultiplyPoint3(point);
        else if (row.needed)
            expected = localToWorld.InverseMultiplyPoint3Affine(point);
        ExpectNear(matrix.MultiplyPoint3(point), expected);
    }
    // A matrix without an inverse gives the identity.
    Matrix4x4f matrix;
    // The result is true even so: it says that the spaces differ, not that the matrix changes
    // anything.
    EXPECT_TRUE(GetTransformationMatrix(matrix, false, true, Matrix4x4f()));
    EXPECT_TRUE(matrix.IsIdentity());
}

TEST_F(ParticleSystemUtilsTest, PositionAndVelocityInWorldSpace)
{
    state.localToWorld = Rotated90AboutZAt(Vector3f(0.0F, 0.0F, 1.0F));
    ParticleSystemParticles particles = StoreWithLifetimes({1});
    particles.position[0] = Vector3f(1.0F, 0.0F, 0.0F);
    particles.velocity[0] = Vector3f(1.0F, 0.0F, 0.0F);
    particles.animatedVelocity[0] = Vector3f(0.0F, 0.0F, 2.0F);
    Vector3f position;
    Vector3f velocity;
    // The two velocities are added to (1, 0, 2) before the turn, which makes (0, 1, 2) of them.
    CalculatePositionAndVelocity(position, velocity, readOnlyState, state, particles, 0);
    ExpectNear(position, Vector3f(0.0F, 1.0F, 1.0F));
    ExpectNear(velocity, Vector3f(0.0F, 1.0F, 2.0F));

    // The stored values now count as world space already, so localToWorld, though still set, must
    // be left out.
    readOnlyState.moveWithTransform = false;
    EXPECT_FALSE(ShouldMoveWithTransform(readOnlyState, state));
    CalculatePositionAndVelocity(position, velocity, readOnlyState, state, particles, 0);
    EXPECT_EQ(position, Vector3f(1.0F, 0.0F, 0.0F));
    EXPECT_EQ(velocity, Vector3f(1.0F, 0.0F, 2.0F));
}

TEST_F(ParticleSystemUtilsTest, TripleRandomIsTheValueThenTwoDrawsSeededByItsBits)
{
    ParticleSystemParticles particles = StoreWithLifetimes({1, 1});
    particles.randomValue[0] = 0.25F;
    particles.randomValue[1] = 0.75F;
    Rand rand(std::bit_cast<uint32_t>(0.25F));
    // Two separate statements fix the order of the draws. Written as arguments of the constructor
    // call they could be evaluated in either order, and y has to be the first draw.
    const float y = Random01(rand);
    const float z = Random01(rand);
    EXPECT_EQ(MakeTripleRandom(particles, 0), Vector3f(0.25F, y, z));
    // The generator is seeded afresh from the particle's own value, so repeated calls agree
    // without the triple being stored anywhere.
    EXPECT_EQ(MakeTripleRandom(particles, 0), MakeTripleRandom(particles, 0));
    EXPECT_NE(MakeTripleRandom(particles, 1).y, y);
}

TEST_F(ParticleSystemUtilsTest, ClearingTheCommandBufferForgetsTheFrame)
{
    SubEmitterEmitCommand command{};
    // The buffer points at a local variable that it does not own, so clearing may drop the pointer
    // but must not free it.
    state.subEmitterCommandBuffer.Setup(&command, 1, 1);
    state.hasSubEmitter[0] = state.hasSubEmitter[2] = true;
    state.birthSubEmitterDelay = 1.0F;
    state.birthSubEmitterDuration = 2.0F;
    state.birthSubEmitterLifetime = 3.0F;
    state.subEmitterEmissionData[2].burstCount = 3;
    state.ClearSubEmitterCommandBuffer();
    EXPECT_EQ(state.subEmitterCommandBuffer.commands, nullptr);
    EXPECT_EQ(state.subEmitterCommandBuffer.commandCount, 0);
    EXPECT_EQ(state.subEmitterCommandBuffer.maxCommandCount, 0);
    EXPECT_FALSE(state.hasSubEmitter[0] || state.hasSubEmitter[1] || state.hasSubEmitter[2]);
    // The three were given different positive values, so one that was left over would show in the
    // sum.
    EXPECT_EQ(state.birthSubEmitterDelay + state.birthSubEmitterDuration +
                  state.birthSubEmitterLifetime,
              0.0F);
    EXPECT_EQ(state.subEmitterEmissionData[2].burstCount, 0);
}

TEST_F(ParticleSystemUtilsTest, StateDefaults)
{
    EXPECT_EQ(readOnlyState.lengthInSec, 5.0F);
    EXPECT_EQ(readOnlyState.speed, 1.0F);
    EXPECT_TRUE(readOnlyState.looping && readOnlyState.playOnAwake &&
                readOnlyState.moveWithTransform);
    EXPECT_FALSE(readOnlyState.prewarm);
    EXPECT_TRUE(state.needRestart && state.supportsProcedural);
    EXPECT_FALSE(state.playing);
    // Before a first update the bounds are a single point at the origin, not an inverted box
    // waiting to be grown.
    EXPECT_EQ(state.minMaxAABB.m_Min, Vector3f::zero);
    EXPECT_EQ(state.minMaxAABB.m_Max, Vector3f::zero);
    EXPECT_EQ(state.emitterScale, Vector3f::one);
    EXPECT_TRUE(state.localToWorld.IsIdentity());
    EXPECT_EQ(state.numTilesX * state.numTilesY, 1);
}

TEST_F(ParticleSystemUtilsTest, ReadOnlyStateConsistency)
{
    struct Case
    {
        float length, delay, speed;
        float expectedLength, expectedDelay, expectedSpeed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Length has a floor of 0.1, delay and speed a floor of 0, and values above it pass unchanged.
    // NaN compares false with every number, so a plain test for being below the floor would let it
    // through; the last row demands that it ends at the floor too.
    const Case cases[] = {
        {0.05F, -1.0F, -2.0F, 0.1F, 0.0F, 0.0F},
        {3.0F, 0.5F, 2.0F, 3.0F, 0.5F, 2.0F},
        {nan, nan, nan, 0.1F, 0.0F, 0.0F},
    };
    for (const Case& row : cases)
    {
        readOnlyState.lengthInSec = row.length;
        readOnlyState.startDelay = row.delay;
        readOnlyState.speed = row.speed;
        readOnlyState.CheckConsistency();
        EXPECT_EQ(readOnlyState.lengthInSec, row.expectedLength);
        EXPECT_EQ(readOnlyState.startDelay, row.expectedDelay);
        EXPECT_EQ(readOnlyState.speed, row.expectedSpeed);
    }
}
