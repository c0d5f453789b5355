#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace audiokit
{
namespace detail
{
// Bytes of one sample of a PCM format (1 to 5); 0 for any other value.
int BytesPerSample(int format);

inline float PCM24ToFloat(const uint8_t* bytes)
{
    int32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
    if ((value & 0x800000) != 0)
        value -= 0x1000000;
    return static_cast<float>(value) * (1.0F / 8388608.0F);
}

// One sample of interleaved data in a PCM format, scaled to -1 to 1.
template <int Format>
inline float ReadSample(const uint8_t* data, size_t sample);

template <>
inline float ReadSample<1>(const uint8_t* data, size_t sample)
{
    return static_cast<float>(static_cast<int8_t>(data[sample])) * (1.0F / 128.0F);
}
template <>
inline float ReadSample<2>(const uint8_t* data, size_t sample)
{
    int16_t value;
    std::memcpy(&value, data + sample * 2, 2);
    return static_cast<float>(value) * (1.0F / 32768.0F);
}
template <>
inline float ReadSample<3>(const uint8_t* data, size_t sample)
{
    return PCM24ToFloat(data + sample * 3);
}
template <>
inline float ReadSample<4>(const uint8_t* data, size_t sample)
{
    int32_t value;
    std::memcpy(&value, data + sample * 4, 4);
    return static_cast<float>(value) * (1.0F / 2147483648.0F);
}
template <>
inline float ReadSample<5>(const uint8_t* data, size_t sample)
{
    float value;
    std::memcpy(&value, data + sample * 4, 4);
    return value;
}

// Samples of a PCM format as floats.
void ConvertToFloat(int format, const void* source, size_t samples, float* destination);
// Floats clipped to -1 to 1 as PCM samples of a format (PCM24 as 32-bit samples).
void ConvertFromFloat(int format, const float* source, size_t samples, void* destination);
// The loudest sample the mix carries, far above full scale: sums of samples held within it stay
// finite through any number of voices.
const float kSampleLimit = 1024.0F;
// Float samples that are not finite become silence and the others are held within kSampleLimit,
// so that nothing given to the kit or summed by it can turn the mix into NaN or infinity.
void SanitizeSamples(float* samples, size_t count);
} // namespace detail
} // namespace audiokit
