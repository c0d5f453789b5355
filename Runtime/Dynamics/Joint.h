#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Math/Vector3f.h"

class Transform;

namespace Vektu
{
// The base of every joint (class 57, abstract): ties the rigid body of its game object to the
// connected body, or to a fixed point in the world, through one joint of the physics kit's active
// scene, whose user data is this component. Anchor and axis are kept in the own transform's local
// space; the kit's frames are computed from them unscaled, the first time a kit joint is made and
// whenever one is made anew. The kit joint exists while the game object is active and the kit
// took the description; a joint whose kit joint was refused tries again at its next Create.
// A connected body that is gone or inactive counts as the world. Main thread only.
class Joint : public Component
{
    REGISTER_DERIVED_CLASS(Joint, Component)

public:
    Joint(MemLabelId label, ObjectCreationMode mode);
    // Releases the kit joint.
    ~Joint() override;

    // Each concrete joint stores the value and hands new frames to a live kit joint.
    virtual void SetAxis(const Vector3f& axis) = 0;
    virtual void SetAnchor(const Vector3f& anchor) = 0;
    // The world anchor (scale applied), and the unit axis and normal in world space.
    virtual void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis,
                                           Vector3f& normal) const;
    // Builds the kit joint, or updates the live one in place; a changed actor on either side
    // releases the live one first, so that the new one gets fresh frames.
    virtual void Create() = 0;

    // The anchor at the top of the game object's local bounds, the axis along x.
    void Reset() override;
    // A connection to the own rigid body is dropped.
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    // +infinity never breaks.
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetAxis() const { return m_Axis; }
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }
    // Creates the kit joint anew while the game object is active.
    void SetConnectedBody(PPtr<Rigidbody> body);

    physicskit::Joint* GetKitJoint() const { return m_Joint; }
    // For the break report: the kit releases the broken joint itself.
    void ForgetKitJoint() { m_Joint = nullptr; }
    void Cleanup();

protected:
    // The last step of every Create: the maxima, the user data and the actors into the
    // description (own body second when swapped), releasing the live kit joint when an actor
    // changed; frames computed when there is no live kit joint. True when it computed them: they
    // are then in the own body's order, whatever the actors' order.
    bool FinalizeCreateImpl(physicskit::JointDescription& description, bool swapBodies);
    // The frames of the description: flag 1 the axes and normals, flag 2 the anchors.
    void SetupAxes(physicskit::JointDescription& description, int flags) const;

    // The live kit joint read back, for a Create that keeps it.
    template <class KitJoint, class Description>
    void ReadRunningJoint(Description* description) const
    {
        if (m_Joint != nullptr && m_Joint->GetState() == physicskit::kJointSimulating)
            static_cast<KitJoint*>(m_Joint)->SaveToDescription(description);
    }
    // Steps 4 to 6 of Create: finalises the description and updates or creates the kit joint.
    template <class KitJoint, class Description>
    void CreateKitJoint(Description& description, bool swapBodies)
    {
        FinalizeCreateImpl(description, swapBodies);
        if (m_Joint != nullptr)
            static_cast<KitJoint*>(m_Joint)->LoadFromDescription(description);
        else if (physicskit::Scene* scene = GetDynamicsScene())
            m_Joint = scene->CreateJoint(description);
    }
    // New anchor (flag 2) or axis (flag 1) frames for the running kit joint of an active joint,
    // which keeps every other setting.
    template <class KitJoint, class Description>
    void UpdateFrames(int flags)
    {
        if (!IsActive() || m_Joint == nullptr ||
            m_Joint->GetState() != physicskit::kJointSimulating)
            return;
        Description description;
        static_cast<KitJoint*>(m_Joint)->SaveToDescription(&description);
        SetupAxes(description, flags);
        static_cast<KitJoint*>(m_Joint)->LoadFromDescription(description);
    }

    // The stored parts every joint shares around its own fields.
    template <class TransferFunction>
    void JointTransferPre(TransferFunction& transfer);
    template <class TransferFunction>
    void JointTransferPreNoAxis(TransferFunction& transfer);
    template <class TransferFunction>
    void JointTransferPost(TransferFunction& transfer);

    Transform& GetTransform() const;

    physicskit::Joint* m_Joint;
    Vector3f m_Anchor;
    Vector3f m_Axis;
    bool m_DidSetupAxes;
    float m_BreakForce;
    float m_BreakTorque;
    PPtr<Rigidbody> m_ConnectedBody;
};

template <class TransferFunction>
void Joint::JointTransferPreNoAxis(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kMetaSimpleView);
    transfer.Transfer(m_Anchor, "m_Anchor", kMetaSimpleView);
}

template <class TransferFunction>
void Joint::JointTransferPre(TransferFunction& transfer)
{
    JointTransferPreNoAxis(transfer);
    transfer.Transfer(m_Axis, "m_Axis", kMetaSimpleView);
}

template <class TransferFunction>
void Joint::JointTransferPost(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}
} // namespace Vektu

// The point relative to the transform's world position, in its local axes and not scaled.
Vector3f GlobalToLocalUnscaledSpace(const Transform& transform, const Vector3f& point);
