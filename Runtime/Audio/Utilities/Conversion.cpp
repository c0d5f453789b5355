/*
 * Converts blocks of integer or float PCM samples to floats with a nominal range of -1 to 1, and
 * back. Two public functions choose a per-format loop by the kit's format code, one sample at a
 * time and with no notion of channels. Decoding divides by the format's full scale; encoding
 * multiplies by the same scale and passes through one saturating helper, so out-of-range input
 * clips instead of wrapping. No state is kept between calls, and the caller must supply a
 * destination large enough for the whole result.
 */
#include "Runtime/Audio/Utilities/Conversion.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>

namespace
{
// Each scale is the magnitude of the format's most negative value, so -1.0 is exactly reachable
// while +1.0 lies one step beyond the largest integer.
const float kPCM8Scale = 128.0F;
const float kPCM16Scale = 32768.0F;
const float kPCM24Scale = 8388608.0F;
const double kPCM32Scale = 2147483648.0;

// Rounds toward zero and holds the result within [minimum, maximum]; NaN becomes 0.
int64_t SaturatedTrunc(double value, int64_t minimum, int64_t maximum)
{
    // NaN fails both range comparisons below and would reach the integer cast, which is undefined
    // for it.
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined; infinities end here too.
    if (value <= static_cast<double>(minimum))
        return minimum;
    if (value >= static_cast<double>(maximum))
        return maximum;
    return static_cast<int64_t>(value);
}

// An empty or reversed range counts as 0 bytes, so the unsigned size cannot wrap.
size_t ByteCount(const void* begin, const void* end)
{
    const unsigned char* first = static_cast<const unsigned char*>(begin);
    const unsigned char* last = static_cast<const unsigned char*>(end);
    return last > first ? static_cast<size_t>(last - first) : 0;
}

void PCM8ToFloat(const unsigned char* bytes, size_t count, float* destination)
{
    // Bytes are read as signed: 0x80 gives -1.0 and 0x7F gives 0.9921875.
    for (size_t i = 0; i < count; ++i)
        destination[i] = static_cast<float>(static_cast<int8_t>(bytes[i])) / kPCM8Scale;
}

void PCM16ToFloat(const unsigned char* bytes, size_t count, float* destination)
{
    for (size_t i = 0; i < count; ++i)
    {
        // Assembled low byte first, so neither buffer alignment nor host byte order matters: 00 C0
        // becomes 0xC000, or -16384, which gives -0.5.
        const uint16_t raw = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        destination[i] = static_cast<float>(static_cast<int16_t>(raw)) / kPCM16Scale;
    }
}

void PCM24ToFloat(const unsigned char* bytes, size_t count, float* destination)
{
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char* sample = bytes + 3 * i;
        int32_t value = sample[0] | (sample[1] << 8) | (sample[2] << 16);
        // Extends the sign from bit 23: FF FF FF reads as 16777215 and becomes -1.
        if ((value & 0x800000) != 0)
            value -= 0x1000000;
        destination[i] = static_cast<float>(value) / kPCM24Scale;
    }
}

void PCM32ToFloat(const unsigned char* bytes, size_t count, float* destination)
{
    for (size_t i = 0; i < count; ++i)
    {
        int32_t value;
        // Copying avoids an unaligned read; the bytes are taken in host order.
        std::memcpy(&value, bytes + 4 * i, sizeof(value));
        // Dividing in double leaves a single rounding, to float; the largest values round up to
        // 1.0.
        destination[i] = static_cast<float>(static_cast<double>(value) / kPCM32Scale);
    }
}

void FloatToPCM8(const float* source, size_t count, unsigned char* destination)
{
    for (size_t i = 0; i < count; ++i)
        destination[i] = static_cast<unsigned char>(
            static_cast<int8_t>(SaturatedTrunc(source[i] * kPCM8Scale, INT8_MIN, INT8_MAX)));
}

void FloatToPCM16(const float* source, size_t count, unsigned char* destination)
{
    for (size_t i = 0; i < count; ++i)
    {
        // 1.0 scales to 32768 and is held at 32767; 0.5 gives 0x4000, stored as 00 40.
        const uint16_t value = static_cast<uint16_t>(
            static_cast<int16_t>(SaturatedTrunc(source[i] * kPCM16Scale, INT16_MIN, INT16_MAX)));
        destination[2 * i] = static_cast<unsigned char>(value & 0xFF);
        destination[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
}

void FloatToPCM24(const float* source, size_t count, unsigned char* destination)
{
    for (size_t i = 0; i < count; ++i)
    {
        // After saturation the top byte is only sign extension, so dropping it loses nothing: -0.5
        // is 0xFFC00000, stored as 00 00 C0.
        const uint32_t value = static_cast<uint32_t>(
            static_cast<int32_t>(SaturatedTrunc(source[i] * kPCM24Scale, -0x800000, 0x7FFFFF)));
        destination[3 * i] = static_cast<unsigned char>(value & 0xFF);
        destination[3 * i + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
        destination[3 * i + 2] = static_cast<unsigned char>((value >> 16) & 0xFF);
    }
}

void FloatToPCM32(const float* source, size_t count, unsigned char* destination)
{
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t value = static_cast<int32_t>(
            SaturatedTrunc(static_cast<double>(source[i]) * kPCM32Scale, INT32_MIN, INT32_MAX));
        std::memcpy(destination + 4 * i, &value, sizeof(value));
    }
}
} // namespace

// The range is measured in bytes, and a trailing partial sample is ignored: 7 bytes of 16-bit data
// yield 3 floats. An unsupported format is logged and leaves the destination unwritten.
void ArrayToNormFloat(int format, const void* begin, const void* end, float* destination)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(begin);
    const size_t size = ByteCount(begin, end);
    switch (format)
    {
    case audiokit::kFormatPCM8:
        PCM8ToFloat(bytes, size, destination);
        break;
    case audiokit::kFormatPCM16:
        PCM16ToFloat(bytes, size / 2, destination);
        break;
    case audiokit::kFormatPCM24:
        PCM24ToFloat(bytes, size / 3, destination);
        break;
    case audiokit::kFormatPCM32:
        PCM32ToFloat(bytes, size / 4, destination);
        break;
    case audiokit::kFormatPCMFloat:
        // Rounds down to whole floats, so 10 bytes copy 8; values pass through without scaling or
        // clipping.
        if (size >= sizeof(float))
            std::memcpy(destination, bytes, size / sizeof(float) * sizeof(float));
        break;
    default:
        DebugStringToFile("Conversion from this format NOT supported", 0,
                          "Runtime/Audio/Utilities/Conversion", __LINE__, kError);
        break;
    }
}

// Here the range counts floats, and the output takes 1 to 4 bytes for each, by format. Any other
// format writes nothing and logs nothing.
void ArrayFromNormFloat(int format, const float* begin, const float* end, void* destination)
{
    const size_t count = end > begin ? static_cast<size_t>(end - begin) : 0;
    unsigned char* bytes = static_cast<unsigned char*>(destination);
    switch (format)
    {
    case audiokit::kFormatPCM8:
        FloatToPCM8(begin, count, bytes);
        break;
    case audiokit::kFormatPCM16:
        FloatToPCM16(begin, count, bytes);
        break;
    case audiokit::kFormatPCM24:
        FloatToPCM24(begin, count, bytes);
        break;
    case audiokit::kFormatPCM32:
        FloatToPCM32(begin, count, bytes);
        break;
    case audiokit::kFormatPCMFloat:
        if (count != 0)
            std::memcpy(bytes, begin, count * sizeof(float));
        break;
    default:
        break;
    }
}
