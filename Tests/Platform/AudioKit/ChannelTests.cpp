/*
 * Checks the life of a single channel, from how it is played and stolen to how its handle goes
 * stale. The tests start sounds on a kit that mixes only when told to, then compare the mixed
 * frames, the reported position and the result codes with values worked out by hand. A channel
 * handle can outlive its channel, and every later call on it then has to answer
 * kResultInvalidHandle. The last two tests run tables of calls that must be refused.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace audiokit;

namespace
{
class AudioKitChannelTest : public ::testing::Test
{
protected:
    // Googletest makes a new fixture object for each test, so each test has its own kit and no
    // channels are left from another.
    ManualKit kit;
};

bool IsPlaying(Channel channel)
{
    bool playing = false;
    // A stale handle also gives false here, because the call itself fails. Tests that must tell a
    // stale handle from another cause look at the result code instead.
    return channel.isPlaying(&playing) == kResultOK && playing;
}

// Fails the running test if the handle is stale, and then returns whatever the call left in
// position.
unsigned int PositionOf(Channel channel, unsigned int timeUnit)
{
    unsigned int position = 0;
    EXPECT_EQ(kResultOK, channel.getPosition(&position, timeUnit));
    return position;
}
} // namespace

TEST_F(AudioKitChannelTest, PlaysASineAtItsGainAndPhase)
{
    const std::vector<int16_t> sine = Sine(441.0, 0.5, 44100);
    const Channel channel = kit.Play(kit.PCM16(sine, 1, 44100, kMode2D | kModeLoop));
    // This channel must add nothing to the mix. If it were mixed, the comparisons below would fail
    // in its first 100 frames.
    const Channel paused = kit.Play(kit.PCM16(Level(20000, 100)), true);
    const std::vector<float> frames = kit.Mix(44100);
    EXPECT_EQ(44100u, kit.Clock());
    ASSERT_EQ(44100u * 2, frames.size());
    float left = 0.0F;
    float right = 0.0F;
    // The expected gains for the centre come from the kit's own pan function, so the test does not
    // depend on a particular pan law.
    StereoPanGains(0.0F, &left, &right);
    // A step of 97 checks 455 of the 44100 frames, spread over the whole second.
    for (size_t i = 0; i < sine.size(); i += 97)
    {
        const float expected = static_cast<float>(sine[i]) / 32768.0F;
        ASSERT_NEAR(expected * left, frames[i * 2], 1e-6F) << i;
        ASSERT_NEAR(expected * right, frames[i * 2 + 1], 1e-6F) << i;
    }
    EXPECT_TRUE(IsPlaying(channel));
    // One whole loop has been played. The remainder accepts a position of 0 as well as one of
    // 44100.
    EXPECT_EQ(0u, PositionOf(channel, kTimeUnitPCMFrames) % 44100);
    EXPECT_EQ(0u, PositionOf(paused, kTimeUnitPCMFrames));
    // A paused channel still counts as playing, although its position has not moved.
    EXPECT_TRUE(IsPlaying(paused));
}

TEST_F(AudioKitChannelTest, StealsTheLeastImportantChannelWhenNoneIsFree)
{
    const Sound sound = kit.PCM16(Level(1000, 64), 1, 44100, kMode2D | kModeLoop);
    std::vector<Channel> channels;
    // This fills all the channels of the kit, whose indices run from 0 to 99, so the next sound
    // can start only by taking one over.
    for (int i = 0; i < 100; ++i)
    {
        channels.push_back(kit.Play(sound));
        // Two channels share the largest priority: the older of them is stolen first.
        ASSERT_EQ(kResultOK, channels.back().setPriority(i == 40 || i == 60 ? 200 : 10));
    }
    Channel newcomer;
    ASSERT_EQ(kResultOK, kit.system.playSound(-1, sound, false, &newcomer));
    // The handle of the stolen channel goes stale at once, although a new sound now plays in its
    // place.
    EXPECT_EQ(kResultInvalidHandle, channels[40].setVolume(1.0F));
    EXPECT_TRUE(IsPlaying(channels[60]));
    EXPECT_TRUE(IsPlaying(newcomer));
    Channel second;
    ASSERT_EQ(kResultOK, kit.system.playSound(-1, sound, false, &second));
    // Channel 60 is now the only one left with priority 200, so it goes next.
    EXPECT_FALSE(IsPlaying(channels[60]));
    // Now every channel is more important than a new one of the default priority.
    ASSERT_EQ(kResultOK, newcomer.setPriority(10));
    // Smaller numbers are more important. 127 is just enough to protect this channel from a
    // newcomer of the default priority.
    ASSERT_EQ(kResultOK, second.setPriority(127));
    Channel refused;
    EXPECT_EQ(kResultNoFreeChannel, kit.system.playSound(-1, sound, false, &refused));
    EXPECT_TRUE(refused.isNull());
    // Index 100 is one past the last channel. An index of -1, as used above, lets the system
    // choose.
    EXPECT_EQ(kResultInvalidParameter, kit.system.playSound(100, sound, false, &refused));
}

TEST_F(AudioKitChannelTest, EndedAndStoppedChannelsGoStale)
{
    const Sound sound = kit.PCM16(Level(1000, 1500));
    const Channel ended = kit.Play(sound);
    const Channel stopped = kit.Play(sound);
    const Channel looping = kit.Play(sound);
    // The loop mode is set on this channel alone, so the other channel of the same sound still
    // ends after its 1500 frames.
    ASSERT_EQ(kResultOK, looping.setMode(kModeLoop));
    ASSERT_EQ(kResultOK, stopped.stop());
    // The sound has 1500 frames, so it is still playing after 1024 and is over within the second
    // block, at 2048.
    kit.Mix(1024);
    EXPECT_TRUE(IsPlaying(ended));
    kit.Mix(1024);
    // Starts as true, so that the check below shows that a failed call still writes false.
    bool playing = true;
    EXPECT_EQ(kResultInvalidHandle, ended.isPlaying(&playing));
    EXPECT_FALSE(playing);
    EXPECT_EQ(kResultInvalidHandle, stopped.stop());
    EXPECT_TRUE(IsPlaying(looping));
    // The looping channel has wrapped once and stands at 2048 - 1500 = 548.
    EXPECT_EQ(2048u - 1500u, PositionOf(looping, kTimeUnitPCMFrames));
    // A released sound takes its channels with it.
    ASSERT_EQ(kResultOK, sound.release());
    EXPECT_EQ(kResultInvalidHandle, looping.setPaused(true));
}

TEST_F(AudioKitChannelTest, NegativeFrequencyPlaysBackwards)
{
    std::vector<int16_t> ramp(2000);
    // The largest value is 1999 * 10 = 19990, which fits in 16 bits.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(i * 10);
    const Channel channel = kit.Play(kit.PCM16(ramp), true);
    // Playing backwards needs frames before the start, so the channel is put on the last one while
    // it is still paused.
    ASSERT_EQ(kResultOK, channel.setPosition(1999, kTimeUnitPCMFrames));
    ASSERT_EQ(kResultOK, channel.setFrequency(-44100.0F));
    ASSERT_EQ(kResultOK, channel.setPan(-1.0F));
    ASSERT_EQ(kResultOK, channel.setPaused(false));
    const std::vector<float> frames = kit.Mix(1000);
    // Backwards, the ramp falls from frame to frame. Only the left samples, at the even indices,
    // are compared.
    for (size_t i = 1; i < 1000; ++i)
        ASSERT_LT(frames[i * 2], frames[(i - 1) * 2]) << i;
    EXPECT_NEAR(19990.0F / 32768.0F, frames[0], 1e-6F);
    // It began at 1999 and has gone back 1000 frames.
    EXPECT_EQ(999u, PositionOf(channel, kTimeUnitPCMFrames));
}

TEST_F(AudioKitChannelTest, KeepsUserDataAndPositionsAsPlayed)
{
    const Sound sound = kit.PCM16(Level(1000, 44100));
    const Channel channel = kit.Play(sound);
    // The alignment keeps the lowest bit of the address zero, so setting it makes an odd value
    // that must come back unchanged. The pointer is only compared and never followed.
    alignas(8) static int record = 0;
    void* tagged = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(&record) | 1);
    ASSERT_EQ(kResultOK, channel.setUserData(tagged));
    kit.Mix(2205);
    void* read = nullptr;
    ASSERT_EQ(kResultOK, channel.getUserData(&read));
    EXPECT_EQ(tagged, read);
    // At 44100 frames a second, 2205 frames are 50 milliseconds, and with one channel of two-byte
    // samples they are 4410 bytes.
    EXPECT_EQ(2205u, PositionOf(channel, kTimeUnitPCMFrames));
    EXPECT_EQ(50u, PositionOf(channel, kTimeUnitMilliseconds));
    EXPECT_EQ(4410u, PositionOf(channel, kTimeUnitPCMBytes));
    ASSERT_EQ(kResultOK, channel.setPosition(500, kTimeUnitMilliseconds));
    EXPECT_EQ(22050u, PositionOf(channel, kTimeUnitPCMFrames));
    // The last valid frame is 44099, so a position equal to the length is refused. Raw bytes are
    // refused as a unit here even for position 0.
    EXPECT_EQ(kResultInvalidParameter, channel.setPosition(44100, kTimeUnitPCMFrames));
    EXPECT_EQ(kResultInvalidParameter, channel.setPosition(0, kTimeUnitRawBytes));
}

TEST_F(AudioKitChannelTest, RefusesValuesThatAreNotFinite)
{
    const Channel channel = kit.Play(kit.PCM16(Level(16384, 4096), 1, 44100, kMode3D));
    const float nan = std::nanf("");
    const float infinity = HUGE_VALF;
    const Vector3 bad = {infinity, 0.0F, 0.0F};
    // The name in each row is printed when its call gives the wrong answer. The last two rows pass
    // finite values that are out of range: a priority of 256 and a delay type of 0.
    const std::vector<std::pair<const char*, std::function<Result()>>> calls = {
        {"volume", [&] { return channel.setVolume(nan); }},
        {"frequency", [&] { return channel.setFrequency(infinity); }},
        {"pan", [&] { return channel.setPan(nan); }},
        {"pan level", [&] { return channel.set3DPanLevel(nan); }},
        {"spread", [&] { return channel.set3DSpread(-infinity); }},
        {"doppler level", [&] { return channel.set3DDopplerLevel(nan); }},
        {"distances", [&] { return channel.set3DMinMaxDistance(nan, 10.0F); }},
        {"position", [&] { return channel.set3DAttributes(&bad, nullptr); }},
        {"velocity", [&] { return channel.set3DAttributes(nullptr, &bad); }},
        {"cone", [&] { return channel.set3DConeSettings(nan, 360.0F, 1.0F); }},
        {"cone orientation", [&] { return channel.set3DConeOrientation(&bad); }},
        {"priority", [&] { return channel.setPriority(256); }},
        {"delay type", [&] { return channel.setDelay(0, 0, 0); }},
    };
    for (const auto& call : calls)
        EXPECT_EQ(kResultInvalidParameter, call.second()) << call.first;
    // The refused volume must not have been stored. A NaN kept anywhere in the channel's settings
    // could also spread into the mix, which is why every sample is checked next.
    float volume = 0.0F;
    ASSERT_EQ(kResultOK, channel.getVolume(&volume));
    EXPECT_EQ(1.0F, volume);
    const std::vector<float> frames = kit.Mix(1024);
    for (float sample : frames)
        ASSERT_TRUE(std::isfinite(sample));
    EXPECT_GT(frames[0], 0.3F);
}

TEST_F(AudioKitChannelTest, NullAndStaleHandlesAnswerInvalidHandle)
{
    // Handles made without a value are null, and calls on them must answer with a code.
    const Channel none;
    const DSP noEffect;
    const ChannelGroup noGroup;
    const Sound noSound;
    // Both start as something other than zero, so the checks at the end show that a failed getter
    // still writes false or 0.
    float value = 1.0F;
    bool flag = true;
    const std::vector<std::pair<const char*, std::function<Result()>>> calls = {
        {"channel stop", [&] { return none.stop(); }},
        {"channel volume", [&] { return none.setVolume(1.0F); }},
        {"channel paused", [&] { return none.getPaused(&flag); }},
        {"channel group", [&] { return none.setChannelGroup(kit.Master()); }},
        {"effect bypass", [&] { return noEffect.setBypass(true); }},
        {"effect release", [&] { return noEffect.release(); }},
        {"effect parameter", [&] { return noEffect.getParameter(0, &value, nullptr, 0); }},
        {"group volume", [&] { return noGroup.setVolume(1.0F); }},
        {"sound release", [&] { return noSound.release(); }},
        {"play nothing", [&] { return kit.system.playSound(-1, noSound, false, nullptr); }},
        {"play no effect", [&] { return kit.system.playDSP(-1, noEffect, false, nullptr); }},
    };
    for (const auto& call : calls)
        EXPECT_EQ(kResultInvalidHandle, call.second()) << call.first;
    EXPECT_FALSE(flag);
    EXPECT_EQ(0.0F, value);
}
