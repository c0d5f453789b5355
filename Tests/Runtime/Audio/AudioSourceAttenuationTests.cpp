// How a source gets quieter, narrower and duller with distance: the roll-off modes, the pan level,
// spread and doppler settings, the low-pass drive, and what the mix makes of them.
#include "Tests/Runtime/Audio/AudioSourceFixture.h"

#include "Runtime/Audio/AudioLowPassFilter.h"

#include <cmath>
#include <limits>

namespace
{
class AudioSourceAttenuationTest : public AudioSourceFixture
{
protected:
    // Counts the sign changes of the first channel, which sits at the even indices of the
    // interleaved stereo frames. A tone crosses zero twice a period, so over equal lengths the
    // count rises in step with the pitch.
    static size_t ZeroCrossings(const std::vector<float>& frames)
    {
        size_t crossings = 0;
        for (size_t index = 2; index < frames.size(); index += 2)
            if ((frames[index - 2] < 0.0F) != (frames[index] < 0.0F))
                ++crossings;
        return crossings;
    }
};

TEST_F(AudioSourceAttenuationTest, TheRolloffModesAttenuateByDistance)
{
    AudioSource& source = NewSource();
    struct Case
    {
        int mode;
        float minimum;
        float maximum;
        float distance;
        float want;
    };
    // A logarithmic row is minimum / distance, so 1 / 10 gives 0.1, and a minimum of 0 gives
    // silence. A linear row is (maximum - distance) / (maximum - minimum): (11 - 6) / 10 gives
    // 0.5. A custom row reads the curve at distance / maximum: at t = 2 / 8 the falling ease 1 -
    // 3*t*t + 2*t*t*t gives 0.84375. An empty range (4 to 4, 0 to 0) or a mode outside the three
    // leaves the volume at 1.
    const Case cases[] = {
        {kRolloffLogarithmic, 1.0F, 500.0F, 0.5F, 1.0F},
        {kRolloffLogarithmic, 1.0F, 500.0F, 2.0F, 0.5F},
        {kRolloffLogarithmic, 1.0F, 500.0F, 10.0F, 0.1F},
        {kRolloffLogarithmic, 0.0F, 500.0F, 3.0F, 0.0F},
        {kRolloffLogarithmic, 1.0F, 500.0F, 0.0F, 1.0F},
        {kRolloffLinear, 1.0F, 11.0F, 6.0F, 0.5F},
        {kRolloffLinear, 1.0F, 11.0F, 11.0F, 0.0F},
        {kRolloffLinear, 1.0F, 11.0F, 40.0F, 0.0F},
        {kRolloffLinear, 1.0F, 11.0F, 0.5F, 1.0F},
        {kRolloffLinear, 4.0F, 4.0F, 9.0F, 1.0F},
        {kRolloffCustom, 1.0F, 8.0F, 2.0F, 0.84375F},
        {kRolloffCustom, 1.0F, 8.0F, 4.0F, 0.5F},
        {kRolloffCustom, 0.0F, 0.0F, 4.0F, 1.0F},
        {3, 1.0F, 8.0F, 100.0F, 1.0F},
        {-1, 1.0F, 8.0F, 100.0F, 1.0F},
    };
    for (const Case& row : cases)
    {
        // The rows share one source, so a new minimum first meets the maximum of the row before:
        // after the 0 and 0 row, 1 is set before the maximum has gone up to 8.
        source.SetMinDistance(row.minimum);
        source.SetMaxDistance(row.maximum);
        // A maximum below the minimum is refused by the setter; the table's equal pair needs both.
        source.SetMinDistance(row.minimum);
        source.SetRolloffMode(row.mode);
        EXPECT_NEAR(row.want, source.CalculateVolumeModifierForDistance(row.distance), 1e-5F)
            << "mode " << row.mode << " min " << row.minimum << " max " << row.maximum << " at "
            << row.distance;
    }
}

TEST_F(AudioSourceAttenuationTest, TheRolloffScaleStretchesOnlyTheDistanceBeyondTheMinimum)
{
    StoredAudioSettings settings;
    settings.rolloffScale = 2.0F;
    ReadObject(*manager, WriteToBytes(settings));
    AudioSource& source = NewSource();
    // The level is minimum / (minimum + scale * (distance - minimum)), here 1 / (1 + 2 * (2 - 1))
    // = 1/3. Scaling the whole distance would give 1/4.
    EXPECT_NEAR(1.0F / 3.0F, source.CalculateVolumeModifierForDistance(2.0F), 1e-5F);
    EXPECT_EQ(1.0F, source.CalculateVolumeModifierForDistance(0.5F));
}

TEST_F(AudioSourceAttenuationTest, TheCallbackFindsTheSourceOfAChannel)
{
    AudioSource& source = NewSource();
    AudioClip& clip = ToneClip(440.0, 0.5, true);
    source.SetAudioClip(&clip);
    source.SetMinDistance(2.0F);
    source.Play(0);
    source.PlayOneShot(clip, 0.5F);
    ASSERT_EQ(1u, source.GetOneShots().size());
    const audiokit::Channel oneShot = source.GetOneShots().front()->channel;
    EXPECT_EQ(&source, AudioSource::GetAudioSourceFromChannel(source.m_Channel));
    EXPECT_EQ(&source, AudioSource::GetAudioSourceFromChannel(oneShot));
    // Minimum 2 at distance 4 gives 2 / 4. The one-shot's own scale of 0.5 takes no part in the
    // roll-off, or the next line would get 0.25.
    EXPECT_FLOAT_EQ(0.5F, AudioSource::rolloffCallback(source.m_Channel, 4.0F));
    EXPECT_FLOAT_EQ(0.5F, AudioSource::rolloffCallback(oneShot, 4.0F));
    // Created straight from the clip, this channel belongs to no source, so the lookup finds none
    // and the callback answers with silence.
    const audiokit::Channel loose = clip.CreateChannel(nullptr);
    EXPECT_EQ(nullptr, AudioSource::GetAudioSourceFromChannel(loose));
    EXPECT_EQ(0.0F, AudioSource::rolloffCallback(loose, 4.0F));
}

TEST_F(AudioSourceAttenuationTest, PanLevelSpreadAndDopplerSettingsAreHeld)
{
    AudioSource& source = NewSource();
    source.SetPanLevel(1.5F);
    EXPECT_EQ(1.0F, source.GetPanLevel());
    source.SetSpread(400.0F);
    EXPECT_EQ(360.0F, source.GetSpread());
    source.SetSpread(90.0F);
    ASSERT_EQ(1, source.GetCustomSpreadCurve().GetKeyCount());
    // The spread is held as a curve with one key, whose value is the share of a full circle: 90 /
    // 360 = 0.25.
    EXPECT_EQ(0.25F, source.GetCustomSpreadCurve().GetKey(0).value);
    source.SetDopplerLevel(9.0F);
    EXPECT_EQ(5.0F, source.GetDopplerLevel());
    source.SetDopplerLevel(std::numeric_limits<float>::quiet_NaN());
    // NaN leaves the last good level in place; it neither gets through the clamp nor resets the
    // value.
    EXPECT_EQ(5.0F, source.GetDopplerLevel());
}

TEST_F(AudioSourceAttenuationTest, TheUpdateDrivesPanLevelSpreadAndTheLowPassAgainstTheListener)
{
    AudioSource& source = NewSource("Far", Vector3f(0.0F, 0.0F, 20.0F));
    source.SetAudioClip(&ToneClip(440.0, 1.0, true));
    source.SetLoop(true);
    source.SetMaxDistance(10.0F);
    AudioLowPassFilter& lowPass = Add<AudioLowPassFilter>(*source.GetGameObject());
    const float storedCutoff = lowPass.GetCutoffFrequency();
    source.Play(0);
    StartScheduled();
    // The record starts after Play and the scheduled start, so that their calls cannot be taken
    // for those of the update.
    audiokit::testhooks::StartCallRecord();
    source.Update();
    EXPECT_FALSE(WasCalled("Channel::set3DPanLevel")) << "without a listener nothing is driven";
    EXPECT_EQ(storedCutoff, lowPass.GetCutoffFrequency());

    NewListener();
    AnimationCurveTpl<float>& level = lowPass.GetCustomLowpassLevelCurve();
    source.Update();
    EXPECT_EQ(storedCutoff, lowPass.GetCutoffFrequency()) << "a curve of one key is left alone";
    // With keys 0 at time 0 and 0.5 at time 1 the curve now varies, and the source may drive the
    // filter from it. The curve's time is distance / maximum distance, here 20 / 10 = 2, which
    // lies past the last key.
    level.AddKey(AnimationCurveTpl<float>::Keyframe(1.0F, 0.5F));
    level.GetKey(0).value = 0.0F;
    AnimationCurveTpl<float>& panLevel = source.GetCustomPanLevelCurve();
    panLevel.AddKey(AnimationCurveTpl<float>::Keyframe(1.0F, 0.25F));
    audiokit::testhooks::StartCallRecord();
    source.Update();
    // Level 0 stands for 22000 Hz and level 1 for 10 Hz, so 0.5 gives 11005 Hz.
    EXPECT_FLOAT_EQ(22000.0F - 21990.0F * 0.5F, lowPass.GetCutoffFrequency())
        << "twice the maximum distance reads the last key";
    EXPECT_EQ("0.25", ArgumentsAfterHandle("Channel::set3DPanLevel"));
    EXPECT_EQ("0", ArgumentsAfterHandle("Channel::set3DSpread"));
}

TEST_F(AudioSourceAttenuationTest, ASourceOnTheRightIsHeardOnTheRightAtTheRolloffLevel)
{
    NewListener();
    AudioSource& source = NewSource("Right", Vector3f(1.0F, 0.0F, 0.0F));
    source.SetAudioClip(&ToneClip(440.0, 1.0, true));
    source.SetLoop(true);
    source.Play(0);
    StartScheduled();
    manager->Update();
    // This mix is thrown away, here and after the move, so that only the settled level is
    // measured.
    Mix(2048);
    const std::vector<float> near = Mix(8192);
    MoveTo(source, Vector3f(5.0F, 0.0F, 0.0F));
    manager->Update();
    Mix(2048);
    const std::vector<float> far = Mix(8192);
    EXPECT_GT(RootMeanSquare(near, 1), 2.0 * RootMeanSquare(near, 0));
    EXPECT_GT(RootMeanSquare(far, 1), 2.0 * RootMeanSquare(far, 0));
    // The levels are 1 / 1 at distance 1 and 1 / 5 at distance 5, hence the ratio of 0.2.
    EXPECT_NEAR(0.2, RootMeanSquare(far, 1) / RootMeanSquare(near, 1), 0.02);
}

TEST_F(AudioSourceAttenuationTest, AnApproachingSourceSoundsHigher)
{
    // Pitch depends on speed, and speed on the length of a frame; fixed steps keep the result
    // independent of how fast the test runs.
    UseNominalFrames();
    NewListener();
    AudioSource& source = NewSource("Coming", Vector3f(0.0F, 0.0F, 30.0F));
    source.SetAudioClip(&ToneClip(1000.0, 1.0, true));
    source.SetLoop(true);
    // The whole path lies within the minimum distance, so the loudness stays constant while the
    // source moves.
    source.SetMinDistance(100.0F);
    source.Play(0);
    StartScheduled();
    manager->Update();
    const size_t still = ZeroCrossings(Mix(8820));
    size_t moving = 0;
    for (int frame = 1; frame <= 10; ++frame)
    {
        // 0.68 m in a 0.02 s step is 34 m/s. Each step moves, updates and then mixes, so every
        // block is heard at its own position; ten blocks of 882 match the 8820 of the still tone.
        MoveTo(source, Vector3f(0.0F, 0.0F, 30.0F - 0.68F * static_cast<float>(frame)));
        manager->Update();
        moving += ZeroCrossings(Mix(882));
    }
    // 34 m/s towards the listener raises the pitch by about a tenth.
    EXPECT_GT(static_cast<double>(moving), 1.06 * static_cast<double>(still));
}
} // namespace
