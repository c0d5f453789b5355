#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btTransform.h>
#include <optional>

namespace physicskit
{
// The sphere or capsule of a query as the simulation's geometry, placed in the world (for the
// kit's own sources only). A capsule whose two points are one is a sphere.
class QueryVolume
{
public:
    // The capsule must be valid (IsValid).
    explicit QueryVolume(const CapsuleVolume& capsule);
    QueryVolume(const QueryVolume&) = delete;
    QueryVolume& operator=(const QueryVolume&) = delete;

    const btConvexShape& GetGeometry() const;
    const btTransform& GetPose() const { return m_Pose; }

private:
    // Only the geometry in use is made: a query tests it against shape after shape, and every
    // shape the check makes besides costs its construction each time.
    std::optional<btSphereShape> m_Sphere;
    std::optional<btCapsuleShape> m_Capsule;
    btTransform m_Pose;
};

// Finite points and a radius from 0 to 1e18.
bool IsValid(const CapsuleVolume& capsule);

// Narrows [enter, leave], distances along the direction from the origin, to the part of the line
// inside the box; false when the line misses the box or nothing of the range is left.
bool ClipToBounds(const btVector3& origin, const btVector3& direction, const btVector3& min,
                  const btVector3& max, btScalar* enter, btScalar* leave);
} // namespace physicskit
