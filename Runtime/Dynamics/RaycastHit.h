#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

class Collider;

// One hit of a ray or a sweep: the script RaycastHit has the same fields in this order, with a
// managed collider reference in the last one.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // The hit triangle on a mesh shape.
    uint32_t faceID = 0;
    float distance = 0.0F;
    // Where in that triangle.
    Vector2f uv;
    Collider* collider = nullptr;
};

// The kit's hit on the shape as the engine's: the collider is the shape's user data.
void KitToRaycastHit(const physicskit::RaycastHit& kitHit, const physicskit::Shape& shape,
                     RaycastHit& hit);
// The kit's sweep hit as the engine's: the distance is the share of the motion travelled times
// the sweep's length; a sweep gives no place in a triangle.
void KitToRaycastHit(const physicskit::SweepHit& kitHit, float sweepLength, RaycastHit& hit);
