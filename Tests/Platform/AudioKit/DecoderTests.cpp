/*
 * Encodes short stereo tones in four formats, hands them to the audio system as memory or as a
 * slice of a file, and checks what comes back. Reference samples come from libsndfile reading the
 * same encoded bytes, so the loss of a lossy encoder is in both sides and only the two decoders
 * are compared. Sounds are created as a sample, a compressed sample and a stream in the main
 * tests, then measured, played through the fixture's kit and released before the next one.
 * Damaged, mislabelled and empty inputs go the same way, and must either give the expected error
 * with a null sound or play within known bounds.
 */
#include "Tests/Platform/AudioKit/EncodedFixture.h"
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <sndfile.h>

using namespace audiokit;

namespace
{
const int kToneFrames = 10000;

// One row per encoding. The type is used twice: as the suggestion given when the sound is created
// and as the answer expected from getFormat.
struct EncodedFormat
{
    const char* name;
    int sndfileFormat;
    int type;
    // Largest difference from libsndfile's reading, in 16-bit steps: the lossy decoders round
    // their floats on their own.
    int tolerance;
};

// libsndfile formats are a container ORed with a codec. The two PCM rows hold 16-bit samples
// already, so they must match to the bit, hence the tolerance of 0.
const EncodedFormat kFormats[] = {
    {"WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kSoundTypeWAV, 0},
    {"AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, kSoundTypeAIFF, 0},
    {"OggVorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, kSoundTypeOggVorbis, 2},
    {"MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, kSoundTypeMPEG, 2},
};

// The ways of creating a sound that the loops below go through. The mode is ORed with other flags,
// so it must hold only the bits that tell the three apart.
const struct
{
    const char* name;
    unsigned int mode;
} kModes[] = {
    {"sample", kModeSample},
    {"compressed sample", kModeCompressedSample},
    {"stream", kModeStream},
};

// The struct starts zeroed, so a field that is not set here, such as fileOffset, is 0 unless the
// caller changes it afterwards. The length is narrowed to 32 bits and must fit in them.
CreateSoundInfo EncodedInfo(size_t length, int suggestedType)
{
    CreateSoundInfo info = {};
    info.size = sizeof(info);
    info.length = static_cast<uint32_t>(length);
    info.suggestedSoundType = suggestedType;
    return info;
}

// Adds the flags that the memory tests share. The exact length flag matters for the MP3 rows,
// whose frame count is compared for equality with what was written.
Result CreateFromMemory(ManualKit& kit, const std::vector<uint8_t>& bytes, unsigned int mode,
                        int suggestedType, Sound* sound)
{
    const CreateSoundInfo info = EncodedInfo(bytes.size(), suggestedType);
    return kit.system.createSound(bytes.data(), mode | kModeMemory | kMode2D | kModeExactMpegLength,
                                  &info, sound);
}

// The sample's 16-bit frames, locked out of it.
std::vector<int16_t> SampleFrames(Sound sound)
{
    // The length in PCM bytes is what lock takes, so the whole sound is asked for from offset 0.
    // For 10000 stereo frames that is 40000 bytes, or 20000 samples once divided by 2.
    unsigned int bytes = 0;
    EXPECT_EQ(kResultOK, sound.getLength(&bytes, kTimeUnitPCMBytes));
    void* part1 = nullptr;
    void* part2 = nullptr;
    unsigned int length1 = 0;
    unsigned int length2 = 0;
    EXPECT_EQ(kResultOK, sound.lock(0, bytes, &part1, &part2, &length1, &length2));
    std::vector<int16_t> samples(length1 / 2);
    if (part1 != nullptr)
        std::memcpy(samples.data(), part1, length1);
    // Both parts and both lengths go back just as lock gave them, though only the first part is
    // copied.
    EXPECT_EQ(kResultOK, sound.unlock(part1, part2, length1, length2));
    return samples;
}

// The frames heard when the sound plays, stereo as mixed at full volume.
std::vector<int16_t> PlayedFrames(ManualKit& kit, Sound sound, int frames)
{
    kit.Play(sound);
    const std::vector<float> mixed = kit.Mix(static_cast<unsigned int>(frames));
    std::vector<int16_t> samples(mixed.size());
    // Undoes the scaling of 16-bit samples to floats: 0.5 becomes 16384. Rounding rather than
    // truncating keeps a tiny float error from turning into a whole step, which the tolerance of 0
    // would not allow.
    for (size_t i = 0; i < mixed.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(mixed[i] * 32768.0F));
    return samples;
}

// Compares only as far as the shortest of count, a and b, so missing samples do not count as a
// difference and an empty vector gives 0. Lengths therefore need their own checks. The subtraction
// is done in int, so even -32768 - 32767 = -65535 does not overflow.
int LargestDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t count)
{
    int largest = 0;
    for (size_t i = 0; i < count && i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

class AudioKitDecoderTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so sounds and settings do not carry over from
    // one test to the next.
    ManualKit kit;
};

TEST_F(AudioKitDecoderTest, EveryTypeAndModeHasTheWrittenLengthLayoutAndSamples)
{
    for (const EncodedFormat& format : kFormats)
    {
        const EncodedFile file = WriteStereoTone(format.sndfileFormat, kToneFrames);
        const std::vector<int16_t> reference = ReadWithSndfile(file.bytes);
        // Must hold before anything is compared: a short reference would shorten the comparison
        // and let wrong samples pass. Two channels make it 20000 samples.
        ASSERT_EQ(static_cast<size_t>(kToneFrames) * 2, reference.size()) << format.name;
        for (const auto& mode : kModes)
        {
            SCOPED_TRACE(std::string(format.name) + ", " + mode.name);
            Sound sound;
            ASSERT_EQ(kResultOK, CreateFromMemory(kit, file.bytes, mode.mode, format.type, &sound));
            unsigned int frames = 0;
            EXPECT_EQ(kResultOK, sound.getLength(&frames, kTimeUnitPCMFrames));
            EXPECT_EQ(static_cast<unsigned int>(kToneFrames), frames);
            unsigned int bytes = 0;
            EXPECT_EQ(kResultOK, sound.getLength(&bytes, kTimeUnitPCMBytes));
            // A frame is 2 channels of 2 bytes, so 10000 frames are 40000 bytes in each mode,
            // however the sound is kept.
            EXPECT_EQ(static_cast<unsigned int>(kToneFrames) * 4, bytes);
            EXPECT_EQ(kResultOK, sound.getLength(&bytes, kTimeUnitRawBytes));
            // Raw bytes count the encoded input, headers included, not the decoded audio.
            EXPECT_EQ(file.bytes.size(), bytes);
            unsigned int milliseconds = 0;
            EXPECT_EQ(kResultOK, sound.getLength(&milliseconds, kTimeUnitMilliseconds));
            // Integer division drops the fraction: 10000 * 1000 / 44100 is 226.76, so 226 is
            // expected.
            EXPECT_EQ(kToneFrames * 1000 / 44100, static_cast<int>(milliseconds));
            int type = 0;
            int sampleFormat = 0;
            int channels = 0;
            int bits = 0;
            EXPECT_EQ(kResultOK, sound.getFormat(&type, &sampleFormat, &channels, &bits));
            EXPECT_EQ(format.type, type);
            EXPECT_EQ(kFormatPCM16, sampleFormat);
            EXPECT_EQ(2, channels);
            EXPECT_EQ(16, bits);
            float frequency = 0.0F;
            EXPECT_EQ(kResultOK, sound.getDefaults(&frequency, nullptr, nullptr, nullptr));
            EXPECT_EQ(44100.0F, frequency);
            // Only the plain sample is locked and read directly. The other two modes are judged by
            // what they play.
            if (mode.mode == kModeSample)
            {
                EXPECT_GE(format.tolerance,
                          LargestDifference(SampleFrames(sound), reference, reference.size()));
            }
            // Mixes 1024 frames more than the tone has, so that the loop below has 2048 samples
            // after the end in which to find stray sound.
            const std::vector<int16_t> played = PlayedFrames(kit, sound, kToneFrames + 1024);
            EXPECT_GE(format.tolerance, LargestDifference(played, reference, reference.size()));
            for (size_t i = reference.size(); i < played.size(); ++i)
                ASSERT_EQ(0, played[i]) << "after the end, at " << i;
            EXPECT_EQ(kResultOK, sound.release());
        }
    }
}

// A wrong label among the ordinary formats is not fatal, as the signature then decides. The
// device, hardware and tracker types are different: the same WAV or MP3 that loads under another
// label is refused under these.
TEST_F(AudioKitDecoderTest, TheSuggestedTypeIsTriedFirstThenTheSignature)
{
    const EncodedFile wav = WriteStereoTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2000);
    const EncodedFile ogg = WriteStereoTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2000);
    const EncodedFile mp3 = WriteStereoTone(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2000);
    const EncodedFile aiff = WriteStereoTone(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2000);
    // A damaged Ogg page before a WAV, which the WAV reader's library would take for Ogg.
    std::vector<uint8_t> oggBeforeWav = {'O', 'g', 'g', 'S'};
    // Puts the four letters in front of a complete WAV, whose own signature then starts at offset
    // 4 instead of 0.
    oggBeforeWav.insert(oggBeforeWav.end(), wav.bytes.begin(), wav.bytes.end());
    const struct
    {
        const char* name;
        // A reference to one of the vectors above, which must outlive the table.
        const std::vector<uint8_t>& bytes;
        int suggested;
        Result expected;
        // Refused rows hold 0 here, which is not read because the loop moves on before getFormat.
        int type;
    } cases[] = {
        {"a WAV given as unknown", wav.bytes, kSoundTypeUnknown, kResultOK, kSoundTypeWAV},
        {"an Ogg labelled WAV", ogg.bytes, kSoundTypeWAV, kResultOK, kSoundTypeOggVorbis},
        {"a damaged Ogg labelled WAV", oggBeforeWav, kSoundTypeWAV, kResultFormat, 0},
        {"an MP3 labelled Ogg", mp3.bytes, kSoundTypeOggVorbis, kResultOK, kSoundTypeMPEG},
        {"an AIFF labelled MPEG", aiff.bytes, kSoundTypeMPEG, kResultOK, kSoundTypeAIFF},
        {"an MP3 given as unknown", mp3.bytes, kSoundTypeUnknown, kResultOK, kSoundTypeMPEG},
        {"an MP3 for the hardware decoder", mp3.bytes, kSoundTypeHardwareDecoder, kResultFormat, 0},
        {"the same MP3 as MPEG", mp3.bytes, kSoundTypeMPEG, kResultOK, kSoundTypeMPEG},
        {"a WAV as a device codec", wav.bytes, kSoundTypeDeviceCodec, kResultFormat, 0},
        {"a WAV as a device ADPCM", wav.bytes, kSoundTypeDeviceADPCM, kResultFormat, 0},
        {"a WAV as a tracker module", wav.bytes, kSoundTypeTrackerModule, kResultFormat, 0},
        {"a WAV as an IT module", wav.bytes, kSoundTypeTrackerModuleIT, kResultFormat, 0},
        {"a WAV as an S3M module", wav.bytes, kSoundTypeTrackerModuleS3M, kResultFormat, 0},
        {"a WAV as an XM module", wav.bytes, kSoundTypeTrackerModuleXM, kResultFormat, 0},
    };
    for (const auto& row : cases)
    {
        Sound sound;
        EXPECT_EQ(row.expected,
                  CreateFromMemory(kit, row.bytes, kModeSample, row.suggested, &sound))
            << row.name;
        if (row.expected != kResultOK)
        {
            // A failed creation must also leave the handle null, not just return the error.
            EXPECT_TRUE(sound.isNull()) << row.name;
            continue;
        }
        int type = 0;
        EXPECT_EQ(kResultOK, sound.getFormat(&type, nullptr, nullptr, nullptr)) << row.name;
        EXPECT_EQ(row.type, type) << row.name;
        // The comma operator runs Play before Mix. The 1024 frames mixed are fewer than the 2000
        // of each tone, so sound should be heard within them.
        const std::vector<float> played = (kit.Play(sound), kit.Mix(1024));
        // Passes for a first audible frame of 0 or later and fails for -1, since -1 + 1 is 0.
        EXPECT_LT(0, FirstAudibleFrame(played, 2) + 1) << row.name;
        EXPECT_EQ(kResultOK, sound.release());
    }
}

// Bytes of a file with a little-endian 16- or 32-bit value written at an offset.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t offset, uint32_t value, int size)
{
    // Writes the lowest byte first and stops at the end of the vector. 0x00334449 in 4 bytes
    // becomes 49 44 33 00, the letters ID3 and a zero. The size may be at most 4, as the value has
    // 32 bits. The bytes come in by value, so the caller's file stays whole for the next row.
    for (int i = 0; i < size && offset + i < bytes.size(); ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t length)
{
    // A length beyond the end gives the whole vector, so the end iterator stays in range.
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min(length, bytes.size()));
}

// A linear congruential generator that wraps at 32 bits, so a given seed yields the same bytes on
// each run and a failure can be repeated. The top 8 bits are taken because the low bits of such a
// generator repeat after short periods. Seed 1 first becomes 1015568748, whose top byte is 60.
std::vector<uint8_t> Noise(size_t length, uint32_t seed)
{
    std::vector<uint8_t> bytes(length);
    for (uint8_t& byte : bytes)
    {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

// Random bytes full of MPEG frame syncs whose headers are valid but do not follow each other.
std::vector<uint8_t> ScatteredFrameSyncs()
{
    std::vector<uint8_t> bytes = Noise(8000, 7);
    // The bound leaves room for the four bytes written at each step. In 8000 bytes the headers
    // start at 0, 97, 194 and so on up to 7954, with noise between them.
    for (size_t at = 0; at + 4 < bytes.size(); at += 97)
    {
        bytes[at] = 0xFF;
        bytes[at + 1] = 0xFB;
        bytes[at + 2] = 0x90;
        bytes[at + 3] = 0x64;
    }
    return bytes;
}

TEST_F(AudioKitDecoderTest, HostileBytesAreRefusedOrDecodeWhatIsValid)
{
    const EncodedFile wav = WriteStereoTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4000);
    // Long enough for libsndfile to write its audio in several pages.
    const EncodedFile ogg = WriteStereoTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 400000);
    const EncodedFile mp3 = WriteStereoTone(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 20000);
    // The 5000 extra bytes lie outside the data chunk, so the row that uses this still allows no
    // more than the 4000 frames written.
    std::vector<uint8_t> wavWithGarbage = wav.bytes;
    const std::vector<uint8_t> garbage = Noise(5000, 3);
    wavWithGarbage.insert(wavWithGarbage.end(), garbage.begin(), garbage.end());
    // The canonical WAV header: channels at 22, rate at 24, the data chunk's size at 40.
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int suggested;
        // Refused with kResultFormat, or else at most this many frames.
        bool refused;
        // The WAV cut at 44 + 4001 keeps 4001 bytes of data, which is 1000 whole frames of 4 bytes
        // and one byte over. The cut Ogg must come out at least one frame short of its 400000.
        unsigned int mostFrames;
    } cases[] = {
        {"a WAV header cut short", Cut(wav.bytes, 30), kSoundTypeWAV, true, 0},
        {"a WAV cut in its data", Cut(wav.bytes, 44 + 4001), kSoundTypeWAV, false, 1000},
        {"a WAV with garbage after it", wavWithGarbage, kSoundTypeWAV, false, 4000},
        {"a WAV whose data claims 4 GB", Patched(wav.bytes, 40, 0xFFFFFFF0u, 4), kSoundTypeWAV,
         false, 4000},
        {"a WAV of 0 channels", Patched(wav.bytes, 22, 0, 2), kSoundTypeWAV, true, 0},
        {"a WAV of 9 channels", Patched(wav.bytes, 22, 9, 2), kSoundTypeWAV, true, 0},
        {"a WAV at 0 Hz", Patched(wav.bytes, 24, 0, 4), kSoundTypeWAV, true, 0},
        {"a WAV at 10 MHz", Patched(wav.bytes, 24, 10000000, 4), kSoundTypeWAV, true, 0},
        {"an Ogg cut in its headers", Cut(ogg.bytes, 200), kSoundTypeOggVorbis, true, 0},
        {"an Ogg cut in a packet", Cut(ogg.bytes, ogg.bytes.size() * 3 / 4 + 7),
         kSoundTypeOggVorbis, false, 399999},
        {"an MP3 cut in a frame", Cut(mp3.bytes, mp3.bytes.size() / 2 + 7), kSoundTypeMPEG, false,
         20000},
        {"noise as MPEG", Noise(8000, 1), kSoundTypeMPEG, true, 0},
        {"noise of unknown type", Noise(8000, 2), kSoundTypeUnknown, true, 0},
        {"scattered frame syncs as MPEG", ScatteredFrameSyncs(), kSoundTypeMPEG, true, 0},
        {"one byte", std::vector<uint8_t>(1, 0xFF), kSoundTypeMPEG, true, 0},
        {"an ID3 tag claiming more than there is", Patched(Noise(64, 4), 0, 0x00334449u, 4),
         kSoundTypeMPEG, true, 0},
    };
    CountingMemory memory;
    for (const auto& row : cases)
        for (const auto& mode : kModes)
        {
            SCOPED_TRACE(std::string(row.name) + ", " + mode.name);
            Sound sound;
            const Result result =
                CreateFromMemory(kit, row.bytes, mode.mode, row.suggested, &sound);
            if (row.refused)
            {
                EXPECT_EQ(kResultFormat, result);
                EXPECT_TRUE(sound.isNull());
                continue;
            }
            ASSERT_EQ(kResultOK, result);
            unsigned int frames = 0;
            EXPECT_EQ(kResultOK, sound.getLength(&frames, kTimeUnitPCMFrames));
            EXPECT_GE(row.mostFrames, frames);
            kit.Play(sound);
            // Runs 2048 frames past the longest length allowed, so the point where the damaged
            // data ends is mixed too. The values are not compared with a reference, only checked
            // for NaN and infinity.
            for (float sample : kit.Mix(row.mostFrames + 2048))
                ASSERT_TRUE(std::isfinite(sample));
            EXPECT_EQ(kResultOK, sound.release());
        }
}

TEST_F(AudioKitDecoderTest, EmptyOrMissingBytesAreRefused)
{
    Sound sound;
    const std::vector<uint8_t> none;
    // The length of 0 is shared by the next two calls, which differ in the pointer given.
    CreateSoundInfo info = EncodedInfo(0, kSoundTypeWAV);
    EXPECT_EQ(kResultInvalidParameter,
              kit.system.createSound(none.data(), kModeMemory, &info, &sound));
    EXPECT_EQ(kResultInvalidParameter, kit.system.createSound(nullptr, kModeMemory, &info, &sound));
    // Without the memory flag the first argument is a path, and the info may then be null.
    EXPECT_EQ(kResultFileNotFound,
              kit.system.createSound("/nonexistent/folder/clip.wav", kModeSample, nullptr, &sound));
    EXPECT_EQ(kResultFileNotFound,
              kit.system.createSound("/nonexistent/folder/clip.ogg", kModeStream, nullptr, &sound));
    // One handle served the four failed calls, so this shows that none of them set it.
    EXPECT_TRUE(sound.isNull());
}

TEST_F(AudioKitDecoderTest, AFileSliceDecodesThatSliceOnly)
{
    const EncodedFile wav = WriteStereoTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3000);
    const EncodedFile ogg = WriteStereoTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 5000);
    // Lays the file out as 100 bytes of noise, the WAV, the Ogg and 300 bytes of noise, so a
    // reader that starts too early or runs on too far meets bytes that are not its own.
    std::vector<uint8_t> resources = Noise(100, 9);
    resources.insert(resources.end(), wav.bytes.begin(), wav.bytes.end());
    // Taken before the Ogg is appended, when the size so far is exactly where the Ogg will start.
    const size_t oggOffset = resources.size();
    resources.insert(resources.end(), ogg.bytes.begin(), ogg.bytes.end());
    const std::vector<uint8_t> tail = Noise(300, 10);
    resources.insert(resources.end(), tail.begin(), tail.end());
    const TemporaryFile file(resources);
    const struct
    {
        const char* name;
        size_t offset;
        size_t length;
        unsigned int frames;
    } cases[] = {
        {"the WAV", 100, wav.bytes.size(), 3000},
        {"the Ogg", oggOffset, ogg.bytes.size(), 5000},
    };
    for (const auto& row : cases)
        for (const auto& mode : kModes)
        {
            SCOPED_TRACE(std::string(row.name) + ", " + mode.name);
            // The type is left unknown, so the signature has to be found at the slice's offset and
            // not at the start of the file.
            CreateSoundInfo info = EncodedInfo(row.length, kSoundTypeUnknown);
            info.fileOffset = static_cast<uint32_t>(row.offset);
            Sound sound;
            ASSERT_EQ(kResultOK,
                      kit.system.createSound(file.Path().c_str(), mode.mode, &info, &sound));
            unsigned int frames = 0;
            EXPECT_EQ(kResultOK, sound.getLength(&frames, kTimeUnitPCMFrames));
            EXPECT_EQ(row.frames, frames);
            const std::vector<int16_t> reference = ReadWithSndfile(std::vector<uint8_t>(
                resources.begin() + static_cast<long>(row.offset),
                resources.begin() + static_cast<long>(row.offset + row.length)));
            const std::vector<int16_t> played = PlayedFrames(kit, sound, row.frames + 1024);
            // One bound serves both rows: 2 is what the table at the top allows for Ogg, and the
            // WAV falls under it too.
            EXPECT_GE(2, LargestDifference(played, reference, reference.size()));
            for (size_t i = reference.size(); i < played.size(); ++i)
                ASSERT_EQ(0, played[i]) << "after the slice, at " << i;
            EXPECT_EQ(kResultOK, sound.release());
        }
    CreateSoundInfo beyond = EncodedInfo(10, kSoundTypeUnknown);
    // One byte past the end of the file. The file itself exists, so the error is about the format
    // and not a missing file.
    beyond.fileOffset = static_cast<uint32_t>(resources.size() + 1);
    Sound sound;
    EXPECT_EQ(kResultFormat,
              kit.system.createSound(file.Path().c_str(), kModeSample, &beyond, &sound));
}
} // namespace
