#pragma once

#include "Runtime/Math/Vector3f.h"

#include <cstddef>

// Half-line from origin along direction; the same bytes as the script Ray. The direction is kept
// as given.
struct Ray
{
    Vector3f origin;
    Vector3f direction;

    constexpr Ray() = default;
    constexpr Ray(const Vector3f& inOrigin, const Vector3f& inDirection)
        : origin(inOrigin)
        , direction(inDirection)
    {
    }
};

static_assert(sizeof(Ray) == 24, "Ray is shared with the script Ray");
static_assert(offsetof(Ray, direction) == 12);
