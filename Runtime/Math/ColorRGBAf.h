/*
 * A four-channel float colour with the arithmetic to blend and scale it. The operators work on all
 * four channels, alpha included, and none of them clamps, so results can leave 0..1.
 */
#pragma once

#include <cstddef>

// Float RGBA colour, channels nominally 0..1; the same bytes as the script Color. Default
// construction gives transparent black (all zeros).
struct ColorRGBAf
{
    float r;
    float g;
    float b;
    float a;

    constexpr ColorRGBAf()
        : r(0.0F)
        , g(0.0F)
        , b(0.0F)
        , a(0.0F)
    {
    }
    // Alpha may be left out and is then opaque.
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0F)
        : r(inR)
        , g(inG)
        , b(inB)
        , a(inA)
    {
    }

    // Lets callers index the channels as four consecutive floats, r first; reordering the fields
    // would break that.
    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }

    void Set(float inR, float inG, float inB, float inA)
    {
        r = inR;
        g = inG;
        b = inB;
        a = inA;
    }

    // Exact comparison without tolerance: a colour with a NaN channel differs even from itself.
    bool operator==(const ColorRGBAf& c) const
    {
        return r == c.r && g == c.g && b == c.b && a == c.a;
    }
    bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
    static const char* GetTypeString() { return "ColorRGBA"; }
};

static_assert(sizeof(ColorRGBAf) == 16, "ColorRGBAf is shared with the script Color");
static_assert(offsetof(ColorRGBAf, g) == 4 && offsetof(ColorRGBAf, a) == 12);

// Alpha is added too: two opaque colours give alpha 2.
inline ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
}
inline ColorRGBAf operator-(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a);
}
// Channel by channel.
inline ColorRGBAf operator*(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a);
}
// Scales alpha as well, so an opaque colour times 0.5 becomes half transparent.
inline ColorRGBAf operator*(const ColorRGBAf& c, float s)
{
    return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s);
}
inline ColorRGBAf operator*(float s, const ColorRGBAf& c)
{
    return c * s;
}

// (1 - t)·a + t·b per channel; t is not clamped.
inline ColorRGBAf Lerp(const ColorRGBAf& a, const ColorRGBAf& b, float t)
{
    // From 0.2 to 0.6 at t = 0.25 a channel gives 0.15 + 0.15 = 0.3; t outside 0..1 extrapolates.
    return a * (1.0F - t) + b * t;
}
