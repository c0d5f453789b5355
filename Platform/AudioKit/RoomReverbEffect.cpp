/*
 * Computes the room reverb's sound. Prepare carves the delay lines for the rate out of one
 * allocation. Process then darkens each input sample, stores it in a pre-delay ring, and reads
 * that ring at two taps: the earlier gives the reflections, the later feeds ProcessTail. The
 * lines, filter memories and ring position carry over between blocks, which is what makes the tail
 * continue.
 */
#include "Platform/AudioKit/RoomReverbEffect.h"

#include <algorithm>
#include <cmath>

namespace audiokit
{
namespace detail
{
namespace
{
// Lengths at 44,100 Hz, mutually prime so that the echoes do not pile up.
const double kCombLengths[4] = {1116, 1188, 1277, 1356};
const double kAllPassLengths[2] = {556, 441};
// The reflections delay (0.3 s) and the reverb delay (0.1 s) together.
const double kPreDelaySeconds = 0.41;

// -10,000 mB and below is silence.
float FromMillibels(float millibels)
{
    // Dividing by 2000 gives an amplitude gain, not a power one: -2000 mB is 0.1.
    return millibels <= -10000.0F ? 0.0F : std::pow(10.0F, millibels / 2000.0F);
}

size_t LengthAt(double length44k, int rate)
{
    // At 48000 Hz a length of 1116 becomes 1214. At least one sample is kept, as the length is
    // used as a divisor for wrapping.
    return std::max<size_t>(1, static_cast<size_t>(length44k * rate / 44100.0));
}
} // namespace

// The sum here and the slicing below must use the same lengths, or the last lines would run past
// the memory. At most eight channels fit m_State. A failed allocation returns before any line is
// set.
bool RoomReverbEffect::Prepare(int channels, int rate)
{
    size_t perChannel = 0;
    for (double length : kCombLengths)
        perChannel += LengthAt(length, rate);
    for (double length : kAllPassLengths)
        perChannel += LengthAt(length, rate);
    // The extra frame lets the longest delay be read without meeting the frame just written.
    m_PreDelayFrames = static_cast<size_t>(kPreDelaySeconds * rate) + 1;
    m_PreDelayWrite = 0;
    if (!m_Memory.Resize(perChannel * static_cast<size_t>(channels)) ||
        !m_PreDelay.Resize(m_PreDelayFrames * static_cast<size_t>(channels)))
        return false;
    float* next = m_Memory.Data();
    for (int c = 0; c < channels; ++c)
    {
        ChannelState& state = m_State[c];
        state = ChannelState();
        for (int i = 0; i < kCombs; ++i)
        {
            state.combs[i] = Line{next, LengthAt(kCombLengths[i], rate), 0};
            next += state.combs[i].length;
        }
        for (int i = 0; i < kAllPasses; ++i)
        {
            state.allPasses[i] = Line{next, LengthAt(kAllPassLengths[i], rate), 0};
            next += state.allPasses[i].length;
        }
    }
    return true;
}

float RoomReverbEffect::ProcessTail(ChannelState& state, float input, const float* parameters)
{
    // Density 0 uses half of each comb and 100 all of it, so the length in use never exceeds what
    // was allocated.
    const float density = 0.5F + 0.5F * parameters[kReverbDensity] / 100.0F;
    // A lower HF ratio damps more: 0.83 gives 0.585, 2 gives none. The limit of 0.9 matters
    // because at 1 the filter's memory would never take in new sound.
    const float damping = std::clamp(1.0F - parameters[kReverbDecayHFRatio] / 2.0F, 0.0F, 0.9F);
    float sum = 0.0F;
    for (int i = 0; i < kCombs; ++i)
    {
        Line& comb = state.combs[i];
        const size_t length = std::max<size_t>(1, static_cast<size_t>(comb.length * density));
        const double seconds = static_cast<double>(length) / m_Rate;
        // A fall of 60 dB is a factor of 0.001, shared over the passes made in the decay time. A
        // comb of 1116 samples at 44100 Hz lasts about 0.0253 s, so a decay of 1.49 s gives a
        // feedback of about 0.889.
        const float feedback =
            static_cast<float>(std::pow(10.0, -3.0 * seconds / parameters[kReverbDecayTime]));
        // The position may lie past the end when density has dropped since the last sample; this
        // brings it back inside.
        const size_t at = comb.at % length;
        const float out = comb.samples[at];
        // A low-pass inside the loop, so high frequencies lose more on each pass and die sooner
        // than low ones.
        state.combMemory[i] = out * (1.0F - damping) + state.combMemory[i] * damping;
        comb.samples[at] = input + state.combMemory[i] * feedback;
        comb.at = (at + 1) % length;
        sum += out;
    }
    const float diffusion = 0.5F * parameters[kReverbDiffusion] / 100.0F;
    for (Line& allPass : state.allPasses)
    {
        const float delayed = allPass.samples[allPass.at];
        // Stored before sum is replaced, as both lines need the value that came in. With diffusion
        // 0 the stage is a plain delay.
        allPass.samples[allPass.at] = sum + delayed * diffusion;
        sum = delayed - sum * diffusion;
        allPass.at = (allPass.at + 1) % allPass.length;
    }
    // Evens out the sum of the four combs.
    return sum * 0.25F;
}

void RoomReverbEffect::Process(const float* input, float* output, unsigned int frames,
                               const float* parameters)
{
    const float dry = FromMillibels(parameters[kReverbDryLevel]);
    const float room = FromMillibels(parameters[kReverbRoom]);
    const float reflections = room * FromMillibels(parameters[kReverbReflectionsLevel]);
    const float late = room * FromMillibels(parameters[kReverbLevel]);
    // The room HF level is the gain of a one-pole low-pass at the HF reference.
    const float highGain = FromMillibels(parameters[kReverbRoomHF]);
    // An HF level of 0 mB gives a tone of 0, no filtering. At -100 mB with a reference of 5000 Hz
    // and a rate of 48000, it is about 0.109 times 0.52, or 0.057.
    const float tone =
        std::clamp(1.0F - highGain, 0.0F, 0.99F) *
        std::exp(-2.0F * static_cast<float>(M_PI) * parameters[kReverbHFReference] / m_Rate);
    // Both taps are held inside the ring. The reverb delay counts from the reflections, not from
    // the direct sound.
    const size_t reflectionsDelay = std::min(
        m_PreDelayFrames - 1, static_cast<size_t>(parameters[kReverbReflectionsDelay] * m_Rate));
    const size_t lateDelay =
        std::min(m_PreDelayFrames - 1,
                 reflectionsDelay + static_cast<size_t>(parameters[kReverbDelay] * m_Rate));
    const size_t channels = static_cast<size_t>(m_Channels);
    float* preDelay = m_PreDelay.Data();
    for (unsigned int i = 0; i < frames; ++i)
    {
        for (size_t c = 0; c < channels; ++c)
        {
            const size_t at = static_cast<size_t>(i) * channels + c;
            ChannelState& state = m_State[c];
            state.toneMemory = input[at] * (1.0F - tone) + state.toneMemory * tone;
            // Written before the taps are read, so a delay of 0 hears the current frame.
            preDelay[m_PreDelayWrite * channels + c] = state.toneMemory;
            const size_t early =
                (m_PreDelayWrite + m_PreDelayFrames - reflectionsDelay) % m_PreDelayFrames;
            const size_t tail = (m_PreDelayWrite + m_PreDelayFrames - lateDelay) % m_PreDelayFrames;
            output[at] = dry * input[at] + reflections * preDelay[early * channels + c] +
                         late * ProcessTail(state, preDelay[tail * channels + c], parameters);
        }
        // Moves once per frame, after all channels, because they share the one write position.
        m_PreDelayWrite = (m_PreDelayWrite + 1) % m_PreDelayFrames;
    }
}
} // namespace detail
} // namespace audiokit
