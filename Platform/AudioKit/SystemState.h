#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/CallRecord.h"
#include "Platform/AudioKit/ChannelState.h"
#include "Platform/AudioKit/DSPUnit.h"
#include "Platform/AudioKit/GroupState.h"
#include "Platform/AudioKit/Handles.h"
#include "Platform/AudioKit/KitMemory.h"
#include "Platform/AudioKit/MixerLock.h"
#include "Platform/AudioKit/Output.h"
#include "Platform/AudioKit/ReverbState.h"
#include "Platform/AudioKit/SoundState.h"

#include <condition_variable>
#include <mutex>

namespace audiokit
{
namespace detail
{
class Mixer;
class StreamReader;
class WavFileWriter;
class SignalTap;
class Recording;
struct StreamBuffer;

struct Listener
{
    Vector3 position = {0.0F, 0.0F, 0.0F};
    Vector3 velocity = {0.0F, 0.0F, 0.0F};
    Vector3 forward = {0.0F, 0.0F, 1.0F};
    Vector3 up = {0.0F, 1.0F, 0.0F};
};

// A system: its settings, and while started its output, mixer, stream thread and objects. Its
// lock guards everything but the stream buffers, which the stream mutex guards (taken after the
// lock when both are).
struct SystemImpl final : public KitObject, public BlockSource
{
    ~SystemImpl();

    int slot = 0;
    uint32_t generation = 0;
    MixerLock lock;
    std::mutex streamMutex;
    std::condition_variable streamChanged;

    // Settings.
    int outputType = kOutputAutodetect;
    int driver = 0;
    int speakerMode = kSpeakerModeStereo;
    int rate = 44100;
    int format = kFormatPCM16;
    int outputChannelsSetting = 0;
    int maxInputChannels = 6;
    int resampleMethod = kResampleLinear;
    unsigned int blockLength = 1024;
    int blockCount = 4;
    unsigned int streamBufferSize = 16384;
    unsigned int streamBufferUnit = kTimeUnitRawBytes;
    SystemCallback systemCallback = nullptr;
    RolloffCallback rolloffCallback = nullptr;
    float dopplerScale = 1.0F;
    float distanceFactor = 1.0F;
    float rolloffScale = 1.0F;
    Listener listener;

    // While started.
    bool initialized = false;
    int outputChannels = 2;
    uint64_t clock = 0;
    uint64_t sequence = 0;
    KitVector<ChannelImpl> channels;
    SlotTable<GroupImpl> groups;
    SlotTable<SoundImpl> sounds;
    SlotTable<DSPUnit> effects;
    SlotTable<ReverbImpl> reverbs;
    KitVector<Recording*> recordings;
    GroupImpl* master = nullptr;
    // The groups without a parent, mixed into the output: the master group first.
    KitVector<GroupImpl*> roots;
    Output* output = nullptr;
    Mixer* mixer = nullptr;
    StreamReader* reader = nullptr;
    WavFileWriter* wav = nullptr;
    bool mixing = false;
    KitVector<GroupImpl*> deadGroups;
    KitVector<SoundImpl*> deadSounds;
    KitVector<DSPUnit*> deadEffects;
    KitVector<SignalTap*> deadTaps;
    // What update last saw of the driver list.
    int knownDriverCount = -1;
    uint32_t knownDriverListVersion = 0;

    Output& GetOutput();
    int DriverCount();
    bool Driver(int id, DriverDescription* description);
    int ChannelCountOfSpeakerMode() const;
    OutputFormat MakeOutputFormat() const;

    Result Init(int maxChannels);
    // Without the lock held by this thread.
    void Close();
    void Render(float* frames, unsigned int count) override;

    ChannelImpl* Find(Channel handle);
    GroupImpl* Find(ChannelGroup handle);
    SoundImpl* Find(Sound handle);
    DSPUnit* Find(DSP handle);
    ReverbImpl* Find(Reverb handle);
    Channel HandleOf(const ChannelImpl& channel) const;
    ChannelGroup HandleOf(const GroupImpl& group) const;
    Sound HandleOf(const SoundImpl& sound) const;
    DSP HandleOf(const DSPUnit& effect) const;
    Reverb HandleOf(const ReverbImpl& reverb) const;

    // A channel for a new sound of that priority, in the master group, stopped or stolen from
    // what it played.
    Result TakeChannel(int index, int priority, ChannelImpl** channel);
    // The channel ends: out of its group, its stream and effect let go; its handle goes stale.
    void FreeChannel(ChannelImpl& channel, bool waitForRead = false);
    void MoveChannel(ChannelImpl& channel, GroupImpl& group);
    void DetachEffect(DSPUnit& effect);
    void ReleaseGroup(GroupImpl& group);
    void ReleaseSound(SoundImpl& sound);
    void ReleaseEffect(DSPUnit& effect);
    void ReleaseReverb(ReverbImpl& reverb);
    // The recording of a driver (null when it records nothing), and its end.
    Recording* FindRecording(int id) const;
    void StopRecording(Recording* recording);
    // Room in the mixer for the group tree as it now stands.
    void PrepareMixerDepth();
    // Frees the object at once, or after the block when the mixer is running (a callback may
    // release what the block is mixing).
    void Delete(GroupImpl* group);
    void Delete(SoundImpl* sound);
    void Delete(DSPUnit* effect);
    void Delete(SignalTap* tap);
    void DeleteDeferred();
    // Waits until the stream thread is not reading the buffer, letting go of the lock meanwhile
    // when this thread holds it once.
    void WaitForStreamRead(StreamBuffer& stream);
    // Stops the stream thread reading a channel's own stream and frees it.
    void ReleaseStream(StreamBuffer* stream);
};

// Runs the function with the system's lock held on the object the handle names; a null or stale
// handle answers kResultInvalidHandle.
template <class Handle, class Function>
Result WithObject(Handle handle, Function&& function)
{
    SystemImpl* system = FindSystemOfObject(handle.index);
    if (system == nullptr)
        return kResultInvalidHandle;
    MixerLockGuard guard(system->lock);
    auto* object = system->Find(handle);
    if (object == nullptr)
        return kResultInvalidHandle;
    return function(*system, *object);
}

template <class Function>
Result WithSystem(System handle, Function&& function)
{
    SystemImpl* system = FindSystem(handle.index, handle.generation);
    if (system == nullptr)
        return kResultInvalidHandle;
    MixerLockGuard guard(system->lock);
    return function(*system);
}

// A getter of one value on an object or on the system: the call is entered, the answer is
// cleared first so that a failing call leaves nothing stale in it, a null answer pointer is
// refused, and the value is read under the lock.
template <class Handle, class Value, class Read>
Result GetOfObject(const char* name, Handle handle, Value* answer, Read&& read)
{
    if (Result fault = EnterCall(name, handle, answer))
        return fault;
    if (answer != nullptr)
        *answer = Value();
    return WithObject(handle,
                      [&](SystemImpl& system, auto& object)
                      {
                          if (answer == nullptr)
                              return kResultInvalidParameter;
                          *answer = read(system, object);
                          return kResultOK;
                      });
}

template <class Value, class Read>
Result GetOfSystem(const char* name, System handle, Value* answer, Read&& read)
{
    if (Result fault = EnterCall(name, handle, answer))
        return fault;
    if (answer != nullptr)
        *answer = Value();
    return WithSystem(handle,
                      [&](SystemImpl& system)
                      {
                          if (answer == nullptr)
                              return kResultInvalidParameter;
                          *answer = read(system);
                          return kResultOK;
                      });
}

} // namespace detail
} // namespace audiokit
