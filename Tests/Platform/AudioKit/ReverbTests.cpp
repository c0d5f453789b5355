/*
 * Checks reverbs by playing a one-sample impulse and measuring the sound that remains after it.
 * ReverbTailOf builds a fresh kit for each Scene and reduces the mix to one number with TailRMS,
 * so tests can compare scenes as ratios. Sounds start paused and are released once their position
 * is set, so no frame is mixed from the wrong place. The last test looks at stored properties and
 * refused arguments without mixing.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace audiokit;

namespace
{
// Takes the root mean square over both channels of interleaved stereo, which is why the start
// frame is doubled. It returns 0 when no samples lie after that frame.
double TailRMS(const std::vector<float>& frames, size_t firstFrame)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = firstFrame * 2; i < frames.size(); ++i, ++count)
        sum += static_cast<double>(frames[i]) * frames[i];
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

// Tests fill this by position, so the order of the fields matters: Scene{1.0F, true, true} is an
// active reverb that is then released.
struct Scene
{
    float listenerX = 0.0F;
    bool active = true;
    bool released = false;
    unsigned int soundMode = kMode3D;
};

// What is heard after an impulse played at the listener, with a reverb at the origin whose
// minimum distance is 2 and maximum 6.
double ReverbTailOf(const Scene& scene)
{
    ManualKit kit;
    Reverb reverb;
    EXPECT_EQ(kResultOK, kit.system.createReverb(&reverb));
    const Vector3 origin = {0.0F, 0.0F, 0.0F};
    EXPECT_EQ(kResultOK, reverb.set3DAttributes(&origin, 2.0F, 6.0F));
    EXPECT_EQ(kResultOK, reverb.setActive(scene.active));
    if (scene.released)
    {
        EXPECT_EQ(kResultOK, reverb.release());
    }
    const Vector3 listener = {scene.listenerX, 0.0F, 0.0F};
    EXPECT_EQ(kResultOK,
              kit.system.set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr));
    // The impulse is placed at the listener in every scene, so its own distance never changes and
    // differences in the tail come from the reverb.
    const Channel channel =
        kit.Play(kit.PCM16(std::vector<int16_t>(1, 16384), 1, 44100, scene.soundMode), true);
    EXPECT_EQ(kResultOK, channel.set3DAttributes(&listener, nullptr));
    EXPECT_EQ(kResultOK, channel.setPaused(false));
    // Skipping 16 frames leaves out the direct sound of the impulse, so what remains of the half
    // second is the reverb.
    return TailRMS(kit.Mix(22050), 16);
}

TEST(AudioKitReverbTest, TheSendFollowsTheListenerBetweenMinimumAndMaximum)
{
    const double full = ReverbTailOf(Scene{1.0F});
    // The ratios below divide by this value, so a silent reference has to stop the test.
    ASSERT_LT(1e-5, full);
    EXPECT_NEAR(full, ReverbTailOf(Scene{2.0F}), full * 1e-3);
    // Between the two distances the send falls in a straight line: at 4 it is (6 - 4) / (6 - 2) =
    // 0.5, and at 5 it is 0.25.
    EXPECT_NEAR(0.5, ReverbTailOf(Scene{4.0F}) / full, 5e-3);
    EXPECT_NEAR(0.25, ReverbTailOf(Scene{5.0F}) / full, 5e-3);
    // Exact zero is expected in these four cases: at the maximum distance, inactive, released, and
    // with a 2D sound, nothing may reach the reverb.
    EXPECT_EQ(0.0, ReverbTailOf(Scene{6.0F}));
    EXPECT_EQ(0.0, ReverbTailOf(Scene{1.0F, false}));
    EXPECT_EQ(0.0, ReverbTailOf(Scene{1.0F, true, true}));
    EXPECT_EQ(0.0, ReverbTailOf(Scene{1.0F, true, false, kMode2D}));
}

TEST(AudioKitReverbTest, TheStrongestActiveReverbShapesTheSound)
{
    // A near reverb that is silent and a farther one that rings: the near one, the stronger,
    // silences the send; once it is inactive the farther one is heard.
    for (bool nearActive : {true, false})
    {
        ManualKit kit;
        Reverb silent;
        Reverb ringing;
        ASSERT_EQ(kResultOK, kit.system.createReverb(&silent));
        ASSERT_EQ(kResultOK, kit.system.createReverb(&ringing));
        ReverbProperties properties = {};
        // Reading the properties first keeps the other fields at their defaults, so the two
        // reverbs differ in room alone.
        ASSERT_EQ(kResultOK, silent.getProperties(&properties));
        properties.room = -10000;
        ASSERT_EQ(kResultOK, silent.setProperties(&properties));
        const Vector3 near = {0.0F, 0.0F, 0.0F};
        const Vector3 far = {3.0F, 0.0F, 0.0F};
        // Seen from the origin, the silent reverb is inside its minimum distance and at full
        // strength. The ringing one, 3 away, gets (10 - 3) / (10 - 1), about 0.78.
        ASSERT_EQ(kResultOK, silent.set3DAttributes(&near, 1.0F, 10.0F));
        ASSERT_EQ(kResultOK, ringing.set3DAttributes(&far, 1.0F, 10.0F));
        ASSERT_EQ(kResultOK, silent.setActive(nearActive));
        const Channel channel =
            kit.Play(kit.PCM16(std::vector<int16_t>(1, 16384), 1, 44100, kMode3D), true);
        EXPECT_EQ(kResultOK, channel.set3DAttributes(&near, nullptr));
        EXPECT_EQ(kResultOK, channel.setPaused(false));
        const double tail = TailRMS(kit.Mix(22050), 16);
        if (nearActive)
        {
            EXPECT_EQ(0.0, tail);
        }
        else
        {
            EXPECT_LT(1e-5, tail);
        }
    }
}

TEST(AudioKitReverbTest, PropertiesAreHeldWithinTheirRanges)
{
    ManualKit kit;
    Reverb reverb;
    ASSERT_EQ(kResultOK, kit.system.createReverb(&reverb));
    ReverbProperties properties = {};
    ASSERT_EQ(kResultOK, reverb.getProperties(&properties));
    EXPECT_EQ(-1000, properties.room);
    EXPECT_FLOAT_EQ(1.49F, properties.decayTime);
    // Values outside a range are accepted and moved to its nearest end, such as a room of 500 to 0
    // and a decay of 100 to 20. The flags come back unchanged.
    properties.room = 500;
    properties.reverb = -20000;
    properties.decayTime = 100.0F;
    properties.diffusion = -5.0F;
    properties.flags = 0x1234;
    ASSERT_EQ(kResultOK, reverb.setProperties(&properties));
    ReverbProperties stored = {};
    ASSERT_EQ(kResultOK, reverb.getProperties(&stored));
    EXPECT_EQ(0, stored.room);
    EXPECT_EQ(-10000, stored.reverb);
    EXPECT_EQ(20.0F, stored.decayTime);
    EXPECT_EQ(0.0F, stored.diffusion);
    EXPECT_EQ(0x1234u, stored.flags);
    // NaN compares false with both ends of a range, so it has no nearest end and is refused
    // instead.
    properties.decayTime = std::nanf("");
    EXPECT_EQ(kResultInvalidParameter, reverb.setProperties(&properties));
    EXPECT_EQ(kResultInvalidParameter, reverb.setProperties(nullptr));
    const Vector3 origin = {0.0F, 0.0F, 0.0F};
    // Distances are refused rather than adjusted when the minimum exceeds the maximum or is
    // negative.
    EXPECT_EQ(kResultInvalidParameter, reverb.set3DAttributes(&origin, 5.0F, 2.0F));
    EXPECT_EQ(kResultInvalidParameter, reverb.set3DAttributes(&origin, -1.0F, 2.0F));
    EXPECT_EQ(kResultOK, reverb.release());
    bool active = true;
    // The reverb variable outlives the release, but its handle no longer names anything, so calls
    // through it report an error.
    EXPECT_EQ(kResultInvalidHandle, reverb.getActive(&active));
}
} // namespace
