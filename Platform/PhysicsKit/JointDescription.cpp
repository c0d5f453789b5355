/*
 * Checks the descriptions joints are made from and turns each side's axis and normal into a
 * rotation. MakeJointFrame does the geometry, and JointDescription::IsValid runs it on both sides
 * to learn whether they give a frame. Nothing here keeps state or sends a report: the caller gets
 * a bool.
 */
#include "Platform/PhysicsKit/JointDescription.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"

#include <cmath>

namespace physicskit
{
namespace
{
// Shorter directions, or a normal this close to the axis, give no frame.
const float kSmallestSquaredLength = 1e-10f;

bool IsUnitRange(float value)
{
    // NaN fails both comparisons, so it is refused without a separate test.
    return value >= 0.0f && value <= 1.0f;
}

bool IsNotNegative(float value)
{
    return std::isfinite(value) && value >= 0.0f;
}

// Positive, +infinity included.
bool IsPositive(float value)
{
    return value > 0.0f;
}
} // namespace

bool MakeJointFrame(const JointDescription& description, int index, Pose* frame)
{
    const Vec3& anchor = description.localAnchor[index];
    const btVector3 axis = ToBullet(description.localAxis[index]);
    const btVector3 normal = ToBullet(description.localNormal[index]);
    if (!IsFinite(anchor) || !IsFinite(description.localAxis[index]) ||
        !IsFinite(description.localNormal[index]) || axis.length2() < kSmallestSquaredLength)
        return false;
    const btVector3 x = axis.normalized();
    // Takes out the part of the normal along the axis: axis (0, 0, 1) and normal (1, 0, 1) leave
    // (1, 0, 0).
    const btVector3 rejected = normal - x * x.dot(normal);
    // The first test depends only on the angle to the axis, whatever the normal's length. The
    // second catches a zero normal, for which the first compares 0 < 0.
    if (rejected.length2() < kSmallestSquaredLength * normal.length2() ||
        rejected.length2() < kSmallestSquaredLength)
        return false;
    const btVector3 y = rejected.normalized();
    const btVector3 z = x.cross(y);
    // btMatrix3x3 takes its elements row by row, so x, y and z become the columns.
    const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    btQuaternion rotation;
    basis.getRotation(rotation);
    *frame = Pose{anchor, FromBullet(rotation.normalized())};
    return true;
}

bool JointDescription::IsValid() const
{
    // Also refuses two null actors, the world tied to itself.
    if (actors[0] == actors[1])
        return false;
    const bool dynamic = (actors[0] != nullptr && actors[0]->IsDynamic()) ||
                         (actors[1] != nullptr && actors[1]->IsDynamic());
    Pose frame;
    return dynamic && MakeJointFrame(*this, 0, &frame) && MakeJointFrame(*this, 1, &frame) &&
           IsPositive(maxForce) && IsPositive(maxTorque);
}

bool SpringDescription::IsValid() const
{
    return IsNotNegative(spring) && IsNotNegative(damper) && std::isfinite(targetValue);
}

bool MotorDescription::IsValid() const
{
    return std::isfinite(velocityTarget) && IsNotNegative(maxForce);
}

bool JointLimitDescription::IsValid() const
{
    return std::isfinite(value) && IsUnitRange(restitution) && IsUnitRange(hardness);
}

bool JointLimitPairDescription::IsValid() const
{
    return low.IsValid() && high.IsValid() && low.value <= high.value;
}
} // namespace physicskit
