#pragma once

namespace audiokit
{
namespace detail
{
const int kMaximumChannels = 8;

typedef float GainMatrix[kMaximumChannels][kMaximumChannels];

// The speaker layouts of 1 to 8 channels (mono; stereo; left, right, centre; quad; surround;
// 5.1; 6.1; 7.1), each speaker at an angle from the front, clockwise, the low-frequency channel
// apart.
bool IsLowFrequencyChannel(int channels, int channel);

// Gains from each input channel to each output channel for a 2D pan from -1 (left) to 1 (right):
// a mono input panned at constant power between the front speakers, a stereo input balanced,
// equal layouts kept and other layouts mapped speaker by speaker.
void PanGains2D(int inputChannels, int outputChannels, float pan, GainMatrix gains);

// Gains of a mono source from a direction in the listener's frame (its right and front parts of
// unit length) over the output's speakers: in stereo the pan is the right part, times
// cos(spread / 2); around more speakers the nearest two share it and the spread widens it.
void PanGains3D(float right, float front, float spreadDegrees, int outputChannels,
                float gains[kMaximumChannels]);
} // namespace detail
} // namespace audiokit
