#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <cstdint>

// The settings of a hinge's spring, motor and limits, and of a wheel's suspension spring, in
// degrees where they are angles. Each is stored as a record of its own name and handed to the
// physics kit in radians.

// A spring pulling towards a rest angle (for a hinge), with a damper.
struct JointSpring
{
    float spring = 0.0F;
    float damper = 0.0F;
    float targetPosition = 0.0F;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", kMetaSimpleView);
        transfer.Transfer(damper, "damper", kMetaSimpleView);
        transfer.Transfer(targetPosition, "targetPosition", kMetaSimpleView);
    }
    static const char* GetTypeString() { return "JointSpring"; }
};

// A motor driving towards an angular velocity in degrees per second with at most a force; a
// free-spinning one (1) never brakes.
struct JointMotor
{
    float targetVelocity = 0.0F;
    float force = 0.0F;
    int32_t freeSpin = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", kMetaSimpleView);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", kMetaCheckBox);
    }
    static const char* GetTypeString() { return "JointMotor"; }
};

// Angle limits in degrees with the bounce at each; the hardness values reach the kit but are
// never stored.
struct JointLimits
{
    float min = 0.0F;
    float minBounce = 0.0F;
    float minHardness = 0.0F;
    float max = 0.0F;
    float maxBounce = 0.0F;
    float maxHardness = 0.0F;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", kMetaSimpleView);
        transfer.Transfer(max, "max", kMetaSimpleView);
        transfer.Transfer(minBounce, "minBounce", kMetaSimpleView);
        transfer.Transfer(maxBounce, "maxBounce", kMetaSimpleView);
    }
    static const char* GetTypeString() { return "JointLimits"; }
};

// The kit's records, angles in radians. Limits whose low value lies above the high one are
// handed over exchanged, each with its bounce and hardness.
physicskit::SpringDescription ToKit(const JointSpring& spring);
physicskit::MotorDescription ToKit(const JointMotor& motor);
physicskit::JointLimitPairDescription ToKit(const JointLimits& limits);
