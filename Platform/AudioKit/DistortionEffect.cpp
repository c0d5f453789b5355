/*
 * Soft clipping without state between calls, each sample shaped on its own.
 */
#include "Platform/AudioKit/DistortionEffect.h"

#include <algorithm>
#include <cmath>

namespace audiokit
{
namespace detail
{
bool DistortionEffect::Prepare(int, int)
{
    return true;
}

void DistortionEffect::Process(const float* input, float* output, unsigned int frames,
                               const float* parameters)
{
    // The cap keeps the divisor below above zero. Level 0.5 gives drive 2, so input 0.5 becomes 3
    // * 0.5 / 2 = 0.75.
    const float level = std::min(parameters[kDistortionLevel], 0.99F);
    const float drive = 2.0F * level / (1.0F - level);
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(m_Channels);
    for (size_t i = 0; i < samples; ++i)
        output[i] = (1.0F + drive) * input[i] / (1.0F + drive * std::fabs(input[i]));
}
} // namespace detail
} // namespace audiokit
