#include "Runtime/Math/Rand.h"

float RangedRandom(Rand& r, float min, float max)
{
    const float kInverseMaxMantissa = 1.0F / 8388607.0F;
    const float d = static_cast<float>(r.Get() & 0x7FFFFFu) * kInverseMaxMantissa;
    return d * min + (1.0F - d) * max;
}

// The range is computed in unsigned arithmetic: max - min overflows an int for wide ranges.
int RangedRandom(Rand& r, int min, int max)
{
    const uint32_t low = static_cast<uint32_t>(min);
    const uint32_t high = static_cast<uint32_t>(max);
    if (min < max)
        return static_cast<int>(low + r.Get() % (high - low));
    if (min > max)
        return static_cast<int>(low - r.Get() % (low - high));
    return min;
}

Vector3f RandomPointInsideCube(Rand& r, const Vector3f& extents)
{
    const float x = RangedRandom(r, -extents.x, extents.x);
    const float y = RangedRandom(r, -extents.y, extents.y);
    const float z = RangedRandom(r, -extents.z, extents.z);
    return Vector3f(x, y, z);
}
