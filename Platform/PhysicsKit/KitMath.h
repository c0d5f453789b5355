#pragma once

#include <cmath>

namespace physicskit
{
// The value types the kit is called with: single precision, right-handed, y up. The engine
// converts its own types into these at the call (no layout is shared with it).
struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A position of double precision, which stays exact far from the origin.
struct Vec3d
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A unit quaternion.
struct Quat
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// A rigid placement: rotation, then translation.
struct Pose
{
    Vec3 position;
    Quat rotation;
};

// An axis-aligned box in world space.
struct Bounds
{
    Vec3 min;
    Vec3 max;
};

// The points within the radius of the segment between two points; a sphere when they are one.
struct CapsuleVolume
{
    Vec3 p0;
    Vec3 p1;
    float radius = 0.0f;
};

inline bool IsFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const Vec3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const Quat& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Finite, with a rotation of about unit length (what a caller's float rounding leaves).
inline bool IsValid(const Pose& pose)
{
    const Quat& q = pose.rotation;
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return IsFinite(pose.position) && IsFinite(q) && std::fabs(lengthSquared - 1.0f) < 1e-3f;
}
} // namespace physicskit
