// The source's playback on the manual output: its play states, sample-exact delayed starts, its
// dry and wet groups with the filter chain, the consistency clamps of loaded records, its life
// with its game object, and one-shots.
#include "Tests/Runtime/Audio/AudioSourceFixture.h"

#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Adds nothing to the fixture; a class of its own gives these tests a suite name of their own.
class AudioSourceTest : public AudioSourceFixture
{
};

TEST_F(AudioSourceTest, PlayRestartsAPlayingSourceAndResumesAPausedOne)
{
    AudioSource& source = NewSource();
    source.SetAudioClip(&ToneClip());
    source.SetLoop(true);
    source.Play(0);
    EXPECT_TRUE(source.IsPlaying()) << "playing from the call on";
    StartScheduled();
    Mix(4096);
    // The handle is kept to tell a resumed channel, which compares equal, from a restarted one,
    // which does not.
    const audiokit::Channel first = source.m_Channel;
    EXPECT_GT(source.GetSamplePosition(), 0u);

    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    source.Play(0);
    EXPECT_TRUE(source.m_Channel == first) << "a paused source resumes its channel";
    EXPECT_FALSE(Paused(first));
    EXPECT_TRUE(source.IsPlaying());

    source.SetSamplePosition(0);
    source.Play(0);
    EXPECT_FALSE(source.m_Channel == first) << "a playing source starts again";
    // Starts as true so that the check below cannot pass on a variable the call left untouched.
    bool firstPlaying = true;
    first.isPlaying(&firstPlaying);
    EXPECT_FALSE(firstPlaying);
    StartScheduled();
    // Nothing has been mixed since the restart, so the new channel still stands at its first
    // sample.
    EXPECT_EQ(0u, source.GetSamplePosition());
}

TEST_F(AudioSourceTest, IsPlayingHoldsThroughADelayAndEndsWithTheClip)
{
    AudioSource& source = NewSource();
    source.SetAudioClip(&ToneClip(440.0, 0.05));
    // The delay is far longer than the 4096 frames mixed below, so the clip cannot have begun when
    // the state is checked.
    source.Play(100000);
    EXPECT_TRUE(source.IsPlaying());
    StartScheduled();
    Mix(4096);
    EXPECT_TRUE(source.IsPlaying()) << "still waiting for its start";
    // Ends the waiting playback, so that the next Play starts afresh without a delay.
    source.Stop(true);
    source.Play(0);
    StartScheduled();
    Mix(8192);
    // The 2205 samples of the clip have run out within the 8192 mixed. The state is already right
    // before Update, which only lets go of the handle.
    EXPECT_FALSE(source.IsPlaying()) << "a clip that does not loop has ended";
    source.Update();
    EXPECT_TRUE(source.m_Channel.isNull()) << "the update drops the ended channel";
}

TEST_F(AudioSourceTest, ADelayedStartBeginsExactlyThatManyFramesAfterTheClock)
{
    AudioSource& source = NewSource();
    source.SetAudioClip(&ToneClip());
    source.Play(44100);
    // The clock is set between Play and the update that starts the channel. The expected 5000 +
    // 44100 = 49100 therefore shows that the delay counts from the clock at the start, not from
    // the call of Play.
    ASSERT_EQ(audiokit::kResultOK,
              audiokit::testhooks::SetDSPClock(manager->GetKitSystem(), 0, 5000));
    StartScheduled();
    // Preset to 1 so that the expected 0 has to come from getDelay.
    unsigned int high = 1;
    unsigned int low = 0;
    source.m_Channel.getDelay(audiokit::kDelayStartAtClock, &high, &low);
    EXPECT_EQ(0u, high);
    EXPECT_EQ(5000u + 44100u, low);
    // The channel runs unpaused while it waits; the start clock alone holds the sound back.
    EXPECT_FALSE(Paused(source.m_Channel));
}

TEST_F(AudioSourceTest, APauseInTheFrameOfAPlayKeepsTheChannelPaused)
{
    AudioSource& source = NewSource();
    source.SetAudioClip(&ToneClip());
    source.Play(1000);
    // Play has only scheduled the start at this point, and the update that carries it out must not
    // undo the pause.
    source.Pause();
    StartScheduled();
    EXPECT_TRUE(Paused(source.m_Channel));
    // The delay of 1000 would be over within these 4096 frames, so the silence is due to the
    // pause.
    EXPECT_LT(Peak(Mix(4096)), 0.0001F);
}

TEST_F(AudioSourceTest, WarningsOfPlay)
{
    LogCapture log;
    AudioSource& silent = NewSource("Silent");
    silent.Play(0);
    EXPECT_TRUE(silent.m_Channel.isNull());
    EXPECT_TRUE(log.Messages().empty()) << "no clip and no filter play nothing, silently";

    AudioSource& filtered = NewSource("Filtered");
    // A built-in filter is not a custom one: it makes no sound of its own, so without a clip there
    // is nothing to play. Unlike the bare source above, this one gets a warning that names its
    // game object.
    Add<AudioLowPassFilter>(*filtered.GetGameObject());
    filtered.Play(0);
    EXPECT_TRUE(filtered.m_Channel.isNull());
    EXPECT_TRUE(log.Contains("Only custom filters can be played. Please add a custom filter or "
                             "an audioclip to the audiosource (Filtered)."));

    AudioSource& disabled = NewSource("Disabled");
    disabled.SetAudioClip(&ToneClip());
    // Being disabled brings a warning but does not stop Play; the channel is created as usual.
    disabled.SetEnabled(false);
    disabled.Play(0);
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));
    EXPECT_FALSE(disabled.m_Channel.isNull()) << "it plays all the same";
}

TEST_F(AudioSourceTest, TheClipAndTheStartPosition)
{
    AudioSource& source = NewSource();
    AudioClip& clip = ToneClip();
    source.SetAudioClip(&clip);
    source.SetSecPosition(0.25F);
    // 0.25 s * 44100 samples per second = 11025. There is no channel yet, so the source itself has
    // to hold the position.
    EXPECT_EQ(11025u, source.GetSamplePosition()) << "kept for the next Play";
    source.Play(0);
    StartScheduled();
    EXPECT_EQ(11025u, source.GetSamplePosition());
    source.SetAudioClip(&clip);
    EXPECT_TRUE(source.IsPlaying()) << "the same clip does not stop it";
    source.SetAudioClip(nullptr);
    EXPECT_FALSE(source.IsPlaying());
    source.SetSecPosition(1.0F);
    EXPECT_EQ(0u, source.GetSamplePosition()) << "without a clip the start is 0";

    source.SetAudioClip(&clip);
    // Converting a float outside the range of unsigned int is undefined in C++, so the position
    // has to be limited first: negative values and NaN become 0, and too large ones the greatest
    // unsigned value.
    const float hostile[] = {-1.0F, std::numeric_limits<float>::quiet_NaN(), 1e30F};
    const unsigned int saturated[] = {0u, 0u, 0xFFFFFFFFu};
    for (int row = 0; row < 3; ++row)
    {
        source.SetSecPosition(hostile[row]);
        EXPECT_EQ(saturated[row], source.GetSamplePosition()) << hostile[row];
    }
}

TEST_F(AudioSourceTest, ChannelsSitInTheWetGroupOrTheDryOneUnderTheRightParent)
{
    AudioSource& source = NewSource();
    source.SetAudioClip(&ToneClip());
    source.Play(0);
    EXPECT_EQ("Dry Group", GroupName(source.GetDryGroup()));
    EXPECT_EQ("Wet Group", GroupName(source.GetWetGroup()));
    EXPECT_TRUE(ParentOf(source.GetDryGroup()) == manager->GetMasterGroup());
    EXPECT_TRUE(ParentOf(source.GetWetGroup()) == manager->GetMasterGroup());
    EXPECT_TRUE(GroupOf(source.m_Channel) == source.GetWetGroup());
    // The switch moves the channel that is already playing; no new Play is needed.
    source.SetBypassEffect(true);
    EXPECT_TRUE(GroupOf(source.m_Channel) == source.GetDryGroup());
    // Both groups move to the other parent, not just the one that holds the channel at the moment.
    source.SetIgnoreListenerVolume(true);
    EXPECT_TRUE(ParentOf(source.GetDryGroup()) == manager->GetIgnoreListenerVolumeGroup());
    EXPECT_TRUE(ParentOf(source.GetWetGroup()) == manager->GetIgnoreListenerVolumeGroup());
}

TEST_F(AudioSourceTest, TheListenerVolumeSilencesOnlySourcesThatHeedIt)
{
    AudioSource& heeding = NewSource("Heeding");
    heeding.SetAudioClip(&ToneClip());
    heeding.SetLoop(true);
    heeding.Play(0);
    StartScheduled();
    manager->SetVolume(0.0F);
    EXPECT_LT(Peak(Mix(2048)), 0.0001F);
    // The manager's volume is still 0, so the tone can only come back because the playing source's
    // groups left the parent which that volume silences.
    heeding.SetIgnoreListenerVolume(true);
    EXPECT_GT(Peak(Mix(2048)), 0.05F);
}

TEST_F(AudioSourceTest, FiltersSitOnTheWetGroupInComponentOrderAndJoinAtOnce)
{
    AudioSource& source = NewSource();
    Vektu::GameObject& gameObject = *source.GetGameObject();
    AudioEchoFilter& echo = Add<AudioEchoFilter>(gameObject);
    source.SetAudioClip(&ToneClip());
    source.SetLoop(true);
    audiokit::testhooks::StartCallRecord();
    source.Play(0);
    StartScheduled();
    // The call record writes handles as text, so the expected arguments are built in the same
    // "#generation" form.
    const std::string wet = Handle(source.GetWetGroup().generation);
    EXPECT_EQ(wet + ", " + Handle(echo.GetDSP().generation), ArgumentsOf("ChannelGroup::addDSP"));

    // A fresh record leaves out the calls of Play and keeps just those made by adding the second
    // filter.
    audiokit::testhooks::StartCallRecord();
    AudioLowPassFilter& lowPass = Add<AudioLowPassFilter>(gameObject);
    std::vector<std::string> added;
    for (const audiokit::testhooks::RecordedCall& call : audiokit::testhooks::GetRecordedCalls())
        if (call.name == "ChannelGroup::addDSP")
            added.push_back(call.arguments);
    // The echo appears again although it was already on the group: the whole chain is added anew
    // in component order, and the new filter is not simply put at one end.
    const std::vector<std::string> expected = {
        wet + ", " + Handle(echo.GetDSP().generation),
        wet + ", " + Handle(lowPass.GetDSP().generation),
    };
    EXPECT_EQ(expected, added) << "added to a playing source, the filter joins in order";
}

TEST_F(AudioSourceTest, ALowPassOnTheGameObjectQuietensAHighTone)
{
    AudioSource& source = NewSource();
    source.SetAudioClip(&ToneClip(8000.0, 1.0));
    source.SetLoop(true);
    source.Play(0);
    StartScheduled();
    Mix(2048);
    // The level without the filter is the reference for the ratio below; the mix before it is
    // discarded to let the start pass.
    const double open = RootMeanSquare(Mix(8192), 0);
    AudioLowPassFilter& lowPass = Add<AudioLowPassFilter>(*source.GetGameObject());
    lowPass.SetCutoffFrequency(1000.0F);
    lowPass.Update();
    // Discarded, so that the change of cutoff does not count towards the filtered level.
    Mix(4096);
    const double filtered = RootMeanSquare(Mix(8192), 0);
    // Guards the division and the logarithm: against a silent reference the comparison would mean
    // nothing.
    ASSERT_GT(open, 0.01);
    // -20 dB is a tenth of the amplitude. The tone lies three octaves above the cutoff, since 8000
    // / 1000 = 8.
    EXPECT_LT(20.0 * std::log10(filtered / open), -20.0);
}

TEST_F(AudioSourceTest, StoredCurveKeysWithoutAFiniteTimeAreDropped)
{
    AudioSource& source = NewSource();
    // One kind of non-finite time for each of the three curves.
    const float times[] = {std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    AnimationCurveTpl<float>* curves[] = {&source.GetCustomRolloffCurve(),
                                          &source.GetCustomPanLevelCurve(),
                                          &source.GetCustomSpreadCurve()};
    std::vector<int> counts;
    for (int i = 0; i < 3; ++i)
    {
        // Counted before the bad key goes in, as this is the number that has to be left after
        // loading.
        counts.push_back(curves[i]->GetKeyCount());
        const AnimationCurveTpl<float>::Keyframe key(times[i], 0.5F);
        // The key goes straight into the container, so that it reaches the stored bytes. The two
        // pointers form a range of one element.
        curves[i]->GetKeys().insert(curves[i]->GetKeys().end(), &key, &key + 1);
    }
    AudioSource& loaded = NewSource();
    // Writing one source and reading the bytes into another takes the keys through the loading
    // path, where the bad ones are dropped.
    ReadObject(loaded, WriteObject(source));
    const AnimationCurveTpl<float>* read[] = {&loaded.GetCustomRolloffCurve(),
                                              &loaded.GetCustomPanLevelCurve(),
                                              &loaded.GetCustomSpreadCurve()};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(counts[i], read[i]->GetKeyCount());
        for (const AnimationCurveTpl<float>::Keyframe& key : read[i]->GetKeys())
            EXPECT_TRUE(std::isfinite(key.time));
    }
}

TEST_F(AudioSourceTest, LoadedValuesAreHeldByTheConsistencyCheck)
{
    AudioSource& source = NewSource();
    const dynamic_array<unsigned char> stored = WriteObject(source);
    // Doppler level, minimum, maximum and pan as the source writes them.
    const float defaults[4] = {1.0F, 1.0F, 500.0F, 0.0F};
    // Finds the four neighbouring floats by their default values and thus needs no fixed offset
    // into the record. The step of 4 relies on the fields being aligned to four bytes.
    size_t at = 0;
    while (at + sizeof(defaults) <= stored.size() &&
           std::memcmp(stored.data() + at, defaults, sizeof(defaults)) != 0)
        at += 4;
    // The loop also ends when nothing matches, and then at + 16 is past the end. This stops the
    // test before it overwrites bytes that do not belong to the four values.
    ASSERT_LT(at + sizeof(defaults), stored.size());
    struct Case
    {
        float doppler, minimum, maximum, pan;
        float wantDoppler, wantMinimum, wantMaximum, wantPan;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Finite values are clamped: doppler 9 to 5, pan -4 to -1, minimum -2 to 0, and a maximum of 3
    // goes just above its minimum of 5. Non-finite ones return to the defaults 1, 1, 500 and 0, so
    // an infinite pan becomes 0 and not 1.
    const Case cases[] = {
        {9.0F, 5.0F, 3.0F, -4.0F, 5.0F, 5.0F, 5.000001F, -1.0F},
        {nan, nan, nan, nan, 1.0F, 1.0F, 500.0F, 0.0F},
        {-infinity, -2.0F, infinity, infinity, 1.0F, 0.0F, 500.0F, 0.0F},
    };
    for (const Case& row : cases)
    {
        // Each row patches a fresh copy, so no value of an earlier row is carried over.
        dynamic_array<unsigned char> bytes = stored;
        const float values[4] = {row.doppler, row.minimum, row.maximum, row.pan};
        std::memcpy(bytes.data() + at, values, sizeof(values));
        ReadObject(source, bytes);
        source.CheckConsistency();
        EXPECT_EQ(row.wantDoppler, source.GetDopplerLevel()) << row.doppler;
        EXPECT_EQ(row.wantMinimum, source.GetMinDistance()) << row.minimum;
        EXPECT_FLOAT_EQ(row.wantMaximum, source.GetMaxDistance()) << row.maximum;
        EXPECT_EQ(row.wantPan, source.GetPan()) << row.pan;
    }

    // Written through the key itself, the value of 1.5 goes past the clamp in SetPanLevel and is
    // left for the consistency check.
    source.GetCustomPanLevelCurve().GetKey(0).value = 1.5F;
    AnimationCurveTpl<float>& rolloff = source.GetCustomRolloffCurve();
    // An emptied roll-off curve gets two keys back, falling from 1 at time 0 to 0 at time 1.
    rolloff.RemoveKeys(rolloff.GetKeys().begin(), rolloff.GetKeys().end());
    source.CheckConsistency();
    EXPECT_EQ(1.0F, source.GetPanLevel());
    ASSERT_EQ(2, rolloff.GetKeyCount());
    EXPECT_EQ(0.0F, rolloff.GetKey(0).time);
    EXPECT_EQ(1.0F, rolloff.GetKey(0).value);
    EXPECT_EQ(1.0F, rolloff.GetKey(1).time);
    EXPECT_EQ(0.0F, rolloff.GetKey(1).value);
}

TEST_F(AudioSourceTest, TheSourceLivesWithItsGameObject)
{
    AudioSource& kept = NewSource("Kept");
    kept.SetAudioClip(&ToneClip());
    kept.SetLoop(true);
    kept.Play(0);
    StartScheduled();
    kept.GetGameObject()->Deactivate(kDeactivateForLevelLoad);
    EXPECT_TRUE(kept.IsPlaying()) << "kept across a level load";
    kept.GetGameObject()->Activate();
    EXPECT_TRUE(kept.IsPlaying());

    // An ordinary deactivation, unlike the one for a level load, stops the sound and releases both
    // groups.
    kept.GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(kept.IsPlaying());
    EXPECT_TRUE(kept.GetDryGroup().isNull());
    EXPECT_TRUE(kept.GetWetGroup().isNull());

    AudioSource& awake = NewSource("Awake");
    awake.SetAudioClip(&ToneClip());
    awake.SetPlayOnAwake(true);
    // The source was enabled before the flag was set, so it has to be disabled and enabled again
    // for the flag to take effect.
    awake.SetEnabled(false);
    awake.SetEnabled(true);
    EXPECT_TRUE(awake.IsPlaying()) << "it plays at each enabling";
    awake.SetEnabled(false);
    EXPECT_FALSE(awake.IsPlaying());
    awake.SetEnabled(true);
    EXPECT_TRUE(awake.IsPlaying());
}

TEST_F(AudioSourceTest, ADestroyedSourceLeavesNoChannelNamingIt)
{
    AudioSource& source = NewSource();
    AudioClip& clip = ToneClip(440.0, 0.5, true);
    source.SetAudioClip(&clip);
    source.SetLoop(true);
    source.Play(0);
    source.PlayOneShot(clip, 1.0F);
    StartScheduled();
    // Copied beforehand, because the source and its list of one-shots are gone after the
    // destruction.
    const audiokit::Channel main = source.m_Channel;
    const audiokit::Channel oneShot = source.GetOneShots().front()->channel;
    DestroyObjectHighLevel(source.GetGameObject(), true);
    // The fixture still lists the destroyed object, and TearDown would destroy it a second time.
    m_GameObjects.clear();
    for (const audiokit::Channel& channel : {main, oneShot})
    {
        bool playing = true;
        // The result code is what counts: an invalid handle means that the kit has given up the
        // channel, not merely that it is silent.
        EXPECT_EQ(audiokit::kResultInvalidHandle, channel.isPlaying(&playing));
    }
    // Runs the output once more with the source gone; a channel that still named it would lead the
    // mix to a dead object.
    Mix(2048);
}

TEST_F(AudioSourceTest, TheNextStreamPlaybackReusesTheFinishedInstance)
{
    const ToneDescription tone = {{440.0}, 0.05, 44100, 1};
    // Ogg Vorbis kept compressed in memory is played as a stream, and it is the stream instances
    // that the clip caches and hands out again.
    StoredClip stored = Stored(kSoundEncodingVorbis, audiokit::kSoundTypeOggVorbis,
                               AudioClip::kCompressedInMemory, tone);
    AudioClip& clip = ReadClip(stored);
    AudioSource& first = NewSource("First");
    first.SetAudioClip(&clip);
    first.Play(0);
    StartScheduled();
    Mix(8192);
    Mix(8192);
    // The first source has had no update since its clip ended, so it still holds the old handle
    // when the second one plays.
    const audiokit::Channel finished = first.m_Channel;
    ASSERT_FALSE(finished.isNull());
    AudioSource& second = NewSource("Second");
    second.SetAudioClip(&clip);
    second.Play(0);
    // A count of 2 would mean that the second Play had created another instance.
    EXPECT_EQ(1u, clip.GetCachedSoundCount()) << "the first stream instance is reused";
    EXPECT_FALSE(second.m_Channel.isNull());
    // The kit made the ended channel's handle stale, so the first source is not asked to stop:
    // it notices at its next update.
    EXPECT_FALSE(first.IsPlaying());
    first.Update();
    EXPECT_TRUE(first.m_Channel.isNull());
    EXPECT_TRUE(second.IsPlaying());
}
TEST_F(AudioSourceTest, AKitRestartRebuildsTheGroupsAndFiltersWithoutResuming)
{
    AudioSource& source = NewSource();
    AudioLowPassFilter& sourceFilter = Add<AudioLowPassFilter>(*source.GetGameObject());
    source.SetAudioClip(&ToneClip());
    source.SetLoop(true);
    source.Play(0);
    StartScheduled();
    AudioListener& listener = NewListener();
    AudioLowPassFilter& listenerFilter = Add<AudioLowPassFilter>(*listener.GetGameObject());
    // Kept for the comparison after the restart, which has to give the filter a new unit.
    const audiokit::DSP before = sourceFilter.GetDSP();
    audiokit::testhooks::StartCallRecord();
    manager->ReloadKitSounds();
    EXPECT_FALSE(source.IsPlaying()) << "a restart does not resume what played";
    // The groups exist again although nothing plays, so the source can be played without being
    // enabled anew.
    EXPECT_FALSE(source.GetDryGroup().isNull());
    EXPECT_TRUE(ParentOf(source.GetDryGroup()) == manager->GetMasterGroup());
    EXPECT_FALSE(sourceFilter.GetDSP() == before) << "the old unit went with the old kit";
    // The listener's filter belongs on the master group, and it has to be put back there with its
    // new unit.
    EXPECT_EQ(Handle(manager->GetMasterGroup().generation) + ", " +
                  Handle(listenerFilter.GetDSP().generation),
              ArgumentsOf("ChannelGroup::addDSP"));
}
} // namespace
