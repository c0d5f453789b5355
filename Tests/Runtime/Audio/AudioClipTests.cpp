// Stored clips read back and loaded on the kit: creation modes per type and stream setting, the
// properties of the written files, streaming from a resource file slice, the stream instances of
// simultaneous playbacks, kit restarts and records that must leave a clip without a sound.
#include "Tests/Runtime/Audio/AudioClipFixture.h"

#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <cstring>
#include <fstream>

namespace
{
class AudioClipTest : public AudioClipFixture
{
};

class AudioClipStreamTest : public AudioClipFixture
{
protected:
    // The Ogg Vorbis bytes behind 100 bytes of other data in a streaming resource file.
    AudioClip& ReadSlicedClip(bool useHardware = false)
    {
        // Kept in a member because the tests compare the slice size with it and build a slice that
        // is one byte too long.
        vorbis = Encode(kSoundEncodingVorbis, {{220.0, 330.0}, 1.0, 22050, 1});
        // The filler makes the offset matter: reading from the start of the file would meet 0xAB
        // bytes instead of an Ogg header.
        const std::string before(100, '\xAB');
        std::ofstream file(folder / "sharedassets0.assets.resS", std::ios::binary);
        file.write(before.data(), static_cast<std::streamsize>(before.size()));
        file.write(reinterpret_cast<const char*>(vorbis.data()),
                   static_cast<std::streamsize>(vorbis.size()));
        // Closing flushes the file, which has to be complete before the clip opens it.
        file.close();
        StoredClip stored;
        stored.type = audiokit::kSoundTypeOggVorbis;
        stored.stream = AudioClip::kStreamFromDisc;
        stored.useHardware = useHardware;
        stored.sliced = true;
        stored.sliceOffset = 100;
        stored.sliceSize = static_cast<uint32_t>(vorbis.size());
        return ReadClip(stored, folder / "sharedassets0.assets.resS");
    }

    // The folder outlives the clips, because TearDown destroys them before the fixture's members
    // go. A streaming clip therefore never loses its file while it is alive.
    TemporaryFolder folder;
    std::vector<uint8_t> vorbis;
};

TEST_F(AudioClipTest, CreationModeAndKeptBytesFollowTypeAndStreamSetting)
{
    struct Case
    {
        const char* name;
        SoundEncoding encoding;
        int type;
        int stream;
        bool threeD;
        unsigned int mode;
        // True where the clip must hold on to its encoded bytes after loading because the stream
        // goes on reading them.
        bool keepsBytes;
    };
    // Setting 1 streams only the Ogg Vorbis clip from memory; WAV and MPEG become samples and give
    // up their bytes. Setting 2 without a resource file ends in the same mode as setting 0.
    const Case cases[] = {
        {"WAV decompressed", kSoundEncodingWav, audiokit::kSoundTypeWAV, 0, true, kBase3D | 0x840,
         false},
        {"WAV compressed sample", kSoundEncodingWav, audiokit::kSoundTypeWAV, 1, true,
         kBase3D | 0xA40, false},
        {"Ogg Vorbis decompressed", kSoundEncodingVorbis, audiokit::kSoundTypeOggVorbis, 0, true,
         kBase3D | 0x840, false},
        {"Ogg Vorbis streamed from memory", kSoundEncodingVorbis, audiokit::kSoundTypeOggVorbis, 1,
         true, kBase3D | 0x8C0, true},
        {"MPEG compressed sample", kSoundEncodingMp3, audiokit::kSoundTypeMPEG, 1, true,
         kBase3D | 0xA40, false},
        {"streamed without a resource file", kSoundEncodingVorbis, audiokit::kSoundTypeOggVorbis, 2,
         true, kBase3D | 0x840, false},
        {"2D WAV", kSoundEncodingWav, audiokit::kSoundTypeWAV, 0, false, kBase2D | 0x840, false},
    };
    // Half a second at 22050 Hz gives the 11025 samples expected below; two channels don't double
    // that count.
    const ToneDescription tone = {{440.0}, 0.5, 22050, 2};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        StoredClip stored = Stored(row.encoding, row.type, row.stream, tone);
        stored.threeD = row.threeD;
        AudioClip& clip = ReadClip(stored);
        EXPECT_EQ(row.mode, clip.GetMode());
        ASSERT_FALSE(clip.GetSound().isNull());
        EXPECT_EQ(row.keepsBytes, !clip.GetAudioData().empty());
        EXPECT_EQ(22050, clip.GetFrequency());
        EXPECT_EQ(2, clip.GetChannelCount());
        EXPECT_EQ(16, clip.GetBitsPerSample());
        EXPECT_EQ(row.threeD, clip.Is3D());
        // Lossy encoders pad the start and end by a few hundred frames at most.
        EXPECT_NEAR(11025.0, static_cast<double>(clip.GetSampleCount()), 2200.0);
        EXPECT_NEAR(0.5, clip.GetLengthSec(), 0.1);
        unsigned int kitBytes = 0;
        clip.GetSound().getMemoryUsed(&kitBytes);
        // The size is the kit's memory plus the kept bytes, measured by the capacity of their
        // array and not its length.
        unsigned int expectedSize =
            row.keepsBytes ? kitBytes + static_cast<unsigned int>(clip.GetAudioData().capacity())
                           : kitBytes;
        // A clip stored to stream counts the kit's stream buffer, wherever its bytes are.
        if (row.stream == AudioClip::kStreamFromDisc)
            manager->GetKitSystem().getStreamBufferSize(&expectedSize, nullptr);
        EXPECT_EQ(expectedSize, clip.GetSize());
    }
}

TEST_F(AudioClipTest, DecompressedWavSamplesMatchTheWrittenFile)
{
    const ToneDescription tone = {{440.0}, 0.1, 8000, 1};
    AudioClip& clip = ReadClip(Stored(kSoundEncodingWav, audiokit::kSoundTypeWAV, 0, tone));
    const std::vector<float> written = SynthesizeTone(tone);
    // 0.1 seconds at 8000 Hz is 800 samples. WAV adds no padding, so the count must match exactly,
    // and the loop below relies on it.
    ASSERT_EQ(written.size(), clip.GetSampleCount());
    std::vector<float> read(written.size());
    clip.GetData(read.data(), static_cast<uint32_t>(read.size()), 0);
    // The tolerance of 1/16384 is two steps of a 16-bit sample.
    for (size_t i = 0; i < read.size(); ++i)
        ASSERT_NEAR(written[i], read[i], 1.0 / 16384.0) << i;
}

TEST_F(AudioClipTest, StoredFieldsRoundTripWithTheBytesInline)
{
    // Ogg Vorbis with setting 1 is used because that clip keeps its bytes; a decompressed clip has
    // none left to write back.
    StoredClip stored = Stored(kSoundEncodingVorbis, audiokit::kSoundTypeOggVorbis, 1);
    stored.name = "Hum";
    stored.threeD = false;
    AudioClip& clip = ReadClip(stored);
    EXPECT_STREQ("Hum", clip.GetName());
    EXPECT_EQ(audiokit::kSoundTypeOggVorbis, clip.GetType());
    EXPECT_EQ(audiokit::kFormatPCM16, clip.GetFormat());
    EXPECT_EQ(1, clip.GetStream());
    // Compares whole records, so field order, flags and padding are covered as well as the values.
    EXPECT_EQ(ToVector(stored.Bytes()), ToVector(WriteObject(clip)));
}

TEST_F(AudioClipTest, BadRecordsLeaveTheClipWithoutASound)
{
    const std::vector<uint8_t> wav = Encode(kSoundEncodingWav, {{440.0}, 0.1, 8000, 1});
    std::vector<uint8_t> noChannels = wav;
    // Bytes 22 and 23 of a plain WAV header hold the channel count, and the four bytes from 24 on
    // hold the sample rate.
    noChannels[22] = 0;
    noChannels[23] = 0;
    std::vector<uint8_t> absurdRate = wav;
    const uint32_t rate = 0x7FFFFFFF;
    std::memcpy(absurdRate.data() + 24, &rate, sizeof(rate));
    std::vector<uint8_t> hostile(4096);
    // A fixed pattern, 7, 138, 13 and so on, where each value is cut to one byte. The same bytes
    // come up in every run.
    for (size_t i = 0; i < hostile.size(); ++i)
        hostile[i] = static_cast<uint8_t>(i * 131 + 7);
    struct Case
    {
        const char* name;
        int stream;
        std::vector<uint8_t> data;
    };
    // The first two rows hold a good file and fail on the stream setting alone. The truncated row
    // ends before the 44 bytes that a plain WAV header takes.
    const Case cases[] = {
        {"stream setting 3", 3, wav},
        {"negative stream setting", -1, wav},
        {"no bytes", 0, {}},
        {"bytes that are no sound", 0, hostile},
        {"hostile bytes streamed from memory", 1, hostile},
        {"zero channels", 0, noChannels},
        {"an absurd frequency", 0, absurdRate},
        {"a truncated file", 0, std::vector<uint8_t>(wav.begin(), wav.begin() + 40)},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        LogCapture log;
        StoredClip stored;
        stored.stream = row.stream;
        stored.data = row.data;
        AudioClip& clip = ReadClip(stored);
        // Each row goes through the full load without stopping the test, and the clip must then
        // answer like an empty one: no channel, no samples, no length.
        EXPECT_TRUE(clip.GetSound().isNull());
        EXPECT_TRUE(clip.CreateChannel(nullptr).isNull());
        EXPECT_EQ(0u, clip.GetSampleCount());
        EXPECT_EQ(0.0F, clip.GetLengthSec());
    }
}

TEST_F(AudioClipTest, ACountBeyondTheRecordIsReadAsNoBytes)
{
    StoredClip stored;
    dynamic_array<unsigned char> bytes = stored.Bytes();
    const int32_t claim = 0x7FFFFFF0;
    // A record without data ends in its byte count, so the last four bytes can be replaced by a
    // claim of nearly 2 GB with nothing behind it.
    std::memcpy(bytes.data() + bytes.size() - 4, &claim, sizeof(claim));
    LogCapture log;
    AudioClip& clip = NewClip();
    // Reads the bytes directly, because ReadClip would build a fresh record and lose the changed
    // count.
    ReadObject(clip, bytes);
    clip.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(clip.GetAudioData().empty());
    EXPECT_TRUE(clip.GetSound().isNull());
    EXPECT_TRUE(log.Contains("Array size out of bounds!"));
}

TEST_F(AudioClipTest, AKitRestartMakesEverySoundAgain)
{
    AudioClip& streamed = ReadClip(Stored(kSoundEncodingVorbis, audiokit::kSoundTypeOggVorbis, 1));
    // A copy of the handle, kept to show that the restart puts a new sound in its place.
    const audiokit::Sound before = streamed.GetSound();
    manager->ReloadKitSounds();
    EXPECT_FALSE(streamed.GetSound().isNull());
    EXPECT_FALSE(streamed.GetSound() == before);
    // Exactly one: the sound from before the restart must not stay in the cache beside the new
    // one.
    EXPECT_EQ(1u, streamed.GetCachedSoundCount());
    EXPECT_FALSE(streamed.CreateChannel(nullptr).isNull());
}

TEST_F(AudioClipTest, APlayedSampleIsHeard)
{
    AudioClip& clip = ReadClip(Stored(kSoundEncodingWav, audiokit::kSoundTypeWAV, 0));
    const audiokit::Channel channel = clip.CreateChannel(nullptr);
    ASSERT_FALSE(channel.isNull());
    bool paused = false;
    channel.getPaused(&paused);
    // A new channel starts paused, which gives the caller time to set it up; it stays silent until
    // it is unpaused below.
    EXPECT_TRUE(paused);
    unsigned int mode = 0;
    channel.getMode(&mode);
    EXPECT_NE(0u, mode & audiokit::kMode3D);
    // In 3D a channel that no source plays rolls off to silence.
    channel.setMode(audiokit::kMode2D);
    channel.setPaused(false);
    EXPECT_GT(Peak(Mix(2048)), 0.05F);
}

TEST_F(AudioClipTest, ExtensionsGiveTheirSoundTypes)
{
    struct Case
    {
        const char* extension;
        int type;
    };
    // Matching ignores case. An unknown or empty extension gives 0, the same value that stands for
    // no given type when a clip is made from a download.
    const Case cases[] = {
        {"mp3", audiokit::kSoundTypeMPEG},
        {"MP3", audiokit::kSoundTypeMPEG},
        {"mp2", audiokit::kSoundTypeMPEG},
        {"wav", audiokit::kSoundTypeWAV},
        {"it", audiokit::kSoundTypeTrackerModuleIT},
        {"xm", audiokit::kSoundTypeTrackerModuleXM},
        {"s3m", audiokit::kSoundTypeTrackerModuleS3M},
        {"mod", audiokit::kSoundTypeTrackerModule},
        {"ogg", audiokit::kSoundTypeOggVorbis},
        {"aiff", 0},
        {"", 0},
    };
    for (const Case& row : cases)
        EXPECT_EQ(row.type, AudioClip::GetFormatFromExtension(row.extension)) << row.extension;
}

TEST_F(AudioClipStreamTest, AStreamedClipPlaysItsSliceOfTheResourceFile)
{
    AudioClip& clip = ReadSlicedClip();
    EXPECT_EQ(folder / "sharedassets0.assets.resS", clip.GetStreamingInfo().path);
    EXPECT_EQ(100u, clip.GetStreamingInfo().offset);
    EXPECT_EQ(vorbis.size(), clip.GetStreamingInfo().size);
    // The sound bytes stay in the file; the clip holds only the path, offset and size.
    EXPECT_TRUE(clip.GetAudioData().empty());
    EXPECT_EQ(kBase3D | 0xC0, clip.GetMode());
    ASSERT_FALSE(clip.GetSound().isNull());
    EXPECT_NEAR(22050.0, static_cast<double>(clip.GetSampleCount()), 2200.0);
    unsigned int bufferBytes = 0;
    manager->GetKitSystem().getStreamBufferSize(&bufferBytes, nullptr);
    EXPECT_EQ(bufferBytes, clip.GetSize());
    const audiokit::Channel channel = clip.CreateChannel(nullptr);
    ASSERT_FALSE(channel.isNull());
    // In 3D a channel that no source plays rolls off to silence.
    channel.setMode(audiokit::kMode2D);
    channel.setPaused(false);
    // The first mix is thrown away, so the peak is taken once the stream is running.
    Mix(4096);
    EXPECT_GT(Peak(Mix(4096)), 0.05F);
}

TEST_F(AudioClipStreamTest, ASliceBeyondTheResourceFileGivesNoSound)
{
    // Writes the resource file and fills vorbis, and shows that a slice ending exactly at the end
    // of the file still loads.
    AudioClip& fits = ReadSlicedClip();
    ASSERT_FALSE(fits.GetSound().isNull());
    StoredClip stored;
    stored.type = audiokit::kSoundTypeOggVorbis;
    stored.stream = AudioClip::kStreamFromDisc;
    stored.sliced = true;
    stored.sliceOffset = 100;
    // One byte more than the file has after the offset.
    stored.sliceSize = static_cast<uint32_t>(vorbis.size()) + 1;
    AudioClip& beyond = ReadClip(stored, folder / "sharedassets0.assets.resS");
    EXPECT_TRUE(beyond.GetSound().isNull());
    EXPECT_TRUE(beyond.CreateChannel(nullptr).isNull());
    // In 32 bits 0xFFFFFFF0 + 0x100 wraps to 0xF0, an end that would seem to lie inside the file.
    // The bounds check has to hold against such a sum.
    stored.sliceOffset = 0xFFFFFFF0;
    stored.sliceSize = 0x100;
    AudioClip& wrapping = ReadClip(stored, folder / "sharedassets0.assets.resS");
    EXPECT_TRUE(wrapping.GetSound().isNull());
}

TEST_F(AudioClipStreamTest, SimultaneousPlaybacksGetTheirOwnInstancesWhichAreReused)
{
    AudioClip& clip = ReadSlicedClip();
    EXPECT_EQ(1u, clip.GetCachedSoundCount());
    const audiokit::Sound first = clip.GetSound();
    const audiokit::Channel one = clip.CreateChannel(nullptr);
    // A stream instance can serve one playback at a time. The first channel is never unpaused, yet
    // it still occupies its instance, so a second one is made and becomes the current sound.
    const audiokit::Channel two = clip.CreateChannel(nullptr);
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    EXPECT_FALSE(one == two);
    EXPECT_EQ(2u, clip.GetCachedSoundCount());
    EXPECT_FALSE(clip.GetSound() == first);
    one.stop();
    two.stop();
    // With both channels stopped the cache is searched from its first instance, so the count stays
    // at 2 and the original sound is current again.
    const audiokit::Channel again = clip.CreateChannel(nullptr);
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(2u, clip.GetCachedSoundCount());
    EXPECT_TRUE(clip.GetSound() == first);
    // Releases the cached sounds while a channel still uses one; the channel's handle turns
    // invalid instead of reporting a state.
    clip.Cleanup();
    bool playing = true;
    EXPECT_EQ(audiokit::kResultInvalidHandle, again.isPlaying(&playing));
    EXPECT_EQ(0u, clip.GetCachedSoundCount());
}

TEST_F(AudioClipStreamTest, AHardwareStreamIsMadeAfreshForEveryPlayback)
{
    AudioClip& clip = ReadSlicedClip(true);
    // Loading a hardware stream leaves no sound behind, so a null sound isn't a failed load here,
    // and each CreateChannel has to make one.
    EXPECT_TRUE(clip.GetSound().isNull());
    EXPECT_EQ(0u, clip.GetCachedSoundCount());
    EXPECT_EQ(22050, clip.GetFrequency()) << "the properties were read before the release";
    const audiokit::Channel one = clip.CreateChannel(nullptr);
    ASSERT_FALSE(one.isNull());
    // Copied before the second playback, which replaces the clip's sound and releases this one.
    // The invalid handle at the end proves the release.
    const audiokit::Sound firstSound = clip.GetSound();
    const audiokit::Channel two = clip.CreateChannel(nullptr);
    ASSERT_FALSE(two.isNull());
    EXPECT_FALSE(clip.GetSound() == firstSound);
    unsigned int mode = 0;
    EXPECT_EQ(audiokit::kResultInvalidHandle, firstSound.getMode(&mode));
}

TEST_F(AudioClipTest, MovieAudioLeavesTheQueueOnlyWhole)
{
    AudioClip& clip = NewClip();
    unsigned char bytes[100];
    // Each byte holds its own position, so a value taken out tells where in the queue it came
    // from.
    for (int i = 0; i < 100; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    clip.QueueAudioData(bytes, 100);
    unsigned char taken[60] = {};
    ASSERT_TRUE(clip.GetQueuedAudioData(taken, 60));
    EXPECT_EQ(59, taken[59]);
    // Marks the buffer, so that a refused request which had copied some bytes anyway would be
    // noticed.
    taken[0] = 0xEE;
    EXPECT_FALSE(clip.GetQueuedAudioData(taken, 60)) << "40 bytes are left";
    EXPECT_EQ(0xEE, taken[0]) << "nothing is taken from a short queue";
    // The refused request left the queue as it was: the remaining 40 bytes start at position 60.
    ASSERT_TRUE(clip.GetQueuedAudioData(taken, 40));
    EXPECT_EQ(60, taken[0]);
    // The callback finds its clip through the sound, so an empty sound gives it nothing to read
    // from and it answers not ready.
    EXPECT_EQ(audiokit::kResultNotReady, AudioClip::pcmread(audiokit::Sound(), taken, 4))
        << "a sound without its clip";
}
} // namespace
