#pragma once

#include "Runtime/Dynamics/Collider.h"

// A sphere collider (class 135): a sphere of the given radius about a centre in the game
// object's space, as a kit sphere whose radius is scaled by the largest of the transform's lossy
// scales.
class SphereCollider : public Collider
{
    REGISTER_DERIVED_CLASS(SphereCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    SphereCollider(MemLabelId label, ObjectCreationMode mode);

    // With a shape, hands the stored radius and centre to it.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // Fits the game object's local bounds when it has any.
    void SmartReset() override;
    // The scaled sphere, the same size on every axis.
    AABB GetBounds() override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& self, Transform& parent,
                                                Matrix4x4f& out) override;
    void TransformChanged(int mask) override;
    void FetchPoseFromTransform() override;
    physicskit::CcdSkeleton* CreateCCDSkeleton(float scale) override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    // At least 1e-5.
    float GetScaledRadius() const;
    Vector3f GetGlobalCenter() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Radius, "m_Radius", kMetaSimpleView);
        transfer.Transfer(m_Center, "m_Center");
    }

private:
    void ApplyRadius();

    float m_Radius;
    Vector3f m_Center;
};
