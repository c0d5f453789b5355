#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Utilities/LinkedList.h"

// A character controller (class 143): moves its game object without rigid-body dynamics, as the
// upright capsule of a kit controller that slides along walls, climbs steps up to its step offset
// and refuses slopes steeper than its slope limit. Its shape is the one shape of the kit
// controller's kinematic actor, which has no user data, so the controller never joins a rigid
// body. It has a kit controller exactly while its game object is active and it is enabled (and
// the kit took it); it is then in the list of controllers whose positions are written back into
// their transforms once per frame. Scripts that handle "OnControllerColliderHit" hear of every
// shape a move touched. Main thread only.
class CharacterController : public Collider
{
    REGISTER_DERIVED_CLASS(CharacterController, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    // The bits of the collision flags of a move.
    enum
    {
        kCollidedSides = 1,
        kCollidedAbove = 2,
        kCollidedBelow = 4,
    };

    CharacterController(MemLabelId label, ObjectCreationMode mode);
    // Releases the kit controller a destroyed component still has.
    ~CharacterController() override;

    // Creates the kit controller anew when the game object is active, then the collider's own
    // loading (which releases it again when the controller is disabled).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // Fits the game object's local bounds when it has any; the centre stays.
    void SmartReset() override;
    // A cube about the centre whose half size is the scaled radius.
    AABB GetBounds() override;
    // Makes the kit controller anew at the transform (the body to ignore is not used): it stays
    // without one when the kit refuses.
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    // Releases the kit controller; the kit owns the shape.
    void Cleanup() override;
    // A new scale sizes the kit controller, a new position places it and ends the fall; a turn
    // changes nothing.
    void TransformChanged(int mask) override;

    // Moves by the motion; the collision flags. Scripts handling "OnControllerColliderHit" hear of
    // each shape touched, immediate destruction refused meanwhile; one that disables the
    // controller ends the move at once, leaving the last move's flags and velocity. Without a kit
    // controller, 0 and nothing changes.
    unsigned int Move(const Vector3f& motion);
    // Moves at the speed along x and z under gravity, for the frame's time; in the air the
    // horizontal speed of the last grounded call goes on. Whether it is grounded.
    bool SimpleMove(const Vector3f& speed);
    bool IsGrounded() const { return (m_CollisionFlags & kCollidedBelow) != 0; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    unsigned int GetCollisionFlags() const { return m_CollisionFlags; }

    const Vector3f& GetCenter() const { return m_Center; }
    // Makes the kit controller anew when there is one.
    void SetCenter(const Vector3f& center);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    // Whether other objects meet the controller's shape.
    void SetDetectCollisions(bool detect);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetSkinWidth() const { return m_SkinWidth; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    // The kit controller while there is one.
    physicskit::CapsuleController* GetKitController() const { return m_Controller; }

    // The centre in world space.
    Vector3f GetWorldCenterPosition() const;
    // The scaled radius and the height between the hemisphere centres, each at least 1e-5.
    Vector2f GetGlobalExtents() const;

    // Once per frame: the kit's filtered positions into the transforms of every controller, in
    // the order they were made, which the other components of their game objects hear of.
    static void UpdateControllers();
    // Every controller releases its kit controller (before the kit's manager goes).
    static void ReleaseKitControllers();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The collider's material, trigger and enabled fields are not stored for this class.
        Vektu::Component::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Height, "m_Height", kMetaSimpleView);
        transfer.Transfer(m_Radius, "m_Radius", kMetaSimpleView);
        transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", kMetaSimpleView);
        transfer.Transfer(m_StepOffset, "m_StepOffset", kMetaSimpleView);
        transfer.Transfer(m_SkinWidth, "m_SkinWidth", kMetaSimpleView);
        transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
        transfer.Transfer(m_Center, "m_Center");
    }

private:
    // Sends the hits the move recorded; false when a script took the kit controller away.
    bool SendControllerColliderHits();
    void ApplySize();

    physicskit::CapsuleController* m_Controller;
    float m_MinMoveDistance;
    float m_SkinWidth;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_Height;
    float m_Radius;
    Vector3f m_Center;
    bool m_DetectCollisions;
    float m_VerticalSpeed;
    Vector3f m_Velocity;
    Vector3f m_LastSimpleMoveVelocity;
    unsigned int m_CollisionFlags;
    ListNode<CharacterController> m_Node;
};
