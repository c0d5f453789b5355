#pragma once

#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <cstddef>
#include <vector>

// A hit as scripts hold it (VektuEngine.RaycastHit): the engine's hit with the collider as its
// managed twin, field for field at the same offsets.
struct ScriptRaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID;
    float distance;
    Vector2f uv;
    MonoObject* collider;
};

static_assert(sizeof(ScriptRaycastHit) == sizeof(RaycastHit), "the script twin of RaycastHit");
static_assert(offsetof(ScriptRaycastHit, faceID) == offsetof(RaycastHit, faceID) &&
                  offsetof(ScriptRaycastHit, distance) == offsetof(RaycastHit, distance) &&
                  offsetof(ScriptRaycastHit, uv) == offsetof(RaycastHit, uv) &&
                  offsetof(ScriptRaycastHit, collider) == offsetof(RaycastHit, collider),
              "the script twin of RaycastHit");
// With 8-byte pointers the collider follows 40 bytes of values.
static_assert(offsetof(RaycastHit, collider) == 40 && sizeof(RaycastHit) == 48);

// The hit for a script: the collider becomes its twin (null without one).
void ConvertNativeRaycastHitToManaged(const RaycastHit& hit, ScriptRaycastHit& out);
// A managed array of VektuEngine.RaycastHit holding the hits in order, each collider as its
// twin; null when the engine assembly has no RaycastHit.
MonoArray* ConvertNativeRaycastHitsToManaged(const std::vector<RaycastHit>& hits);
