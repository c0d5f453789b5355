#pragma once

#include "Platform/PhysicsKit/JointDescription.h"
#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/TireFunction.h"

#include <cstdint>

namespace physicskit
{
class Shape;

// The flags of a wheel.
enum WheelFlag : uint32_t
{
    // The tire functions take the slips as velocities of the tire over the ground (m/s): across
    // the wheel and along its rolling direction. Without them they take the slip angle (radians)
    // and the slip ratio.
    kWheelLateralSlipVelocity = 2,
    kWheelLongitudinalSlipVelocity = 4,
};

// A ray-cast wheel: the settings of a wheel shape. The shape's pose is the top of the
// suspension; the wheel hangs below it along the shape's -y, spins about its x and rolls along its
// z, both turned about y by the steer angle (radians).
struct WheelDescription
{
    float radius = 1.0f;
    float suspensionTravel = 1.0f;
    // The target value is the share of the travel compressed at which the spring pushes nothing.
    SpringDescription suspension;
    // The inverse of the wheel's moment of inertia about its axle.
    float inverseWheelMass = 1.0f;
    uint32_t wheelFlags = 0;
    TireFunctionDescription longitudinalTireFunction;
    TireFunctionDescription lateralTireFunction;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;

    // Finite values; radius, travel, inverse wheel mass and brake torque not negative; a valid
    // suspension and valid tire functions.
    bool IsValid() const;
};

// Where the wheel touches the ground, in world space. The longitudinal direction is the rolling
// direction laid onto the ground, the lateral one the normal crossed with it. The slips are the
// tire functions' inputs; the contact force is the suspension's push.
struct WheelContact
{
    Shape* ground = nullptr;
    Vec3 point;
    Vec3 normal;
    Vec3 longitudinalDirection;
    Vec3 lateralDirection;
    float contactForce = 0.0f;
    float longitudinalSlip = 0.0f;
    float lateralSlip = 0.0f;
};

// The wheel of a wheel shape (Shape::GetWheel). Before each sub-step of its awake body it casts a
// ray from the suspension's top down over travel and radius against the shapes the wheel's shape
// collides with (not its own actor's), pushes the body from the ground by the suspension spring
// and damper, turns the axle by motor torque, brake and the tire's reaction, and passes the tire
// forces of the two slips through the contact; the ground, when dynamic, gets the opposite push.
// Each push is at most what stops the motion it works against within the sub-step. Values the
// description would refuse are refused with a report.
class Wheel : public KitAllocated
{
public:
    Wheel(Shape& shape, const WheelDescription& description);

    Shape& GetShape() const { return m_Shape; }
    // The settings, as a description from which the same wheel can be made again.
    void SaveToDescription(WheelDescription* description) const;

    float GetRadius() const { return m_Settings.radius; }
    void SetRadius(float radius);
    float GetSuspensionTravel() const { return m_Settings.suspensionTravel; }
    void SetSuspensionTravel(float travel);
    SpringDescription GetSuspension() const { return m_Settings.suspension; }
    void SetSuspension(const SpringDescription& suspension);
    float GetInverseWheelMass() const { return m_Settings.inverseWheelMass; }
    void SetInverseWheelMass(float inverseMass);
    uint32_t GetWheelFlags() const { return m_Settings.wheelFlags; }
    void SetWheelFlags(uint32_t flags) { m_Settings.wheelFlags = flags; }
    TireFunctionDescription GetLongitudinalTireFunction() const
    {
        return m_Settings.longitudinalTireFunction;
    }
    void SetLongitudinalTireFunction(const TireFunctionDescription& function);
    TireFunctionDescription GetLateralTireFunction() const
    {
        return m_Settings.lateralTireFunction;
    }
    void SetLateralTireFunction(const TireFunctionDescription& function);
    float GetMotorTorque() const { return m_Settings.motorTorque; }
    void SetMotorTorque(float torque);
    float GetBrakeTorque() const { return m_Settings.brakeTorque; }
    void SetBrakeTorque(float torque);
    float GetSteerAngle() const { return m_Settings.steerAngle; }
    void SetSteerAngle(float radians);
    // Radians per second, positive rolling forward.
    float GetAxleSpeed() const { return m_AxleSpeed; }
    void SetAxleSpeed(float speed);

    // The ground touched at the last sub-step (null for none) and, when asked, the contact.
    Shape* GetContact(WheelContact* contact) const;

    // For the kit's own parts: a sub-step of the seconds, first the suspensions of all the
    // body's wheels (so no tire reads another's push half done), then their tires; and a shape
    // that goes away.
    void Suspend(float substep);
    void Grip(float substep);
    void ForgetGround(const Shape& shape);

private:
    // False, with a report, when the value does not hold.
    bool Accepts(bool holds, const char* what) const;
    // The longitudinal and lateral tire inputs of the contact for the rolling and sideways
    // velocities of the tire over the ground.
    float LongitudinalSlip(float slipVelocity, float groundSpeed) const;
    float LateralSlip(float sidewaysVelocity, float groundSpeed) const;
    void TurnAxle(float torque, float substep);
    void ApplyBrake(float substep);

    Shape& m_Shape;
    WheelDescription m_Settings;
    float m_AxleSpeed;
    WheelContact m_Contact;
};
} // namespace physicskit
