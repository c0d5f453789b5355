#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <cstdint>
#include <limits>

namespace physicskit
{
class Actor;

// The maximum force and torque of a joint that never breaks: the largest finite float.
constexpr float kUnbreakable = std::numeric_limits<float>::max();

// What every joint is made from: the two actors it ties and a frame on each. A null actor stands
// for the world; at least one actor is a dynamic one. Each frame lies in its actor's frame (in
// the world for a null actor): the anchor, the joint axis and the normal, a direction at right
// angles to the axis (the kit makes it orthogonal). Frame 0 belongs to actor 0, frame 1 to actor 1;
// a joint holds its two frames together in the ways its kind says.
struct JointDescription
{
    Actor* actors[2] = {nullptr, nullptr};
    Vec3 localAnchor[2];
    Vec3 localAxis[2] = {Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.0f, 0.0f, 1.0f}};
    Vec3 localNormal[2] = {Vec3{1.0f, 0.0f, 0.0f}, Vec3{1.0f, 0.0f, 0.0f}};
    // The largest force and torque the joint applies before it breaks; positive.
    float maxForce = kUnbreakable;
    float maxTorque = kUnbreakable;
    void* userData = nullptr;

    // Two different actors, not both null, one of them dynamic; finite frames whose axis and
    // normal have a length and are not parallel; positive maxima.
    bool IsValid() const;
};

// The frame of a side as a pose in its actor's frame: the anchor, and a rotation that turns x onto
// the axis and y onto the normal made orthogonal to it. False when the side gives no frame.
bool MakeJointFrame(const JointDescription& description, int index, Pose* frame);

// A spring pulling towards a target, with a damper.
struct SpringDescription
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;

    // Finite, spring and damper not negative.
    bool IsValid() const;
};

// A motor driving towards a velocity with at most a force. A free-spinning motor only drives:
// it never brakes what moves faster than its target.
struct MotorDescription
{
    float velocityTarget = 0.0f;
    float maxForce = 0.0f;
    int freeSpin = 0;

    // Finite, the force not negative.
    bool IsValid() const;
};

// One end of a range of motion: where it lies, how much of the speed at which it is met comes
// back (restitution) and how hard it is.
struct JointLimitDescription
{
    float value = 0.0f;
    float restitution = 0.0f;
    // Kept for the caller: a limit is always hard.
    float hardness = 1.0f;

    // Finite, restitution and hardness in 0 to 1.
    bool IsValid() const;
};

struct JointLimitPairDescription
{
    JointLimitDescription low;
    JointLimitDescription high;

    // Two valid limits, the low one not above the high one.
    bool IsValid() const;
};

// How a joint whose frames drifted apart is put back after a step: not at all, when the anchors
// parted by more than its projection distance or it turned by more than its projection angle,
// or only when the anchors parted.
constexpr int kJointProjectionNone = 0;
constexpr int kJointProjectionDistanceAndAngle = 1;
constexpr int kJointProjectionDistance = 2;
} // namespace physicskit
