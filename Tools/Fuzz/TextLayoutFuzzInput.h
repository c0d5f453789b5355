#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The input of the text layout fuzzer: a header of kTextLayoutHeaderBytes bytes, read in turn as
// the layout's and the measuring style's values, then the text as little-endian UTF-16 code units
// (a last odd byte dropped). A short input reads zeros for what it lacks.
inline constexpr size_t kTextLayoutHeaderBytes = 96;

class TextLayoutFuzzInput
{
public:
    TextLayoutFuzzInput(const uint8_t* data, size_t size)
        : m_Data(data)
        , m_Size(size < kTextLayoutHeaderBytes ? size : kTextLayoutHeaderBytes)
    {
    }

    uint32_t Bits(int bytes)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i, ++m_At)
            value |= static_cast<uint32_t>(m_At < m_Size ? m_Data[m_At] : 0) << (8 * i);
        return value;
    }
    int Int8() { return static_cast<int8_t>(Bits(1)); }
    int Int16() { return static_cast<int16_t>(Bits(2)); }
    int Int32() { return static_cast<int32_t>(Bits(4)); }
    float Float()
    {
        const uint32_t bits = Bits(4);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};
