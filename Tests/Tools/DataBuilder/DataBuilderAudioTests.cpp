// Audio clip assets synthesized and encoded by the builder: kept in their records or streamed
// from the shared assets' streaming resource file, and the keys and values it refuses; sources and
// listeners in levels, written by their stored field names.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/File/FileSystem.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace
{
class DataBuilderAudioTest : public DataBuilderFixture
{
protected:
    // Looks a clip up by name, so the tests do not depend on the order in which the builder
    // numbers the assets. The class is checked before loading, so objects of other classes are
    // never loaded. Returns null when none of the file IDs 1 to 63 matches.
    AudioClip* FindClip(const std::string& name)
    {
        for (int fileID = 1; fileID < 64; ++fileID)
            if (m_Manager->GetClassIDFromPathAndFileID("sharedassets0.assets", fileID) ==
                ClassID(AudioClip))
                if (AudioClip* clip = Load<AudioClip>("sharedassets0.assets", fileID))
                    if (name == clip->GetName())
                        return clip;
        return nullptr;
    }
    template <class T>
    T* FindInLevel()
    {
        // The class ID must be equal to that of T, so an object of a class derived from T is
        // passed over. The first match is returned; a level with two such components would need
        // another way to reach the second.
        for (int fileID = 1; fileID < 64; ++fileID)
            if (m_Manager->GetClassIDFromPathAndFileID("mainData", fileID) == T::GetClassIDStatic())
                return Load<T>("mainData", fileID);
        return nullptr;
    }
    // Read in binary mode so that offsets into the string are offsets into the file. A missing
    // file gives an empty string, which the size check in the streaming test then catches.
    std::string ReadResourceFile()
    {
        std::ifstream stream(m_Folder / "sharedassets0.assets.resS", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream),
                           std::istreambuf_iterator<char>());
    }
};

// A minimal level to append to a list of assets. Despite its name, the game object carries no
// AudioListener.
const char kLevel[] = "level First\n    gameobject \"Listener\"\n";

TEST_F(DataBuilderAudioTest, ClipsKeepTheirBytesInlineOrStreamThemFromTheResourceFile)
{
    // The three clips cover the three encodings and the three values of m_Stream. "Inline" leaves
    // m_Stream out and is expected to read back 0.
    const std::string text = std::string(R"(asset AudioClip "Inline"
    tone = 440
    seconds = 0.25
    encoding = wav
    m_3D = 0
asset AudioClip "Compressed"
    tone = 300 600
    seconds = 0.5
    rate = 44100
    channels = 2
    encoding = mp3
    m_Stream = 1
asset AudioClip "Streamed"
    tone = 220 330
    seconds = 1
    encoding = vorbis
    m_Stream = 2
    m_UseHardware = 1
)") + kLevel;
    ASSERT_EQ(Build(text), std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    // Without an audio manager no clip makes a sound, so each keeps what it read.
    AudioClip* inlined = FindClip("Inline");
    ASSERT_NE(inlined, nullptr);
    EXPECT_EQ(audiokit::kSoundTypeWAV, inlined->GetType());
    EXPECT_EQ(audiokit::kFormatPCM16, inlined->GetFormat());
    EXPECT_FALSE(inlined->Is3D());
    EXPECT_EQ(0, inlined->GetStream());
    // A plain PCM WAV header takes 44 bytes, so anything above that means samples follow it.
    ASSERT_GT(inlined->GetAudioData().size(), 44u);
    EXPECT_EQ(0, memcmp(inlined->GetAudioData().data(), "RIFF", 4));
    EXPECT_TRUE(inlined->GetStreamingInfo().path.empty());

    AudioClip* compressed = FindClip("Compressed");
    ASSERT_NE(compressed, nullptr);
    EXPECT_EQ(audiokit::kSoundTypeMPEG, compressed->GetType());
    EXPECT_EQ(1, compressed->GetStream());
    // With m_Stream = 1 the bytes still sit in the clip's record; just the value 2 moves them to
    // the resource file.
    EXPECT_FALSE(compressed->GetAudioData().empty());

    AudioClip* streamed = FindClip("Streamed");
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(audiokit::kSoundTypeOggVorbis, streamed->GetType());
    EXPECT_EQ(2, streamed->GetStream());
    EXPECT_TRUE(streamed->GetUseHardware());
    EXPECT_TRUE(streamed->GetAudioData().empty());
    const StreamingInfo& info = streamed->GetStreamingInfo();
    // A search rather than an equality, so a path with a folder in front of the file name passes
    // as well.
    EXPECT_NE(std::string::npos, info.path.find("sharedassets0.assets.resS"));
    const std::string resource = ReadResourceFile();
    // Checked with ASSERT because substr throws when the offset lies past the end. The cast makes
    // the addition happen in size_t, so a large offset plus the size cannot wrap in a narrower
    // type.
    ASSERT_LE(static_cast<size_t>(info.offset) + info.size, resource.size());
    // "OggS" opens every Ogg page, so finding it at the offset shows that the recorded position is
    // where the clip's data starts.
    EXPECT_EQ("OggS", resource.substr(info.offset, 4));
}

TEST_F(DataBuilderAudioTest, AFileWithoutStreamedClipsHasNoResourceFile)
{
    // The tone alone is enough for a valid clip; with no m_Stream given, nothing goes to a
    // resource file.
    ASSERT_EQ(Build(std::string("asset AudioClip \"Inline\"\n    tone = 440\n") + kLevel),
              std::vector<std::string>());
    EXPECT_FALSE(IsFileCreated(m_Folder / "sharedassets0.assets.resS"));
}

TEST_F(DataBuilderAudioTest, UnknownKeysAndValuesOutOfRangeAreRefused)
{
    ExpectRefused(std::string(R"(asset AudioClip "Bad"
    tone = 440
    pitch = 2
    encoding = flac
    rate = 7999
    channels = 0
asset AudioClip "Worse"
    tone = 440
    rate = 192001
    channels = 9
    m_Stream = 3
asset AudioClip "Silent"
    seconds = 1
)") + kLevel,
                  {"test:3: an AudioClip has no key \"pitch\"",
                   "test:4: unknown encoding flac (wav, vorbis or mp3)",
                   "test:5: rate must be a whole number from 8000 to 192000, not 7999",
                   "test:6: channels must be a whole number from 1 to 8, not 0",
                   "test:9: rate must be a whole number from 8000 to 192000, not 192001",
                   "test:10: channels must be a whole number from 1 to 8, not 9",
                   "test:11: m_Stream must be a whole number from 0 to 2, not 3",
                   "test:13: an AudioClip needs a tone"});
}
TEST_F(DataBuilderAudioTest, SourcesAndListenersKeepTheirStoredFields)
{
    // Field names are spelled exactly as the component stores them, which is not uniform:
    // m_audioClip, Loop and rolloffMode stand side by side. The custom curve gets three keys of
    // four numbers each, and the middle one, 0.5 0.25 0 0, has the value 0.25 checked below.
    const std::string text = R"(asset AudioClip "Hum"
    tone = 220
    encoding = wav
level First
    gameobject "Ears"
        AudioListener
            m_Enabled = false
    gameobject "Speaker"
        AudioSource
            m_audioClip = @"Hum"
            m_PlayOnAwake = false
            Loop = true
            m_Volume = 0.5
            MinDistance = 2
            MaxDistance = 50
            rolloffMode = 1
            rolloffCustomCurve.m_Curve = [0 1 0 0, 0.5 0.25 0 0, 1 0 0 0]
)";
    ASSERT_EQ(Build(text), std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    AudioListener* listener = FindInLevel<AudioListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_FALSE(listener->GetEnabled());
    AudioSource* source = FindInLevel<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->GetAudioClip(), nullptr);
    // The reference @"Hum" is followed from the level's file to the clip in the shared assets, so
    // this also needs the data folder as the current directory.
    EXPECT_STREQ("Hum", source->GetAudioClip()->GetName());
    EXPECT_FALSE(source->GetPlayOnAwake());
    EXPECT_TRUE(source->GetLoop());
    EXPECT_EQ(0.5F, source->GetVolume());
    EXPECT_EQ(2.0F, source->GetMinDistance());
    EXPECT_EQ(50.0F, source->GetMaxDistance());
    // The stored number 1 is the linear mode. The custom curve is kept even so, as the key checks
    // below show.
    EXPECT_EQ(kRolloffLinear, source->GetRolloffMode());
    ASSERT_EQ(3, source->GetCustomRolloffCurve().GetKeyCount());
    EXPECT_EQ(0.25F, source->GetCustomRolloffCurve().GetKey(1).value);
    EXPECT_EQ(1.0F, source->GetPanLevel()) << "an unwritten curve keeps its default";
}

TEST_F(DataBuilderAudioTest, ASourceRefusesAnUnknownField)
{
    // A field that the component does not store is refused by its name, and no level file is
    // written.
    ExpectRefused(R"(level First
    gameobject "Speaker"
        AudioSource
            m_Spatial = 1
)",
                  {"test:4: AudioSource has no stored field \"m_Spatial\""});
}
} // namespace
