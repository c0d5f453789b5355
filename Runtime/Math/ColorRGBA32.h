#pragma once

#include "Runtime/Math/ColorRGBAf.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// 0..255 to 0..1; 255 gives exactly 1.
inline float ByteToNormalized(uint8_t b)
{
    return static_cast<float>(b) / 255.0F;
}

// Clamped to [0, 1] and rounded to the nearest byte. NaN gives 0.
inline uint8_t NormalizedToByte(float f)
{
    const float clamped = f > 0.0F ? (f < 1.0F ? f : 1.0F) : 0.0F;
    return static_cast<uint8_t>(static_cast<unsigned>(clamped * 255.0F + 0.5F));
}

// RGBA colour of four bytes in the order r, g, b, a; the same bytes as the script Color32.
// Stored as one 32-bit value holding the bytes in memory order. Default construction gives
// transparent black.
struct ColorRGBA32
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;

    constexpr ColorRGBA32()
        : r(0)
        , g(0)
        , b(0)
        , a(0)
    {
    }
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA)
        : r(inR)
        , g(inG)
        , b(inB)
        , a(inA)
    {
    }
    explicit ColorRGBA32(const ColorRGBAf& c) { Set(c); }

    void Set(const ColorRGBAf& c)
    {
        r = NormalizedToByte(c.r);
        g = NormalizedToByte(c.g);
        b = NormalizedToByte(c.b);
        a = NormalizedToByte(c.a);
    }
    operator ColorRGBAf() const
    {
        return ColorRGBAf(ByteToNormalized(r), ByteToNormalized(g), ByteToNormalized(b),
                          ByteToNormalized(a));
    }

    // The four bytes as they lie in memory.
    uint32_t GetUInt32() const
    {
        uint32_t value;
        std::memcpy(&value, this, sizeof(value));
        return value;
    }
    void SetUInt32(uint32_t value) { std::memcpy(this, &value, sizeof(value)); }

    bool operator==(const ColorRGBA32& c) const { return GetUInt32() == c.GetUInt32(); }
    bool operator!=(const ColorRGBA32& c) const { return GetUInt32() != c.GetUInt32(); }

    // Each channel (c·scale) >> 8, for scale 0..256.
    ColorRGBA32 operator*(int scale) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t rgba = GetUInt32();
        transfer.Transfer(rgba, "rgba");
        SetUInt32(rgba);
    }
    static const char* GetTypeString() { return "ColorRGBA"; }
};

static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is shared with the script Color32");
static_assert(offsetof(ColorRGBA32, g) == 1 && offsetof(ColorRGBA32, a) == 3);

// Each channel floor(a·b / 255).
ColorRGBA32 operator*(const ColorRGBA32& a, const ColorRGBA32& b);
// Each channel a + floor((b - a)·t / 256) for t in 0..256: 0 gives a, 256 gives b.
ColorRGBA32 Lerp(const ColorRGBA32& a, const ColorRGBA32& b, int t);
