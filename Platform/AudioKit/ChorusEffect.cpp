/*
 * Produces a chorus by reading a circular delay line at three moving points and mixing them with
 * the input. Prepare sizes the line and resets the write position and phase, and must come before
 * Process, which reads through Tap and then writes each new frame.
 */
#include "Platform/AudioKit/ChorusEffect.h"

#include <cmath>

namespace audiokit
{
namespace detail
{
namespace
{
// The longest delay (100 ms) swept by the deepest sweep (as much again), with room to spare.
const double kLineSeconds = 0.21;
} // namespace

bool ChorusEffect::Prepare(int channels, int rate)
{
    // At 48000 Hz this is about 10082 frames. A 100 ms delay swept by as much again reaches 9601,
    // so it fits.
    m_LineFrames = static_cast<size_t>(std::ceil(kLineSeconds * rate)) + 2;
    m_Write = 0;
    m_Phase = 0.0;
    return m_Line.Resize(m_LineFrames * static_cast<size_t>(channels));
}

// Reads between two stored frames by linear interpolation. Adding the line length keeps the
// position positive before the modulo. With 10 frames, write position 3 and a delay of 2.5, the
// position is 10.5, so the result lies halfway between frames 0 and 1.
float ChorusEffect::Tap(size_t channel, double delayFrames) const
{
    const double position =
        static_cast<double>(m_Write + m_LineFrames) - std::min(delayFrames, m_LineFrames - 2.0);
    const size_t whole = static_cast<size_t>(position);
    const float t = static_cast<float>(position - static_cast<double>(whole));
    const size_t channels = static_cast<size_t>(m_Channels);
    const float a = m_Line.Data()[(whole % m_LineFrames) * channels + channel];
    const float b = m_Line.Data()[((whole + 1) % m_LineFrames) * channels + channel];
    return a + (b - a) * t;
}

void ChorusEffect::Process(const float* input, float* output, unsigned int frames,
                           const float* parameters)
{
    const double delay = parameters[kChorusDelay] * 0.001 * m_Rate;
    const double depth = parameters[kChorusDepth] * delay;
    const double step = 2.0 * M_PI * parameters[kChorusRate] / m_Rate;
    const float feedback = parameters[kChorusFeedback];
    const size_t channels = static_cast<size_t>(m_Channels);
    float* line = m_Line.Data();
    for (unsigned int i = 0; i < frames; ++i)
    {
        for (size_t c = 0; c < channels; ++c)
        {
            const size_t at = static_cast<size_t>(i) * channels + c;
            float wet = 0.0F;
            float first = 0.0F;
            for (int tap = 0; tap < 3; ++tap)
            {
                const double sweep = std::sin(m_Phase + tap * 2.0 * M_PI / 3.0);
                // The extra frame keeps the read behind the slot about to be written, as long as
                // depth is at most 1. A delay of 1920 frames at depth 0.5 sweeps from 961 to 2881.
                const float value = Tap(c, 1.0 + delay + depth * sweep);
                if (tap == 0)
                    first = value;
                // The three wet mix parameters must keep consecutive indices.
                wet += parameters[kChorusWetMix1 + tap] * value;
            }
            line[m_Write * channels + c] = input[at] + feedback * first;
            output[at] = parameters[kChorusDryMix] * input[at] + wet;
        }
        // Position and phase advance once per frame, after all channels, so the channels stay in
        // step.
        m_Write = (m_Write + 1) % m_LineFrames;
        m_Phase = std::fmod(m_Phase + step, 2.0 * M_PI);
    }
}
} // namespace detail
} // namespace audiokit
