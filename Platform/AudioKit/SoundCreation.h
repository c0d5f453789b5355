#pragma once

#include "Platform/AudioKit/AudioKit.h"

#include <cstdint>

namespace audiokit
{
namespace detail
{
struct SystemImpl;
struct SoundImpl;
class SoundSource;
struct StreamBuffer;

// A new sound of the system in the record's format, channels, frequency and length (bytes of
// whole frames); null when memory is exhausted.
SoundImpl* AddSound(SystemImpl& system, unsigned int mode, const CreateSoundInfo& info, int type);
// A stream buffer over the source (taken in every case) in the sound's layout; null when memory
// is exhausted.
StreamBuffer* MakeStreamBuffer(SystemImpl& system, const SoundImpl& sound, SoundSource* source,
                               uint32_t decodeBufferSize);
// Has the stream thread read the buffer ahead.
void ReadAhead(SystemImpl& system, StreamBuffer* stream);
// Gives the sound a stream buffer over the source (taken in every case) and has the stream thread
// read it ahead, decodeBufferSize frames a read (0: a DSP buffer's).
Result AttachStream(SystemImpl& system, SoundImpl& sound, SoundSource* source,
                    uint32_t decodeBufferSize);
} // namespace detail
} // namespace audiokit
