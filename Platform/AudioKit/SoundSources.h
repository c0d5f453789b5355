#pragma once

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
    Result Read(void* buffer, unsigned int frames) override;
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
    Result Read(void* buffer, unsigned int frames) override;
    Result Seek(uint64_t frame) override;

private:
    uint8_t* m_Bytes;
    uint64_t m_Frames;
    int m_FrameBytes;
    uint64_t m_Position = 0;
};
} // namespace detail
} // namespace audiokit
