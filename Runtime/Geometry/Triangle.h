#pragma once

#include "Runtime/Math/Vector3f.h"

// The unnormalised normal (b - a) × (c - a) of the triangle a, b, c.
inline Vector3f CalcRawNormalFromTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Cross(b - a, c - a);
}

inline float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5F * Magnitude(CalcRawNormalFromTriangle(a, b, c));
}
