#pragma once

#include "Platform/AudioKit/KitMemory.h"

#include <cstdint>
#include <cstdio>

namespace audiokit
{
namespace detail
{
// What an output was given, as a 16-bit PCM WAV file: its header brought up to date every second
// of sound and when the writer is closed, so that a file cut short still plays.
class WavFileWriter : public KitObject
{
public:
    // Null when the file cannot be made.
    static WavFileWriter* Open(const char* path, int rate, int channels);
    ~WavFileWriter();

    void Write(const float* frames, unsigned int count);

private:
    void WriteHeader();

    FILE* m_File = nullptr;
    int m_Rate = 0;
    int m_Channels = 0;
    uint64_t m_Frames = 0;
    uint64_t m_FramesAtHeader = 0;
    KitVector<int16_t> m_Samples;
};
} // namespace detail
} // namespace audiokit
