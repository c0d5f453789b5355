#pragma once

#include "Runtime/Dynamics/Joint.h"

namespace Vektu
{
// The spring joint (class 145): keeps the anchor within a band of distances from the connected
// body's anchor point, and pulls it back with a damped spring when it leaves the band; over the
// kit's distance joint with both bounds and the spring on. One to a game object. The axis is not
// stored. Main thread only.
class SpringJoint : public Joint
{
    REGISTER_DERIVED_CLASS(SpringJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()

public:
    SpringJoint(MemLabelId label, ObjectCreationMode mode);

    // The base's anchor and axis, a band of 0 to 0.5, spring 2 and damper 0.2.
    void Reset() override;
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

    float GetSpring() const { return m_Spring; }
    float GetDamper() const { return m_Damper; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    // Each updates a live kit joint in place; the band is the two distances in either order.
    void SetSpring(float spring);
    void SetDamper(float damper);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        JointTransferPreNoAxis(transfer);
        transfer.Transfer(m_Spring, "m_Spring", kMetaSimpleView);
        transfer.Transfer(m_Damper, "m_Damper", kMetaSimpleView);
        transfer.Transfer(m_MinDistance, "m_MinDistance", kMetaSimpleView);
        transfer.Transfer(m_MaxDistance, "m_MaxDistance", kMetaSimpleView);
        JointTransferPost(transfer);
    }

private:
    physicskit::DistanceJoint* GetDistanceJoint() const
    {
        return static_cast<physicskit::DistanceJoint*>(m_Joint);
    }
    void SetDistances(physicskit::DistanceJointDescription& description) const;
    // The live kit joint read back, changed and loaded again.
    template <class Change>
    void UpdateKitJoint(Change change);

    float m_MinDistance;
    float m_MaxDistance;
    float m_Spring;
    float m_Damper;
};
} // namespace Vektu
