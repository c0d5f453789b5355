#pragma once

#include "Runtime/Math/Vector3f.h"

#include <cstddef>

// The plane of points p with Dot(normal, p) + distance = 0; the same bytes as the script Plane.
// GetDistanceToPoint is signed, positive on the side the normal points to, and a true distance
// when the normal has unit length. Frustum planes point their normals into the frustum.
struct Plane
{
    Vector3f normal;
    float distance;

    constexpr Plane()
        : distance(0.0F)
    {
    }
    constexpr Plane(const Vector3f& inNormal, float inDistance)
        : normal(inNormal)
        , distance(inDistance)
    {
    }

    // The normal is kept as given, not normalised.
    void SetNormalAndPosition(const Vector3f& inNormal, const Vector3f& point)
    {
        normal = inNormal;
        distance = -Dot(inNormal, point);
    }

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }

    // Scales normal and distance by 1/|normal|, with no check for a zero normal.
    void NormalizeUnsafe()
    {
        const float invLength = 1.0F / Magnitude(normal);
        normal *= invLength;
        distance *= invLength;
    }
    // Normalises through NormalizeRobust; a zero normal becomes (0, 1, 0) with distance 0.
    void NormalizeRobust()
    {
        float invLength;
        normal = ::NormalizeRobust(normal, invLength);
        distance *= invLength;
    }
};

static_assert(sizeof(Plane) == 16, "Plane is shared with the script Plane");
static_assert(offsetof(Plane, distance) == 12);
