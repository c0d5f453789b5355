/*
 * Makes sounds from encoded bytes. CreateEncodedSound opens a byte source, then takes one of three
 * paths: decode everything into samples, keep a compressed copy, or hand source, input and decoder
 * to a stream. A compressed sample gets its decoders later, one for each StartCompressedChannel
 * call. Ownership differs by path: a stream takes over the byte source, while the other two leave
 * it to CreateEncodedSound to delete.
 */
#include "Platform/AudioKit/EncodedSound.h"

#include "Platform/AudioKit/ByteSource.h"
#include "Platform/AudioKit/Decoder.h"
#include "Platform/AudioKit/SoundCreation.h"
#include "Platform/AudioKit/SoundSources.h"
#include "Platform/AudioKit/SystemState.h"

#include <algorithm>
#include <cstring>

namespace audiokit
{
namespace detail
{
namespace
{
// Frames decoded into a sample at a time.
const uint32_t kDecodePiece = 4096;
const uint32_t kSmallestReserve = 4096;

// Either callback is enough to choose the callback source, and CreateEncodedSound relies on the
// same test to know which class it was given.
bool HasFileCallbacks(const CreateSoundInfo* info)
{
    return info != nullptr && (info->fileOpen != nullptr || info->fileRead != nullptr);
}

Result OpenBytes(const void* nameOrData, unsigned int mode, const CreateSoundInfo* info,
                 ByteSource** bytes)
{
    *bytes = nullptr;
    // A null name is accepted only with callbacks, which receive it as it is.
    if (nameOrData == nullptr && !HasFileCallbacks(info))
        return kResultInvalidParameter;
    // Callbacks come before the memory flag, so with both set the pointer is passed on as a name
    // and not read as data.
    if (HasFileCallbacks(info))
    {
        const FileCallbacks callbacks = {info->fileOpen, info->fileClose, info->fileRead,
                                         info->fileSeek};
        CallbackByteSource* source = nullptr;
        const Result result =
            CallbackByteSource::Open(callbacks, static_cast<const char*>(nameOrData), &source);
        *bytes = source;
        return result;
    }
    if ((mode & kModeMemory) != 0)
    {
        // The sum is made in 64 bits so that it cannot wrap: offset 0xFFFFFFFF with length 1 gives
        // 0x100000000 and is refused.
        if (info == nullptr || info->length == 0 ||
            static_cast<uint64_t>(info->fileOffset) + info->length > 0xFFFFFFFFull)
            return kResultInvalidParameter;
        *bytes = new MemoryByteSource(static_cast<const uint8_t*>(nameOrData) + info->fileOffset,
                                      info->length, false);
        return *bytes != nullptr ? kResultOK : kResultOutOfMemory;
    }
    FileSliceByteSource* source = nullptr;
    const Result result = FileSliceByteSource::Open(static_cast<const char*>(nameOrData),
                                                    info != nullptr ? info->fileOffset : 0,
                                                    info != nullptr ? info->length : 0, &source);
    *bytes = source;
    return result;
}

// Every byte of the source in a block of the kit's (the bytes of a compressed sample).
Result CopyBytes(ByteSource& source, MemoryByteSource** copy)
{
    *copy = nullptr;
    const uint64_t size = source.Size();
    // ReadAt takes a 32-bit count and the copy is made in one read, so larger sources are refused,
    // as are empty ones.
    if (size == 0 || size > UINT32_MAX)
        return kResultFormat;
    uint8_t* block = static_cast<uint8_t*>(KitAllocate(static_cast<size_t>(size)));
    if (block == nullptr)
        return kResultOutOfMemory;
    uint32_t read = 0;
    if (source.ReadAt(0, block, static_cast<uint32_t>(size), &read) != kResultOK)
    {
        KitFree(block);
        return kResultFormat;
    }
    *copy = new MemoryByteSource(block, size, true);
    // The block is freed here only because no source was made to hold it; after success the copy
    // refers to it.
    if (*copy == nullptr)
    {
        KitFree(block);
        return kResultOutOfMemory;
    }
    return kResultOK;
}

// Decodes every frame into the sound, the samples growing with what is decoded (never sized
// from what the container claims).
Result DecodeSample(Decoder& decoder, SoundImpl& sound)
{
    // Used for all offsets and sizes below, so the sound's format and channels must already be
    // those of the decoder.
    const size_t frameBytes = static_cast<size_t>(sound.FrameBytes());
    size_t frames = 0;
    size_t capacity = 0;
    uint8_t* data = nullptr;
    for (;;)
    {
        // Keeps room for a whole piece before each Decode call, which may write that many frames.
        // The capacity starts at 16,384 frames and doubles, so with full pieces the first growth
        // to 32,768 comes after four of them.
        if (capacity - frames < kDecodePiece)
        {
            const size_t grown = std::max<size_t>(capacity * 2, kDecodePiece * 4);
            uint8_t* larger = static_cast<uint8_t*>(KitAllocate(grown * frameBytes));
            // The old block is still held at this point and must be freed before giving up.
            if (larger == nullptr)
            {
                KitFree(data);
                return kResultOutOfMemory;
            }
            if (data != nullptr)
                std::memcpy(larger, data, frames * frameBytes);
            KitFree(data);
            data = larger;
            capacity = grown;
        }
        uint32_t decoded = 0;
        decoder.Decode(reinterpret_cast<int16_t*>(data + frames * frameBytes), kDecodePiece,
                       &decoded);
        if (decoded == 0)
            break;
        frames += decoded;
    }
    // A container that opens but yields no frame is reported as a format error, and the sound
    // keeps no data.
    if (frames == 0)
    {
        KitFree(data);
        return kResultFormat;
    }
    // The sound takes the block over, and the counted frames replace the length the container
    // named.
    sound.data = data;
    sound.dataBytes = frames * frameBytes;
    sound.lengthFrames = frames;
    return kResultOK;
}

// Format, channels and rate come from the decoder; of the caller's record only the user data is
// kept.
SoundImpl* AddDecodedSound(SystemImpl& system, unsigned int mode, const CreateSoundInfo* info,
                           const DecodedFormat& format, const ByteSource& bytes)
{
    CreateSoundInfo record = {};
    record.format = kFormatPCM16;
    record.channels = format.channels;
    record.defaultFrequency = format.rate;
    record.userData = info != nullptr ? info->userData : nullptr;
    SoundImpl* sound = AddSound(system, mode, record, format.type);
    if (sound == nullptr)
        return nullptr;
    sound->lengthFrames = format.lengthFrames;
    // An unknown size is stored as 0, so the marker value is not mistaken for a byte count.
    sound->encodedBytes = bytes.Size() != kUnknownByteSize ? bytes.Size() : 0;
    return sound;
}

// A buffer size in raw bytes is used with a floor of 4096; in another unit it cannot be compared
// with bytes, and 16,384 is used.
uint32_t StreamReserve(const SystemImpl& system)
{
    if (system.streamBufferUnit != kTimeUnitRawBytes)
        return kSmallestReserve * 4;
    return std::max(system.streamBufferSize, kSmallestReserve);
}

// The decoder of a sample or compressed sample, over bytes that have all arrived.
Result OpenWholeDecoder(ByteSource& bytes, int type, unsigned int mode, DecoderInput** input,
                        Decoder** decoder)
{
    *decoder = nullptr;
    *input = new DecoderInput(bytes);
    if (*input == nullptr)
        return kResultOutOfMemory;
    // On failure the input, and whatever decoder was set, stay with the caller, so callers delete
    // both on their error paths.
    return OpenDecoder(**input, type, mode, decoder);
}

Result CreateSample(SystemImpl& system, ByteSource& bytes, unsigned int mode,
                    const CreateSoundInfo* info, SoundImpl** made)
{
    DecoderInput* input = nullptr;
    Decoder* decoder = nullptr;
    Result result = OpenWholeDecoder(bytes, info != nullptr ? info->suggestedSoundType : 0, mode,
                                     &input, &decoder);
    if (result == kResultOK)
    {
        *made = AddDecodedSound(system, mode, info, decoder->Format(), bytes);
        // The sound is already in *made while it is being decoded, so a failure here still leaves
        // the caller a sound to dispose of.
        result = *made == nullptr ? kResultOutOfMemory : DecodeSample(*decoder, **made);
    }
    // The decoder goes first because it refers to the input, which in turn refers to the bytes.
    delete decoder;
    delete input;
    return result;
}

Result CreateCompressedSample(SystemImpl& system, ByteSource& bytes, unsigned int mode,
                              const CreateSoundInfo* info, SoundImpl** made)
{
    MemoryByteSource* kept = nullptr;
    // The copy outlives this call, so later channels do not depend on the caller's memory, file or
    // callbacks.
    if (Result copied = CopyBytes(bytes, &kept))
        return copied;
    DecoderInput* input = nullptr;
    Decoder* decoder = nullptr;
    const int type = info != nullptr ? info->suggestedSoundType : 0;
    Result result = OpenWholeDecoder(*kept, type, mode, &input, &decoder);
    if (result == kResultOK)
    {
        *made = AddDecodedSound(system, mode, info, decoder->Format(), *kept);
        if (*made == nullptr)
            result = kResultOutOfMemory;
        else
        {
            (*made)->encoded = kept;
            (*made)->type = decoder->Format().type;
            // The sound holds the copy now; clearing the pointer keeps the delete below from
            // destroying it.
            kept = nullptr;
        }
    }
    delete decoder;
    delete input;
    delete kept;
    return result;
}

// Takes over bytes, also on failure: each error path here deletes them, and the caller must not
// touch them afterwards.
Result CreateStream(SystemImpl& system, ByteSource* bytes, bool arriving, unsigned int mode,
                    const CreateSoundInfo* info, SoundImpl** made)
{
    DecoderInput* input = new DecoderInput(*bytes);
    if (input == nullptr)
    {
        delete bytes;
        return kResultOutOfMemory;
    }
    // Set before opening, since a decoder may ask while it opens whether it can look at the end of
    // the bytes.
    input->SetArriving(arriving);
    Decoder* decoder = nullptr;
    const Result result =
        OpenDecoder(*input, info != nullptr ? info->suggestedSoundType : 0, mode, &decoder);
    if (result == kResultOK)
        *made = AddDecodedSound(system, mode, info, decoder->Format(), *bytes);
    if (result != kResultOK || *made == nullptr)
    {
        delete decoder;
        delete input;
        delete bytes;
        return result != kResultOK ? result : kResultOutOfMemory;
    }
    // Waiting stays off until the decoder is open, so a head that has not arrived returns
    // kResultNotReady instead of blocking the creating thread. Later reads wait for their bytes.
    input->SetWaiting(true);
    SoundSource* source =
        new DecoderSoundSource(bytes, true, input, decoder, StreamReserve(system));
    // Without a source nothing else holds these three, so they are released here.
    if (source == nullptr)
    {
        delete decoder;
        delete input;
        delete bytes;
    }
    return AttachStream(system, **made, source, info != nullptr ? info->decodeBufferSize : 0);
}
} // namespace

Result StartCompressedChannel(SystemImpl& system, SoundImpl& sound, ChannelImpl& channel)
{
    DecoderInput* input = nullptr;
    Decoder* decoder = nullptr;
    if (Result result = OpenWholeDecoder(*sound.encoded, sound.type, sound.mode, &input, &decoder))
    {
        delete decoder;
        delete input;
        return result;
    }
    // The false marks the bytes as not owned, unlike in CreateStream: they belong to the sound,
    // and several channels may read them, each through an input with its own position.
    SoundSource* source = new DecoderSoundSource(sound.encoded, false, input, decoder, 0);
    if (source == nullptr)
    {
        delete decoder;
        delete input;
    }
    channel.stream = MakeStreamBuffer(system, sound, source, 0);
    if (channel.stream == nullptr)
        return kResultOutOfMemory;
    // The loop flag comes from the channel's mode, not the sound's, and is set before the first
    // read-ahead is asked for.
    channel.stream->SetLoop((channel.mode & kModeLoop) != 0);
    ReadAhead(system, channel.stream);
    return kResultOK;
}

Result CreateEncodedSound(SystemImpl& system, const void* nameOrData, unsigned int mode,
                          const CreateSoundInfo* info, SoundImpl** made)
{
    // A record of another size would have a different layout, so it is refused before other fields
    // are read.
    if (info != nullptr && info->size != sizeof(CreateSoundInfo))
        return kResultInvalidParameter;
    ByteSource* bytes = nullptr;
    if (Result opened = OpenBytes(nameOrData, mode, info, &bytes))
        return opened;
    const bool arriving = HasFileCallbacks(info);
    // Returns at once because the stream now owns the bytes. Tested first, the stream flag also
    // wins over the compressed one.
    if ((mode & kModeStream) != 0)
        return CreateStream(system, bytes, arriving, mode, info, made);
    Result result = kResultOK;
    // Both remaining paths need the whole of the data, so it is collected first. The cast holds
    // because OpenBytes chose the callback source by the same test.
    if (arriving)
        result = static_cast<CallbackByteSource*>(bytes)->ReceiveAll();
    if (result == kResultOK)
        result = (mode & kModeCompressedSample) != 0
                     ? CreateCompressedSample(system, *bytes, mode, info, made)
                     : CreateSample(system, *bytes, mode, info, made);
    // Not needed any more: the samples are decoded or the compressed copy has been made, or
    // creation failed.
    delete bytes;
    return result;
}
} // namespace detail
} // namespace audiokit
