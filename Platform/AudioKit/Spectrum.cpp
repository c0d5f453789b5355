/*
 * Turns a stretch of signal into the strength of its frequency bands. ComputeSpectrum weights 2 x
 * count samples by the chosen window, runs them through an in-place Fourier transform and scales
 * the first half of the bins by the window's sum. The transform and the scaling rely on the limits
 * that IsValidSpectrumRequest tests, so a request has to pass it first.
 */
#include "Platform/AudioKit/Spectrum.h"

#include "Platform/AudioKit/KitMemory.h"

#include <cmath>
#include <complex>

namespace audiokit
{
namespace detail
{
namespace
{
const double kPi = 3.14159265358979323846;

double WindowValue(int window, int i, int size)
{
    // Runs from 0 at the first sample to 1 at the last, so that the window is symmetric.
    const double x = static_cast<double>(i) / (size - 1);
    switch (window)
    {
    case kWindowTriangle:
        return 1.0 - std::fabs(2.0 * x - 1.0);
    case kWindowHamming:
        return 0.54 - 0.46 * std::cos(2.0 * kPi * x);
    case kWindowHanning:
        return 0.5 - 0.5 * std::cos(2.0 * kPi * x);
    case kWindowBlackman:
        return 0.42 - 0.5 * std::cos(2.0 * kPi * x) + 0.08 * std::cos(4.0 * kPi * x);
    case kWindowBlackmanHarris:
        return 0.35875 - 0.48829 * std::cos(2.0 * kPi * x) + 0.14128 * std::cos(4.0 * kPi * x) -
               0.01168 * std::cos(6.0 * kPi * x);
    default:
        return 1.0;
    }
}

// In place, radix 2; the size is a power of two.
void Transform(KitVector<std::complex<double>>& values)
{
    const size_t size = values.size();
    // Puts the values in bit-reversed order, which the passes below need to work in place. j
    // counts with its bits mirrored: for size 8 it takes 0, 4, 2, 6, 1, 5, 3, 7. Swapping only
    // when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < size; ++i)
    {
        size_t bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(values[i], values[j]);
    }
    // Each pass joins pairs of finished transforms of half the length into one, until a single
    // transform spans all values.
    for (size_t length = 2; length <= size; length <<= 1)
    {
        const double angle = -2.0 * kPi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t start = 0; start < size; start += length)
        {
            std::complex<double> twiddle(1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * twiddle;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                twiddle *= step;
            }
        }
    }
}
} // namespace

bool IsValidSpectrumRequest(int count, int window)
{
    // A power of two has a single bit set, so clearing its lowest bit leaves 0: 64 & 63 is 0, but
    // 96 & 95 is 64.
    const bool powerOfTwo = count >= 64 && count <= 8192 && (count & (count - 1)) == 0;
    return powerOfTwo && window >= kWindowRectangular && window <= kWindowBlackmanHarris;
}

void ComputeSpectrum(const float* signal, int count, int window, float* values)
{
    const int size = count * 2;
    KitVector<std::complex<double>> bins(static_cast<size_t>(size));
    double windowSum = 0.0;
    for (int i = 0; i < size; ++i)
    {
        const double weight = WindowValue(window, i, size);
        windowSum += weight;
        bins[static_cast<size_t>(i)] = std::complex<double>(signal[i] * weight, 0.0);
    }
    Transform(bins);
    // A sine's strength is split between a bin and its mirror in the upper half, hence the 2. With
    // count 64 and the rectangular window the sum is 128, a full-scale sine peaks at 64, and 64 x
    // 2 / 128 reads 1.
    const double scale = windowSum > 0.0 ? 2.0 / windowSum : 0.0;
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<float>(std::abs(bins[static_cast<size_t>(i)]) * scale);
}
} // namespace detail
} // namespace audiokit
