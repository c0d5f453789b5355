/*
 * Converts colours between the sRGB encoding and linear light, with one process-wide atomic
 * holding the active space. The scalar functions carry the two curves and the colour overloads
 * apply them to r, g and b. The active-space pair reads the atomic on each call and picks between
 * a converted and an untouched colour.
 */
#include "Runtime/Math/ColorSpace.h"

#include <atomic>
#include <cmath>

namespace
{
std::atomic<ColorSpace> gActiveColorSpace{kUnsetColorSpace};

// The single-precision value nearest 1/2.4.
const float kInverseGamma = 1.0F / 2.4F;

bool IsLinearActive()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}
} // namespace

void SetActiveColorSpace(ColorSpace space)
{
    // Relaxed order makes the access atomic but publishes nothing else: a thread that sees the new
    // space may not yet see other data written before it.
    gActiveColorSpace.store(space, std::memory_order_relaxed);
}

ColorSpace GetActiveColorSpace()
{
    return gActiveColorSpace.load(std::memory_order_relaxed);
}

// The offsets and scales are applied in double precision so that 1 maps exactly to 1.
float GammaToLinearSpace(float value)
{
    if (value <= 0.04045F)
        return value / 12.92F;
    // From 1 upwards the offset and scale are dropped, so 2 gives 2^2.4, about 5.28.
    if (value < 1.0F)
        return std::pow(static_cast<float>((value + 0.055) / 1.055), 2.4F);
    return std::pow(value, 2.4F);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0F)
        return 0.0F;
    if (value <= 0.0031308F)
        return value * 12.92F;
    if (value <= 1.0F)
        return static_cast<float>(1.055 * std::pow(value, kInverseGamma) - 0.055);
    return std::pow(value, kInverseGamma);
}

ColorRGBAf GammaToLinearSpace(const ColorRGBAf& color)
{
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g),
                      GammaToLinearSpace(color.b), color.a);
}

ColorRGBAf LinearToGammaSpace(const ColorRGBAf& color)
{
    return ColorRGBAf(LinearToGammaSpace(color.r), LinearToGammaSpace(color.g),
                      LinearToGammaSpace(color.b), color.a);
}

ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color)
{
    return IsLinearActive() ? GammaToLinearSpace(color) : color;
}

ColorRGBAf ActiveToGammaColorSpace(const ColorRGBAf& color)
{
    return IsLinearActive() ? LinearToGammaSpace(color) : color;
}
