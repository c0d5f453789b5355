/*
 * Validates the settings of a joint with three linear and three turning motions, keeps them in
 * m_Settings and hands the joint to a SixAxisConstraint. A description is checked as a whole and
 * stored before Bind is called, while the four drive targets can be replaced one at a time later.
 * Those setters go through TakesTarget, which reports bad values and wakes the bodies for good
 * ones. After a sub-step, AfterSubstep asks the constraint for a corrected pose and moves one
 * actor there.
 */
#include "Platform/PhysicsKit/SixAxisJoint.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/SixAxisConstraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <cmath>
#include <limits>

namespace physicskit
{
namespace
{
const float kPi = 3.14159265f;
// Orientation targets shorter than this give no direction.
const float kSmallestOrientationLength = 1e-5f;

bool IsMotion(int motion)
{
    return motion == kSixAxisLocked || motion == kSixAxisLimited || motion == kSixAxisFree;
}

bool IsNotNegative(float value)
{
    return std::isfinite(value) && value >= 0.0f;
}

bool IsLimitWithin(const SoftLimitDescription& limit, float low, float high)
{
    // IsValid has already refused a value that is not finite, so an infinite high bound means no
    // upper bound.
    return limit.IsValid() && limit.value >= low && limit.value <= high;
}

bool IsOrientation(const Quat& q)
{
    // Compares squared lengths, so no root is needed: (0, 0, 0, 2) passes with 4, while all zeros
    // fail against 1e-10.
    return IsFinite(q) && q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w >=
                              kSmallestOrientationLength * kSmallestOrientationLength;
}

// A body the simulation moves itself.
bool IsMoved(const Actor* actor)
{
    return actor != nullptr && actor->IsDynamic() && !actor->IsKinematic();
}
} // namespace

bool SoftLimitDescription::IsValid() const
{
    return std::isfinite(value) && restitution >= 0.0f && restitution <= 1.0f &&
           IsNotNegative(spring) && IsNotNegative(damping);
}

bool SixAxisDriveDescription::IsValid() const
{
    const int known = kSixAxisDrivePosition | kSixAxisDriveVelocity;
    // Bits outside the known types are refused: 3 passes, 4 does not. The force limit may be
    // infinite, unlike spring and damping, and a NaN fails the comparison.
    return (driveType & ~known) == 0 && IsNotNegative(spring) && IsNotNegative(damping) &&
           forceLimit >= 0.0f;
}

bool SixAxisJointSettings::IsValid() const
{
    const bool motions = IsMotion(xMotion) && IsMotion(yMotion) && IsMotion(zMotion) &&
                         IsMotion(swing1Motion) && IsMotion(swing2Motion) && IsMotion(twistMotion);
    // Limits are checked even for motions that are locked or free. The twist pair may meet, which
    // leaves a single angle.
    const bool limits =
        IsLimitWithin(linearLimit, 0.0f, std::numeric_limits<float>::infinity()) &&
        IsLimitWithin(swing1Limit, 0.0f, kPi) && IsLimitWithin(swing2Limit, 0.0f, kPi) &&
        IsLimitWithin(twistLimit.low, -kPi, kPi) && IsLimitWithin(twistLimit.high, -kPi, kPi) &&
        twistLimit.low.value <= twistLimit.high.value;
    const bool drives = xDrive.IsValid() && yDrive.IsValid() && zDrive.IsValid() &&
                        swingDrive.IsValid() && twistDrive.IsValid() && slerpDrive.IsValid();
    const bool targets = IsFinite(drivePosition) && IsOrientation(driveOrientation) &&
                         IsFinite(driveLinearVelocity) && IsFinite(driveAngularVelocity);
    const bool projection = projectionMode >= kJointProjectionNone &&
                            projectionMode <= kJointProjectionDistance &&
                            IsNotNegative(projectionDistance) && IsNotNegative(projectionAngle);
    return motions && limits && drives && targets && projection &&
           (flags & ~kSixAxisKnownFlags) == 0;
}

bool SixAxisJointDescription::IsValid() const
{
    return JointDescription::IsValid() && SixAxisJointSettings::IsValid();
}

SixAxisJoint::SixAxisJoint(Scene& scene)
    : Joint(scene, kJointSixAxis)
{
}

btTypedConstraint* SixAxisJoint::MakeConstraint(btRigidBody& bodyA, btRigidBody& bodyB,
                                                const btTransform& frameA,
                                                const btTransform& frameB)
{
    return new SixAxisConstraint(bodyA, bodyB, frameA, frameB, *this);
}

void SixAxisJoint::SetConstraintFrames(const btTransform& frameA, const btTransform& frameB)
{
    // The cast holds because MakeConstraint creates no other type; a constraint has to exist by
    // then.
    static_cast<SixAxisConstraint*>(GetConstraint())->setFrames(frameA, frameB);
}

void SixAxisJoint::SaveToDescription(SixAxisJointDescription* description) const
{
    SaveBase(description);
    // The cast picks the settings part of the description, leaving what SaveBase wrote untouched.
    static_cast<SixAxisJointSettings&>(*description) = m_Settings;
}

bool SixAxisJoint::LoadFromDescription(const SixAxisJointDescription& description)
{
    if (!Accepts(description, description.IsValid(), "six-axis"))
        return false;
    // Stored before Bind, so binding works with the new settings; a refused description has
    // returned above and leaves the old ones.
    m_Settings = description;
    Bind(description);
    return true;
}

// Wakes the bodies for a valid target because a sleeping pair would not follow it.
bool SixAxisJoint::TakesTarget(bool valid, const char* target) const
{
    if (!valid)
        KIT_ERROR(&GetScene().GetSdk().GetMessages(), kErrorInvalidParameter,
                  "the six-axis joint's %s target must be finite", target);
    else
        WakeBodies();
    return valid;
}

void SixAxisJoint::SetDrivePosition(const Vec3& position)
{
    if (TakesTarget(IsFinite(position), "position"))
        m_Settings.drivePosition = position;
}

void SixAxisJoint::SetDriveOrientation(const Quat& orientation)
{
    if (TakesTarget(IsOrientation(orientation), "orientation"))
        m_Settings.driveOrientation = orientation;
}

void SixAxisJoint::SetDriveLinearVelocity(const Vec3& velocity)
{
    if (TakesTarget(IsFinite(velocity), "linear velocity"))
        m_Settings.driveLinearVelocity = velocity;
}

void SixAxisJoint::SetDriveAngularVelocity(const Vec3& velocity)
{
    if (TakesTarget(IsFinite(velocity), "angular velocity"))
        m_Settings.driveAngularVelocity = velocity;
}

// The simulation has no projection of its own: the kit moves the body back after the sub-step.
void SixAxisJoint::AfterSubstep()
{
    const int body = IsMoved(GetActor(0)) ? 0 : IsMoved(GetActor(1)) ? 1 : -1;
    btTransform centreOfMass;
    if (body < 0 ||
        !static_cast<SixAxisConstraint*>(GetConstraint())->Projection(body, &centreOfMass))
        return;
    Actor& actor = *GetActor(body);
    // The constraint gives a centre of mass pose, but SetGlobalPose takes the actor's. With the
    // centre at x = 5 and the actor at x = 4, unturned, toActor is -1, so a corrected centre at 7
    // puts the actor at 6.
    const btTransform toActor =
        actor.GetBody().getCenterOfMassTransform().inverse() * actor.GetActorTransform();
    actor.SetGlobalPose(FromBullet(centreOfMass * toActor));
}
} // namespace physicskit
