/*
 * Judges whether a body description can be used, testing its numbers against their ranges and
 * changing nothing.
 */
#include "Platform/PhysicsKit/BodyDescription.h"

#include <cmath>

namespace physicskit
{
namespace
{
bool IsNonNegative(float value)
{
    return std::isfinite(value) && value >= 0.0f;
}

// -1 stands for the SDK's value.
bool IsThreshold(float value)
{
    // The -1 must match exactly: -0.5 is refused, while 0 passes as a value of its own.
    return value == -1.0f || IsNonNegative(value);
}
} // namespace

bool BodyDescription::IsValid() const
{
    // The qualifier is needed because this member's name hides the free function that checks a
    // pose.
    return physicskit::IsValid(massLocalPose) && IsFinite(massSpaceInertia) &&
           massSpaceInertia.x >= 0.0f && massSpaceInertia.y >= 0.0f && massSpaceInertia.z >= 0.0f &&
           std::isfinite(mass) && mass > 0.0f && IsFinite(linearVelocity) &&
           IsFinite(angularVelocity) && IsNonNegative(wakeUpCounter) &&
           IsNonNegative(linearDamping) && IsNonNegative(angularDamping) &&
           IsThreshold(maxAngularVelocity) && IsThreshold(sleepLinearVelocity) &&
           IsThreshold(sleepAngularVelocity) && IsThreshold(sleepEnergyThreshold) &&
           solverIterationCount >= 1;
}
} // namespace physicskit
