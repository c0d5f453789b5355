/*
 * Checks how channel groups form a tree and what that does to the sound. Most tests build groups
 * on the kit's system and then measure the left output of a known level sent through one of them,
 * so that volumes and effects show up as plain factors on 0.5. Others check which parents are
 * refused and what becomes of channels and child groups when their group is released. Nothing
 * sounds until Mix is called, so the settings made before it hold from the first frame measured.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <gtest/gtest.h>

using namespace audiokit;

namespace
{
class AudioKitChannelGroupTest : public ::testing::Test
{
protected:
    ChannelGroup NewGroup(const char* name)
    {
        // EXPECT is used here because googletest's ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        ChannelGroup group;
        EXPECT_EQ(kResultOK, kit.system.createChannelGroup(name, &group));
        return group;
    }
    // The left output of a full-scale level panned left, in the group.
    float LeftOf(ChannelGroup group)
    {
        // 16384 of 32768 is a level of 0.5. The channel starts paused so that pan and group are in
        // place before its first frame is mixed.
        const Channel channel = kit.Play(kit.PCM16(Level(16384, 2048)), true);
        EXPECT_EQ(kResultOK, channel.setPan(-1.0F));
        EXPECT_EQ(kResultOK, channel.setChannelGroup(group));
        EXPECT_EQ(kResultOK, channel.setPaused(false));
        // The mix is interleaved, so index 0 is the left sample of the first frame. The channel is
        // then stopped, or it would add to the next measurement in the same test.
        const float left = kit.Mix(64)[0];
        EXPECT_EQ(kResultOK, channel.stop());
        return left;
    }

    ManualKit kit;
};

Result Double(DSPState*, float* in, float* out, unsigned int length, int inChannels, int)
{
    // The length counts frames, so the loop runs over length times channels samples.
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(inChannels); ++i)
        out[i] = in[i] * 2.0F;
    return kResultOK;
}

// Adding and doubling give different results in a different order, which is what lets a test tell
// the order of the chain.
Result AddOne(DSPState*, float* in, float* out, unsigned int length, int inChannels, int)
{
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(inChannels); ++i)
        out[i] = in[i] + 1.0F;
    return kResultOK;
}

DSP NewEffect(System system, DSPReadCallback read)
{
    // Zeroed first, so that the read callback is the one field that is set.
    DSPDescription description = {};
    description.read = read;
    DSP effect;
    EXPECT_EQ(kResultOK, system.createDSP(&description, &effect));
    return effect;
}
} // namespace

TEST_F(AudioKitChannelGroupTest, AGroupMixesBesideMasterUntilAGroupAddsIt)
{
    const ChannelGroup master = kit.Master();
    const ChannelGroup group = NewGroup("beside");
    ASSERT_EQ(kResultOK, master.setVolume(0.0F));
    // Master is silent, yet the group is heard at 0.5: a new group has no parent and its sound
    // does not pass through master. Once master has added it, the result is 0.5 * 0 = 0.
    EXPECT_FLOAT_EQ(0.5F, LeftOf(group));
    ChannelGroup parent;
    ASSERT_EQ(kResultOK, group.getParentGroup(&parent));
    EXPECT_TRUE(parent.isNull());
    ASSERT_EQ(kResultOK, master.addGroup(group));
    EXPECT_EQ(0.0F, LeftOf(group));
    ASSERT_EQ(kResultOK, group.getParentGroup(&parent));
    EXPECT_TRUE(parent == master);
    ASSERT_EQ(kResultOK, master.getParentGroup(&parent));
    EXPECT_TRUE(parent.isNull());
}

TEST_F(AudioKitChannelGroupTest, VolumesMultiplyDownTheTree)
{
    const ChannelGroup outer = NewGroup("outer");
    const ChannelGroup inner = NewGroup("inner");
    ASSERT_EQ(kResultOK, outer.addGroup(inner));
    ASSERT_EQ(kResultOK, kit.Master().addGroup(outer));
    ASSERT_EQ(kResultOK, kit.Master().setVolume(0.5F));
    ASSERT_EQ(kResultOK, outer.setVolume(0.5F));
    ASSERT_EQ(kResultOK, inner.setVolume(0.5F));
    // The level of 0.5 passes three volumes of 0.5 from inner, which gives 0.0625, and two from
    // outer, which gives 0.125.
    EXPECT_FLOAT_EQ(0.0625F, LeftOf(inner));
    EXPECT_FLOAT_EQ(0.125F, LeftOf(outer));
}

TEST_F(AudioKitChannelGroupTest, ARefusedTreeIsLeftAsItWas)
{
    const ChannelGroup outer = NewGroup("outer");
    const ChannelGroup inner = NewGroup("inner");
    ASSERT_EQ(kResultOK, outer.addGroup(inner));
    // Refused in turn are a cycle, a group inside itself and master as a child. A null handle gets
    // a different answer, kResultInvalidHandle.
    EXPECT_EQ(kResultInvalidParameter, inner.addGroup(outer));
    EXPECT_EQ(kResultInvalidParameter, inner.addGroup(inner));
    EXPECT_EQ(kResultInvalidParameter, inner.addGroup(kit.Master()));
    EXPECT_EQ(kResultInvalidHandle, inner.addGroup(ChannelGroup()));
    ChannelGroup parent;
    ASSERT_EQ(kResultOK, inner.getParentGroup(&parent));
    EXPECT_TRUE(parent == outer);
    // Four bytes hold three letters and the terminator. A longer name is cut to fit and still
    // answers kResultOK, while a size of zero is refused.
    char name[4];
    ASSERT_EQ(kResultOK, inner.getName(name, sizeof(name)));
    EXPECT_STREQ("inn", name);
    ASSERT_EQ(kResultOK, kit.Master().getName(name, sizeof(name)));
    EXPECT_EQ(kResultInvalidParameter, inner.getName(name, 0));
}

TEST_F(AudioKitChannelGroupTest, AReleasedGroupHandsItsChannelsAndGroupsToMaster)
{
    const ChannelGroup doomed = NewGroup("doomed");
    const ChannelGroup child = NewGroup("child");
    ASSERT_EQ(kResultOK, doomed.addGroup(child));
    // At volume zero the channel would stay silent if it were still mixed through this group, so
    // the sound at the end shows that it has moved.
    ASSERT_EQ(kResultOK, doomed.setVolume(0.0F));
    const Channel channel = kit.Play(kit.PCM16(Level(16384, 4096)));
    ASSERT_EQ(kResultOK, channel.setChannelGroup(doomed));
    ASSERT_EQ(kResultOK, doomed.addDSP(NewEffect(kit.system, Double)));
    ASSERT_EQ(kResultOK, doomed.release());
    EXPECT_EQ(kResultInvalidHandle, doomed.setVolume(1.0F));
    ChannelGroup group;
    ASSERT_EQ(kResultOK, channel.getChannelGroup(&group));
    EXPECT_TRUE(group == kit.Master());
    ASSERT_EQ(kResultOK, child.getParentGroup(&group));
    EXPECT_TRUE(group == kit.Master());
    int count = 0;
    ASSERT_EQ(kResultOK, kit.Master().getNumChannels(&count));
    EXPECT_EQ(1, count);
    // The channel plays at a level of 0.5 with its pan untouched, so the bound asks for a gain
    // above 0.6 without fixing the exact one.
    EXPECT_GT(kit.Mix(64)[0], 0.3F);
}

TEST_F(AudioKitChannelGroupTest, EffectsRunInTheOrderTheyWereAdded)
{
    const ChannelGroup group = NewGroup("chain");
    const DSP doubled = NewEffect(kit.system, Double);
    const DSP raised = NewEffect(kit.system, AddOne);
    ASSERT_EQ(kResultOK, group.addDSP(doubled));
    ASSERT_EQ(kResultOK, group.addDSP(raised));
    // Doubled and then raised, 0.5 becomes 2.0. The mix is read as floats that are not cut off at
    // 1.
    EXPECT_FLOAT_EQ(2.0F * 0.5F + 1.0F, LeftOf(group));
    // Added again, an effect moves to the end of the chain.
    ASSERT_EQ(kResultOK, group.addDSP(doubled));
    // Raised first, 0.5 becomes 1.5 and then 3.0. With the raising effect removed, only the
    // doubling is left and the result is 1.0.
    EXPECT_FLOAT_EQ((0.5F + 1.0F) * 2.0F, LeftOf(group));
    ASSERT_EQ(kResultOK, raised.remove());
    EXPECT_FLOAT_EQ(1.0F, LeftOf(group));
}
