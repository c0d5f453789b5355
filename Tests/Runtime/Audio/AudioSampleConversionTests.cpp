// The kit's sample formats to and from normalised floats, and a clip's samples read and written
// through them: scale, sign, saturation at full scale, wrapping locks and the refusals.
#include "Tests/Runtime/Audio/AudioClipFixture.h"

#include "Runtime/Audio/Utilities/Conversion.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cstring>
#include <limits>

namespace
{
// Checks the conversion functions on plain arrays first, then the same scaling through a clip's
// SetData and GetData. The array tests run tables of rows and put marker values behind the
// expected output, so a write past the end is noticed. The clip tests start from SilentSample,
// where any non-zero sample must come from the test, and use Samples to see the stored integers
// without going through GetData. Refusals are checked by the logged message and by buffers that
// keep their old values.
class AudioSampleConversionTest : public AudioClipFixture
{
protected:
    // A decompressed mono 16-bit sample of 100 frames of silence.
    AudioClip& SilentSample()
    {
        std::vector<uint8_t> wav;
        std::string error;
        EXPECT_TRUE(
            EncodeSound(kSoundEncodingWav, 1, 8000, std::vector<float>(100, 0.0F), &wav, &error))
            << error;
        StoredClip stored;
        stored.data = wav;
        return ReadClip(stored);
    }
    static std::vector<int16_t> Samples(AudioClip& clip)
    {
        void* part1 = nullptr;
        void* part2 = nullptr;
        unsigned int length1 = 0;
        unsigned int length2 = 0;
        // The lock covers 200 bytes, which is 100 mono frames of two bytes. Starting at 0 and
        // ending at the sound's end it does not wrap, so the first part holds everything. The
        // samples are copied out before the unlock, after which the pointers must not be used.
        EXPECT_EQ(audiokit::kResultOK,
                  clip.GetSound().lock(0, 200, &part1, &part2, &length1, &length2));
        std::vector<int16_t> samples(length1 / 2);
        std::memcpy(samples.data(), part1, length1);
        clip.GetSound().unlock(part1, part2, length1, length2);
        return samples;
    }
};

template <class T>
std::vector<float> ToFloats(int format, const std::vector<T>& bytes)
{
    // The size leaves room for the results and at least one marker of -7 behind them. Three PCM8
    // bytes give 3 / 2 + 4 = 5 slots: three values, then markers. A PCM8 row of more than six
    // bytes would need a larger buffer.
    std::vector<float> floats(bytes.size() * sizeof(T) / 2 + 4, -7.0F);
    ArrayToNormFloat(format, bytes.data(), bytes.data() + bytes.size(), floats.data());
    return floats;
}

TEST_F(AudioSampleConversionTest, IntegerSamplesReadAsScaledFloats)
{
    struct Case
    {
        const char* name;
        int format;
        std::vector<uint8_t> bytes;
        std::vector<float> floats;
    };
    // Each integer is divided by the size of its negative full scale, so the lowest value reads as
    // exactly -1 and the highest stays just under 1. For PCM8, 0x40 is 64 and 64 / 128 = 0.5,
    // while 0x7F gives 127 / 128 = 0.9921875. Multi-byte samples are listed low byte first.
    const Case cases[] = {
        {"PCM8", audiokit::kFormatPCM8, {0x80, 0x40, 0x7F}, {-1.0F, 0.5F, 0.9921875F}},
        {"PCM16", audiokit::kFormatPCM16, {0x00, 0x40, 0x00, 0x80}, {0.5F, -1.0F}},
        {"PCM24 lowest", audiokit::kFormatPCM24, {0x00, 0x00, 0x80}, {-1.0F}},
        {"PCM24 highest", audiokit::kFormatPCM24, {0xFF, 0xFF, 0x7F}, {0.99999988F}},
        {"PCM24 small negative", audiokit::kFormatPCM24, {0xFF, 0xFF, 0xFF}, {-1.0F / 8388608.0F}},
        {"PCM32", audiokit::kFormatPCM32, {0x00, 0x00, 0x00, 0x40}, {0.5F}},
        {"PCM float", audiokit::kFormatPCMFloat, {0x00, 0x00, 0xC0, 0x3E}, {0.375F}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        const std::vector<float> floats = ToFloats(row.format, row.bytes);
        for (size_t i = 0; i < row.floats.size(); ++i)
            EXPECT_FLOAT_EQ(row.floats[i], floats[i]) << i;
        EXPECT_EQ(-7.0F, floats[row.floats.size()]) << "nothing beyond the samples is written";
    }
}

TEST_F(AudioSampleConversionTest, FloatsWriteTruncatedAndSaturated)
{
    struct Case
    {
        const char* name;
        int format;
        std::vector<float> floats;
        std::vector<uint8_t> bytes;
    };
    // Writing multiplies by the same scale, and 1.0 lands one above the highest integer: 128 for
    // PCM8, which is held at 127, as is 2.0. In the toward-zero row, -0.00004 * 32768 is about
    // -1.31 and is stored as -1; rounding down would give -2.
    const Case cases[] = {
        {"PCM8", audiokit::kFormatPCM8, {0.5F, -1.0F, 1.0F, 2.0F}, {0x40, 0x80, 0x7F, 0x7F}},
        {"PCM16 half", audiokit::kFormatPCM16, {0.5F}, {0x00, 0x40}},
        {"PCM16 full scale", audiokit::kFormatPCM16, {1.0F, -1.0F}, {0xFF, 0x7F, 0x00, 0x80}},
        {"PCM16 toward zero", audiokit::kFormatPCM16, {-0.00004F}, {0xFF, 0xFF}},
        {"PCM16 not a number",
         audiokit::kFormatPCM16,
         {std::numeric_limits<float>::quiet_NaN()},
         {0x00, 0x00}},
        {"PCM24", audiokit::kFormatPCM24, {1.0F, -1.0F}, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}},
        {"PCM32 half", audiokit::kFormatPCM32, {0.5F}, {0x00, 0x00, 0x00, 0x40}},
        {"PCM32 full scale",
         audiokit::kFormatPCM32,
         {1.0F, -1.0F},
         {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Two extra bytes of 0xEE follow the expected output, and the first of them must survive
        // the conversion.
        std::vector<uint8_t> bytes(row.bytes.size() + 2, 0xEE);
        ArrayFromNormFloat(row.format, row.floats.data(), row.floats.data() + row.floats.size(),
                           bytes.data());
        EXPECT_EQ(row.bytes, std::vector<uint8_t>(bytes.begin(), bytes.begin() + row.bytes.size()));
        EXPECT_EQ(0xEE, bytes[row.bytes.size()]);
    }
}

TEST_F(AudioSampleConversionTest, OtherFormatsConvertNothing)
{
    const uint8_t bytes[4] = {1, 2, 3, 4};
    float floats[2] = {9.0F, 9.0F};
    LogCapture log;
    ArrayToNormFloat(9, bytes, bytes + 4, floats);
    EXPECT_EQ(9.0F, floats[0]);
    EXPECT_TRUE(log.Contains("Conversion from this format NOT supported"));
    // Cleared so that the last check sees only what the writing direction logs, not the message
    // from reading.
    log.Clear();
    uint8_t written[4] = {};
    ArrayFromNormFloat(audiokit::kFormatNone, floats, floats + 2, written);
    EXPECT_EQ(0, written[0]);
    EXPECT_TRUE(log.Messages().empty()) << "writing is refused silently";
}

TEST_F(AudioSampleConversionTest, ASampleStoresWhatIsSetAndReadsItBack)
{
    AudioClip& clip = SilentSample();
    ASSERT_EQ(100u, clip.GetSampleCount());
    const float written[3] = {0.5F, 1.0F, -1.0F};
    clip.SetData(written, 3, 10);
    const std::vector<int16_t> stored = Samples(clip);
    // 0.5 * 32768 = 16384, found at frame 10 because the third argument of SetData is an offset in
    // frames.
    EXPECT_EQ(16384, stored[10]);
    EXPECT_EQ(32767, stored[11]) << "full scale saturates instead of wrapping";
    EXPECT_EQ(-32768, stored[12]);
    float read[3] = {};
    clip.GetData(read, 3, 10);
    // The half and the negative full scale come back exactly. The middle sample was saturated, so
    // it would read as 32767 / 32768 and not as the 1.0 that was set.
    EXPECT_EQ(0.5F, read[0]);
    EXPECT_EQ(-1.0F, read[2]);
}

TEST_F(AudioSampleConversionTest, ALockThatWrapsFillsFromBothParts)
{
    AudioClip& clip = SilentSample();
    std::vector<float> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 128.0F;
    clip.SetData(ramp.data(), 100, 0);
    std::vector<float> read(100, -9.0F);
    // Reading 100 frames from frame 50 takes frames 50 to 99 first and then wraps to frames 0 to
    // 49.
    clip.GetData(read.data(), 100, 50);
    for (size_t i = 0; i < 50; ++i)
    {
        EXPECT_EQ(ramp[50 + i], read[i]) << i;
        EXPECT_EQ(ramp[i], read[50 + i]) << i;
    }
    // Written over the end, the rest goes to the start.
    const std::vector<float> ones(100, 0.25F);
    // From frame 90, ten samples fill frames 90 to 99 and the other ninety go to frames 0 to 89.
    // The checks take one frame before the wrap and the two ends of the part after it; 0.25 *
    // 32768 = 8192.
    clip.SetData(ones.data(), 100, 90);
    const std::vector<int16_t> stored = Samples(clip);
    EXPECT_EQ(8192, stored[95]);
    EXPECT_EQ(8192, stored[0]);
    EXPECT_EQ(8192, stored[89]);
}

TEST_F(AudioSampleConversionTest, RegionsTheSoundCannotGiveAreRefused)
{
    AudioClip& clip = SilentSample();
    LogCapture log;
    std::vector<float> read(300, -9.0F);
    clip.GetData(read.data(), 300, 0);
    EXPECT_EQ(0.0F, read[99]);
    EXPECT_EQ(-9.0F, read[100]) << "a region longer than the sound reads only the sound";
    std::vector<float> written(300, 0.5F);
    // 300 samples are 600 bytes and the sound holds 200, which leaves the 400 bytes named in the
    // message.
    clip.SetData(written.data(), 300, 0);
    EXPECT_TRUE(log.Contains("Data too long to fit the audioclip. 400 bytes discarded"));
    // The last frame is 99, so offset 100 is the first one outside. Unlike an overlong length, a
    // start beyond the sound is not shortened but reported as an error.
    clip.GetData(read.data(), 1, 100);
    EXPECT_TRUE(log.Contains("A value given to the call is out of its range"));
}

TEST_F(AudioSampleConversionTest, StreamedClipsRefuseSampleAccess)
{
    AudioClip& clip = ReadClip(Stored(kSoundEncodingVorbis, audiokit::kSoundTypeOggVorbis, 1));
    ASSERT_TRUE(clip.IsStreamed());
    LogCapture log;
    float samples[4] = {3.0F, 3.0F, 3.0F, 3.0F};
    // The refusal leaves the caller's buffer alone, so the 3.0 put there beforehand is still
    // present afterwards.
    clip.GetData(samples, 4, 0);
    EXPECT_TRUE(log.Contains("Cannot get data from streamed sample"));
    EXPECT_EQ(3.0F, samples[0]);
    clip.SetData(samples, 4, 0);
    EXPECT_TRUE(log.Contains("Cannot set data on streamed sample"));
}
} // namespace
