#include "Runtime/Math/ColorRGBA32.h"

ColorRGBA32 ColorRGBA32::operator*(int scale) const
{
    const auto channel = [scale](uint8_t c) { return static_cast<uint8_t>((c * scale) >> 8); };
    return ColorRGBA32(channel(r), channel(g), channel(b), channel(a));
}

ColorRGBA32 operator*(const ColorRGBA32& a, const ColorRGBA32& b)
{
    const auto channel = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x * y / 255); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

namespace
{
// Interpolates the two bytes held at bits 0-7 and 16-23 of a and b at once. The wrapped unsigned
// arithmetic floors every lane exactly: a lane's borrow and fraction stay in the bits that the
// mask drops.
uint32_t LerpLanes(uint32_t a, uint32_t b, uint32_t t)
{
    const uint32_t kLanes = 0x00FF00FFu;
    return (a + (((b - a) * t) >> 8)) & kLanes;
}
} // namespace

ColorRGBA32 Lerp(const ColorRGBA32& a, const ColorRGBA32& b, int t)
{
    const uint32_t kLanes = 0x00FF00FFu;
    const uint32_t packedA = a.GetUInt32();
    const uint32_t packedB = b.GetUInt32();
    const uint32_t weight = static_cast<uint32_t>(t);
    const uint32_t even = LerpLanes(packedA & kLanes, packedB & kLanes, weight);
    const uint32_t odd = LerpLanes((packedA >> 8) & kLanes, (packedB >> 8) & kLanes, weight);
    ColorRGBA32 result;
    result.SetUInt32(even | (odd << 8));
    return result;
}
