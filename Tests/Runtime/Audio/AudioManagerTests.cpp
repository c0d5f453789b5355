/*
 * Checks the life of the kit inside the manager: start-up and its failures, stored settings,
 * restarts, closing, volume, the device callback and the choice of update mode. A test sets values
 * or injects a fault, wakes or initialises the manager, then compares recorded calls, log text and
 * values read back from the kit. Where the sound itself matters, PlayConstant feeds a channel
 * group and PeakOfMix measures the result. Loops that use a new manager per row destroy it and
 * null the fixture's pointer, or TearDown would destroy it again.
 */
#include "Tests/Runtime/Audio/AudioManagerFixture.h"

#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/Core/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
class AudioManagerTest : public AudioManagerFixture
{
protected:
    // A looping mono sample of constant value, played paused on a fresh channel.
    audiokit::Channel PlayConstant(audiokit::ChannelGroup group)
    {
        const audiokit::System system = manager->GetKitSystem();
        // A tenth of a second at 44100 Hz, or 8820 bytes. The sound loops, so it does not run out
        // however many frames are mixed.
        const unsigned int frames = 4410;
        audiokit::CreateSoundInfo info{};
        info.size = sizeof(info);
        info.length = frames * 2;
        info.channels = 1;
        info.defaultFrequency = 44100;
        info.format = audiokit::kFormatPCM16;
        audiokit::Sound sound;
        EXPECT_EQ(audiokit::kResultOK,
                  system.createSound(nullptr,
                                     audiokit::kModeUserData | audiokit::kMode2D |
                                         audiokit::kModeSoftwareMix | audiokit::kModeLoop,
                                     &info, &sound));
        void* part1 = nullptr;
        void* part2 = nullptr;
        unsigned int length1 = 0;
        unsigned int length2 = 0;
        EXPECT_EQ(audiokit::kResultOK,
                  sound.lock(0, info.length, &part1, &part2, &length1, &length2));
        // The lock counts bytes, so half of length1 is the number of samples. A value of 16000 out
        // of 32768 is about 0.49 of full scale, which the thresholds of the volume test rely on.
        std::fill_n(static_cast<int16_t*>(part1), length1 / 2, int16_t{16000});
        sound.unlock(part1, part2, length1, length2);
        // Taken paused so that the channel is in its group before it is heard; started at once, it
        // could play outside the group for a moment.
        audiokit::Channel channel = manager->GetFreeKitChannel(sound, true);
        EXPECT_FALSE(channel.isNull());
        channel.setChannelGroup(group);
        channel.setPaused(false);
        return channel;
    }
    float PeakOfMix(unsigned int frames)
    {
        const audiokit::System system = manager->GetKitSystem();
        // Drops what earlier mixes left behind, so the peak covers only the frames mixed by this
        // call.
        audiokit::testhooks::ClearManualOutput(system);
        audiokit::testhooks::MixManualOutput(system, frames);
        std::vector<float> mixed;
        audiokit::testhooks::GetManualOutput(system, &mixed);
        float peak = 0.0F;
        // The absolute value is compared, so a negative swing counts as much as a positive one, in
        // whichever channel it occurs.
        for (float sample : mixed)
            peak = std::max(peak, std::fabs(sample));
        return peak;
    }
};

TEST_F(AudioManagerTest, StartsTheKitInOrderWithTheEngineGroupBesideMaster)
{
    audiokit::testhooks::StartCallRecord();
    AudioManager& audio = WakeManager();
    // The list is compared as a whole, so a kit call that is added, dropped or moved fails the
    // test. The driver's capabilities are read before setSpeakerMode because they limit the mode,
    // and the groups can only be set up once init has run.
    const std::vector<std::string> expected = {
        "CreateSystem",
        "System::setStreamBufferSize",
        "System::getNumDrivers",
        "System::getDriver",
        "System::getDriverCaps",
        "System::setSpeakerMode",
        "System::init",
        "System::getDSPBufferSize",
        "System::getSoftwareFormat",
        "System::setCallback",
        "System::set3DRolloffCallback",
        "System::getMasterChannelGroup",
        "System::createChannelGroup",
        "ChannelGroup::setVolume",
        "System::getMasterChannelGroup",
        "ChannelGroup::setVolume",
        "System::set3DSettings",
    };
    EXPECT_EQ(expected, RecordedNames());
    EXPECT_NE(ArgumentsOf("System::setStreamBufferSize").find("64000, 8"), std::string::npos);
    EXPECT_NE(ArgumentsOf("System::init").find("100, 0x0, [01 00 00 00 00 01 00 00]"),
              std::string::npos);
    EXPECT_NE(ArgumentsOf("System::createChannelGroup").find("null"), std::string::npos);
    // The default settings store a buffer size of 0 and the fixture offers a driver, so there is
    // no reason to ask for either a buffer size or another output.
    EXPECT_FALSE(WasCalled("System::setDSPBufferSize"));
    EXPECT_FALSE(WasCalled("System::setOutput"));

    float volume = 0.0F;
    audio.GetIgnoreListenerVolumeGroup().getVolume(&volume);
    EXPECT_EQ(1.0F, volume);
    EXPECT_EQ(2, audio.GetActiveSpeakerMode());
}

TEST_F(AudioManagerTest, DSPBufferSettingSizesKitAndScriptBuffers)
{
    StoredAudioSettings settings;
    settings.dspBufferSize = 512;
    audiokit::testhooks::StartCallRecord();
    AudioManager& audio = WakeManager(settings);
    // Only the length is stored; the manager adds the count of 4 itself.
    EXPECT_EQ("512, 4", ArgumentsAfterHandle("System::setDSPBufferSize"));
    ASSERT_NE(audio.GetScriptBufferManager(), nullptr);
    int outputChannels = 0;
    int inputChannels = 0;
    audio.GetKitSystem().getSoftwareFormat(nullptr, nullptr, &outputChannels, &inputChannels,
                                           nullptr, nullptr);
    EXPECT_EQ(4096u, audio.GetScriptBufferManager()->GetClipBufferLength());
    // The script buffer holds one kit buffer for the larger of the two channel counts. If that
    // count is 2, this is 512 * 2 = 1024 samples.
    EXPECT_EQ(512u * static_cast<size_t>(std::max(outputChannels, inputChannels)),
              audio.GetScriptBufferManager()->GetDSPBufferLength());
}

// A size set at run time outlives the stored one and every later restart; a refused size keeps
// the last accepted one but still restarts the kit.
TEST_F(AudioManagerTest, ADSPBufferSetAtRunTimeHoldsAcrossRestarts)
{
    StoredAudioSettings settings;
    settings.dspBufferSize = 512;
    AudioManager& audio = WakeManager(settings);
    // Asks the manager for the system on each call, so the answer describes the kit as it is after
    // a restart.
    const auto kitBuffer = [&]
    {
        unsigned int length = 0;
        int count = 0;
        audio.GetKitSystem().getDSPBufferSize(&length, &count);
        return std::to_string(length) + " x " + std::to_string(count);
    };
    ASSERT_EQ("512 x 4", kitBuffer());

    EXPECT_TRUE(audio.SetDSPBufferSize(1024, 2));
    EXPECT_EQ("1024 x 2", kitBuffer());
    ASSERT_NE(audio.GetScriptBufferManager(), nullptr);
    int outputChannels = 0;
    int inputChannels = 0;
    audio.GetKitSystem().getSoftwareFormat(nullptr, nullptr, &outputChannels, &inputChannels,
                                           nullptr, nullptr);
    EXPECT_EQ(1024u * static_cast<size_t>(std::max(outputChannels, inputChannels)),
              audio.GetScriptBufferManager()->GetDSPBufferLength());
    // Mode 1 differs from the stored default of 2 and so forces a restart. If start-up went back
    // to the stored size, 512 x 4 would show up here.
    audio.SetSpeakerMode(1);
    EXPECT_EQ("1024 x 2", kitBuffer()) << "a later restart";

    audiokit::testhooks::StartCallRecord();
    // The two refusals have different causes: a negative length with a valid count, then a valid
    // length with a count of 1.
    EXPECT_FALSE(audio.SetDSPBufferSize(-1, 4));
    EXPECT_FALSE(audio.SetDSPBufferSize(1024, 1));
    EXPECT_EQ("1024 x 2", kitBuffer());
    EXPECT_TRUE(WasCalled("System::close"));
    EXPECT_TRUE(WasCalled("System::init"));
}

TEST_F(AudioManagerTest, WithoutDriversTheKitRunsOnTheNoSoundOutput)
{
    // Replaces the driver set by the fixture. It has to happen before waking, because start-up is
    // when the manager counts the drivers.
    audiokit::testhooks::SetFakeDrivers({});
    audiokit::testhooks::StartCallRecord();
    LogCapture log;
    AudioManager& audio = WakeManager();
    // The recorded "2" is the number of kOutputNoSound, as the value read back from the kit
    // confirms.
    EXPECT_EQ("2", ArgumentsAfterHandle("System::setOutput"));
    int output = 0;
    audio.GetKitSystem().getOutput(&output);
    EXPECT_EQ(audiokit::kOutputNoSound, output);
    EXPECT_FALSE(log.Contains("Audio kit failed"));
    EXPECT_NE(audio.GetScriptBufferManager(), nullptr);
}

TEST_F(AudioManagerTest, SpeakerModeIsCappedByTheDriverUnlessMatrixStereo)
{
    struct Case
    {
        int wanted;
        int driver;
        int askedOfKit;
    };
    // Wanted mode, driver's mode, mode passed to the kit. 5 on a driver of 2 is lowered to 2,
    // while 7, the matrix stereo mode, passes unchanged. A wish below the driver's mode stays as
    // it is: 1 stays 1, and 2 on a driver of 5 is not raised.
    const Case cases[] = {{5, 2, 2}, {7, 2, 7}, {1, 2, 1}, {2, 5, 2}};
    for (const Case& row : cases)
    {
        audiokit::testhooks::SetFakeDrivers({{"Speakers", row.driver, 44100}});
        StoredAudioSettings settings;
        settings.speakerMode = row.wanted;
        audiokit::testhooks::StartCallRecord();
        AudioManager& audio = WakeManager(settings);
        EXPECT_EQ(std::to_string(row.askedOfKit), ArgumentsAfterHandle("System::setSpeakerMode"))
            << row.wanted;
        // The manager remembers the wanted mode and not the lowered one. Otherwise the stored 5
        // would differ from an active 2 at wake-up and start the kit a second time.
        EXPECT_EQ(row.wanted, audio.GetActiveSpeakerMode());
        const std::vector<std::string> names = RecordedNames();
        EXPECT_EQ(1, std::count(names.begin(), names.end(), "System::init"))
            << "no restart follows a lowered mode";
        DestroySingleObject(manager);
        manager = nullptr;
    }
}

TEST_F(AudioManagerTest, ChangingTheSpeakerModeRestartsTheKit)
{
    AudioManager& audio = WakeManager();
    audiokit::testhooks::StartCallRecord();
    // Mode 2 is already in force, so the call must not reach the kit at all.
    audio.SetSpeakerMode(2);
    EXPECT_TRUE(RecordedNames().empty());

    audio.SetSpeakerMode(1);
    EXPECT_TRUE(WasCalled("System::close"));
    EXPECT_EQ("1", ArgumentsAfterHandle("System::setSpeakerMode"));
    EXPECT_EQ(1, audio.GetActiveSpeakerMode());
    int mode = 0;
    // Asked of the kit as well, because the manager's own answer is the wanted mode and would not
    // reveal a kit started with another.
    audio.GetKitSystem().getSpeakerMode(&mode);
    EXPECT_EQ(1, mode);
}

TEST_F(AudioManagerTest, EveryFailedStartUpStepIsReportedAndKeepsTheStateReached)
{
    struct Case
    {
        const char* call;
        const char* text;
        bool warning;
        bool started;
    };
    // Each row names the call that fails, the text logged, whether that is a warning and whether
    // start-up still succeeds. The speaker mode is the one step that may fail without stopping the
    // start; its report is a warning, the others are errors. The texts are matched exactly, odd
    // wording included.
    const Case cases[] = {
        {"System::getNumDrivers", "Audio kit failed to getting number of drivers fails ... ", false,
         false},
        {"System::setOutput", "Audio kit failed to initialize nosound device... ", false, false},
        {"System::getDriverCaps", "Audio kit failed to get driver capabilities ... ", false, false},
        {"System::setSpeakerMode", "Audio kit failed to set speaker mode ... ", true, true},
        {"System::setDSPBufferSize", "Audio kit failed to set DSP Buffer size ... ", false, false},
        {"System::init", "Audio kit failed to initialize ... ", false, false},
        {"System::setStreamBufferSize", "Audio kit failed to initialize ... ", false, false},
        {"System::setCallback", "Audio kit failed to setup system callbacks ... ", false, false},
        {"System::set3DRolloffCallback", "Audio kit failed to setup channel callbacks ... ", false,
         false},
        {"System::getMasterChannelGroup", "Audio kit failed to setup channel groups ... ", false,
         false},
        {"System::createChannelGroup", "Audio kit failed to setup channel groups ... ", false,
         false},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.call);
        // setOutput is called only when there are no drivers, so its row needs an empty list for
        // the fault to be reached.
        audiokit::testhooks::SetFakeDrivers(
            std::string(row.call) == "System::setOutput"
                ? std::vector<audiokit::testhooks::FakeDriver>{}
                : std::vector<audiokit::testhooks::FakeDriver>{{"Speakers", 2, 44100}});
        StoredAudioSettings settings;
        // With a stored size of 0 the kit is never asked for a buffer size, and the fault in that
        // row would not strike.
        settings.dspBufferSize = 512;
        AudioManager& audio = MakeManager(settings);
        audiokit::testhooks::InjectFault(row.call, audiokit::kResultOutOfMemory);
        LogCapture log;
        // InitKit is called directly because waking returns nothing that tells whether the start
        // succeeded.
        EXPECT_EQ(row.started, audio.InitKit());
        const std::string expected =
            std::string(row.text) + (audiokit::ErrorString)(audiokit::kResultOutOfMemory);
        bool found = false;
        for (const LogCapture::Message& message : log.Messages())
        {
            if (message.text.find(expected) == std::string::npos)
                continue;
            found = true;
            EXPECT_EQ(row.warning ? LogType_Warning : LogType_Error, message.logType);
        }
        EXPECT_TRUE(found || log.Contains(expected)) << expected;
        // A system that is not null is therefore no proof of a finished start; the return value of
        // InitKit is.
        EXPECT_FALSE(audio.GetKitSystem().isNull()) << "the system object stays";
        // Cleared before the manager is destroyed, so that the fault touches neither its end nor
        // the next row.
        audiokit::testhooks::ClearFaults();
        DestroySingleObject(manager);
        manager = nullptr;
    }
}

TEST_F(AudioManagerTest, FailedCreationLeavesNoKitAndEveryCallANoOp)
{
    // Here not even the system object comes into being, unlike the faults in the table above,
    // which leave one behind.
    audiokit::testhooks::InjectFault("CreateSystem", audiokit::kResultOutOfMemory);
    LogCapture log;
    AudioManager& audio = WakeManager();
    EXPECT_TRUE(log.Contains("Audio kit failed to initialize ... "));
    EXPECT_TRUE(audio.GetKitSystem().isNull());
    audiokit::testhooks::StartCallRecord();
    audio.SetVolume(0.25F);
    audio.Update();
    audio.FixedUpdate();
    audio.CloseKit();
    // SetVolume without a kit does not even store the value, so the 0.25 is lost and the default
    // of 1 stays.
    EXPECT_EQ(1.0F, audio.GetVolume());
    EXPECT_TRUE(audio.GetFreeKitChannel({}, false).isNull());
    EXPECT_TRUE(RecordedNames().empty());
}

TEST_F(AudioManagerTest, BrokenKitStillHasItsScriptBuffersAndFailsLaterCalls)
{
    AudioManager& audio = MakeManager();
    // setCallback comes after System::init in the start-up order but before the channel groups.
    // The kit is therefore already running when the start breaks off, while the master group is
    // still null.
    audiokit::testhooks::InjectFault("System::setCallback", audiokit::kResultOutOfMemory);
    LogCapture log;
    EXPECT_FALSE(audio.InitKit());
    EXPECT_NE(audio.GetScriptBufferManager(), nullptr)
        << "the kit mixes and may call the script callbacks";
    EXPECT_TRUE(audio.GetMasterGroup().isNull());
    // The system exists but start-up did not finish, so creating a sound has to answer null as if
    // there were no kit.
    EXPECT_TRUE(audio.CreateKitSoundFromMovie(nullptr, false).isNull());
}

TEST_F(AudioManagerTest, WakingAppliesVolumeAnd3DSettings)
{
    StoredAudioSettings settings;
    settings.volume = 0.5F;
    settings.dopplerFactor = 2.0F;
    settings.rolloffScale = 3.0F;
    AudioManager& audio = WakeManager(settings);
    EXPECT_EQ(0.5F, audio.GetVolume());
    float volume = 0.0F;
    audio.GetMasterGroup().getVolume(&volume);
    EXPECT_EQ(0.5F, volume);
    float doppler = 0.0F;
    float distance = 0.0F;
    float rolloff = 0.0F;
    audio.GetKitSystem().get3DSettings(&doppler, &distance, &rolloff);
    EXPECT_EQ(2.0F, doppler);
    // The distance factor is not among the stored settings and stays at 1 whatever the other two
    // are.
    EXPECT_EQ(1.0F, distance);
    EXPECT_EQ(3.0F, rolloff);
    EXPECT_FALSE(audio.GetPause());
}

TEST_F(AudioManagerTest, StoredModeOtherThanTheOneInForceRestartsAtWakeUp)
{
    AudioManager& audio = MakeManager();
    // Starts the kit with the default mode 2 before the new settings are read. Waking then finds a
    // stored mode of 1 against an active 2 and has to close and start again.
    ASSERT_TRUE(audio.InitKit());
    StoredAudioSettings settings;
    settings.speakerMode = 1;
    ReadObject(audio, WriteToBytes(settings));
    audiokit::testhooks::StartCallRecord();
    audio.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(WasCalled("System::close"));
    EXPECT_EQ(1, audio.GetActiveSpeakerMode());
}

TEST_F(AudioManagerTest, BadStoredSettingsAreRefusedByTheKitAndReported)
{
    struct Case
    {
        StoredAudioSettings settings;
        const char* report;
    };
    StoredAudioSettings badMode;
    badMode.speakerMode = -1;
    StoredAudioSettings negativeBuffer;
    negativeBuffer.dspBufferSize = -512;
    StoredAudioSettings nanVolume;
    nanVolume.volume = std::numeric_limits<float>::quiet_NaN();
    StoredAudioSettings infiniteDoppler;
    infiniteDoppler.dopplerFactor = std::numeric_limits<float>::infinity();
    // The first two values are refused during start-up, and the log must name the step. The last
    // two have no report to look for; what counts is that neither NaN nor infinity can be read
    // back from the kit.
    const Case cases[] = {
        {badMode, "Audio kit failed to set speaker mode"},
        {negativeBuffer, "Audio kit failed to set DSP Buffer size"},
        {nanVolume, nullptr},
        {infiniteDoppler, nullptr},
    };
    for (const Case& row : cases)
    {
        LogCapture log;
        AudioManager& audio = WakeManager(row.settings);
        if (row.report != nullptr)
        {
            EXPECT_TRUE(log.Contains(row.report)) << row.report;
        }
        float doppler = 0.0F;
        float volume = 0.0F;
        audio.GetKitSystem().get3DSettings(&doppler, nullptr, nullptr);
        audio.GetMasterGroup().getVolume(&volume);
        EXPECT_TRUE(std::isfinite(doppler));
        EXPECT_TRUE(std::isfinite(volume));
        // Update has to cope with a kit whose start-up was refused part of the way.
        audio.Update();
        DestroySingleObject(manager);
        manager = nullptr;
    }
}

TEST_F(AudioManagerTest, VolumeReachesMasterButNotTheEngineGroup)
{
    AudioManager& unwoken = MakeManager();
    unwoken.SetVolume(0.25F);
    EXPECT_EQ(1.0F, unwoken.GetVolume()) << "no kit, nothing changes";
    // The pointer is not set to null here because WakeManager replaces it on the next line.
    DestroySingleObject(manager);

    AudioManager& audio = WakeManager();
    audio.SetVolume(0.0F);
    EXPECT_EQ(0.0F, audio.GetVolume());
    audiokit::Channel underMaster = PlayConstant(audio.GetMasterGroup());
    // A master volume of 0 has to silence the half-scale signal; 0.01 leaves room for rounding
    // only.
    EXPECT_LT(PeakOfMix(1024), 0.01F);
    // Stopped so that the next peak comes from the engine group alone.
    underMaster.stop();
    PlayConstant(audio.GetIgnoreListenerVolumeGroup());
    // The master volume is still 0. The engine group lies beside the master group and not below
    // it, so its 0.49 signal passes; 0.2 leaves room for a loss on the way to the outputs.
    EXPECT_GT(PeakOfMix(1024), 0.2F);
}

TEST_F(AudioManagerTest, CloseAndReloadFollowTheirOrder)
{
    AudioManager& audio = WakeManager();
    audiokit::testhooks::StartCallRecord();
    audio.CloseKit();
    // Both groups are released while the system is still open, and closing comes last.
    EXPECT_EQ((std::vector<std::string>{"ChannelGroup::release", "ChannelGroup::release",
                                        "System::close"}),
              RecordedNames());
    EXPECT_TRUE(audio.GetMasterGroup().isNull());
    EXPECT_TRUE(audio.GetIgnoreListenerVolumeGroup().isNull());
    EXPECT_EQ(audio.GetScriptBufferManager(), nullptr);

    audiokit::testhooks::StartCallRecord();
    audio.CloseKit();
    // The first close set both groups to null, so they are not released twice. The system object
    // itself outlives a close, which is why System::close is called again.
    EXPECT_EQ((std::vector<std::string>{"System::close"}), RecordedNames())
        << "a second close finds nothing to release";

    // Reloading works from the closed state as well and brings back the groups and the script
    // buffers.
    audio.ReloadKitSounds();
    EXPECT_FALSE(audio.GetMasterGroup().isNull());
    EXPECT_NE(audio.GetScriptBufferManager(), nullptr);
}

TEST_F(AudioManagerTest, UpdateDrivesTheKitOnlyWhileItExists)
{
    AudioManager& audio = WakeManager();
    audiokit::testhooks::StartCallRecord();
    audio.FixedUpdate();
    EXPECT_TRUE(RecordedNames().empty()) << "the fixed step makes no kit call";
    audio.Update();
    // With no source waiting and no listener, a frame comes down to this one call.
    EXPECT_EQ((std::vector<std::string>{"System::update"}), RecordedNames());
}

TEST_F(AudioManagerTest, DeviceListChangeMovesOutputToTheFirstDevice)
{
    AudioManager& audio = WakeManager();
    const audiokit::System system = audio.GetKitSystem();
    // Type 0 is the one that moves the output; type 7 only has to be answered with success.
    EXPECT_EQ(audiokit::kResultOK, AudioManager::systemCallback(system, 7, nullptr, nullptr));

    audiokit::testhooks::StartCallRecord();
    EXPECT_EQ(audiokit::kResultOK, AudioManager::systemCallback(system, 0, nullptr, nullptr));
    // The output goes to driver 0, the first in the list, whichever device was in use before.
    EXPECT_EQ("0", ArgumentsAfterHandle("System::setDriver"));

    audiokit::testhooks::SetFakeDrivers({});
    audiokit::testhooks::StartCallRecord();
    EXPECT_EQ(audiokit::kResultOK, AudioManager::systemCallback(system, 0, nullptr, nullptr));
    // With no driver left there is nothing to move to, which is not an error: the callback still
    // answers OK.
    EXPECT_FALSE(WasCalled("System::setDriver"));

    audiokit::testhooks::SetFakeDrivers({{"Speakers", 2, 44100}});
    audiokit::testhooks::InjectFault("System::setDriver", audiokit::kResultOutOfMemory);
    LogCapture log;
    // The kit's own result is handed back to the caller as well as logged, so the failure is not
    // swallowed by the callback.
    EXPECT_EQ(audiokit::kResultOutOfMemory,
              AudioManager::systemCallback(system, 0, nullptr, nullptr));
    EXPECT_TRUE(log.Contains(std::string("Audio kit failed to initialize default device...(") +
                             (audiokit::ErrorString)(audiokit::kResultOutOfMemory) + ")"));
    EXPECT_TRUE(log.Contains("AudioManager.Callbacks"));
}

TEST_F(AudioManagerTest, ReportErrorNamesTheResult)
{
    AudioManager& audio = MakeManager();
    LogCapture log;
    // The report is put together as text, ". result=", the number and the kit's words in brackets.
    // It works on a manager that was never woken, and 37 is the same number the microphone tests
    // look for.
    audio.ReportError("Starting Microphone failed", audiokit::kResultInvalidParameter);
    EXPECT_TRUE(log.Contains(std::string("Starting Microphone failed. result=37 (") +
                             (audiokit::ErrorString)(audiokit::kResultInvalidParameter) + ")"));
}

TEST_F(AudioManagerTest, StoredFieldsAreDescribedInStoredOrder)
{
    AudioManager& audio = MakeManager();
    const TypeTree tree = DescribeObject(audio);
    const std::vector<std::pair<std::string, std::string>> names = ChildNames(tree);
    std::vector<std::string> fields;
    for (const auto& name : names)
        fields.push_back(name.first);
    // These are the names and the order that StoredAudioSettings::Transfer writes, so the two have
    // to change together.
    EXPECT_EQ(
        (std::vector<std::string>{"m_Volume", "Rolloff Scale", "m_SpeedOfSound", "Doppler Factor",
                                  "Default Speaker Mode", "m_DSPBufferSize"}),
        fields);
}
TEST_F(AudioManagerTest, ABodyOnTheObjectOrAnAncestorMakesUpdatesFixed)
{
    Vektu::GameObject& root = CreateGameObject("Root", "Transform", nullptr);
    Vektu::GameObject& body = CreateGameObject("Body", "Transform", "Rigidbody", nullptr);
    Vektu::GameObject& child = CreateGameObject("Child", "Transform", nullptr);
    // The chain is Root, Body, Child from top to bottom, with the Rigidbody in the middle. The
    // search runs upwards only: Child finds the body above it and gets 1, while Root, which has
    // one only below it, gets 2.
    child.QueryComponentT<Transform>()->SetParent(body.QueryComponentT<Transform>());
    body.QueryComponentT<Transform>()->SetParent(root.QueryComponentT<Transform>());
    EXPECT_EQ(2, AudioManager::GetAutomaticUpdateMode(&root));
    EXPECT_EQ(1, AudioManager::GetAutomaticUpdateMode(&body));
    EXPECT_EQ(1, AudioManager::GetAutomaticUpdateMode(&child));
    DestroyObjectHighLevel(&root);
}
} // namespace
