// The script manager of the map props' tests and the native sides of
// VektuTests.GameProps.PropsProbe: the game's scripts registered for components, the console,
// the clock, one audio manager on the kit's manual output, Ogg Vorbis tones and the loopback web
// server that serves them.
#include "Platform/AudioKit/AudioKitTestHooks.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LoopbackHttp.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ManualAudioForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tools/SoundFileWriter/SoundFileWriter.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace
{

testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);
// Environments are set up in the order they are added and torn down in reverse, so the audio
// starts after the script manager and goes before it.
testing::Environment* const kAudio = testing::AddGlobalTestEnvironment(new ManualAudioEnvironment);

// Null until WebBase makes it. Nothing here resets it, so one server and its files carry over from
// test to test.
std::unique_ptr<LoopbackHttp> gHttp;

void RegisterRuntimeScript(MonoReflectionType* type)
{
    // The managed side passes a System.Type object, while registration takes the class behind it.
    RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

// Two steps, so that the last one spans exactly delta whatever the clock read before:
// SetClock(10.0, 0.25) goes to 9.75, then to 10.0.
void SetClock(double now, float delta)
{
    TimeManager& time = GetTimeManager();
    time.SetTime(now - delta);
    time.SetTime(now);
}

// The base of the files the loopback web server serves, ending in '/'.
MonoString* WebBase()
{
    // Made on the first call only, so later calls give the same base.
    if (gHttp == nullptr)
        gHttp = std::make_unique<LoopbackHttp>();
    return MonoStringNew(gHttp->URL("/files/"));
}

void AddWebFile(MonoString* name, MonoArray* contents)
{
    // Called for its side effect: the server exists from here on, and the returned string is
    // dropped.
    WebBase();
    const char* bytes = ScriptingArrayElements<char>(contents);
    // The explicit length keeps zero bytes inside binary contents. A null pointer becomes an empty
    // file, as std::string must not be built from null.
    gHttp->AddFixture(ScriptingStringToCpp(name),
                      bytes == nullptr ? std::string()
                                       : std::string(bytes, mono_array_length_safe(contents)));
}

// Gives 0 before the server is made, and does not make it.
int32_t WebRequestCount(MonoString* path)
{
    return gHttp ? gHttp->server.GetRequestCount(ScriptingStringToCpp(path)) : 0;
}

// The condition is never true, so this takes the whole time even when a download ends early; 250
// gives 0.25 seconds.
void PumpWeb(int32_t milliseconds)
{
    PumpURLLoaderUntil([] { return false; }, milliseconds / 1000.0);
}

// A mono tone of that length at 22050 Hz, as Ogg Vorbis.
MonoArray* VorbisTone(float seconds)
{
    ToneDescription tone;
    tone.frequencies = {440.0};
    tone.seconds = seconds;
    std::vector<uint8_t> bytes;
    std::string error;
    // ADD_FAILURE marks the test failed but does not return, so the caller still gets an array of
    // whatever bytes holds.
    if (!EncodeTone(kSoundEncodingVorbis, tone, &bytes, &error))
        ADD_FAILURE() << error;
    return CreateScriptingArray(bytes.data(), bytes.size(),
                                GetMonoManager().GetCommonClasses().byte);
}

// Mixes that many output frames between two updates of the audio manager.
void MixAudio(int32_t frames)
{
    GetManualAudioForTests()->Update();
    // The frame count must not be negative, as the cast would turn it into a huge one.
    audiokit::testhooks::MixManualOutput(GetManualAudioForTests()->GetKitSystem(),
                                         static_cast<unsigned int>(frames));
    // The mixed samples are not read here; they are dropped so that they do not pile up over
    // calls.
    audiokit::testhooks::ClearManualOutput(GetManualAudioForTests()->GetKitSystem());
    GetManualAudioForTests()->Update();
}

// The name serves for both the managed method and the native function, so the two must match; the
// console pair below differs and uses the longer macro.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(GameProps, PropsProbe, member, member)

// A new probe needs a line here and its registrar in kRegistrars.
VEKTU_PROBE_REGISTRAR(RegisterRuntimeScript)
VEKTU_PROBE_REGISTRAR(SetClock)
VEKTU_PROBE_REGISTRAR(WebBase)
VEKTU_PROBE_REGISTRAR(AddWebFile)
VEKTU_PROBE_REGISTRAR(WebRequestCount)
VEKTU_PROBE_REGISTRAR(PumpWeb)
VEKTU_PROBE_REGISTRAR(VorbisTone)
VEKTU_PROBE_REGISTRAR(MixAudio)
VEKTU_TEST_PROBE_REGISTRAR(GameProps, PropsProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(GameProps, PropsProbe, EndConsole, EndManagedConsoleCapture)
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_GameProps_PropsProbe_BeginConsole,
    Register_VektuTests_GameProps_PropsProbe_EndConsole,
    Register_VektuTests_GameProps_PropsProbe_RegisterRuntimeScript,
    Register_VektuTests_GameProps_PropsProbe_SetClock,
    Register_VektuTests_GameProps_PropsProbe_WebBase,
    Register_VektuTests_GameProps_PropsProbe_AddWebFile,
    Register_VektuTests_GameProps_PropsProbe_WebRequestCount,
    Register_VektuTests_GameProps_PropsProbe_PumpWeb,
    Register_VektuTests_GameProps_PropsProbe_VorbisTone,
    Register_VektuTests_GameProps_PropsProbe_MixAudio,
};
const BindingUnit kUnit = {"PropsProbes", kRegistrars, std::size(kRegistrars)};
// Built during static initialisation, after the table and unit above it, which it relies on.
const ManagedTestBindingUnit gProbes(kUnit);
} // namespace
