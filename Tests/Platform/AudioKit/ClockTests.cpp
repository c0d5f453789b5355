/*
 * Checks that a channel can be started at an exact value of the mixer's clock. Each test schedules
 * a constant level through StartAt, mixes some frames and looks for the first one that is not
 * silent. The clock moves only as frames are mixed, so the expected frame is the start minus the
 * clock at the beginning of that mix.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <gtest/gtest.h>

using namespace audiokit;

namespace
{
class AudioKitClockTest : public ::testing::Test
{
protected:
    // A paused channel of a constant level, started at the clock value given, under the mixer
    // lock as the engine schedules its starts.
    Channel StartAt(uint64_t start)
    {
        const Channel channel = kit.Play(kit.PCM16(Level(8000, 8192)), true);
        // Setting the delay and ending the pause under one lock makes them a single step for the
        // mixer, which cannot run between them.
        EXPECT_EQ(kResultOK, kit.system.lockDSP());
        // The 64-bit clock value is passed as two 32-bit halves, the high one first.
        EXPECT_EQ(kResultOK,
                  channel.setDelay(kDelayStartAtClock, static_cast<unsigned int>(start >> 32),
                                   static_cast<unsigned int>(start & 0xffffffff)));
        EXPECT_EQ(kResultOK, channel.setPaused(false));
        EXPECT_EQ(kResultOK, kit.system.unlockDSP());
        return channel;
    }

    ManualKit kit;
};
} // namespace

TEST_F(AudioKitClockTest, AStartInsideABlockIsExactToTheFrame)
{
    kit.Mix(300);
    EXPECT_EQ(kResultOK, kit.system.lockDSP());
    // The lock is recursive and kit calls work under it.
    EXPECT_EQ(kResultOK, kit.system.lockDSP());
    const uint64_t clock = kit.Clock();
    EXPECT_EQ(kResultOK, kit.system.unlockDSP());
    EXPECT_EQ(kResultOK, kit.system.unlockDSP());
    // Two locks have been matched by two unlocks, so a third has nothing to release and is
    // refused.
    EXPECT_EQ(kResultInvalidParameter, kit.system.unlockDSP());
    const Channel channel = StartAt(clock + 1000);
    unsigned int high = 0;
    unsigned int low = 0;
    ASSERT_EQ(kResultOK, channel.getDelay(kDelayStartAtClock, &high, &low));
    EXPECT_EQ(clock + 1000, low);
    // The start lies 1000 frames ahead, inside this block of 1024, so the block is silent up to
    // that frame.
    EXPECT_EQ(1000, FirstAudibleFrame(kit.Mix(1024), 2));
}

TEST_F(AudioKitClockTest, StartsCarryAcrossTheLowWord)
{
    // Puts the clock 256 frames before its low word wraps. A start 512 frames ahead then has a
    // high word of 1 and a low word of 256.
    ASSERT_EQ(kResultOK, testhooks::SetDSPClock(kit.system, 0, 0xFFFFFF00u));
    const uint64_t clock = kit.Clock();
    const uint64_t start = clock + 512;
    EXPECT_EQ(1u, start >> 32);
    EXPECT_EQ(256u, start & 0xffffffff);
    StartAt(start);
    EXPECT_EQ(512, FirstAudibleFrame(kit.Mix(1024), 2));
    // 256 of the 1024 frames lead up to the wrap, which leaves 768 after it.
    EXPECT_EQ((uint64_t(1) << 32) + 768, kit.Clock());
}

TEST_F(AudioKitClockTest, WaitsBlocksAndStartsAtOnceWhenPast)
{
    // The start is 2058 frames away, so the first 2048 are silent and the sound begins at frame 10
    // of the next mix.
    const Channel later = StartAt(kit.Clock() + 2048 + 10);
    EXPECT_EQ(-1, FirstAudibleFrame(kit.Mix(2048), 2));
    unsigned int position = 99;
    ASSERT_EQ(kResultOK, later.getPosition(&position, kTimeUnitPCMFrames));
    EXPECT_EQ(0u, position);
    EXPECT_EQ(10, FirstAudibleFrame(kit.Mix(1024), 2));
    ASSERT_EQ(kResultOK, later.stop());
    // The clock stands at 3072 by now, so this start has already passed and the channel sounds
    // from the first frame.
    StartAt(kit.Clock() - 500);
    EXPECT_EQ(0, FirstAudibleFrame(kit.Mix(64), 2));
}

TEST_F(AudioKitClockTest, APausedChannelWaitsPastItsStart)
{
    // The clock passes the start while the channel is paused. The start is not lost, and ending
    // the pause lets the channel sound at once.
    const Channel channel = StartAt(kit.Clock() + 100);
    ASSERT_EQ(kResultOK, channel.setPaused(true));
    EXPECT_EQ(-1, FirstAudibleFrame(kit.Mix(1024), 2));
    ASSERT_EQ(kResultOK, channel.setPaused(false));
    EXPECT_EQ(0, FirstAudibleFrame(kit.Mix(1024), 2));
}
