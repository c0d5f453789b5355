#pragma once

#include "Runtime/Math/Vector3f.h"

#include <vector>

class Collider;
class Rigidbody;

// One point of a recorded contact: the colliders of its two shapes (null for a shape released
// since the last step), its world position and the normal of its patch, pointing from the
// second shape towards the first.
struct ContactPoint
{
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Vector3f point;
    Vector3f normal;
};

// A pair of touching actors as a fixed step recorded it, until its messages are sent at the end
// of the same step. It refers to engine objects by address: nothing is destroyed in between.
// reversed tells whose side the message being delivered is for: false for A, true for B.
struct Collision
{
    // The kit's event bits: 2 began touching, 4 stopped, 8 touching.
    int status = 0;
    bool reversed = false;
    // Null for an actor without a rigid body.
    Rigidbody* rigidbodyA = nullptr;
    Rigidbody* rigidbodyB = nullptr;
    // The collider of each actor's first shape; null for an actor without shapes.
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Vector3f impactForceSum;
    Vector3f frictionForceSum;
    // A's linear velocity minus B's as they met; an actor without a body counts as still.
    Vector3f relativeVelocity;
    std::vector<ContactPoint> contacts;
};
