// The real player starts the audio kit from the main data's audio manager as it loads its
// managers; headless the kit mixes into the null output, and the mix file holds the run's
// silence in the stored speaker mode's channel count, or what the levels' sources play.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Demo/DemoDataFolder.h"
#include "Tests/Support/Demo/DemoSourceTouches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::string IdleLevelWithSpeakerMode(int speakerMode)
{
    return "assembly VektuDemo.dll\n\nmanager AudioManager\n    m_Volume = 1\n"
           "    \"Default Speaker Mode\" = " +
           std::to_string(speakerMode) + "\n\nlevel Idle\n    gameobject \"Idler\"\n";
}

std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
}

template <class T>
T ReadLittleEndian(const std::vector<unsigned char>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

// The stereo frames of a 16-bit mix file, as floats.
std::vector<float> ReadMix(const std::string& path)
{
    const std::vector<unsigned char> bytes = ReadFile(path);
    std::vector<float> frames;
    for (size_t offset = 44; offset + 2 <= bytes.size(); offset += 2)
        frames.push_back(static_cast<float>(ReadLittleEndian<int16_t>(bytes, offset)) / 32768.0F);
    return frames;
}

// The loudness of one channel of stereo frames from first to end (frame indices).
double RootMeanSquare(const std::vector<float>& frames, size_t first, size_t end, int channel)
{
    double sum = 0.0;
    for (size_t frame = first; frame < end; ++frame)
        sum += static_cast<double>(frames[2 * frame + channel]) * frames[2 * frame + channel];
    return end > first ? std::sqrt(sum / static_cast<double>(end - first)) : 0.0;
}

// The mix of a level whose source plays a looping 2D 8 kHz tone, with the filter lines given.
std::vector<float> MixOfTone(const std::string& filter)
{
    TemporaryFolder bundle;
    BuildDataFolderForTests(
        bundle, "Tone.vdata",
        "assembly VektuDemo.dll\n\nasset AudioClip \"High\"\n    tone = 8000\n"
        "    seconds = 1\n    rate = 44100\n    encoding = wav\n    m_3D = 0\n\n"
        "level Tone\n    gameobject \"Speaker\"\n        Transform\n"
        "        AudioSource\n            m_audioClip = @\"High\"\n"
        "            Loop = true\n" +
            filter);
    if (::testing::Test::HasFatalFailure())
        return {};
    const std::string wavPath = bundle.Path() + "/mix.wav";
    ScopedEnvironment wav("VEKTU_AUDIO_WAV", wavPath.c_str());
    const PlayerRun run = RunPlayerForTests(bundle.Path(), "30");
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    return ReadMix(wavPath);
}

TEST(PlayerAudioTest, ALowPassOnTheSourcesGameObjectQuietensItsHighToneInThePlayer)
{
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    ScopedEnvironment output("VEKTU_AUDIO_OUTPUT", nullptr);
    const std::vector<float> open = MixOfTone("");
    const std::vector<float> filtered =
        MixOfTone("        AudioLowPassFilter\n            m_CutoffFrequency = 1000\n");
    const size_t frames = std::min(open.size(), filtered.size()) / 2;
    ASSERT_GT(frames, 8820u);
    // Past the first 50 ms, in which the filter settles.
    const double openLevel = RootMeanSquare(open, 2205, frames, 0);
    ASSERT_GT(openLevel, 0.01);
    EXPECT_LT(20.0 * std::log10(RootMeanSquare(filtered, 2205, frames, 0) / openLevel), -20.0);
}

TEST(PlayerAudioTest, ThePlayerMixesTheStoredSpeakerModeIntoTheMixFile)
{
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    ScopedEnvironment output("VEKTU_AUDIO_OUTPUT", nullptr);
    const struct
    {
        int speakerMode;
        uint16_t channels;
    } cases[] = {{2, 2}, {1, 1}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.speakerMode);
        TemporaryFolder bundle;
        BuildDataFolderForTests(bundle, "Audio.vdata", IdleLevelWithSpeakerMode(row.speakerMode));
        if (HasFatalFailure())
            return;
        const std::string wavPath = bundle.Path() + "/mix.wav";
        ScopedEnvironment wav("VEKTU_AUDIO_WAV", wavPath.c_str());
        const PlayerRun run = RunPlayerForTests(bundle.Path(), "30");
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_EQ(run.output.find("Audio kit failed"), std::string::npos) << run.output;

        const std::vector<unsigned char> bytes = ReadFile(wavPath);
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(0, std::memcmp(bytes.data(), "RIFF", 4));
        EXPECT_EQ(row.channels, ReadLittleEndian<uint16_t>(bytes, 22));
        EXPECT_EQ(44100u, ReadLittleEndian<uint32_t>(bytes, 24));
        const uint32_t dataBytes = ReadLittleEndian<uint32_t>(bytes, 40);
        EXPECT_GT(dataBytes, 0u) << "the kit mixed while the player ran";
        bool silent = true;
        for (size_t index = 44; index < bytes.size(); ++index)
            silent = silent && bytes[index] == 0;
        EXPECT_TRUE(silent);
    }
}
TEST(PlayerAudioTest, TheDemoIsHeardTheHumFirstAndThenTheStepsLeftOfTheEars)
{
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    ScopedEnvironment output("VEKTU_AUDIO_OUTPUT", nullptr);
    ScopedEnvironment touches("VEKTU_TOUCH_SCRIPT", kSourceTouches);
    ScopedEnvironment noServer("VEKTU_PARLEY_SERVER", nullptr);
    TemporaryFolder mixFolder;
    const std::string wavPath = mixFolder.Path() + "/demo.wav";
    ScopedEnvironment wav("VEKTU_AUDIO_WAV", wavPath.c_str());
    const PlayerRun run =
        RunPlayerForTests(std::filesystem::absolute(GetBuildFolderForTests() + "/bin"), nullptr);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    const std::vector<float> mix = ReadMix(wavPath);
    // 100 ms stretches: the first where anything is heard is the first level's hum before the
    // mover; later the walker's steps come from the left of the physics level's ears.
    const size_t stretch = 4410;
    size_t firstHeard = 0;
    size_t firstLeft = 0;
    for (size_t first = 0; first + stretch <= mix.size() / 2; first += stretch)
    {
        const double left = RootMeanSquare(mix, first, first + stretch, 0);
        const double right = RootMeanSquare(mix, first, first + stretch, 1);
        if (firstHeard == 0 && left + right > 0.002 && left < 1.5 * right)
            firstHeard = first + 1;
        if (firstLeft == 0 && left > 0.001 && left >= 1.5 * right)
            firstLeft = first + 1;
    }
    EXPECT_NE(0u, firstHeard) << "the hum";
    EXPECT_NE(0u, firstLeft) << "the steps";
    EXPECT_LT(firstHeard, firstLeft);
}
} // namespace
