/*
 * Runs an audio system on the manual output, builds the raw PCM sounds that tests play on it, and
 * computes the signals and gains they compare with. ManualKit's constructor sets the output,
 * speaker mode and block size before init, and its other methods work on the system so started.
 * Kit calls are checked with non-fatal expectations, so a failure is reported while the helper
 * still returns.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace audiokit;

ManualKit::ManualKit(int speakerMode, unsigned int blockLength)
{
    EXPECT_EQ(kResultOK, CreateSystem(&system));
    EXPECT_EQ(kResultOK, system.setOutput(kOutputManual));
    EXPECT_EQ(kResultOK, system.setSpeakerMode(speakerMode));
    EXPECT_EQ(kResultOK, system.setDSPBufferSize(blockLength, 4));
    EXPECT_EQ(kResultOK, system.init(100, 0, nullptr));
}

ManualKit::~ManualKit()
{
    EXPECT_EQ(kResultOK, system.release());
}

std::vector<float> ManualKit::Mix(unsigned int frames)
{
    // The mixed frames are fetched before the output is cleared; without the clear, the next call
    // would return them again.
    EXPECT_EQ(kResultOK, testhooks::MixManualOutput(system, frames));
    std::vector<float> mixed;
    EXPECT_EQ(kResultOK, testhooks::GetManualOutput(system, &mixed));
    EXPECT_EQ(kResultOK, testhooks::ClearManualOutput(system));
    return mixed;
}

uint64_t ManualKit::Clock() const
{
    unsigned int high = 0;
    unsigned int low = 0;
    EXPECT_EQ(kResultOK, system.getDSPClock(&high, &low));
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. A high
    // word of 1 and a low word of 5 give 4,294,967,301.
    return (static_cast<uint64_t>(high) << 32) | low;
}

ChannelGroup ManualKit::Master() const
{
    ChannelGroup master;
    EXPECT_EQ(kResultOK, system.getMasterChannelGroup(&master));
    return master;
}

Sound ManualKit::PCM16(const std::vector<int16_t>& samples, int channels, int frequency,
                       unsigned int mode)
{
    // Raw data carries no header, so the format is described here. The length is in bytes over all
    // channels: 100 samples make 200.
    const CreateSoundInfo info =
        PCMInfo(channels, frequency, kFormatPCM16, static_cast<uint32_t>(samples.size() * 2));
    Sound sound;
    EXPECT_EQ(kResultOK,
              system.createSound(samples.data(), mode | kModeMemory | kModeRawPCM, &info, &sound));
    return sound;
}

Channel ManualKit::Play(Sound sound, bool paused)
{
    Channel channel;
    EXPECT_EQ(kResultOK, system.playSound(-1, sound, paused, &channel));
    return channel;
}

CreateSoundInfo PCMInfo(int channels, int frequency, int format, uint32_t length)
{
    CreateSoundInfo info = {};
    info.size = sizeof(info);
    info.channels = channels;
    info.defaultFrequency = frequency;
    info.format = format;
    info.length = length;
    return info;
}

std::vector<int16_t> Sine(double frequency, double amplitude, int frames, int rate)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
    return samples;
}

std::vector<int16_t> Level(int16_t value, int frames)
{
    return std::vector<int16_t>(static_cast<size_t>(frames), value);
}

int FirstAudibleFrame(const std::vector<float>& frames, int channels)
{
    // The index is divided back into frames: in stereo, index 6 is frame 3. The comparison is
    // exact, so even the faintest value counts.
    for (size_t i = 0; i < frames.size(); i += static_cast<size_t>(channels))
        if (frames[i] != 0.0F)
            return static_cast<int>(i / static_cast<size_t>(channels));
    return -1;
}

void StereoPanGains(float pan, float* left, float* right)
{
    // Pan from -1 to 1 becomes an angle from 0 to a quarter turn, so the squared gains add up to
    // one. The centre gives about 0.7071 on each side.
    const double angle = (pan + 1.0) * M_PI / 4.0;
    *left = static_cast<float>(std::cos(angle));
    *right = static_cast<float>(std::sin(angle));
}

void* CountingMemory::Allocate(size_t size)
{
    // live falls again in Free and so shows the blocks still held, while allocations only grows.
    ++live;
    ++allocations;
    return std::malloc(size);
}

void CountingMemory::Free(void* memory)
{
    --live;
    std::free(memory);
}
