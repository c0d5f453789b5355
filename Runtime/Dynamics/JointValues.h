#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <cstdint>

// The settings of a hinge's spring, motor and limits, of a wheel's suspension spring, and the soft
// limits and drives of the six-axis joints, in degrees where they are angles. Each is stored as a
// record of its own name and handed to the physics kit in radians.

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

// A soft limit of a six-axis joint: an angle in degrees, or a distance for the linear limit, with
// the bounce of a hard limit and the spring and damper of a soft one.
struct SoftJointLimit
{
    float limit = 0.0F;
    float bounciness = 0.0F;
    float spring = 0.0F;
    float damper = 0.0F;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", kMetaSimpleView);
        transfer.Transfer(bounciness, "bounciness", kMetaSimpleView);
        transfer.Transfer(spring, "spring", kMetaSimpleView);
        transfer.Transfer(damper, "damper", kMetaSimpleView);
    }
    static const char* GetTypeString() { return "SoftJointLimit"; }
};

// A drive of a six-axis joint: the mode's bits choose the targets it follows (1 the position,
// 2 the velocity); a torque limit for an angular drive.
struct JointDrive
{
    int32_t mode = 0;
    float positionSpring = 0.0F;
    float positionDamper = 0.0F;
    float maximumForce = 0.0F;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Declared only: every version is read the same way.
        transfer.SetVersion(2);
        transfer.Transfer(mode, "mode", kMetaSimpleView);
        transfer.Transfer(positionSpring, "positionSpring", kMetaSimpleView);
        transfer.Transfer(positionDamper, "positionDamper", kMetaSimpleView);
        transfer.Transfer(maximumForce, "maximumForce", kMetaSimpleView);
    }
    static const char* GetTypeString() { return "JointDrive"; }
};

// The kit's records, angles in radians. Limits whose low value lies above the high one are
// handed over exchanged, each with its bounce and hardness.
physicskit::SpringDescription ToKit(const JointSpring& spring);
physicskit::MotorDescription ToKit(const JointMotor& motor);
physicskit::JointLimitPairDescription ToKit(const JointLimits& limits);
// The limit as it is (a distance), or its angle in radians.
physicskit::SoftLimitDescription ToKit(const SoftJointLimit& limit);
physicskit::SoftLimitDescription ToKitAngle(const SoftJointLimit& limit);
// A twist range from the two angle limits, exchanged whole when low lies above high.
physicskit::SoftLimitPairDescription ToKitTwist(const SoftJointLimit& low,
                                                const SoftJointLimit& high);
physicskit::SixAxisDriveDescription ToKit(const JointDrive& drive);
