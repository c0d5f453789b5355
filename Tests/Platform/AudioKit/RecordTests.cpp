/*
 * Checks recording into sounds: listing drivers, capturing, looping and refusing unsuitable
 * targets. The fixture installs three fake drivers that deliver a known sine, so recorded samples
 * can be compared with a formula frame by frame. Recording advances with kit.Mix, which makes its
 * position predictable. The last test does without the fixture and opens capture through SDL's
 * dummy driver.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"
#include "Tests/Support/Core/ScopedEnvironment.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace audiokit;

namespace
{
// A whole number of cycles per second matters to the looping case: a frame overwritten one second
// later gets the same value again.
const double kSine = 1000.0;

class AudioKitRecordTest : public ::testing::Test
{
protected:
    // The kit member is built before this body runs, so the fake drivers are installed on a
    // started system. The destructor body likewise clears them before the kit is released.
    AudioKitRecordTest()
    {
        // Two drivers share a name and the third has one too long for the test's buffer, so
        // listing has to cope with duplicates and truncation.
        testhooks::SetFakeRecordDrivers({
            {"Microphone", kCapsPCM16 | kCapsPCMFloat, 8000, 48000, kSine, 0.5F},
            {"Microphone", kCapsPCMFloat, 8000, 48000, kSine, 0.5F},
            {std::string(300, 'n'), kCapsPCM8, 11025, 22050, kSine, 0.5F},
        });
    }
    ~AudioKitRecordTest() override { testhooks::ClearFakeRecordDrivers(); }

    // A user sample of one channel that a recording fills.
    Sound RecordingSound(int format, int frequency, int frames)
    {
        // The bytes of one sample, indexed by the format constant, which must lie between 0 and 5.
        // At 2 bytes, 8,000 frames ask for 16,000 bytes.
        static const int bytes[] = {0, 1, 2, 3, 4, 4};
        const CreateSoundInfo info =
            PCMInfo(1, frequency, format, static_cast<uint32_t>(frames * bytes[format]));
        Sound sound;
        EXPECT_EQ(kResultOK,
                  kit.system.createSound(nullptr, kModeUserData | kMode2D, &info, &sound));
        return sound;
    }

    bool Recording(int id)
    {
        bool recording = false;
        EXPECT_EQ(kResultOK, kit.system.isRecording(id, &recording));
        return recording;
    }

    unsigned int Position(int id)
    {
        unsigned int position = 0;
        EXPECT_EQ(kResultOK, kit.system.getRecordPosition(id, &position));
        return position;
    }

    // The sound's samples as floats.
    std::vector<float> Samples(Sound sound, int format)
    {
        unsigned int bytes = 0;
        EXPECT_EQ(kResultOK, sound.getLength(&bytes, kTimeUnitPCMBytes));
        void* part1 = nullptr;
        void* part2 = nullptr;
        unsigned int length1 = 0;
        unsigned int length2 = 0;
        // The lock starts at 0 and covers the whole length, so the data is expected in the first
        // part and the second is not read.
        EXPECT_EQ(kResultOK, sound.lock(0, bytes, &part1, &part2, &length1, &length2));
        std::vector<float> samples;
        // The step depends on the format, so the loop body advances i. A null first part leaves
        // the result empty.
        for (unsigned int i = 0; part1 != nullptr && i < length1;)
        {
            if (format == kFormatPCM16)
            {
                int16_t value;
                std::memcpy(&value, static_cast<uint8_t*>(part1) + i, 2);
                samples.push_back(value / 32768.0F);
                i += 2;
            }
            else
            {
                // Every format other than PCM16 is read as a 4-byte float, so this helper suits
                // only those two. Copying with memcpy avoids reading through a pointer of another
                // type.
                float value;
                std::memcpy(&value, static_cast<uint8_t*>(part1) + i, 4);
                samples.push_back(value);
                i += 4;
            }
        }
        EXPECT_EQ(kResultOK, sound.unlock(part1, part2, length1, length2));
        return samples;
    }

    ManualKit kit;
};

TEST_F(AudioKitRecordTest, DriversAreListedWithTheirNamesCapsAndFrequencies)
{
    int count = 0;
    ASSERT_EQ(kResultOK, kit.system.getRecordNumDrivers(&count));
    EXPECT_EQ(3, count);
    char name[256];
    ASSERT_EQ(kResultOK, kit.system.getRecordDriverInfo(1, name, sizeof(name)));
    EXPECT_STREQ("Microphone", name);
    ASSERT_EQ(kResultOK, kit.system.getRecordDriverInfo(2, name, sizeof(name)));
    // A 256-byte buffer keeps 255 of the 300 characters and the terminator, just as the 5-byte
    // buffer below keeps four.
    EXPECT_EQ(std::string(255, 'n'), name);
    char shortName[5];
    ASSERT_EQ(kResultOK, kit.system.getRecordDriverInfo(0, shortName, sizeof(shortName)));
    EXPECT_STREQ("Micr", shortName);
    unsigned int caps = 0;
    int minimum = 0;
    int maximum = 0;
    ASSERT_EQ(kResultOK, kit.system.getRecordDriverCaps(2, &caps, &minimum, &maximum));
    EXPECT_EQ(static_cast<unsigned int>(kCapsPCM8), caps);
    EXPECT_EQ(11025, minimum);
    EXPECT_EQ(22050, maximum);
    EXPECT_EQ(kResultInvalidParameter, kit.system.getRecordDriverCaps(3, &caps, nullptr, nullptr));
    EXPECT_EQ(kResultInvalidParameter, kit.system.getRecordDriverInfo(-1, name, sizeof(name)));
}

TEST_F(AudioKitRecordTest, RecordsTheSineResampledIntoTheSoundsFormatAndFrequency)
{
    const struct
    {
        const char* name;
        int format;
        int frequency;
        bool loop;
    } cases[] = {
        {"16-bit at 8,000 Hz", kFormatPCM16, 8000, false},
        {"float at 22,050 Hz, looping", kFormatPCMFloat, 22050, true},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        // As many frames as the frequency make the sound exactly one second long.
        const int frames = row.frequency;
        const Sound sound = RecordingSound(row.format, row.frequency, frames);
        ASSERT_EQ(kResultOK, kit.system.recordStart(0, sound, row.loop));
        EXPECT_TRUE(Recording(0));
        // Half a second at 44,100 Hz: the position should be near 4,000 at 8,000 Hz, or 11,025 at
        // 22,050 Hz. The tolerance of 2 frames allows for resampling.
        kit.Mix(22050);
        EXPECT_NEAR(frames / 2.0, Position(0), 2.0);
        EXPECT_TRUE(Recording(0));
        // This brings the total to one and a half seconds. The plain recording has stopped at the
        // end of the sound, while the looping one has wrapped and stands at the middle again.
        kit.Mix(44100);
        EXPECT_EQ(row.loop, Recording(0));
        EXPECT_NEAR(row.loop ? frames / 2.0 : frames, Position(0), 2.0);
        const std::vector<float> samples = Samples(sound, row.format);
        ASSERT_EQ(static_cast<size_t>(frames), samples.size());
        for (int i = 0; i < frames; ++i)
        {
            // Looping wrote the second half over again, a whole number of cycles on.
            const double expected = 0.5 * std::sin(2.0 * M_PI * kSine * i / row.frequency);
            // At 8,000 Hz a cycle is 8 frames, so frame 2 is expected at the peak of 0.5. The
            // tolerance covers resampling and 16-bit rounding.
            ASSERT_NEAR(expected, samples[static_cast<size_t>(i)], 0.01) << "frame " << i;
        }
        EXPECT_EQ(kResultOK, kit.system.recordStop(0));
        EXPECT_FALSE(Recording(0));
        // Stopping puts the position back to zero, so a caller that needs the recorded length has
        // to read it first.
        EXPECT_EQ(0u, Position(0));
        EXPECT_EQ(kResultOK, sound.release());
    }
}

TEST_F(AudioKitRecordTest, RefusesWhatCannotBeRecordedInto)
{
    // An ordinary sample made from memory serves as the valid target, so each refusal below comes
    // from the driver number or the sound passed with it.
    const Sound sample = kit.PCM16(Level(0, 100));
    EXPECT_EQ(kResultInvalidParameter, kit.system.recordStart(7, sample, false));
    EXPECT_EQ(kResultInvalidHandle, kit.system.recordStart(0, Sound(), false));
    CreateSoundInfo info = PCMInfo(1, 8000, kFormatPCM16, 0);
    Sound stream;
    ASSERT_EQ(kResultOK,
              kit.system.createSound(nullptr, kModeUserData | kModeStream, &info, &stream));
    EXPECT_EQ(kResultWrongMode, kit.system.recordStart(0, stream, false));
    // Releasing the sound ends its recording.
    ASSERT_EQ(kResultOK, kit.system.recordStart(0, sample, true));
    EXPECT_EQ(kResultOK, sample.release());
    EXPECT_FALSE(Recording(0));
    // Mixing once more after the release would bring out a recording that still used the sound.
    kit.Mix(1024);
}

TEST(AudioKitRecordSDLTest, CaptureOpensUnderTheDummyDriver)
{
    // The variable has to be set before the kit starts, so it is declared first; it is then also
    // restored after the kit is gone.
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    ManualKit kit;
    int count = 0;
    ASSERT_EQ(kResultOK, kit.system.getRecordNumDrivers(&count));
    // The exact count is left to SDL, but at least one driver is needed for the calls on driver 0
    // below.
    ASSERT_LE(1, count);
    unsigned int caps = 0;
    ASSERT_EQ(kResultOK, kit.system.getRecordDriverCaps(0, &caps, nullptr, nullptr));
    EXPECT_NE(0u, caps & kCapsPCM16);
    const CreateSoundInfo info = PCMInfo(1, 16000, kFormatPCM16, 16000 * 2);
    Sound sound;
    ASSERT_EQ(kResultOK, kit.system.createSound(nullptr, kModeUserData, &info, &sound));
    ASSERT_EQ(kResultOK, kit.system.recordStart(0, sound, true));
    bool recording = false;
    EXPECT_EQ(kResultOK, kit.system.isRecording(0, &recording));
    EXPECT_TRUE(recording);
    // The captured content is not checked; this only mixes while a capture is open.
    kit.Mix(4096);
    EXPECT_EQ(kResultOK, kit.system.recordStop(0));
    EXPECT_EQ(kResultOK, sound.release());
}
} // namespace
