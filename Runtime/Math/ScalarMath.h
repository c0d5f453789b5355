#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// Scalar helpers shared by the value types: angle units, inverse square roots and smooth steps.
// Angles are radians unless a name says degrees; pi is the single-precision value 3.1415927.

constexpr float kPI = 3.14159265358979323846F;
constexpr float kTwoPI = 2.0F * kPI;
constexpr float kFloatInfinity = std::numeric_limits<float>::infinity();

// Halves round up: whole pixels for screen positions.
inline float RoundHalfUp(float value)
{
    return std::floor(value + 0.5F);
}

// The value held within [minimum, maximum]; NaN and infinities become the fallback.
inline float ClampedOrFallback(float value, float minimum, float maximum, float fallback)
{
    return std::isfinite(value) ? std::clamp(value, minimum, maximum) : fallback;
}

inline float Deg2Rad(float degrees)
{
    return (degrees / 360.0F) * 2.0F * kPI;
}

inline float Rad2Deg(float radians)
{
    return (radians * 0.5F / kPI) * 360.0F;
}

inline float InvSqrt(float x)
{
    return 1.0F / std::sqrt(x);
}

// 1/sqrt(x), except that 0 gives 0 so that normalising a zero vector leaves it zero.
inline float FastInvSqrt(float x)
{
    return x == 0.0F ? 0.0F : 1.0F / std::sqrt(x);
}

// Moves lhs toward rhs by at most maxDelta.
inline float ClampedMove(float lhs, float rhs, float maxDelta)
{
    const float delta = rhs - lhs;
    if (delta > 0.0F)
        return lhs + std::min(delta, maxDelta);
    return lhs - std::min(-delta, maxDelta);
}

// Hermite blend from `from` to `to`; t is clamped to [0, 1].
inline float SmoothStep(float from, float to, float t)
{
    t = std::clamp(t, 0.0F, 1.0F);
    const float s = 3.0F * t * t - 2.0F * t * t * t;
    return (1.0F - s) * from + s * to;
}

inline bool CompareApproximately(float a, float b, float epsilon)
{
    return std::abs(a - b) < epsilon;
}
