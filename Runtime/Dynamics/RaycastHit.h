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
    // Where in that triangle: the point is (1 - u - v) a + u b + v c of its corners.
    Vector2f uv;
    Collider* collider = nullptr;
};

// The kit's hit on the shape as the engine's: the collider is the shape's user data.
void KitToRaycastHit(const physicskit::RaycastHit& kitHit, const physicskit::Shape& shape,
                     RaycastHit& hit);
// The kit's sweep hit as the engine's: the distance is the share of the motion travelled times
// the sweep's length; a sweep gives no place in a triangle.
void KitToRaycastHit(const physicskit::SweepHit& kitHit, float sweepLength, RaycastHit& hit);

// The texture coordinate of the first set (channel 0) or the second (channel 1) at a hit on the
// collider: on a mesh collider the hit triangle's corners weighted by the hit's uv, the second
// set falling back to the first when the mesh has none; on a terrain collider the point's place
// on the terrain; (0, 0) for any other collider, for none, and for a triangle the mesh lacks.
Vector2f CalculateRaycastTexcoord(const Collider* collider, const Vector2f& uv,
                                  const Vector3f& point, uint32_t faceID, int channel);
