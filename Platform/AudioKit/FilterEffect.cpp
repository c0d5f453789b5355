/*
 * Runs interleaved audio through one biquad whose coefficients every channel shares, while each
 * channel keeps two state values of its own. The coefficients are designed lazily: Process
 * compares the parameters with those last used and calls Design only on a difference.
 */
#include "Platform/AudioKit/FilterEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audiokit
{
namespace detail
{
FilterEffect::FilterEffect(bool highPass)
    : m_HighPass(highPass)
{
}

bool FilterEffect::Prepare(int, int)
{
    std::memset(m_State, 0, sizeof(m_State));
    // No cutoff of zero or more equals -1, so the next Process designs again, which a new rate
    // needs even when the parameters stay the same.
    m_Cutoff = -1.0F;
    return true;
}

void FilterEffect::Design(float cutoff, float resonance)
{
    m_Cutoff = cutoff;
    m_Resonance = resonance;
    // Stays below half the rate, where the sine would reach zero: at 48000 Hz a cutoff of 30000
    // becomes 23520.
    const double frequency = std::min<double>(cutoff, m_Rate * 0.49);
    const double omega = 2.0 * M_PI * frequency / m_Rate;
    // A resonance of 1 means a Q of 0.7071, the flat Butterworth response.
    const double alpha = std::sin(omega) / (2.0 * resonance * M_SQRT1_2);
    const double cosine = std::cos(omega);
    const double a0 = 1.0 + alpha;
    const double pass = m_HighPass ? (1.0 + cosine) / 2.0 : (1.0 - cosine) / 2.0;
    m_B0 = pass / a0;
    m_B1 = (m_HighPass ? -2.0 * pass : 2.0 * pass) / a0;
    m_B2 = pass / a0;
    m_A1 = -2.0 * cosine / a0;
    m_A2 = (1.0 - alpha) / a0;
}

void FilterEffect::Process(const float* input, float* output, unsigned int frames,
                           const float* parameters)
{
    if (parameters[kFilterCutoff] != m_Cutoff || parameters[kFilterResonance] != m_Resonance)
        Design(parameters[kFilterCutoff], parameters[kFilterResonance]);
    for (unsigned int i = 0; i < frames; ++i)
        for (int c = 0; c < m_Channels; ++c)
        {
            const size_t at = static_cast<size_t>(i) * m_Channels + c;
            double* state = m_State[c];
            const double x = input[at];
            // Transposed direct form II.
            const double y = m_B0 * x + state[0];
            state[0] = m_B1 * x - m_A1 * y + state[1];
            state[1] = m_B2 * x - m_A2 * y;
            output[at] = static_cast<float>(y);
        }
}
} // namespace detail
} // namespace audiokit
