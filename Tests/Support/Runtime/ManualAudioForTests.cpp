/*
 * Runs one audio manager against fake audio hardware for the whole program. SetUp chooses the
 * manual output and the fake driver before it produces and wakes the manager; TearDown goes the
 * other way, so the manager is destroyed while both are still in force.
 */
#include "Tests/Support/Runtime/ManualAudioForTests.h"

#include "Platform/AudioKit/AudioKitTestHooks.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

namespace
{
AudioManager* gAudio = nullptr;
}

void ManualAudioEnvironment::SetUp()
{
    InitializeObjectModelForTests();
    audiokit::testhooks::SetDefaultOutput(audiokit::kOutputManual);
    audiokit::testhooks::SetFakeDrivers({{"Speakers", audiokit::kSpeakerModeStereo, 44100}});
    gAudio = static_cast<AudioManager*>(
        Object::Produce(ClassID(AudioManager), 0, kMemBaseObject, kCreateOnMainThread));
    gAudio->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(ManagerContext::kAudioManager, gAudio);
}

void ManualAudioEnvironment::TearDown()
{
    // The context lets go of the manager first, so that it does not hold a pointer to a destroyed
    // object.
    SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
    DestroySingleObject(gAudio);
    gAudio = nullptr;
    audiokit::testhooks::ClearFakeDrivers();
    audiokit::testhooks::SetDefaultOutput(audiokit::kOutputAutodetect);
}

AudioManager* GetManualAudioForTests()
{
    return gAudio;
}
