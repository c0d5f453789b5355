/*
 * Keeps the state of one audio system: its channels, groups, sounds, effects, reverbs, recordings
 * and output. Init builds the master group, mixer and reader before starting the output, Render
 * mixes frames under the lock, and Close takes it all down again. Callers hold handles made of a
 * slot and a generation, which Find turns into pointers, or null once the generation no longer
 * matches. The release methods unlink an object from whatever points at it and then pass most
 * kinds to Delete, which parks them while mixing is set until DeleteDeferred runs. Stream reads
 * are tracked under a second mutex, streamMutex.
 */
#include "Platform/AudioKit/SystemState.h"

#include "Platform/AudioKit/ByteSource.h"
#include "Platform/AudioKit/FakeDrivers.h"
#include "Platform/AudioKit/Mixer.h"
#include "Platform/AudioKit/Recording.h"
#include "Platform/AudioKit/SignalTap.h"
#include "Platform/AudioKit/StreamBuffer.h"
#include "Platform/AudioKit/StreamReader.h"
#include "Platform/AudioKit/WavFileWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace audiokit
{
namespace detail
{
namespace
{
// Keeps the order of the remaining items and does nothing if the item is absent. Only the pointer
// leaves the list; the object is not deleted.
template <class T>
void Erase(KitVector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Counts levels, with the group itself as one: a group without children gives 1, and a group with
// a child and a grandchild gives 3.
int HeightOf(const GroupImpl& group)
{
    int height = 0;
    for (const GroupImpl* child : group.children)
        height = std::max(height, HeightOf(*child));
    return height + 1;
}
} // namespace

// Only the output is left to delete here, because Close stops it but keeps it for a later Init.
SystemImpl::~SystemImpl()
{
    delete output;
}

// Creates the output on first use, so drivers can be listed before Init. The dereference at the
// end relies on KitExhausted not returning.
Output& SystemImpl::GetOutput()
{
    if (output == nullptr)
    {
        output = CreateOutput(outputType == kOutputAutodetect ? DefaultOutputType() : outputType);
        if (output == nullptr)
            KitExhausted(sizeof(Output));
    }
    return *output;
}

// The no-sound output keeps its pseudo-driver whatever the fake list says: it is what a system
// without drivers falls back on.
int SystemImpl::DriverCount()
{
    Output& current = GetOutput();
    if (FakeDriversActive() && current.Type() != kOutputNoSound)
        return FakeDriverCount();
    return current.DriverCount();
}

bool SystemImpl::Driver(int id, DriverDescription* description)
{
    Output& current = GetOutput();
    if (FakeDriversActive() && current.Type() != kOutputNoSound)
        return FakeDriver(id, description);
    return current.Driver(id, description);
}

OutputFormat SystemImpl::MakeOutputFormat() const
{
    return OutputFormat{rate, format, outputChannels, blockLength, blockCount};
}

// Five speakers for surround and two for a mode not listed here; only the software format mode
// looks at the explicit setting.
int SystemImpl::ChannelCountOfSpeakerMode() const
{
    switch (speakerMode)
    {
    case kSpeakerModeSoftwareFormat:
        return outputChannelsSetting != 0 ? outputChannelsSetting : 2;
    case kSpeakerModeMono:
        return 1;
    case kSpeakerModeQuad:
        return 4;
    case kSpeakerModeSurround:
        return 5;
    case kSpeakerMode5Point1:
        return 6;
    case kSpeakerMode7Point1:
        return 8;
    default:
        return 2;
    }
}

Result SystemImpl::Init(int maxChannels)
{
    if (initialized)
        return kResultInitialized;
    // A nonzero setting wins over the speaker mode: 6 with mono gives 6 channels, while 0 with
    // quad gives 4. This must come first, since the master tap, the wav file and the output format
    // use the result.
    outputChannels =
        outputChannelsSetting != 0 ? outputChannelsSetting : ChannelCountOfSpeakerMode();
    channels.assign(static_cast<size_t>(maxChannels), ChannelImpl());
    // A channel's slot is its index in the array. Handles are built from it, so it has to survive
    // each reset of the channel.
    for (size_t i = 0; i < channels.size(); ++i)
        channels[i].slot = static_cast<uint32_t>(i);
    master = new GroupImpl();
    mixer = new Mixer(*this);
    reader = new StreamReader(*this);
    // Any failure undoes all three objects and leaves initialized false, so Init can be tried
    // again.
    if (master == nullptr || mixer == nullptr || reader == nullptr ||
        !groups.Add(master, &master->slot, &master->generation))
    {
        delete master;
        delete mixer;
        delete reader;
        master = nullptr;
        mixer = nullptr;
        reader = nullptr;
        channels.clear();
        return kResultOutOfMemory;
    }
    master->master = true;
    std::strcpy(master->name, "master");
    master->tap = SignalTap::Create(outputChannels);
    roots.assign(1, master);
    mixer->Prepare();
    clock = 0;
    // A non-empty path in this variable makes Render also write each mixed block to a wav file.
    const char* wavPath = std::getenv("VEKTU_AUDIO_WAV");
    if (wavPath != nullptr && wavPath[0] != '\0')
        wav = WavFileWriter::Open(wavPath, rate, outputChannels);
    // Set before Start, because Render gives silence while this is false and an output may ask for
    // frames as soon as it starts.
    initialized = true;
    if (!GetOutput().Start(*this, MakeOutputFormat(), driver))
    {
        // A device that does not open leaves the mix running without sound.
        delete output;
        output = CreateOutput(kOutputNoSound);
        if (output == nullptr)
            KitExhausted(sizeof(Output));
        // Uses driver 0, as the chosen driver index belonged to the output that was just deleted.
        output->Start(*this, MakeOutputFormat(), 0);
    }
    knownDriverCount = DriverCount();
    knownDriverListVersion = FakeDriverListVersion();
    return kResultOK;
}

void SystemImpl::Close()
{
    {
        // The lock is dropped again before the output is stopped. Render takes the same lock, so
        // an output whose Stop waits for a running Render would deadlock if it were held.
        MixerLockGuard guard(lock);
        if (!initialized)
            return;
    }
    GetOutput().Stop();
    reader->Stop();
    MixerLockGuard guard(lock);
    for (ChannelImpl& channel : channels)
        if (channel.generation != 0)
            FreeChannel(channel);
    sounds.ForEach([this](SoundImpl* sound) { ReleaseSound(*sound); });
    effects.ForEach([this](DSPUnit* effect) { ReleaseEffect(*effect); });
    reverbs.ForEach([this](ReverbImpl* reverb) { ReleaseReverb(*reverb); });
    while (!recordings.empty())
        StopRecording(recordings.back());
    // Master is skipped because ReleaseGroup hands a group's channels and children to it; it is
    // deleted once the others are gone.
    groups.ForEach(
        [this](GroupImpl* group)
        {
            if (group != master)
                ReleaseGroup(*group);
        });
    Delete(master->tap);
    Delete(master);
    master = nullptr;
    groups.Clear();
    sounds.Clear();
    effects.Clear();
    reverbs.Clear();
    roots.clear();
    channels.clear();
    // The mixer and reader go last: ReleaseGroup sizes the mixer's depth and ReleaseSound removes
    // streams from the reader.
    delete mixer;
    delete reader;
    delete wav;
    mixer = nullptr;
    reader = nullptr;
    wav = nullptr;
    initialized = false;
    clock = 0;
}

void SystemImpl::Render(float* frames, unsigned int count)
{
    {
        MixerLockGuard guard(lock);
        if (!initialized)
        {
            // The buffer is interleaved by frame count times channels: 512 frames in stereo clear
            // 1024 floats.
            std::memset(frames, 0, sizeof(float) * count * static_cast<size_t>(outputChannels));
            return;
        }
        mixer->Mix(frames, count);
        for (Recording* recording : recordings)
            recording->Advance(count, rate);
        clock += count;
    }
    // Written outside the lock, so a slow disk does not hold up threads waiting for the mixer.
    if (wav != nullptr)
        wav->Write(frames, count);
}

ChannelImpl* SystemImpl::Find(Channel handle)
{
    // Free channels have generation 0, so a zero handle must be refused first or it would match a
    // free slot.
    const uint32_t at = ObjectSlotOf(handle.index);
    if (handle.generation == 0 || at >= channels.size() ||
        channels[at].generation != handle.generation)
        return nullptr;
    return &channels[at];
}

GroupImpl* SystemImpl::Find(ChannelGroup handle)
{
    return groups.Find(ObjectSlotOf(handle.index), handle.generation);
}

SoundImpl* SystemImpl::Find(Sound handle)
{
    return sounds.Find(ObjectSlotOf(handle.index), handle.generation);
}

ReverbImpl* SystemImpl::Find(Reverb handle)
{
    return reverbs.Find(ObjectSlotOf(handle.index), handle.generation);
}

Reverb SystemImpl::HandleOf(const ReverbImpl& reverb) const
{
    return MakeObjectHandle<Reverb>(slot, reverb);
}

Recording* SystemImpl::FindRecording(int id) const
{
    for (Recording* recording : recordings)
        if (recording->Id() == id)
            return recording;
    return nullptr;
}

void SystemImpl::StopRecording(Recording* recording)
{
    Erase(recordings, recording);
    delete recording;
}

void SystemImpl::ReleaseReverb(ReverbImpl& reverb)
{
    // The slot is read from the object, so removal has to come before the delete.
    reverbs.Remove(reverb.slot);
    delete &reverb;
}

DSPUnit* SystemImpl::Find(DSP handle)
{
    return effects.Find(ObjectSlotOf(handle.index), handle.generation);
}

Channel SystemImpl::HandleOf(const ChannelImpl& channel) const
{
    return MakeObjectHandle<Channel>(slot, channel);
}

ChannelGroup SystemImpl::HandleOf(const GroupImpl& group) const
{
    return MakeObjectHandle<ChannelGroup>(slot, group);
}

Sound SystemImpl::HandleOf(const SoundImpl& sound) const
{
    return MakeObjectHandle<Sound>(slot, sound);
}

DSP SystemImpl::HandleOf(const DSPUnit& effect) const
{
    return MakeObjectHandle<DSP>(slot, effect);
}

// Takes the given channel whatever it is playing, or for index -1 the first free one, or else
// steals one. An occupied channel is freed first, and the new generation makes old handles to it
// stop matching.
Result SystemImpl::TakeChannel(int index, int priority, ChannelImpl** taken)
{
    if (index < -1 || index >= static_cast<int>(channels.size()))
        return kResultInvalidParameter;
    ChannelImpl* channel = nullptr;
    if (index >= 0)
        channel = &channels[static_cast<size_t>(index)];
    for (size_t i = 0; channel == nullptr && i < channels.size(); ++i)
        if (channels[i].generation == 0)
            channel = &channels[i];
    if (channel == nullptr)
    {
        // The victim has the highest priority number, and among equals the lowest sequence, which
        // is the oldest. With priorities 64, 200, 200 and sequences 5, 9, 7 the third is chosen; a
        // request of priority 200 takes it, while 201 is refused.
        ChannelImpl* victim = &channels[0];
        for (ChannelImpl& candidate : channels)
            if (candidate.priority > victim->priority ||
                (candidate.priority == victim->priority && candidate.sequence < victim->sequence))
                victim = &candidate;
        if (victim->priority < priority)
            return kResultNoFreeChannel;
        channel = victim;
    }
    if (channel->generation != 0)
        FreeChannel(*channel);
    const uint32_t channelSlot = channel->slot;
    *channel = ChannelImpl();
    channel->slot = channelSlot;
    channel->generation = NextGeneration();
    channel->sequence = ++sequence;
    channel->priority = priority;
    MoveChannel(*channel, *master);
    *taken = channel;
    return kResultOK;
}

// A channel's own stream comes before the one belonging to its sound. FreeChannel deletes the
// former but only lets go of the latter, which lives as long as the sound.
StreamBuffer* ChannelImpl::PlayedStream() const
{
    if (stream != nullptr)
        return stream;
    return sound != nullptr ? sound->stream : nullptr;
}

// Clears the links from the group, sound and effect back to the channel before resetting it, since
// those pointers would otherwise reach a reused slot. The reset also sets the generation to 0,
// which marks the channel free.
void SystemImpl::FreeChannel(ChannelImpl& channel, bool waitForRead)
{
    if (channel.stream != nullptr)
        ReleaseStream(channel.stream);
    if (channel.group != nullptr)
        Erase(channel.group->channels, &channel);
    StreamBuffer* stream = nullptr;
    if (channel.sound != nullptr && channel.sound->streamChannel == &channel)
    {
        channel.sound->streamChannel = nullptr;
        stream = channel.sound->stream;
    }
    if (channel.dsp != nullptr)
        channel.dsp->channel = nullptr;
    Delete(channel.tap);
    const uint32_t channelSlot = channel.slot;
    channel = ChannelImpl();
    channel.slot = channelSlot;
    // Waits last because the wait may let go of the lock, and by now other threads see a channel
    // that is fully free.
    if (stream != nullptr && waitForRead)
        WaitForStreamRead(*stream);
}

// Keeps channel.group and the group's list in step, so a channel sits in one list at a time.
void SystemImpl::MoveChannel(ChannelImpl& channel, GroupImpl& group)
{
    if (channel.group == &group)
        return;
    if (channel.group != nullptr)
        Erase(channel.group->channels, &channel);
    group.channels.push_back(&channel);
    channel.group = &group;
}

void SystemImpl::DetachEffect(DSPUnit& effect)
{
    if (effect.group != nullptr)
        Erase(effect.group->effects, &effect);
    effect.group = nullptr;
    // FreeChannel also clears effect.channel through the channel's dsp link.
    if (effect.channel != nullptr)
        FreeChannel(*effect.channel);
}

void SystemImpl::ReleaseGroup(GroupImpl& group)
{
    // Relinks by hand rather than through MoveChannel, which would erase from the list this loop
    // is walking.
    for (ChannelImpl* channel : group.channels)
    {
        channel->group = master;
        master->channels.push_back(channel);
    }
    for (GroupImpl* child : group.children)
    {
        child->parent = master;
        master->children.push_back(child);
    }
    for (DSPUnit* effect : group.effects)
        effect->group = nullptr;
    // A group without a parent is listed in roots instead.
    if (group.parent != nullptr)
        Erase(group.parent->children, &group);
    else
        Erase(roots, &group);
    groups.Remove(group.slot);
    Delete(group.tap);
    Delete(&group);
    PrepareMixerDepth();
}

void SystemImpl::ReleaseSound(SoundImpl& sound)
{
    // Walks backwards because StopRecording erases from this list; the entries still to be visited
    // keep their indices.
    for (size_t i = recordings.size(); i-- > 0;)
        if (recordings[i]->Sound() == &sound)
            StopRecording(recordings[i]);
    for (ChannelImpl& channel : channels)
        if (channel.generation != 0 && channel.sound == &sound)
            FreeChannel(channel);
    // The handle stays valid while a read is waited out, so that the callback may still ask the
    // sound for its user data.
    if (sound.stream != nullptr)
    {
        {
            std::lock_guard<std::mutex> guard(streamMutex);
            sound.stream->dying = true;
            sound.stream->source->Cancel();
            reader->Remove(sound.stream);
        }
        WaitForStreamRead(*sound.stream);
    }
    sounds.Remove(sound.slot);
    Delete(&sound);
}

void SystemImpl::ReleaseEffect(DSPUnit& effect)
{
    DetachEffect(effect);
    effects.Remove(effect.slot);
    Delete(&effect);
}

// Takes the tallest tree among all roots, so it has to run after the group links have changed.
void SystemImpl::PrepareMixerDepth()
{
    int height = 1;
    for (const GroupImpl* root : roots)
        height = std::max(height, HeightOf(*root));
    mixer->EnsureDepth(height);
}

void SystemImpl::WaitForStreamRead(StreamBuffer& stream)
{
    // At depth 1 a single Unlock really frees the mixer, letting a read callback that needs it
    // finish. Deeper nesting would stay locked after one Unlock, so the lock is then kept
    // throughout.
    const bool letGo = lock.DepthOnThisThread() == 1;
    if (letGo)
        lock.Unlock();
    {
        std::unique_lock<std::mutex> guard(streamMutex);
        streamChanged.wait(guard, [&] { return !stream.readInProgress; });
    }
    // streamMutex is already released here. Other paths take it while holding the mixer lock, so
    // taking the two in reverse could deadlock.
    if (letGo)
        lock.Lock();
}

// Marks the stream dying, cancels its source and removes it from the reader before waiting, so the
// delete cannot pull the buffer from under a read in progress. Unlike WaitForStreamRead, it never
// lets go of the mixer lock.
void SystemImpl::ReleaseStream(StreamBuffer* stream)
{
    std::unique_lock<std::mutex> guard(streamMutex);
    stream->dying = true;
    stream->source->Cancel();
    reader->Remove(stream);
    // A compressed sample's decoder reads memory: the wait is short, and the mixer may be holding
    // on through it.
    streamChanged.wait(guard, [&] { return !stream->readInProgress; });
    // The guard is unlocked first so that streamMutex is not held during the delete.
    guard.unlock();
    delete stream;
}

void SystemImpl::Delete(GroupImpl* group)
{
    if (mixing)
        deadGroups.push_back(group);
    else
        delete group;
}

// The sound owns its stream, encoded data and samples, and these are parked along with it while
// mixing, as the mix may still be reading them.
void SystemImpl::Delete(SoundImpl* sound)
{
    if (mixing)
    {
        deadSounds.push_back(sound);
        return;
    }
    delete sound->stream;
    delete sound->encoded;
    KitFree(sound->data);
    delete sound;
}

void SystemImpl::Delete(DSPUnit* effect)
{
    if (mixing)
        deadEffects.push_back(effect);
    else
        delete effect;
}

void SystemImpl::Delete(SignalTap* tap)
{
    if (mixing)
        deadTaps.push_back(tap);
    else
        delete tap;
}

// Must run with mixing false: otherwise Delete would push each object back onto the list being
// walked, and the clear calls would then lose them.
void SystemImpl::DeleteDeferred()
{
    for (GroupImpl* group : deadGroups)
        Delete(group);
    for (SoundImpl* sound : deadSounds)
        Delete(sound);
    for (DSPUnit* effect : deadEffects)
        Delete(effect);
    for (SignalTap* tap : deadTaps)
        Delete(tap);
    deadGroups.clear();
    deadSounds.clear();
    deadEffects.clear();
    deadTaps.clear();
}
} // namespace detail
} // namespace audiokit
