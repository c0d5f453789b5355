/*
 * Creates sounds, starts them on channels and answers the calls made on a Sound handle.
 * createSound sends the request to one of three builders by its mode bits; each builder reports
 * the sound it registered, so that a later failure can release it. A sample keeps its PCM in data,
 * while a stream keeps a StreamBuffer that is registered with the system's reader and changed
 * under streamMutex. The public calls go through EnterCall first and then do their work in a
 * lambda given the system or the object. The creating flag guards a sound while its read callback
 * runs without the mixer lock.
 */
#include "Platform/AudioKit/AudioKit.h"

#include "Platform/AudioKit/ByteSource.h"
#include "Platform/AudioKit/CallRecord.h"
#include "Platform/AudioKit/EncodedSound.h"
#include "Platform/AudioKit/Panning.h"
#include "Platform/AudioKit/SampleFormat.h"
#include "Platform/AudioKit/SoundCreation.h"
#include "Platform/AudioKit/SoundSources.h"
#include "Platform/AudioKit/StreamBuffer.h"
#include "Platform/AudioKit/StreamReader.h"
#include "Platform/AudioKit/SystemState.h"

#include <algorithm>
#include <cstring>

namespace audiokit
{
using namespace detail;

namespace
{
// Counts samples over all channels, not frames: a stereo read is at most 2,048 frames.
const unsigned int kMaximumReadSamples = 4096;
const int kMaximumFrequency = 192000;
// The mode bits a channel copies from its sound in playSound, together with kModeEngineRolloff.
const unsigned int kKeptModeBits = kModeNoLoop | kModeLoop | kMode2D | kMode3D;

// The record of raw PCM and user sounds: its size, a channel count of 1 to 8, a frequency of 1
// to 192,000 Hz, a PCM format and a length of whole frames.
Result CheckPCMRecord(const CreateSoundInfo* info, bool lengthRequired)
{
    // The size is compared before other fields are read, so a record of another layout is refused.
    if (info == nullptr || info->size != sizeof(CreateSoundInfo))
        return kResultInvalidParameter;
    if (info->channels < 1 || info->channels > kMaximumChannels || info->defaultFrequency < 1 ||
        info->defaultFrequency > kMaximumFrequency || BytesPerSample(info->format) == 0)
        return kResultInvalidParameter;
    // Cannot be zero, since the channel count and the format were checked above, so the remainder
    // below is defined. For stereo PCM16 it is 4, and a length of 10 is refused.
    const uint32_t frameBytes =
        static_cast<uint32_t>(info->channels * BytesPerSample(info->format));
    // A length of 0 passes when it is not required, which lets a user stream leave its length
    // open.
    if ((lengthRequired && info->length == 0) || info->length % frameBytes != 0)
        return kResultInvalidParameter;
    return kResultOK;
}

// Reads a user sample whole through its callback, a piece of at most 4,096 samples at a time,
// without holding up the mixer when this thread holds it only for this call.
Result ReadUserSample(SystemImpl& system, SoundImpl& sound, SoundReadCallback read)
{
    // Without a callback the sample stays the silence that CreateUserSound filled it with.
    if (read == nullptr)
        return kResultOK;
    const Sound handle = system.HandleOf(sound);
    const size_t frameBytes = static_cast<size_t>(sound.FrameBytes());
    // Rounded down to whole frames, so the callback is not handed a split frame: six channels of
    // PCM16 give 682 frames of 12 bytes, 8,184 bytes a piece.
    const size_t piece = (kMaximumReadSamples / static_cast<size_t>(sound.channels)) * frameBytes;
    // A depth of 1 means that this call alone holds the lock. When it is deeper, an outer caller
    // on this thread still counts on it, so it is kept through the callbacks.
    const bool letGo = system.lock.DepthOnThisThread() == 1;
    // Set before the lock is let go: until it is cleared, playSound, lock and release answer
    // kResultNotReady, so the sound's bytes are neither played nor freed under the callback.
    sound.creating = true;
    if (letGo)
        system.lock.Unlock();
    Result result = kResultOK;
    // Stops at the first piece the callback fails, and that result goes back to createSound, which
    // releases the sound.
    for (size_t at = 0; at < sound.dataBytes && result == kResultOK; at += piece)
    {
        const size_t bytes = std::min(piece, sound.dataBytes - at);
        result = read(handle, sound.data + at, static_cast<unsigned int>(bytes));
    }
    if (letGo)
        system.lock.Lock();
    sound.creating = false;
    // Runs after the lock is taken back, so the callback's floats are bounded before another
    // thread can play them.
    if (sound.format == kFormatPCMFloat)
        SanitizeSamples(reinterpret_cast<float*>(sound.data), sound.dataBytes / sizeof(float));
    return result;
}

// The float samples that bytes locked from a part may have touched, sanitized in place.
void SanitizeLockedPart(SoundImpl& sound, void* part, unsigned int length)
{
    // The second part is null when a lock did not wrap round the end of the data.
    if (part == nullptr || length == 0)
        return;
    // Widens the byte range to whole samples. Four bytes from offset 6 touch samples 1 and 2:
    // first is 6 / 4 = 1 and end is (6 + 4 + 3) / 4 = 3. The minimum keeps end within the samples
    // the sound holds.
    const size_t start = static_cast<size_t>(static_cast<uint8_t*>(part) - sound.data);
    const size_t first = start / sizeof(float);
    const size_t end = std::min(sound.dataBytes / sizeof(float),
                                (start + length + sizeof(float) - 1) / sizeof(float));
    if (end > first)
        SanitizeSamples(reinterpret_cast<float*>(sound.data) + first, end - first);
}

Result CreateRawSound(SystemImpl& system, const void* data, unsigned int mode,
                      const CreateSoundInfo* info, SoundImpl** made)
{
    if (Result invalid = CheckPCMRecord(info, true))
        return invalid;
    // The sum is taken in 64 bits because two 32-bit values could wrap round to a small number and
    // pass the test.
    if (data == nullptr || static_cast<uint64_t>(info->fileOffset) + info->length > 0xFFFFFFFFull)
        return kResultInvalidParameter;
    // The kit works on its own copy, so the caller's data need not outlive this call.
    uint8_t* bytes = static_cast<uint8_t*>(KitAllocate(info->length));
    if (bytes == nullptr)
        return kResultOutOfMemory;
    std::memcpy(bytes, static_cast<const uint8_t*>(data) + info->fileOffset, info->length);
    if (info->format == kFormatPCMFloat)
        SanitizeSamples(reinterpret_cast<float*>(bytes), info->length / sizeof(float));
    SoundImpl* sound = AddSound(system, mode, *info, kSoundTypeRawPCM);
    if (sound == nullptr)
    {
        // No sound has taken the bytes yet, so they are freed here; after registration a failure
        // is left to createSound.
        KitFree(bytes);
        return kResultOutOfMemory;
    }
    *made = sound;
    // A sample takes the copy as its data; a stream passes it to a source and leaves data unset,
    // which is why lock refuses streams.
    if ((mode & kModeStream) == 0)
    {
        sound->data = bytes;
        sound->dataBytes = info->length;
        return kResultOK;
    }
    SoundSource* source = new MemorySoundSource(bytes, sound->lengthFrames, sound->FrameBytes());
    // Without a source nothing else holds the bytes. AttachStream then gets the null source and
    // turns it into kResultOutOfMemory.
    if (source == nullptr)
        KitFree(bytes);
    return AttachStream(system, *sound, source, info->decodeBufferSize);
}

Result CreateUserSound(SystemImpl& system, unsigned int mode, const CreateSoundInfo* info,
                       SoundImpl** made)
{
    const bool stream = (mode & kModeStream) != 0;
    if (Result invalid = CheckPCMRecord(info, !stream))
        return invalid;
    uint8_t* bytes = nullptr;
    if (!stream)
    {
        bytes = static_cast<uint8_t*>(KitAllocate(info->length));
        if (bytes == nullptr)
            return kResultOutOfMemory;
        // Zeroed so that whatever the callback leaves unwritten holds zeros rather than old
        // memory.
        std::memset(bytes, 0, info->length);
    }
    SoundImpl* sound = AddSound(system, mode, *info, kSoundTypeUnknown);
    if (sound == nullptr)
    {
        KitFree(bytes);
        return kResultOutOfMemory;
    }
    *made = sound;
    // The source needs the sound's handle for its callbacks, so the sound has to be registered
    // before the source is made. A failed allocation reaches AttachStream as null.
    if (stream)
        return AttachStream(system, *sound,
                            new UserSoundSource(system.HandleOf(*sound), info->pcmReadCallback,
                                                info->pcmSetPositionCallback, sound->FrameBytes()),
                            info->decodeBufferSize);
    // The data must be in place before ReadUserSample, which writes straight into it.
    sound->data = bytes;
    sound->dataBytes = info->length;
    return ReadUserSample(system, *sound, info->pcmReadCallback);
}

// Starts a stream over on its one channel: an older channel goes stale, and a stream played
// before reads again from its start.
void PlayStream(SystemImpl& system, SoundImpl& sound, ChannelImpl& channel)
{
    // A stream has a single ring and read position, so two channels cannot share it: the older one
    // is freed before the new one is recorded.
    if (sound.streamChannel != nullptr)
        system.FreeChannel(*sound.streamChannel);
    sound.streamChannel = &channel;
    StreamBuffer& stream = *sound.stream;
    // The buffer was handed to the reader when it was attached, so its fields change only under
    // this mutex here.
    std::lock_guard<std::mutex> guard(system.streamMutex);
    // Looping follows the channel's copy of the mode, since the sound's mode may have changed
    // after the buffer was made.
    stream.SetLoop((channel.mode & kModeLoop) != 0);
    // The first play skips this and uses what was read ahead since creation. Later plays empty the
    // ring and leave a seek to frame 0 pending, so that old frames are not heard again.
    if (sound.streamPlayed)
    {
        ++stream.epoch;
        stream.first = 0;
        stream.count = 0;
        stream.seekPending = true;
        stream.seekFrame = 0;
        stream.sourceEnded = false;
    }
    sound.streamPlayed = true;
    // Wakes the threads waiting on the stream state, so the new loop setting or pending seek is
    // noticed.
    system.streamChanged.notify_all();
}
} // namespace

// Registers an empty sound; its samples or stream are attached by the caller. The info must
// already hold a valid format and channel count, because the frame size divides the length.
SoundImpl* detail::AddSound(SystemImpl& system, unsigned int mode, const CreateSoundInfo& info,
                            int type)
{
    SoundImpl* sound = new SoundImpl();
    if (sound == nullptr)
        return nullptr;
    // Fills in the slot and generation that the sound keeps. A sound that could not be added
    // belongs to no table, so it is deleted directly.
    if (!system.sounds.Add(sound, &sound->slot, &sound->generation))
    {
        delete sound;
        return nullptr;
    }
    sound->mode = mode;
    sound->type = type;
    sound->format = info.format;
    sound->channels = info.channels;
    sound->frequency = static_cast<float>(info.defaultFrequency);
    // FrameBytes reads the format and channels set just above, so those come first. 88,200 bytes
    // of stereo PCM16 are 22,050 frames.
    sound->lengthFrames = info.length / static_cast<uint32_t>(sound->FrameBytes());
    sound->userData = reinterpret_cast<uintptr_t>(info.userData);
    return sound;
}

// Takes over the source in every case: it is stored in the buffer, or deleted when the buffer
// cannot be made. A null source gives a null buffer, so callers may pass the result of a failed
// allocation.
StreamBuffer* detail::MakeStreamBuffer(SystemImpl& system, const SoundImpl& sound,
                                       SoundSource* source, uint32_t decodeBufferSize)
{
    StreamBuffer* stream = source != nullptr ? new StreamBuffer() : nullptr;
    if (stream == nullptr)
    {
        delete source;
        return nullptr;
    }
    stream->source = source;
    const uint32_t channels = static_cast<uint32_t>(sound.channels);
    // A decode buffer size of 0 asks for the default, one mixer block. The size is in frames.
    const uint32_t wanted = decodeBufferSize != 0 ? decodeBufferSize : system.blockLength;
    stream->channels = sound.channels;
    stream->format = sound.format;
    stream->frameBytes = sound.FrameBytes();
    stream->lengthFrames = sound.lengthFrames;
    stream->loop = (sound.mode & kModeLoop) != 0;
    // Holds one read between 1 frame and 4,096 samples. In stereo with a block of 1,024 frames and
    // no size given, a read is 1,024 frames, the capacity is 4,096 frames and the ring holds 8,192
    // floats.
    stream->framesPerRead = std::max<uint32_t>(1, std::min(wanted, kMaximumReadSamples / channels));
    // Room for at least four mixer blocks and two reads, so a whole read still fits while up to
    // one read's worth of frames is waiting.
    stream->capacity = std::max(system.blockLength * 4, stream->framesPerRead * 2);
    stream->ring.assign(static_cast<size_t>(stream->capacity) * channels, 0.0F);
    return stream;
}

// Hands the buffer to the reader, so it must be completely set up before this call.
void detail::ReadAhead(SystemImpl& system, StreamBuffer* stream)
{
    std::lock_guard<std::mutex> guard(system.streamMutex);
    system.reader->Add(stream);
}

Result detail::AttachStream(SystemImpl& system, SoundImpl& sound, SoundSource* source,
                            uint32_t decodeBufferSize)
{
    // Stored in the sound before the reader learns of it, so that releasing the sound can find the
    // buffer.
    sound.stream = MakeStreamBuffer(system, sound, source, decodeBufferSize);
    if (sound.stream == nullptr)
        return kResultOutOfMemory;
    ReadAhead(system, sound.stream);
    return kResultOK;
}

// Gives 0 for a format that BytesPerSample does not know, so code that divides by it must check
// the format first.
int SoundImpl::FrameBytes() const
{
    return channels * BytesPerSample(format);
}

Result System::createSound(const void* nameOrData, unsigned int mode, const CreateSoundInfo* info,
                           Sound* sound) const
{
    if (Result fault = EnterCall("System::createSound", *this, NameOrData{nameOrData, mode},
                                 Hex{mode}, info, sound))
        return fault;
    // Cleared before any check in the lambda, so a failed creation leaves an empty handle and not
    // the caller's old one.
    if (sound != nullptr)
        *sound = Sound();
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          if (!system.initialized)
                              return kResultUninitialized;
                          if (sound == nullptr)
                              return kResultInvalidParameter;
                          SoundImpl* made = nullptr;
                          Result result = kResultFormat;
                          // The order decides between overlapping bits: kModeUserData wins over
                          // the others, and raw PCM is taken only together with kModeMemory.
                          // Everything else goes to the encoded path.
                          if ((mode & kModeUserData) != 0)
                              result = CreateUserSound(system, mode, info, &made);
                          else if ((mode & (kModeRawPCM | kModeMemory)) ==
                                   (kModeRawPCM | kModeMemory))
                              result = CreateRawSound(system, nameOrData, mode, info, &made);
                          else
                              result = CreateEncodedSound(system, nameOrData, mode, info, &made);
                          if (result != kResultOK)
                          {
                              // A builder can fail after registering its sound, for example when
                              // the read callback returns an error; it leaves that sound in made
                              // to be released here.
                              if (made != nullptr)
                                  system.ReleaseSound(*made);
                              return result;
                          }
                          *sound = system.HandleOf(*made);
                          return kResultOK;
                      });
}

Result System::playSound(int channelIndex, Sound sound, bool paused, Channel* channel) const
{
    if (Result fault = EnterCall("System::playSound", *this, channelIndex, sound, paused, channel))
        return fault;
    if (channel != nullptr)
        *channel = Channel();
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          if (!system.initialized)
                              return kResultUninitialized;
                          SoundImpl* played = system.Find(sound);
                          if (played == nullptr)
                              return kResultInvalidHandle;
                          // The read callback may still be filling the samples with the lock let
                          // go, so they cannot be played yet.
                          if (played->creating)
                              return kResultNotReady;
                          ChannelImpl* taken = nullptr;
                          // Nothing of the sound is changed before a channel is obtained, so a
                          // failure here leaves a playing stream undisturbed by PlayStream.
                          if (Result result =
                                  system.TakeChannel(channelIndex, played->priority, &taken))
                              return result;
                          taken->sound = played;
                          taken->paused = paused;
                          taken->frequency = played->frequency;
                          // The channel gets its own copy of the loop and dimension bits; creation
                          // bits such as kModeStream are masked out.
                          taken->mode = played->mode & (kKeptModeBits | kModeEngineRolloff);
                          if (played->stream != nullptr)
                              PlayStream(system, *played, *taken);
                          if (played->encoded != nullptr)
                              if (Result started = StartCompressedChannel(system, *played, *taken))
                              {
                                  // The channel was already taken and pointed at the sound, so it
                                  // is given back when the compressed voice cannot start.
                                  system.FreeChannel(*taken);
                                  return started;
                              }
                          // The caller may pass null to start a sound without keeping its handle.
                          if (channel != nullptr)
                              *channel = system.HandleOf(*taken);
                          return kResultOK;
                      });
}

Result Sound::release() const
{
    if (Result fault = EnterCall("Sound::release", *this))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, SoundImpl& sound)
                      {
                          // ReadUserSample writes into the sound's data with the lock let go;
                          // releasing it now would pull the memory from under the callback.
                          if (sound.creating)
                              return kResultNotReady;
                          system.ReleaseSound(sound);
                          return kResultOK;
                      });
}

Result Sound::setMode(unsigned int mode) const
{
    if (Result fault = EnterCall("Sound::setMode", *this, Hex{mode}))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, SoundImpl& sound)
                      {
                          // The loop pair and the dimension pair are handled apart, and a pair
                          // with neither bit given keeps its setting. With both bits of a pair
                          // given, kModeLoop and kMode3D win. Other bits in the argument are
                          // ignored, and copies already made by playSound are not changed.
                          if ((mode & kModeLoop) != 0)
                              sound.mode = (sound.mode & ~kModeNoLoop) | kModeLoop;
                          else if ((mode & kModeNoLoop) != 0)
                              sound.mode = (sound.mode & ~kModeLoop) | kModeNoLoop;
                          if ((mode & kMode3D) != 0)
                              sound.mode = (sound.mode & ~kMode2D) | kMode3D;
                          else if ((mode & kMode2D) != 0)
                              sound.mode = (sound.mode & ~kMode3D) | kMode2D;
                          return kResultOK;
                      });
}

Result Sound::getMode(unsigned int* mode) const
{
    if (Result fault = EnterCall("Sound::getMode", *this, mode))
        return fault;
    if (mode != nullptr)
        *mode = 0;
    return WithObject(*this,
                      [&](SystemImpl&, SoundImpl& sound)
                      {
                          if (mode == nullptr)
                              return kResultInvalidParameter;
                          *mode = sound.mode;
                          return kResultOK;
                      });
}

Result Sound::getLength(unsigned int* length, unsigned int timeUnit) const
{
    if (Result fault = EnterCall("Sound::getLength", *this, length, timeUnit))
        return fault;
    if (length != nullptr)
        *length = 0;
    return WithObject(
        *this,
        [&](SystemImpl&, SoundImpl& sound)
        {
            if (length == nullptr)
                return kResultInvalidParameter;
            // Worked out in double so that large products do not wrap in 32 bits; the result then
            // loses its fraction and stops at 0xffffffff.
            double value = 0.0;
            switch (timeUnit)
            {
            case kTimeUnitMilliseconds:
                // 22,050 frames at 44,100 Hz give 500 ms.
                value = static_cast<double>(sound.lengthFrames) * 1000.0 / sound.frequency;
                break;
            case kTimeUnitPCMFrames:
                value = static_cast<double>(sound.lengthFrames);
                break;
            case kTimeUnitPCMBytes:
                value = static_cast<double>(sound.lengthFrames) * sound.FrameBytes();
                break;
            case kTimeUnitRawBytes:
                // A sound with no encoded size recorded answers with its PCM size instead.
                value = sound.encodedBytes != 0
                            ? static_cast<double>(sound.encodedBytes)
                            : static_cast<double>(sound.lengthFrames) * sound.FrameBytes();
                break;
            default:
                return kResultInvalidParameter;
            }
            *length = value >= 4294967295.0 ? 0xffffffffu : static_cast<unsigned int>(value);
            return kResultOK;
        });
}

Result Sound::getFormat(int* type, int* format, int* channels, int* bits) const
{
    if (Result fault = EnterCall("Sound::getFormat", *this, type, format, channels, bits))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, SoundImpl& sound)
                      {
                          // Each output is optional, and unlike in getLength none is cleared
                          // first, so a failed call leaves the caller's values as they were.
                          if (type != nullptr)
                              *type = sound.type;
                          if (format != nullptr)
                              *format = sound.format;
                          if (channels != nullptr)
                              *channels = sound.channels;
                          if (bits != nullptr)
                              *bits = BytesPerSample(sound.format) * 8;
                          return kResultOK;
                      });
}

Result Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority) const
{
    if (Result fault = EnterCall("Sound::getDefaults", *this, frequency, volume, pan, priority))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, SoundImpl& sound)
                      {
                          if (frequency != nullptr)
                              *frequency = sound.frequency;
                          // Volume and pan are fixed at full and centre; only the frequency and
                          // priority come from the sound.
                          if (volume != nullptr)
                              *volume = 1.0F;
                          if (pan != nullptr)
                              *pan = 0.0F;
                          if (priority != nullptr)
                              *priority = sound.priority;
                          return kResultOK;
                      });
}

Result Sound::lock(unsigned int offset, unsigned int length, void** part1, void** part2,
                   unsigned int* length1, unsigned int* length2) const
{
    if (Result fault =
            EnterCall("Sound::lock", *this, offset, length, part1, part2, length1, length2))
        return fault;
    // The outputs are cleared before the handle is looked up, so a refused lock leaves null parts
    // and zero lengths.
    if (part1 != nullptr)
        *part1 = nullptr;
    if (part2 != nullptr)
        *part2 = nullptr;
    if (length1 != nullptr)
        *length1 = 0;
    if (length2 != nullptr)
        *length2 = 0;
    return WithObject(
        *this,
        [&](SystemImpl&, SoundImpl& sound)
        {
            // Streams and encoded sounds do not offer their samples as one PCM block in data, so
            // there is nothing to hand out.
            if (sound.stream != nullptr || sound.encoded != nullptr)
                return kResultWrongMode;
            if (sound.creating)
                return kResultNotReady;
            // One lock at a time, because the sound has room to remember a single pair of parts
            // for unlock.
            if (sound.locked)
                return kResultInUse;
            if (part1 == nullptr || length1 == nullptr || length == 0 || offset >= sound.dataBytes)
                return kResultInvalidParameter;
            // The range wraps round the end like a ring. With 1,000 bytes, offset 900 and length
            // 300, the first part is the last 100 bytes and the second is 200 bytes from the
            // start. Limiting the length to the data size keeps the parts from overlapping.
            const size_t wanted = std::min<size_t>(length, sound.dataBytes);
            const size_t first = std::min<size_t>(wanted, sound.dataBytes - offset);
            // A caller that gives no place for the second part gets just the piece up to the end.
            const size_t second = part2 != nullptr && length2 != nullptr ? wanted - first : 0;
            // The parts are remembered so that unlock can check what it is given and knows which
            // floats to sanitize.
            sound.locked = true;
            sound.lockedParts[0] = sound.data + offset;
            sound.lockedLengths[0] = static_cast<unsigned int>(first);
            sound.lockedParts[1] = second != 0 ? sound.data : nullptr;
            sound.lockedLengths[1] = static_cast<unsigned int>(second);
            *part1 = sound.lockedParts[0];
            *length1 = sound.lockedLengths[0];
            if (part2 != nullptr && length2 != nullptr)
            {
                *part2 = sound.lockedParts[1];
                *length2 = sound.lockedLengths[1];
            }
            return kResultOK;
        });
}

Result Sound::unlock(void* part1, void* part2, unsigned int length1, unsigned int length2) const
{
    if (Result fault = EnterCall("Sound::unlock", *this, PointerValue{part1}, PointerValue{part2},
                                 length1, length2))
        return fault;
    return WithObject(
        *this,
        [&](SystemImpl&, SoundImpl& sound)
        {
            // The first part must match what lock gave out. The second may be null, and its length
            // is then ignored; the sanitizing below uses the remembered parts, so a wrapped piece
            // is still covered.
            if (!sound.locked || part1 != sound.lockedParts[0] ||
                length1 != sound.lockedLengths[0] ||
                (part2 != nullptr &&
                 (part2 != sound.lockedParts[1] || length2 != sound.lockedLengths[1])))
                return kResultInvalidParameter;
            sound.locked = false;
            // What was written may be anything: every float it touched is
            // sanitized, whole samples from the one a part starts in to the one it
            // ends in.
            if (sound.format == kFormatPCMFloat)
                for (int part = 0; part < 2; ++part)
                    SanitizeLockedPart(sound, sound.lockedParts[part], sound.lockedLengths[part]);
            return kResultOK;
        });
}

Result Sound::setUserData(void* userData) const
{
    if (Result fault = EnterCall("Sound::setUserData", *this, PointerValue{userData}))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, SoundImpl& sound)
                      {
                          // Kept as a plain number and handed back by getUserData; the pointer is
                          // not followed here.
                          sound.userData = reinterpret_cast<uintptr_t>(userData);
                          return kResultOK;
                      });
}

Result Sound::getUserData(void** userData) const
{
    if (Result fault = EnterCall("Sound::getUserData", *this, userData))
        return fault;
    if (userData != nullptr)
        *userData = nullptr;
    return WithObject(*this,
                      [&](SystemImpl&, SoundImpl& sound)
                      {
                          if (userData == nullptr)
                              return kResultInvalidParameter;
                          *userData = reinterpret_cast<void*>(sound.userData);
                          return kResultOK;
                      });
}
Result Sound::getMemoryUsed(unsigned int* bytes) const
{
    return GetOfObject("Sound::getMemoryUsed", *this, bytes,
                       [&](SystemImpl&, SoundImpl& sound)
                       {
                           // Counts the sound's own record and PCM data first; an encoded sound or
                           // a stream adds its own share below.
                           size_t used = sizeof(SoundImpl) + sound.dataBytes;
                           if (sound.encoded != nullptr)
                               used += sound.encoded->MemoryUsed();
                           // The ring is counted by capacity, the memory it holds, not by the
                           // samples in use. The source needs no null check because
                           // MakeStreamBuffer makes no buffer without one.
                           if (sound.stream != nullptr)
                               used += sizeof(StreamBuffer) +
                                       sound.stream->ring.capacity() * sizeof(float) +
                                       sound.stream->source->MemoryUsed();
                           // A total beyond 32 bits is reported as the largest value instead of
                           // wrapping to a small one.
                           return static_cast<unsigned int>(std::min<size_t>(used, UINT32_MAX));
                       });
}
} // namespace audiokit
