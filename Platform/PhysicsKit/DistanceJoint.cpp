/*
 * Checks and stores the band and spring of a distance joint, then has the base class's Bind tie
 * the actors, which calls back MakeConstraint for the solver's side. The constraint refers back to
 * this joint and reads the settings from it, so they are held once, here.
 */
#include "Platform/PhysicsKit/DistanceJoint.h"

#include "Platform/PhysicsKit/DistanceConstraint.h"

#include <cmath>

namespace physicskit
{
namespace
{
bool IsDistance(float distance)
{
    return std::isfinite(distance) && distance >= 0.0f;
}
} // namespace

bool DistanceJointDescription::IsValid() const
{
    // Masking with the complement of the known flags leaves the unknown bits: 5 gives 0 and
    // passes, 8 gives 8 and is refused.
    return JointDescription::IsValid() && spring.IsValid() && IsDistance(maxDistance) &&
           IsDistance(minDistance) && (flags & ~kDistanceKnownFlags) == 0;
}

DistanceJoint::DistanceJoint(Scene& scene)
    : Joint(scene, kJointDistance)
    , m_MaxDistance(0.0f)
    , m_MinDistance(0.0f)
    , m_Flags(0)
{
}

btTypedConstraint* DistanceJoint::MakeConstraint(btRigidBody& bodyA, btRigidBody& bodyB,
                                                 const btTransform& frameA,
                                                 const btTransform& frameB)
{
    return new DistanceConstraint(bodyA, bodyB, frameA.getOrigin(), frameB.getOrigin(), *this);
}

void DistanceJoint::SetConstraintFrames(const btTransform& frameA, const btTransform& frameB)
{
    // The cast holds because MakeConstraint makes no other kind of constraint.
    static_cast<DistanceConstraint*>(GetConstraint())
        ->SetAnchors(frameA.getOrigin(), frameB.getOrigin());
}

void DistanceJoint::SaveToDescription(DistanceJointDescription* description) const
{
    SaveBase(description);
    description->maxDistance = m_MaxDistance;
    description->minDistance = m_MinDistance;
    description->spring = m_Spring;
    description->flags = m_Flags;
}

bool DistanceJoint::LoadFromDescription(const DistanceJointDescription& description)
{
    // Nothing is written before this passes, so a refused load leaves the joint bound as it was.
    if (!Accepts(description, description.IsValid(), "distance"))
        return false;
    m_MaxDistance = description.maxDistance;
    m_MinDistance = description.minDistance;
    m_Spring = description.spring;
    m_Flags = description.flags;
    Bind(description);
    return true;
}
} // namespace physicskit
