#pragma once

#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <cstddef>

// VektuEngine.ContactPoint as scripts hold it: the same fields in the same order, the colliders
// as their managed twins.
struct ScriptContactPoint
{
    Vector3f point;
    Vector3f normal;
    MonoObject* thisCollider;
    MonoObject* otherCollider;
};

// The instance fields of VektuEngine.Collision, after the object header.
struct ScriptCollision
{
    Vector3f relativeVelocity;
    MonoObject* rigidbody;
    MonoObject* collider;
    MonoArray* contacts;
};

// With 8-byte pointers the references start on the next 8-byte boundary after the vectors.
static_assert(offsetof(ScriptContactPoint, normal) == 12 &&
                  offsetof(ScriptContactPoint, thisCollider) == 24 &&
                  offsetof(ScriptContactPoint, otherCollider) == 32 &&
                  sizeof(ScriptContactPoint) == 40,
              "the script twin of ContactPoint");
static_assert(offsetof(ScriptCollision, rigidbody) == 16 &&
                  offsetof(ScriptCollision, collider) == 24 &&
                  offsetof(ScriptCollision, contacts) == 32 && sizeof(ScriptCollision) == 40,
              "the script twin of Collision");

// The managed VektuEngine.Collision a script receives for the side being delivered (reversed
// false: side A): the other party's body and collider, the other's velocity relative to its own,
// and every contact with this side's collider first and the normal pointing towards this side.
// A new object per call; null when the engine assembly has no Collision or ContactPoint. The
// force sums stay native.
MonoObject* ConvertContactToMono(Collision* collision);
