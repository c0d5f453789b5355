/*
 * Checks how an EllipsoidParticleEmitter creates, exchanges, stores and loses its particles. Most
 * tests make an emitter of no extent with a fixed rate, advance it by Frame and compare the list
 * with counts or positions worked out by hand. Particles age only when a ParticleAnimator sits on
 * the same game object, so tests that need them to die ask for one. The later tests pin the stored
 * field names and bytes, and let one emitter destroy objects in the middle of an update.
 */
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <cmath>
#include <limits>

namespace
{
// An ellipsoid emitter of no extent and no velocities: every particle starts on the emitter's
// path.
class ParticleEmitterTest : public ParticleTest
{
protected:
    // Setting both ends of the emission range to one value makes the counts exact. The second name
    // adds another component to the same game object; with ParticleAnimator there, the particles
    // age and die.
    EllipsoidParticleEmitter& MakePointEmitter(const std::string& name, float emission,
                                               const char* second = nullptr)
    {
        EllipsoidParticleEmitter& emitter = Make<EllipsoidParticleEmitter>(name, second);
        emitter.SetEllipsoid(Vector3f::zero);
        emitter.SetMinEmission(emission);
        emitter.SetMaxEmission(emission);
        return emitter;
    }
};

// Builds a particle whose fields can be told apart after a round trip. The x position repeats the
// energy, so a bound or a slot shows which particle it came from, and the angular velocity is
// twice the rotation, so a mix-up of the two would show.
SimpleParticle Simple(float energy, float startEnergy, float rotationDegrees = 0.0F)
{
    SimpleParticle particle = {};
    particle.position = Vector3f(energy, 0.0F, 0.0F);
    particle.size = 1.0F;
    particle.rotation = rotationDegrees;
    particle.angularVelocity = 2.0F * rotationDegrees;
    particle.energy = energy;
    particle.startEnergy = startEnergy;
    particle.color = ColorRGBAf(1.0F, 0.5F, 0.0F, 1.0F);
    return particle;
}

// Without an animator no particle dies, so the counts can only rise until the cap stops them.
TEST_F(ParticleEmitterTest, ContinuousEmissionCarriesTheFractionAndKeepsTheCap)
{
    struct Case
    {
        float emission;
        float maxEnergy;
        float deltaTime;
        std::vector<size_t> countsAfterEachFrame;
    };
    // At 25 a second and 0.02 s each frame is owed half a particle: 0.5 gives 0, 1.0 gives 1, 1.5
    // still gives 1. Dropping the fraction every frame would never emit anything at this rate.
    const Case cases[] = {
        // 0.5 a frame emits every second frame.
        {25.0F, 3.0F, 0.02F, {0, 1, 1, 2, 2, 3}},
        {50.0F, 3.0F, 0.02F, {1, 2, 3}},
        {0.0F, 3.0F, 0.02F, {0, 0}},
        // The rate and the capacity are capped.
        {30000.0F, 1.0F, 1.0F, {16250, 16250}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.emission);
        EllipsoidParticleEmitter& emitter = MakePointEmitter("e", entry.emission);
        // The last case gives particles a life of 1 s in frames of 1 s, so a single frame already
        // asks for 30000 and must stop at 16250.
        emitter.SetMinEnergy(entry.maxEnergy);
        emitter.SetMaxEnergy(entry.maxEnergy);
        std::vector<size_t> counts;
        for (size_t frame = 0; frame < entry.countsAfterEachFrame.size(); ++frame)
        {
            Frame(entry.deltaTime);
            counts.push_back(emitter.GetParticles().size());
        }
        EXPECT_EQ(counts, entry.countsAfterEachFrame);
        EXPECT_LE(emitter.GetParticles().size(), 16250U);
        // Frame advances every live emitter, so the one from this case is removed before the next
        // case runs.
        DestroyObjectHighLevel(emitter.GetGameObject());
    }
}

TEST_F(ParticleEmitterTest, AFrameShorterThanATenThousandthOfASecondLeavesEverythingAlone)
{
    EllipsoidParticleEmitter& emitter = MakePointEmitter("e", 100.0F, "ParticleAnimator");
    Frame(0.5F);
    const size_t count = emitter.GetParticles().size();
    ASSERT_EQ(count, 50U);
    // At 100 a second, 0.00005 s is worth only 0.005 of a particle, so an unchanged count shows
    // little. The exact energy comparison is what shows that the animator skipped the frame as
    // well.
    const float energy = emitter.GetParticles()[0].energy;
    Frame(5e-5F);
    EXPECT_EQ(emitter.GetParticles().size(), count);
    EXPECT_EQ(emitter.GetParticles()[0].energy, energy);
}

TEST_F(ParticleEmitterTest, NewParticlesLiveTheirEnergyPlusTheFrame)
{
    EllipsoidParticleEmitter& emitter = MakePointEmitter("e", 50.0F);
    emitter.SetMinEnergy(1.0F);
    emitter.SetMaxEnergy(2.0F);
    Frame(0.1F);
    // 50 a second for 0.1 s gives 5 particles.
    ASSERT_EQ(emitter.GetParticles().size(), 5U);
    for (const Particle& particle : emitter.GetParticles())
    {
        EXPECT_GE(particle.startEnergy, 1.0F);
        EXPECT_LE(particle.startEnergy, 2.0F);
        // The frame time is added because a particle is aged already in the frame that creates it
        // when an animator is present. The extra 0.001 keeps it just above its start energy after
        // that.
        EXPECT_FLOAT_EQ(particle.energy, particle.startEnergy + 0.1F + 0.001F);
    }
    // Without an animator nothing ages.
    const float energy = emitter.GetParticles()[0].energy;
    Frame(0.1F);
    // The second frame adds its particles behind the old ones, so index 0 is still the same
    // particle.
    EXPECT_EQ(emitter.GetParticles()[0].energy, energy);
}

TEST_F(ParticleEmitterTest, OneShotBurstsOnlyOnceThePreviousBurstHasDied)
{
    EllipsoidParticleEmitter& emitter = MakePointEmitter("e", 10.0F, "ParticleAnimator");
    // In this mode the emission is the size of a burst and not a rate: at 10 a second a frame of
    // 0.02 s would give nothing, yet the first frame gives 10.
    emitter.SetOneShot(true);
    emitter.SetMinEnergy(0.05F);
    emitter.SetMaxEnergy(0.05F);
    Frame(0.02F);
    EXPECT_EQ(emitter.GetParticles().size(), 10U);
    Frame(0.02F);
    EXPECT_EQ(emitter.GetParticles().size(), 10U);
    // The burst dies in this frame; the next frame bursts again.
    Frame(0.02F);
    Frame(0.02F);
    // A birth energy of 0.05 + 0.02 + 0.001 = 0.071 lasts three frames of 0.02 s and runs out in
    // the fourth. The emitter finds the list empty only in the fifth frame and then bursts again.
    EXPECT_EQ(emitter.GetParticles().size(), 0U);
    Frame(0.02F);
    EXPECT_EQ(emitter.GetParticles().size(), 10U);
}

TEST_F(ParticleEmitterTest, EmissionStartsAtThePresentPositionAndInheritsMotionInWorldSpace)
{
    EllipsoidParticleEmitter& emitter = MakePointEmitter("e", 500.0F);
    Transform& transform = TransformOf(emitter);
    // Moved before the first frame. The jump from the place of creation must not count as motion,
    // so the velocity stays zero and no particle lies on the way.
    transform.SetPosition(Vector3f(5.0F, 0.0F, 0.0F));
    Frame(0.02F);
    ASSERT_EQ(emitter.GetParticles().size(), 10U);
    for (const Particle& particle : emitter.GetParticles())
    {
        EXPECT_EQ(particle.position, Vector3f(5.0F, 0.0F, 0.0F));
        EXPECT_EQ(particle.velocity, Vector3f::zero);
    }

    // Moving at 10 units a second: 0.05 of it goes to the new particles, spread along the path.
    emitter.ClearParticles();
    transform.SetPosition(Vector3f(5.2F, 0.0F, 0.0F));
    Frame(0.02F);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(emitter.GetParticles().empty());
    for (const Particle& particle : emitter.GetParticles())
    {
        // 0.2 units in 0.02 s are 10 units a second, and the default scale of 0.05 leaves 0.5.
        EXPECT_NEAR(particle.velocity.x, 0.5F, 1e-4F);
        EXPECT_GE(particle.position.x, 5.0F - 1e-5F);
        // The extra 0.01 is the furthest the inherited velocity can carry a particle within the
        // frame, 0.5 x 0.02.
        EXPECT_LE(particle.position.x, 5.2F + 0.01F + 1e-5F);
    }

    // Switched off while moving away, then on: the path from where emission stopped is not used.
    emitter.SetEmit(false);
    transform.SetPosition(Vector3f(9.0F, 0.0F, 0.0F));
    // This frame runs with emission off, so the emitter's start of path has to follow it to 9. If
    // it stayed at 5.2, the next particles would be spread between 5.2 and 9.
    Frame(0.02F);
    emitter.ClearParticles();
    emitter.SetEmit(true);
    Frame(0.02F);
    ASSERT_FALSE(emitter.GetParticles().empty());
    for (const Particle& particle : emitter.GetParticles())
        EXPECT_EQ(particle.position, Vector3f(9.0F, 0.0F, 0.0F));

    // In local space the emitter's motion is not inherited and particles start at its origin.
    emitter.SetUseWorldSpace(false);
    emitter.ClearParticles();
    // The jump of 11 units would show up as a large velocity if local space inherited motion.
    transform.SetPosition(Vector3f(20.0F, 0.0F, 0.0F));
    Frame(0.02F);
    ASSERT_FALSE(emitter.GetParticles().empty());
    for (const Particle& particle : emitter.GetParticles())
    {
        EXPECT_EQ(particle.position, Vector3f::zero);
        EXPECT_EQ(particle.velocity, Vector3f::zero);
    }
}

TEST_F(ParticleEmitterTest, WrittenParticlesKeepTheLiveOnesAndReadBackInDegrees)
{
    EllipsoidParticleEmitter& emitter = MakePointEmitter("e", 0.0F);
    // The first has more energy than start energy, the second has none left, and the third is
    // negative in rotation. The second is dropped and the other two keep their order.
    const SimpleParticle written[3] = {Simple(1.0F, 0.5F, 90.0F), Simple(0.0F, 3.0F),
                                       Simple(2.0F, 4.0F, -45.0F)};
    emitter.WriteParticles(written, 3);
    ASSERT_EQ(emitter.GetParticles().size(), 2U);
    EXPECT_EQ(emitter.GetParticles()[0].energy, 1.0F);
    // A start energy of 0.5 under an energy of 1 is raised to 1, so the age of a particle is not
    // negative.
    EXPECT_EQ(emitter.GetParticles()[0].startEnergy, 1.0F);
    EXPECT_EQ(emitter.GetParticles()[1].energy, 2.0F);
    EXPECT_EQ(emitter.GetParticles()[1].startEnergy, 4.0F);
    EXPECT_NEAR(emitter.GetParticles()[0].rotation, 1.5707964F, 1e-6F);
    // 0.5 x 255 = 127.5 is stored as 128, which is why the green read back below is 128 / 255 and
    // not 0.5.
    EXPECT_EQ(emitter.GetParticles()[0].color, ColorRGBA32(255, 128, 0, 255));
    // The bounds include the dropped particle.
    EXPECT_EQ(emitter.GetPrivateInfo().aabb.GetMin().x, 0.0F);

    SimpleParticle read[2];
    emitter.ReadParticles(read, 0, 2);
    // Rotations are held in radians inside the list and exchanged in degrees through
    // SimpleParticle, in both directions.
    EXPECT_NEAR(read[0].rotation, 90.0F, 1e-4F);
    EXPECT_NEAR(read[0].angularVelocity, 180.0F, 1e-4F);
    EXPECT_NEAR(read[1].rotation, -45.0F, 1e-4F);
    EXPECT_NEAR(read[0].color.g, 128.0F / 255.0F, 1e-6F);
}

TEST_F(ParticleEmitterTest, ExchangesOutsideTheListOrTheCapAreReported)
{
    EllipsoidParticleEmitter& emitter = MakePointEmitter("e", 0.0F);
    const SimpleParticle one = Simple(1.0F, 1.0F);
    emitter.WriteParticles(&one, 1);
    // The 7s mark the buffer, so that a refused read can be seen to leave it untouched.
    SimpleParticle read[2] = {Simple(7.0F, 7.0F), Simple(7.0F, 7.0F)};
    struct Range
    {
        int first;
        int count;
    };
    // The list holds one particle. The ranges are a negative start, one too many, a start just
    // past the end, and a start so large that adding the count overflows a signed int, so a check
    // that only compares the sum would miss it.
    for (const Range range : {Range{-1, 1}, Range{0, 2}, Range{1, 1}, Range{0x7fffffff, 1}})
    {
        // A new capture for each range, so that a message from an earlier one cannot satisfy the
        // check.
        LogCapture log;
        emitter.ReadParticles(read, range.first, range.count);
        EXPECT_TRUE(log.Contains("Reading out of bounds particles"));
        EXPECT_EQ(read[0].energy, 7.0F);
    }

    // 50 more than the cap: the first 16250 places are filled and the rest is left out with a
    // message.
    std::vector<SimpleParticle> many(16300, Simple(1.0F, 1.0F));
    LogCapture log;
    emitter.WriteParticles(many.data(), static_cast<int>(many.size()));
    EXPECT_TRUE(log.Contains("You are assigning more than 16250 particles"));
    EXPECT_EQ(emitter.GetParticles().size(), 16250U);
    // A single particle beyond the cap is not added.
    emitter.Emit(Vector3f::zero, Vector3f::zero, 1.0F, 1.0F, ColorRGBA32(), 0.0F, 0.0F);
    EXPECT_EQ(emitter.GetParticles().size(), 16250U);
    emitter.ClearParticles();
    // This overload takes position, velocity, size, energy, colour, rotation and angular velocity.
    // The energy of 2 also becomes the start energy, and 180 degrees are stored as pi.
    emitter.Emit(Vector3f(1.0F, 2.0F, 3.0F), Vector3f::zero, 1.0F, 2.0F, ColorRGBA32(), 180.0F,
                 0.0F);
    ASSERT_EQ(emitter.GetParticles().size(), 1U);
    EXPECT_EQ(emitter.GetParticles()[0].startEnergy, 2.0F);
    EXPECT_NEAR(emitter.GetParticles()[0].rotation, 3.1415927F, 1e-6F);
}

TEST_F(ParticleEmitterTest, DisabledOrInactiveEmittersFreezeAndInactiveOnesLeaveTheList)
{
    EllipsoidParticleEmitter& emitter = MakePointEmitter("e", 50.0F);
    EXPECT_TRUE(emitter.IsInActiveList());
    emitter.SetEnabled(false);
    Frame(0.1F);
    EXPECT_TRUE(emitter.GetParticles().empty());
    // Disabling stops emission but keeps the emitter in the active list; only deactivating the
    // game object takes it out.
    EXPECT_TRUE(emitter.IsInActiveList());
    emitter.SetEnabled(true);
    Frame(0.1F);
    // 50 x 0.1 = 5 from this frame alone. The time spent disabled is not made up for, or there
    // would be 10.
    EXPECT_EQ(emitter.GetParticles().size(), 5U);
    emitter.GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(emitter.IsInActiveList());
    // Deactivation forgets that emission was ever on, while the particles survive it and are still
    // there after Activate.
    EXPECT_FALSE(emitter.GetPrivateInfo().hadEverEmitOn);
    emitter.GetGameObject()->Activate();
    EXPECT_TRUE(emitter.IsInActiveList());
    EXPECT_EQ(emitter.GetParticles().size(), 5U);
}

// Stored ranges that would make the capacity undefined or huge are repaired as they are read,
// and ones set at run time cannot make it so either.
TEST_F(ParticleEmitterTest, UnusableStoredValuesAreRepairedWithAWarning)
{
    EllipsoidParticleEmitter& source = MakePointEmitter("source", 10.0F);
    // The setters accept these values unchanged, which lets the same source serve both halves: the
    // capacity in a running frame and the repair while reading.
    source.SetMaxEmission(std::numeric_limits<float>::quiet_NaN());
    source.SetMaxEnergy(std::numeric_limits<float>::infinity());
    source.SetMinSize(-1.0F);
    source.SetRndVelocity(Vector3f(0.0F, std::numeric_limits<float>::infinity(), 0.0F));
    Frame(0.02F);
    // The capacity follows from emission and energy, and here one is NaN and the other infinite;
    // the cap has to hold all the same.
    EXPECT_LE(source.GetParticles().capacity(), 16250U);

    EllipsoidParticleEmitter& loaded = MakePointEmitter("loaded", 10.0F);
    LogCapture log;
    ReadObject(loaded, WriteObject(source, kTransferCloning), kTransferCloning);
    // The loaded emitter had 10 before the read, so 50 is a fixed fallback and not the old value
    // left in place.
    EXPECT_EQ(loaded.GetMaxEmission(), 50.0F);
    EXPECT_EQ(loaded.GetMaxEnergy(), 3.0F);
    EXPECT_EQ(loaded.GetMinSize(), 0.0F);
    // One infinite component discards the whole vector, not just that component.
    EXPECT_EQ(loaded.GetRndVelocity(), Vector3f::zero);
    EXPECT_TRUE(log.Contains("EllipsoidParticleEmitter \"loaded\" stores an unusable maxEmission"));
    EXPECT_TRUE(log.Contains("unusable minSize; 0 is used instead"));
    EXPECT_TRUE(log.Contains("unusable rndVelocity"));
}

TEST_F(ParticleEmitterTest, StoredFieldsKeepTheirNamesAndOrder)
{
    EllipsoidParticleEmitter& emitter = MakePointEmitter("e", 10.0F);
    const TypeTree tree = DescribeObject(emitter);
    std::vector<std::string> names;
    for (const auto& field : ChildNames(tree))
        names.push_back(field.first);
    // Stored data is tied to these names and this order, so a renamed, moved or added field fails
    // here. The spelling with spaces and a question mark is part of the stored name.
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject",
                                               "m_Enabled",
                                               "m_Emit",
                                               "minSize",
                                               "maxSize",
                                               "minEnergy",
                                               "maxEnergy",
                                               "minEmission",
                                               "maxEmission",
                                               "worldVelocity",
                                               "localVelocity",
                                               "rndVelocity",
                                               "emitterVelocityScale",
                                               "tangentVelocity",
                                               "angularVelocity",
                                               "rndAngularVelocity",
                                               "rndRotation",
                                               "Simulate in Worldspace?",
                                               "m_OneShot",
                                               "m_Ellipsoid",
                                               "m_MinEmitterRange"}));
    EXPECT_EQ(tree.m_Version, 2);
}
} // namespace

// An emitter whose emission destroys the game object it is given, as a script reacting to the
// particles might.
class DestroyingEmitter : public EllipsoidParticleEmitter
{
    // Gives the class its own runtime type under the emitter, which Make needs to create it by
    // type.
    REGISTER_DERIVED_CLASS(DestroyingEmitter, EllipsoidParticleEmitter)

public:
    using EllipsoidParticleEmitter::EllipsoidParticleEmitter;
    ~DestroyingEmitter() override = default;

    // Held as an ID and not as a pointer, so that a victim that is already gone looks up as null
    // and is skipped.
    int victimID = 0;

protected:
    void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset,
                        const Matrix3x3f& rotation, int firstIndex) override
    {
        // The base class fills in the new particles first. The destruction comes last because the
        // victim may be this very object, and no member may be used after that.
        EllipsoidParticleEmitter::SetupParticles(particles, velocityOffset, rotation, firstIndex);
        if (Object* victim = Object::IDToPointer(victimID))
            DestroyObjectHighLevel(victim);
    }
};

IMPLEMENT_CLASS(DestroyingEmitter)

namespace
{
// Initialising this constant registers the class before a test can ask for one.
const int kRegisteredDestroyingEmitter = RegisterClass_DestroyingEmitter();

// The emitters are updated in the order they were made, so the first one removes its successor
// while the walk over the active list is still under way.
TEST_F(ParticleEmitterTest, AnUpdateMayDestroyTheEmitterAfterItOrItself)
{
    DestroyingEmitter& first = Make<DestroyingEmitter>("first");
    EllipsoidParticleEmitter& second = MakePointEmitter("second", 50.0F);
    EllipsoidParticleEmitter& third = MakePointEmitter("third", 50.0F);
    first.victimID = second.GetGameObject()->GetInstanceID();
    Frame(0.1F);
    EXPECT_EQ(Object::IDToPointer(first.victimID), nullptr);
    // The walk must go on past the removed emitter: the third still gets its 50 x 0.1 = 5 in the
    // same frame.
    EXPECT_EQ(third.GetParticles().size(), 5U);

    first.victimID = first.GetGameObject()->GetInstanceID();
    Frame(0.1F);
    EXPECT_EQ(Object::IDToPointer(first.victimID), nullptr);
    // Another 5 in the second frame shows that the third was updated exactly once more.
    EXPECT_EQ(third.GetParticles().size(), 10U);
}
} // namespace

namespace
{
// Appends three floats, 12 bytes, and returns the builder so that scalars can follow in the same
// statement.
ByteBuilder& Vector(ByteBuilder& bytes, float x, float y, float z)
{
    return bytes.Float(x).Float(y).Float(z);
}

// The records after the game-object link, assembled from the field tables: the emitter's three
// last bools stand without alignment before the ellipsoid's aligned fields.
TEST_F(ParticleEmitterTest, StoredRecordsMatchTheFieldTablesByteForByte)
{
    EllipsoidParticleEmitter& emitter = MakePointEmitter("e", 40.0F);
    emitter.SetEllipsoid(Vector3f(0.5F, 1.0F, 2.0F));
    emitter.SetLocalVelocity(Vector3f(0.0F, -1.0F, 0.0F));
    emitter.SetRndRotation(true);
    emitter.SetOneShot(true);
    ByteBuilder own;
    // m_Enabled and m_Emit take a byte each, and two zero bytes bring the sizes that follow to a
    // multiple of four.
    own.UInt8(1).UInt8(1).Zeros(2);
    // Size, energy and emission, each as its minimum and maximum. Only the emission was set above;
    // the others are the defaults.
    own.Float(0.1F).Float(0.1F).Float(3.0F).Float(3.0F).Float(40.0F).Float(40.0F);
    Vector(own, 0, 0, 0);
    Vector(own, 0, -1, 0);
    Vector(own, 0, 0, 0).Float(0.05F);
    Vector(own, 0, 0, 0).Float(0.0F).Float(0.0F);
    // Three bools and one byte of padding, which the aligned ellipsoid calls for. The whole record
    // comes to 108 bytes.
    own.UInt8(1).UInt8(1).UInt8(1).Zeros(1);
    Vector(own, 0.5F, 1.0F, 2.0F).Float(0.0F);
    const dynamic_array<unsigned char> bytes = WriteObject(emitter, kTransferCloning);
    const dynamic_array<unsigned char> expected = own.Array();
    // The sizes are checked first, because std::equal reads as many bytes from the second array as
    // the first one has.
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));

    ParticleAnimator& animator = Make<ParticleAnimator>("a");
    animator.SetForce(Vector3f(0.0F, -9.81F, 0.0F));
    animator.SetAutodestruct(true);
    ByteBuilder animatorBytes;
    animatorBytes.UInt8(1).Zeros(3);
    // Five white colour keys that differ only in alpha, four bytes each.
    for (const uint8_t alpha : {10, 180, 255, 180, 10})
        animatorBytes.UInt8(255).UInt8(255).UInt8(255).UInt8(alpha);
    Vector(animatorBytes, 0, 0, 0);
    Vector(animatorBytes, 0, 0, 0).Float(0.0F);
    Vector(animatorBytes, 0, 0, 0);
    // The force and a damping of 1, then two single bytes with the autodestruct flag last. Nothing
    // is padded at the end, so the record has 82 bytes.
    Vector(animatorBytes, 0, -9.81F, 0).Float(1.0F).UInt8(0).UInt8(1);
    const dynamic_array<unsigned char> written = WriteObject(animator, kTransferCloning);
    const dynamic_array<unsigned char> assembled = animatorBytes.Array();
    ASSERT_EQ(written.size(), assembled.size());
    EXPECT_TRUE(std::equal(assembled.begin(), assembled.end(), written.begin()));
}
} // namespace
