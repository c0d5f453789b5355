/*
 * A feedback echo over a ring of interleaved frames. Prepare sizes the ring for the rate and
 * channel count and must succeed before Process, which carries the write position from one call to
 * the next.
 */
#include "Platform/AudioKit/EchoEffect.h"

#include <cmath>

namespace audiokit
{
namespace detail
{
namespace
{
const double kLongestDelaySeconds = 5.0;
}

bool EchoEffect::Prepare(int channels, int rate)
{
    // At 48,000 Hz this is 240,001 frames; the extra one lets the full five seconds be read
    // without meeting the write position.
    m_LineFrames = static_cast<size_t>(std::ceil(kLongestDelaySeconds * rate)) + 1;
    m_Write = 0;
    return m_Line.Resize(m_LineFrames * static_cast<size_t>(channels));
}

void EchoEffect::Process(const float* input, float* output, unsigned int frames,
                         const float* parameters)
{
    const size_t delay =
        std::min<size_t>(m_LineFrames - 1,
                         static_cast<size_t>(std::lround(parameters[kEchoDelay] * 0.001 * m_Rate)));
    const float decay = parameters[kEchoDecayRatio];
    const float dry = parameters[kEchoDryMix];
    const float wet = parameters[kEchoWetMix];
    float* line = m_Line.Data();
    const size_t channels = static_cast<size_t>(m_Channels);
    for (unsigned int i = 0; i < frames; ++i)
    {
        // Adding the ring's length first keeps the unsigned subtraction from wrapping: write 10
        // and delay 24,000 in 240,001 frames read frame 216,011.
        const size_t read = (m_Write + m_LineFrames - delay) % m_LineFrames;
        for (size_t c = 0; c < channels; ++c)
        {
            const size_t at = static_cast<size_t>(i) * channels + c;
            const float x = input[at];
            // What is written comes back after the delay: the input and its echo, decayed.
            const float echo = line[read * channels + c];
            line[m_Write * channels + c] = decay * (x + echo);
            output[at] = dry * x + wet * echo;
        }
        m_Write = (m_Write + 1) % m_LineFrames;
    }
}
} // namespace detail
} // namespace audiokit
