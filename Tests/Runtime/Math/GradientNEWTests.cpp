/*
 * Evaluates gradients through EvaluateSlow and compares the resulting byte colours exactly. Colour
 * and alpha have separate key times and counts but share the m_Key array, so the cases change one
 * set and check that the other keeps its own course. The rest covers inputs at the limits: times
 * outside the range, NaN, no keys, and counts larger than the array. The last test checks the time
 * conversion helpers on their own.
 */
#include "Runtime/Math/GradientNEW.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
const ColorRGBA32 kWhite(255, 255, 255, 255);

// Only the key colours are set; the two keys and their times, 0 and 65535, come from the default
// gradient.
GradientNEW BlackToWhite()
{
    GradientNEW gradient;
    gradient.m_Key[0] = ColorRGBA32(0, 0, 0, 255);
    gradient.m_Key[1] = kWhite;
    return gradient;
}

TEST(GradientNEW, DefaultIsOpaqueWhiteEverywhere)
{
    const GradientNEW gradient;
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(gradient.m_NumAlphaKeys, 2);
    EXPECT_EQ(gradient.m_ColorTime[1], 65535);
    EXPECT_EQ(gradient.m_AlphaTime[1], 65535);
    // Keys beyond the two in use start as all zeros, not as white.
    EXPECT_EQ(gradient.m_Key[2], ColorRGBA32(0, 0, 0, 0));
    for (float time : {0.0F, 0.5F, 1.0F, -3.0F, 7.0F})
        EXPECT_EQ(gradient.EvaluateSlow(time), kWhite) << time;
}

TEST(GradientNEW, InterpolatesBetweenColourKeys)
{
    const GradientNEW gradient = BlackToWhite();
    EXPECT_EQ(gradient.EvaluateSlow(0.5F), ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(gradient.EvaluateSlow(0.25F), ColorRGBA32(64, 64, 64, 255));
    EXPECT_EQ(gradient.EvaluateSlow(0), ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(gradient.EvaluateSlow(1), kWhite);
    // Times outside [0, 1] give the end keys.
    EXPECT_EQ(gradient.EvaluateSlow(-1), ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(gradient.EvaluateSlow(2), kWhite);
}

TEST(GradientNEW, AlphaKeysAreIndependentOfColourKeys)
{
    GradientNEW gradient;
    gradient.m_Key[0] = ColorRGBA32(255, 0, 0, 0);
    gradient.m_Key[1] = ColorRGBA32(0, 0, 255, 255);
    gradient.m_AlphaTime[0] = NormalizedToWord(0.5F);
    gradient.m_AlphaTime[1] = 65535;
    // Colour runs over the whole range; alpha is held at its first key until 0.5, then rises
    // to just under half (the key time 0.5 is quantised up to 32768 / 65535).
    EXPECT_EQ(gradient.EvaluateSlow(0.25F), ColorRGBA32(191, 0, 64, 0));
    EXPECT_EQ(gradient.EvaluateSlow(0.75F), ColorRGBA32(64, 0, 191, 127));
}

TEST(GradientNEW, KeysAndTimesBeforeTheFirstKey)
{
    GradientNEW gradient = BlackToWhite();
    // With a single key its colour holds on both sides of the key time, so 0.0 and 1.0 give the
    // same black as 0.5.
    gradient.m_NumColorKeys = 1;
    gradient.m_ColorTime[0] = NormalizedToWord(0.5F);
    for (float time : {0.0F, 0.3F, 0.5F, 0.9F, 1.0F})
        EXPECT_EQ(gradient.EvaluateSlow(time), ColorRGBA32(0, 0, 0, 255)) << time;

    // With no keys the result is opaque white, even though m_Key[0] still holds black.
    gradient.m_NumColorKeys = 0;
    gradient.m_NumAlphaKeys = 0;
    EXPECT_EQ(gradient.EvaluateSlow(0.5F), kWhite);
}

TEST(GradientNEW, NaNTimeGivesTheFirstKey)
{
    const GradientNEW gradient = BlackToWhite();
    EXPECT_EQ(gradient.EvaluateSlow(std::numeric_limits<float>::quiet_NaN()),
              ColorRGBA32(0, 0, 0, 255));
}

// A damaged file can hold key counts up to 255; only the eight stored keys are read.
TEST(GradientNEW, KeyCountsAboveEightReadOnlyTheStoredKeys)
{
    auto gradient = std::make_unique<GradientNEW>();
    for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
    {
        // The keys run from level 0 at time 0 to level 7 * 32 = 224 at time 7 * 8000 = 56000. Time
        // 1 is 65535, past the last stored key, so it must give 224.
        const uint8_t level = static_cast<uint8_t>(i * 32);
        gradient->m_Key[i] = ColorRGBA32(level, level, level, level);
        gradient->m_ColorTime[i] = gradient->m_AlphaTime[i] = static_cast<uint16_t>(i * 8000);
    }
    gradient->m_NumColorKeys = 255;
    gradient->m_NumAlphaKeys = 200;
    EXPECT_EQ(gradient->EvaluateSlow(1), ColorRGBA32(224, 224, 224, 224));
    // This time lands on key 1 exactly, so the result is its level, 32, with nothing mixed in.
    EXPECT_EQ(gradient->EvaluateSlow(8000 / 65535.0F), ColorRGBA32(32, 32, 32, 32));
}

TEST(GradientNEW, WordAndInverseLerpHelpers)
{
    EXPECT_EQ(NormalizedToWord(0), 0);
    EXPECT_EQ(NormalizedToWord(1), 65535);
    EXPECT_EQ(NormalizedToWord(2), 65535);
    EXPECT_EQ(NormalizedToWord(-1), 0);
    // 0.5 * 65535 is 32767.5, which rounds up.
    EXPECT_EQ(NormalizedToWord(0.5F), 32768);
    EXPECT_EQ(NormalizedToWord(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(WordToNormalized(65535), 1);

    EXPECT_FLOAT_EQ(InverseLerp01Safe(0.2F, 0.6F, 0.4F), 0.5F);
    // The numerator is clamped, not the quotient: equal times divide by the 1e-4 floor.
    EXPECT_FLOAT_EQ(InverseLerp01Safe(0.2F, 0.2F, 0.3F), 1000);
    EXPECT_EQ(InverseLerp01Safe(0.2F, 0.6F, 0.1F), 0);
}
} // namespace
