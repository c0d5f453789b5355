/*
 * Turns the raw words of a Rand into floats, ranged values, points, directions and rotations. The
 * draws advance the caller's generator, so their number and order matter: adding, dropping or
 * swapping one changes the values that follow from the same seed.
 */
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/ScalarMath.h"

#include <cmath>

namespace
{
// The float 2 pi the angles are drawn with.
} // namespace

float Random01(Rand& r)
{
    const float kInverseMaxMantissa = 1.0F / 8388607.0F;
    return static_cast<float>(r.Get() & 0x7FFFFFu) * kInverseMaxMantissa;
}

float RangedRandom(Rand& r, float min, float max)
{
    const float d = Random01(r);
    // A draw of 0 gives max and 1 gives min: between 2 and 4, d = 0.25 gives 0.5 + 3 = 3.5.
    return d * min + (1.0F - d) * max;
}

// The range is computed in unsigned arithmetic: max - min overflows an int for wide ranges.
int RangedRandom(Rand& r, int min, int max)
{
    const uint32_t low = static_cast<uint32_t>(min);
    const uint32_t high = static_cast<uint32_t>(max);
    // For -2 and 3 the unsigned span wraps to 5, and a remainder of 4 gives -2 + 4 = 2.
    if (min < max)
        return static_cast<int>(low + r.Get() % (high - low));
    if (min > max)
        return static_cast<int>(low - r.Get() % (low - high));
    return min;
}

Vector3f RandomPointInsideCube(Rand& r, const Vector3f& extents)
{
    // Separate statements fix the draw order, which function arguments would not.
    const float x = RangedRandom(r, -extents.x, extents.x);
    const float y = RangedRandom(r, -extents.y, extents.y);
    const float z = RangedRandom(r, -extents.z, extents.z);
    return Vector3f(x, y, z);
}

Vector3f RandomUnitVector(Rand& r)
{
    const float u1 = Random01(r);
    const float u2 = Random01(r);
    // Even heights with even angles cover the sphere evenly; u1 = 0.25 gives z = 0.5 and radius
    // 0.866.
    const float z = (1.0F - u1) - u1;
    const float angle = (1.0F - u2) * kTwoPI + u2 * 0.0F;
    const float radius = std::sqrt(1.0F - z * z);
    return Vector3f(radius * std::cos(angle), radius * std::sin(angle), z);
}

Vector3f RandomPointInsideUnitSphere(Rand& r)
{
    const Vector3f onSphere = RandomUnitVector(r);
    // Volume grows with the cube of the radius, so the root spreads points evenly: 0.125 becomes
    // 0.5.
    return onSphere * std::pow(Random01(r), 0.33333334F);
}

Vector2f RandomUnitVector2(Rand& r)
{
    const float u = Random01(r);
    const float angle = (1.0F - u) * kTwoPI + u * 0.0F;
    return Vector2f(std::cos(angle), std::sin(angle));
}

Vector2f RandomPointInsideUnitCircle(Rand& r)
{
    const Vector2f onCircle = RandomUnitVector2(r);
    // Area grows with the square of the radius: a draw of 0.75 leaves 0.25, so radius 0.5.
    return onCircle * std::pow(1.0F - Random01(r), 0.5F);
}

Quaternionf RandomQuaternion(Rand& r)
{
    const float x = RangedRandom(r, -1.0F, 1.0F);
    const float y = RangedRandom(r, -1.0F, 1.0F);
    const float z = RangedRandom(r, -1.0F, 1.0F);
    const float w = RangedRandom(r, -1.0F, 1.0F);
    const Quaternionf q = NormalizeSafe(Quaternionf(x, y, z, w));
    // q and -q are the same rotation.
    return q.w < 0.0F ? Quaternionf(-q.x, -q.y, -q.z, -q.w) : q;
}
