/*
 * Plain data for the intersection tests; the radius is kept as given, and the four floats leave no
 * padding.
 */
#pragma once

#include "Runtime/Math/Vector3f.h"

// A sphere by centre and radius.
struct Sphere
{
    Vector3f center;
    float radius;

    constexpr Sphere()
        : radius(0.0F)
    {
    }
    constexpr Sphere(const Vector3f& inCenter, float inRadius)
        : center(inCenter)
        , radius(inRadius)
    {
    }
};

static_assert(sizeof(Sphere) == 16);
