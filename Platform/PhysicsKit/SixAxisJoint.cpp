#include "Platform/PhysicsKit/SixAxisJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace physicskit
{
namespace
{
bool IsMotion(int motion)
{
    return motion == kSixAxisLocked || motion == kSixAxisFree;
}
} // namespace

bool SixAxisJointDescription::IsValid() const
{
    return JointDescription::IsValid() && IsMotion(xMotion) && IsMotion(yMotion) &&
           IsMotion(zMotion) && IsMotion(swing1Motion) && IsMotion(swing2Motion) &&
           IsMotion(twistMotion);
}

SixAxisJoint::SixAxisJoint(Scene& scene)
    : Joint(scene, kJointSixAxis)
    , m_Motions{kSixAxisFree, kSixAxisFree, kSixAxisFree, kSixAxisFree, kSixAxisFree, kSixAxisFree}
{
}

// The simulation's axes are those of the frames, and it turns about x, then y, then z.
btTypedConstraint* SixAxisJoint::MakeConstraint(btRigidBody& bodyA, btRigidBody& bodyB,
                                                const btTransform& frameA,
                                                const btTransform& frameB)
{
    btGeneric6DofSpring2Constraint* constraint =
        new btGeneric6DofSpring2Constraint(bodyA, bodyB, frameA, frameB, RO_XYZ);
    for (int axis = 0; axis < 6; ++axis)
    {
        // The simulation frees an axis whose lower limit is above its upper one.
        if (m_Motions[axis] == kSixAxisLocked)
            constraint->setLimit(axis, 0.0f, 0.0f);
        else
            constraint->setLimit(axis, 1.0f, -1.0f);
    }
    return constraint;
}

void SixAxisJoint::SetConstraintFrames(const btTransform& frameA, const btTransform& frameB)
{
    static_cast<btGeneric6DofSpring2Constraint*>(GetConstraint())->setFrames(frameA, frameB);
}

void SixAxisJoint::SaveToDescription(SixAxisJointDescription* description) const
{
    SaveBase(description);
    description->xMotion = m_Motions[0];
    description->yMotion = m_Motions[1];
    description->zMotion = m_Motions[2];
    description->twistMotion = m_Motions[3];
    description->swing1Motion = m_Motions[4];
    description->swing2Motion = m_Motions[5];
}

bool SixAxisJoint::LoadFromDescription(const SixAxisJointDescription& description)
{
    if (!Accepts(description, description.IsValid(), "six-axis"))
        return false;
    m_Motions[0] = description.xMotion;
    m_Motions[1] = description.yMotion;
    m_Motions[2] = description.zMotion;
    m_Motions[3] = description.twistMotion;
    m_Motions[4] = description.swing1Motion;
    m_Motions[5] = description.swing2Motion;
    Bind(description);
    return true;
}
} // namespace physicskit
