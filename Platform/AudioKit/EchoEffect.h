#pragma once

#include "Platform/AudioKit/BuiltinEffect.h"

namespace audiokit
{
namespace detail
{
// A feedback delay: the input comes back after the delay at the decay's gain, again after twice
// the delay at its square, and so on; dry and wet mix the two. The line holds the longest delay.
class EchoEffect : public BuiltinEffect
{
protected:
    bool Prepare(int channels, int rate) override;
    void Process(const float* input, float* output, unsigned int frames,
                 const float* parameters) override;

private:
    SampleBuffer m_Line;
    size_t m_LineFrames = 0;
    size_t m_Write = 0;
};
} // namespace detail
} // namespace audiokit
