#pragma once

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstddef>
#include <cstdint>

// Clamped to [0, 1] and rounded to 0..65535. NaN gives 0.
inline uint16_t NormalizedToWord(float f)
{
    const float clamped = f > 0.0F ? (f < 1.0F ? f : 1.0F) : 0.0F;
    return static_cast<uint16_t>(static_cast<unsigned>(clamped * 65535.0F + 0.5F));
}

inline float WordToNormalized(uint16_t w)
{
    return static_cast<float>(w) / 65535.0F;
}

// clamp(t - from, 0, 1) / (to - from), with a divisor below 1e-4 raised to 1e-4.
inline float InverseLerp01Safe(float from, float to, float t)
{
    float numerator = t - from;
    numerator = numerator > 0.0F ? (numerator < 1.0F ? numerator : 1.0F) : 0.0F;
    float divisor = to - from;
    if (divisor < 0.0001F)
        divisor = 0.0001F;
    return numerator / divisor;
}

// Colour gradient of up to eight colour keys and eight alpha keys, used by the particle system.
// The colour keys and the alpha keys share one array of bytes: key i's r, g, b belong to colour
// key i and its a to alpha key i. Times are 16-bit fractions of 1 (65535 is 1) and are expected
// in increasing order. Counts above eight, as a damaged file may hold, are read as eight and
// evaluated as eight.
struct GradientNEW
{
    static constexpr int kMaxKeys = 8;

    ColorRGBA32 m_Key[kMaxKeys];
    uint16_t m_ColorTime[kMaxKeys];
    uint16_t m_AlphaTime[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;

    // Opaque white at times 0 and 1, for colour and alpha alike.
    GradientNEW();

    // The colour at time (clamped to [0, 1]); before the first key the first key's colour, after
    // the last key the last key's, and opaque white without keys.
    ColorRGBA32 EvaluateSlow(float time) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                        "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[kMaxKeys] = {
            "ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[kMaxKeys] = {
            "atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_Key[i], kKeyNames[i]);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_ColorTime[i], kColorTimeNames[i]);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_AlphaTime[i], kAlphaTimeNames[i]);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys");
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            m_NumColorKeys = m_NumColorKeys < kMaxKeys ? m_NumColorKeys : kMaxKeys;
            m_NumAlphaKeys = m_NumAlphaKeys < kMaxKeys ? m_NumAlphaKeys : kMaxKeys;
        }
    }
};

// Stored as "GradientNEW"; it holds no object reference.
template <>
struct SerializeTraits<GradientNEW>
{
    static const char* GetTypeString(const void*) { return "GradientNEW"; }
    static constexpr bool kMightContainPPtr = false;

    template <class TransferFunction>
    static void Transfer(GradientNEW& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

static_assert(sizeof(GradientNEW) == 66);
static_assert(offsetof(GradientNEW, m_ColorTime) == 32 && offsetof(GradientNEW, m_AlphaTime) == 48);
static_assert(offsetof(GradientNEW, m_NumColorKeys) == 64);
