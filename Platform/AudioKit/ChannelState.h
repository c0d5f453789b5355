#pragma once

#include "Platform/AudioKit/AudioKit.h"

#include <cstdint>

namespace audiokit
{
namespace detail
{
struct SoundImpl;
struct DSPUnit;
struct GroupImpl;
struct StreamBuffer;
class SignalTap;

// One of a system's channels. A generation of 0 marks it free; each start gives it a new one.
struct ChannelImpl
{
    uint32_t generation = 0;
    uint32_t slot = 0;
    SoundImpl* sound = nullptr;
    // A compressed sample's decoder, the channel's own.
    StreamBuffer* stream = nullptr;
    DSPUnit* dsp = nullptr;
    GroupImpl* group = nullptr;
    // Start order, for stealing the oldest.
    uint64_t sequence = 0;

    bool paused = false;
    bool mute = false;
    bool ended = false;
    bool delayed = false;
    uint64_t startClock = 0;

    float volume = 1.0F;
    float frequency = 0.0F;
    float pan = 0.0F;
    int priority = 128;
    unsigned int mode = 0;

    // Frames played, and the fraction of the next (of 2^32).
    int64_t frame = 0;
    uint32_t fraction = 0;

    Vector3 position = {0.0F, 0.0F, 0.0F};
    Vector3 velocity = {0.0F, 0.0F, 0.0F};
    Vector3 coneOrientation = {0.0F, 0.0F, 1.0F};
    float minDistance = 1.0F;
    float maxDistance = 10000.0F;
    float coneInsideAngle = 360.0F;
    float coneOutsideAngle = 360.0F;
    float coneOutsideVolume = 1.0F;
    float panLevel = 1.0F;
    float spread = 0.0F;
    float dopplerLevel = 1.0F;

    uintptr_t userData = 0;
    SignalTap* tap = nullptr;

    // What the channel plays from, when it streams: its own decoder or its sound's stream.
    StreamBuffer* PlayedStream() const;
};
} // namespace detail
} // namespace audiokit
