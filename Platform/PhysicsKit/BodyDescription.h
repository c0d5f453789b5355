#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <cstdint>

namespace physicskit
{
// The flags of a dynamic actor's body.
enum BodyFlag : uint32_t
{
    kBodyDisableGravity = 1,
    // Frozen axes of motion, in world space: the body neither moves nor turns along them.
    kBodyFrozenPositionX = 2,
    kBodyFrozenPositionY = 4,
    kBodyFrozenPositionZ = 8,
    kBodyFrozenRotationX = 16,
    kBodyFrozenRotationY = 32,
    kBodyFrozenRotationZ = 64,
    kBodyFrozen = 0x7E,
    // Moved only by the caller; forces and contacts never move it, and it pushes what it meets.
    kBodyKinematic = 0x80,
    // Kept for the caller.
    kBodyVisualization = 0x100,
    kBodyEnergySleepTest = 0x800,
};

// How long, in seconds, a body that moves slower than its sleep velocities stays awake.
constexpr float kDefaultWakeUpCounter = 0.4f;

// The body of a dynamic actor: what a new one starts from, and what a live one saves so that it
// can be made again elsewhere with the same state. Values of -1 stand for the SDK's.
struct BodyDescription
{
    // The centre of mass and the principal axes of inertia, in the actor's frame.
    Pose massLocalPose;
    // The inertia about the principal axes.
    Vec3 massSpaceInertia;
    float mass = 0.0f;
    Vec3 linearVelocity;
    Vec3 angularVelocity;
    float wakeUpCounter = kDefaultWakeUpCounter;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f;
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    // Kept for the caller; sleeping is judged by the sleep velocities.
    float sleepEnergyThreshold = -1.0f;
    int solverIterationCount = 4;
    uint32_t flags = kBodyVisualization | kBodyEnergySleepTest;

    // A positive finite mass, finite non-negative inertia, damping and wake-up counter, finite
    // velocities, a valid mass pose, thresholds that are -1 or not negative and at least one
    // solver iteration.
    bool IsValid() const;
};

// How a force acts.
enum ForceMode
{
    // Over the next step, scaled by the inverse mass.
    kForceModeForce = 0,
    // At once, scaled by the inverse mass.
    kForceModeImpulse = 1,
    // At once, as a change of velocity.
    kForceModeVelocityChange = 2,
    // The impulse and the velocity change spread over the next step.
    kForceModeSmoothImpulse = 3,
    kForceModeSmoothVelocityChange = 4,
    // Over the next step, as an acceleration.
    kForceModeAcceleration = 5,
};
} // namespace physicskit
