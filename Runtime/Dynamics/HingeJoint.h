#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointValues.h"

namespace Vektu
{
// The hinge joint (class 59): its body turns about the axis through the anchor relative to the
// connected body or the world, with angle limits, a spring towards a rest angle and a motor
// towards an angular velocity as they are switched on, all in degrees; over the kit's revolute
// joint. Setters store the value and, while a kit joint exists, hand it on. Main thread only.
class HingeJoint : public Joint
{
    REGISTER_DERIVED_CLASS(HingeJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()

public:
    HingeJoint(MemLabelId label, ObjectCreationMode mode);

    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

    bool GetUseLimits() const { return m_UseLimits; }
    bool GetUseMotor() const { return m_UseMotor; }
    bool GetUseSpring() const { return m_UseSpring; }
    // Each switch keeps the other two as the kit joint has them.
    void SetUseLimits(bool use);
    void SetUseMotor(bool use);
    void SetUseSpring(bool use);
    const JointLimits& GetLimits() const { return m_Limits; }
    const JointSpring& GetSpring() const { return m_Spring; }
    const JointMotor& GetMotor() const { return m_Motor; }
    // Also hands the stored motor to the kit joint again.
    void SetLimits(const JointLimits& limits);
    void SetSpring(const JointSpring& spring);
    void SetMotor(const JointMotor& motor);
    // In degrees and degrees per second; 0 without a kit joint.
    float GetAngle() const;
    float GetVelocity() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    physicskit::RevoluteJoint* GetRevolute() const
    {
        return static_cast<physicskit::RevoluteJoint*>(m_Joint);
    }
    void SetKitFlag(uint32_t flag, bool set);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits;
    bool m_UseMotor;
    bool m_UseSpring;
};

template <class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    JointTransferPre(transfer);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    JointTransferPost(transfer);
}
} // namespace Vektu
