/*
 * Makes and updates a kit six-axis joint that allows no relative movement; the Joint base supplies
 * bodies, frames and break limits.
 */
#include "Runtime/Dynamics/FixedJoint.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

namespace Vektu
{
IMPLEMENT_CLASS(FixedJoint)
IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

FixedJoint::FixedJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
{
}

void FixedJoint::Create()
{
    physicskit::SixAxisJointDescription description;
    // Three linear and three angular motions make up the joint's freedom; one left unlocked would
    // let the body slide or turn along it.
    description.xMotion = description.yMotion = description.zMotion = physicskit::kSixAxisLocked;
    description.swing1Motion = description.swing2Motion = physicskit::kSixAxisLocked;
    description.twistMotion = physicskit::kSixAxisLocked;
    ReadRunningJoint<physicskit::SixAxisJoint>(&description);
    CreateKitJoint<physicskit::SixAxisJoint>(description, false);
}

void FixedJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    // 1 is the bit under which Joint::SetupAxes writes axes and normals, 2 the one for anchors.
    UpdateFrames<physicskit::SixAxisJoint, physicskit::SixAxisJointDescription>(1);
}

void FixedJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    UpdateFrames<physicskit::SixAxisJoint, physicskit::SixAxisJointDescription>(2);
}
} // namespace Vektu
