// The kit filter components on the manual output: their unit's life with the component's enabled
// state, the parameters every Update sends, what a low-pass does to a tone, the stored layouts and
// their consistency clamps, the low-pass level curve and the reverb filter's presets.
#include "Tests/Runtime/Audio/AudioClipFixture.h"

#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <limits>

namespace
{
// Two lists own what the tests make. A filter on a game object goes down with that object, so only
// the object is listed; a loose filter has no owner and is listed itself. Putting one filter under
// both would destroy it twice. Both lists are emptied before the base fixture is torn down.
class AudioFilterTest : public AudioClipFixture
{
protected:
    void TearDown() override
    {
        for (Vektu::GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject, true);
        m_GameObjects.clear();
        for (AudioFilter* filter : m_Loose)
            DestroySingleObject(filter);
        m_Loose.clear();
        AudioClipFixture::TearDown();
    }

    // On an active game object of its own; the source or listener a filter asks for is not
    // needed to show the filter itself.
    AudioFilter& AddFilterOfClass(int classID)
    {
        Vektu::GameObject& gameObject = CreateGameObject("Filtered", "Transform", nullptr);
        m_GameObjects.push_back(&gameObject);
        AudioFilter* filter = static_cast<AudioFilter*>(
            Object::Produce(classID, 0, kMemBaseObject, kCreateOnMainThread));
        // Reset comes before AddComponent, so the fields already hold their defaults when
        // attaching to the active object makes the unit.
        filter->Reset();
        gameObject.AddComponent(filter);
        return *filter;
    }
    template <class T>
    T& AddFilter()
    {
        // The downcast is sound because the class ID that picks the object comes from T itself.
        return static_cast<T&>(AddFilterOfClass(T::GetClassIDStatic()));
    }
    // On no game object, for the stored form alone.
    template <class T>
    T& LooseFilter()
    {
        T* filter = static_cast<T*>(
            Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
        filter->Reset();
        m_Loose.push_back(filter);
        return *filter;
    }

    // The parameter indices and values of the recorded setParameter calls, as "index=value".
    static std::vector<std::string> SentParameters()
    {
        // Calls are taken in the order they were recorded, so comparing the result with a list
        // checks order and number as well as values.
        std::vector<std::string> sent;
        for (const audiokit::testhooks::RecordedCall& call :
             audiokit::testhooks::GetRecordedCalls())
            if (call.name == "DSP::setParameter")
            {
                // The text up to the first comma is the unit's handle and is cut off, since it
                // differs from run to run. What is left, such as "0, 250", is split at its own
                // comma and becomes "0=250".
                const std::string arguments = call.arguments.substr(call.arguments.find(", ") + 2);
                const size_t comma = arguments.find(", ");
                sent.push_back(arguments.substr(0, comma) + "=" + arguments.substr(comma + 2));
            }
        return sent;
    }
    static bool Bypassed(audiokit::DSP dsp)
    {
        bool bypass = false;
        EXPECT_EQ(audiokit::kResultOK, dsp.getBypass(&bypass));
        return bypass;
    }
    // The loudest output while a 10 kHz tone plays through the master group's effects.
    float PeakOfTone()
    {
        const ToneDescription tone = {{10000.0}, 0.25, 44100, 1};
        AudioClip& clip = ReadClip(Stored(kSoundEncodingWav, audiokit::kSoundTypeWAV, 0, tone));
        // The clip and its channel are both made 2D, so distance to a listener plays no part in
        // the level, and only the effects on the group can change the peak.
        clip.Set3D(false);
        const audiokit::Channel channel = clip.CreateChannel(nullptr);
        channel.setMode(audiokit::kMode2D);
        channel.setPaused(false);
        // The first 1024 frames are mixed and thrown away, so the start of the tone and the
        // filter's settling do not count towards the peak taken from the next 4096.
        Mix(1024);
        const float peak = Peak(Mix(4096));
        // Stopped so that the next measurement does not hear this tone on top of its own.
        channel.stop();
        return peak;
    }

    std::vector<Vektu::GameObject*> m_GameObjects;
    std::vector<AudioFilter*> m_Loose;
};

// Adds nothing to the base; it gives the low-pass tests a suite name of their own with the same
// set-up and clean-up.
class AudioLowPassFilterTest : public AudioFilterTest
{
};

class AudioReverbFilterTest : public AudioFilterTest
{
};

TEST_F(AudioFilterTest, TheUnitFollowsTheEnabledStateAndIsMadeAgainAfterItsRelease)
{
    // Recording starts before the component is added, because adding it is what makes the unit.
    audiokit::testhooks::StartCallRecord();
    AudioEchoFilter& echo = AddFilter<AudioEchoFilter>();
    EXPECT_TRUE(WasCalled("System::createDSPByType"));
    EXPECT_EQ("6, out", ArgumentsAfterHandle("System::createDSPByType"));
    const audiokit::DSP dsp = echo.GetDSP();
    ASSERT_FALSE(dsp.isNull());
    EXPECT_FALSE(Bypassed(dsp));

    echo.SetEnabled(false);
    EXPECT_TRUE(Bypassed(dsp)) << "a disabled filter keeps its place, bypassed";
    echo.SetDelay(250);
    // The record starts afresh after SetDelay, so what is compared comes from enabling alone. The
    // 250 set while disabled goes out at that point as "0=250", along with the other three
    // parameters at their defaults.
    audiokit::testhooks::StartCallRecord();
    echo.SetEnabled(true);
    EXPECT_EQ((std::vector<std::string>{"0=250", "1=0.5", "3=1", "4=1"}), SentParameters());
    EXPECT_FALSE(Bypassed(dsp));

    echo.Cleanup();
    bool bypass = false;
    EXPECT_EQ(audiokit::kResultInvalidHandle, dsp.getBypass(&bypass));
    // Unlike the script filter's GetDSP, this one makes a unit when there is none, so the released
    // handle is replaced on the first request.
    EXPECT_FALSE(echo.GetDSP().isNull());
    EXPECT_FALSE(echo.GetDSP() == dsp);

    // The unit is released once more so that the next GetDSP has to create one and runs into the
    // injected fault. With a live unit the fault would not be reached.
    echo.Cleanup();
    audiokit::testhooks::InjectFault("System::createDSPByType", audiokit::kResultOutOfMemory);
    LogCapture log;
    EXPECT_TRUE(echo.GetDSP().isNull());
    // A failed creation is silent: the caller gets a null unit and has to check for it, as no
    // message tells of the failure.
    EXPECT_TRUE(log.Messages().empty());
    echo.Update();
    EXPECT_FALSE(echo.GetDSP().isNull()) << "the next request tries again";
}

TEST_F(AudioFilterTest, AUnitMadeForADisabledFilterStartsBypassed)
{
    AudioDistortionFilter& distortion = AddFilter<AudioDistortionFilter>();
    distortion.SetEnabled(false);
    // The order matters: the unit is released after disabling, so GetDSP makes a new one while the
    // filter is already disabled. Without the release, the test would only see the old unit that
    // SetEnabled had switched.
    distortion.Cleanup();
    EXPECT_TRUE(Bypassed(distortion.GetDSP()));
}

TEST_F(AudioFilterTest, EveryUpdateSendsEachParameterInAscendingOrder)
{
    struct Case
    {
        const char* name;
        int classID;
        std::vector<std::string> sent;
    };
    // The lists are compared whole, so a missing, repeated or extra parameter fails. Indices need
    // not be contiguous: the echo sends none at 2. The reverb stores sixteen fields but sends
    // fourteen values; neither its rolloff of 10 nor its preset number 27 is among them.
    const Case cases[] = {
        {"chorus",
         ClassID(AudioChorusFilter),
         {"0=0.5", "1=0.5", "2=0.5", "3=0.5", "4=40", "5=0.8", "6=0.03", "7=0"}},
        {"distortion", ClassID(AudioDistortionFilter), {"0=0.5"}},
        {"echo", ClassID(AudioEchoFilter), {"0=500", "1=0.5", "3=1", "4=1"}},
        {"high-pass", ClassID(AudioHighPassFilter), {"0=5000", "1=1"}},
        {"low-pass", ClassID(AudioLowPassFilter), {"0=5000", "1=1"}},
        {"reverb",
         ClassID(AudioReverbFilter),
         {"0=0", "1=0", "2=0", "3=1", "4=0.5", "5=-10000", "6=0", "7=0", "8=0.04", "9=100",
          "10=100", "11=5000", "12=0", "13=250"}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        AudioFilter* filter = &AddFilterOfClass(row.classID);
        // Started after the filter is added, so parameters sent while its unit was being made are
        // left out of the count.
        audiokit::testhooks::StartCallRecord();
        filter->Update();
        EXPECT_EQ(row.sent, SentParameters());
    }
}

TEST_F(AudioFilterTest, ALowPassCutsAHighToneAndABypassedOnePassesIt)
{
    // Measured before there is a filter, as the yardstick for both later checks. The assertion
    // rules out near silence, against which a cut would prove little. With a peak of 0.5, for
    // example, the low-pass must leave less than 0.1 and the bypassed one must come within 0.005.
    const float unfiltered = PeakOfTone();
    ASSERT_GT(unfiltered, 0.3F);
    AudioLowPassFilter& lowPass = AddFilter<AudioLowPassFilter>();
    lowPass.SetCutoffFrequency(1000.0F);
    // Update sends the cutoff to the unit. It has to run before the measurement, with the cutoff a
    // tenth of the tone's 10 kHz so that the loss is plain.
    lowPass.Update();
    ASSERT_EQ(audiokit::kResultOK, manager->GetMasterGroup().addDSP(lowPass.GetDSP()));
    EXPECT_LT(PeakOfTone(), unfiltered * 0.2F);
    // The unit stays in the master group's chain; only its bypass changes, so the tone now runs
    // through it unaltered.
    lowPass.SetEnabled(false);
    EXPECT_NEAR(unfiltered, PeakOfTone(), unfiltered * 0.01F);
}

// Stored data and peers rely on these names, this order and these defaults.
TEST_F(AudioFilterTest, EachFilterStoresItsFieldsInOrderAndStartsAtTheirDefaults)
{
    struct Field
    {
        const char* name;
        const char* type;
        // Held as a double for every type and converted when compared. For the curve it is a
        // filler that is not looked at.
        double value;
    };
    struct Case
    {
        int classID;
        std::vector<Field> fields;
    };
    const Case cases[] = {
        {AudioChorusFilter::GetClassIDStatic(),
         {{"m_DryMix", "float", 0.5},
          {"m_WetMix1", "float", 0.5},
          {"m_WetMix2", "float", 0.5},
          {"m_WetMix3", "float", 0.5},
          {"m_Delay", "float", 40},
          {"m_Rate", "float", 0.8F},
          {"m_Depth", "float", 0.03F},
          {"m_FeedBack", "float", 0}}},
        {AudioDistortionFilter::GetClassIDStatic(), {{"m_DistortionLevel", "float", 0.5}}},
        {AudioEchoFilter::GetClassIDStatic(),
         {{"m_Delay", "UInt32", 500},
          {"m_DecayRatio", "float", 0.5},
          {"m_WetMix", "float", 1},
          {"m_DryMix", "float", 1}}},
        {AudioHighPassFilter::GetClassIDStatic(),
         {{"m_CutoffFrequency", "float", 5000}, {"m_HighpassResonanceQ", "float", 1}}},
        {AudioLowPassFilter::GetClassIDStatic(),
         {{"m_CutoffFrequency", "float", 5000},
          {"m_LowpassResonanceQ", "float", 1},
          {"lowpassLevelCustomCurve", "AnimationCurve", 0}}},
        {AudioReverbFilter::GetClassIDStatic(),
         {{"m_DryLevel", "float", 0},
          {"m_Room", "float", 0},
          {"m_RoomHF", "float", 0},
          {"m_RoomRolloff", "float", 10},
          {"m_DecayTime", "float", 1},
          {"m_DecayHFRatio", "float", 0.5},
          {"m_ReflectionsLevel", "float", -10000},
          {"m_ReverbLevel", "float", 0},
          {"m_ReverbDelay", "float", 0.04F},
          {"m_Diffusion", "float", 100},
          {"m_Density", "float", 100},
          {"m_HFReference", "float", 5000},
          {"m_RoomLF", "float", 0},
          {"m_LFReference", "float", 250},
          {"m_ReflectionsDelay", "float", 0},
          {"m_ReverbPreset", "int", 27}}},
    };
    // Each class is checked twice, as produced and after Reset, so the constructor's defaults and
    // those of Reset cannot drift apart.
    for (const Case& test : cases)
        for (bool reset : {false, true})
        {
            AudioFilter* filter = static_cast<AudioFilter*>(
                Object::Produce(test.classID, 0, kMemBaseObject, kCreateOnMainThread));
            // Listed before the first assertion, because a failed ASSERT leaves the test at once
            // and the filter would otherwise not be destroyed.
            m_Loose.push_back(filter);
            if (reset)
                filter->Reset();
            SCOPED_TRACE(std::string(filter->GetClassName()) + (reset ? " after Reset" : ""));
            const TypeTree tree = DescribeObject(*filter);
            // Two children come before the filter's own fields, the second being m_Enabled, so a
            // low-pass with three fields has five. This has to be an ASSERT: the loop below
            // indexes by the expected count and would run past a shorter tree.
            ASSERT_EQ(tree.m_Children.size(), test.fields.size() + 2);
            EXPECT_EQ(Child(tree, 1).m_FieldName, "m_Enabled");
            for (size_t i = 0; i < test.fields.size(); ++i)
            {
                const Field& expected = test.fields[i];
                const TypeTree& stored = Child(tree, i + 2);
                EXPECT_EQ(stored.m_FieldName, expected.name);
                EXPECT_EQ(stored.m_TypeName, expected.type) << expected.name;
                // This points at the field's value inside the live filter, so the type has to be
                // matched before the cast. A type with no branch below, the curve, has only its
                // name and type checked.
                const void* value = stored.m_DirectAddress;
                const std::string type = expected.type;
                if (type == "float")
                {
                    EXPECT_EQ(*static_cast<const float*>(value), static_cast<float>(expected.value))
                        << expected.name;
                }
                else if (type == "UInt32")
                {
                    EXPECT_EQ(*static_cast<const uint32_t*>(value), expected.value)
                        << expected.name;
                }
                else if (type == "int")
                {
                    EXPECT_EQ(*static_cast<const int32_t*>(value), expected.value) << expected.name;
                }
            }
        }
}

TEST_F(AudioFilterTest, StoredFieldsRoundTripAndAreClampedOnTheConsistencyCheck)
{
    AudioEchoFilter& echo = LooseFilter<AudioEchoFilter>();
    // The setters take values out of range as they are, and so do writing and reading: the copy
    // still holds 1 and NaN until CheckConsistency runs.
    echo.SetDelay(1);
    echo.SetDecayRatio(std::numeric_limits<float>::quiet_NaN());
    echo.SetWetMix(3.0F);
    echo.SetDryMix(-std::numeric_limits<float>::infinity());
    AudioEchoFilter& copy = LooseFilter<AudioEchoFilter>();
    ReadObject(copy, WriteObject(echo));
    EXPECT_EQ(1u, copy.GetDelay());
    // NaN is unequal to itself, so it needs isnan in place of a comparison.
    EXPECT_TRUE(std::isnan(copy.GetDecayRatio()));
    copy.CheckConsistency();
    EXPECT_EQ(10u, copy.GetDelay());
    EXPECT_EQ(0.5F, copy.GetDecayRatio()) << "NaN becomes the default, not a kept NaN";
    EXPECT_EQ(1.0F, copy.GetWetMix());
    // Minus infinity ends at 1, the field's default, just as the NaN did.
    EXPECT_EQ(1.0F, copy.GetDryMix());
    // Taken as a signed number this would be -1 and would end at the lower limit of 10 instead of
    // the upper one of 5000.
    copy.SetDelay(0xFFFFFFFFu);
    copy.CheckConsistency();
    EXPECT_EQ(5000u, copy.GetDelay()) << "compared as the unsigned value it is";

    AudioReverbFilter& reverb = LooseFilter<AudioReverbFilter>();
    // Room and diffusion start above their upper limits of 0 and 100, and decay time below its
    // lower limit of 0.1, so both directions are covered.
    reverb.SetRoom(500.0F);
    reverb.SetDecayTime(0.0F);
    reverb.SetReflectionsDelay(7.0F);
    reverb.SetDiffusion(250.0F);
    reverb.CheckConsistency();
    EXPECT_EQ(0.0F, reverb.GetRoom());
    EXPECT_EQ(0.1F, reverb.GetDecayTime());
    EXPECT_EQ(7.0F, reverb.GetReflectionsDelay()) << "not clamped";
    EXPECT_EQ(100.0F, reverb.GetDiffusion());
}

TEST_F(AudioLowPassFilterTest, ResetLeavesOneKeyAndAnEmptyStoredCurveGetsIt)
{
    AudioLowPassFilter& lowPass = LooseFilter<AudioLowPassFilter>();
    // A second key, so that Reset has something to remove: it must replace the curve and not
    // merely add to it.
    lowPass.GetCustomLowpassLevelCurve().AddKey(AnimationCurveTpl<float>::Keyframe(1.0F, 1.0F));
    lowPass.Reset();
    const AnimationCurveTpl<float>& curve = lowPass.GetCustomLowpassLevelCurve();
    ASSERT_EQ(1, curve.GetKeyCount());
    EXPECT_EQ(0.0F, curve.GetKey(0).time);
    // The level falls in a straight line as the cutoff rises to 22000: 1 - 5000 / 22000 is about
    // 0.7727.
    EXPECT_FLOAT_EQ(0.77272725F, curve.GetKey(0).value);
    EXPECT_EQ(5000.0F, lowPass.GetCutoffFrequency());
    EXPECT_EQ(1.0F, lowPass.GetLowpassResonanceQ());

    AnimationCurveTpl<float>::KeyframeContainer& keys =
        lowPass.GetCustomLowpassLevelCurve().GetKeys();
    lowPass.GetCustomLowpassLevelCurve().RemoveKeys(keys.begin(), keys.end());
    // A cutoff other than the default shows which value the new key is built from. With the stored
    // 11000 it is 1 - 11000 / 22000 = 0.5; with the default 5000 it would be 0.7727 again.
    lowPass.SetCutoffFrequency(11000.0F);
    AudioLowPassFilter& loaded = LooseFilter<AudioLowPassFilter>();
    ReadObject(loaded, WriteObject(lowPass));
    // Reading replaces the key that Reset gave this filter with the empty stored curve. Filling it
    // in is left to CheckConsistency, which therefore has to run after the read, once the cutoff
    // is known.
    EXPECT_EQ(0, loaded.GetCustomLowpassLevelCurve().GetKeyCount());
    loaded.CheckConsistency();
    ASSERT_EQ(1, loaded.GetCustomLowpassLevelCurve().GetKeyCount());
    EXPECT_FLOAT_EQ(0.5F, loaded.GetCustomLowpassLevelCurve().GetKey(0).value);
    EXPECT_EQ(3, DescribeObject(loaded).m_Version);
}

TEST_F(AudioLowPassFilterTest, AStoredKeyWithoutAFiniteTimeIsDropped)
{
    AudioLowPassFilter& lowPass = LooseFilter<AudioLowPassFilter>();
    AnimationCurveTpl<float>& curve = lowPass.GetCustomLowpassLevelCurve();
    const AnimationCurveTpl<float>::Keyframe infinite(std::numeric_limits<float>::infinity(), 0.0F);
    // The key goes straight into the container, after the one Reset left at time 0. Infinity sorts
    // last, so the keys stay in time order.
    curve.GetKeys().insert(curve.GetKeys().end(), &infinite, &infinite + 1);
    AudioLowPassFilter& loaded = LooseFilter<AudioLowPassFilter>();
    ReadObject(loaded, WriteObject(lowPass));
    const AnimationCurveTpl<float>& read = loaded.GetCustomLowpassLevelCurve();
    // The round trip alone drops the key, with no CheckConsistency call, and the finite key beside
    // it survives.
    ASSERT_EQ(1, read.GetKeyCount());
    EXPECT_EQ(0.0F, read.GetKey(0).time);
}

TEST_F(AudioReverbFilterTest, PresetsOverwriteTheirTwelveFieldsOnly)
{
    AudioReverbFilter& reverb = AddFilter<AudioReverbFilter>();
    EXPECT_EQ(kUserReverbPreset, reverb.GetReverbPreset());
    EXPECT_EQ(0.0F, reverb.GetRoom());
    EXPECT_EQ(-10000.0F, reverb.GetReflectionsLevel());
    // Holds the values that vary between the rows. The low-frequency room level and the two
    // reference frequencies are the same in all four, so they are checked against constants below.
    struct Case
    {
        int preset;
        float room;
        float roomHF;
        float decayTime;
        float reflections;
        float reverbLevel;
        float reverbDelay;
        float diffusion;
        float density;
    };
    const Case cases[] = {
        {0, -10000, -10000, 1.0F, -2602, 200, 0.011F, 0, 0},
        {1, -1000, -100, 1.49F, -2602, 200, 0.011F, 100, 100},
        {8, -1000, -500, 3.92F, -1230, -2, 0.029F, 100, 100},
        {26, -1000, -151, 7.56F, -626, 774, 0.03F, 100, 100},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.preset);
        // These three fields get values unlike their defaults of 0, 10 and 0, so a preset that
        // wrote to them would be noticed at the end of the row.
        reverb.SetDryLevel(-300.0F);
        reverb.SetRoomRolloff(4.0F);
        reverb.SetReflectionsDelay(0.2F);
        reverb.SetReverbPreset(row.preset);
        EXPECT_EQ(row.room, reverb.GetRoom());
        EXPECT_EQ(row.roomHF, reverb.GetRoomHF());
        EXPECT_EQ(row.decayTime, reverb.GetDecayTime());
        EXPECT_EQ(row.reflections, reverb.GetReflectionsLevel());
        EXPECT_EQ(row.reverbLevel, reverb.GetReverbLevel());
        EXPECT_EQ(row.reverbDelay, reverb.GetReverbDelay());
        EXPECT_EQ(row.diffusion, reverb.GetDiffusion());
        EXPECT_EQ(row.density, reverb.GetDensity());
        EXPECT_EQ(0.0F, reverb.GetRoomLF());
        EXPECT_EQ(5000.0F, reverb.GetHFReference());
        EXPECT_EQ(250.0F, reverb.GetLFReference());
        // While a preset is chosen, a change to one of its fields lasts only until the next
        // Update, which writes the preset over it.
        reverb.SetRoom(-42.0F);
        reverb.Update();
        EXPECT_EQ(row.room, reverb.GetRoom()) << "the preset comes back at once";
        EXPECT_EQ(-300.0F, reverb.GetDryLevel());
        EXPECT_EQ(4.0F, reverb.GetRoomRolloff());
        EXPECT_EQ(0.2F, reverb.GetReflectionsDelay());
    }
    // 27 is the user preset and the others lie outside the table. None of them has values to
    // write, so Update leaves the -42 alone. The first pass also shows that leaving preset 26 ends
    // its hold on the fields.
    for (int outside : {27, 28, -1, std::numeric_limits<int>::min()})
    {
        SCOPED_TRACE(outside);
        reverb.SetReverbPreset(outside);
        reverb.SetRoom(-42.0F);
        reverb.Update();
        EXPECT_EQ(-42.0F, reverb.GetRoom());
    }
    EXPECT_EQ(nullptr, GetReverbPreset(-1));
    // The count is itself the first index past the end. Callers have to test for null before they
    // read a preset.
    EXPECT_EQ(nullptr, GetReverbPreset(kReverbPresetCount));
}
} // namespace
