/*
 * Exercises a particle store that keeps one array per attribute, two of them optional.
 * NumberedStore derives the values of particle i from i, so after a move, copy or merge a slot
 * shows which particle it holds, and ExpectSameParticle compares two slots attribute by attribute.
 * The tests cover resizing, copies to and from an array of records, a store laid over a caller's
 * block of memory, and merging.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// A store of count particles, particle i holding i in every attribute (colour bytes i, i + 1, ...).
ParticleSystemParticles NumberedStore(size_t count, bool optional)
{
    ParticleSystemParticles particles;
    if (optional)
    {
        // Enabled ahead of the resize so that array_resize gives these arrays count elements too;
        // the loop below writes to them by index.
        particles.SetUsesAxisOfRotation();
        particles.SetUsesEmitAccumulator();
    }
    particles.array_resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const float f = static_cast<float>(i);
        particles.position[i] = Vector3f(f, f + 0.1F, f + 0.2F);
        particles.velocity[i] = Vector3f(f, -f, 1.0F);
        particles.animatedVelocity[i] = Vector3f(-f, f, 2.0F);
        particles.rotation[i] = f + 0.3F;
        particles.angularVelocity[i] = f + 0.4F;
        particles.size[i] = f + 0.5F;
        const uint8_t b = static_cast<uint8_t>(i);
        particles.color[i] = ColorRGBA32(b, b + 1, b + 2, b + 3);
        particles.randomValue[i] = f / 100.0F;
        particles.lifetime[i] = f + 0.6F;
        particles.startLifetime[i] = f + 0.7F;
        if (optional)
        {
            particles.axisOfRotation[i] = Vector3f(0.0F, 0.0F, f);
            particles.emitAccumulator[i] = f + 0.8F;
        }
    }
    return particles;
}

// The number particle slot i of a numbered store holds, read from its rotation.
int NumberAt(const ParticleSystemParticles& particles, size_t i)
{
    // Rotation is i + 0.3 and the cast drops the fraction: 3.3 gives 3.
    return static_cast<int>(particles.rotation[i]);
}

void ExpectSameParticle(const ParticleSystemParticles& a, size_t i,
                        const ParticleSystemParticles& b, size_t j)
{
    EXPECT_EQ(a.position[i], b.position[j]);
    EXPECT_EQ(a.velocity[i], b.velocity[j]);
    EXPECT_EQ(a.animatedVelocity[i], b.animatedVelocity[j]);
    EXPECT_EQ(a.rotation[i], b.rotation[j]);
    EXPECT_EQ(a.angularVelocity[i], b.angularVelocity[j]);
    EXPECT_EQ(a.size[i], b.size[j]);
    EXPECT_EQ(a.color[i], b.color[j]);
    EXPECT_EQ(a.randomValue[i], b.randomValue[j]);
    EXPECT_EQ(a.lifetime[i], b.lifetime[j]);
    EXPECT_EQ(a.startLifetime[i], b.startLifetime[j]);
    // An optional array that is not in use has length 0, so it may be indexed only when both
    // stores use it. Tests that care about fill values check them separately.
    if (a.usesAxisOfRotation && b.usesAxisOfRotation)
    {
        EXPECT_EQ(a.axisOfRotation[i], b.axisOfRotation[j]);
    }
    if (a.usesEmitAccumulator && b.usesEmitAccumulator)
    {
        EXPECT_EQ(a.emitAccumulator[i], b.emitAccumulator[j]);
    }
}
} // namespace

TEST(ParticleSystemParticlesTest, StartsEmptyWithoutOptionalArrays)
{
    ParticleSystemParticles particles;
    EXPECT_EQ(particles.array_size(), 0u);
    EXPECT_FALSE(particles.usesAxisOfRotation);
    EXPECT_FALSE(particles.usesEmitAccumulator);
    // Three vectors of 12 bytes and seven 4-byte attributes make 64; the optional vector and float
    // add 16. They are counted even though this store uses neither.
    EXPECT_EQ(ParticleSystemParticles::GetParticleSize(), 80u);
}

TEST(ParticleSystemParticlesTest, ResizeGrowsEveryKeptArrayToExactlyTheLength)
{
    ParticleSystemParticles particles = NumberedStore(3, false);
    particles.array_resize(7);
    // Capacity has to equal the length, with no spare room from growth. Old contents survive, and
    // optional arrays not in use stay empty.
    EXPECT_EQ(particles.position.capacity(), 7u);
    EXPECT_EQ(particles.startLifetime.capacity(), 7u);
    EXPECT_EQ(particles.color.size(), 7u);
    EXPECT_EQ(particles.axisOfRotation.size(), 0u);
    EXPECT_EQ(particles.emitAccumulator.size(), 0u);
    EXPECT_EQ(NumberAt(particles, 2), 2);

    particles.SetUsesEmitAccumulator();
    particles.array_resize(9);
    EXPECT_EQ(particles.emitAccumulator.size(), 9u);
    EXPECT_EQ(particles.emitAccumulator.capacity(), 9u);
    particles.array_resize(4);
    EXPECT_EQ(particles.array_size(), 4u);
    EXPECT_EQ(particles.emitAccumulator.size(), 4u);
}

TEST(ParticleSystemParticlesTest, OptionalArraysAreFilledOnEveryCall)
{
    ParticleSystemParticles particles = NumberedStore(3, false);
    particles.SetUsesAxisOfRotation();
    particles.SetUsesEmitAccumulator();
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(particles.axisOfRotation[i], Vector3f(0.0F, 1.0F, 0.0F));
        EXPECT_EQ(particles.emitAccumulator[i], 0.0F);
    }
    particles.axisOfRotation[1] = Vector3f(1.0F, 0.0F, 0.0F);
    particles.emitAccumulator[1] = 0.5F;
    // A repeated call is not a no-op: it overwrites the values just written with the fill, so
    // anything set in these arrays has to come after the last call.
    particles.SetUsesAxisOfRotation();
    particles.SetUsesEmitAccumulator();
    EXPECT_EQ(particles.axisOfRotation[1], Vector3f(0.0F, 1.0F, 0.0F));
    EXPECT_EQ(particles.emitAccumulator[1], 0.0F);
}

TEST(ParticleSystemParticlesTest, AssignAndSwapMoveWholeParticles)
{
    ParticleSystemParticles particles = NumberedStore(5, true);
    const ParticleSystemParticles original = NumberedStore(5, true);
    // The first index is the destination: slot 2 becomes a copy of particle 4. Slots 0 and 3 stay
    // untouched until the swap, so it can be checked against the same reference store.
    particles.element_assign(2, 4);
    ExpectSameParticle(particles, 2, original, 4);
    ExpectSameParticle(particles, 4, original, 4);

    particles.element_swap(0, 3);
    ExpectSameParticle(particles, 0, original, 3);
    ExpectSameParticle(particles, 3, original, 0);
}

TEST(ParticleSystemParticlesTest, RecordsRoundTripEveryField)
{
    const ParticleSystemParticles source = NumberedStore(4, true);
    std::vector<ParticleSystemParticle> records(4);
    source.CopyToArrayAOS(records.data(), 4);
    EXPECT_EQ(records[3].axisOfRotation, Vector3f(0.0F, 0.0F, 3.0F));
    EXPECT_EQ(records[3].emitAccumulator, 3.8F);
    EXPECT_EQ(records[2].color, ColorRGBA32(2, 3, 4, 5));

    ParticleSystemParticles target;
    // CopyFromArrayAOS does not grow the store, so the target needs its length first, with the
    // optional arrays enabled before that to be sized along with the rest.
    target.SetUsesAxisOfRotation();
    target.SetUsesEmitAccumulator();
    target.array_resize(4);
    target.CopyFromArrayAOS(records.data(), 4);
    for (size_t i = 0; i < 4; ++i)
        ExpectSameParticle(target, i, source, i);
}

TEST(ParticleSystemParticlesTest, RecordsStayInsideTheStore)
{
    // A store without the optional arrays writes their fill values and reads past nothing.
    const ParticleSystemParticles source = NumberedStore(2, false);
    std::vector<ParticleSystemParticle> records(3);
    // Marks the record past the store's two particles: a request for 3 writes only two records and
    // must leave this one at -7.
    records[2].lifetime = -7.0F;
    source.CopyToArrayAOS(records.data(), 3);
    EXPECT_EQ(records[1].axisOfRotation, Vector3f(0.0F, 1.0F, 0.0F));
    EXPECT_EQ(records[1].emitAccumulator, 0.0F);
    EXPECT_EQ(records[2].lifetime, -7.0F);

    ParticleSystemParticles target = NumberedStore(1, false);
    target.CopyFromArrayAOS(records.data(), 3);
    EXPECT_EQ(target.array_size(), 1u);
    ExpectSameParticle(target, 0, source, 0);
}

TEST(ParticleSystemParticlesTest, ExternalBlockIsLaidOutArrayAfterArray)
{
    const size_t n = 3;
    for (bool optional : {false, true})
    {
        SCOPED_TRACE(optional ? "with optional arrays" : "without optional arrays");
        // GetParticleSize includes the optional arrays, so 3 * 80 = 240 bytes are enough for both
        // rounds of the loop.
        std::vector<unsigned char> block(n * ParticleSystemParticles::GetParticleSize());
        ParticleSystemParticles particles;
        if (optional)
        {
            particles.SetUsesAxisOfRotation();
            particles.SetUsesEmitAccumulator();
        }
        particles.array_assign_external(block.data(), n);
        EXPECT_EQ(particles.array_size(), n);
        unsigned char* base = block.data();
        // An array starts at n times the bytes of the attributes before it. With n = 3, velocity
        // begins at 36, rotation at 108 and emitAccumulator at 228, whose 12 bytes end exactly at
        // 240.
        EXPECT_EQ(static_cast<void*>(particles.position.data()), base);
        EXPECT_EQ(static_cast<void*>(particles.velocity.data()), base + n * 12);
        EXPECT_EQ(static_cast<void*>(particles.animatedVelocity.data()), base + n * 24);
        EXPECT_EQ(static_cast<void*>(particles.rotation.data()), base + n * 36);
        EXPECT_EQ(static_cast<void*>(particles.angularVelocity.data()), base + n * 40);
        EXPECT_EQ(static_cast<void*>(particles.size.data()), base + n * 44);
        EXPECT_EQ(static_cast<void*>(particles.color.data()), base + n * 48);
        EXPECT_EQ(static_cast<void*>(particles.randomValue.data()), base + n * 52);
        EXPECT_EQ(static_cast<void*>(particles.lifetime.data()), base + n * 56);
        EXPECT_EQ(static_cast<void*>(particles.startLifetime.data()), base + n * 60);
        if (optional)
        {
            EXPECT_EQ(static_cast<void*>(particles.axisOfRotation.data()), base + n * 64);
            EXPECT_EQ(static_cast<void*>(particles.emitAccumulator.data()), base + n * 76);
        }
        EXPECT_FALSE(particles.position.owns_data());

        // Growing leaves the caller's block: its bytes stay as written.
        particles.lifetime[0] = 4.0F;
        // The arrays move to memory of their own here. The 9 written next lands there, while the
        // caller's block still holds the 4 at byte 3 * 56 = 168.
        particles.array_resize(n + 1);
        particles.lifetime[0] = 9.0F;
        EXPECT_TRUE(particles.lifetime.owns_data());
        float stored;
        std::memcpy(&stored, base + n * 56, sizeof(stored));
        EXPECT_EQ(stored, 4.0F);
    }
}

TEST(ParticleSystemParticlesTest, MergeCopiesIntoThePreallocatedRange)
{
    ParticleSystemParticles target = NumberedStore(5, true);
    const ParticleSystemParticles other = NumberedStore(2, true);
    // Offset 3 plus two particles fills the length 5 exactly. The target must have that length
    // beforehand, since merging does not extend it.
    target.array_merge_preallocated(other, 3);
    ExpectSameParticle(target, 3, other, 0);
    ExpectSameParticle(target, 4, other, 1);
    EXPECT_EQ(NumberAt(target, 2), 2);

    // Only what fits is copied; optional arrays other lacks get their fill values.
    ParticleSystemParticles small = NumberedStore(4, true);
    const ParticleSystemParticles plain = NumberedStore(3, false);
    // From slot 2 on, only two of the three particles fit, so slot 3 ends up with number 1 and
    // number 2 is dropped. ExpectSameParticle skips the optional arrays here because plain lacks
    // them, hence the separate checks of the fill values.
    small.array_merge_preallocated(plain, 2);
    EXPECT_EQ(small.array_size(), 4u);
    ExpectSameParticle(small, 3, plain, 1);
    EXPECT_EQ(small.axisOfRotation[3], Vector3f(0.0F, 1.0F, 0.0F));
    EXPECT_EQ(small.emitAccumulator[3], 0.0F);
    small.array_merge_preallocated(plain, 9);
    // An offset past the end copies nothing: slot 3 keeps the 1 it got from the merge before.
    EXPECT_EQ(NumberAt(small, 3), 1);
}
