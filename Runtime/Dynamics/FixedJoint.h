#pragma once

#include "Runtime/Dynamics/Joint.h"

namespace Vektu
{
// The fixed joint (class 138): welds its body to the connected body, or to the world, in the
// relative pose the two have when the kit joint is made; over the kit's six-axis joint with every
// motion locked. Anchor and axis only place the frames, and are not stored. Main thread only.
class FixedJoint : public Joint
{
    REGISTER_DERIVED_CLASS(FixedJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()

public:
    FixedJoint(MemLabelId label, ObjectCreationMode mode);

    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kMetaSimpleView);
        JointTransferPost(transfer);
    }
};
} // namespace Vektu
