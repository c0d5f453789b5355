// Native side of VektuEngine.Physics: the physics settings, the scene queries and the collision
// switches. Every query checks what the script passed before it reaches the scene: a direction
// no longer than the engine's vector epsilon, a distance below 0 or of no number, and a radius
// below 0 or not finite find nothing. Directions are made unit, so distances are world units.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/ScriptRaycastHit.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include <cmath>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The unit direction of a script's direction; false for one too short to have a direction.
bool UnitDirection(const Vector3f& direction, Vector3f* unit)
{
    // The length is taken once and serves both the test and the division. For (3, 0, 4) it is 5,
    // and the result is (0.6, 0, 0.8).
    const float length = Magnitude(direction);
    // The test is written as a negated greater-than so that NaN fails it too; length <= epsilon
    // would be false for NaN and let it through. An infinite length is refused as well, because
    // dividing by it would give zeros or NaN. On false, unit is not written, so callers must not
    // read it.
    if (!(length > Vector3f::epsilon) || !std::isfinite(length))
        return false;
    *unit = direction / length;
    return true;
}

bool IsDistance(float distance)
{
    // NaN compares false and is refused. Positive infinity passes, which lets a script ask for a
    // ray without an end, and so does 0.
    return distance >= 0.0F;
}

bool IsRadius(float radius)
{
    // Unlike a distance, a radius must also be finite. A radius of 0 is accepted.
    return radius >= 0.0F && std::isfinite(radius);
}

MonoArray* EmptyHits()
{
    // Refused arguments go through the same conversion as real results, so the script receives the
    // same kind of array as for a query that hit nothing.
    return ConvertNativeRaycastHitsToManaged(std::vector<RaycastHit>());
}

// --- settings ------------------------------------------------------------------------------

void Physics_CUSTOM_INTERNAL_get_gravity(Vector3f* value)
{
    *value = GetPhysicsManager().GetGravity();
}

void Physics_CUSTOM_INTERNAL_set_gravity(const Vector3f* value)
{
    // Settings are not checked the way query arguments are; the vector goes to the manager as
    // given.
    GetPhysicsManager().SetGravity(*value);
}

// These are global settings, so there is no self: each call fetches the physics manager anew and
// keeps no pointer to it. property is the script name, Name goes into the function names, and the
// native accessors are spelled out separately.
#define VEKTU_DEFINE_PHYSICS_PROPERTY(property, Name, Type, Getter, Setter)                        \
    Type Physics_Get_Custom_Prop##Name()                                                           \
    {                                                                                              \
        return GetPhysicsManager().Getter();                                                       \
    }                                                                                              \
    void Physics_Set_Custom_Prop##Name(Type value)                                                 \
    {                                                                                              \
        GetPhysicsManager().Setter(value);                                                         \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Physics, get_##property, Physics_Get_Custom_Prop##Name)                 \
    VEKTU_ENGINE_REGISTRAR(Physics, set_##property, Physics_Set_Custom_Prop##Name)

// The expansions also declare the registrars, so these properties are missing from the registrar
// list near the end but must still be entered in kRegistrars.
VEKTU_DEFINE_PHYSICS_PROPERTY(minPenetrationForPenalty, MinPenetrationForPenalty, float,
                              GetMinPenetrationForPenalty, SetMinPenetrationForPenalty)
VEKTU_DEFINE_PHYSICS_PROPERTY(bounceThreshold, BounceThreshold, float, GetBounceThreshold,
                              SetBounceThreshold)
VEKTU_DEFINE_PHYSICS_PROPERTY(sleepVelocity, SleepVelocity, float, GetSleepVelocity,
                              SetSleepVelocity)
VEKTU_DEFINE_PHYSICS_PROPERTY(sleepAngularVelocity, SleepAngularVelocity, float,
                              GetSleepAngularVelocity, SetSleepAngularVelocity)
VEKTU_DEFINE_PHYSICS_PROPERTY(maxAngularVelocity, MaxAngularVelocity, float, GetMaxAngularVelocity,
                              SetMaxAngularVelocity)
VEKTU_DEFINE_PHYSICS_PROPERTY(solverIterationCount, SolverIterationCount, int,
                              GetSolverIterationCount, SetSolverIterationCount)

// Kept for old scripts: the kit has no penalty force.
float Physics_Get_Custom_PropPenetrationPenaltyForce()
{
    // The result does not depend on what was set: after a script writes 5, it still reads 0.
    return 0.0F;
}

// The value is dropped on purpose. The call stays registered so that scripts which set it still
// find something to bind to.
void Physics_Set_Custom_PropPenetrationPenaltyForce(float) {}

// --- rays and sweeps -----------------------------------------------------------------------

MonoBoolean Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin,
                                                              const Vector3f* direction,
                                                              float distance, int layerMask)
{
    Vector3f unit;
    // The direction is tested first, and unit is used only past this point, where UnitDirection
    // has filled it. A refused argument reports a miss and raises no error.
    if (!UnitDirection(*direction, &unit) || !IsDistance(distance))
        return false;
    // Passing the unit vector keeps distance independent of the script's vector length: a
    // direction of (0, 0, 10) with distance 5 reaches 5 units and not 50.
    return GetPhysicsManager().RaycastTest(Ray(*origin, unit), distance, layerMask);
}

MonoBoolean Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin,
                                                          const Vector3f* direction,
                                                          ScriptRaycastHit* hitInfo, float distance,
                                                          int layerMask)
{
    // The collider is cleared before anything can return, so a miss or a refused argument never
    // leaves a collider from an earlier query in the script's struct. The other fields are left as
    // they were and mean something only when the result is true.
    hitInfo->collider = nullptr;
    Vector3f unit;
    if (!UnitDirection(*direction, &unit) || !IsDistance(distance))
        return false;
    RaycastHit hit;
    // The hit is filled in a native struct first, and the script's struct is written only after a
    // hit is certain.
    if (!GetPhysicsManager().Raycast(Ray(*origin, unit), distance, hit, layerMask))
        return false;
    ConvertNativeRaycastHitToManaged(hit, *hitInfo);
    return true;
}

MonoArray* Physics_CUSTOM_INTERNAL_CALL_RaycastAll(const Ray* ray, float distance, int layerMask)
{
    Vector3f unit;
    // The ray's own direction need not be unit; it is replaced by the unit one while the origin is
    // kept.
    if (!UnitDirection(ray->direction, &unit) || !IsDistance(distance))
        return EmptyHits();
    return ConvertNativeRaycastHitsToManaged(
        GetPhysicsManager().RaycastAll(Ray(ray->origin, unit), distance, layerMask));
}

MonoBoolean Physics_CUSTOM_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* point1,
                                                              const Vector3f* point2, float radius,
                                                              const Vector3f* direction,
                                                              ScriptRaycastHit* hitInfo,
                                                              float distance, int layerMask)
{
    // As in the single raycast, this must stay ahead of the early returns so that no path leaves
    // an old collider behind.
    hitInfo->collider = nullptr;
    Vector3f unit;
    // The radius is checked on top of the ray conditions. The two points are not checked, so they
    // may coincide.
    if (!UnitDirection(*direction, &unit) || !IsDistance(distance) || !IsRadius(radius))
        return false;
    RaycastHit hit;
    // A capsule has two points and no single origin, so the unit direction is passed by itself and
    // not inside a Ray.
    if (!GetPhysicsManager().CapsuleCast(*point1, *point2, radius, unit, distance, hit, layerMask))
        return false;
    ConvertNativeRaycastHitToManaged(hit, *hitInfo);
    return true;
}

MonoArray* Physics_CUSTOM_INTERNAL_CALL_CapsuleCastAll(const Vector3f* point1,
                                                       const Vector3f* point2, float radius,
                                                       const Vector3f* direction, float distance,
                                                       int layerMask)
{
    Vector3f unit;
    // Same conditions as the single capsule cast, but refusal gives an empty result array, as
    // there is no hit struct to clear.
    if (!UnitDirection(*direction, &unit) || !IsDistance(distance) || !IsRadius(radius))
        return EmptyHits();
    return ConvertNativeRaycastHitsToManaged(
        GetPhysicsManager().CapsuleCastAll(*point1, *point2, radius, unit, distance, layerMask));
}

// --- overlaps ------------------------------------------------------------------------------

MonoArray* Physics_CUSTOM_INTERNAL_CALL_OverlapSphere(const Vector3f* position, float radius,
                                                      int layerMask)
{
    // The array builder is given a list of Object pointers. A vector of Collider* does not convert
    // to a vector of Object*, so the pointers are copied over one at a time, each converted to its
    // base.
    std::vector<Object*> colliders;
    // A refused radius only skips the query. The list stays empty and the code below still builds
    // an array, so there is no separate early return.
    if (IsRadius(radius))
        for (Collider* collider : GetPhysicsManager().OverlapSphere(*position, radius, layerMask))
            colliders.push_back(collider);
    // The element type is named explicitly, since an empty list has no object to take it from.
    return CreateScriptingArrayFromVektuObjects(colliders,
                                                ClassIDToScriptingType(ClassID(Collider)));
}

MonoBoolean Physics_CUSTOM_INTERNAL_CALL_CheckSphere(const Vector3f* position, float radius,
                                                     int layerMask)
{
    // The && keeps a refused radius from reaching the scene and makes the answer false, the same
    // as for a sphere that touches nothing.
    return IsRadius(radius) && GetPhysicsManager().SphereTest(*position, radius, layerMask);
}

MonoBoolean Physics_CUSTOM_INTERNAL_CALL_CheckCapsule(const Vector3f* start, const Vector3f* end,
                                                      float radius, int layerMask)
{
    // The guard matches the sphere check; the end points are passed on without a test.
    return IsRadius(radius) && GetPhysicsManager().CapsuleTest(*start, *end, radius, layerMask);
}

// --- collision switches --------------------------------------------------------------------

void Physics_CUSTOM_IgnoreCollision(Reference<Collider> collider1, Reference<Collider> collider2,
                                    MonoBoolean ignore)
{
    // Both colliders are resolved before the manager is called. If the second one is gone, its
    // error comes up before any pair has been changed.
    Collider& first = collider1.GetReference();
    Collider& second = collider2.GetReference();
    GetPhysicsManager().IgnoreCollision(first, second, ignore != 0);
}

void Physics_CUSTOM_IgnoreLayerCollision(int layer1, int layer2, MonoBoolean ignore)
{
    // This uses the same manager function name as the collider pair above; the int arguments
    // select the layer overload. The layer numbers are forwarded without a bounds check.
    GetPhysicsManager().IgnoreCollision(layer1, layer2, ignore != 0);
}

MonoBoolean Physics_CUSTOM_GetIgnoreLayerCollision(int layer1, int layer2)
{
    // Only the layer switch can be read back through these bindings; the collider pair has a
    // setter but no matching getter.
    return GetPhysicsManager().GetIgnoreCollision(layer1, layer2);
}

// Calls whose script names start with INTERNAL_CALL_ take their vectors or rays by pointer, while
// the collision switches take only values and references and keep their plain names. These strings
// form the contract with the script side, so renaming one means changing both.
VEKTU_ENGINE_REGISTRAR(Physics, INTERNAL_get_gravity, Physics_CUSTOM_INTERNAL_get_gravity)
VEKTU_ENGINE_REGISTRAR(Physics, INTERNAL_set_gravity, Physics_CUSTOM_INTERNAL_set_gravity)
VEKTU_ENGINE_REGISTRAR(Physics, get_penetrationPenaltyForce,
                       Physics_Get_Custom_PropPenetrationPenaltyForce)
VEKTU_ENGINE_REGISTRAR(Physics, set_penetrationPenaltyForce,
                       Physics_Set_Custom_PropPenetrationPenaltyForce)
VEKTU_ENGINE_REGISTRAR(Physics, INTERNAL_CALL_Internal_RaycastTest,
                       Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest)
VEKTU_ENGINE_REGISTRAR(Physics, INTERNAL_CALL_Internal_Raycast,
                       Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast)
VEKTU_ENGINE_REGISTRAR(Physics, INTERNAL_CALL_RaycastAll, Physics_CUSTOM_INTERNAL_CALL_RaycastAll)
VEKTU_ENGINE_REGISTRAR(Physics, INTERNAL_CALL_Internal_CapsuleCast,
                       Physics_CUSTOM_INTERNAL_CALL_Internal_CapsuleCast)
VEKTU_ENGINE_REGISTRAR(Physics, INTERNAL_CALL_CapsuleCastAll,
                       Physics_CUSTOM_INTERNAL_CALL_CapsuleCastAll)
VEKTU_ENGINE_REGISTRAR(Physics, INTERNAL_CALL_OverlapSphere,
                       Physics_CUSTOM_INTERNAL_CALL_OverlapSphere)
VEKTU_ENGINE_REGISTRAR(Physics, INTERNAL_CALL_CheckSphere, Physics_CUSTOM_INTERNAL_CALL_CheckSphere)
VEKTU_ENGINE_REGISTRAR(Physics, INTERNAL_CALL_CheckCapsule,
                       Physics_CUSTOM_INTERNAL_CALL_CheckCapsule)
VEKTU_ENGINE_REGISTRAR(Physics, IgnoreCollision, Physics_CUSTOM_IgnoreCollision)
VEKTU_ENGINE_REGISTRAR(Physics, IgnoreLayerCollision, Physics_CUSTOM_IgnoreLayerCollision)
VEKTU_ENGINE_REGISTRAR(Physics, GetIgnoreLayerCollision, Physics_CUSTOM_GetIgnoreLayerCollision)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Physics_INTERNAL_get_gravity,
    Register_VektuEngine_Physics_INTERNAL_set_gravity,
    Register_VektuEngine_Physics_get_minPenetrationForPenalty,
    Register_VektuEngine_Physics_set_minPenetrationForPenalty,
    Register_VektuEngine_Physics_get_bounceThreshold,
    Register_VektuEngine_Physics_set_bounceThreshold,
    Register_VektuEngine_Physics_get_sleepVelocity,
    Register_VektuEngine_Physics_set_sleepVelocity,
    Register_VektuEngine_Physics_get_sleepAngularVelocity,
    Register_VektuEngine_Physics_set_sleepAngularVelocity,
    Register_VektuEngine_Physics_get_maxAngularVelocity,
    Register_VektuEngine_Physics_set_maxAngularVelocity,
    Register_VektuEngine_Physics_get_solverIterationCount,
    Register_VektuEngine_Physics_set_solverIterationCount,
    Register_VektuEngine_Physics_get_penetrationPenaltyForce,
    Register_VektuEngine_Physics_set_penetrationPenaltyForce,
    Register_VektuEngine_Physics_INTERNAL_CALL_Internal_RaycastTest,
    Register_VektuEngine_Physics_INTERNAL_CALL_Internal_Raycast,
    Register_VektuEngine_Physics_INTERNAL_CALL_RaycastAll,
    Register_VektuEngine_Physics_INTERNAL_CALL_Internal_CapsuleCast,
    Register_VektuEngine_Physics_INTERNAL_CALL_CapsuleCastAll,
    Register_VektuEngine_Physics_INTERNAL_CALL_OverlapSphere,
    Register_VektuEngine_Physics_INTERNAL_CALL_CheckSphere,
    Register_VektuEngine_Physics_INTERNAL_CALL_CheckCapsule,
    Register_VektuEngine_Physics_IgnoreCollision,
    Register_VektuEngine_Physics_IgnoreLayerCollision,
    Register_VektuEngine_Physics_GetIgnoreLayerCollision,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// The table has to come after both the macro expansions and the hand-written registrars, as it
// names functions from each.
VEKTU_BINDING_UNIT(kRegistrars);
