#pragma once

#include "Platform/AudioKit/BuiltinEffect.h"

namespace audiokit
{
namespace detail
{
// A room reverb per channel: early reflections from a delay tap, then a late tail of four
// parallel damped comb filters into two all-pass diffusers, after the reverb delay. The decay
// time sets the combs' feedback (the tail falls 60 dB in it), the decay HF ratio their damping,
// density their lengths and diffusion the all-passes'; the levels are in millibels.
class RoomReverbEffect : public BuiltinEffect
{
protected:
    bool Prepare(int channels, int rate) override;
    void Process(const float* input, float* output, unsigned int frames,
                 const float* parameters) override;

private:
    static const int kCombs = 4;
    static const int kAllPasses = 2;

    struct Line
    {
        float* samples = nullptr;
        size_t length = 0;
        size_t at = 0;
    };
    struct ChannelState
    {
        Line combs[kCombs];
        Line allPasses[kAllPasses];
        float combMemory[kCombs] = {};
        float toneMemory = 0.0F;
    };

    float ProcessTail(ChannelState& state, float input, const float* parameters);

    SampleBuffer m_Memory;
    SampleBuffer m_PreDelay;
    size_t m_PreDelayFrames = 0;
    size_t m_PreDelayWrite = 0;
    ChannelState m_State[8];
};
} // namespace detail
} // namespace audiokit
