#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointValues.h"
#include "Runtime/Math/Quaternionf.h"

namespace Vektu
{
// The ragdoll joint (class 144): over the kit's six-axis joint, its body keeps its place at the
// anchor and turns within a twist range about the axis and two swing limits, about the swing axis
// (swing 1) and the third axis of the frame (swing 2), all in degrees. A slerp drive turns the body
// towards a target world rotation, which every Create sets to the body's rotation at that moment.
// Setters store the value and rewrite only their part of a simulating kit joint; none makes a new
// one. Main thread only.
class CharacterJoint : public Joint
{
    REGISTER_DERIVED_CLASS(CharacterJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()

public:
    CharacterJoint(MemLabelId label, ObjectCreationMode mode);

    // The twist limits -20 and 70, swing 1 40 and swing 2 0 degrees; the rotation drive's spring
    // 50, damper 5 and force 20.
    void Reset() override;
    // Twist limits within -180 to 180, swing limits within 0 to 180.
    void CheckConsistency() override;

    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    // Also remembers how the frame stands in the body's rotation, for the drive's orientation.
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis,
                                   Vector3f& normal) const override;
    void Create() override;
    virtual void SetSwingAxis(const Vector3f& axis);

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    void SetLowTwistLimit(const SoftJointLimit& limit);
    void SetHighTwistLimit(const SoftJointLimit& limit);
    void SetSwing1Limit(const SoftJointLimit& limit);
    void SetSwing2Limit(const SoftJointLimit& limit);

    // The mode's bits choose the targets the drives follow, as the configurable joint's do.
    const JointDrive& GetRotationDrive() const { return m_RotationDrive; }
    void SetRotationDrive(const JointDrive& drive);
    // A world rotation of the body; lost while there is no kit joint. Normalised, and the identity
    // for one of no length.
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    void SetTargetRotation(const Quaternionf& rotation);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);
    // Hands the target rotation to the kit joint as its drive orientation.
    void UpdateTargetRotation();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    physicskit::SixAxisJoint* GetSixAxis() const
    {
        return static_cast<physicskit::SixAxisJoint*>(m_Joint);
    }
    void WriteTwistLimits(physicskit::SixAxisJointSettings& settings) const;
    void WriteDrives(physicskit::SixAxisJointSettings& settings) const;
    // The simulating kit joint read back, changed and loaded again, with its three angular
    // motions limited; nothing without one.
    template <class Change>
    void Rewrite(Change change);
    // New frames (flag 1 the axes, 2 the anchors) for the simulating kit joint of an active joint.
    void Reframe(int flags);

    Quaternionf m_TargetRotation;
    Vector3f m_TargetAngularVelocity;
    // The turn from the world into the joint's frame, and the body's rotation when the frame was
    // made: the drive's orientation is taken between the two.
    mutable Quaternionf m_ConfigurationSpace;
    mutable Quaternionf m_ConfigurationRotation;
    Vector3f m_SwingAxis;
    JointDrive m_RotationDrive;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};

template <class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    JointTransferPre(transfer);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis");
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    JointTransferPost(transfer);
}
} // namespace Vektu
