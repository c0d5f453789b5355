/*
 * Checks the random generator and the helpers that turn its numbers into floats, integers, points
 * and rotations. Fixed seeds make each run repeat the same sequence, so exact outputs can be
 * written down and a second generator with the same seed can act as a reference. Several tests
 * write the four state words directly, or copy the generator, to choose or foresee the next
 * number. Besides ranges, they hold the number and order of draws fixed, because one extra draw
 * shifts everything that follows.
 */
#include "Runtime/Math/Rand.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

namespace
{
TEST(Rand, SeedZeroStateAndSequence)
{
    Rand rand(0);
    // The seed becomes x, and each later word is 1812433253 times the previous one plus 1: 0 gives
    // 1, and 1 gives 1812433254.
    EXPECT_EQ(rand.x, 0u);
    EXPECT_EQ(rand.y, 1u);
    EXPECT_EQ(rand.z, 1812433254u);
    // The unsigned product wraps modulo 2^32, as the seeding does.
    EXPECT_EQ(rand.w, 1812433253u * 1812433254u + 1u);
    // Read w before drawing, since Get moves the state on. With x at zero the result depends on w
    // alone.
    const uint32_t w = rand.w;
    EXPECT_EQ(rand.Get(), w ^ (w >> 19));
    const uint32_t expected[] = {1900725046u, 559298752u, 107093222u, 556206921u};
    for (uint32_t value : expected)
        EXPECT_EQ(rand.Get(), value);
}

TEST(Rand, ReseedingRestartsTheSequence)
{
    Rand a(12345);
    Rand b;
    // Seeding later must leave the same state as seeding in the constructor.
    b.SetSeed(12345);
    EXPECT_EQ(a.Get(), 692788716u);
    EXPECT_EQ(a.Get(), 3673367756u);
    EXPECT_EQ(b.Get(), 692788716u);
    a.SetSeed(12345);
    EXPECT_EQ(a.Get(), 692788716u);
    Rand other(12346);
    EXPECT_NE(other.Get(), 692788716u);
}

TEST(RangedRandom, FloatStaysWithinItsEnds)
{
    Rand rand(7);
    for (int i = 0; i < 10000; ++i)
    {
        const float value = RangedRandom(rand, -2.5F, 4.0F);
        ASSERT_GE(value, -2.5F);
        // The upper end is allowed here, unlike in the integer form.
        ASSERT_LE(value, 4.0F);
    }
    EXPECT_FLOAT_EQ(RangedRandom(rand, 3.25F, 3.25F), 3.25F);

    // The low 23 bits pick the weight of min: all zero gives max, all one gives min.
    Rand zeroBits(0);
    // With x and w both zero the next number is 0, whatever y and z hold.
    zeroBits.w = 0;
    zeroBits.x = 0;
    EXPECT_EQ(RangedRandom(zeroBits, 1.0F, 5.0F), 5.0F);
}

TEST(RangedRandom, IntHalfOpenRanges)
{
    Rand rand(3);
    // Marks which of the five values 10 to 14 came up, so a range that stops short is noticed too.
    bool seen[5] = {};
    for (int i = 0; i < 1000; ++i)
    {
        const int value = RangedRandom(rand, 10, 15);
        ASSERT_GE(value, 10);
        ASSERT_LT(value, 15);
        seen[value - 10] = true;
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    for (int i = 0; i < 1000; ++i)
    {
        // With the ends reversed the first is still included and the second excluded: 15 down to
        // 11.
        const int value = RangedRandom(rand, 15, 10);
        ASSERT_LE(value, 15);
        ASSERT_GT(value, 10);
    }
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(RangedRandom(rand, 0, 1), 0);
}

TEST(RangedRandom, EqualEndsDoNotDraw)
{
    Rand rand(99);
    // A twin with the same seed; its next number matches only if the calls between consumed
    // nothing.
    Rand untouched(99);
    EXPECT_EQ(RangedRandom(rand, 5, 5), 5);
    EXPECT_EQ(RangedRandom(rand, INT_MIN, INT_MIN), INT_MIN);
    EXPECT_EQ(rand.Get(), untouched.Get());
}

// max - min does not fit an int here; the range is taken unsigned.
TEST(RangedRandom, IntRangesWiderThanAnInt)
{
    Rand rand(11);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i)
    {
        const int value = RangedRandom(rand, INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
        negative |= value < 0;
        positive |= value > 0;
        const int reversed = RangedRandom(rand, INT_MAX, INT_MIN + 1);
        ASSERT_GT(reversed, INT_MIN + 1);
        // The width of 4000000000 exceeds INT_MAX but still fits in 32 unsigned bits.
        const int wide = RangedRandom(rand, -2000000000, 2000000000);
        ASSERT_GE(wide, -2000000000);
        ASSERT_LT(wide, 2000000000);
    }
    EXPECT_TRUE(negative && positive);

    // The drawn value is taken modulo the unsigned range.
    Rand probe(5);
    // Copying the generator copies its state, so the copy foretells the number probe will draw.
    Rand copy = probe;
    const uint32_t drawn = copy.Get();
    // INT_MAX - INT_MIN is 0xFFFFFFFF. The offset is added unsigned, where wrapping is defined,
    // and converted back: a drawn 0 gives INT_MIN.
    EXPECT_EQ(RangedRandom(probe, INT_MIN, INT_MAX),
              static_cast<int>(static_cast<uint32_t>(INT_MIN) + drawn % 0xFFFFFFFFu));
}

TEST(RandomPointInsideCube, DrawsXThenYThenZ)
{
    Rand rand(21);
    Rand reference(21);
    // Three different extents make swapped axes visible.
    const Vector3f extents(1, 10, 100);
    const Vector3f point = RandomPointInsideCube(rand, extents);
    EXPECT_EQ(point.x, RangedRandom(reference, -1.0F, 1.0F));
    EXPECT_EQ(point.y, RangedRandom(reference, -10.0F, 10.0F));
    EXPECT_EQ(point.z, RangedRandom(reference, -100.0F, 100.0F));
    for (int i = 0; i < 1000; ++i)
    {
        const Vector3f p = RandomPointInsideCube(rand, extents);
        ASSERT_LE(std::abs(p.x), 1);
        ASSERT_LE(std::abs(p.y), 10);
        ASSERT_LE(std::abs(p.z), 100);
    }
}
} // namespace

TEST(Random01, BothEndsAreReachable)
{
    // With x = 0 the next number is w ^ (w >> 19); w = r ^ (r >> 19) makes it r for r < 2^38.
    struct Case
    {
        uint32_t drawn;
        float expected;
    };
    // The low 23 bits are divided by 0x7FFFFF, so 0xFF800000 counts as 0. 0x400000 gives about
    // 0.50000006, which is why the comparison is not exact.
    const Case cases[] = {{0u, 0.0F}, {0x7FFFFFu, 1.0F}, {0xFF800000u, 0.0F}, {0x400000u, 0.5F}};
    for (const Case& c : cases)
    {
        Rand rand(0);
        rand.x = 0;
        rand.w = c.drawn ^ (c.drawn >> 19);
        EXPECT_NEAR(Random01(rand), c.expected, 1e-7F) << c.drawn;
    }
}

// Each draw of the script generator takes a fixed count of numbers, so sequences stay the same
// from one run to the next; each result lies where it should.
TEST(RandomShapes, DrawCountsAndRanges)
{
    struct Case
    {
        const char* name;
        int draws;
        std::function<bool(Rand&)> valid;
    };
    const Case cases[] = {
        {"on the unit sphere", 2,
         [](Rand& r) { return std::abs(Magnitude(RandomUnitVector(r)) - 1.0F) < 1e-5F; }},
        {"inside the unit sphere", 3,
         [](Rand& r) { return Magnitude(RandomPointInsideUnitSphere(r)) <= 1.0F + 1e-6F; }},
        {"on the unit circle", 1,
         [](Rand& r) { return std::abs(Magnitude(RandomUnitVector2(r)) - 1.0F) < 1e-5F; }},
        {"inside the unit circle", 2,
         [](Rand& r) { return Magnitude(RandomPointInsideUnitCircle(r)) <= 1.0F + 1e-6F; }},
        {"a rotation", 4,
         [](Rand& r)
         {
             const Quaternionf q = RandomQuaternion(r);
             // q and -q are the same rotation; a scalar part that is not negative settles which
             // one is returned.
             return q.w >= 0.0F && std::abs(Magnitude(q) - 1.0F) < 1e-5F;
         }},
    };
    for (const Case& c : cases)
    {
        Rand rand(99);
        for (int i = 0; i < 1000; ++i)
        {
            // Copy before the helper draws, then advance by the promised count. Equal states
            // afterwards rule out a loop that rejects points and draws again.
            Rand counted = rand;
            for (int draw = 0; draw < c.draws; ++draw)
                counted.Get();
            ASSERT_TRUE(c.valid(rand)) << c.name << ", draw " << i;
            ASSERT_EQ(counted.x, rand.x) << c.name;
            ASSERT_EQ(counted.w, rand.w) << c.name;
        }
    }
}
