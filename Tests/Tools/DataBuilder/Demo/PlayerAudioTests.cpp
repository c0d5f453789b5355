// The real player starts the audio kit from the main data's audio manager as it loads its
// managers; headless the kit mixes into the null output, and the mix file holds the run's
// silence in the stored speaker mode's channel count.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Tools/DataBuilder/Demo/DemoDataFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Writes a level with no sound source and a chosen speaker mode, runs the player with
// VEKTU_AUDIO_WAV naming a mix file, and reads that file back as raw bytes. The header fields are
// then compared with the stored mode, and the samples must all be zero. The file has to be read
// after the run has returned.
std::string IdleLevelWithSpeakerMode(int speakerMode)
{
    return "assembly VektuDemo.dll\n\nmanager AudioManager\n    m_Volume = 1\n"
           "    \"Default Speaker Mode\" = " +
           std::to_string(speakerMode) + "\n\nlevel Idle\n    gameobject \"Idler\"\n";
}

std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator. A file that can't be opened gives an empty
    // vector, which the size check in the test catches.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
}

template <class T>
T ReadLittleEndian(const std::vector<unsigned char>& bytes, size_t offset)
{
    T value{};
    // Copying avoids an unaligned read. There is no bounds check, so the caller must make sure
    // offset + sizeof(T) fits; the bytes are taken in the host's order, which has to be
    // little-endian.
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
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
        // Returns from the whole test, so a failed build also skips the remaining rows.
        if (HasFatalFailure())
            return;
        const std::string wavPath = bundle.Path() + "/mix.wav";
        ScopedEnvironment wav("VEKTU_AUDIO_WAV", wavPath.c_str());
        const PlayerRun run = RunPlayerForTests(bundle.Path(), "30");
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_EQ(run.output.find("Audio kit failed"), std::string::npos) << run.output;

        const std::vector<unsigned char> bytes = ReadFile(wavPath);
        // A plain PCM WAV header takes 44 bytes. Checking this first keeps the reads at 22
        // (channels), 24 (sample rate) and 40 (data size, ending at 44) inside the vector.
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(0, std::memcmp(bytes.data(), "RIFF", 4));
        EXPECT_EQ(row.channels, ReadLittleEndian<uint16_t>(bytes, 22));
        EXPECT_EQ(44100u, ReadLittleEndian<uint32_t>(bytes, 24));
        const uint32_t dataBytes = ReadLittleEndian<uint32_t>(bytes, 40);
        EXPECT_GT(dataBytes, 0u) << "the kit mixed while the player ran";
        bool silent = true;
        // Starts past the header; one nonzero byte makes the flag false for good.
        for (size_t index = 44; index < bytes.size(); ++index)
            silent = silent && bytes[index] == 0;
        EXPECT_TRUE(silent);
    }
}
} // namespace
