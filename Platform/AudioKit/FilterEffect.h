#pragma once

#include "Platform/AudioKit/BuiltinEffect.h"
#include "Platform/AudioKit/Panning.h"

namespace audiokit
{
namespace detail
{
// A two-pole low- or high-pass filter per channel (a biquad), its coefficients computed again
// whenever the cutoff or resonance changes.
class FilterEffect : public BuiltinEffect
{
public:
    explicit FilterEffect(bool highPass);

protected:
    bool Prepare(int channels, int rate) override;
    void Process(const float* input, float* output, unsigned int frames,
                 const float* parameters) override;

private:
    void Design(float cutoff, float resonance);

    bool m_HighPass;
    float m_Cutoff = -1.0F;
    float m_Resonance = -1.0F;
    double m_B0 = 1.0, m_B1 = 0.0, m_B2 = 0.0, m_A1 = 0.0, m_A2 = 0.0;
    double m_State[kMaximumChannels][2] = {};
};
} // namespace detail
} // namespace audiokit
