/*
 * Supplies a stream's frames from a user's callbacks, from PCM held in memory or from a decoder
 * over encoded bytes. The memory and decoder sources keep their place between calls, while a
 * user's callbacks keep their own. A Read that falls short says how many frames it did deliver,
 * and its result tells the stream thread whether to end the stream or to ask again.
 */
#include "Platform/AudioKit/SoundSources.h"

#include <algorithm>
#include <cstring>

namespace audiokit
{
namespace detail
{
UserSoundSource::UserSoundSource(Sound sound, SoundReadCallback read,
                                 SoundSetPositionCallback setPosition, int frameBytes)
    : m_Sound(sound)
    , m_Read(read)
    , m_SetPosition(setPosition)
    , m_FrameBytes(frameBytes)
{
}

Result UserSoundSource::Read(void* buffer, unsigned int frames, unsigned int* read)
{
    const unsigned int bytes = frames * static_cast<unsigned int>(m_FrameBytes);
    *read = 0;
    // Without a callback each read is filled completely, so the source itself never reports an
    // end.
    if (m_Read == nullptr)
    {
        std::memset(buffer, 0, bytes);
        *read = frames;
        return kResultOK;
    }
    const Result result = m_Read(m_Sound, buffer, bytes);
    if (result == kResultOK)
        *read = frames;
    return result;
}

Result UserSoundSource::Seek(uint64_t frame)
{
    // Without the callback a seek succeeds and changes nothing, and the next read simply goes on.
    if (m_SetPosition == nullptr)
        return kResultOK;
    return m_SetPosition(m_Sound, 0, static_cast<unsigned int>(frame), kTimeUnitPCMFrames);
}

MemorySoundSource::MemorySoundSource(uint8_t* bytes, uint64_t frames, int frameBytes)
    : m_Bytes(bytes)
    , m_Frames(frames)
    , m_FrameBytes(frameBytes)
{
}

MemorySoundSource::~MemorySoundSource()
{
    KitFree(m_Bytes);
}

Result MemorySoundSource::Read(void* buffer, unsigned int frames, unsigned int* read)
{
    // With 1,000 frames and the position at 900, a request for 256 copies 100 and answers
    // kResultEndOfFile.
    const uint64_t available = m_Frames - std::min(m_Position, m_Frames);
    *read = static_cast<unsigned int>(std::min<uint64_t>(frames, available));
    std::memcpy(buffer, m_Bytes + m_Position * static_cast<uint64_t>(m_FrameBytes),
                static_cast<size_t>(*read) * static_cast<size_t>(m_FrameBytes));
    m_Position += *read;
    return *read == frames ? kResultOK : kResultEndOfFile;
}

Result MemorySoundSource::Seek(uint64_t frame)
{
    // The place just past the last frame is allowed: the next read then gives no frames and the
    // end.
    if (frame > m_Frames)
        return kResultCannotSeek;
    m_Position = frame;
    return kResultOK;
}

DecoderSoundSource::DecoderSoundSource(ByteSource* bytes, bool ownsBytes, DecoderInput* input,
                                       Decoder* decoder, uint32_t reserve)
    : m_Bytes(bytes)
    , m_OwnsBytes(ownsBytes)
    , m_Input(input)
    , m_Decoder(decoder)
    , m_Reserve(reserve)
{
}

DecoderSoundSource::~DecoderSoundSource()
{
    // Users go before what they use: the decoder, then its input, then the bytes.
    delete m_Decoder;
    delete m_Input;
    if (m_OwnsBytes)
        delete m_Bytes;
}

Result DecoderSoundSource::Read(void* buffer, unsigned int frames, unsigned int* read)
{
    *read = 0;
    // Too few bytes is no end: kResultNotReady has the stream thread retry later.
    if (m_Bytes->Ensure(m_Input->Tell(), m_Reserve) != kResultOK)
        return kResultNotReady;
    int16_t* samples = static_cast<int16_t*>(buffer);
    const size_t channels = static_cast<size_t>(m_Decoder->Format().channels);
    // The decoder may give fewer frames than asked for, so it is called until the buffer is full.
    // No frames at all counts as the end, and *read keeps those decoded before it.
    while (*read < frames)
    {
        uint32_t decoded = 0;
        m_Decoder->Decode(samples + *read * channels, frames - *read, &decoded);
        if (decoded == 0)
            return kResultEndOfFile;
        *read += decoded;
    }
    return kResultOK;
}

Result DecoderSoundSource::Seek(uint64_t frame)
{
    return m_Decoder->Seek(frame);
}

size_t DecoderSoundSource::MemoryUsed() const
{
    return m_OwnsBytes ? m_Bytes->MemoryUsed() : 0;
}

void DecoderSoundSource::Cancel()
{
    m_Input->Cancel();
}
} // namespace detail
} // namespace audiokit
