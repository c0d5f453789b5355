#pragma once

#include "Platform/AudioKit/Panning.h"

namespace audiokit
{
namespace detail
{
struct SystemImpl;
struct ChannelImpl;

// How one channel is heard in the block about to be mixed.
struct ChannelMix
{
    GainMatrix gains;
    // The doppler factor on the channel's frequency.
    float pitch;
    // Volume and attenuation, without the pan: what the channel's tap records.
    float level;
};

// The channel's volume, mute, 2D pan and, for a 3D channel, its attenuation (the default roll-off
// or the engine's callback), cone, 3D pan blended with the 2D pan by the pan level, spread and
// doppler, from inputChannels to the system's output channels.
void ComputeChannelMix(SystemImpl& system, ChannelImpl& channel, int inputChannels,
                       ChannelMix* mix);

// The default roll-off: 1 within the minimum distance, then minimum / (minimum + scale x
// (distance - minimum)), held from the maximum distance on.
float DefaultRolloff(float minimum, float maximum, float scale, float distance);
} // namespace detail
} // namespace audiokit
