/*
 * Exercises the System handle: its life from creation to release, its settings and their limits,
 * its drivers, and the hooks that record calls or inject faults. The fixture creates a system for
 * each test but leaves it uninitialised, because the format and the output can be set only before
 * init. Tests that need no settings of their own call Start. TearDown resets the hooks and
 * releases the system, so a test that releases it has to create another.
 */
#include "Tests/Platform/AudioKit/KitTestSupport.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace audiokit;

namespace
{
class AudioKitSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(kResultOK, CreateSystem(&system)); }
    // The hooks are reached without a system and so outlast it; they are reset here so that no
    // fault, record or fake driver reaches the next test. The release must succeed, which needs a
    // live handle at the end of each test.
    void TearDown() override
    {
        testhooks::StopCallRecord();
        testhooks::ClearFaults();
        testhooks::ClearFakeDrivers();
        EXPECT_EQ(kResultOK, system.release());
    }
    void Start()
    {
        ASSERT_EQ(kResultOK, system.setOutput(kOutputManual));
        ASSERT_EQ(kResultOK, system.init(100, 0, nullptr));
    }

    System system;
};

// The callback is a plain function without state of its own, so its count lives here. A test has
// to set it to 0 before it relies on it.
int gCallbackCalls = 0;
int gCallbackType = -1;

Result CountSystemCallback(System, int type, void*, void*)
{
    ++gCallbackCalls;
    gCallbackType = type;
    return kResultOK;
}
} // namespace

TEST_F(AudioKitSystemTest, StartsWithDefaultFormat)
{
    int rate = 0, format = 0, outputChannels = 0, maxInputChannels = 0, resample = 0, bits = 0;
    unsigned int length = 0;
    int count = 0;
    int speakerMode = 0;
    Start();
    ASSERT_EQ(kResultOK, system.getSoftwareFormat(&rate, &format, &outputChannels,
                                                  &maxInputChannels, &resample, &bits));
    ASSERT_EQ(kResultOK, system.getDSPBufferSize(&length, &count));
    ASSERT_EQ(kResultOK, system.getSpeakerMode(&speakerMode));
    EXPECT_EQ(44100, rate);
    EXPECT_EQ(kFormatPCM16, format);
    EXPECT_EQ(16, bits);
    EXPECT_EQ(2, outputChannels);
    EXPECT_EQ(kResampleLinear, resample);
    EXPECT_EQ(1024u, length);
    EXPECT_EQ(4, count);
    EXPECT_EQ(kSpeakerModeStereo, speakerMode);
}

TEST_F(AudioKitSystemTest, InitCloseAndReleaseRepeat)
{
    ASSERT_EQ(kResultOK, system.setOutput(kOutputManual));
    // Closing is allowed before init and twice in a row, whereas a second init without a close is
    // refused.
    EXPECT_EQ(kResultOK, system.close());
    ASSERT_EQ(kResultOK, system.init(100, 0, nullptr));
    EXPECT_EQ(kResultInitialized, system.init(100, 0, nullptr));
    ChannelGroup first;
    ASSERT_EQ(kResultOK, system.getMasterChannelGroup(&first));
    // The master group is not freed by its release; close makes every handle stale.
    EXPECT_EQ(kResultOK, first.release());
    EXPECT_EQ(kResultOK, first.setVolume(0.5F));
    EXPECT_EQ(kResultOK, system.close());
    EXPECT_EQ(kResultOK, system.close());
    EXPECT_EQ(kResultInvalidHandle, first.setVolume(1.0F));
    EXPECT_EQ(kResultUninitialized, system.getMasterChannelGroup(&first));
    ASSERT_EQ(kResultOK, system.init(100, 0, nullptr));
    ChannelGroup second;
    ASSERT_EQ(kResultOK, system.getMasterChannelGroup(&second));
    // The handle from before the close must not come to life again with the new group. The volume
    // below is back at 1.0, so the earlier 0.5 is gone too.
    EXPECT_FALSE(second == first);
    float volume = 0.0F;
    EXPECT_EQ(kResultOK, second.getVolume(&volume));
    EXPECT_EQ(1.0F, volume);

    System other;
    ASSERT_EQ(kResultOK, CreateSystem(&other));
    ASSERT_EQ(kResultOK, other.release());
    // The handle went stale with the first release. A default System, which never referred to
    // anything, gives the same answer.
    EXPECT_EQ(kResultInvalidHandle, other.release());
    EXPECT_EQ(kResultInvalidHandle, System().init(100, 0, nullptr));
}

TEST_F(AudioKitSystemTest, FormatSettingsAreTakenBeforeInitOnly)
{
    // Kept as callables so that the very same calls can be made before init, where they succeed,
    // and after it, where they are refused.
    const std::vector<std::pair<const char*, std::function<Result()>>> settings = {
        {"speaker mode", [&] { return system.setSpeakerMode(kSpeakerModeMono); }},
        {"software format",
         [&] { return system.setSoftwareFormat(48000, kFormatPCM16, 0, 6, kResampleLinear); }},
        {"DSP buffer", [&] { return system.setDSPBufferSize(512, 4); }},
        {"stream buffer", [&] { return system.setStreamBufferSize(64000, kTimeUnitRawBytes); }},
        {"output", [&] { return system.setOutput(kOutputNull); }},
    };
    for (const auto& setting : settings)
        EXPECT_EQ(kResultOK, setting.second()) << setting.first;
    // The list ended by choosing the null output, so the manual one has to be chosen again before
    // init.
    ASSERT_EQ(kResultOK, system.setOutput(kOutputManual));
    ASSERT_EQ(kResultOK, system.init(100, 0, nullptr));
    for (const auto& setting : settings)
        EXPECT_EQ(kResultInitialized, setting.second()) << setting.first;
    int rate = 0, outputChannels = 0;
    unsigned int length = 0;
    ASSERT_EQ(kResultOK,
              system.getSoftwareFormat(&rate, nullptr, &outputChannels, nullptr, nullptr, nullptr));
    ASSERT_EQ(kResultOK, system.getDSPBufferSize(&length, nullptr));
    EXPECT_EQ(48000, rate);
    // The format was set with 0 output channels, which leaves the count to the speaker mode: mono
    // gives 1.
    EXPECT_EQ(1, outputChannels);
    EXPECT_EQ(512u, length);
}

TEST_F(AudioKitSystemTest, RefusesSettingsOutOfRange)
{
    const float nan = std::nanf("");
    const float infinity = HUGE_VALF;
    // The system is not initialised here, so these refusals come from the values and not from
    // being too late. Each row spoils one argument and keeps the others valid.
    const std::vector<std::pair<const char*, std::function<Result()>>> settings = {
        {"rate below 8,000 Hz",
         [&] { return system.setSoftwareFormat(7999, kFormatPCM16, 0, 6, kResampleLinear); }},
        {"rate above 192,000 Hz",
         [&] { return system.setSoftwareFormat(192001, kFormatPCM16, 0, 6, kResampleLinear); }},
        {"unknown format",
         [&] { return system.setSoftwareFormat(44100, 6, 0, 6, kResampleLinear); }},
        {"nine output channels",
         [&] { return system.setSoftwareFormat(44100, kFormatPCM16, 9, 6, kResampleLinear); }},
        {"unknown resampler",
         [&] { return system.setSoftwareFormat(44100, kFormatPCM16, 0, 6, 7); }},
        {"speaker mode 8", [&] { return system.setSpeakerMode(8); }},
        {"speaker mode -1", [&] { return system.setSpeakerMode(-1); }},
        {"DSP buffer of 32 frames", [&] { return system.setDSPBufferSize(32, 4); }},
        {"huge DSP buffer", [&] { return system.setDSPBufferSize(0x80000000u, 4); }},
        {"one DSP buffer", [&] { return system.setDSPBufferSize(1024, 1); }},
        {"output 5", [&] { return system.setOutput(5); }},
        {"stream buffer unit 3", [&] { return system.setStreamBufferSize(64000, 3); }},
        {"NaN doppler", [&] { return system.set3DSettings(nan, 1.0F, 1.0F); }},
        {"infinite roll-off", [&] { return system.set3DSettings(1.0F, 1.0F, infinity); }},
        {"zero distance factor", [&] { return system.set3DSettings(1.0F, 0.0F, 1.0F); }},
        {"channel count 0", [&] { return system.init(0, 0, nullptr); }},
    };
    for (const auto& setting : settings)
        EXPECT_EQ(kResultInvalidParameter, setting.second()) << setting.first;
    const Vector3 bad = {0.0F, nan, 0.0F};
    EXPECT_EQ(kResultInvalidParameter,
              system.set3DListenerAttributes(0, &bad, nullptr, nullptr, nullptr));
    // Index 1 is refused even with nothing to set: there is only listener 0.
    EXPECT_EQ(kResultInvalidParameter,
              system.set3DListenerAttributes(1, nullptr, nullptr, nullptr, nullptr));
    // Filled with ones, so that a 0 in y must have been written by the call. It also shows that
    // the refused NaN was not stored.
    Vector3 position = {1.0F, 1.0F, 1.0F};
    ASSERT_EQ(kResultOK, system.get3DListenerAttributes(0, &position, nullptr, nullptr, nullptr));
    EXPECT_EQ(0.0F, position.y);
}

TEST_F(AudioKitSystemTest, ErrorTextsAreOneLineEndingInAFullStop)
{
    const Result results[] = {kResultOK,          kResultCannotSeek,    kResultEndOfFile,
                              kResultFormat,      kResultInvalidHandle, kResultInvalidParameter,
                              kResultNotReady,    kResultNoFreeChannel, kResultOutOfMemory,
                              kResultInitialized, kResultUninitialized, kResultWrongMode,
                              kResultMixerHeld,   kResultInUse,         static_cast<Result>(9999)};
    for (Result result : results)
    {
        const std::string text = ErrorString(result);
        // Checked first and fatally, since the substr below would start before the text if it had
        // fewer than two characters.
        ASSERT_GE(text.size(), 3u) << result;
        EXPECT_EQ(". ", text.substr(text.size() - 2)) << result;
        EXPECT_EQ(std::string::npos, text.find('\n')) << result;
    }
}

TEST_F(AudioKitSystemTest, RecordsCallsWithTheirArguments)
{
    ASSERT_EQ(kResultOK, system.setOutput(kOutputManual));
    const unsigned char record[8] = {1, 0, 0, 0, 0, 1, 0, 0};
    // Recording begins after setOutput, so that call is not among the three expected.
    testhooks::StartCallRecord();
    ASSERT_EQ(kResultOK, system.setDSPBufferSize(512, 4));
    ASSERT_EQ(kResultOK, system.init(100, 0, record));
    int speakerMode = 0;
    unsigned int caps = 0;
    ASSERT_EQ(kResultOK, system.getDriverCaps(0, &caps, nullptr, &speakerMode));
    testhooks::StopCallRecord();
    const std::vector<testhooks::RecordedCall> calls = testhooks::GetRecordedCalls();
    ASSERT_EQ(3u, calls.size());
    // A handle is recorded as a number sign and its generation, which differs between runs of a
    // test, so it is taken from the system.
    const std::string self = "#" + std::to_string(system.generation);
    EXPECT_EQ("System::setDSPBufferSize", calls[0].name);
    EXPECT_EQ(self + ", 512, 4", calls[0].arguments);
    EXPECT_EQ("System::init", calls[1].name);
    EXPECT_EQ(self + ", 100, 0x0, [01 00 00 00 00 01 00 00]", calls[1].arguments);
    // Pointers for results are recorded only as given or null; the values written through them do
    // not appear.
    EXPECT_EQ(self + ", 0, out, null, out", calls[2].arguments);
}

TEST_F(AudioKitSystemTest, InjectedFaultAnswersTheNextCallOfItsNameOnly)
{
    ASSERT_EQ(kResultOK, system.setOutput(kOutputManual));
    testhooks::InjectFault("System::init", kResultFormat);
    EXPECT_EQ(kResultFormat, system.init(100, 0, nullptr));
    ChannelGroup master;
    // The injected fault replaced the call instead of following it: init did not run, so the
    // system is still uninitialised. The next init succeeds, as the fault was used up.
    EXPECT_EQ(kResultUninitialized, system.getMasterChannelGroup(&master));
    EXPECT_EQ(kResultOK, system.init(100, 0, nullptr));
    testhooks::InjectFault("CreateSystem", kResultOutOfMemory);
    System other;
    EXPECT_EQ(kResultOutOfMemory, CreateSystem(&other));
    EXPECT_TRUE(other.isNull());
}

TEST_F(AudioKitSystemTest, DeliversDeviceListChangesThroughUpdate)
{
    testhooks::SetFakeDrivers({{"Speakers", kSpeakerModeStereo, 48000}});
    Start();
    gCallbackCalls = 0;
    ASSERT_EQ(kResultOK, system.setCallback(CountSystemCallback));
    // The drivers set before Start are the known list, so the first update has nothing to report.
    ASSERT_EQ(kResultOK, system.update());
    EXPECT_EQ(0, gCallbackCalls);
    testhooks::SetFakeDrivers(
        {{"Speakers", kSpeakerModeStereo, 48000}, {"Headset", kSpeakerModeMono, 16000}});
    ASSERT_EQ(kResultOK, system.update());
    // One change is reported once: the second update finds the list as the first left it.
    ASSERT_EQ(kResultOK, system.update());
    EXPECT_EQ(1, gCallbackCalls);
    EXPECT_EQ(kSystemCallbackDeviceListChanged, gCallbackType);

    int count = 0;
    // "Headset" is seven characters and its terminator, an exact fit.
    char name[8];
    int speakerMode = 0;
    int rate = 0;
    ASSERT_EQ(kResultOK, system.getNumDrivers(&count));
    EXPECT_EQ(2, count);
    ASSERT_EQ(kResultOK, system.getDriverInfo(1, name, sizeof(name)));
    EXPECT_STREQ("Headset", name);
    ASSERT_EQ(kResultOK, system.getDriverCaps(1, nullptr, &rate, &speakerMode));
    EXPECT_EQ(kSpeakerModeMono, speakerMode);
    EXPECT_EQ(16000, rate);
    EXPECT_EQ(kResultOK, system.setDriver(1));
    // Two drivers exist, so 1 is the last valid index.
    EXPECT_EQ(kResultInvalidParameter, system.setDriver(2));
    EXPECT_EQ(kResultInvalidParameter, system.getDriverCaps(-1, nullptr, nullptr, nullptr));
}

TEST_F(AudioKitSystemTest, NoSoundOutputKeepsItsDriverWithoutAnyOther)
{
    testhooks::SetFakeDrivers({});
    int count = -1;
    ASSERT_EQ(kResultOK, system.setOutput(kOutputManual));
    ASSERT_EQ(kResultOK, system.getNumDrivers(&count));
    // The manual output shows the fake list as it is, empty; the no-sound output below has one
    // stereo driver of its own.
    EXPECT_EQ(0, count);
    ASSERT_EQ(kResultOK, system.setOutput(kOutputNoSound));
    ASSERT_EQ(kResultOK, system.getNumDrivers(&count));
    EXPECT_EQ(1, count);
    int speakerMode = 0;
    ASSERT_EQ(kResultOK, system.getDriverCaps(0, nullptr, nullptr, &speakerMode));
    EXPECT_EQ(kSpeakerModeStereo, speakerMode);
}

TEST_F(AudioKitSystemTest, TakesItsMemoryFromTheInstalledCallbacks)
{
    // Memory callbacks can be changed only while no system is alive, so the fixture's own has to
    // go first.
    EXPECT_EQ(kResultOK, system.release());
    CountingMemory memory;
    CountingMemory other;
    ASSERT_EQ(kResultOK, SetMemoryCallbacks(&memory));
    ASSERT_EQ(kResultOK, CreateSystem(&system));
    {
        // The block ends the kit before the live count is checked below; the fixture's system,
        // made with the same callbacks, is released after it.
        ManualKit kit;
        kit.Play(kit.PCM16(Sine(440.0, 0.5, 4410)));
        kit.Mix(2048);
        EXPECT_GT(memory.live, 0);
        EXPECT_EQ(kResultInUse, SetMemoryCallbacks(&other));
    }
    ASSERT_EQ(kResultOK, system.release());
    EXPECT_EQ(0, memory.live);
    EXPECT_GT(memory.allocations, 10);
    // The second set was refused while systems were alive, so nothing may have been taken from it.
    EXPECT_EQ(0, other.allocations);
    // The counters are locals and end with the test, so they are uninstalled while no system uses
    // them. The new system is for TearDown to release.
    ASSERT_EQ(kResultOK, SetMemoryCallbacks(nullptr));
    ASSERT_EQ(kResultOK, CreateSystem(&system));
}
