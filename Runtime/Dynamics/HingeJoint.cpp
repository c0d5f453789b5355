/*
 * Drives a kit revolute joint from stored limits, spring and motor values and three switches.
 * Create copies all of them into one description. Each setter stores its value first and touches
 * the kit joint only if one exists, so a value set earlier waits for the next Create. Angle and
 * velocity are not stored but read from the kit joint on request.
 */
#include "Runtime/Dynamics/HingeJoint.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Math/ScalarMath.h"

namespace Vektu
{
IMPLEMENT_CLASS(HingeJoint)
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

HingeJoint::HingeJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
    , m_UseLimits(false)
    , m_UseMotor(false)
    , m_UseSpring(false)
{
}

void HingeJoint::Create()
{
    physicskit::RevoluteJointDescription description;
    ReadRunningJoint<physicskit::RevoluteJoint>(&description);
    // The stored settings go in after the running joint is read, so they replace whatever the read
    // left in these fields.
    description.motor = ToKit(m_Motor);
    description.limit = ToKit(m_Limits);
    description.spring = ToKit(m_Spring);
    description.flags = (m_UseMotor ? uint32_t(physicskit::kRevoluteMotorEnabled) : 0u) |
                        (m_UseLimits ? uint32_t(physicskit::kRevoluteLimitEnabled) : 0u) |
                        (m_UseSpring ? uint32_t(physicskit::kRevoluteSpringEnabled) : 0u);
    CreateKitJoint<physicskit::RevoluteJoint>(description, false);
}

void HingeJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    UpdateFrames<physicskit::RevoluteJoint, physicskit::RevoluteJointDescription>(1);
}

void HingeJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    UpdateFrames<physicskit::RevoluteJoint, physicskit::RevoluteJointDescription>(2);
}

void HingeJoint::SetKitFlag(uint32_t flag, bool set)
{
    if (m_Joint == nullptr)
        return;
    // The flags are one word, so they are read, changed in one bit and written back: with flags 5,
    // clearing flag 4 gives 5 & ~4 = 1 and the other bit stays.
    const uint32_t flags = GetRevolute()->GetFlags();
    GetRevolute()->SetFlags(set ? flags | flag : flags & ~flag);
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    SetKitFlag(physicskit::kRevoluteLimitEnabled, use);
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    SetKitFlag(physicskit::kRevoluteMotorEnabled, use);
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    SetKitFlag(physicskit::kRevoluteSpringEnabled, use);
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    if (m_Joint == nullptr)
        return;
    GetRevolute()->SetLimits(ToKit(m_Limits));
    GetRevolute()->SetMotor(ToKit(m_Motor));
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    if (m_Joint != nullptr)
        GetRevolute()->SetSpring(ToKit(m_Spring));
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    if (m_Joint != nullptr)
        GetRevolute()->SetMotor(ToKit(m_Motor));
}

float HingeJoint::GetAngle() const
{
    // The kit measures in radians: its 1.5708 comes out as about 90 degrees.
    return m_Joint != nullptr ? Rad2Deg(GetRevolute()->GetAngle()) : 0.0F;
}

float HingeJoint::GetVelocity() const
{
    return m_Joint != nullptr ? Rad2Deg(GetRevolute()->GetVelocity()) : 0.0F;
}
} // namespace Vektu
