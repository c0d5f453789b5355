/*
 * Checks effects made from read callbacks, both in a group's chain and played as channels of their
 * own. Small callbacks record, replace or spoil the samples they are given, and the tests compare
 * the mix with what those callbacks should have done to it. Most tests mix by hand through the
 * kit. The last two use the null output, whose own thread runs the callbacks, to check that
 * objects can be released while mixing goes on.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace audiokit;

namespace
{
class AudioKitDSPTest : public ::testing::Test
{
protected:
    // The description is zeroed first, so fields that are not set here, such as the parameters,
    // stay empty. A channel count of 0 is the default for effects placed in a chain.
    DSP NewEffect(DSPReadCallback read, void* userData = nullptr, int channels = 0)
    {
        DSPDescription description = {};
        std::snprintf(description.name, sizeof(description.name), "test effect");
        description.read = read;
        description.userData = userData;
        description.channels = channels;
        DSP effect;
        EXPECT_EQ(kResultOK, kit.system.createDSP(&description, &effect));
        return effect;
    }

    ManualKit kit;
};

// What Observe notes about its calls. The count adds up over all of them, while the other fields
// describe only the latest.
struct Seen
{
    int calls = 0;
    unsigned int length = 0;
    int inChannels = 0;
    int outChannels = 0;
    float first[4] = {};
    void* userData = nullptr;
};

Result Observe(DSPState* state, float* in, float*, unsigned int length, int inChannels,
               int outChannels)
{
    void* userData = nullptr;
    // The record is found through the effect's own user data, so a test has to call setUserData
    // before it adds the effect to a chain.
    state->instance.getUserData(&userData);
    Seen& seen = *static_cast<Seen*>(userData);
    ++seen.calls;
    seen.length = length;
    seen.inChannels = inChannels;
    seen.outChannels = outChannels;
    seen.userData = state->pluginData;
    // Four samples are two stereo frames, so a block must hold at least that many. Nothing is
    // written to the output.
    for (int i = 0; i < 4; ++i)
        seen.first[i] = in[i];
    return kResultOK;
}

// Ignores its input and fills the block with a constant 0.25, which is easy to tell from the level
// of 0.5 that the tests play.
Result Generate(DSPState*, float*, float* out, unsigned int length, int, int outChannels)
{
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(outChannels); ++i)
        out[i] = 0.25F;
    return kResultOK;
}

Result WriteNaN(DSPState*, float*, float* out, unsigned int length, int, int outChannels)
{
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(outChannels); ++i)
        out[i] = std::nanf("");
    return kResultOK;
}

// 0 means that Sleep has not been entered, 1 that its first call is still running and 2 that this
// call has finished its wait.
std::atomic<int> gSleeperState{0};

Result Sleep(DSPState*, float*, float*, unsigned int, int, int)
{
    int idle = 0;
    // Only the call that changes 0 to 1 sleeps. Later blocks find 1 or 2 and return at once, so
    // the mixer is held up just once.
    if (!gSleeperState.compare_exchange_strong(idle, 1))
        return kResultOK;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gSleeperState = 2;
    return kResultOK;
}
} // namespace

TEST_F(AudioKitDSPTest, SeesItsGroupsInputInterleaved)
{
    Seen seen;
    const DSP effect = NewEffect(Observe, &seen);
    ASSERT_EQ(kResultOK, effect.setUserData(&seen));
    ASSERT_EQ(kResultOK, kit.Master().addDSP(effect));
    const Channel channel = kit.Play(kit.PCM16(Level(16384, 4096)));
    // Panned right, the left samples are zero and the right ones 0.5, so the order in which the
    // effect sees them is plain.
    ASSERT_EQ(kResultOK, channel.setPan(1.0F));
    const std::vector<float> frames = kit.Mix(1024);
    // The whole mix of 1024 frames reaches the effect as one block.
    EXPECT_EQ(1, seen.calls);
    EXPECT_EQ(1024u, seen.length);
    EXPECT_EQ(2, seen.inChannels);
    EXPECT_EQ(2, seen.outChannels);
    EXPECT_NEAR(0.0F, seen.first[0], 1e-6F);
    EXPECT_FLOAT_EQ(0.5F, seen.first[1]);
    EXPECT_NEAR(0.0F, seen.first[2], 1e-6F);
    EXPECT_FLOAT_EQ(0.5F, seen.first[3]);
    // Written nothing, the output is the input.
    EXPECT_FLOAT_EQ(0.5F, frames[1]);
}

TEST_F(AudioKitDSPTest, BypassPassesTheInputThrough)
{
    const DSP effect = NewEffect(Generate);
    ASSERT_EQ(kResultOK, kit.Master().addDSP(effect));
    const Channel channel = kit.Play(kit.PCM16(Level(16384, 4096)));
    ASSERT_EQ(kResultOK, channel.setPan(-1.0F));
    // The effect replaces the channel's 0.5 with 0.25. Once it is bypassed, the 0.5 comes through
    // again.
    EXPECT_FLOAT_EQ(0.25F, kit.Mix(64)[0]);
    ASSERT_EQ(kResultOK, effect.setBypass(true));
    bool bypass = false;
    ASSERT_EQ(kResultOK, effect.getBypass(&bypass));
    EXPECT_TRUE(bypass);
    EXPECT_FLOAT_EQ(0.5F, kit.Mix(64)[0]);
}

// A group with nothing playing mixes silence, which its effects still take and may fill.
TEST_F(AudioKitDSPTest, RunsOnAGroupWithNothingPlaying)
{
    ChannelGroup quiet;
    ASSERT_EQ(kResultOK, kit.system.createChannelGroup("quiet", &quiet));
    ASSERT_EQ(kResultOK, kit.Master().addGroup(quiet));
    Seen seen;
    const DSP observer = NewEffect(Observe, &seen);
    ASSERT_EQ(kResultOK, observer.setUserData(&seen));
    ASSERT_EQ(kResultOK, quiet.addDSP(observer));
    EXPECT_FLOAT_EQ(0.0F, kit.Mix(64)[0]);
    // The effect was called although no channel plays in its group.
    EXPECT_EQ(1, seen.calls);
    EXPECT_FLOAT_EQ(0.0F, seen.first[0]);

    const DSP generator = NewEffect(Generate);
    ASSERT_EQ(kResultOK, quiet.addDSP(generator));
    EXPECT_FLOAT_EQ(0.25F, kit.Mix(64)[0]);
    ASSERT_EQ(kResultOK, generator.setBypass(true));
    // With the generator bypassed, the group's silence is passed on instead of the last block that
    // was generated.
    EXPECT_FLOAT_EQ(0.0F, kit.Mix(64)[0]);
}

// A group's wave data follows it into silence once its channel has stopped.
TEST_F(AudioKitDSPTest, WaveDataOfAGroupFallsSilentWhenItsChannelStops)
{
    ChannelGroup quiet;
    ASSERT_EQ(kResultOK, kit.system.createChannelGroup("quiet", &quiet));
    ASSERT_EQ(kResultOK, kit.Master().addGroup(quiet));
    const Channel channel = kit.Play(kit.PCM16(Level(16384, 4096)));
    ASSERT_EQ(kResultOK, channel.setChannelGroup(quiet));
    std::vector<float> wave(64, 0.0F);
    // Before anything is mixed only the result code is checked, not the data.
    ASSERT_EQ(kResultOK, quiet.getWaveData(wave.data(), 64, 0));
    kit.Mix(128);
    ASSERT_EQ(kResultOK, quiet.getWaveData(wave.data(), 64, 0));
    // 128 frames were mixed and 64 are read, so the window holds nothing but the playing level.
    EXPECT_GT(std::fabs(wave[63]), 0.1F);
    ASSERT_EQ(kResultOK, channel.stop());
    // These 64 frames are as many as the window holds, so no sample from before the stop remains
    // in it.
    kit.Mix(64);
    ASSERT_EQ(kResultOK, quiet.getWaveData(wave.data(), 64, 0));
    for (float value : wave)
        EXPECT_FLOAT_EQ(0.0F, value);
}

TEST_F(AudioKitDSPTest, PlaysAGeneratorAsAChannel)
{
    // One output channel makes this a mono source, which can then be panned like a sound.
    const DSP effect = NewEffect(Generate, nullptr, 1);
    ASSERT_EQ(kResultOK, kit.Master().addDSP(effect));
    Channel channel;
    // Started paused, so that the pan is set before the first frame.
    ASSERT_EQ(kResultOK, kit.system.playDSP(-1, effect, true, &channel));
    // Played, the effect left the master group's chain.
    ASSERT_EQ(kResultOK, channel.setPan(-1.0F));
    ASSERT_EQ(kResultOK, channel.setPaused(false));
    std::vector<float> frames = kit.Mix(1024);
    EXPECT_FLOAT_EQ(0.25F, frames[0]);
    // A silent right side also shows that the effect no longer runs on master, where it would have
    // filled both sides with 0.25.
    EXPECT_NEAR(0.0F, frames[1], 1e-6F);
    unsigned int position = 0;
    ASSERT_EQ(kResultOK, channel.getPosition(&position, kTimeUnitPCMFrames));
    EXPECT_EQ(1024u, position);
    // Removing the effect ends the channel that played it: the handle goes stale and the mix falls
    // silent.
    ASSERT_EQ(kResultOK, effect.remove());
    EXPECT_EQ(kResultInvalidHandle, channel.setPaused(false));
    frames = kit.Mix(64);
    EXPECT_EQ(0.0F, frames[0]);
}

TEST_F(AudioKitDSPTest, NonFiniteOutputIsSilenced)
{
    ASSERT_EQ(kResultOK, kit.Master().addDSP(NewEffect(WriteNaN)));
    // A sound plays underneath, so the zeros below show that NaN becomes silence and not the
    // effect's input.
    kit.Play(kit.PCM16(Level(16384, 4096)));
    for (float sample : kit.Mix(256))
        ASSERT_EQ(0.0F, sample);
}

TEST_F(AudioKitDSPTest, KeepsParametersWithinTheirRanges)
{
    // Each row gives the lowest value, the highest, the default and the name. The default of 20
    // for the first parameter lies above its highest value, so it is read back as 10.
    const DSPParameterDescription parameters[2] = {{0.0F, 10.0F, 20.0F, "gain"},
                                                   {-1.0F, 1.0F, 0.5F, "tilt"}};
    DSPDescription description = {};
    description.parameterCount = 2;
    description.parameters = parameters;
    DSP effect;
    ASSERT_EQ(kResultOK, kit.system.createDSP(&description, &effect));
    int count = 0;
    ASSERT_EQ(kResultOK, effect.getNumParameters(&count));
    EXPECT_EQ(2, count);
    float value = 0.0F;
    char text[16];
    ASSERT_EQ(kResultOK, effect.getParameter(0, &value, text, sizeof(text)));
    EXPECT_EQ(10.0F, value);
    EXPECT_STREQ("10", text);
    // A value out of range is moved to the nearest limit, here from -5 to -1. NaN has no nearest
    // limit and is refused, as are the indices 2 and -1.
    ASSERT_EQ(kResultOK, effect.setParameter(1, -5.0F));
    ASSERT_EQ(kResultOK, effect.getParameter(1, &value, nullptr, 0));
    EXPECT_EQ(-1.0F, value);
    EXPECT_EQ(kResultInvalidParameter, effect.setParameter(1, std::nanf("")));
    EXPECT_EQ(kResultInvalidParameter, effect.setParameter(2, 0.0F));
    EXPECT_EQ(kResultInvalidParameter, effect.getParameter(-1, &value, nullptr, 0));
    // The refused calls have left the value as it was.
    ASSERT_EQ(kResultOK, effect.getParameter(1, &value, nullptr, 0));
    EXPECT_EQ(-1.0F, value);

    const DSPParameterDescription reversed[1] = {{1.0F, 0.0F, 0.5F, "reversed"}};
    description.parameterCount = 1;
    description.parameters = reversed;
    // A range whose lowest value is above its highest is refused. The handle still named the first
    // effect before this call, and the failure sets it to null.
    EXPECT_EQ(kResultInvalidParameter, kit.system.createDSP(&description, &effect));
    EXPECT_TRUE(effect.isNull());
    // Without parameters, the channel count of 9 is the only thing left to refuse.
    description.parameterCount = 0;
    description.channels = 9;
    EXPECT_EQ(kResultInvalidParameter, kit.system.createDSP(&description, &effect));
}

TEST(AudioKitDSPThreadTest, ReleaseReturnsOnlyAfterARunningCallback)
{
    System system;
    ASSERT_EQ(kResultOK, CreateSystem(&system));
    ASSERT_EQ(kResultOK, system.setOutput(kOutputNull));
    ASSERT_EQ(kResultOK, system.init(100, 0, nullptr));
    DSPDescription description = {};
    description.read = Sleep;
    DSP effect;
    ASSERT_EQ(kResultOK, system.createDSP(&description, &effect));
    // Reset before the effect joins the chain, because the mixing thread may call it straight
    // after that, and a repeated run would otherwise still find 2.
    gSleeperState = 0;
    ChannelGroup master;
    ASSERT_EQ(kResultOK, system.getMasterChannelGroup(&master));
    ASSERT_EQ(kResultOK, master.addDSP(effect));
    // Waits until the mixing thread is inside the callback, so that the release below falls into
    // its sleep of 50 milliseconds.
    while (gSleeperState == 0)
        std::this_thread::yield();
    ASSERT_EQ(kResultOK, effect.release());
    // If the release had returned early, the state would still be 1.
    EXPECT_EQ(2, gSleeperState.load());
    ASSERT_EQ(kResultOK, system.release());
}

// Objects made, played and released while the null output's thread mixes them.
TEST(AudioKitDSPThreadTest, CreatesAndReleasesWhileMixing)
{
    System system;
    ASSERT_EQ(kResultOK, CreateSystem(&system));
    ASSERT_EQ(kResultOK, system.setOutput(kOutputNull));
    // Small blocks make the thread mix often, so that more of the calls below meet it at work. The
    // size is set before init.
    ASSERT_EQ(kResultOK, system.setDSPBufferSize(64, 2));
    ASSERT_EQ(kResultOK, system.init(32, 0, nullptr));
    ChannelGroup master;
    ASSERT_EQ(kResultOK, system.getMasterChannelGroup(&master));
    const std::vector<int16_t> samples = Sine(300.0, 0.3, 500);
    // The 500 samples of two bytes each make up the 1000 bytes given here.
    const CreateSoundInfo info = PCMInfo(1, 44100, kFormatPCM16, 1000);
    DSPDescription description = {};
    description.read = Generate;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (int round = 0; std::chrono::steady_clock::now() < end; ++round)
    {
        Sound sound;
        ASSERT_EQ(kResultOK, system.createSound(samples.data(), kModeMemory | kModeRawPCM | kMode3D,
                                                &info, &sound));
        ChannelGroup group;
        ASSERT_EQ(kResultOK, system.createChannelGroup("round", &group));
        ASSERT_EQ(kResultOK, master.addGroup(group));
        DSP effect;
        ASSERT_EQ(kResultOK, system.createDSP(&description, &effect));
        ASSERT_EQ(kResultOK, group.addDSP(effect));
        Channel channel;
        ASSERT_EQ(kResultOK, system.playSound(-1, sound, false, &channel));
        ASSERT_EQ(kResultOK, channel.setChannelGroup(group));
        DSP played;
        ASSERT_EQ(kResultOK, system.createDSP(&description, &played));
        // The caller may pass null when it does not need the channel's handle.
        ASSERT_EQ(kResultOK, system.playDSP(-1, played, false, nullptr));
        // A short wait gives the mixing thread time to take up the new objects before they are
        // released.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Even rounds release the sound while its channel is still in the group, and odd rounds
        // release it last, after the group has handed that channel to master.
        if (round % 2 == 0)
        {
            ASSERT_EQ(kResultOK, sound.release());
        }
        // The group goes while the effect is still in its chain. The effect is not released with
        // it, so its own release must still succeed.
        ASSERT_EQ(kResultOK, group.release());
        ASSERT_EQ(kResultOK, effect.release());
        ASSERT_EQ(kResultOK, played.release());
        if (round % 2 != 0)
        {
            ASSERT_EQ(kResultOK, sound.release());
        }
    }
    ASSERT_EQ(kResultOK, system.release());
}
