/*
 * Checks sounds whose samples come from callbacks or raw memory: how they are read, streamed,
 * looped, locked, validated and released. A Feed hangs on the sound as user data, and ReadRamp
 * fills buffers with a counting ramp, so a mixed sample's value tells which source sample it came
 * from. Plain samples are read on the creating thread, while streams are read on another one, so
 * the test and the callbacks share the Feed under its mutex. Settings that steer the first read
 * must be in place before the sound is created. The later tests cover lock regions, refused
 * records and samples that are not finite or too loud.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace audiokit;

namespace
{
// What a user sound's callbacks were asked, and what they answer: a ramp of floats counting
// samples from the position last set.
struct Feed
{
    // Guards the fields that a stream's callbacks change while the test may look at them. Two stay
    // outside it: sleeping is atomic, and sleepMilliseconds is set before the sound exists.
    std::mutex mutex;
    std::thread::id readerThread;
    unsigned int largestRead = 0;
    int reads = 0;
    float next = 0.0F;
    // How many more reads answer kResultNotReady before the ramp goes on.
    int notReadyLeft = 0;
    std::vector<unsigned int> positions;
    std::atomic<bool> sleeping{false};
    int sleepMilliseconds = 0;
};

// The callbacks get no context except the sound, so the Feed travels as its user data. UserSound
// sets it through info.userData.
Feed* FeedOf(Sound sound)
{
    void* userData = nullptr;
    sound.getUserData(&userData);
    return static_cast<Feed*>(userData);
}

Result ReadRamp(Sound sound, void* data, unsigned int length)
{
    Feed& feed = *FeedOf(sound);
    // Sleeps before taking the mutex, so a slow read doesn't block a test that wants the Feed.
    if (feed.sleepMilliseconds > 0)
    {
        feed.sleeping = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(feed.sleepMilliseconds));
        feed.sleeping = false;
    }
    std::lock_guard<std::mutex> guard(feed.mutex);
    feed.readerThread = std::this_thread::get_id();
    feed.largestRead = std::max(feed.largestRead, length);
    ++feed.reads;
    // A refused read leaves both the buffer and next untouched, so the ramp has no gap when
    // reading resumes.
    if (feed.notReadyLeft > 0)
    {
        --feed.notReadyLeft;
        return kResultNotReady;
    }
    float* samples = static_cast<float*>(data);
    // length is in bytes and a float takes 4. Dividing by 65536, a power of two, keeps the small
    // counts exact: the first sample is 1/65536, the second 2/65536. The count runs over
    // interleaved samples, so in stereo a frame takes two steps.
    for (unsigned int i = 0; i < length / 4; ++i)
        samples[i] = (feed.next += 1.0F) / 65536.0F;
    return kResultOK;
}

Result SetRampPosition(Sound sound, int, unsigned int position, unsigned int)
{
    Feed& feed = *FeedOf(sound);
    std::lock_guard<std::mutex> guard(feed.mutex);
    feed.positions.push_back(position);
    // ReadRamp adds one before it writes, so after a move to 0 the next sample is 1/65536. The
    // position is used as a sample count, which matches frames only for mono sounds.
    feed.next = static_cast<float>(position);
    return kResultOK;
}

class AudioKitUserSoundTest : public ::testing::Test
{
protected:
    Sound UserSound(unsigned int extraMode, int channels, uint32_t frames)
    {
        // The length is in bytes: 10000 stereo frames are 10000 x 2 x 4 = 80000. The stream tests
        // also pass 0 frames, for a stream with no stated length.
        CreateSoundInfo info =
            PCMInfo(channels, 44100, kFormatPCMFloat, frames * static_cast<uint32_t>(channels) * 4);
        info.pcmReadCallback = ReadRamp;
        info.pcmSetPositionCallback = SetRampPosition;
        info.userData = &feed;
        Sound sound;
        EXPECT_EQ(kResultOK, kit.system.createSound(
                                 "generated", kMode2D | kModeUserData | extraMode, &info, &sound));
        return sound;
    }

    // Declared before kit, so it is destroyed after it, and callbacks that run while the kit shuts
    // down still find the Feed.
    Feed feed;
    ManualKit kit;
};
} // namespace

TEST_F(AudioKitUserSoundTest, ASampleIsReadWholeWhenItIsMade)
{
    const Sound sound = UserSound(0, 2, 10000);
    EXPECT_EQ(std::this_thread::get_id(), feed.readerThread);
    // Reads are at most 16384 bytes. The sound's 80000 bytes therefore take four full reads and a
    // last one of 14464, five in all.
    EXPECT_EQ(4096u * 4, feed.largestRead);
    EXPECT_EQ(5, feed.reads);
    void* first = nullptr;
    void* second = nullptr;
    unsigned int firstLength = 0;
    unsigned int secondLength = 0;
    // 16 bytes are four floats, or two stereo frames, holding the ramp's values 1 to 4. The region
    // lies inside the sound, so there is no second part.
    ASSERT_EQ(kResultOK, sound.lock(0, 16, &first, &second, &firstLength, &secondLength));
    EXPECT_EQ(16u, firstLength);
    EXPECT_EQ(0u, secondLength);
    EXPECT_FLOAT_EQ(1.0F / 65536.0F, static_cast<float*>(first)[0]);
    EXPECT_FLOAT_EQ(4.0F / 65536.0F, static_cast<float*>(first)[3]);
    ASSERT_EQ(kResultOK, sound.unlock(first, second, firstLength, secondLength));
    unsigned int length = 0;
    ASSERT_EQ(kResultOK, sound.getLength(&length, kTimeUnitPCMFrames));
    EXPECT_EQ(10000u, length);
}

TEST_F(AudioKitUserSoundTest, AStreamIsReadAheadOnTheStreamThread)
{
    const Sound sound = UserSound(kModeStream, 1, 0);
    const Channel channel = kit.Play(sound);
    // Hard left puts the mono ramp in the left channel at full gain, so frames[i * 2] can be
    // compared with the ramp directly. Nothing is mixed before kit.Mix, so the pan holds from the
    // first frame.
    ASSERT_EQ(kResultOK, channel.setPan(-1.0F));
    const std::vector<float> frames = kit.Mix(10000);
    {
        // The stream thread may still be reading ahead, so the Feed is looked at only under its
        // mutex.
        std::lock_guard<std::mutex> guard(feed.mutex);
        EXPECT_NE(std::this_thread::get_id(), feed.readerThread);
        EXPECT_LE(feed.largestRead, 4096u * 4);
    }
    // Frame i must carry i + 1. A block that was lost, repeated or replaced by silence would shift
    // or break the count.
    for (size_t i = 0; i < 10000; i += 7)
        ASSERT_FLOAT_EQ(static_cast<float>(i + 1) / 65536.0F, frames[i * 2]) << i;
    unsigned int position = 0;
    ASSERT_EQ(kResultOK, channel.getPosition(&position, kTimeUnitPCMFrames));
    EXPECT_EQ(10000u, position);
    void* part = nullptr;
    unsigned int length = 0;
    // A stream doesn't keep its whole sound in memory, so there is no region to lock.
    EXPECT_EQ(kResultWrongMode, sound.lock(0, 4, &part, nullptr, &length, nullptr));
}

TEST_F(AudioKitUserSoundTest, AStreamThatIsNotReadyPlaysSilenceAndGoesOn)
{
    {
        std::lock_guard<std::mutex> guard(feed.mutex);
        // Set before the stream is created, so even its first read finds no data. The count only
        // has to outlast the reads made during the silent mix.
        feed.notReadyLeft = 1000000;
    }
    const Sound sound = UserSound(kModeStream, 1, 0);
    const Channel channel = kit.Play(sound);
    for (float sample : kit.Mix(2048))
        ASSERT_EQ(0.0F, sample);
    bool playing = false;
    ASSERT_EQ(kResultOK, channel.isPlaying(&playing));
    EXPECT_TRUE(playing);
    {
        std::lock_guard<std::mutex> guard(feed.mutex);
        // The stream thread counts this field down at the same time, so the change needs the
        // mutex.
        feed.notReadyLeft = 0;
    }
    const std::vector<float> frames = kit.Mix(1024);
    EXPECT_GT(frames[0], 0.0F);
}

TEST_F(AudioKitUserSoundTest, AStreamPlayedAgainStartsOverOnANewChannel)
{
    const Sound sound = UserSound(kModeStream | kModeLoop, 1, 3000);
    const Channel first = kit.Play(sound);
    kit.Mix(2000);
    const Channel second = kit.Play(sound);
    bool playing = true;
    // Playing a stream again takes it from its earlier channel, whose handle is dead from then on.
    EXPECT_EQ(kResultInvalidHandle, first.isPlaying(&playing));
    ASSERT_EQ(kResultOK, second.setPan(-1.0F));
    const std::vector<float> frames = kit.Mix(4000);
    // The first channel had mixed 2000 frames, yet the new one begins at the ramp's first value
    // rather than at 2001.
    EXPECT_FLOAT_EQ(1.0F / 65536.0F, frames[0]);
    // A looping stream starts over from its start at its end, seamlessly.
    EXPECT_FLOAT_EQ(3000.0F / 65536.0F, frames[2999 * 2]);
    // Frame 2999 carries the last value, 3000, and the very next frame carries 1 again, with no
    // silence between them.
    EXPECT_FLOAT_EQ(1.0F / 65536.0F, frames[3000 * 2]);
    std::lock_guard<std::mutex> guard(feed.mutex);
    ASSERT_GE(feed.positions.size(), 2u);
    EXPECT_EQ(0u, feed.positions[0]);
}

TEST_F(AudioKitUserSoundTest, ReleaseWaitsOutAReadInProgress)
{
    feed.sleepMilliseconds = 30;
    const Sound sound = UserSound(kModeStream, 1, 0);
    // Waits until the stream thread is inside ReadRamp, so that the release really meets a read in
    // progress.
    while (!feed.sleeping)
        std::this_thread::yield();
    ASSERT_EQ(kResultOK, sound.release());
    // The flag falls only after the callback's sleep, so finding it false here shows that release
    // returned after the read had got past it. The user data must stay valid until then.
    EXPECT_FALSE(feed.sleeping);
}

TEST_F(AudioKitUserSoundTest, LockGivesASecondPartWhenTheRegionWraps)
{
    const Sound sound = kit.PCM16(Sine(100.0, 0.5, 500));
    struct Case
    {
        const char* name;
        unsigned int offset;
        unsigned int length;
        unsigned int first;
        unsigned int second;
    };
    // The sound is 500 mono 16-bit frames, 1000 bytes. From 900, a request for 200 gives 100 bytes
    // up to the end and 100 from the start. A request longer than the sound is cut to 1000 bytes,
    // so from 10 it gives 990 and 10.
    const Case cases[] = {{"inside", 100, 200, 200, 0},
                          {"to the end", 800, 200, 200, 0},
                          {"wrapping", 900, 200, 100, 100},
                          {"longer than the sound", 10, 5000, 990, 10}};
    for (const Case& row : cases)
    {
        void* first = nullptr;
        void* second = nullptr;
        unsigned int firstLength = 0;
        unsigned int secondLength = 0;
        ASSERT_EQ(kResultOK,
                  sound.lock(row.offset, row.length, &first, &second, &firstLength, &secondLength))
            << row.name;
        EXPECT_EQ(row.first, firstLength) << row.name;
        EXPECT_EQ(row.second, secondLength) << row.name;
        EXPECT_EQ(row.second != 0, second != nullptr) << row.name;
        void* again = nullptr;
        unsigned int againLength = 0;
        // A sound takes one lock at a time, so a second is refused until the first is undone.
        EXPECT_EQ(kResultInUse, sound.lock(0, 2, &again, nullptr, &againLength, nullptr));
        ASSERT_EQ(kResultOK, sound.unlock(first, second, row.first, row.second)) << row.name;
    }
    void* first = nullptr;
    unsigned int firstLength = 0;
    // Offset 1000 is one past the last byte, so it is refused rather than wrapped to the start.
    EXPECT_EQ(kResultInvalidParameter, sound.lock(1000, 2, &first, nullptr, &firstLength, nullptr));
    // No lock is held at this point, because each row undid its own.
    EXPECT_EQ(kResultInvalidParameter, sound.unlock(first, nullptr, 2, 0));
}

TEST(AudioKitRawPCMTest, RefusesBadRecordsWithoutAllocating)
{
    CountingMemory memory;
    // Installed before the kit is made and taken away after it is gone, so each block is freed
    // through the callbacks that allocated it.
    ASSERT_EQ(kResultOK, SetMemoryCallbacks(&memory));
    {
        ManualKit kit;
        // Counted after the kit has set itself up, so a difference later can come only from the
        // refused calls.
        const long allocations = memory.allocations;
        const std::vector<uint8_t> bytes(4096, 0x11);
        struct Case
        {
            const char* name;
            int channels;
            int frequency;
            int format;
            uint32_t length;
            uint32_t offset;
        };
        // Each row breaks one rule. 1002 bytes don't divide by a stereo 16-bit frame of 4, while
        // 1152 is 64 whole frames of nine channels, so there only the channel count is wrong. The
        // last row's end, 0xFFFFFF00 + 1000, runs 744 past 2^32 and would wrap in 32 bits.
        const Case cases[] = {
            {"a partial frame", 2, 44100, kFormatPCM16, 1002, 0},
            {"no channels", 0, 44100, kFormatPCM16, 1000, 0},
            {"nine channels", 9, 44100, kFormatPCM16, 1152, 0},
            {"no frequency", 1, 0, kFormatPCM16, 1000, 0},
            {"above 192,000 Hz", 1, 192001, kFormatPCM16, 1000, 0},
            {"no format", 1, 44100, kFormatNone, 1000, 0},
            {"an unknown format", 1, 44100, 6, 1000, 0},
            {"no bytes", 1, 44100, kFormatPCM16, 0, 0},
            {"an end past 4 GiB", 1, 44100, kFormatPCM16, 1000, 0xFFFFFF00u},
        };
        for (const Case& row : cases)
        {
            CreateSoundInfo info = PCMInfo(row.channels, row.frequency, row.format, row.length);
            info.fileOffset = row.offset;
            Sound sound;
            EXPECT_EQ(
                kResultInvalidParameter,
                kit.system.createSound(bytes.data(), kModeMemory | kModeRawPCM, &info, &sound))
                << row.name;
            EXPECT_TRUE(sound.isNull()) << row.name;
            if (row.offset == 0)
            {
                EXPECT_EQ(kResultInvalidParameter,
                          kit.system.createSound("user", kModeUserData, &info, &sound))
                    << row.name;
            }
        }
        CreateSoundInfo wrongSize = PCMInfo(1, 44100, kFormatPCM16, 1000);
        // The size field must suit the record; 8 bytes are too few to hold it, although the other
        // values are good.
        wrongSize.size = 8;
        Sound sound;
        EXPECT_EQ(
            kResultInvalidParameter,
            kit.system.createSound(bytes.data(), kModeMemory | kModeRawPCM, &wrongSize, &sound));
        EXPECT_EQ(kResultInvalidParameter,
                  kit.system.createSound(nullptr, kModeMemory | kModeRawPCM, nullptr, &sound));
        EXPECT_EQ(kResultInvalidParameter,
                  kit.system.createSound(bytes.data(), kModeMemory, &wrongSize, &sound));
        EXPECT_EQ(allocations, memory.allocations);
    }
    // Checked once the kit is destroyed, when everything it allocated must have been given back.
    EXPECT_EQ(0, memory.live);
    ASSERT_EQ(kResultOK, SetMemoryCallbacks(nullptr));
}

TEST_F(AudioKitUserSoundTest, FloatsThatAreNotFiniteBecomeSilenceAndLoudOnesAreHeld)
{
    const float nan = std::nanf("");
    // NaN and both infinities become 0, while finite values are held to the range -1024 to 1024.
    // 1000 lies inside it and stays as it is.
    const struct
    {
        float given;
        float stored;
    } cases[] = {
        {0.5F, 0.5F},       {-0.5F, -0.5F},   {nan, 0.0F},          {HUGE_VALF, 0.0F},
        {-HUGE_VALF, 0.0F}, {3e38F, 1024.0F}, {-5000.0F, -1024.0F}, {1000.0F, 1000.0F},
    };
    std::vector<float> samples;
    for (const auto& row : cases)
        samples.push_back(row.given);
    const CreateSoundInfo info =
        PCMInfo(1, 44100, kFormatPCMFloat, static_cast<unsigned int>(samples.size() * 4));
    Sound sound;
    ASSERT_EQ(kResultOK,
              kit.system.createSound(samples.data(), kModeMemory | kModeRawPCM, &info, &sound));
    void* part = nullptr;
    unsigned int length = 0;
    ASSERT_EQ(kResultOK, sound.lock(0, info.length, &part, nullptr, &length, nullptr));
    float* stored = static_cast<float*>(part);
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(cases[i].stored, stored[i]) << i;
    ASSERT_EQ(kResultOK, sound.unlock(part, nullptr, length, 0));

    // A lock that starts and ends inside samples, every byte written 0xFF: the first sample's
    // top bytes make it NaN, the whole ones between are NaN and the last one's three low bytes
    // make 1000 into 2047.99.
    void* inside = nullptr;
    // The lock covers bytes 2 to 30 of 32, so sample 0 keeps its two low bytes and sample 7 its
    // top byte. Unlocking has to check samples that were only partly inside the region too.
    ASSERT_EQ(kResultOK, sound.lock(2, 29, &inside, nullptr, &length, nullptr));
    ASSERT_EQ(29u, length);
    std::memset(inside, 0xFF, length);
    ASSERT_EQ(kResultOK, sound.unlock(inside, nullptr, length, 0));
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(0.0F, stored[i]) << i;
    EXPECT_EQ(1024.0F, stored[7]);
}

TEST_F(AudioKitUserSoundTest, LoudVoicesAtHugeVolumesNeverSumPastAFloat)
{
    const std::vector<float> loud(2048, 1000.0F);
    const CreateSoundInfo info = PCMInfo(1, 44100, kFormatPCMFloat, 2048 * 4);
    for (int voice = 0; voice < 4; ++voice)
    {
        Sound sound;
        ASSERT_EQ(kResultOK,
                  kit.system.createSound(loud.data(), kModeMemory | kModeRawPCM, &info, &sound));
        const Channel channel = kit.Play(sound);
        // One voice alone gives 1000 x 3e38 = 3e41, beyond the largest float of about 3.4e38, so
        // without a limit the mix would hold infinities.
        ASSERT_EQ(kResultOK, channel.setVolume(3e38F));
    }
    const std::vector<float> frames = kit.Mix(1024);
    // 1024 stereo frames are 2048 samples; the check keeps the loop from passing on an empty mix.
    ASSERT_EQ(2048u, frames.size());
    for (float sample : frames)
    {
        ASSERT_TRUE(std::isfinite(sample));
        ASSERT_LE(std::fabs(sample), 1024.0F);
    }
}
