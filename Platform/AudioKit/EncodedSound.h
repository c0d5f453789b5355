#pragma once

#include "Platform/AudioKit/AudioKit.h"

namespace audiokit
{
namespace detail
{
struct SystemImpl;
struct SoundImpl;
struct ChannelImpl;

// A sound from encoded bytes: in memory (kModeMemory: the record's length from its offset), from
// the engine's file callbacks (the record's four callbacks; the name and user data passed
// through) or from a file (a slice of the record's offset and length, 0 meaning to the file's
// end). Decoded into memory as 16-bit samples, kept compressed with a decoder per playing
// channel, or streamed. *made is set once a sound exists, also when its creation then fails.
Result CreateEncodedSound(SystemImpl& system, const void* nameOrData, unsigned int mode,
                          const CreateSoundInfo* info, SoundImpl** made);

// Gives a channel that starts a compressed sample a decoder of its own, read ahead like a stream.
Result StartCompressedChannel(SystemImpl& system, SoundImpl& sound, ChannelImpl& channel);
} // namespace detail
} // namespace audiokit
