/*
 * Drives a kit distance joint from four stored numbers: two distances, a spring and a damper.
 * Create builds the joint from all of them, while the setters store their value and then patch a
 * running joint through UpdateKitJoint. Axis and anchor changes go through the base's UpdateFrames
 * instead. The stored fields stay the source of truth, so a value set while no joint runs is
 * picked up by the next Create.
 */
#include "Runtime/Dynamics/SpringJoint.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include <algorithm>

namespace Vektu
{
IMPLEMENT_CLASS(SpringJoint)
IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

SpringJoint::SpringJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
    , m_MinDistance(0.0F)
    , m_MaxDistance(0.0F)
    , m_Spring(0.0F)
    , m_Damper(0.0F)
{
}

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0F;
    m_MaxDistance = 0.5F;
    m_Spring = 2.0F;
    m_Damper = 0.2F;
}

void SpringJoint::SetDistances(physicskit::DistanceJointDescription& description) const
{
    // Sorting here lets the two distances be set in either order: a minimum of 3 with a maximum of
    // 1 gives the kit a band from 1 to 3, while the fields keep what was set.
    description.maxDistance = std::max(m_MinDistance, m_MaxDistance);
    description.minDistance = std::min(m_MinDistance, m_MaxDistance);
}

void SpringJoint::Create()
{
    physicskit::DistanceJointDescription description;
    // Comes first, so that the stored settings below overwrite whatever it put in the description.
    // The flags are or-ed in to keep those already there.
    ReadRunningJoint<physicskit::DistanceJoint>(&description);
    description.spring.spring = m_Spring;
    description.spring.damper = m_Damper;
    SetDistances(description);
    description.flags |= physicskit::kDistanceMaxEnabled | physicskit::kDistanceMinEnabled |
                         physicskit::kDistanceSpringEnabled;
    CreateKitJoint<physicskit::DistanceJoint>(description, false);
}

template <class Change>
void SpringJoint::UpdateKitJoint(Change change)
{
    // Without a simulating joint there is nothing to patch, and the caller has already stored the
    // value.
    if (m_Joint == nullptr || m_Joint->GetState() != physicskit::kJointSimulating)
        return;
    physicskit::DistanceJointDescription description;
    // The round trip through a description keeps every setting that the change does not touch.
    GetDistanceJoint()->SaveToDescription(&description);
    change(description);
    GetDistanceJoint()->LoadFromDescription(description);
}

void SpringJoint::SetSpring(float spring)
{
    // Must be stored before the update, since the lambda reads the member and not the argument.
    // The other setters rely on the same order.
    m_Spring = spring;
    UpdateKitJoint([this](physicskit::DistanceJointDescription& d) { d.spring.spring = m_Spring; });
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    UpdateKitJoint([this](physicskit::DistanceJointDescription& d) { d.spring.damper = m_Damper; });
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    UpdateKitJoint([this](physicskit::DistanceJointDescription& d) { SetDistances(d); });
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    UpdateKitJoint([this](physicskit::DistanceJointDescription& d) { SetDistances(d); });
}

void SpringJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    UpdateFrames<physicskit::DistanceJoint, physicskit::DistanceJointDescription>(1);
}

void SpringJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    UpdateFrames<physicskit::DistanceJoint, physicskit::DistanceJointDescription>(2);
}
} // namespace Vektu
