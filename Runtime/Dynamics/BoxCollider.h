#pragma once

#include "Runtime/Dynamics/Collider.h"

// A box collider (class 65): a box of the given size about a centre, both in the game object's
// space, as a kit box whose half sizes are scaled by the transform's lossy scale (a negative
// size or scale acts as the positive one).
class BoxCollider : public Collider
{
    REGISTER_DERIVED_CLASS(BoxCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    BoxCollider(MemLabelId label, ObjectCreationMode mode);

    // With a shape, hands the stored size and centre to it.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // Fits the game object's local bounds when it has any.
    void SmartReset() override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& self, Transform& parent,
                                                Matrix4x4f& out) override;
    void TransformChanged(int mask) override;
    void FetchPoseFromTransform() override;
    physicskit::CcdSkeleton* CreateCCDSkeleton(float scale) override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    // The kit box's half sizes.
    Vector3f GetGlobalExtents() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Size, "m_Size", kMetaSimpleView);
        transfer.Transfer(m_Center, "m_Center");
    }

private:
    void ApplySize();

    Vector3f m_Center;
    Vector3f m_Size;
};
