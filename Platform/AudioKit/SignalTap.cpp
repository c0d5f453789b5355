/*
 * Keeps the latest frames of a signal in a ring of interleaved floats and reads them back by
 * channel. Write and WriteFrame overwrite the oldest frame and advance m_Next, and Read counts
 * back from there. Spectrum takes its input through Read, so it sees the same latest signal.
 */
#include "Platform/AudioKit/SignalTap.h"

#include "Platform/AudioKit/Spectrum.h"

#include <new>

namespace audiokit
{
namespace detail
{
SignalTap* SignalTap::Create(int channels)
{
    SignalTap* tap = new SignalTap();
    if (tap == nullptr)
        return nullptr;
    tap->m_Channels = channels;
    tap->m_Samples.assign(static_cast<size_t>(kCapacity) * static_cast<size_t>(channels), 0.0F);
    return tap;
}

void SignalTap::Write(const float* frames, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i)
        WriteFrame(frames + static_cast<size_t>(i) * static_cast<size_t>(m_Channels));
}

void SignalTap::WriteFrame(const float* frame)
{
    float* slot = &m_Samples[static_cast<size_t>(m_Next) * static_cast<size_t>(m_Channels)];
    for (int c = 0; c < m_Channels; ++c)
        slot[c] = frame[c];
    m_Next = (m_Next + 1) % kCapacity;
}

Result SignalTap::Read(float* values, int count, int channelOffset) const
{
    if (values == nullptr || count <= 0 || count > kCapacity || channelOffset < 0 ||
        channelOffset >= m_Channels)
        return kResultInvalidParameter;
    // Starts count frames behind the write position: with m_Next at 10 and count 100 that is frame
    // 16294. Adding kCapacity keeps the remainder from going negative. Frames not written yet read
    // as the zeros set in Create.
    int frame = (m_Next - count + kCapacity) % kCapacity;
    for (int i = 0; i < count; ++i)
    {
        values[i] = m_Samples[static_cast<size_t>(frame) * static_cast<size_t>(m_Channels) +
                              static_cast<size_t>(channelOffset)];
        frame = (frame + 1) % kCapacity;
    }
    return kResultOK;
}

Result SignalTap::Spectrum(float* values, int count, int channelOffset, int window) const
{
    if (values == nullptr || !IsValidSpectrumRequest(count, window))
        return kResultInvalidParameter;
    // A spectrum of count values needs twice as many samples, so Read also refuses a count above
    // half of kCapacity.
    KitVector<float> signal(static_cast<size_t>(count) * 2);
    const Result read = Read(signal.data(), count * 2, channelOffset);
    if (read != kResultOK)
        return read;
    ComputeSpectrum(signal.data(), count, window, values);
    return kResultOK;
}
} // namespace detail
} // namespace audiokit
