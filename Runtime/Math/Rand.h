#pragma once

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

// A value between min and max, both ends reachable; min = max gives that value.
float RangedRandom(Rand& r, float min, float max);
// In [min, max) when min < max, in (max, min] when min > max, min without drawing when equal.
// Any pair of ints is a valid range.
int RangedRandom(Rand& r, int min, int max);
// A point of the box from -extents to extents, drawn x, then y, then z.
Vector3f RandomPointInsideCube(Rand& r, const Vector3f& extents);
