/*
 * Mixes the 3D channels' sends through one shared reverb. For each block the order is Begin, which
 * picks the weight and properties and clears the send, then Add for each channel, then Finish,
 * which adds the wet signal to the output. Prepare must have sized both buffers for the largest
 * block beforehand.
 */
#include "Platform/AudioKit/ReverbSend.h"

#include "Platform/AudioKit/SystemState.h"

#include <algorithm>
#include <cstring>

namespace audiokit
{
namespace detail
{
namespace
{
// The send carries the wet signal only: the dry one is mixed already.
const float kNoDry = -10000.0F;

// Fills all fourteen parameters, so nothing remains from the reverb that was strongest before.
// Whole millibel levels become floats.
void ParametersOf(const ReverbProperties& p, float* parameters)
{
    parameters[kReverbDryLevel] = kNoDry;
    parameters[kReverbRoom] = static_cast<float>(p.room);
    parameters[kReverbRoomHF] = static_cast<float>(p.roomHF);
    parameters[kReverbDecayTime] = p.decayTime;
    parameters[kReverbDecayHFRatio] = p.decayHFRatio;
    parameters[kReverbReflectionsLevel] = static_cast<float>(p.reflections);
    parameters[kReverbReflectionsDelay] = p.reflectionsDelay;
    parameters[kReverbLevel] = static_cast<float>(p.reverb);
    parameters[kReverbDelay] = p.reverbDelay;
    parameters[kReverbDiffusion] = p.diffusion;
    parameters[kReverbDensity] = p.density;
    parameters[kReverbHFReference] = p.hfReference;
    parameters[kReverbRoomLF] = static_cast<float>(p.roomLF);
    parameters[kReverbLFReference] = p.lfReference;
}
} // namespace

// The size counts samples, frames times channels. Add stops at the end of the buffer, but Finish
// relies on the block fitting.
void ReverbSend::Prepare(size_t samples)
{
    m_Sent.assign(samples, 0.0F);
    m_Wet.assign(samples, 0.0F);
}

void ReverbSend::Begin(const SystemImpl& system)
{
    m_Weight = 0.0F;
    m_Running = false;
    const ReverbImpl* strongest = nullptr;
    system.reverbs.ForEach(
        [&](ReverbImpl* reverb)
        {
            // Set for inactive reverbs too, since existing is enough to keep the tail running.
            m_Running = true;
            const float weight = reverb->active ? reverb->WeightAt(system.listener.position) : 0.0F;
            // Being strictly greater, the first of equal reverbs wins, and one of weight 0 is
            // never chosen.
            if (weight > m_Weight)
            {
                m_Weight = weight;
                strongest = reverb;
            }
        });
    // When the listener leaves every reverb, the last parameters stay, so the tail fades with the
    // sound it had.
    if (strongest != nullptr)
        ParametersOf(strongest->properties, m_Parameters);
    std::fill(m_Sent.begin(), m_Sent.end(), 0.0F);
}

void ReverbSend::Add(const float* frames, size_t samples)
{
    for (size_t i = 0; i < samples && i < m_Sent.size(); ++i)
        m_Sent[i] += frames[i] * m_Weight;
}

void ReverbSend::Finish(float* output, unsigned int frames, int channels, int rate)
{
    if (!m_Running)
        return;
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    // Runs even when nothing was sent: the silent input is what lets the tail ring out.
    m_Effect.Run(m_Sent.data(), m_Wet.data(), frames, channels, rate, m_Parameters);
    for (size_t i = 0; i < samples; ++i)
        output[i] += m_Wet[i];
}
} // namespace detail
} // namespace audiokit
