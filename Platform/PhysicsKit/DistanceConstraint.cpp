#include "Platform/PhysicsKit/DistanceConstraint.h"

#include "Platform/PhysicsKit/ConstraintRows.h"
#include "Platform/PhysicsKit/DistanceJoint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>

namespace physicskit
{
namespace
{
// Anchors closer than this keep the line they had.
const btScalar kSmallestDistance = 1e-6f;
} // namespace

// The simulation's own kinds of constraint have none for the kit's.
DistanceConstraint::DistanceConstraint(btRigidBody& bodyA, btRigidBody& bodyB,
                                       const btVector3& anchorA, const btVector3& anchorB,
                                       const DistanceJoint& joint)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, bodyA, bodyB)
    , m_AnchorA(anchorA)
    , m_AnchorB(anchorB)
    , m_Direction(0.0f, 1.0f, 0.0f)
    , m_Joint(joint)
{
}

void DistanceConstraint::SetAnchors(const btVector3& anchorA, const btVector3& anchorB)
{
    m_AnchorA = anchorA;
    m_AnchorB = anchorB;
}

void DistanceConstraint::getInfo1(btConstraintInfo1* info)
{
    const uint32_t flags = m_Joint.GetFlags();
    info->m_numConstraintRows =
        ((flags & kDistanceMaxEnabled) != 0 ? 1 : 0) + ((flags & kDistanceMinEnabled) != 0 ? 1 : 0);
    info->nub = 0;
}

// Rigid, the row lets the distance reach the bound within the step and no further, and moves it
// back from beyond. With the spring, the row is the spring's impulse while the bound is passed,
// and only ever pulls back into the band.
void DistanceConstraint::SetBoundRow(btConstraintInfo2& info, int row, bool maximum,
                                     btScalar distance, btScalar velocity,
                                     btScalar inverseMass) const
{
    const btScalar bound = maximum ? m_Joint.GetMaxDistance() : m_Joint.GetMinDistance();
    if ((m_Joint.GetFlags() & kDistanceSpringEnabled) != 0)
    {
        const SpringDescription& spring = m_Joint.GetSpring();
        const bool passed = maximum ? distance > bound : distance < bound;
        btScalar impulse =
            passed ? constraintrows::SpringImpulse(spring.spring, spring.damper, distance - bound,
                                                   velocity, inverseMass, 1.0f / info.fps)
                   : 0.0f;
        impulse = maximum ? std::min(impulse, 0.0f) : std::max(impulse, 0.0f);
        constraintrows::SetRowTarget(info, row, 0.0f, impulse, impulse);
        return;
    }
    const btScalar gap = maximum ? bound - distance : distance - bound;
    const btScalar allowed = gap >= 0.0f ? gap * info.fps : gap * info.fps * info.erp;
    if (maximum)
        constraintrows::SetRowTarget(info, row, allowed, -SIMD_INFINITY, 0.0f);
    else
        constraintrows::SetRowTarget(info, row, -allowed, 0.0f, SIMD_INFINITY);
}

void DistanceConstraint::getInfo2(btConstraintInfo2* info)
{
    const btRigidBody& bodyA = getRigidBodyA();
    const btRigidBody& bodyB = getRigidBodyB();
    const btVector3 anchorA = bodyA.getCenterOfMassTransform() * m_AnchorA;
    const btVector3 anchorB = bodyB.getCenterOfMassTransform() * m_AnchorB;
    const btVector3 apart = anchorA - anchorB;
    const btScalar distance = apart.length();
    if (distance > kSmallestDistance)
        m_Direction = apart / distance;
    const btVector3 armA = anchorA - bodyA.getCenterOfMassPosition();
    const btVector3 armB = anchorB - bodyB.getCenterOfMassPosition();
    // The spring works on the velocity the step's forces lead to, gravity's included.
    const btScalar h = 1.0f / info->fps;
    const btVector3 relative = constraintrows::PredictedLinearVelocity(bodyA, h) +
                               constraintrows::PredictedAngularVelocity(bodyA, h).cross(armA) -
                               constraintrows::PredictedLinearVelocity(bodyB, h) -
                               constraintrows::PredictedAngularVelocity(bodyB, h).cross(armB);
    const btScalar velocity = relative.dot(m_Direction);
    const btScalar inverseMass =
        constraintrows::PointInverseMass(bodyA, bodyB, m_Direction, armA, armB);
    const uint32_t flags = m_Joint.GetFlags();
    int row = 0;
    for (const bool maximum : {true, false})
    {
        if ((flags & (maximum ? kDistanceMaxEnabled : kDistanceMinEnabled)) == 0)
            continue;
        constraintrows::SetPointRow(*info, row, m_Direction, armA, armB);
        SetBoundRow(*info, row++, maximum, distance, velocity, inverseMass);
    }
}
} // namespace physicskit
