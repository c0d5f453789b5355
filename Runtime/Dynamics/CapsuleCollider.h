#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector2f.h"

// A capsule collider (class 136): a capsule of a total height (caps included) and a radius along
// one axis of the game object (0 x, 1 y, 2 z; any other value is y) about a centre. Its height
// scales with the transform's y scale and its radius with the larger of the x and z scales,
// whichever axis it lies along.
class CapsuleCollider : public Collider
{
    REGISTER_DERIVED_CLASS(CapsuleCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    CapsuleCollider(MemLabelId label, ObjectCreationMode mode);

    // With a shape, hands the stored radius, height, centre and direction to it.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // Fits the game object's local bounds when it has any; the direction stays.
    void SmartReset() override;
    // The box around the scaled capsule as it lies.
    AABB GetBounds() override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& self, Transform& parent,
                                                Matrix4x4f& out) override;
    void TransformChanged(int mask) override;
    // Places the static actor itself.
    void FetchPoseFromTransform() override;
    physicskit::CcdSkeleton* CreateCCDSkeleton(float scale) override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction);
    // The kit capsule's radius and its height between the centres of its caps, each at least
    // 1e-5.
    Vector2f GetGlobalExtents() const;
    // The capsule's world pose: the kit capsule lies along its own y axis.
    Matrix4x4f CalculateTransform() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius", kMetaSimpleView);
        transfer.Transfer(m_Height, "m_Height", kMetaSimpleView);
        transfer.Transfer(m_Direction, "m_Direction");
        transfer.Transfer(m_Center, "m_Center");
    }

private:
    Quaternionf GetDirectionRotation() const;
    void ApplySize();

    float m_Radius;
    float m_Height;
    int m_Direction;
    Vector3f m_Center;
};
