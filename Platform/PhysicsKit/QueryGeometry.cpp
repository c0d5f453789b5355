/*
 * Turns a sphere or capsule volume into Bullet geometry with a world pose, and clips a line
 * against an axis-aligned box. The pose and the choice of geometry rest on the same test, a
 * squared axis length above zero, so a volume whose points meet becomes a sphere at p0 with no
 * rotation.
 */
#include "Platform/PhysicsKit/QueryGeometry.h"

#include "Platform/PhysicsKit/BulletConversions.h"

#include <algorithm>
#include <cmath>

namespace physicskit
{
namespace
{
const float kLargestRadius = 1e18f;

// The capsule geometry lies along its own y axis: the rotation that turns y onto the axis.
btQuaternion RotationOntoAxis(const btVector3& axis)
{
    const btVector3 up(0, 1, 0);
    const btVector3 unit = axis.normalized();
    const btScalar cosine = up.dot(unit);
    // Close to straight down, the cross product and 1 + cosine both near zero and leave nothing to
    // normalise; half a turn about x does the same job.
    if (cosine < -0.9999f)
        return btQuaternion(btVector3(1, 0, 0), SIMD_PI);
    const btVector3 cross = up.cross(unit);
    // For an axis along x this is (0, 0, -1, 1), normalised to a quarter turn about -z.
    btQuaternion rotation(cross.x(), cross.y(), cross.z(), 1.0f + cosine);
    return rotation.normalized();
}

btVector3 AxisOf(const CapsuleVolume& capsule)
{
    return ToBullet(capsule.p1) - ToBullet(capsule.p0);
}

btTransform PoseOf(const CapsuleVolume& capsule)
{
    const btVector3 axis = AxisOf(capsule);
    if (!(axis.length2() > 0.0f))
        return btTransform(btQuaternion::getIdentity(), ToBullet(capsule.p0));
    return btTransform(RotationOntoAxis(axis), ToBullet(capsule.p0) + axis * 0.5f);
}
} // namespace

QueryVolume::QueryVolume(const CapsuleVolume& capsule)
    : m_Pose(PoseOf(capsule))
{
    const btVector3 axis = AxisOf(capsule);
    if (axis.length2() > 0.0f)
        m_Capsule.emplace(capsule.radius, axis.length());
    else
        m_Sphere.emplace(capsule.radius);
}

const btConvexShape& QueryVolume::GetGeometry() const
{
    if (m_Sphere)
        return *m_Sphere;
    return *m_Capsule;
}

bool IsValid(const CapsuleVolume& capsule)
{
    // A NaN radius fails the first comparison.
    return IsFinite(capsule.p0) && IsFinite(capsule.p1) && capsule.radius >= 0.0f &&
           capsule.radius <= kLargestRadius;
}

bool ClipToBounds(const btVector3& origin, const btVector3& direction, const btVector3& min,
                  const btVector3& max, btScalar* enter, btScalar* leave)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // A line parallel to these faces would divide by zero; it is between them for its whole
        // length or not at all.
        if (direction[axis] == 0.0f)
        {
            if (origin[axis] < min[axis] || origin[axis] > max[axis])
                return false;
            continue;
        }
        btScalar near = (min[axis] - origin[axis]) / direction[axis];
        btScalar far = (max[axis] - origin[axis]) / direction[axis];
        // From 5 along -1 through the box 0 to 2, near is 5 and far 3, so they swap.
        if (near > far)
            std::swap(near, far);
        *enter = std::max(*enter, near);
        *leave = std::min(*leave, far);
    }
    return *enter <= *leave;
}
} // namespace physicskit
