/*
 * Turns samples of the five PCM formats into the mixer's floats and back, and bounds floats that
 * may hold anything. ConvertToFloat picks its reader once per call, then runs it over all the
 * samples. Integer formats land within -1 to 1 by their scaling, so just the float format goes on
 * through SanitizeSamples. ConvertFromFloat clips to full scale instead, since integers have no
 * room above it.
 */
#include "Platform/AudioKit/SampleFormat.h"

#include "Platform/AudioKit/AudioKit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace audiokit
{
namespace detail
{
namespace
{
const size_t kSanitizeRun = 16;

// Without branches: a value that is not finite fails the comparison and becomes silence.
float SanitizedSample(float value)
{
    // A NaN passes through min and max unchanged, so the test on the next line is what removes it.
    // 5000 becomes 1024, while infinity becomes 0, not 1024.
    const float held = std::min(std::max(value, -kSampleLimit), kSampleLimit);
    return std::fabs(value) <= std::numeric_limits<float>::max() ? held : 0.0F;
}

template <int Format>
void Convert(const uint8_t* source, size_t samples, float* destination)
{
    for (size_t i = 0; i < samples; ++i)
        destination[i] = ReadSample<Format>(source, i);
}
} // namespace

int BytesPerSample(int format)
{
    switch (format)
    {
    case kFormatPCM8:
        return 1;
    case kFormatPCM16:
        return 2;
    case kFormatPCM24:
        return 3;
    case kFormatPCM32:
    case kFormatPCMFloat:
        return 4;
    default:
        return 0;
    }
}

void ConvertToFloat(int format, const void* source, size_t samples, float* destination)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    switch (format)
    {
    case kFormatPCM8:
        Convert<1>(bytes, samples, destination);
        break;
    case kFormatPCM16:
        Convert<2>(bytes, samples, destination);
        break;
    case kFormatPCM24:
        Convert<3>(bytes, samples, destination);
        break;
    case kFormatPCM32:
        Convert<4>(bytes, samples, destination);
        break;
    case kFormatPCMFloat:
        Convert<5>(bytes, samples, destination);
        SanitizeSamples(destination, samples);
        break;
    default:
        break;
    }
}

void ConvertFromFloat(int format, const float* source, size_t samples, void* destination)
{
    for (size_t i = 0; i < samples; ++i)
    {
        // fmin returns its other operand for a NaN, so a NaN comes out as 1 and the integer casts
        // below stay in range.
        const float value = std::fmax(-1.0F, std::fmin(1.0F, source[i]));
        switch (format)
        {
        case kFormatPCM8:
            static_cast<int8_t*>(destination)[i] = static_cast<int8_t>(std::lrint(value * 127.0F));
            break;
        case kFormatPCM16:
            static_cast<int16_t*>(destination)[i] =
                static_cast<int16_t>(std::lrint(value * 32767.0F));
            break;
        // Both formats write four bytes a sample, so BytesPerSample, which gives 3 for PCM24,
        // cannot size this destination.
        case kFormatPCM24:
        case kFormatPCM32:
            // The product is taken in double because a float would round 2147483647 up to
            // 2147483648, which int32_t cannot hold.
            static_cast<int32_t*>(destination)[i] =
                static_cast<int32_t>(std::llrint(static_cast<double>(value) * 2147483647.0));
            break;
        default:
            static_cast<float*>(destination)[i] = value;
            break;
        }
    }
}

void SanitizeSamples(float* samples, size_t count)
{
    // The mixer runs this over every group's block several times a block: runs of a fixed length
    // let the compiler do them a vector at a time.
    const size_t whole = count - count % kSanitizeRun;
    for (size_t run = 0; run < whole; run += kSanitizeRun)
        for (size_t i = 0; i < kSanitizeRun; ++i)
            samples[run + i] = SanitizedSample(samples[run + i]);
    for (size_t i = whole; i < count; ++i)
        samples[i] = SanitizedSample(samples[i]);
}
} // namespace detail
} // namespace audiokit
