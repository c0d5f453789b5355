#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <cstdint>

namespace physicskit
{
class Actor;
class Shape;

// The shape of an actor a sweep result of the simulation lies on, and the triangle on a mesh
// (0 elsewhere); null when the result names no shape of the actor (for the kit's own sources
// only).
Shape* SweptShapeOf(const Actor& actor, const btCollisionWorld::LocalShapeInfo* info,
                    uint32_t* faceIndex);
} // namespace physicskit
