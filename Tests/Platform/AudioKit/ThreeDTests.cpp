/*
 * Checks how audiokit places 3D channels in the stereo mix: panning by listener orientation, pan
 * level, spread, distance rolloff and doppler. PlayAt starts a constant-level sound at a position,
 * kit.Mix renders frames on demand, and the interleaved left and right samples are compared with
 * gains worked out by hand. Rolloff tests install QuarterRolloff, which records its calls in the
 * shared gRolloff, so each of them resets that record before mixing.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace audiokit;

namespace
{
struct RolloffCalls
{
    int calls = 0;
    float distance = 0.0F;
    std::thread::id thread;
    Channel channel;
};
// Global because the rolloff callback is a plain function that receives only the channel and the
// distance.
RolloffCalls gRolloff;

// The constant 0.25 ignores the distance, so a sample scaled by exactly a quarter shows that the
// callback's answer was used.
float QuarterRolloff(Channel channel, float distance)
{
    ++gRolloff.calls;
    gRolloff.distance = distance;
    gRolloff.thread = std::this_thread::get_id();
    gRolloff.channel = channel;
    return 0.25F;
}

class AudioKit3DTest : public ::testing::Test
{
protected:
    // Starts the channel paused and resumes it only once the position is set, so no block is mixed
    // from another place. The 16-bit level 16384 is 16384 / 32768 = 0.5 in the mix, the figure the
    // expected gains start from.
    Channel PlayAt(const Vector3& position, unsigned int extraMode = 0)
    {
        const Channel channel =
            kit.Play(kit.PCM16(Level(16384, 44100), 1, 44100, kMode3D | extraMode), true);
        EXPECT_EQ(kResultOK, channel.set3DAttributes(&position, nullptr));
        EXPECT_EQ(kResultOK, channel.setPaused(false));
        return channel;
    }
    void SetListener(const Vector3& forward, const Vector3& up)
    {
        const Vector3 origin = {0.0F, 0.0F, 0.0F};
        EXPECT_EQ(kResultOK,
                  kit.system.set3DListenerAttributes(0, &origin, nullptr, &forward, &up));
    }

    ManualKit kit;
};
} // namespace

TEST_F(AudioKit3DTest, ASourceOnTheListenersRightIsHeardOnTheRight)
{
    struct Case
    {
        const char* name;
        Vector3 forward;
        Vector3 up;
        Vector3 source;
    };
    // The listener's right is up x forward: (0,1,0) x (1,0,0) = (0,0,-1) when facing +x, and
    // turning up over to -y flips it to -x.
    const Case cases[] = {
        {"facing +z", {0, 0, 1}, {0, 1, 0}, {0.5F, 0, 0}},
        {"facing +x", {1, 0, 0}, {0, 1, 0}, {0, 0, -0.5F}},
        {"upside down", {0, 0, 1}, {0, -1, 0}, {-0.5F, 0, 0}},
    };
    for (const Case& row : cases)
    {
        SetListener(row.forward, row.up);
        const Channel channel = PlayAt(row.source);
        const std::vector<float> frames = kit.Mix(64);
        // Within the minimum distance: no attenuation, fully right.
        EXPECT_NEAR(0.0F, frames[0], 1e-6F) << row.name;
        EXPECT_NEAR(0.5F, frames[1], 1e-6F) << row.name;
        // Without the stop this voice would still sound in the next row's mix.
        ASSERT_EQ(kResultOK, channel.stop());
    }
}

TEST_F(AudioKit3DTest, PanLevelBlends2DIntoThe3DPan)
{
    const Vector3 right = {0.5F, 0.0F, 0.0F};
    const Channel channel = PlayAt(right);
    ASSERT_EQ(kResultOK, channel.setPan(-1.0F));
    // At level 0 only the 2D pan counts, here hard left, although the source is on the right. At
    // 0.5 both pans weigh the same, so each side gets 0.5 x 0.5 = 0.25.
    ASSERT_EQ(kResultOK, channel.set3DPanLevel(0.0F));
    std::vector<float> frames = kit.Mix(64);
    EXPECT_NEAR(0.5F, frames[0], 1e-6F);
    EXPECT_NEAR(0.0F, frames[1], 1e-6F);
    ASSERT_EQ(kResultOK, channel.set3DPanLevel(0.5F));
    frames = kit.Mix(64);
    EXPECT_NEAR(0.25F, frames[0], 1e-6F);
    EXPECT_NEAR(0.25F, frames[1], 1e-6F);
}

TEST_F(AudioKit3DTest, SpreadNarrowsThePan)
{
    const Vector3 right = {0.5F, 0.0F, 0.0F};
    const Channel channel = PlayAt(right);
    ASSERT_EQ(kResultOK, channel.set3DSpread(120.0F));
    const std::vector<float> frames = kit.Mix(64);
    float left = 0.0F;
    float rightGain = 0.0F;
    // Half of the 120 degree spread is 60 degrees, and cos 60 = 0.5 turns the hard right pan into
    // a pan of 0.5.
    StereoPanGains(static_cast<float>(std::cos(M_PI / 3.0)), &left, &rightGain);
    EXPECT_NEAR(0.5F * left, frames[0], 1e-5F);
    EXPECT_NEAR(0.5F * rightGain, frames[1], 1e-5F);
}

TEST_F(AudioKit3DTest, TheEnginesRolloffScalesItsChannelsOncePerBlock)
{
    ASSERT_EQ(kResultOK, kit.system.set3DRolloffCallback(QuarterRolloff));
    gRolloff = RolloffCalls();
    const Vector3 ahead = {0.0F, 0.0F, 30.0F};
    const Channel engine = PlayAt(ahead, kModeEngineRolloff);
    // 4096 frames with one call per block make the four calls expected below, so a block is 1024
    // frames.
    const std::vector<float> frames = kit.Mix(4096);
    EXPECT_EQ(4, gRolloff.calls);
    EXPECT_FLOAT_EQ(30.0F, gRolloff.distance);
    EXPECT_EQ(std::this_thread::get_id(), gRolloff.thread);
    EXPECT_TRUE(gRolloff.channel == engine);
    float left = 0.0F;
    float right = 0.0F;
    StereoPanGains(0.0F, &left, &right);
    EXPECT_NEAR(0.5F * 0.25F * left, frames[0], 1e-6F);
    ASSERT_EQ(kResultOK, engine.stop());

    // The default: min / (min + scale x (distance - min)), held beyond the maximum.
    const Channel own = PlayAt(ahead);
    ASSERT_EQ(kResultOK, own.set3DMinMaxDistance(2.0F, 10.0F));
    ASSERT_EQ(kResultOK, kit.system.set3DSettings(1.0F, 1.0F, 0.5F));
    // The distance of 30 is held at 10, so the gain is 2 / (2 + 0.5 x (10 - 2)) = 1/3. The call
    // count stays at 4 because this channel lacks kModeEngineRolloff.
    EXPECT_NEAR(0.5F * left * 2.0F / (2.0F + 0.5F * 8.0F), kit.Mix(64)[0], 1e-6F);
    EXPECT_EQ(4, gRolloff.calls);
}

TEST_F(AudioKit3DTest, AnApproachingSourceSoundsHigher)
{
    const Vector3 ahead = {0.0F, 0.0F, 100.0F};
    const Vector3 approaching = {0.0F, 0.0F, -34.0F};
    const Channel channel = PlayAt(ahead);
    ASSERT_EQ(kResultOK, channel.set3DAttributes(nullptr, &approaching));
    kit.Mix(10240);
    unsigned int position = 0;
    ASSERT_EQ(kResultOK, channel.getPosition(&position, kTimeUnitPCMFrames));
    // Closing at 34 against a sound speed of 340 raises the pitch by 340 / (340 - 34) = 1.11, so
    // 10240 mixed frames use up about 11378 source frames. The tolerance is 1 percent.
    EXPECT_NEAR(10240.0 * 340.0 / 306.0, position, 10240.0 * 340.0 / 306.0 * 0.01);
    // A doppler level of 0 takes the effect away.
    ASSERT_EQ(kResultOK, channel.set3DDopplerLevel(0.0F));
    ASSERT_EQ(kResultOK, channel.setPosition(0, kTimeUnitPCMFrames));
    kit.Mix(1024);
    ASSERT_EQ(kResultOK, channel.getPosition(&position, kTimeUnitPCMFrames));
    EXPECT_EQ(1024u, position);
}

TEST_F(AudioKit3DTest, A2DChannelIgnoresPositionsAndTheCallback)
{
    ASSERT_EQ(kResultOK, kit.system.set3DRolloffCallback(QuarterRolloff));
    gRolloff = RolloffCalls();
    const Channel channel =
        kit.Play(kit.PCM16(Level(16384, 4096), 1, 44100, kMode2D | kModeEngineRolloff));
    const Vector3 far = {1000.0F, 0.0F, 0.0F};
    ASSERT_EQ(kResultOK, channel.set3DAttributes(&far, nullptr));
    const std::vector<float> frames = kit.Mix(1024);
    EXPECT_EQ(0, gRolloff.calls);
    EXPECT_NEAR(frames[0], frames[1], 1e-6F);
    // The callback's quarter would leave at most 0.5 x 0.25 = 0.125, so a sample above 0.3 also
    // rules out attenuation by it.
    EXPECT_GT(frames[0], 0.3F);
}
