/*
 * Checks the properties that callers of the two noise functions can build on: zeros at whole
 * coordinates, mirroring about both axes, a period of 256, smoothness, bounds, and defined results
 * for extreme input.
 */
#include "Runtime/Terrain/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(PerlinNoise, LatticePointsAreZero)
{
    // The last two points also cover the wrap at 256 and a negative coordinate.
    const float lattice[][2] = {{0, 0}, {1, 0}, {0, 7}, {13, 200}, {255, 255}, {256, 3}, {-4, 9}};
    for (const auto& p : lattice)
    {
        EXPECT_EQ(PerlinNoise::Noise(p[0], p[1]), 0) << p[0] << ", " << p[1];
        // Normalizing shifts the noise by 0.69 before dividing by 1.483, so zero noise lands
        // slightly below one half.
        EXPECT_FLOAT_EQ(PerlinNoise::NoiseNormalized(p[0], p[1]), 0.69F / 1.483F);
    }
    EXPECT_NEAR(PerlinNoise::NoiseNormalized(0, 0), 0.4653F, 1e-4F);
}

TEST(PerlinNoise, MirroredAboutBothAxes)
{
    const float points[][2] = {{0.3F, 0.7F}, {12.25F, 3.5F}, {100.9F, 0.01F}};
    for (const auto& p : points)
    {
        const float value = PerlinNoise::Noise(p[0], p[1]);
        EXPECT_EQ(PerlinNoise::Noise(-p[0], p[1]), value);
        EXPECT_EQ(PerlinNoise::Noise(p[0], -p[1]), value);
        EXPECT_EQ(PerlinNoise::Noise(-p[0], -p[1]), value);
    }
}

TEST(PerlinNoise, RepeatsEvery256Cells)
{
    const float points[][2] = {{0.3F, 0.7F}, {12.25F, 3.5F}, {100.5F, 0.75F}};
    for (const auto& p : points)
    {
        const float value = PerlinNoise::Noise(p[0], p[1]);
        // Not an exact match, because adding 256 to a value such as 0.3 rounds away some of its
        // low bits.
        EXPECT_NEAR(PerlinNoise::Noise(p[0] + 256, p[1]), value, 1e-4F);
        EXPECT_NEAR(PerlinNoise::Noise(p[0], p[1] + 512), value, 1e-4F);
    }
}

// Smooth between lattice points, varied, and within its documented range.
TEST(PerlinNoise, SmoothAndBounded)
{
    float lowest = 1;
    float highest = -1;
    float previous = PerlinNoise::Noise(0, 0.37F);
    for (int i = 1; i <= 4000; ++i)
    {
        const float x = i * 0.01F;
        const float value = PerlinNoise::Noise(x, 0.37F);
        // Steps of 0.01 that change the value by less than 0.05 rule out jumps at cell borders.
        ASSERT_LT(std::abs(value - previous), 0.05F) << x;
        previous = value;
        const float normalized = PerlinNoise::NoiseNormalized(x, i * 0.003F);
        ASSERT_GE(normalized, 0) << x;
        ASSERT_LE(normalized, 1) << x;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // A constant would pass the checks in the loop, so the noise must also swing to both sides.
    EXPECT_LT(lowest, -0.2F);
    EXPECT_GT(highest, 0.2F);
}

// Floats this large have no fractional part left, which makes both coordinates whole numbers.
TEST(PerlinNoise, HugeAndNonFiniteInputs)
{
    // Far beyond the range of a 32-bit cell index: the value is that of a lattice point.
    EXPECT_EQ(PerlinNoise::Noise(1e20F, 3e12F), 0);
    EXPECT_TRUE(std::isnan(PerlinNoise::Noise(std::numeric_limits<float>::quiet_NaN(), 0)));
    EXPECT_TRUE(std::isnan(PerlinNoise::Noise(0, std::numeric_limits<float>::infinity())));
}
} // namespace
