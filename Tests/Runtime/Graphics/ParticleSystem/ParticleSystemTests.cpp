/*
 * Checks the life of a particle system: playing, pausing, stopping, emitting, simulating,
 * prewarming and being stored, along with how it bounds bad input. Most tests take a stopped,
 * empty system from the fixture, set its rate and times, start it and step it with Frame, which
 * updates the systems of the shared update list on the main thread. They then read the clock, the
 * particle count and the state. Since that list is shared, a system that is not linked does not
 * advance, and one left behind would be stepped by later tests.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/Graphics/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/MeshForTests.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ParticleSystemTest : public ParticleSystemFixture
{
};

TEST_F(ParticleSystemTest, AFreshSystemIsStoppedWithEmptyBounds)
{
    // Produced directly, without a game object, so it is not started or linked as an added
    // component is. The fixture does not know it either, which is why the test destroys it itself.
    Object* produced =
        Object::Produce(ClassID(ParticleSystem), 0, kMemBaseObject, kCreateOnMainThread);
    ParticleSystem& system = static_cast<ParticleSystem&>(*produced);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FALSE(system.IsAlive());
    EXPECT_FALSE(system.IsInUpdateList());
    EXPECT_EQ(system.GetState().minMaxAABB.GetMin(), Vector3f::zero);
    EXPECT_EQ(system.GetState().minMaxAABB.GetMax(), Vector3f::zero);
    DestroySingleObject(produced);
}

TEST_F(ParticleSystemTest, AddedWhileTheWorldPlaysItPlaysAndIsLinked)
{
    // Capturing starts before the object is created, so that messages logged during creation are
    // seen by the check further down.
    LogCapture log;
    // MakeSystem would stop and clear the system, hiding the state this test is about.
    Vektu::GameObject& gameObject =
        CreateGameObject("Added", "Transform", "ParticleSystem", nullptr);
    ParticleSystem& system = gameObject.GetComponentT<ParticleSystem>();
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_TRUE(system.IsInUpdateList());
    // The renderer comes along with one material slot for the default particle material.
    const ParticleSystemRenderer* renderer = gameObject.QueryComponentT<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_FALSE(log.Contains("ParticleSystemRenderer"));
    // The fixture has no ID for this object, so the test destroys it. Destruction must also unlink
    // the system, or the update list would keep a pointer to a dead object.
    DestroyObjectHighLevel(&gameObject);
    EXPECT_TRUE(ParticleSystem::GetUpdateList().empty());
}

TEST_F(ParticleSystemTest, StoredRecordKeepsItsFieldsAndClampsTimes)
{
    struct Case
    {
        float length, delay, speed;
        float expectedLength, expectedDelay, expectedSpeed;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The first row lies below the limits and is raised to 0.1, 0 and 0. The second is valid and
    // passes unchanged. The third is infinite and falls back to the defaults of 5, 0 and 1 instead
    // of being clamped.
    const Case cases[] = {
        {0.05F, -1.0F, -2.0F, 0.1F, 0.0F, 0.0F},
        {3.0F, 0.5F, 2.0F, 3.0F, 0.5F, 2.0F},
        {inf, inf, inf, 5.0F, 0.0F, 1.0F},
    };
    ParticleSystem& source = MakeSystem("Source");
    ParticleSystem& target = MakeSystem("Target");
    for (const Case& row : cases)
    {
        // The bad values go into the source, while the expectations are about the target after it
        // has read the source's record. The length is written straight into the state.
        source.GetReadOnlyState().lengthInSec = row.length;
        source.SetStartDelay(row.delay);
        source.SetPlaybackSpeed(row.speed);
        source.SetStartLifeTime(2.5F);
        source.GetEmissionModule().GetEmissionData().burstCount = 1;
        // A negative particle limit arrives as 0, so it can serve as a count.
        source.GetInitialModule().SetMaxNumParticles(-5);
        ReadObject(target, WriteObject(source));
        EXPECT_EQ(target.GetLengthInSec(), row.expectedLength);
        EXPECT_EQ(target.GetStartDelay(), row.expectedDelay);
        EXPECT_EQ(target.GetPlaybackSpeed(), row.expectedSpeed);
        EXPECT_EQ(target.GetStartLifeTime(), 2.5F);
        EXPECT_EQ(target.GetEmissionModule().GetEmissionData().burstCount, 1);
        EXPECT_EQ(target.GetInitialModule().GetMaxNumParticles(), 0);
    }
}

TEST_F(ParticleSystemTest, TheRecordHoldsTheTimingFieldsThenTheFifteenModules)
{
    ParticleSystem& system = MakeSystem();
    const TypeTree tree = DescribeObject(system);
    std::vector<std::string> names;
    // Only the top level of the tree is collected; the fields inside a module are not compared.
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_FieldName);
    // The whole list is compared, so a field that is added, dropped, renamed or moved fails the
    // test. After the game object come eight timing and playback fields, then the fifteen modules.
    const std::vector<std::string> expected = {"m_GameObject",
                                               "lengthInSec",
                                               "startDelay",
                                               "speed",
                                               "randomSeed",
                                               "looping",
                                               "prewarm",
                                               "playOnAwake",
                                               "moveWithTransform",
                                               "InitialModule",
                                               "ShapeModule",
                                               "EmissionModule",
                                               "SizeModule",
                                               "RotationModule",
                                               "ColorModule",
                                               "UVModule",
                                               "VelocityModule",
                                               "ForceModule",
                                               "ClampVelocityModule",
                                               "SizeBySpeedModule",
                                               "RotationBySpeedModule",
                                               "ColorBySpeedModule",
                                               "CollisionModule",
                                               "SubModule"};
    EXPECT_EQ(names, expected);
}

TEST_F(ParticleSystemTest, ProceduralSupportIsTheEnabledModulesAnswer)
{
    ParticleSystem& system = MakeSystem();
    // The system reads back its own record, because the answer is checked after a read. The clamp
    // velocity module is still disabled at this point and does not count against procedural
    // support.
    ReadObject(system, WriteObject(system));
    EXPECT_TRUE(system.GetState().supportsProcedural);
    system.GetClampVelocityModule().SetEnabled(true);
    ReadObject(system, WriteObject(system));
    EXPECT_FALSE(system.GetState().supportsProcedural);
}

TEST_F(ParticleSystemTest, PauseResumesStopAndPlayRestart)
{
    ParticleSystem& system = MakeSystem();
    SetRate(system, 50.0F);
    // The delay is shorter than the 0.2 s frame that follows, so that frame both uses it up and
    // leaves time to emit.
    system.SetStartDelay(0.1F);
    system.Play();
    EXPECT_EQ(system.GetState().delayT, 0.1F);
    Frame(0.2F);
    const float reached = system.GetSecPosition();
    const size_t count = system.GetParticleCount();
    EXPECT_GT(count, 0u);

    system.Pause();
    EXPECT_FALSE(system.IsPlaying());
    // A paused system ignores the frame, so the count stays as it was.
    Frame(0.2F);
    EXPECT_EQ(system.GetParticleCount(), count);
    // Playing after a pause goes on from the same position and does not wait for the start delay
    // again.
    system.Play();
    EXPECT_EQ(system.GetSecPosition(), reached);
    EXPECT_EQ(system.GetState().delayT, 0.0F);

    // After a stop, Play begins anew: the clock returns to 0 and the full delay of 0.1 applies
    // again, unlike after the pause above.
    system.Stop();
    system.Play();
    EXPECT_EQ(system.GetSecPosition(), 0.0F);
    EXPECT_EQ(system.GetState().delayT, 0.1F);

    // Playing and never paused since: Play restarts the cycle and keeps the particles.
    Frame(0.2F);
    const size_t kept = system.GetParticleCount();
    // The clock must have moved, or the return to 0 checked next would prove nothing.
    EXPECT_GT(system.GetSecPosition(), 0.0F);
    system.Play();
    EXPECT_EQ(system.GetSecPosition(), 0.0F);
    EXPECT_EQ(system.GetParticleCount(), kept);
}

TEST_F(ParticleSystemTest, ASubEmitterRefusesPlay)
{
    ParticleSystem& system = MakeSystem();
    // The flag is set by hand here, without a parent system. With it set, Play leaves the system
    // as it is.
    system.GetState().isSubEmitter = true;
    system.Play();
    EXPECT_FALSE(system.IsPlaying());
}

TEST_F(ParticleSystemTest, EmitOnAStoppedSystemCreatesOnlyWhatFits)
{
    ParticleSystem& system = MakeSystem();
    // Emission of its own would add 100 * 0.02 = 2 particles per frame, so a count that stays at
    // 10 shows that Emit started the system without it.
    SetRate(system, 100.0F);
    system.Emit(10);
    EXPECT_TRUE(system.IsPlaying());
    // Emit just records a request; the particles appear with the next frame.
    Frame(0.02F);
    EXPECT_EQ(system.GetParticleCount(), 10u);
    Frame(0.02F);
    EXPECT_EQ(system.GetParticleCount(), 10u) << "no emission of its own";

    system.GetInitialModule().SetMaxNumParticles(12);
    // Ten particles are alive and the limit is 12, so two of the five requested are created.
    system.Emit(5);
    Frame(0.02F);
    EXPECT_EQ(system.GetParticleCount(), 12u);

    // They die after their second of life and the system stops and leaves the list.
    for (int frame = 0; frame < 60; ++frame)
        Frame(0.02F);
    // The 60 frames cover 1.2 s, longer than the lifetime of 1 s. With nothing left alive and no
    // emission, the system stops and unlinks itself.
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FALSE(system.IsInUpdateList());
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleSystemTest, ClearTakesAPlayingSystemOffTheListUntilPlayedAgain)
{
    ParticleSystem& system = MakeSystem();
    SetRate(system, 50.0F);
    system.Play();
    Frame(0.1F);
    // Clear removes the system from the update list but leaves it playing. Being played and being
    // linked are therefore separate states, and frames do not reach the system until Play links it
    // again.
    system.Clear();
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_FALSE(system.IsInUpdateList());
    system.Play();
    EXPECT_TRUE(system.IsInUpdateList());

    // Paused and played since, Play no longer restarts; it links the system all the same.
    system.Pause();
    system.Play();
    system.Clear();
    system.Play();
    ASSERT_TRUE(system.IsInUpdateList());
    // At 50 per second, 0.1 s is enough for about five particles, so a count above 0 shows that
    // the system is really being updated again.
    Frame(0.1F);
    EXPECT_GT(system.GetParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, SimulateEatsTheDelayThenStepsAndPauses)
{
    ParticleSystem& system = MakeSystem();
    SetRate(system, 10.0F);
    system.SetStartDelay(1.0F);
    // The delay takes 1 s of the 2.5 s, which leaves 1.5 s on the clock. The tolerance of 0.021 is
    // one fixed step of 0.02 plus rounding.
    system.Simulate(2.5F);
    EXPECT_EQ(system.GetState().delayT, 0.0F);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.GetState().needRestart);
    // The lifetime (1 s) plus the fixed step's remainder before 1.5 s, then 1 s of steps.
    EXPECT_NEAR(system.GetSecPosition(), 1.5F, 0.021F);
    // At 10 per second and a lifetime of 1 s, about ten particles are alive at any moment once the
    // first ones have begun to die.
    EXPECT_NEAR(static_cast<float>(system.GetParticleCount()), 10.0F, 1.0F);
    EXPECT_TRUE(system.IsInUpdateList());
}

TEST_F(ParticleSystemTest, SimulateBeyondTheEndOfAOneShotSimulatesNothing)
{
    ParticleSystem& system = MakeSystem();
    system.SetLoop(false);
    system.SetStartLifeTime(2.0F);
    // The cycle of 5 s plus a lifetime of 2 s ends at 7 s, so at 7.5 s nothing could be alive. The
    // system skips the steps and is left playing at 0, not paused as in the looping case above.
    system.Simulate(7.5F);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_EQ(system.GetSecPosition(), 0.0F);
    EXPECT_EQ(system.GetParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, HugeSimulationsAndPrewarmsEnd)
{
    ParticleSystem& system = MakeSystem();
    SetRate(system, 10.0F);
    // At the fixed step of 0.02 s this would be 50 billion steps, so the first thing tested is
    // that the call returns. The clock must also stay within one cycle.
    system.Simulate(1e9F);
    EXPECT_GE(system.GetSecPosition(), 0.0F);
    EXPECT_LE(system.GetSecPosition(), system.GetLengthInSec());

    ParticleSystem& prewarmed = MakeSystem("Prewarmed");
    prewarmed.GetReadOnlyState().prewarm = true;
    // The time to prewarm depends on the lifetime, so a huge lifetime must not turn into a huge
    // number of steps either.
    prewarmed.SetStartLifeTime(1e9F);
    prewarmed.Play(true);
    EXPECT_TRUE(prewarmed.IsPlaying());
    EXPECT_EQ(prewarmed.GetSecPosition(), 0.0F);
    EXPECT_GT(prewarmed.GetParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, APrewarmedSystemStartsFull)
{
    ParticleSystem& system = MakeSystem();
    SetRate(system, 20.0F);
    // A prewarmed system starts as if it had long been running, so this delay must have no effect;
    // delayT is expected to be 0 below.
    system.SetStartDelay(3.0F);
    system.GetReadOnlyState().prewarm = true;
    system.Play(true);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_EQ(system.GetSecPosition(), 0.0F);
    EXPECT_EQ(system.GetState().delayT, 0.0F);
    // 20 particles per second that live 1 s give a full system of about 20.
    EXPECT_NEAR(static_cast<float>(system.GetParticleCount()), 20.0F, 1.0F);
    // The starting values are the opposite ends of the range, so the first particle replaces both.
    // The lifetime counts down from 1, which makes 1 minus the lifetime the age.
    float youngest = 1.0F;
    float oldest = 0.0F;
    for (size_t i = 0; i < system.GetParticleCount(); ++i)
    {
        youngest = std::min(youngest, 1.0F - system.GetParticles().lifetime[i]);
        oldest = std::max(oldest, 1.0F - system.GetParticles().lifetime[i]);
    }
    // Ages from under 0.1 to over 0.9 show that the particles were emitted over a whole lifetime
    // and not in one burst.
    EXPECT_LT(youngest, 0.1F);
    EXPECT_GT(oldest, 0.9F);
}

TEST_F(ParticleSystemTest, ExternalParticlesSkipNegativeLifetimes)
{
    ParticleSystem& system = MakeSystem();
    std::vector<ParticleSystemParticle> records(5);
    for (size_t i = 0; i < records.size(); ++i)
    {
        records[i] = ParticleSystemParticle();
        // The rotation serves as a label, so the output shows which record ended up where.
        records[i].rotation = static_cast<float>(i);
        records[i].lifetime = 1.0F;
        records[i].startLifetime = 1.0F;
    }
    records[1].lifetime = -1.0F;
    records[4].lifetime = -0.5F;
    // Dead records are overwritten by the last one, so the order of the survivors is not kept, and
    // the record moved in has to be tested as well.
    system.SetParticlesExternal(records.data(), 5);
    ASSERT_EQ(system.GetParticleCount(), 3u);
    // Particles handed in from outside cannot be worked out again from the system's settings, so
    // procedural support is given up.
    EXPECT_FALSE(system.GetState().supportsProcedural);
    // Record 4 took record 1's place, was dead too, and record 3 took it then.
    std::vector<ParticleSystemParticle> out(3);
    system.GetParticlesExternal(out.data(), 3);
    EXPECT_EQ(out[0].rotation, 0.0F);
    EXPECT_EQ(out[1].rotation, 3.0F);
    EXPECT_EQ(out[2].rotation, 2.0F);
}

TEST_F(ParticleSystemTest, ExternalParticlesWithAValueThatIsNotFiniteAreLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        void (*spoil)(ParticleSystemParticle&, float);
    };
    // Each row spoils one float field and, for the vectors, one component. The lambdas capture
    // nothing, which lets them convert to the plain function pointer of Case.
    const Case cases[] = {
        {"lifetime", [](ParticleSystemParticle& p, float v) { p.lifetime = v; }},
        {"position", [](ParticleSystemParticle& p, float v) { p.position.y = v; }},
        {"velocity", [](ParticleSystemParticle& p, float v) { p.velocity.z = v; }},
        {"animatedVelocity", [](ParticleSystemParticle& p, float v) { p.animatedVelocity.x = v; }},
        {"axisOfRotation", [](ParticleSystemParticle& p, float v) { p.axisOfRotation.y = v; }},
        {"rotation", [](ParticleSystemParticle& p, float v) { p.rotation = v; }},
        {"angularVelocity", [](ParticleSystemParticle& p, float v) { p.angularVelocity = v; }},
        {"size", [](ParticleSystemParticle& p, float v) { p.size = v; }},
        {"randomValue", [](ParticleSystemParticle& p, float v) { p.randomValue = v; }},
        {"startLifetime", [](ParticleSystemParticle& p, float v) { p.startLifetime = v; }},
        {"emitAccumulator", [](ParticleSystemParticle& p, float v) { p.emitAccumulator = v; }},
    };
    ParticleSystem& system = MakeSystem();
    for (const Case& row : cases)
        for (float spoilt : {nan, inf, -inf})
        {
            std::vector<ParticleSystemParticle> records(3);
            for (ParticleSystemParticle& record : records)
            {
                record = ParticleSystemParticle();
                record.size = 1.0F;
                record.lifetime = 2.0F;
                record.startLifetime = 2.0F;
            }
            // Only the middle of three valid records is spoilt, so exactly two must remain. The
            // same system is used throughout, which works because each call replaces the particles
            // of the one before.
            row.spoil(records[1], spoilt);
            system.SetParticlesExternal(records.data(), 3);
            EXPECT_EQ(system.GetParticleCount(), 2u) << row.name << " " << spoilt;
        }
    // A NaN lifetime would never fall below 0, so the particle would never die.
    Frame(0.02F);
    for (size_t i = 0; i < system.GetParticleCount(); ++i)
        EXPECT_TRUE(std::isfinite(system.GetParticles().lifetime[i]));
}

// The colour is bytes, not a float: bytes that would read as a NaN or an infinity keep the
// particle.
TEST_F(ParticleSystemTest, ExternalParticlesOfEveryColourAreKept)
{
    ParticleSystem& system = MakeSystem();
    // Read as a little-endian float, the first colour is a NaN, the second minus infinity and the
    // third plus infinity. A test for finite values that ran over the raw record would wrongly
    // drop these three.
    const ColorRGBA32 colours[] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(0, 0, 128, 255),
                                   ColorRGBA32(0, 0, 128, 127), ColorRGBA32(0, 0, 0, 0)};
    std::vector<ParticleSystemParticle> records(std::size(colours));
    for (size_t i = 0; i < records.size(); ++i)
    {
        records[i] = ParticleSystemParticle();
        records[i].color = colours[i];
        records[i].lifetime = 1.0F;
        records[i].startLifetime = 1.0F;
    }
    system.SetParticlesExternal(records.data(), static_cast<int>(records.size()));
    ASSERT_EQ(system.GetParticleCount(), records.size());
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_TRUE(system.GetParticles().color[i] == colours[i]) << i;
}

TEST_F(ParticleSystemTest, NegativeAndOverlargeRequestsAreBounded)
{
    ParticleSystem& system = MakeSystem();
    // With no emission of its own, the counts below come from the requests alone.
    SetRate(system, 0.0F);
    system.Emit(10);
    // A negative count would cancel the other requests of the frame.
    system.Emit(-4);
    system.Emit(std::numeric_limits<int>::min());
    EXPECT_EQ(system.GetState().emitCount, 10);
    Frame(0.02F);
    EXPECT_EQ(system.GetParticleCount(), 10u);

    // Two huge requests stop at the largest count and at the particle limit.
    system.GetInitialModule().SetMaxNumParticles(50);
    system.Emit(std::numeric_limits<int>::max());
    system.Emit(std::numeric_limits<int>::max());
    // The sum stops at the largest int; adding the two requests directly would overflow, which is
    // undefined for signed integers.
    EXPECT_EQ(system.GetState().emitCount, std::numeric_limits<int>::max());
    Frame(0.02F);
    EXPECT_EQ(system.GetParticleCount(), 50u);
    // The frame uses up the whole request. What did not fit under the limit of 50 is dropped and
    // not carried over to later frames.
    EXPECT_EQ(system.GetState().emitCount, 0);
}

TEST_F(ParticleSystemTest, TimesThatAreNegativeOrNotFiniteDoNotPoisonTheCycle)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ParticleSystem& system = MakeSystem();
    SetRate(system, 10.0F);
    system.SetSecPosition(2.0F);
    for (float ignored : {nan, inf, -inf})
    {
        // A value that is not finite is ignored and the clock stays at 2, while the finite but
        // negative -3 below is moved to 0.
        system.SetSecPosition(ignored);
        EXPECT_EQ(system.GetSecPosition(), 2.0F) << ignored;
    }
    system.SetSecPosition(-3.0F);
    EXPECT_EQ(system.GetSecPosition(), 0.0F);

    // Simulating a negative or non-finite time simulates nothing, as 0 does, and pauses.
    for (float nothing : {-2.5F, nan, inf, -inf})
    {
        // Stopped and cleared in each round, so that the clock and the count are not left over
        // from the round before.
        system.Stop();
        system.Clear();
        system.Simulate(nothing);
        EXPECT_EQ(system.GetSecPosition(), 0.0F) << nothing;
        EXPECT_EQ(system.GetParticleCount(), 0u) << nothing;
        EXPECT_FALSE(system.IsPlaying()) << nothing;
    }
    system.Play();
    // The system must still work normally after those calls: half a second at 10 per second gives
    // about five particles.
    Frame(0.5F);
    EXPECT_NEAR(system.GetSecPosition(), 0.5F, 0.001F);
    EXPECT_NEAR(static_cast<float>(system.GetParticleCount()), 5.0F, 1.0F);
}

// A speed whose product with the frame's time is not finite (a script's, or one that overflows)
// stands the system still instead of turning its clock to NaN, after which it would never step
// again.
TEST_F(ParticleSystemTest, ASpeedThatOverflowsTheFrameTimeLeavesTheClockUsable)
{
    ParticleSystem& system = MakeSystem();
    SetRate(system, 10.0F);
    system.Play();
    Frame(0.5F);
    const float before = system.GetSecPosition();
    system.SetPlaybackSpeed(std::numeric_limits<float>::infinity());
    Frame(0.5F);
    // Compared exactly, because a frame whose scaled time is infinite must not move the clock at
    // all.
    EXPECT_EQ(system.GetSecPosition(), before);
    system.SetPlaybackSpeed(1.0F);
    Frame(0.5F);
    // With a normal speed the clock continues from where it stood, so the frame with the infinite
    // speed left no trace.
    EXPECT_NEAR(system.GetSecPosition(), before + 0.5F, 0.001F);
}

TEST_F(ParticleSystemTest, AddNewParticlesKeepsToTheLimit)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemParticles particles;
    particles.array_resize(4);
    system.GetInitialModule().SetMaxNumParticles(6);
    // The store holds 4 and the limit is 6, so of 5 requested particles 2 are added. The returned
    // 4 is the old size, which is the index of the first new particle.
    EXPECT_EQ(system.AddNewParticles(particles, 5), 4u);
    EXPECT_EQ(particles.array_size(), 6u);
    system.GetInitialModule().SetMaxNumParticles(-3);
    // A negative limit counts as 0, and the store is cut down to it: the six particles already
    // there go as well.
    system.AddNewParticles(particles, 5);
    EXPECT_EQ(particles.array_size(), 0u);
}

TEST_F(ParticleSystemTest, TheShapeModuleHearsItsMeshChange)
{
    Mesh* mesh = NewMesh();
    const std::vector<Vector3f> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const std::vector<uint16_t> one = {0, 1, 2};
    const std::vector<uint16_t> two = {0, 1, 2, 1, 3, 2};
    mesh->SetVertices(vertices.data(), 4);
    mesh->SetTriangles(one.data(), 3, 0, false);
    ParticleSystem& system = MakeSystem();
    system.GetShapeModule().SetType(ShapeModule::kMesh);
    system.GetShapeModule().GetMeshShape().mesh = mesh;
    // The mesh was assigned directly to the field, so the system has to be awoken again before it
    // picks up the triangles and hears of later changes.
    system.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(system.GetShapeModule().GetMeshShape().GetTriangles().size(), 1u);
    // Nothing is called on the system here; the two triangles found next can only come from the
    // mesh telling the module of its change.
    mesh->SetTriangles(two.data(), 6, 0, false);
    EXPECT_EQ(system.GetShapeModule().GetMeshShape().GetTriangles().size(), 2u);
    // The mesh goes while the system still refers to it, so the module must forget its pointer;
    // otherwise the system would be left with a destroyed mesh until TearDown.
    DestroyMesh(mesh);
    EXPECT_EQ(system.GetShapeModule().GetMeshShape().GetResolvedMesh(), nullptr);
}

TEST_F(ParticleSystemTest, SettersRebuildTheCurvesAndConvertColours)
{
    ParticleSystem& system = MakeSystem();
    system.SetStartSpeed(4.0F);
    system.SetEmissionRate(12.0F);
    EXPECT_EQ(system.GetStartSpeed(), 4.0F);
    EXPECT_EQ(system.GetEmissionRate(), 12.0F);
    // Evaluates the curve itself, since a setter that changed just the stored scalar would pass
    // the two checks above.
    EXPECT_EQ(Evaluate(system.GetInitialModule().GetSpeedCurve(), 0.5F, 0.5F), 4.0F);
    system.SetStartColor(ColorRGBAf(1.0F, 0.5F, 0.0F, 1.0F));
    // Colours are kept as bytes: 0.5 * 255 = 127.5 is rounded to 128. Reading the colour back
    // therefore gives 128 / 255, about 0.502, and not the 0.5 that was set.
    EXPECT_EQ(system.GetInitialModule().GetColor().maxColor, ColorRGBA32(255, 128, 0, 255));
    EXPECT_NEAR(system.GetStartColor().g, 128.0F / 255.0F, 1e-6F);
    // The array is filled with a valid pointer first, so a null afterwards shows that the call
    // wrote the slot even though there is no sub-emitter.
    ParticleSystem* subEmitters[3] = {&system, &system, &system};
    system.GetSubEmitterPtrs(subEmitters);
    EXPECT_EQ(subEmitters[0], nullptr);
    EXPECT_EQ(subEmitters[2], nullptr);
}
} // namespace
