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

Result UserSoundSource::Read(void* buffer, unsigned int frames)
{
    const unsigned int bytes = frames * static_cast<unsigned int>(m_FrameBytes);
    if (m_Read == nullptr)
    {
        std::memset(buffer, 0, bytes);
        return kResultOK;
    }
    return m_Read(m_Sound, buffer, bytes);
}

Result UserSoundSource::Seek(uint64_t frame)
{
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

Result MemorySoundSource::Read(void* buffer, unsigned int frames)
{
    const uint64_t available = m_Frames - std::min(m_Position, m_Frames);
    if (frames > available)
        return kResultEndOfFile;
    std::memcpy(buffer, m_Bytes + m_Position * static_cast<uint64_t>(m_FrameBytes),
                static_cast<size_t>(frames) * static_cast<size_t>(m_FrameBytes));
    m_Position += frames;
    return kResultOK;
}

Result MemorySoundSource::Seek(uint64_t frame)
{
    if (frame > m_Frames)
        return kResultCannotSeek;
    m_Position = frame;
    return kResultOK;
}
} // namespace detail
} // namespace audiokit
