// One-shots beside a source's main channel: their tagged user data, their volume, their start at
// once, their reaping, and the player's pause of sources and their one-shots.
#include "Tests/Runtime/Audio/AudioSourceFixture.h"

namespace
{
class AudioSourceOneShotTest : public AudioSourceFixture
{
protected:
    // Hides the fixture's overload for channels, which is why the call below names the base class.
    static bool Paused(const AudioSource::OneShot* oneShot)
    {
        return AudioSourceFixture::Paused(oneShot->channel);
    }
};

TEST_F(AudioSourceOneShotTest, AOneShotStartsAtOnceAtItsScaledVolumeAndIsReapedWhenEnded)
{
    AudioSource& source = NewSource();
    source.SetVolume(0.5F);
    AudioClip& clip = ToneClip(440.0, 0.05);
    source.PlayOneShot(clip, 0.5F);
    ASSERT_EQ(1u, source.GetOneShots().size());
    const AudioSource::OneShot* oneShot = source.GetOneShots().front();
    void* userData = nullptr;
    oneShot->channel.getUserData(&userData);
    // The user data is the one-shot's address with the lowest bit set as a tag. Alignment keeps
    // that bit clear in a real address, so the tag loses nothing.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(oneShot) | 1u, reinterpret_cast<uintptr_t>(userData));
    float volume = 0.0F;
    oneShot->channel.getVolume(&volume);
    // The source's volume times the one-shot's scale: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(0.25F, volume);
    EXPECT_FALSE(Paused(oneShot)) << "never delayed";
    EXPECT_TRUE(source.m_Channel.isNull()) << "a stopped source starts no main channel";
    EXPECT_TRUE(source.m_Node.IsInList()) << "it joins the playing list to be reaped";
    EXPECT_TRUE(GroupOf(oneShot->channel) == source.GetWetGroup());
    // No manager update has run since PlayOneShot, so sound here shows that a one-shot does not
    // wait for the scheduled start.
    EXPECT_GT(Peak(Mix(1024)), 0.05F);

    // The clip has 0.05 * 44100 = 2205 samples, well under what has been mixed by now.
    Mix(8192);
    source.Update();
    EXPECT_TRUE(source.GetOneShots().empty()) << "reaped in the update that finds it ended";
}

TEST_F(AudioSourceOneShotTest, AOneShotWithoutAChannelLeavesNothing)
{
    AudioSource& source = NewSource();
    AudioClip& clip = ToneClip();
    // The kit refuses the channel, and the failed one-shot must leave neither an entry nor a
    // source in the playing list.
    audiokit::testhooks::InjectFault("System::playSound", audiokit::kResultNoFreeChannel);
    source.PlayOneShot(clip, 1.0F);
    EXPECT_TRUE(source.GetOneShots().empty());
    EXPECT_FALSE(source.m_Node.IsInList());
}

TEST_F(AudioSourceOneShotTest, ThePlayersPauseResumesWhatPlayedAndLeavesAScriptsPause)
{
    AudioSource* sources[3] = {&NewSource("One"), &NewSource("Two"), &NewSource("Held")};
    for (AudioSource* source : sources)
    {
        source->SetAudioClip(&ToneClip());
        source->SetLoop(true);
        source->Play(0);
        // One second is long enough for the one-shot to outlast the mix below, so it is still
        // there to be resumed.
        source->PlayOneShot(ToneClip(660.0, 1.0), 1.0F);
    }
    StartScheduled();
    // The script's pause comes before the player's, so the manager has to tell the two apart when
    // it resumes.
    sources[2]->Pause();
    manager->SetPause(true);
    for (AudioSource* source : sources)
    {
        EXPECT_FALSE(source->IsPlaying()) << source->GetName();
        EXPECT_TRUE(Paused(source->GetOneShots().front())) << source->GetName();
    }
    EXPECT_LT(Peak(Mix(1024)), 0.0001F);
    manager->SetPause(false);
    EXPECT_TRUE(sources[0]->IsPlaying());
    EXPECT_TRUE(sources[1]->IsPlaying());
    EXPECT_FALSE(sources[2]->IsPlaying()) << "its script's pause stays";
    // The held source is included: its one-shot resumes even though its main channel stays paused.
    for (AudioSource* source : sources)
        EXPECT_FALSE(Paused(source->GetOneShots().front())) << source->GetName();
}
} // namespace
