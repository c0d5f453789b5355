#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/JointValues.h"

// The force a tire passes for a slip, as a curve: rising to the extremum value at the extremum
// slip, falling to the asymptote value at the asymptote slip and flat beyond, times the stiffness
// factor. The kit's tire function one to one.
struct WheelFrictionCurve
{
    float extremumSlip = 1.0F;
    float extremumValue = 0.02F;
    float asymptoteSlip = 2.0F;
    float asymptoteValue = 0.01F;
    float stiffnessFactor = 1000000.0F;

    bool operator!=(const WheelFrictionCurve& other) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "extremumSlip", kMetaSimpleView);
        transfer.Transfer(extremumValue, "extremumValue", kMetaSimpleView);
        transfer.Transfer(asymptoteSlip, "asymptoteSlip", kMetaSimpleView);
        transfer.Transfer(asymptoteValue, "asymptoteValue", kMetaSimpleView);
        transfer.Transfer(stiffnessFactor, "stiffnessFactor", kMetaSimpleView);
    }
    static const char* GetTypeString() { return "WheelFrictionCurve"; }
};

// Where a wheel touches the ground, in world space: the directions are the kit's rolling and
// sideways directions on the ground, the force the suspension's push, the slips the tire
// functions' inputs, and the collider the ground's.
struct WheelHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0.0F;
    float forwardSlip = 0.0F;
    float sidewaysSlip = 0.0F;
    Collider* collider = nullptr;
};

// A wheel collider (class 146): a ray-cast wheel of the kit at a point of the nearest active
// rigid body up the hierarchy, hanging below its centre by the suspension travel, with the
// suspension spring, the two friction curves and a wheel mass. Radius and travel are scaled by
// the transform's y scale. Motor torque, brake torque and steer angle live only in the kit shape:
// they read 0 without one and start at 0 in a new one. Every setter hands its value to a live
// shape and wakes its body. Without a body there is no shape, only an error. The wheel's shape
// takes the scene's friction-free material, so the body's contact friction does not act on top of
// the tire's. Main thread only.
class WheelCollider : public Collider
{
    REGISTER_DERIVED_CLASS(WheelCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    // The smallest mass, radius and suspension distance the kit receives.
    static constexpr float kMinMass = 0.00001F;
    static constexpr float kMinSize = 0.00001F;

    WheelCollider(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    // With a shape, hands every stored setting to it again, then creates it when due; a shape
    // that was there keeps the friction-free material.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Always the friction-free material: the tire model does the wheel's friction, whatever
    // material a script gives the collider.
    int GetMaterialIndex() const override;
    void Reset() override;
    // Fits the game object's local bounds when it has any.
    void SmartReset() override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& self, Transform& parent,
                                                Matrix4x4f& out) override;
    void TransformChanged(int mask) override;
    void FetchPoseFromTransform() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const JointSpring& spring);
    float GetMass() const { return m_Mass; }
    // At least kMinMass.
    void SetMass(float mass);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    float GetMotorTorque() const;
    void SetMotorTorque(float torque);
    float GetBrakeTorque() const;
    void SetBrakeTorque(float torque);
    // Degrees.
    float GetSteerAngle() const;
    void SetSteerAngle(float degrees);

    bool IsGrounded() const;
    // Revolutions per minute.
    float GetRpm() const;
    // False, hit untouched, without a shape or a ground.
    bool GetGroundHit(WheelHit& hit) const;
    // Scaled by the y scale, at least kMinSize.
    float GetGlobalRadius() const;
    float GetGlobalSuspensionDistance() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // A wheel stores neither material nor trigger setting.
        Vektu::Component::Transfer(transfer);
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Radius, "m_Radius", kMetaSimpleView);
        transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", kMetaSimpleView);
        transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", kMetaSimpleView);
        transfer.Transfer(m_Mass, "m_Mass", kMetaSimpleView);
        transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
        transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
        TransferEnabled(transfer);
    }

private:
    physicskit::Wheel* GetWheel() const;
    void WakeActor();

    Vector3f m_Center;
    JointSpring m_SuspensionSpring;
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius;
    float m_SuspensionDistance;
    float m_Mass;
};
