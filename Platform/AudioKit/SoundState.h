#pragma once

#include "Platform/AudioKit/KitMemory.h"

#include <cstdint>

namespace audiokit
{
namespace detail
{
struct ChannelImpl;
struct StreamBuffer;
class MemoryByteSource;

// A sound: a sample (its frames in memory, in its own format) or a stream (read ahead through a
// stream buffer, one channel at a time).
struct SoundImpl : public KitObject
{
    uint32_t slot = 0;
    uint32_t generation = 0;
    unsigned int mode = 0;
    int type = 0;
    int format = 0;
    int channels = 0;
    float frequency = 0.0F;
    int priority = 128;
    // Frames of the sound; 0 for an endless stream.
    uint64_t lengthFrames = 0;
    // The encoded bytes it was made of (0: PCM, or bytes of no known size).
    uint64_t encodedBytes = 0;
    uintptr_t userData = 0;

    uint8_t* data = nullptr;
    size_t dataBytes = 0;

    StreamBuffer* stream = nullptr;
    ChannelImpl* streamChannel = nullptr;
    // A compressed sample's encoded bytes, decoded by every channel that plays it.
    MemoryByteSource* encoded = nullptr;
    // Whether the stream was played since it was made, so that the next play starts it over.
    bool streamPlayed = false;

    // A sample still being read from its callback: it cannot be played, locked or released yet.
    bool creating = false;
    bool locked = false;
    void* lockedParts[2] = {nullptr, nullptr};
    unsigned int lockedLengths[2] = {0, 0};

    int FrameBytes() const;
};
} // namespace detail
} // namespace audiokit
