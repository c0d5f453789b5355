/*
 * Holds a hinge's settings and checks each change before it is stored. The RevoluteConstraint made
 * here refers back to the joint and reads limits, motor, spring and flags from it at every step,
 * so a setter has nothing to push to the solver. Only the frames are handed over, through
 * SetConstraintFrames. Angle and velocity are read the other way, from the constraint.
 */
#include "Platform/PhysicsKit/RevoluteJoint.h"

#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/RevoluteConstraint.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"

#include <cmath>

namespace physicskit
{
namespace
{
const float kSmallestProjectionAngle = 0.02f;
} // namespace

bool RevoluteJointDescription::IsValid() const
{
    // NaN already fails the >= tests, so isfinite is there for infinity. The mask refuses any bit
    // beyond the known ones: flags of 9 leave 8 and fail.
    return JointDescription::IsValid() && limit.IsValid() && motor.IsValid() && spring.IsValid() &&
           projectionDistance >= 0.0f && std::isfinite(projectionDistance) &&
           projectionAngle >= kSmallestProjectionAngle && std::isfinite(projectionAngle) &&
           projectionMode == kJointProjectionNone && (flags & ~kRevoluteKnownFlags) == 0;
}

RevoluteJoint::RevoluteJoint(Scene& scene)
    : Joint(scene, kJointRevolute)
    , m_ProjectionDistance(0.0f)
    , m_ProjectionAngle(0.0f)
    , m_ProjectionMode(kJointProjectionNone)
    , m_Flags(0)
{
}

btTypedConstraint* RevoluteJoint::MakeConstraint(btRigidBody& bodyA, btRigidBody& bodyB,
                                                 const btTransform& frameA,
                                                 const btTransform& frameB)
{
    // The constraint keeps a reference to this joint, so the joint must outlive it.
    return new RevoluteConstraint(bodyA, bodyB, frameA, frameB, *this);
}

void RevoluteJoint::SetConstraintFrames(const btTransform& frameA, const btTransform& frameB)
{
    // The constraint is used without a null test, so it must exist by now.
    static_cast<RevoluteConstraint*>(GetConstraint())->SetFrames(frameA, frameB);
}

void RevoluteJoint::SaveToDescription(RevoluteJointDescription* description) const
{
    SaveBase(description);
    description->limit = m_Limits;
    description->motor = m_Motor;
    description->spring = m_Spring;
    description->projectionDistance = m_ProjectionDistance;
    description->projectionAngle = m_ProjectionAngle;
    description->projectionMode = m_ProjectionMode;
    description->flags = m_Flags;
}

bool RevoluteJoint::LoadFromDescription(const RevoluteJointDescription& description)
{
    // The whole description is checked before the first field is copied, so a refused one leaves
    // the joint as it was.
    if (!Accepts(description, description.IsValid(), "revolute"))
        return false;
    m_Limits = description.limit;
    m_Motor = description.motor;
    m_Spring = description.spring;
    m_ProjectionDistance = description.projectionDistance;
    m_ProjectionAngle = description.projectionAngle;
    m_ProjectionMode = description.projectionMode;
    m_Flags = description.flags;
    // Binding comes after the settings are stored, so that a constraint made for this joint finds
    // the new ones.
    Bind(description);
    return true;
}

bool RevoluteJoint::TakesSetting(bool valid, const char* setting) const
{
    // A sleeping body is not solved, so a new motor or spring would do nothing until something
    // else woke it. A refused setting wakes nobody.
    if (!valid)
        KIT_ERROR(&GetScene().GetSdk().GetMessages(), kErrorInvalidParameter,
                  "the revolute joint's %s is not valid", setting);
    else
        WakeBodies();
    return valid;
}

void RevoluteJoint::SetLimits(const JointLimitPairDescription& limits)
{
    if (TakesSetting(limits.IsValid(), "limit pair"))
        m_Limits = limits;
}

void RevoluteJoint::SetMotor(const MotorDescription& motor)
{
    if (TakesSetting(motor.IsValid(), "motor"))
        m_Motor = motor;
}

void RevoluteJoint::SetSpring(const SpringDescription& spring)
{
    if (TakesSetting(spring.IsValid(), "spring"))
        m_Spring = spring;
}

void RevoluteJoint::SetFlags(uint32_t flags)
{
    // Zero is accepted and leaves only the five fixed rows; all three flags together make nine.
    if (TakesSetting((flags & ~kRevoluteKnownFlags) == 0, "flags"))
        m_Flags = flags;
}

float RevoluteJoint::GetAngle() const
{
    const RevoluteConstraint* constraint = static_cast<RevoluteConstraint*>(GetConstraint());
    return constraint != nullptr ? constraint->GetAngle() : 0.0f;
}

float RevoluteJoint::GetVelocity() const
{
    const RevoluteConstraint* constraint = static_cast<RevoluteConstraint*>(GetConstraint());
    return constraint != nullptr ? constraint->GetVelocity() : 0.0f;
}
} // namespace physicskit
