/*
 * Gives the audio manager tests a real AudioManager on top of the kit's test hooks. A
 * StoredAudioSettings is written to bytes and read into a newly produced manager; waking that
 * manager then starts the kit. The helpers for recorded calls read the list kept by the hooks, so
 * StartCallRecord has to run before the calls a test wants to see. The manager pointer is shared
 * by the helpers and TearDown, so a test that destroys the object itself must set it to null or
 * make another.
 */
#pragma once

#include "Runtime/Audio/AudioManager.h"

#include "Platform/AudioKit/AudioKitTestHooks.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The audio manager's stored settings, written in its stored order.
struct StoredAudioSettings
{
    float volume = 1.0F;
    float rolloffScale = 1.0F;
    float speedOfSound = 347.0F;
    float dopplerFactor = 1.0F;
    int speakerMode = 2;
    // With 0 the manager leaves the kit's buffer size alone and makes no setDSPBufferSize call.
    int dspBufferSize = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order must match the manager's own, which a test of the type description checks. A
        // field moved or left out here would no longer line up with what the manager reads.
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(rolloffScale, "Rolloff Scale");
        transfer.Transfer(speedOfSound, "m_SpeedOfSound");
        transfer.Transfer(dopplerFactor, "Doppler Factor");
        transfer.Transfer(speakerMode, "Default Speaker Mode");
        transfer.Transfer(dspBufferSize, "m_DSPBufferSize");
    }
    static const char* GetTypeString() { return "StoredAudioSettings"; }
};

// A manager on the kit's manual output with one stereo driver, its settings read as from the
// main data file; the kit's test settings are restored afterwards.
class AudioManagerFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        audiokit::testhooks::SetDefaultOutput(audiokit::kOutputManual);
        audiokit::testhooks::SetFakeDrivers({{"Speakers", audiokit::kSpeakerModeStereo, 44100}});
    }
    void TearDown() override
    {
        // The manager goes first, while the output and drivers it was started with are still set.
        // The hooks are reset after that, so that no later test inherits a fault or a fake driver.
        if (manager != nullptr)
            DestroySingleObject(manager);
        audiokit::testhooks::StopCallRecord();
        audiokit::testhooks::ClearFaults();
        audiokit::testhooks::ClearFakeDrivers();
        audiokit::testhooks::ClearFakeRecordDrivers();
        audiokit::testhooks::SetDefaultOutput(audiokit::kOutputAutodetect);
    }

    // Made and settings read, not yet woken.
    AudioManager& MakeManager(StoredAudioSettings settings = {})
    {
        manager = static_cast<AudioManager*>(
            Object::Produce(ClassID(AudioManager), 0, kMemBaseObject, kCreateOnMainThread));
        ReadObject(*manager, WriteToBytes(settings));
        return *manager;
    }
    AudioManager& WakeManager(StoredAudioSettings settings = {})
    {
        MakeManager(settings).AwakeFromLoad(kDefaultAwakeFromLoad);
        return *manager;
    }

    // The recorded calls as "name(arguments)".
    static std::vector<std::string> RecordedCalls()
    {
        std::vector<std::string> calls;
        for (const audiokit::testhooks::RecordedCall& call :
             audiokit::testhooks::GetRecordedCalls())
            calls.push_back(call.name + "(" + call.arguments + ")");
        return calls;
    }
    static std::vector<std::string> RecordedNames()
    {
        std::vector<std::string> names;
        for (const audiokit::testhooks::RecordedCall& call :
             audiokit::testhooks::GetRecordedCalls())
            names.push_back(call.name);
        return names;
    }
    static bool WasCalled(const std::string& name)
    {
        for (const std::string& called : RecordedNames())
            if (called == name)
                return true;
        return false;
    }
    static std::string ArgumentsOf(const std::string& name)
    {
        // Only the first call of that name is answered; a test interested in a later one has to
        // restart the record before it.
        for (const audiokit::testhooks::RecordedCall& call :
             audiokit::testhooks::GetRecordedCalls())
            if (call.name == name)
                return call.arguments;
        return "(not called)";
    }
    // The arguments after the handle the call was made on.
    static std::string ArgumentsAfterHandle(const std::string& name)
    {
        const std::string arguments = ArgumentsOf(name);
        // Cuts at the first separator: a handle followed by "512, 4" gives "512, 4". A call with
        // nothing but a handle gives an empty string, and so does a call that was never made,
        // since "(not called)" has no comma.
        const size_t comma = arguments.find(", ");
        return comma == std::string::npos ? std::string() : arguments.substr(comma + 2);
    }

    AudioManager* manager = nullptr;
};
