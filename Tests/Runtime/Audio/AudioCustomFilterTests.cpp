// The script filter's own unit on the manual output, without a script: made bypassed, released
// and made again, its read leaving blocks alone while there is no script to call, and its
// clean-up stopping the source that plays it.
#include "Tests/Runtime/Audio/AudioSourceFixture.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <vector>

namespace
{
// The behaviour is made once the base fixture is up and destroyed before that goes down, so each
// test has a live component without a script to build its filter on.
class AudioCustomFilterTest : public AudioSourceFixture
{
protected:
    void SetUp() override
    {
        AudioSourceFixture::SetUp();
        m_Behaviour = static_cast<MonoBehaviour*>(
            Object::Produce(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateOnMainThread));
    }
    void TearDown() override
    {
        DestroySingleObject(m_Behaviour);
        AudioSourceFixture::TearDown();
    }
    static bool Bypassed(audiokit::DSP unit)
    {
        bool bypass = false;
        EXPECT_EQ(audiokit::kResultOK, unit.getBypass(&bypass));
        return bypass;
    }

    MonoBehaviour* m_Behaviour = nullptr;
};

TEST_F(AudioCustomFilterTest, ANewUnitIsBypassedAndCleanupReleasesItUntilTheNextRequest)
{
    AudioCustomFilter filter(m_Behaviour);
    // GetDSP reports the unit the filter holds and makes none, as the null after Cleanup shows, so
    // this one comes from the constructor. The copied handle is kept to prove that Cleanup
    // released the unit itself.
    const audiokit::DSP first = filter.GetDSP();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(Bypassed(first)) << "even for an enabled component";
    void* userData = nullptr;
    first.getUserData(&userData);
    EXPECT_EQ(&filter, userData);

    filter.Cleanup();
    EXPECT_TRUE(filter.GetDSP().isNull());
    bool bypass = false;
    EXPECT_EQ(audiokit::kResultInvalidHandle, first.getBypass(&bypass)) << "released";

    const audiokit::DSP second = filter.GetOrCreateDSP();
    ASSERT_FALSE(second.isNull());
    EXPECT_FALSE(second == first);
    EXPECT_TRUE(Bypassed(second));
}

TEST_F(AudioCustomFilterTest, AReadWithoutAScriptLeavesTheOutputAlone)
{
    AudioCustomFilter filter(m_Behaviour);
    // The state is put together by hand so that the callback can be run directly, outside a mix.
    audiokit::DSPState state = {filter.GetDSP(), &filter};
    // 1024 frames of 2 channels need 2048 samples. Input and output differ, so copying the input
    // through would show as 0.75 where 0 is expected.
    const std::vector<float> in(2048, 0.75F);
    std::vector<float> out(2048, 0.0F);
    struct Case
    {
        const char* name;
        audiokit::DSPState* state;
        float* in;
        float* out;
        int channels;
    };
    // Each later row spoils one argument of the first. The output is not refilled between rows, so
    // a stray write also fails the rows after it.
    for (const Case& c : {Case{"no script", &state, const_cast<float*>(in.data()), out.data(), 2},
                          Case{"no state", nullptr, const_cast<float*>(in.data()), out.data(), 2},
                          Case{"no channels", &state, const_cast<float*>(in.data()), out.data(), 0},
                          Case{"no input", &state, nullptr, out.data(), 2},
                          Case{"no output", &state, const_cast<float*>(in.data()), nullptr, 2}})
    {
        EXPECT_EQ(audiokit::kResultOK,
                  AudioCustomFilter::readCallback(c.state, c.in, c.out, 1024, c.channels, 2))
            << c.name;
        EXPECT_EQ(std::vector<float>(2048, 0.0F), out) << c.name;
    }
    filter.SetScriptEnabled(false);
    EXPECT_EQ(audiokit::kResultOK,
              AudioCustomFilter::readCallback(&state, const_cast<float*>(in.data()), out.data(),
                                              1024, 2, 2));
    EXPECT_EQ(std::vector<float>(2048, 0.0F), out) << "disabled";
}

TEST_F(AudioCustomFilterTest, CleanupStopsTheSourceThatPlaysTheUnit)
{
    AudioCustomFilter filter(m_Behaviour);
    AudioSource& source = NewSource();
    source.SetAudioClip(&ToneClip());
    source.SetLoop(true);
    source.Play(0);
    StartScheduled();
    // Asserted first, since a source that had not started would let the check after Cleanup pass
    // without proving anything.
    ASSERT_TRUE(source.IsPlaying());
    filter.SetPlayingSource(&source);
    // Cleanup must drop the pointer as well as stop the source, or the filter would go on naming a
    // source it has let go.
    filter.Cleanup();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(nullptr, filter.GetPlayingSource());
}
} // namespace
