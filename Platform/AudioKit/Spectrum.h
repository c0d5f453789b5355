#pragma once

#include "Platform/AudioKit/AudioKit.h"

namespace audiokit
{
namespace detail
{
// Magnitudes of count bands from 0 Hz to half the rate, from the last 2 x count samples of a
// signal through a window: a full-scale sine at a band's centre reads 1 there. count must be a
// power of two from 64 to 8,192, the window a SpectrumWindow.
bool IsValidSpectrumRequest(int count, int window);
void ComputeSpectrum(const float* signal, int count, int window, float* values);
} // namespace detail
} // namespace audiokit
