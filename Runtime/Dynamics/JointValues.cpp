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
    if (pair.low.value > pair.high.value)
        std::swap(pair.low, pair.high);
    return pair;
}
