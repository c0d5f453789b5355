#pragma once

#include "Platform/AudioKit/KitMemory.h"
#include "Platform/AudioKit/ReverbSend.h"
#include "Platform/AudioKit/Spatial.h"

namespace audiokit
{
namespace detail
{
struct SystemImpl;
struct ChannelImpl;
struct GroupImpl;
struct DSPUnit;

// Mixes one block of a system under its lock: every group without a parent (its channels,
// resampled linearly and panned, plus its child groups, through its effects in order, times its
// volume) summed into the output. Channels start exactly at their scheduled clock value inside
// the block; channels that end are freed after the block.
class Mixer : public KitObject
{
public:
    explicit Mixer(SystemImpl& system);

    // Buffers for the system's block length.
    void Prepare();
    // Buffers for groups nested that deep.
    void EnsureDepth(int depth);
    void Mix(float* output, unsigned int frames);

private:
    struct Level
    {
        KitVector<float> mix;
        KitVector<float> effect;
    };

    const float* MixGroup(GroupImpl& group, unsigned int frames, size_t depth);
    void MixChannel(ChannelImpl& channel, float* buffer, unsigned int frames);
    void MixSample(ChannelImpl& channel, float* buffer, unsigned int first, unsigned int frames);
    void MixStream(ChannelImpl& channel, float* buffer, unsigned int first, unsigned int frames);
    void MixGenerator(ChannelImpl& channel, float* buffer, unsigned int first, unsigned int frames);
    // Runs the effect from input to output (different buffers); answers its output channel count.
    int RunEffect(DSPUnit& effect, float* input, float* output, unsigned int frames, int channels);
    int64_t StepOf(const ChannelImpl& channel, float pitch) const;

    SystemImpl& m_System;
    KitVector<Level> m_Levels;
    KitVector<float> m_Source;
    KitVector<float> m_Silence;
    // A 3D channel's own frames, while the reverb takes them.
    KitVector<float> m_ChannelFrames;
    ReverbSend m_Reverb;
};
} // namespace detail
} // namespace audiokit
