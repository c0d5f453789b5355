#pragma once

#include "Runtime/Dynamics/Collider.h"

// A ray collider (class 140): a ray of a length along the game object's y axis, as a kit capsule
// of almost no radius flagged as swept. Its length scales with the transform's y scale only; it
// never adds mass to its body and keeps its body until it is created again.
class RaycastCollider : public Collider
{
    REGISTER_DERIVED_CLASS(RaycastCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    RaycastCollider(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    // With a shape, hands the stored length and centre to it.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // Fits the game object's local bounds when it has any.
    void SmartReset() override;
    // The capsule's radius is that of a trigger or of a ray as the collider is when created.
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& self, Transform& parent,
                                                Matrix4x4f& out) override;
    // Moves the shape and scales the ray, without looking for another body.
    void TransformChanged(int mask) override;
    // Places the static actor itself.
    void FetchPoseFromTransform() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetLength() const { return m_Length; }
    void SetLength(float length);
    // At least 1e-5.
    float GetGlobalLength() const;
    // The capsule's world pose, half the length below the centre and turned to point down.
    Matrix4x4f CalculateTransform() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Align();
        transfer.Transfer(m_Center, "m_Center", kMetaSimpleView);
        transfer.Transfer(m_Length, "m_Length", kMetaSimpleView);
    }

private:
    Vector3f m_Center;
    float m_Length;
};
