#pragma once

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// Small deterministic pseudo-random generator: Marsaglia's xorshift128 over four 32-bit words,
// seeded multiplicatively. Each user owns one, so sequences are reproducible from a seed and
// independent of each other. Not for anything that must be unpredictable.
struct Rand
{
    explicit Rand(uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    uint32_t Get()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // The state, in this order.
    uint32_t x;
    uint32_t y;
    uint32_t z;
    uint32_t w;
};

static_assert(sizeof(Rand) == 16);

// (Get() & 0x7FFFFF) / 8388607 in [0, 1], both ends reachable.
float Random01(Rand& r);
// A value between min and max, both ends reachable; min = max gives that value.
float RangedRandom(Rand& r, float min, float max);
// In [min, max) when min < max, in (max, min] when min > max, min without drawing when equal.
// Any pair of ints is a valid range.
int RangedRandom(Rand& r, int min, int max);
// A point of the box from -extents to extents, drawn x, then y, then z.
Vector3f RandomPointInsideCube(Rand& r, const Vector3f& extents);

// The draws of the script generator, each taking its numbers from Get() in the order given.
// A point on the unit sphere: a height, then an angle.
Vector3f RandomUnitVector(Rand& r);
// A point on the sphere, then its distance from the centre as the cube root of a third draw.
Vector3f RandomPointInsideUnitSphere(Rand& r);
Vector2f RandomUnitVector2(Rand& r);
// A point on the circle, then its distance as the square root of a second draw.
Vector2f RandomPointInsideUnitCircle(Rand& r);
// Four components in [-1, 1], normalised safely, with w made non-negative.
Quaternionf RandomQuaternion(Rand& r);
