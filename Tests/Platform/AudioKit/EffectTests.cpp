/*
 * Plays generated samples through one effect at a time on the master group and measures the mixed
 * output. The usual path is to create an effect, set its parameters, pass a signal through it and
 * compare the result with the same signal played without an effect, which cancels out the level of
 * the signal and of the mixer. Filters, echo, distortion, chorus and reverb are each judged by a
 * property that can be measured, such as level, timing or harmonics. The last tests cover bypass
 * and the limits of the parameters.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace audiokit;

namespace
{
const int kRate = 44100;

// The root mean square of the left channel of stereo frames from the first frame given on.
double LeftRMS(const std::vector<float>& frames, size_t first)
{
    double sum = 0.0;
    size_t count = 0;
    // The first index is in frames and the samples are interleaved, hence the doubling and the
    // step of 2.
    for (size_t i = first * 2; i < frames.size(); i += 2, ++count)
        sum += static_cast<double>(frames[i]) * frames[i];
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

// The magnitude of one frequency in the left channel (Goertzel).
double LeftMagnitude(const std::vector<float>& frames, size_t first, double frequency)
{
    // Goertzel's recurrence needs just this coefficient and the last two values to measure one
    // frequency, without a full transform. For 3000 Hz at 44100 Hz it is about 1.82.
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / kRate);
    double previous = 0.0;
    double older = 0.0;
    size_t count = 0;
    for (size_t i = first * 2; i < frames.size(); i += 2, ++count)
    {
        const double current = frames[i] + coefficient * previous - older;
        older = previous;
        previous = current;
    }
    // Rounding can leave a power that should be 0 slightly negative, so it is held at 0 before the
    // root. Dividing by the count makes the result independent of length: a sine of amplitude A
    // gives about A / 2. At least one frame must follow the first index.
    const double power = previous * previous + older * older - coefficient * previous * older;
    return std::sqrt(std::max(0.0, power)) / static_cast<double>(count);
}

class AudioKitEffectTest : public ::testing::Test
{
protected:
    DSP Effect(int type)
    {
        DSP dsp;
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_EQ(kResultOK, kit.system.createDSPByType(type, &dsp));
        return dsp;
    }

    // The master group's output while a mono sound of the samples plays through the effect.
    std::vector<float> Through(DSP dsp, const std::vector<int16_t>& samples, unsigned int frames)
    {
        // A null effect is a valid argument and gives the plain signal through the same path, for
        // use as a reference.
        if (!dsp.isNull())
        {
            EXPECT_EQ(kResultOK, kit.Master().addDSP(dsp));
        }
        const Sound sound = kit.PCM16(samples);
        kit.Play(sound);
        std::vector<float> mixed = kit.Mix(frames);
        EXPECT_EQ(kResultOK, sound.release());
        if (!dsp.isNull())
        {
            // Takes the effect off the master group so that the next call does not play through it
            // as well. The effect is not released here, so the caller can use it again.
            EXPECT_EQ(kResultOK, dsp.remove());
        }
        return mixed;
    }

    ManualKit kit;
};

TEST_F(AudioKitEffectTest, FiltersPassTheirBandAndCutTheOther)
{
    const struct
    {
        const char* name;
        int type;
        double passed;
        double cut;
    } cases[] = {
        {"low-pass", kDSPTypeLowPass, 200.0, 10000.0},
        {"high-pass", kDSPTypeHighPass, 10000.0, 200.0},
    };
    for (const auto& row : cases)
    {
        const DSP filter = Effect(row.type);
        // The cutoff of 1000 Hz lies between the two test tones of 200 and 10000 Hz, well away
        // from both.
        EXPECT_EQ(kResultOK, filter.setParameter(kFilterCutoff, 1000.0F));
        for (double frequency : {row.passed, row.cut})
        {
            const std::vector<int16_t> tone = Sine(frequency, 0.5, 8192);
            // Skips the first 2048 of 8192 frames, where a filter is still settling, and measures
            // the other 6144.
            const double plain = LeftRMS(Through(DSP(), tone, 8192), 2048);
            const double filtered = LeftRMS(Through(filter, tone, 8192), 2048);
            // A tenth of the plain level is -20 dB, so the cut tone must fall below that, while
            // the passed one may change by 1 dB at most.
            const double decibels = 20.0 * std::log10(filtered / plain);
            // Comparing doubles exactly works here because the frequency is a copy of one of the
            // row's two values.
            if (frequency == row.passed)
            {
                EXPECT_NEAR(0.0, decibels, 1.0) << row.name << " at " << frequency;
            }
            else
            {
                EXPECT_GT(-20.0, decibels) << row.name << " at " << frequency;
            }
        }
        EXPECT_EQ(kResultOK, filter.release());
    }
}

TEST_F(AudioKitEffectTest, EchoRepeatsAnImpulseAfterItsDelayAtTheDecaysGain)
{
    const DSP echo = Effect(kDSPTypeEcho);
    EXPECT_EQ(kResultOK, echo.setParameter(kEchoDelay, 250.0F));
    EXPECT_EQ(kResultOK, echo.setParameter(kEchoDecayRatio, 0.5F));
    std::vector<int16_t> impulse(1, 16384);
    // 250 ms at 44100 Hz is 11025 frames, so repeats fall at 11025 and 22050. The 22150 frames
    // mixed end before a third one at 33075.
    const std::vector<float> heard = Through(echo, impulse, 11025 * 2 + 100);
    const float first = heard[0];
    // The echoes are checked relative to this sample. If it were 0, silence would match the
    // expected values and the test would prove nothing.
    ASSERT_NE(0.0F, first);
    for (size_t frame = 1; frame < heard.size() / 2; ++frame)
    {
        const float expected = frame == 11025   ? first * 0.5F
                               : frame == 22050 ? first * 0.25F
                                                : 0.0F;
        ASSERT_NEAR(expected, heard[frame * 2], 1e-6F) << "frame " << frame;
    }
}

TEST_F(AudioKitEffectTest, DistortionRaisesTheThirdHarmonic)
{
    const DSP distortion = Effect(kDSPTypeDistortion);
    EXPECT_EQ(kResultOK, distortion.setParameter(kDistortionLevel, 1.0F));
    const std::vector<int16_t> tone = Sine(1000.0, 0.5, 8192);
    // 3000 Hz is the third harmonic of the 1000 Hz tone. The plain tone has almost nothing there,
    // so the 1e-3 added below keeps a hundred times nearly nothing from being too easy to exceed.
    const double plain = LeftMagnitude(Through(DSP(), tone, 8192), 1024, 3000.0);
    const double distorted = LeftMagnitude(Through(distortion, tone, 8192), 1024, 3000.0);
    EXPECT_GT(distorted, plain * 100.0 + 1e-3);
}

TEST_F(AudioKitEffectTest, ChorusAndRoomReverbAddEnergyAfterAnImpulse)
{
    for (int type : {kDSPTypeChorus, kDSPTypeRoomReverb})
    {
        const DSP effect = Effect(type);
        const std::vector<float> heard = Through(effect, std::vector<int16_t>(1, 16384), 22050);
        // The impulse is one frame long, so starting at frame 64 leaves the direct sound out and
        // measures only what the effect adds later.
        EXPECT_LT(1e-4, LeftRMS(heard, 64)) << "type " << type;
        for (float sample : heard)
            ASSERT_TRUE(std::isfinite(sample));
        EXPECT_EQ(kResultOK, effect.release());
    }
}

TEST_F(AudioKitEffectTest, BypassPassesTheInputUnchanged)
{
    const std::vector<int16_t> tone = Sine(5000.0, 0.5, 4096);
    const std::vector<float> plain = Through(DSP(), tone, 4096);
    for (int type : {kDSPTypeLowPass, kDSPTypeHighPass, kDSPTypeEcho, kDSPTypeDistortion,
                     kDSPTypeChorus, kDSPTypeRoomReverb})
    {
        const DSP effect = Effect(type);
        EXPECT_EQ(kResultOK, effect.setBypass(true));
        // Compares the vectors sample by sample with no tolerance, so even a rounding change in a
        // bypassed effect would fail.
        EXPECT_EQ(plain, Through(effect, tone, 4096)) << "type " << type;
        EXPECT_EQ(kResultOK, effect.release());
    }
}

TEST_F(AudioKitEffectTest, ParametersAreClampedToTheirRangesAndNaNRefused)
{
    const struct
    {
        int type;
        // The number of parameters of the type. As indexes start at 0, it is also the first
        // invalid index, which the loop tries near its end.
        int count;
        int index;
        float given;
        float stored;
    } cases[] = {
        {kDSPTypeLowPass, 2, kFilterCutoff, 5.0F, 10.0F},
        {kDSPTypeLowPass, 2, kFilterCutoff, 1e9F, 22000.0F},
        {kDSPTypeHighPass, 2, kFilterResonance, 0.0F, 1.0F},
        {kDSPTypeHighPass, 2, kFilterResonance, 11.0F, 10.0F},
        {kDSPTypeEcho, 5, kEchoDelay, 4294967295.0F, 5000.0F},
        {kDSPTypeEcho, 5, kEchoDelay, 1.0F, 10.0F},
        {kDSPTypeEcho, 5, kEchoWetMix, -3.0F, 0.0F},
        {kDSPTypeDistortion, 1, kDistortionLevel, 2.0F, 1.0F},
        {kDSPTypeChorus, 8, kChorusDelay, 0.0F, 0.1F},
        {kDSPTypeChorus, 8, kChorusRate, 50.0F, 20.0F},
        {kDSPTypeRoomReverb, 14, kReverbRoom, -20000.0F, -10000.0F},
        {kDSPTypeRoomReverb, 14, kReverbLevel, 5000.0F, 2000.0F},
        {kDSPTypeRoomReverb, 14, kReverbDecayTime, 0.0F, 0.1F},
        {kDSPTypeRoomReverb, 14, kReverbLFReference, 5000.0F, 1000.0F},
    };
    for (const auto& row : cases)
    {
        const DSP effect = Effect(row.type);
        int count = 0;
        EXPECT_EQ(kResultOK, effect.getNumParameters(&count));
        EXPECT_EQ(row.count, count) << "type " << row.type;
        float before = 0.0F;
        EXPECT_EQ(kResultOK, effect.getParameter(row.index, &before, nullptr, 0));
        // NaN has no order, so it cannot be clamped to either limit. It must be refused, and the
        // value read before must still be there afterwards.
        EXPECT_EQ(kResultInvalidParameter, effect.setParameter(row.index, std::nanf("")));
        float value = 0.0F;
        EXPECT_EQ(kResultOK, effect.getParameter(row.index, &value, nullptr, 0));
        EXPECT_EQ(before, value) << "type " << row.type << ", NaN";
        EXPECT_EQ(kResultOK, effect.setParameter(row.index, row.given));
        EXPECT_EQ(kResultOK, effect.getParameter(row.index, &value, nullptr, 0));
        // An exact comparison, as a value out of range must become the limit itself: a cutoff of 5
        // is stored as 10, and one of 1e9 as 22000.
        EXPECT_EQ(row.stored, value) << "type " << row.type << ", parameter " << row.index;
        EXPECT_EQ(kResultInvalidParameter, effect.setParameter(row.count, 1.0F));
        EXPECT_EQ(kResultOK, effect.release());
    }
    DSP none;
    EXPECT_EQ(kResultInvalidParameter, kit.system.createDSPByType(4, &none));
    // The refused type must leave the handle null as well.
    EXPECT_TRUE(none.isNull());
}
} // namespace
