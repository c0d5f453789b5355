// Native sides of VektuTests.Audio.AudioProbe, over one audio manager on the kit's manual output
// started once the script runtime runs (so that its script buffers exist): script clips made on
// managed twins, played and mixed, their samples read; and the native tests of the script
// buffers, of script clips that need a managed twin and of the twins downloads hand out; filters
// and zones put on game objects for the script API's tests.
#include "Platform/AudioKit/AudioKitTestHooks.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Audio/FakeDownload.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ManualAudioForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tools/SoundFileWriter/SoundFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One channel is shared by Play, SeekChannel and StopChannel. Play overwrites the handle without
// stopping the sound it held, so a test that plays twice calls StopChannel in between if the first
// sound is not to be mixed in as well.
audiokit::Channel gChannel;

// The script manager gives clips their twins; the audio manager starts after the runtime.
testing::Environment* const kScripts =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);
// googletest sets environments up in the order they were registered and tears them down in
// reverse. This declaration therefore has to stay below kScripts: the runtime is up before the
// audio manager starts, and the audio manager goes first at the end.
testing::Environment* const kAudio = testing::AddGlobalTestEnvironment(new ManualAudioEnvironment);

// The other clip probes and the tests below reach the native clip through this. The reference does
// not own the clip, so it must not be used once the clip is destroyed.
AudioClip& ClipOf(MonoObject* twin)
{
    return Reference<AudioClip>(twin).GetReference();
}

MonoObject* NewClip()
{
    // The clip made here has no sound yet. InitUserSound has to give it one before Play or GetData
    // makes sense.
    AudioClip* clip = static_cast<AudioClip*>(
        Object::Produce(ClassID(AudioClip), 0, kMemBaseObject, kCreateOnMainThread));
    return ObjectToScriptingObjectImpl(clip);
}

MonoBoolean InitUserSound(MonoObject* clip, MonoString* name, int lengthSamples, int channels,
                          int frequency, MonoBoolean threeD, MonoBoolean stream)
{
    // The casts check nothing. A length of -2147483648 arrives as 0x80000000 and is left for
    // CreateUserSound to refuse, as the refusal test below shows, while a channel count past 16
    // bits is cut: 65537 would arrive as 1.
    return ClipOf(clip).CreateUserSound(
        ScriptingStringToCpp(name), static_cast<uint32_t>(lengthSamples),
        static_cast<int16_t>(channels), static_cast<uint32_t>(frequency), threeD, stream);
}

// Starts the clip's paused channel; false when it has none.
MonoBoolean Play(MonoObject* clip)
{
    // No source is passed, so the clip is heard straight through the kit's channel, without an
    // AudioSource's settings.
    gChannel = ClipOf(clip).CreateChannel(nullptr);
    // The null test has to come first, so that only a channel that exists is unpaused. A failed
    // unpause gives false as well.
    return !gChannel.isNull() && gChannel.setPaused(false) == audiokit::kResultOK;
}

void SeekChannel(int frame)
{
    // The position counts frames, not bytes or single samples: frame 100 of a stereo clip is where
    // its 200th float starts, counting from 0. The kit's result is dropped, so a refused seek
    // shows only in what is mixed next.
    gChannel.setPosition(static_cast<unsigned int>(frame), audiokit::kTimeUnitPCMFrames);
}

void StopChannel()
{
    // The handle is reset after the stop, so that no later call works on a channel that has ended.
    gChannel.stop();
    gChannel = {};
}

// Mixes the frames on this thread; the stereo output they gave.
MonoArray* Mix(int frames)
{
    // The output is cleared first, so that the array returned holds just the frames mixed by this
    // call and nothing left from an earlier one.
    audiokit::testhooks::ClearManualOutput(GetManualAudioForTests()->GetKitSystem());
    // The mixing is done when this returns, so the output can be read right away, without waiting
    // for an audio thread.
    audiokit::testhooks::MixManualOutput(GetManualAudioForTests()->GetKitSystem(),
                                         static_cast<unsigned int>(frames));
    std::vector<float> mixed;
    audiokit::testhooks::GetManualOutput(GetManualAudioForTests()->GetKitSystem(), &mixed);
    // The array is sized by what the kit gave, not by the argument. Stereo has two floats a frame,
    // so 512 frames make 1024 elements.
    return CreateScriptingArray(mixed.data(), mixed.size(), mono_get_single_class());
}

// The clip's interleaved samples from the frame on, as many frames as the array holds.
void GetData(MonoObject* clip, MonoArray* data, int offsetFrames)
{
    AudioClip& native = ClipOf(clip);
    // The division rounds down: an array of 7 floats and a stereo clip give 3 frames, and the last
    // float is not asked for. The channel count is the divisor, so the clip must already have a
    // sound with at least one channel.
    const uint32_t frames = static_cast<uint32_t>(mono_array_length_safe(data)) /
                            static_cast<uint32_t>(native.GetChannelCount());
    native.GetData(ScriptingArrayElements<float>(data), frames,
                   static_cast<uint32_t>(offsetFrames));
}

int SampleCount(MonoObject* clip)
{
    // The count is in frames, whatever the number of channels: a sound made with a length of 1000
    // reports 1000.
    return static_cast<int>(ClipOf(clip).GetSampleCount());
}

void DestroyClip(MonoObject* clip)
{
    // The native clip goes at once, while the managed twin stays with the script. gChannel is not
    // touched here, so a test that played the clip calls StopChannel itself.
    DestroySingleObject(&ClipOf(clip));
}

// A component of the class put on the game object without the source or listener a filter asks
// for, as its twin.
MonoObject* Attach(MonoObject* gameObject, MonoString* className)
{
    Vektu::GameObject& target = Reference<Vektu::GameObject>(gameObject).GetReference();
    // The cast is not checked, so the name has to be that of a component class.
    Vektu::Component* component = static_cast<Vektu::Component*>(
        Object::Produce(Object::StringToClassID(ScriptingStringToCpp(className)), 0, kMemBaseObject,
                        kCreateOnMainThread));
    // Reset runs while the component still stands alone; only then does it join the game object.
    // AddComponent is called on the native object directly, which is what leaves out the
    // companions a script's AddComponent would bring.
    component->Reset();
    target.AddComponent(component);
    return ObjectToScriptingObjectImpl(component);
}

// The value of a parameter of the filter's kit unit.
float KitParameter(MonoObject* filter, int index)
{
    // The odd starting value makes a failed read visible: if the kit writes nothing, the test sees
    // -12345 instead of a plausible 0.
    float value = -12345.0F;
    Reference<AudioFilter>(filter).GetReference().GetDSP().getParameter(index, &value, nullptr, 0);
    return value;
}

// The room level the zone's kit reverb holds.
int KitRoom(MonoObject* zone)
{
    // The properties start zeroed, so a read that writes nothing gives a room level of 0. A test
    // should therefore expect some other level.
    audiokit::ReverbProperties properties = {};
    Reference<AudioReverbZone>(zone).GetReference().GetKitReverb().getProperties(&properties);
    return properties.room;
}

// Plays the source and starts what its Play scheduled; the mode of its main channel, 0 when it
// has none.
int PlaySource(MonoObject* source)
{
    AudioSource& native = Reference<AudioSource>(source).GetReference();
    native.Play(0);
    // Play by itself only schedules the start. Without this update the channel read below would
    // not yet show the sound that Play asked for.
    GetManualAudioForTests()->Update();
    unsigned int mode = 0;
    // The null test comes first, so that the mode is asked only of a channel that exists. A failed
    // getMode gives 0 too, so the caller cannot tell the two cases apart.
    if (native.m_Channel.isNull() || native.m_Channel.getMode(&mode) != audiokit::kResultOK)
        return 0;
    return static_cast<int>(mode);
}

// The delay the source's last Play scheduled, in output samples.
uint64_t ScheduledDelay(MonoObject* source)
{
    // This reads the member as the source left it, so it means something only after a Play, for
    // instance by PlaySource.
    return Reference<AudioSource>(source).GetReference().m_ScheduledDelay;
}

// One recording device of the test's, or none.
void UseRecordDevice(MonoBoolean use)
{
    // The fake list belongs to the kit's test hooks and not to one test. A test that turned the
    // device on has to turn it off again, or later tests in the same program still find it.
    if (use)
        audiokit::testhooks::SetFakeRecordDrivers(
            {{"Desk", audiokit::kCapsPCM16, 8000, 48000, 440.0, 0.5F}});
    else
        audiokit::testhooks::ClearFakeRecordDrivers();
}

// Whether the script's filter unit belongs to the running kit.
MonoBoolean FilterUnitLive(MonoObject* behaviour)
{
    // The flag itself is thrown away. What counts is whether the kit accepts the call: a unit left
    // over from a kit that was closed gives an error instead of kResultOK.
    bool bypass = false;
    return Reference<MonoBehaviour>(behaviour).GetReference().GetDSP().getBypass(&bypass) ==
           audiokit::kResultOK;
}

void StopSource(MonoObject* source)
{
    Reference<AudioSource>(source).GetReference().Stop(true);
}

// The member is passed twice because the managed method and the native function share one name. A
// new probe needs its function, a line here and an entry in kRegistrars; without the entry its
// registrar is made but never reaches the binding unit.
#define VEKTU_PROBE_REGISTRAR(member) VEKTU_TEST_PROBE_REGISTRAR(Audio, AudioProbe, member, member)
// The console pair is spelled out in full because its native functions have names other than the
// managed methods.
VEKTU_TEST_PROBE_REGISTRAR(Audio, AudioProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Audio, AudioProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_PROBE_REGISTRAR(NewClip)
VEKTU_PROBE_REGISTRAR(InitUserSound)
VEKTU_PROBE_REGISTRAR(Play)
VEKTU_PROBE_REGISTRAR(SeekChannel)
VEKTU_PROBE_REGISTRAR(StopChannel)
VEKTU_PROBE_REGISTRAR(Mix)
VEKTU_PROBE_REGISTRAR(GetData)
VEKTU_PROBE_REGISTRAR(SampleCount)
VEKTU_PROBE_REGISTRAR(DestroyClip)
VEKTU_PROBE_REGISTRAR(Attach)
VEKTU_PROBE_REGISTRAR(KitParameter)
VEKTU_PROBE_REGISTRAR(KitRoom)
VEKTU_PROBE_REGISTRAR(PlaySource)
VEKTU_PROBE_REGISTRAR(StopSource)
VEKTU_PROBE_REGISTRAR(FilterUnitLive)
VEKTU_PROBE_REGISTRAR(UseRecordDevice)
VEKTU_PROBE_REGISTRAR(ScheduledDelay)
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Audio_AudioProbe_BeginConsole,
    Register_VektuTests_Audio_AudioProbe_EndConsole,
    Register_VektuTests_Audio_AudioProbe_NewClip,
    Register_VektuTests_Audio_AudioProbe_InitUserSound,
    Register_VektuTests_Audio_AudioProbe_Play,
    Register_VektuTests_Audio_AudioProbe_SeekChannel,
    Register_VektuTests_Audio_AudioProbe_StopChannel,
    Register_VektuTests_Audio_AudioProbe_Mix,
    Register_VektuTests_Audio_AudioProbe_GetData,
    Register_VektuTests_Audio_AudioProbe_SampleCount,
    Register_VektuTests_Audio_AudioProbe_DestroyClip,
    Register_VektuTests_Audio_AudioProbe_Attach,
    Register_VektuTests_Audio_AudioProbe_KitParameter,
    Register_VektuTests_Audio_AudioProbe_KitRoom,
    Register_VektuTests_Audio_AudioProbe_PlaySource,
    Register_VektuTests_Audio_AudioProbe_StopSource,
    Register_VektuTests_Audio_AudioProbe_FilterUnitLive,
    Register_VektuTests_Audio_AudioProbe_UseRecordDevice,
    Register_VektuTests_Audio_AudioProbe_ScheduledDelay,
};
// The count is taken from the table itself, so it stays right when entries are added or removed.
const BindingUnit kProbeUnit = {"AudioProbes", kRegistrars, std::size(kRegistrars)};
// The constructor runs during static initialisation, before main, so the unit is known before any
// environment starts the runtime.
const ManagedTestBindingUnit gProbes(kProbeUnit);

uintptr_t LengthOf(MonoArray* array)
{
    return mono_array_length_safe(array);
}

// One array serves each request, with its length rewritten to what was asked. After the second
// request the first pointer therefore reports 4096 as well, since both name the same object.
TEST(AudioScriptBufferManagerTest, TheSameArrayIsHandedOutWithTheLengthAsked)
{
    AudioScriptBufferManager* buffers = GetManualAudioForTests()->GetScriptBufferManager();
    ASSERT_NE(buffers, nullptr);
    MonoArray* first = nullptr;
    MonoArray* second = nullptr;
    ASSERT_TRUE(buffers->GetPCMReadArray(2048, &first));
    EXPECT_EQ(2048u, LengthOf(first));
    ASSERT_TRUE(buffers->GetPCMReadArray(4096, &second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(4096u, LengthOf(second));
    // The pointer starts out non-null on purpose: the check below then proves that a refusal
    // clears it, which a null start would not.
    MonoArray* refused = first;
    EXPECT_FALSE(buffers->GetPCMReadArray(4097, &refused)) << "never past what was allocated";
    EXPECT_EQ(nullptr, refused);
    // The refused request must not have changed the length that the last successful one set.
    EXPECT_EQ(4096u, LengthOf(first));
    MonoArray* filter = nullptr;
    // The filter array is a separate one with its own limit, the kit's DSP buffer length. Exactly
    // that length is granted and one more is refused.
    const uint32_t dspLength = static_cast<uint32_t>(buffers->GetDSPBufferLength());
    ASSERT_TRUE(buffers->GetDSPFilterArray(dspLength, &filter));
    EXPECT_EQ(dspLength, LengthOf(filter));
    EXPECT_NE(first, filter);
    EXPECT_FALSE(buffers->GetDSPFilterArray(dspLength + 1, &filter));
}

// Restarting the kit must replace the script buffers and let go of the pins on the old ones, or
// each restart would keep another set of arrays alive.
TEST(AudioScriptBufferManagerTest, AKitRestartMakesNewArraysAndFreesTheOldHandles)
{
    MonoArray* before = nullptr;
    ASSERT_TRUE(GetManualAudioForTests()->GetScriptBufferManager()->GetPCMReadArray(16, &before));
    // This handle keeps the old array alive through the restart. Without it the array could be
    // collected and the new one placed at the same address, and the comparison of the two pointers
    // would fail for no reason. The 0 asks for a handle that does not pin.
    const uint32_t handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(before), 0);
    const uint32_t pinned = GetManualAudioForTests()->GetScriptBufferManager()->GetPCMReadHandle();
    ASSERT_EQ(reinterpret_cast<MonoObject*>(before), mono_gchandle_get_target(pinned));
    GetManualAudioForTests()->ReloadKitSounds();
    // The buffer manager is fetched again after the restart instead of being kept in a variable,
    // since the restart may have replaced it.
    MonoArray* after = nullptr;
    ASSERT_TRUE(GetManualAudioForTests()->GetScriptBufferManager()->GetPCMReadArray(16, &after));
    EXPECT_NE(before, after);
    // The check is for a different target and not for null, because the runtime may already have
    // given the freed handle's number to another object.
    EXPECT_NE(reinterpret_cast<MonoObject*>(before), mono_gchandle_get_target(pinned))
        << "the old pinning handle was freed";
    mono_gchandle_free(handle);
}

TEST(AudioClipUserSoundTest, AScriptClipsModeAndRecordCarryItsCallbacks)
{
    MonoObject* twin = NewClip();
    AudioClip& clip = ClipOf(twin);
    ASSERT_TRUE(clip.CreateUserSound("Generated", 1000, 2, 44100, false, true));
    EXPECT_STREQ("Generated", clip.GetName());
    EXPECT_EQ(0x400800Au | 0x4C0u, clip.GetMode());
    const audiokit::CreateSoundInfo info = clip.GetExInfo();
    // 1000 frames of 2 channels at 4 bytes a float make 8000 bytes.
    EXPECT_EQ(8000u, info.length);
    EXPECT_EQ(&AudioClip::ScriptPCMReadCallback, info.pcmReadCallback);
    EXPECT_EQ(&AudioClip::ScriptPCMSetPositionCallback, info.pcmSetPositionCallback);
    // The kit's callbacks are plain functions without an object, so the user data is what leads
    // them back to this clip.
    EXPECT_EQ(&clip, info.userData);
    EXPECT_EQ(audiokit::kFormatPCMFloat, clip.GetFormat());
    EXPECT_EQ(32, clip.GetBitsPerSample());
    EXPECT_EQ(2, clip.GetChannelCount());
    EXPECT_EQ(44100, clip.GetFrequency());
    EXPECT_EQ(0, clip.GetType());
    // The same clip is given a second sound, now mono, 3D and not streamed. Its mode and sample
    // count must be those of the new sound, with nothing left of the first.
    ASSERT_TRUE(clip.CreateUserSound("Sample", 1000, 1, 8000, true, false));
    EXPECT_EQ(0x4008012u | 0x440u, clip.GetMode());
    EXPECT_EQ(1000u, clip.GetSampleCount());
    DestroySingleObject(&clip);
}

TEST(AudioClipUserSoundTest, LengthsWhoseBytesDoNotFitAreRefusedNamingTheClip)
{
    struct Case
    {
        const char* name;
        uint32_t length;
        int16_t channels;
    };
    // The last row is the exact edge: 0x20000000 frames of 2 channels at 4 bytes make 0x100000000
    // bytes, which 32 bits would wrap to 0. The third is what a script's most negative int becomes
    // after the cast in InitUserSound.
    const Case cases[] = {
        {"no channels", 100, 0},
        {"negative channels", 100, -2},
        {"a negative length", 0x80000000u, 1},
        {"more than 32 bits of bytes", 0x20000000u, 2},
    };
    MonoObject* twin = NewClip();
    AudioClip& clip = ClipOf(twin);
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Each row has a capture of its own, so a message logged for an earlier row cannot satisfy
        // this one.
        LogCapture log;
        EXPECT_FALSE(clip.CreateUserSound(row.name, row.length, row.channels, 44100, false, true));
        EXPECT_TRUE(
            log.Contains(std::string("The audio clip '") + row.name + "' cannot be created"));
        // A refusal leaves no sound behind, which is also why one clip can serve all the rows.
        EXPECT_TRUE(clip.GetSound().isNull());
    }
    DestroySingleObject(&clip);
}
TEST(AudioClipDownloadTwinTest, DownloadsHandOutClipsAsTwins)
{
    std::vector<uint8_t> vorbis;
    std::string error;
    ASSERT_TRUE(EncodeTone(kSoundEncodingVorbis, {{440.0}, 0.5, 22050, 1}, &vorbis, &error))
        << error;
    MonoObject* decoded = CreateAudioClipFromData(
        "tone.ogg", vorbis.data(), static_cast<int>(vorbis.size()), audiokit::kSoundTypeOggVorbis);
    ASSERT_NE(decoded, nullptr);
    AudioClip& clip = ClipOf(decoded);
    EXPECT_STREQ("tone.ogg", clip.GetName());
    EXPECT_EQ(0x400800Au | 0x8C0u, clip.GetMode());
    // The tone's 0.5 seconds at 22050 frames a second make 11025 frames. The count is compared
    // with a tolerance, not exactly.
    EXPECT_NEAR(11025.0, static_cast<double>(clip.GetSampleCount()), 1200.0);
    DestroySingleObject(&clip);
    // Three arbitrary bytes and then zeros are no Ogg stream, so decoding fails and the result is
    // null instead of a twin without a sound.
    const unsigned char noise[64] = {1, 2, 3};
    EXPECT_EQ(nullptr, CreateAudioClipFromData("noise.ogg", noise, sizeof(noise),
                                               audiokit::kSoundTypeOggVorbis));

    FakeDownload* download = FakeDownload::Make("http://127.0.0.1/files/tone.ogg");
    // The clip is handed out before any data has arrived. It already has its settings and is known
    // to the download, but it cannot be played yet.
    MonoObject* streamed = CreateAudioClipFromDownload(*download, true, true, 0, false);
    ASSERT_NE(streamed, nullptr);
    AudioClip& fromDownload = ClipOf(streamed);
    EXPECT_FALSE(fromDownload.GetReadAllowed());
    EXPECT_TRUE(fromDownload.Is3D());
    EXPECT_EQ(&fromDownload, download->GetAudioClip());
    EXPECT_FALSE(fromDownload.ReadyToPlay()) << "nothing has arrived";
    // The clip goes before the download it was made from, which is released at the end of the
    // test.
    DestroySingleObject(&fromDownload);
    // This address has no extension and the call below passes 0 for the type, so nothing tells
    // which decoder to use. The call gives null and logs why.
    FakeDownload* untyped = FakeDownload::Make("http://127.0.0.1/files/tone");
    LogCapture log;
    EXPECT_EQ(nullptr, CreateAudioClipFromDownload(*untyped, true, true, 0, true));
    EXPECT_TRUE(log.Contains("Unable to determine the audio type"));
    untyped->Release();
    download->Release();
}
} // namespace
