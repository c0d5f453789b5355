#pragma once

#include "Platform/AudioKit/Decoder.h"
#include "Platform/AudioKit/StreamBuffer.h"

namespace audiokit
{
namespace detail
{
// A user sound's frames: its read callback (silence without one) and its set-position callback.
class UserSoundSource : public SoundSource
{
public:
    UserSoundSource(Sound sound, SoundReadCallback read, SoundSetPositionCallback setPosition,
                    int frameBytes);
    Result Read(void* buffer, unsigned int frames, unsigned int* read) override;
    Result Seek(uint64_t frame) override;

private:
    Sound m_Sound;
    SoundReadCallback m_Read;
    SoundSetPositionCallback m_SetPosition;
    int m_FrameBytes;
};

// Raw PCM copied from memory, played as a stream. Owns the copy.
class MemorySoundSource : public SoundSource
{
public:
    MemorySoundSource(uint8_t* bytes, uint64_t frames, int frameBytes);
    ~MemorySoundSource() override;
    Result Read(void* buffer, unsigned int frames, unsigned int* read) override;
    Result Seek(uint64_t frame) override;

private:
    uint8_t* m_Bytes;
    uint64_t m_Frames;
    int m_FrameBytes;
    uint64_t m_Position = 0;
};

// Encoded bytes decoded as they play: a step waits until its share of bytes has arrived (the
// reserve ahead of the decoder, or the end), so that the decoder never runs dry in the middle of
// a frame; a stream that outruns its bytes reads nothing yet. Owns the decoder, its input and,
// when told, the bytes.
class DecoderSoundSource : public SoundSource
{
public:
    DecoderSoundSource(ByteSource* bytes, bool ownsBytes, DecoderInput* input, Decoder* decoder,
                       uint32_t reserve);
    ~DecoderSoundSource() override;
    Result Read(void* buffer, unsigned int frames, unsigned int* read) override;
    Result Seek(uint64_t frame) override;
    void Cancel() override;
    size_t MemoryUsed() const override;

private:
    ByteSource* m_Bytes;
    bool m_OwnsBytes;
    DecoderInput* m_Input;
    Decoder* m_Decoder;
    uint32_t m_Reserve;
};
} // namespace detail
} // namespace audiokit
