/*
 * Copies vectors and quaternions component by component between the engine's types and the kit's,
 * keeping x, y, z, w in order and neither scaling nor normalising them.
 */
#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

// The engine's value types to the physics kit's and back.
inline physicskit::Vec3 ToKit(const Vector3f& v)
{
    return physicskit::Vec3{v.x, v.y, v.z};
}

inline physicskit::Quat ToKit(const Quaternionf& q)
{
    return physicskit::Quat{q.x, q.y, q.z, q.w};
}

inline Vector3f FromKit(const physicskit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline Quaternionf FromKit(const physicskit::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
