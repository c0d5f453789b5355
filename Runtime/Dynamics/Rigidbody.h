#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <vector>

struct InterpolationInfo;
class Transform;

// How the frame update shows a body between fixed steps.
enum RigidbodyInterpolation
{
    kNoInterpolation = 0,
    kInterpolate = 1,
    kExtrapolate = 2,
};

// The rigid body (class 54): makes its game object a simulated body, one dynamic actor of the
// physics kit. The colliders of the game object and of descendants without a nearer body attach
// their shapes to it; the fixed step writes the actor's pose back into the transform. A few
// settings are stored; everything else lives on the actor and is read back from it. An active
// game object's body is in the active scene (filed by its depth for the write-back, with an
// interpolation record when a mode is set); an inactive one's waits in the inactive scene with
// its state. Values the kit cannot take never reach it: a mass is at least 1e-7, damping not
// negative, and what is not finite is refused with an error. Main thread only.
class Rigidbody : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(Rigidbody, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef ListNode<Rigidbody> SortedNode;
    // The stored constraint bits: the kit's frozen axes.
    static constexpr int kConstraintMask = 0x7E;
    static constexpr int kFreezeRotation = 0x70;
    // The smallest mass a body takes.
    static constexpr float kMinimumMass = 1e-7F;
    // How long a woken body stays awake at least (20 steps of 0.02 s).
    static constexpr float kWakeUpCounter = 0.39999998F;

    Rigidbody(MemLabelId label, ObjectCreationMode mode);
    // Releases the actor; the colliders' shapes go with it.
    ~Rigidbody() override;

    // Registers the transform-changed message.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(DeactivateOperation operation) override;

    // Makes the actor in the active scene (activate) or the inactive one, carrying the body's
    // state over from the other scene; nothing when it is there already.
    void Create(bool activate);
    // Releases the actor; the colliders on it are built again, ignoring this body, when asked.
    void CleanupInternal(bool recreateColliders);
    // Mass, centre of mass and inertia from the solid shapes while the distribution is implicit.
    void UpdateMassDistribution();
    // The transform's world pose into the actor (a kinematic body's pose is then the
    // transform's to drive).
    void FetchPoseFromTransform();
    void TransformChanged(int mask);
    void UpdateInterpolationNode();
    // Files the body by its transform's depth, parents before children.
    void UpdateSortedBody();

    physicskit::Actor* GetActor() const { return m_Actor; }
    bool IsInActiveScene() const { return m_ActiveScene; }
    bool GetTransformDrivesPose() const { return m_TransformDrivesPose != 0; }
    InterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo; }
    bool GetImplicitMassDistribution() const { return m_ImplicitMassDistribution; }

    void SetMass(float mass);
    float GetMass() const;
    void SetDensity(float density);
    void SetDrag(float drag);
    float GetDrag() const;
    void SetAngularDrag(float drag);
    float GetAngularDrag() const;
    void SetUseGravity(bool use);
    bool GetUseGravity() const;
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const;
    void SetConstraints(int constraints);
    int GetConstraints() const;
    void SetFreezeRotation(bool freeze);
    bool GetFreezeRotation() const;
    // 0 discrete, 1 continuous, 2 continuous against moving bodies too.
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetInterpolation(RigidbodyInterpolation mode);
    int GetInterpolation() const { return m_Interpolate; }

    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetMaxAngularVelocity(float maximum);
    float GetMaxAngularVelocity() const;
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const;
    void SetSleepVelocity(float velocity);
    float GetSleepVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    // Setting any of the three makes the distribution explicit for good.
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetCenterOfMass() const;
    Vector3f GetWorldCenterOfMass() const;
    void SetInertiaTensor(const Vector3f& inertia);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    Quaternionf GetInertiaTensorRotation() const;

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    // Teleports.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    // A kinematic body moves there during the next step; another one teleports.
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);

    // Modes 0 to 5: force, impulse, velocity change, their smooth forms, acceleration. Nothing
    // on a kinematic body.
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void AddExplosionForce(float force, const Vector3f& position, float radius,
                           float upwardsModifier, int mode);
    // The point of the shapes' world bounds nearest to the point, and its squared distance.
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest,
                              float& squaredDistance) const;
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& localPoint) const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const;
    void SetUseConeFriction(bool use);
    bool GetUseConeFriction() const;

    // The whole body swept along the unit direction; a distance of +infinity sweeps 1,000,000.
    bool SweepTest(const Vector3f& direction, float distance, RaycastHit& hit);
    // Every hit, at most 128, in the kit's order. The vector is shared by every call and valid
    // until the next one.
    const std::vector<RaycastHit>& SweepTestAll(const Vector3f& direction, float distance);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);
    Transform& GetTransform() const;
    // The stored values as the kit can take them.
    void SanitizeStoredValues();
    void FillNewBody(physicskit::BodyDescription& body) const;
    // Forces act on a body with an actor that is not kinematic.
    bool IsPushable() const;
    // Disables interpolation until the next fixed step.
    void SuspendInterpolation();
    int SweepActor(const Vector3f& direction, float distance, uint32_t flags,
                   physicskit::SweepHit* hits, int capacity);

    SortedNode m_SortedNode;
    physicskit::Actor* m_Actor;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_ActiveScene;
    bool m_ImplicitMassDistribution;
    bool m_UseGravity;
    bool m_IsKinematic;
    int m_Constraints;
    int m_CollisionDetection;
    int m_AppliedCollisionDetection;
    uint8_t m_Interpolate;
    int m_TransformDrivesPose;
    InterpolationInfo* m_InterpolationInfo;
};

template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", kMetaSimpleView);
    transfer.Transfer(m_Drag, "m_Drag", kMetaSimpleView);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", kMetaSimpleView);
    transfer.Transfer(m_UseGravity, "m_UseGravity", kMetaSimpleView);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", kMetaHidden | kMetaBitMask);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    if (transfer.IsReading())
        SanitizeStoredValues();
}
