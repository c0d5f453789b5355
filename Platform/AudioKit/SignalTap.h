#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/KitMemory.h"

namespace audiokit
{
namespace detail
{
// The recent signal of a channel or a group, for wave data and spectra: the last kCapacity
// frames of a fixed channel count, written by the mixer, read under the mixer lock.
class SignalTap : public KitObject
{
public:
    static const int kCapacity = 16384;

    // Null when memory is exhausted.
    static SignalTap* Create(int channels);

    int GetChannels() const { return m_Channels; }
    void Write(const float* frames, unsigned int count);
    void WriteFrame(const float* frame);
    // The last count samples of one channel, oldest first.
    Result Read(float* values, int count, int channelOffset) const;
    Result Spectrum(float* values, int count, int channelOffset, int window) const;

private:
    int m_Channels = 0;
    int m_Next = 0;
    KitVector<float> m_Samples;
};
} // namespace detail
} // namespace audiokit
