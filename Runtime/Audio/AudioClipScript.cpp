/*
 * Creates clips whose samples are produced by managed code, and converts the frames of a loaded
 * sound to and from floats. CreateUserSound fills in the clip's format, looks up the managed
 * methods and loads the sound; after that the kit's callbacks find the clip through the sound's
 * user data, attach their thread to the clip's domain and invoke those methods. Reads share one
 * managed array, guarded by a mutex from filling to copying out. GetData and SetData refuse
 * streamed clips and otherwise lock a region, convert its one or two parts and unlock it.
 */
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/Utilities/Conversion.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Mono/ScopedThreadAttach.h"
#include "Runtime/Scripting/ScriptingLog.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Script clips, whose samples come from managed callbacks on the kit's threads, and the reading
// and writing of a sample's frames as normalised floats.

namespace
{
const uint32_t kFloatBytes = 4;

// Every script clip's read shares the one read array, whichever kit thread calls.
Mutex& PCMReadArrayMutex()
{
    // A function-local static is initialised exactly once, even when several kit threads get here
    // together.
    static Mutex mutex;
    return mutex;
}

AudioClip* ClipOfSound(audiokit::Sound sound)
{
    void* userData = nullptr;
    sound.getUserData(&userData);
    return static_cast<AudioClip*>(userData);
}

// The region of a sample that GetData and SetData convert: its sample format and the bytes of
// the frames asked for, as the kit locked them.
struct LockedRegion
{
    int format = 0;
    uint32_t bytesPerSample = 0;
    uint64_t requestedBytes = 0;
    // The kit may return a locked range in two pieces; the second is null or empty when one piece
    // was enough.
    void* parts[2] = {nullptr, nullptr};
    unsigned int lengths[2] = {0, 0};
};

// Locks the frames of the sound; false (reported with the clip as context) when the kit refuses.
bool LockFrames(audiokit::Sound sound, uint32_t frames, uint32_t offsetFrames, int instanceID,
                LockedRegion* region)
{
    int channels = 0;
    int bits = 0;
    sound.getFormat(nullptr, &region->format, &channels, &bits);
    region->bytesPerSample = static_cast<uint32_t>(std::max(bits, 0)) / 8;
    // A stereo 16-bit sound has 2 * 2 = 4 bytes a frame, so 50 frames from frame 100 mean 200
    // bytes at byte 400. The products are kept in 64 bits so that they can be checked before they
    // are narrowed for the kit.
    const uint64_t frameBytes =
        static_cast<uint64_t>(std::max(channels, 0)) * region->bytesPerSample;
    const uint64_t offset = static_cast<uint64_t>(offsetFrames) * frameBytes;
    region->requestedBytes = static_cast<uint64_t>(frames) * frameBytes;
    // Returns without a report. A sample size under 8 bits also ends here, so callers may divide
    // by bytesPerSample after a successful lock.
    if (frameBytes == 0 || frames == 0)
        return false;
    // Stays as the result when the offset or size does not fit in 32 bits, so that case is
    // reported in the same way as a refusal by the kit.
    audiokit::Result result = audiokit::kResultInvalidParameter;
    if (offset <= std::numeric_limits<uint32_t>::max() &&
        region->requestedBytes <= std::numeric_limits<uint32_t>::max())
        result = sound.lock(static_cast<unsigned int>(offset),
                            static_cast<unsigned int>(region->requestedBytes), &region->parts[0],
                            &region->parts[1], &region->lengths[0], &region->lengths[1]);
    if (result != audiokit::kResultOK)
    {
        ErrorStringObjectID((audiokit::ErrorString)(result), instanceID);
        *region = LockedRegion();
        return false;
    }
    return true;
}

// Needs the pointers and lengths exactly as the lock returned them, once for each LockFrames that
// returned true.
void Unlock(audiokit::Sound sound, const LockedRegion& region)
{
    sound.unlock(region.parts[0], region.parts[1], region.lengths[0], region.lengths[1]);
}

const unsigned char* PartEnd(const LockedRegion& region, int part)
{
    return static_cast<const unsigned char*>(region.parts[part]) + region.lengths[part];
}
} // namespace

// Rebuilds this clip as a script clip of 32-bit floats. The checks run before Reset, so a refused
// call leaves the clip as it was. The total must fit in 32 bits: with 2 channels a frame takes 8
// bytes, so 536870911 frames pass and one more is refused.
bool AudioClip::CreateUserSound(const std::string& name, uint32_t lengthSamples, int16_t channels,
                                uint32_t frequency, bool threeD, bool stream)
{
    const uint64_t bytes = static_cast<uint64_t>(std::max<int16_t>(channels, 0)) *
                           static_cast<uint64_t>(lengthSamples) * kFloatBytes;
    if (channels <= 0 ||
        lengthSamples > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
        bytes > std::numeric_limits<uint32_t>::max())
    {
        ErrorStringObjectID(Format("The audio clip '%s' cannot be created with %d channels and "
                                   "%d samples",
                                   name.c_str(), channels, static_cast<int32_t>(lengthSamples)),
                            GetInstanceID());
        return false;
    }
    Reset();
    Cleanup();
    m_UserGenerated = true;
    m_UserLengthSamples = lengthSamples;
    m_UserIsStream = stream;
    m_Frequency = static_cast<int>(std::min<uint32_t>(frequency, std::numeric_limits<int>::max()));
    m_Format = audiokit::kFormatPCMFloat;
    m_BitsPerSample = 32;
    m_Channels = channels;
    m_3D = threeD;
    SetName(name.c_str());
    // Must come before LoadSound: a read that finds no reader method returns OK without writing
    // any samples.
    CreateScriptCallback();
    // Loaded like any clip, so that a streamed one keeps its first stream instance.
    LoadSound();
    PreventCleanupInPlaymodeWorkaround(this);
    return true;
}

// Captures the current domain for the kit's threads to attach to. Both methods are cleared first,
// so a clip without a managed object does not keep older ones; a method the class lacks also stays
// null, and the callbacks test for that.
void AudioClip::CreateScriptCallback()
{
    m_MonoDomain = mono_domain_get();
    m_PCMReaderMethod = nullptr;
    m_PCMSetPositionMethod = nullptr;
    MonoObject* twin = GetCachedScriptingObject();
    if (twin == nullptr)
        return;
    MonoClass* klass = mono_object_get_class(twin);
    m_PCMReaderMethod =
        mono_class_get_method_from_name(klass, "InvokePCMReaderCallback_Internal", 1);
    m_PCMSetPositionMethod =
        mono_class_get_method_from_name(klass, "InvokePCMSetPositionCallback_Internal", 1);
}

// The argument follows Mono's convention: an object reference is passed as it is, a value type by
// its address. An exception is caught here and logged, so it does not unwind into the kit. Callers
// check that the method is not null.
bool AudioClip::InvokeScriptCallback(MonoMethod* method, void* argument)
{
    MonoObject* twin = GetCachedScriptingObject();
    if (twin == nullptr)
        return false;
    void* arguments[1] = {argument};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, twin, arguments, &exception);
    if (exception == nullptr)
        return true;
    LogException(reinterpret_cast<MonoException*>(exception), GetInstanceID(), "");
    return false;
}

// Length is in bytes: 4096 bytes ask the script for 1024 floats. Most early exits return OK and
// leave the buffer untouched; only a failure to get the array is reported to the kit.
audiokit::Result AudioClip::ScriptPCMReadCallback(audiokit::Sound sound, void* data,
                                                  unsigned int length)
{
    AudioClip* clip = ClipOfSound(sound);
    AudioManager* manager = GetAudioManagerPtr();
    if (clip == nullptr || data == nullptr || clip->m_PCMReaderMethod == nullptr ||
        manager == nullptr || manager->GetScriptBufferManager() == nullptr)
        return audiokit::kResultOK;
    // Managed code must not run on a thread the runtime could not take on.
    ScopedThreadAttach attach(clip->m_MonoDomain);
    if (!attach.IsAttached())
        return audiokit::kResultOK;
    // Held until the samples are copied out, because another clip's read would overwrite the
    // shared array. It is declared after the attachment, so it is released before the attachment
    // ends.
    Mutex::AutoLock lock(PCMReadArrayMutex());
    MonoArray* array = nullptr;
    if (!manager->GetScriptBufferManager()->GetPCMReadArray(length / kFloatBytes, &array))
        return audiokit::kResultInvalidParameter;
    // The array is shared by every script clip: a reader that writes nothing (or no reader)
    // must give silence, not the last samples of another clip.
    float* elements =
        static_cast<float*>(static_cast<void*>(mono_array_addr_with_size(array, kFloatBytes, 0)));
    std::memset(elements, 0, length / kFloatBytes * kFloatBytes);
    // A read that threw leaves the kit's buffer as it was.
    if (!clip->InvokeScriptCallback(clip->m_PCMReaderMethod, array))
        return audiokit::kResultOK;
    // Bytes past the last whole float are not written: a length of 4098 copies 4096.
    std::memcpy(data, elements, length / kFloatBytes * kFloatBytes);
    return audiokit::kResultOK;
}

// Tells the script where the next samples are to start. It does not use the shared array, so it
// does not take the mutex.
audiokit::Result AudioClip::ScriptPCMSetPositionCallback(audiokit::Sound sound, int,
                                                         unsigned int position, unsigned int)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr || clip->m_PCMSetPositionMethod == nullptr)
        return audiokit::kResultOK;
    ScopedThreadAttach attach(clip->m_MonoDomain);
    if (!attach.IsAttached())
        return audiokit::kResultOK;
    int32_t managedPosition = static_cast<int32_t>(position);
    clip->InvokeScriptCallback(clip->m_PCMSetPositionMethod, &managedPosition);
    return audiokit::kResultOK;
}

// The destination needs room for frames times the channel count, because the samples are
// interleaved.
void AudioClip::GetData(float* destination, uint32_t frames, uint32_t offsetFrames)
{
    if (IsStreamed())
    {
        ErrorStringObjectID("Cannot get data from streamed sample", GetInstanceID());
        return;
    }
    LockedRegion region;
    if (m_Sound.isNull() || destination == nullptr ||
        !LockFrames(m_Sound, frames, offsetFrames, GetInstanceID(), &region))
        return;
    const uint64_t lockedBytes = static_cast<uint64_t>(region.lengths[0]) + region.lengths[1];
    // Three cases: one part is converted directly, two parts that exceed the request only give a
    // warning and convert nothing, and two parts that fit are joined in the destination. All of
    // them reach the unlock below.
    if (region.parts[1] == nullptr || region.lengths[1] == 0)
        ArrayToNormFloat(region.format, region.parts[0], PartEnd(region, 0), destination);
    else if (lockedBytes > region.requestedBytes)
        WarningStringObjectID(Format("Array can not hold the number of samples (%d)",
                                     static_cast<int>(lockedBytes - region.requestedBytes)),
                              GetInstanceID());
    else
    {
        ArrayToNormFloat(region.format, region.parts[0], PartEnd(region, 0), destination);
        // The offset counts floats, not bytes: a first part of 400 bytes at 2 bytes a sample fills
        // 200 floats, so the second part starts at destination + 200.
        ArrayToNormFloat(region.format, region.parts[1], PartEnd(region, 1),
                         destination + region.lengths[0] / region.bytesPerSample);
    }
    Unlock(m_Sound, region);
}

void AudioClip::SetData(const float* source, uint32_t frames, uint32_t offsetFrames)
{
    if (IsStreamed())
    {
        ErrorStringObjectID("Cannot set data on streamed sample", GetInstanceID());
        return;
    }
    LockedRegion region;
    if (m_Sound.isNull() || source == nullptr ||
        !LockFrames(m_Sound, frames, offsetFrames, GetInstanceID(), &region))
        return;
    // Never more samples into a part than it holds: the kit shortens a region longer than the
    // sound.
    const size_t firstCount = region.lengths[0] / region.bytesPerSample;
    // A missing second part counts as zero samples, which skips the second conversion.
    const size_t secondCount =
        region.parts[1] != nullptr ? region.lengths[1] / region.bytesPerSample : 0;
    ArrayFromNormFloat(region.format, source, source + firstCount, region.parts[0]);
    if (secondCount != 0)
        ArrayFromNormFloat(region.format, source + firstCount, source + firstCount + secondCount,
                           region.parts[1]);
    // If 4000 bytes were requested and the kit locked 3200, those 3200 are written and the warning
    // reports 800 discarded.
    const uint64_t lockedBytes = static_cast<uint64_t>(region.lengths[0]) + region.lengths[1];
    if (region.requestedBytes > lockedBytes)
        WarningStringObjectID(Format("Data too long to fit the audioclip. %i bytes discarded",
                                     static_cast<int>(region.requestedBytes - lockedBytes)),
                              GetInstanceID());
    Unlock(m_Sound, region);
}
