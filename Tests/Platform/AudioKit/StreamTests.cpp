/*
 * Plays encoded audio as streams, compressed samples and decoded samples, and compares the mixed
 * output with known frames. The bytes come either from memory or from a Download served by four
 * file callbacks, which can hold bytes back, cut reads short and refuse seeks. A test sets the
 * Download up, creates a sound on it and mixes; ToSamples turns the result back into 16-bit
 * samples, and AudibleFrames drops the silence of a starved stream. The Download or the encoded
 * bytes have to outlive the sound that reads them.
 */
#include "Tests/Platform/AudioKit/EncodedFixture.h"
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <sndfile.h>

using namespace audiokit;

namespace
{
// A download as the engine's file callbacks give it: bytes arrive as the test says, each read
// hands out at most a piece of them, and every other read answers "not ready" when asked to.
struct Download
{
    // Taken by Arrive and by each of the four callbacks, so bytes can arrive while a read is under
    // way elsewhere.
    std::mutex mutex;
    std::vector<uint8_t> bytes;
    // The count of leading bytes that may be read. At 0 the download cannot even be opened.
    size_t arrived = 0;
    size_t piece = SIZE_MAX;
    bool notReadyBetween = false;
    // Set by a refused read and cleared by the next one, so refusals and reads alternate. It
    // belongs to the download and not to one open file, so the alternation carries on across a
    // reopening.
    bool lastWasNotReady = false;
    // The size told to whoever opens the download. It need not match the bytes: tests also
    // announce 0 and 0xFFFFFFFF.
    uint32_t announced = 0;
    int opens = 0;
    int closes = 0;
    int seeks = 0;

    // The sum is capped at the whole length, so a test may ask for more than is left: after half
    // has arrived, Arrive(bytes.size()) brings just the rest.
    void Arrive(size_t count)
    {
        std::lock_guard<std::mutex> guard(mutex);
        arrived = std::min(bytes.size(), arrived + count);
    }
};

// One exists per open, from OpenDownload to CloseDownload. As the position is kept here, opening
// the same download again starts at byte 0.
struct DownloadFile
{
    Download* download;
    size_t position;
};

// The name is no path: it is the Download's own address, put there by CreateFromDownload and cast
// back here.
Result OpenDownload(const char* name, int, unsigned int* fileSize, void** handle, void** userData)
{
    Download* download = reinterpret_cast<Download*>(const_cast<char*>(name));
    std::lock_guard<std::mutex> guard(download->mutex);
    if (download->arrived == 0)
        return kResultNotReady;
    // Only an open that succeeds is counted, so a refused one needs no close to balance it. The
    // DownloadFile made below is owned by the handle and deleted in CloseDownload.
    ++download->opens;
    *fileSize = download->announced;
    *handle = download;
    *userData = new DownloadFile{download, 0};
    return kResultOK;
}

Result CloseDownload(void*, void* userData)
{
    DownloadFile* file = static_cast<DownloadFile*>(userData);
    {
        std::lock_guard<std::mutex> guard(file->download->mutex);
        ++file->download->closes;
    }
    delete file;
    return kResultOK;
}

// Copies what has arrived from the file's position on, limited by the request and by the piece
// size. A refused read leaves the position alone, so the next one continues at the same byte.
Result ReadDownload(void*, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData)
{
    DownloadFile& file = *static_cast<DownloadFile*>(userData);
    Download& download = *file.download;
    std::lock_guard<std::mutex> guard(download.mutex);
    *bytesRead = 0;
    if (download.notReadyBetween && !download.lastWasNotReady)
    {
        download.lastWasNotReady = true;
        return kResultNotReady;
    }
    download.lastWasNotReady = false;
    // Keeps the unsigned subtraction below from wrapping. A position equal to the arrived count
    // passes, and gives 0 bytes with an end of file.
    if (download.arrived < file.position)
        return kResultNotReady;
    // With 4,096 bytes asked for, 10,000 waiting and a piece of 777, 777 bytes are copied and the
    // position moves on by as much.
    const size_t count =
        std::min({static_cast<size_t>(size), download.arrived - file.position, download.piece});
    std::memcpy(buffer, download.bytes.data() + file.position, count);
    file.position += count;
    *bytesRead = static_cast<unsigned int>(count);
    // Any short read answers end of file, even when more bytes follow. The reader has to go by the
    // byte count and ask again, or it would stop after the first piece.
    return count < size ? kResultEndOfFile : kResultOK;
}

// As while the download plays: no seek is possible.
Result SeekDownload(void*, unsigned int, void* userData)
{
    DownloadFile& file = *static_cast<DownloadFile*>(userData);
    std::lock_guard<std::mutex> guard(file.download->mutex);
    // Attempts are counted although they fail, so that a test can demand that none was made.
    ++file.download->seeks;
    return kResultCannotSeek;
}

// No length is filled in: the size reaches the kit through the open callback instead.
CreateSoundInfo DownloadInfo(int suggestedType)
{
    CreateSoundInfo info = {};
    info.size = sizeof(info);
    info.suggestedSoundType = suggestedType;
    info.fileOpen = OpenDownload;
    info.fileClose = CloseDownload;
    info.fileRead = ReadDownload;
    info.fileSeek = SeekDownload;
    return info;
}

// The address of the download travels as the file name, so the download must stay where it is
// until the sound has closed its file.
Result CreateFromDownload(ManualKit& kit, Download& download, unsigned int mode, int type,
                          Sound* sound)
{
    const CreateSoundInfo info = DownloadInfo(type);
    return kit.system.createSound(reinterpret_cast<const char*>(&download), mode | kMode2D, &info,
                                  sound);
}

// A stereo ramp that is never silent, so that every frame heard can be told from a starved one.
std::vector<int16_t> Ramp(int frames)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
    {
        // The left side runs from 1000 to 20999 and the right side mirrors it below zero: frame 0
        // is (1000, -1000), and frame 20000 is the same again. Neither side is ever 0, and both
        // fit 16 bits.
        samples[static_cast<size_t>(i) * 2] = static_cast<int16_t>(1000 + i % 20000);
        samples[static_cast<size_t>(i) * 2 + 1] = static_cast<int16_t>(-1000 - i % 20000);
    }
    return samples;
}

// Undoes the scaling of 16-bit samples to floats and rounds to the nearest step. It expects
// samples below 1.0, which would give 32768, one more than the type holds.
std::vector<int16_t> ToSamples(const std::vector<float>& mixed)
{
    std::vector<int16_t> samples(mixed.size());
    for (size_t i = 0; i < mixed.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(mixed[i] * 32768.0F));
    return samples;
}

// The frames heard, silent ones (a starved stream) left out.
std::vector<int16_t> AudibleFrames(const std::vector<int16_t>& samples)
{
    std::vector<int16_t> audible;
    // A frame is dropped only if both sides are exactly 0; one silent side is kept.
    for (size_t i = 0; i + 1 < samples.size(); i += 2)
        if (samples[i] != 0 || samples[i + 1] != 0)
        {
            audible.push_back(samples[i]);
            audible.push_back(samples[i + 1]);
        }
    return audible;
}

// A handle that has gone stale counts as not playing, so this also answers false for a channel
// whose sound was released.
bool IsPlaying(Channel channel)
{
    bool playing = false;
    return channel.isPlaying(&playing) == kResultOK && playing;
}

class AudioKitFileCallbackTest : public ::testing::Test
{
protected:
    ManualKit kit;
};

TEST_F(AudioKitFileCallbackTest, StreamsFedInPiecesDecodeExactlyTheWholeFile)
{
    const int frames = 6000;
    // 16-bit PCM loses nothing, so the decoded frames can be demanded to equal the ramp exactly.
    const EncodedFile wav = WriteEncoded(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, Ramp(frames));
    const struct
    {
        const char* name;
        size_t piece;
        bool notReadyBetween;
        uint32_t announced;
    } cases[] = {
        {"a byte at a time, not ready between", 1, true, static_cast<uint32_t>(wav.bytes.size())},
        {"odd pieces", 777, true, static_cast<uint32_t>(wav.bytes.size())},
        {"all at once", SIZE_MAX, false, static_cast<uint32_t>(wav.bytes.size())},
        {"no size announced", 4097, true, 0},
        {"an endless size announced", 333, false, 0xFFFFFFFFu},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        Download download;
        download.bytes = wav.bytes;
        download.arrived = wav.bytes.size();
        download.piece = row.piece;
        download.notReadyBetween = row.notReadyBetween;
        download.announced = row.announced;
        Sound sound;
        ASSERT_EQ(kResultOK, CreateFromDownload(kit, download, kModeStream, kSoundTypeWAV, &sound));
        const Channel channel = kit.Play(sound);
        // The 2,048 frames beyond the length take the channel past its end, so that it has stopped
        // when it is checked below.
        const std::vector<int16_t> heard = ToSamples(kit.Mix(frames + 2048));
        // Starved gaps and the silent tail are left out, so this proves that every frame came once
        // and in order, not that it came without a pause.
        EXPECT_EQ(Ramp(frames), AudibleFrames(heard));
        EXPECT_FALSE(IsPlaying(channel));
        EXPECT_EQ(kResultOK, sound.release());
        // After the release, every file that was opened must have been closed, however often the
        // stream opened it.
        EXPECT_EQ(download.opens, download.closes);
    }
}

TEST_F(AudioKitFileCallbackTest, AStreamThatOutrunsItsDownloadStarvesAndResumes)
{
    const EncodedFile files[] = {
        WriteEncoded(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, Ramp(30000)),
        // Larger than the bytes a stream wants ahead of its decoder.
        WriteStereoTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 600000),
        WriteStereoTone(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 300000),
    };
    for (const EncodedFile& file : files)
    {
        SCOPED_TRACE(testing::Message()
                     << file.bytes.size() << " bytes, " << file.frames << " frames");
        Download download;
        download.bytes = file.bytes;
        download.announced = static_cast<uint32_t>(file.bytes.size());
        Sound sound;
        // Nothing has arrived, so OpenDownload refuses, and createSound has to hand that answer
        // on. The same call is simply repeated once bytes are there.
        EXPECT_EQ(kResultNotReady,
                  CreateFromDownload(kit, download, kModeStream, kSoundTypeUnknown, &sound));
        download.Arrive(file.bytes.size() / 2);
        ASSERT_EQ(kResultOK,
                  CreateFromDownload(kit, download, kModeStream, kSoundTypeUnknown, &sound));
        const Channel channel = kit.Play(sound);
        // The mix asks for the whole length with half of the bytes there, so some frames are
        // heard, but not all. The sizes count two samples per frame, hence the halving.
        size_t heard =
            AudibleFrames(ToSamples(kit.Mix(static_cast<unsigned int>(file.frames)))).size() / 2;
        EXPECT_LT(0u, heard);
        EXPECT_GT(static_cast<size_t>(file.frames), heard);
        // Starved: silent, still playing.
        EXPECT_TRUE(AudibleFrames(ToSamples(kit.Mix(4096))).empty());
        EXPECT_TRUE(IsPlaying(channel));
        download.Arrive(file.bytes.size());
        heard +=
            AudibleFrames(ToSamples(kit.Mix(static_cast<unsigned int>(file.frames)))).size() / 2;
        // Every frame is heard once (a lossy decoder may give the odd exact zero).
        EXPECT_NEAR(static_cast<double>(file.frames), static_cast<double>(heard),
                    file.frames * 0.001);
        EXPECT_FALSE(IsPlaying(channel));
        // The type was left unknown, so finding the format has to work without a seek as well.
        EXPECT_EQ(0, download.seeks);
        EXPECT_EQ(kResultOK, sound.release());
    }
}

TEST_F(AudioKitFileCallbackTest, SamplesReadTheWholeDownloadOrFailNotReady)
{
    const EncodedFile ogg = WriteStereoTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 8000);
    const std::vector<int16_t> reference = ReadWithSndfile(ogg.bytes);
    for (unsigned int mode : {kModeSample, kModeCompressedSample})
    {
        Download download;
        download.bytes = ogg.bytes;
        download.announced = static_cast<uint32_t>(ogg.bytes.size());
        download.piece = 1000;
        download.notReadyBetween = true;
        Sound sound;
        EXPECT_EQ(kResultNotReady, CreateFromDownload(kit, download, mode, 0, &sound));
        // All but the last byte are there. A sample, compressed or not, needs the whole download,
        // so one missing byte still means not ready, and no handle is given out.
        download.Arrive(ogg.bytes.size() - 1);
        EXPECT_EQ(kResultNotReady, CreateFromDownload(kit, download, mode, 0, &sound));
        EXPECT_TRUE(sound.isNull());
        download.Arrive(1);
        // This attempt opens the download afresh and reads from byte 0, so nothing of the failed
        // one is needed.
        ASSERT_EQ(kResultOK, CreateFromDownload(kit, download, mode, 0, &sound));
        unsigned int frames = 0;
        EXPECT_EQ(kResultOK, sound.getLength(&frames, kTimeUnitPCMFrames));
        EXPECT_EQ(8000u, frames);
        EXPECT_EQ(download.opens, download.closes + (mode == kModeSample ? 0 : 0));
        EXPECT_EQ(kResultOK, sound.release());
    }
}

class AudioKitStreamTest : public ::testing::Test
{
protected:
    // Sounds made from memory have their size in length. A stream goes on reading the caller's
    // bytes, so the file must outlive the sound.
    Sound Create(const EncodedFile& file, unsigned int mode)
    {
        CreateSoundInfo info = {};
        info.size = sizeof(info);
        info.length = static_cast<uint32_t>(file.bytes.size());
        Sound sound;
        EXPECT_EQ(kResultOK, kit.system.createSound(file.bytes.data(), mode | kModeMemory | kMode2D,
                                                    &info, &sound));
        return sound;
    }

    ManualKit kit;
};

TEST_F(AudioKitStreamTest, LoopingStreamsRepeatWithoutAGap)
{
    const int frames = 5000;
    const EncodedFile wav = WriteEncoded(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, Ramp(frames));
    const std::vector<int16_t> once = Ramp(frames);
    for (unsigned int mode : {kModeStream, kModeCompressedSample})
    {
        const Sound sound = Create(wav, mode | kModeLoop);
        const Channel channel = kit.Play(sound);
        // Three rounds and 100 frames give 15,100 frames. Sample i has to equal sample i % 10000
        // of one round, so a single frame lost or added at a seam would shift all that follows.
        const std::vector<int16_t> heard = ToSamples(kit.Mix(frames * 3 + 100));
        ASSERT_EQ(static_cast<size_t>(frames * 3 + 100) * 2, heard.size());
        for (size_t i = 0; i < heard.size(); ++i)
            ASSERT_EQ(once[i % once.size()], heard[i]) << "mode " << mode << ", sample " << i;
        EXPECT_TRUE(IsPlaying(channel));
        EXPECT_EQ(kResultOK, sound.release());
    }
    // A download is read once: its stream starts over by reading its bytes again.
    const EncodedFile ogg = WriteStereoTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 3000);
    Download download;
    download.bytes = ogg.bytes;
    download.arrived = ogg.bytes.size();
    download.announced = static_cast<uint32_t>(ogg.bytes.size());
    Sound sound;
    ASSERT_EQ(kResultOK, CreateFromDownload(kit, download, kModeStream | kModeLoop, 0, &sound));
    const std::vector<int16_t> reference = ReadWithSndfile(ogg.bytes);
    kit.Play(sound);
    const std::vector<int16_t> heard = ToSamples(kit.Mix(3000 * 2));
    int largest = 0;
    for (size_t i = 0; i < heard.size(); ++i)
        largest = std::max(largest, std::abs(heard[i] - reference[i % reference.size()]));
    // Two 16-bit steps are allowed between the kit's rounded output and the reference, as the
    // lossy decoding is rounded on both ways.
    EXPECT_GE(2, largest);
    EXPECT_EQ(kResultOK, sound.release());
}

TEST_F(AudioKitStreamTest, SeeksFollowSetPosition)
{
    const int frames = 8000;
    const EncodedFile files[] = {
        WriteEncoded(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, Ramp(frames)),
        WriteEncoded(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, Ramp(frames)),
    };
    for (const EncodedFile& file : files)
        for (unsigned int mode : {kModeStream, kModeCompressedSample})
        {
            const std::vector<int16_t> reference = ReadWithSndfile(file.bytes);
            const Sound sound = Create(file, mode);
            // Started paused, so that the position is set before a frame is mixed; the first frame
            // heard is then frame 5000, which is reference sample 10000.
            const Channel channel = kit.Play(sound, true);
            EXPECT_EQ(kResultOK, channel.setPosition(5000, kTimeUnitPCMFrames));
            EXPECT_EQ(kResultOK, channel.setPaused(false));
            const std::vector<int16_t> heard = ToSamples(kit.Mix(1000));
            int largest = 0;
            for (size_t i = 0; i < heard.size(); ++i)
                largest = std::max(largest, std::abs(heard[i] - reference[5000 * 2 + i]));
            EXPECT_GE(2, largest) << "mode " << mode;
            EXPECT_EQ(kResultOK, sound.release());
        }
}

TEST_F(AudioKitStreamTest, CompressedSamplesPlayOnManyChannelsAStreamOnOne)
{
    const EncodedFile ogg = WriteStereoTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 6000);
    const std::vector<int16_t> reference = ReadWithSndfile(ogg.bytes);
    const Sound compressed = Create(ogg, kModeCompressedSample);
    const Channel first = kit.Play(compressed);
    kit.Mix(1000);
    const Channel second = kit.Play(compressed);
    // The first is 1,000 frames ahead: together they sum both positions.
    const std::vector<float> heard = kit.Mix(2000);
    float largest = 0.0F;
    // The index counts samples, two to a frame, so the lead of 1,000 frames is an offset of 2,000.
    for (size_t i = 0; i < heard.size(); ++i)
        largest =
            std::max(largest, std::abs(heard[i] * 32768.0F -
                                       static_cast<float>(reference[2000 + i] + reference[i])));
    // Two channels are summed, so twice the two steps granted to a single one are allowed.
    EXPECT_GE(4.0F, largest);
    EXPECT_TRUE(IsPlaying(first));
    EXPECT_TRUE(IsPlaying(second));
    void* part1 = nullptr;
    void* part2 = nullptr;
    unsigned int length1 = 0;
    unsigned int length2 = 0;
    EXPECT_EQ(kResultWrongMode, compressed.lock(0, 4, &part1, &part2, &length1, &length2));
    EXPECT_EQ(kResultOK, compressed.release());
    // Releasing the sound ends the channels that play it.
    EXPECT_FALSE(IsPlaying(first));

    const Sound stream = Create(ogg, kModeStream);
    const Channel older = kit.Play(stream);
    kit.Mix(1000);
    // A stream has one reading position, so playing it again takes it from the older channel,
    // whose handle turns invalid. The newer one starts at frame 0, not at the 1,000 frames already
    // played.
    const Channel newer = kit.Play(stream);
    bool playing = true;
    EXPECT_EQ(kResultInvalidHandle, older.isPlaying(&playing));
    EXPECT_TRUE(IsPlaying(newer));
    const std::vector<int16_t> again = ToSamples(kit.Mix(500));
    int largestStep = 0;
    for (size_t i = 0; i < again.size(); ++i)
        largestStep = std::max(largestStep, std::abs(again[i] - reference[i]));
    EXPECT_GE(2, largestStep);
    EXPECT_EQ(kResultWrongMode, stream.lock(0, 4, &part1, &part2, &length1, &length2));
    EXPECT_EQ(kResultOK, stream.release());
}
} // namespace

namespace
{
TEST_F(AudioKitStreamTest, MemoryUseCountsWhatEachModeKeeps)
{
    const EncodedFile ogg = WriteStereoTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100);
    const Sound sample = Create(ogg, kModeSample);
    const Sound compressed = Create(ogg, kModeCompressedSample);
    const Sound stream = Create(ogg, kModeStream);
    unsigned int sampleBytes = 0;
    unsigned int compressedBytes = 0;
    unsigned int streamBytes = 0;
    EXPECT_EQ(kResultOK, sample.getMemoryUsed(&sampleBytes));
    EXPECT_EQ(kResultOK, compressed.getMemoryUsed(&compressedBytes));
    EXPECT_EQ(kResultOK, stream.getMemoryUsed(&streamBytes));
    // 44,100 stereo frames of 16 bits are 176,400 bytes, the least a decoded sample can take.
    EXPECT_LE(44100u * 4, sampleBytes);
    EXPECT_LE(ogg.bytes.size(), compressedBytes);
    // A compressed sample keeps the encoded bytes, with less than 4,096 bytes on top of them.
    EXPECT_GT(ogg.bytes.size() + 4096, compressedBytes);
    // The stream refers to the bytes given: it keeps its read-ahead frames only.
    EXPECT_LE(1024u * 4 * 2 * 4, streamBytes);
    EXPECT_GT(sampleBytes, streamBytes);
    for (Sound sound : {sample, compressed, stream})
        EXPECT_EQ(kResultOK, sound.release());
    // A stale handle not only fails but also sets the answer to 0, so the old size does not linger
    // in the variable.
    EXPECT_EQ(kResultInvalidHandle, sample.getMemoryUsed(&sampleBytes));
    EXPECT_EQ(0u, sampleBytes);
}

TEST(AudioKitStreamBufferTest, AStreamWaitsForItsBufferSizeAheadOfItsDecoder)
{
    System system;
    ASSERT_EQ(kResultOK, CreateSystem(&system));
    ASSERT_EQ(kResultOK, system.setOutput(kOutputManual));
    // This has to come before init, after which the setting is refused.
    ASSERT_EQ(kResultOK, system.setStreamBufferSize(64000, kTimeUnitRawBytes));
    ASSERT_EQ(kResultOK, system.init(8, 0, nullptr));
    const EncodedFile wav = WriteEncoded(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, Ramp(40000));
    Download download;
    download.bytes = wav.bytes;
    download.announced = static_cast<uint32_t>(wav.bytes.size());
    // 60,000 bytes hold the header and many frames, so the sound can be created, but they are
    // fewer than the 64,000 wanted ahead: the first mix stays silent.
    download.Arrive(60000);
    const CreateSoundInfo info = DownloadInfo(kSoundTypeWAV);
    Sound sound;
    ASSERT_EQ(kResultOK, system.createSound(reinterpret_cast<const char*>(&download),
                                            kModeStream | kMode2D, &info, &sound));
    Channel channel;
    ASSERT_EQ(kResultOK, system.playSound(-1, sound, false, &channel));
    std::vector<float> mixed;
    ASSERT_EQ(kResultOK, testhooks::MixManualOutput(system, 2048));
    ASSERT_EQ(kResultOK, testhooks::GetManualOutput(system, &mixed));
    EXPECT_TRUE(AudibleFrames(ToSamples(mixed)).empty());
    // Without this the silent frames of the first mix would still be in the output read below.
    ASSERT_EQ(kResultOK, testhooks::ClearManualOutput(system));
    // 124,044 bytes have now arrived. The 2,048 frames mixed next take 8,192 of them, so far more
    // than 64,000 stay ahead, and no frame may be silent.
    download.Arrive(64000 + 44);
    ASSERT_EQ(kResultOK, testhooks::MixManualOutput(system, 2048));
    ASSERT_EQ(kResultOK, testhooks::GetManualOutput(system, &mixed));
    EXPECT_EQ(2048u * 2, AudibleFrames(ToSamples(mixed)).size());
    EXPECT_EQ(kResultOK, system.release());
}
} // namespace
