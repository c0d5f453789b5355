/*
 * Converts joint settings, with angles in degrees, into the physics kit's records, with angles in
 * radians. Each function fills a new record from its arguments and keeps no state, so the order of
 * calls does not matter. The soft limits build on one another: the distance form copies the four
 * values, the angle form replaces the limit with radians, and the twist pair joins two angle
 * forms.
 */
#include "Runtime/Dynamics/JointValues.h"

#include "Runtime/Math/ScalarMath.h"

#include <utility>

physicskit::SpringDescription ToKit(const JointSpring& spring)
{
    physicskit::SpringDescription description;
    description.spring = spring.spring;
    description.damper = spring.damper;
    description.targetValue = Deg2Rad(spring.targetPosition);
    return description;
}

physicskit::MotorDescription ToKit(const JointMotor& motor)
{
    physicskit::MotorDescription description;
    description.velocityTarget = Deg2Rad(motor.targetVelocity);
    description.maxForce = motor.force;
    description.freeSpin = motor.freeSpin;
    return description;
}

physicskit::JointLimitPairDescription ToKit(const JointLimits& limits)
{
    physicskit::JointLimitPairDescription pair;
    pair.low = physicskit::JointLimitDescription{Deg2Rad(limits.min), limits.minBounce,
                                                 limits.minHardness};
    pair.high = physicskit::JointLimitDescription{Deg2Rad(limits.max), limits.maxBounce,
                                                  limits.maxHardness};
    // Whole records are exchanged, so each bound keeps its own bounce and hardness: min 90 and max
    // -90 give low -1.571 with maxBounce and high 1.571 with minBounce.
    if (pair.low.value > pair.high.value)
        std::swap(pair.low, pair.high);
    return pair;
}

physicskit::SoftLimitDescription ToKit(const SoftJointLimit& limit)
{
    return physicskit::SoftLimitDescription{limit.limit, limit.bounciness, limit.spring,
                                            limit.damper};
}

physicskit::SoftLimitDescription ToKitAngle(const SoftJointLimit& limit)
{
    physicskit::SoftLimitDescription description = ToKit(limit);
    // Only the limit is an angle; bounce, spring and damper pass through as they are.
    description.value = Deg2Rad(limit.limit);
    return description;
}

physicskit::SoftLimitPairDescription ToKitTwist(const SoftJointLimit& low,
                                                const SoftJointLimit& high)
{
    physicskit::SoftLimitPairDescription pair{ToKitAngle(low), ToKitAngle(high)};
    if (pair.low.value > pair.high.value)
        std::swap(pair.low, pair.high);
    return pair;
}

physicskit::SixAxisDriveDescription ToKit(const JointDrive& drive)
{
    return physicskit::SixAxisDriveDescription{drive.mode, drive.positionSpring,
                                               drive.positionDamper, drive.maximumForce};
}
