/*
 * Checks where mixed sound goes: how real-time outputs keep pace with the wall clock, how an
 * output is chosen or replaced, and what the WAV file receives. The fixture creates its system
 * without starting it, so a test can set the output before init. The WAV tests use a ManualKit in
 * an inner scope instead, because the finished file is read after the kit is destroyed.
 * Environment variables are set through ScopedEnvironment before the system concerned is started.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

using namespace audiokit;

namespace
{
// The header fields and samples of a WAV file. All fields stay zero and the samples empty when the
// file is missing, too short or not RIFF.
struct WavFile
{
    uint32_t riffSize = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    uint32_t dataSize = 0;
    std::vector<int16_t> samples;
};

// Builds the value byte by byte, lowest first, so the host's byte order does not matter: 0x44,
// 0xAC, 0, 0 gives 44100. count may be at most 4, and the caller keeps the range inside the
// buffer.
uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<uint32_t>(bytes[at + static_cast<size_t>(i)]) << (8 * i);
    return value;
}

WavFile ReadWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    WavFile wav;
    // The fixed offsets below fit a 44-byte header with a 16-byte format chunk followed directly
    // by the data chunk. This size check keeps those reads inside the buffer.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return wav;
    wav.riffSize = Little(bytes, 4, 4);
    wav.channels = static_cast<uint16_t>(Little(bytes, 22, 2));
    wav.rate = Little(bytes, 24, 4);
    wav.bits = static_cast<uint16_t>(Little(bytes, 34, 2));
    wav.dataSize = Little(bytes, 40, 4);
    // The sample count comes from the real file size rather than from dataSize, so a test can
    // check the header and the content against each other.
    wav.samples.resize((bytes.size() - 44) / 2);
    std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
    return wav;
}

// How far the clock of a started system runs against the real time, over a short while.
double ClockRate(System system)
{
    unsigned int high = 0;
    unsigned int before = 0;
    unsigned int after = 0;
    EXPECT_EQ(kResultOK, system.getDSPClock(&high, &before));
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(kResultOK, system.getDSPClock(&high, &after));
    // The elapsed time is measured, as a sleep can last longer than asked.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Unsigned subtraction stays right if the low word wraps between the readings, so the high
    // word is not needed. 17,640 frames in 0.4 seconds give 1.0.
    return (after - before) / seconds / 44100.0;
}

class AudioKitOutputTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(kResultOK, CreateSystem(&system)); }
    void TearDown() override
    {
        // The default output is set without naming a system, so it outlives the test that changed
        // it. Restoring it here works even when a test stops at a failed ASSERT.
        testhooks::SetDefaultOutput(kOutputAutodetect);
        EXPECT_EQ(kResultOK, system.release());
    }

    System system;
};
} // namespace

TEST_F(AudioKitOutputTest, SDLAudioAdvancesAtAboutTheRealRate)
{
    // SDL's dummy driver needs no sound hardware, so the test can run on a machine without any.
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(kResultOK, system.setOutput(kOutputSDL));
    int count = 0;
    char name[64];
    ASSERT_EQ(kResultOK, system.getNumDrivers(&count));
    ASSERT_EQ(1, count);
    ASSERT_EQ(kResultOK, system.getDriverInfo(0, name, sizeof(name)));
    EXPECT_NE(0u, std::strlen(name));
    ASSERT_EQ(kResultOK, system.init(100, 0, nullptr));
    int output = 0;
    ASSERT_EQ(kResultOK, system.getOutput(&output));
    EXPECT_EQ(kOutputSDL, output);
    const double rate = ClockRate(system);
    // The wide bounds leave room for scheduling delays in so short a measurement.
    EXPECT_GT(rate, 0.5);
    EXPECT_LT(rate, 1.6);
}

TEST_F(AudioKitOutputTest, RealTimeOutputsWithoutSoundArePacedAlike)
{
    for (int type : {kOutputNull, kOutputNoSound})
    {
        ASSERT_EQ(kResultOK, system.setOutput(type));
        ASSERT_EQ(kResultOK, system.init(100, 0, nullptr));
        const double rate = ClockRate(system);
        EXPECT_GT(rate, 0.5) << type;
        EXPECT_LT(rate, 1.6) << type;
        // Closing without releasing lets the next pass set another output and call init again on
        // the same system.
        ASSERT_EQ(kResultOK, system.close());
    }
}

TEST_F(AudioKitOutputTest, ADeviceThatDoesNotOpenMixesWithoutSound)
{
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    ASSERT_EQ(kResultOK, system.setOutput(kOutputSDL));
    // Starting from -1 shows that the zero came from the call. With no driver, init still succeeds
    // and the output reads back as kOutputNoSound.
    int count = -1;
    ASSERT_EQ(kResultOK, system.getNumDrivers(&count));
    EXPECT_EQ(0, count);
    ASSERT_EQ(kResultOK, system.init(100, 0, nullptr));
    int output = 0;
    ASSERT_EQ(kResultOK, system.getOutput(&output));
    EXPECT_EQ(kOutputNoSound, output);
}

TEST_F(AudioKitOutputTest, AutodetectFollowsTheEnvironment)
{
    struct Case
    {
        const char* output;
        const char* headless;
        int expected;
    };
    // The third row shows that a named output wins over the headless variable; the last row has no
    // name, so headless decides.
    const Case cases[] = {{"null", nullptr, kOutputNull},
                          {"nosound", nullptr, kOutputNoSound},
                          {"sdl", "1", kOutputSDL},
                          {nullptr, "1", kOutputNull}};
    for (const Case& row : cases)
    {
        ScopedEnvironment output("VEKTU_AUDIO_OUTPUT", row.output);
        ScopedEnvironment headless("VEKTU_HEADLESS", row.headless);
        // The fixture's system was created before these variables were set, so each row asks a new
        // one, without starting it.
        System probe;
        ASSERT_EQ(kResultOK, CreateSystem(&probe));
        int type = 0;
        ASSERT_EQ(kResultOK, probe.getOutput(&type));
        EXPECT_EQ(row.expected, type) << (row.output != nullptr ? row.output : "headless");
        ASSERT_EQ(kResultOK, probe.release());
    }
    testhooks::SetDefaultOutput(kOutputManual);
    System probe;
    ASSERT_EQ(kResultOK, CreateSystem(&probe));
    int type = 0;
    ASSERT_EQ(kResultOK, probe.getOutput(&type));
    EXPECT_EQ(kOutputManual, type);
    ASSERT_EQ(kResultOK, probe.release());
}

TEST_F(AudioKitOutputTest, TheWavFileHoldsWhatTheOutputWasGiven)
{
    TemporaryFolder folder;
    const std::string path = folder / "mix.wav";
    ScopedEnvironment wav("VEKTU_AUDIO_WAV", path);
    // At 441 Hz a cycle takes 100 frames, so one second holds 441 whole cycles and the loop joins
    // without a jump.
    const std::vector<int16_t> sine = Sine(441.0, 0.5, 44100);
    {
        ManualKit kit;
        kit.Play(kit.PCM16(sine, 1, 44100, kMode2D | kModeLoop));
        // One and a half seconds makes the sound loop once and goes past the first second, after
        // which the header is expected to be updated.
        kit.Mix(66150);
        // The header was brought up to date once the first second was written.
        const WavFile partial = ReadWav(path);
        EXPECT_GE(partial.dataSize, 44100u * 4);
        EXPECT_LT(partial.dataSize, 66150u * 4);
        // The RIFF size leaves out the first 8 bytes of the file, which leaves 36 bytes of header
        // plus the data.
        EXPECT_EQ(partial.dataSize + 36, partial.riffSize);
    }
    const WavFile file = ReadWav(path);
    EXPECT_EQ(2, file.channels);
    EXPECT_EQ(44100u, file.rate);
    EXPECT_EQ(16, file.bits);
    EXPECT_EQ(66150u * 4, file.dataSize);
    ASSERT_EQ(66150u * 2, file.samples.size());
    float left = 0.0F;
    float right = 0.0F;
    StereoPanGains(0.0F, &left, &right);
    // A step of 101 frames against a cycle of 100 moves one frame further through the wave each
    // time, so all its phases are checked.
    for (size_t i = 0; i < 66150; i += 101)
    {
        // The sample is scaled to a float, panned to the centre and scaled back to 16 bits: 16384
        // becomes 0.5, then about 0.354, then about 11,585.
        const double expected = sine[i % 44100] / 32768.0 * left * 32767.0;
        ASSERT_NEAR(expected, file.samples[i * 2], 1.0) << i;
    }
}

TEST_F(AudioKitOutputTest, SpeakerModesMixForTheirChannelCounts)
{
    TemporaryFolder folder;
    const std::string path = folder / "modes.wav";
    ScopedEnvironment wav("VEKTU_AUDIO_WAV", path);
    struct Case
    {
        int speakerMode;
        int channels;
    };
    const Case cases[] = {{kSpeakerModeMono, 1},        {kSpeakerModeStereo, 2},
                          {kSpeakerModeQuad, 4},        {kSpeakerModeSurround, 5},
                          {kSpeakerMode5Point1, 6},     {kSpeakerMode7Point1, 8},
                          {kSpeakerModeMatrixStereo, 2}};
    for (const Case& row : cases)
    {
        {
            // The speaker mode is set before init, so each row needs its own kit. All rows use the
            // same path, which is read once the kit is gone.
            ManualKit kit(row.speakerMode);
            int channels = 0;
            ASSERT_EQ(kResultOK, kit.system.getSoftwareFormat(nullptr, nullptr, &channels, nullptr,
                                                              nullptr, nullptr));
            EXPECT_EQ(row.channels, channels) << row.speakerMode;
            const Channel sound = kit.Play(kit.PCM16(Level(16384, 1024), 1, 44100, kMode3D));
            const Vector3 front = {0.0F, 0.0F, 0.5F};
            ASSERT_EQ(kResultOK, sound.set3DAttributes(&front, nullptr));
            const std::vector<float> frames = kit.Mix(256);
            ASSERT_EQ(256u * row.channels, frames.size()) << row.speakerMode;
            // However many speakers share the sound, their squared gains should add up to one. The
            // level 16384 is 0.5, so the squares over the first frame come to 0.25.
            float power = 0.0F;
            for (int c = 0; c < row.channels; ++c)
                power += frames[static_cast<size_t>(c)] * frames[static_cast<size_t>(c)];
            EXPECT_NEAR(0.25F, power, 0.01F) << row.speakerMode;
        }
        EXPECT_EQ(row.channels, ReadWav(path).channels) << row.speakerMode;
    }
}
