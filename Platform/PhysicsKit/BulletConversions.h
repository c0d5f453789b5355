#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <LinearMath/btTransform.h>

namespace physicskit
{
// Between the kit's value types and the simulation's (for the kit's own sources only).
inline btVector3 ToBullet(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline btQuaternion ToBullet(const Quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}

inline btTransform ToBullet(const Pose& pose)
{
    return btTransform(ToBullet(pose.rotation), ToBullet(pose.position));
}

inline Vec3 FromBullet(const btVector3& v)
{
    return Vec3{v.x(), v.y(), v.z()};
}

inline Quat FromBullet(const btQuaternion& q)
{
    return Quat{q.x(), q.y(), q.z(), q.w()};
}

inline Pose FromBullet(const btTransform& transform)
{
    return Pose{FromBullet(transform.getOrigin()), FromBullet(transform.getRotation())};
}
} // namespace physicskit
