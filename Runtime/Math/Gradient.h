#pragma once

#include "Runtime/Math/ColorRGBA32.h"

#include <cstdint>

// "m_Color[0]", "m_Color[1]", ...: the stored names of a fixed gradient's keys, for up to ten.
const char* GetGradientKeyName(int index);

// Colour gradient of `kKeyCount` keys spaced evenly over 0..1, read in integer arithmetic: a
// 16.16 fixed-point position over the intervals picks a key and an 8-bit fraction towards the
// next one. The keys start transparent black.
template <int kKeyCount>
struct GradientDeprecated
{
    static_assert(kKeyCount >= 2 && kKeyCount <= 10, "a fixed gradient has 2 to 10 keys");

    // The position of the last key: (kKeyCount - 1) intervals of 65536 steps, less one.
    static constexpr uint32_t kFixedOne = (kKeyCount - 1) * 65536U - 1U;

    ColorRGBA32 m_Color[kKeyCount];

    ColorRGBA32& operator[](int index) { return m_Color[index]; }
    const ColorRGBA32& operator[](int index) const { return m_Color[index]; }

    // Key position >> 16 blended towards the next key by ((position >> 8) & 255) / 256; a
    // position past kFixedOne reads as kFixedOne.
    ColorRGBA32 GetFixed(uint32_t position) const
    {
        if (position > kFixedOne)
            position = kFixedOne;
        const uint32_t key = position >> 16;
        const int fraction = static_cast<int>((position >> 8) & 255U);
        return Lerp(m_Color[key], m_Color[key + 1], fraction);
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (int i = 0; i < kKeyCount; ++i)
            transfer.Transfer(m_Color[i], GetGradientKeyName(i));
    }
    static const char* GetTypeString() { return "Gradient"; }
};
