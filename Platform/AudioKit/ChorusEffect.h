#pragma once

#include "Platform/AudioKit/BuiltinEffect.h"

namespace audiokit
{
namespace detail
{
// Three taps of a delay line swept by one low-frequency oscillator, a third of a turn apart,
// mixed with the dry signal; the first tap feeds back into the line.
class ChorusEffect : public BuiltinEffect
{
protected:
    bool Prepare(int channels, int rate) override;
    void Process(const float* input, float* output, unsigned int frames,
                 const float* parameters) override;

private:
    float Tap(size_t channel, double delayFrames) const;

    SampleBuffer m_Line;
    size_t m_LineFrames = 0;
    size_t m_Write = 0;
    double m_Phase = 0.0;
};
} // namespace detail
} // namespace audiokit
