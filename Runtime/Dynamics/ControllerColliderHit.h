#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <cstddef>
#include <cstdint>

// What a script receives with "OnControllerColliderHit": the instance fields of
// VektuEngine.ControllerColliderHit after the object header, in the same order.
struct ControllerColliderHit
{
    MonoObject* controller;
    MonoObject* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
    // Scripts may set it; the engine never reads it back.
    int32_t push;
};

// With 8-byte references the vectors start at 16; the record rounds up to the references' size.
static_assert(offsetof(ControllerColliderHit, collider) == 8 &&
                  offsetof(ControllerColliderHit, point) == 16 &&
                  offsetof(ControllerColliderHit, normal) == 28 &&
                  offsetof(ControllerColliderHit, moveDirection) == 40 &&
                  offsetof(ControllerColliderHit, moveLength) == 52 &&
                  offsetof(ControllerColliderHit, push) == 56 &&
                  sizeof(ControllerColliderHit) == 64,
              "the script twin of ControllerColliderHit");

// A new managed VektuEngine.ControllerColliderHit with the record's fields; null when the engine
// assembly has no such class or it lacks the fields.
MonoObject* ControllerColliderHitToMono(const ControllerColliderHit& hit);
