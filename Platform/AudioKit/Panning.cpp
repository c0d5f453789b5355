/*
 * Computes the gains that spread input channels over the output speakers. PanGains2D picks a rule
 * by channel counts, while PanGains3D turns a direction into an angle; both fall back on
 * PairwisePan for layouts beyond the simple cases. Angles are degrees clockwise from the front,
 * and the low-frequency channel, marked by a value no angle can have, takes no part in the
 * direction work.
 */
#include "Platform/AudioKit/Panning.h"

#include <cmath>

namespace audiokit
{
namespace detail
{
namespace
{
const float kPi = 3.14159265358979F;
const float kLowFrequency = 1000.0F;

const float kLayouts[kMaximumChannels + 1][kMaximumChannels] = {
    {},
    {0.0F},
    {-30.0F, 30.0F},
    {-30.0F, 30.0F, 0.0F},
    {-45.0F, 45.0F, -135.0F, 135.0F},
    {-30.0F, 30.0F, 0.0F, -110.0F, 110.0F},
    {-30.0F, 30.0F, 0.0F, kLowFrequency, -110.0F, 110.0F},
    {-30.0F, 30.0F, 0.0F, kLowFrequency, -110.0F, 110.0F, 180.0F},
    {-30.0F, 30.0F, 0.0F, kLowFrequency, -150.0F, 150.0F, -90.0F, 90.0F},
};

float Around(float degrees)
{
    // fmod keeps the sign of its input, so -30 comes out as -30 and is lifted to 330.
    const float wrapped = std::fmod(degrees, 360.0F);
    return wrapped < 0.0F ? wrapped + 360.0F : wrapped;
}

void ConstantPowerStereo(float pan, float* left, float* right)
{
    // Maps pan -1 to 1 onto 0 to 90 degrees. The centre gives 45 degrees and about 0.707 on both
    // sides, so the squares still add up to 1.
    const float angle = (pan + 1.0F) * kPi * 0.25F;
    *left = std::cos(angle);
    *right = std::sin(angle);
}

// Shares a direction between the two speakers on either side of it.
void PairwisePan(float azimuth, int outputChannels, float gains[kMaximumChannels])
{
    for (int o = 0; o < outputChannels; ++o)
        gains[o] = 0.0F;
    const float target = Around(azimuth);
    int below = -1;
    int above = -1;
    // Larger than any wrapped distance, so the first speaker looked at is taken for both sides.
    float belowDistance = 361.0F;
    float aboveDistance = 361.0F;
    for (int o = 0; o < outputChannels; ++o)
    {
        if (IsLowFrequencyChannel(outputChannels, o))
            continue;
        const float speaker = Around(kLayouts[outputChannels][o]);
        const float back = Around(target - speaker);
        const float ahead = Around(speaker - target);
        if (back < belowDistance)
        {
            belowDistance = back;
            below = o;
        }
        if (ahead < aboveDistance)
        {
            aboveDistance = ahead;
            above = o;
        }
    }
    if (below < 0)
        return;
    // A direction exactly on a speaker finds it at distance 0 both ways; it then plays alone, and
    // the division by zero below is avoided.
    if (below == above || belowDistance + aboveDistance <= 0.0F)
    {
        gains[below] = 1.0F;
        return;
    }
    // In 5.1 a target of 15 degrees lies between the centre at 0 and the right speaker at 30: t is
    // 0.5 and both get about 0.707.
    const float t = belowDistance / (belowDistance + aboveDistance);
    gains[below] = std::cos(t * kPi * 0.5F);
    gains[above] = std::sin(t * kPi * 0.5F);
}
} // namespace

bool IsLowFrequencyChannel(int channels, int channel)
{
    return kLayouts[channels][channel] == kLowFrequency;
}

void PanGains2D(int inputChannels, int outputChannels, float pan, GainMatrix gains)
{
    for (int c = 0; c < kMaximumChannels; ++c)
        for (int o = 0; o < kMaximumChannels; ++o)
            gains[c][o] = 0.0F;
    if (outputChannels == 1)
    {
        // The inputs are averaged, so their sum cannot exceed the loudest of them.
        for (int c = 0; c < inputChannels; ++c)
            gains[c][0] = 1.0F / static_cast<float>(inputChannels);
        return;
    }
    if (inputChannels == 1)
    {
        ConstantPowerStereo(pan, &gains[0][0], &gains[0][1]);
        return;
    }
    if (inputChannels == 2)
    {
        // Balance only turns down the far side: pan 0.5 leaves the right at 1 and halves the left.
        gains[0][0] = pan > 0.0F ? 1.0F - pan : 1.0F;
        gains[1][1] = pan < 0.0F ? 1.0F + pan : 1.0F;
        return;
    }
    for (int c = 0; c < inputChannels; ++c)
    {
        if (inputChannels == outputChannels)
            gains[c][c] = 1.0F;
        else if (!IsLowFrequencyChannel(inputChannels, c))
            PairwisePan(kLayouts[inputChannels][c], outputChannels, gains[c]);
        else if (outputChannels > 3 && IsLowFrequencyChannel(outputChannels, 3))
            gains[c][3] = 1.0F;
    }
}

void PanGains3D(float right, float front, float spreadDegrees, int outputChannels,
                float gains[kMaximumChannels])
{
    if (outputChannels == 1)
    {
        gains[0] = 1.0F;
        return;
    }
    const float spread = spreadDegrees * kPi / 180.0F;
    if (outputChannels == 2)
    {
        // Spread narrows the pan: 0 degrees keeps it, 180 centres the source and 360 swaps the
        // sides.
        ConstantPowerStereo(right * std::cos(spread * 0.5F), &gains[0], &gains[1]);
        return;
    }
    PairwisePan(std::atan2(right, front) * 180.0F / kPi, outputChannels, gains);
    int speakers = 0;
    for (int o = 0; o < outputChannels; ++o)
        speakers += IsLowFrequencyChannel(outputChannels, o) ? 0 : 1;
    // Blends from the pairwise gains at 0 degrees to equal gains at 360. With the seven full-range
    // speakers of 7.1, the equal gain is 1 / sqrt(7), about 0.378.
    const float width = spreadDegrees / 360.0F;
    const float even = 1.0F / std::sqrt(static_cast<float>(speakers));
    for (int o = 0; o < outputChannels; ++o)
        if (!IsLowFrequencyChannel(outputChannels, o))
            gains[o] = (1.0F - width) * gains[o] + width * even;
}
} // namespace detail
} // namespace audiokit
