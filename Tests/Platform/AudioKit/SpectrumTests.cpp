/*
 * Measures what has been mixed, as a spectrum and as wave data, against sines whose frequency and
 * samples are known. Each test plays through a ManualKit, mixes a set number of frames and then
 * reads the history back. The mixing has to come first, since both readings look at output already
 * produced.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace audiokit;

namespace
{
class AudioKitSpectrumTest : public ::testing::Test
{
protected:
    ManualKit kit;
};
} // namespace

TEST_F(AudioKitSpectrumTest, ASinePeaksAtItsFrequencyThroughEveryWindow)
{
    kit.Play(kit.PCM16(Sine(1000.0, 0.8, 44100), 1, 44100, kMode2D | kModeLoop));
    kit.Mix(20000);
    const int count = 1024;
    // 1,024 bands share 0 to 22,050 Hz, about 21.5 Hz each. 1,000 Hz lies at band 46.4, so a peak
    // at 46 (990.5 Hz) or 47 (1,012 Hz) is within the tolerance of one band.
    const double band = 22050.0 / count;
    const int windows[] = {kWindowRectangular, kWindowTriangle, kWindowHamming,
                           kWindowHanning,     kWindowBlackman, kWindowBlackmanHarris};
    for (int window : windows)
    {
        std::vector<float> spectrum(count, -1.0F);
        ASSERT_EQ(kResultOK, kit.Master().getSpectrum(spectrum.data(), count, 0, window)) << window;
        const int peak =
            static_cast<int>(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
        EXPECT_NEAR(1000.0, peak * band, band) << window;
        // 0.8 of full scale, panned to the centre, measured within the band's spread.
        EXPECT_GT(spectrum[static_cast<size_t>(peak)], 0.2F) << window;
        EXPECT_LT(spectrum[static_cast<size_t>(peak)], 0.6F) << window;
        // Band 512 stands for 11,025 Hz, far from the tone, so hardly anything may leak there even
        // through the rectangular window.
        EXPECT_LT(spectrum[static_cast<size_t>(count / 2)], 0.01F) << window;
    }
}

TEST_F(AudioKitSpectrumTest, RefusesCountsThatAreNotAPowerOfTwoFrom64To8192)
{
    // Large enough for the longest count tried, so a refusal is about the count and not about the
    // space behind it.
    std::vector<float> values(16384, 7.0F);
    const int refused[] = {0, -64, 32, 63, 100, 1000, 8191, 16384};
    for (int count : refused)
        EXPECT_EQ(kResultInvalidParameter,
                  kit.Master().getSpectrum(values.data(), count, 0, kWindowHanning))
            << count;
    const int accepted[] = {64, 128, 4096, 8192};
    for (int count : accepted)
        EXPECT_EQ(kResultOK, kit.Master().getSpectrum(values.data(), count, 0, kWindowHanning))
            << count;
    // The count of 64 is valid here, so each refusal comes from the one bad argument: the window,
    // the channel index or the null buffer.
    EXPECT_EQ(kResultInvalidParameter, kit.Master().getSpectrum(values.data(), 64, 0, 6));
    EXPECT_EQ(kResultInvalidParameter, kit.Master().getSpectrum(values.data(), 64, 2, 0));
    EXPECT_EQ(kResultInvalidParameter, kit.Master().getSpectrum(nullptr, 64, 0, 0));
}

TEST_F(AudioKitSpectrumTest, AChannelsWaveDataIsWhatItPlaysFromTheFirstRequest)
{
    const std::vector<int16_t> sine = Sine(300.0, 0.5, 4410);
    const Channel channel = kit.Play(kit.PCM16(sine, 1, 44100, kMode2D | kModeLoop));
    ASSERT_EQ(kResultOK, channel.setVolume(0.5F));
    std::vector<float> wave(1000, 7.0F);
    // The first request finds no history for the channel and fills the buffer with silence over
    // the 7.0 put there; what is mixed after it can be read.
    ASSERT_EQ(kResultOK, channel.getWaveData(wave.data(), 1000, 0));
    EXPECT_EQ(0.0F, *std::max_element(wave.begin(), wave.end()));
    kit.Mix(2000);
    ASSERT_EQ(kResultOK, channel.getWaveData(wave.data(), 1000, 0));
    // The 1,000 values are the newest of the 2,000 frames mixed, so value i is source frame 1000 +
    // i. The channel's volume of 0.5 is in them, its panning is not.
    for (size_t i = 0; i < wave.size(); i += 13)
        ASSERT_FLOAT_EQ(0.5F * sine[1000 + i] / 32768.0F, wave[i]) << i;
    EXPECT_EQ(kResultInvalidParameter, channel.getWaveData(wave.data(), 1000, 1));
    EXPECT_EQ(kResultInvalidParameter, channel.getWaveData(wave.data(), 16385, 0));
    std::vector<float> master(1000);
    ASSERT_EQ(kResultOK, kit.Master().getWaveData(master.data(), 1000, 1));
    float left = 0.0F;
    float right = 0.0F;
    // The master is read after panning, so its right side equals the channel's value times the
    // right gain. Both buffers end at the same mixed frame, which lets index 500 be compared
    // directly.
    StereoPanGains(0.0F, &left, &right);
    EXPECT_NEAR(wave[500] * right, master[500], 1e-6F);
}
