// Native side of VektuEngine.Collider and of the box, sphere, capsule, mesh and ray colliders:
// every member resolves the collider (the shared null-object error when it is gone) and forwards
// to it. Engine objects passed in are taken by instance ID, null meaning none.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptRaycastHit.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Shared by the material and mesh setters below. T is not deduced from the argument, since a
// MonoObject carries no native type at compile time, so each caller names it, as in
// ToPPtr<Mesh>(value). The type of the object is not checked here.
template <class T>
PPtr<T> ToPPtr(MonoObject* object)
{
    // Null maps to ID 0, the reference to nothing, so a script can clear a material or mesh by
    // assigning null. The test also keeps null from being asked for an instance ID.
    return PPtr<T>(object != nullptr ? GetScriptingObjectInstanceID(object) : 0);
}

// --- the base ------------------------------------------------------------------------------

MonoBoolean Collider_Get_Custom_PropEnabled(Reference<Collider> self)
{
    return self.GetReference().GetEnabled();
}

// The MonoBoolean is compared with 0 instead of being passed on, so any non-zero value enables the
// collider.
void Collider_Set_Custom_PropEnabled(Reference<Collider> self, MonoBoolean value)
{
    self.GetReference().SetEnabled(value != 0);
}

// Registered without a setter: the body is something scripts look up from the collider, not
// something they assign here. Whatever GetRigidbody returns goes straight to the wrapper, with no
// test for a missing body in between.
MonoObject* Collider_Get_Custom_PropAttachedRigidbody(Reference<Collider> self)
{
    return ObjectToScriptingObjectImpl(self.GetReference().GetRigidbody());
}

MonoBoolean Collider_Get_Custom_PropIsTrigger(Reference<Collider> self)
{
    return self.GetReference().GetIsTrigger();
}

// Uses the same comparison with 0 as the enabled setter, so the collider receives a true native
// bool.
void Collider_Set_Custom_PropIsTrigger(Reference<Collider> self, MonoBoolean value)
{
    self.GetReference().SetIsTrigger(value != 0);
}

// The collider's own instance of its material, which it uses from then on.
MonoObject* Collider_Get_Custom_PropMaterial(Reference<Collider> self)
{
    // Held as a reference because it is used up to three times: to read the material, as the owner
    // of the instance, and to store the result.
    Collider& collider = self.GetReference();
    // Kept for the comparison below, which tells whether a new instance was made.
    PhysicMaterial* current = collider.GetMaterial();
    // The collider is passed along with the material so that the instance can be tied to it. A
    // getter can thus create an object: reading material may change the collider, while reading
    // sharedMaterial does not.
    PhysicMaterial* own = PhysicMaterial::GetInstantiatedMaterial(current, collider);
    // Stores the instance only if it differs from what the collider already uses. On a later read,
    // when the call returns the current material, the collider is not written to again.
    if (own != current)
        collider.SetMaterial(own);
    return ObjectToScriptingObjectImpl(own);
}

// Assigns the given material itself and makes no copy. It does the same as the sharedMaterial
// setter; the two properties differ in their getters, and the instance is made on the next read of
// material.
void Collider_Set_Custom_PropMaterial(Reference<Collider> self, MonoObject* value)
{
    self.GetReference().SetMaterial(ToPPtr<PhysicMaterial>(value));
}

// Returns the material in use without making an instance, so changes a script makes to it can show
// on other colliders that use the same one.
MonoObject* Collider_Get_Custom_PropSharedMaterial(Reference<Collider> self)
{
    return ObjectToScriptingObjectImpl(self.GetReference().GetMaterial());
}

void Collider_Set_Custom_PropSharedMaterial(Reference<Collider> self, MonoObject* value)
{
    self.GetReference().SetMaterial(ToPPtr<PhysicMaterial>(value));
}

// The box is written straight into the caller's storage, so the script-side struct must have the
// same layout as AABB. No setter is registered.
void Collider_CUSTOM_INTERNAL_get_bounds(Reference<Collider> self, AABB* value)
{
    *value = self.GetReference().GetBounds();
}

// The point comes back by value here, unlike the getters that write through a pointer, while the
// input position still crosses by address.
Vector3f Collider_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds(Reference<Collider> self,
                                                            const Vector3f* position)
{
    Vector3f closest;
    // The native call also reports the squared distance. It needs a variable to write to, but the
    // value is dropped, since this member hands back just the point.
    float squaredDistance = 0.0F;
    self.GetReference().ClosestPointOnBounds(*position, closest, squaredDistance);
    return closest;
}

// Tests the ray against this one collider, not the whole scene. The result says whether hitInfo
// was filled: on a miss its collider is null and its other fields keep what the caller had in
// them.
MonoBoolean Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast(Reference<Collider> self, const Ray* ray,
                                                           ScriptRaycastHit* hitInfo,
                                                           float distance)
{
    // Done before the collider is resolved, so on a miss, and also when resolving raises the
    // error, the caller's record does not keep a collider from an earlier cast.
    hitInfo->collider = nullptr;
    Collider& collider = self.GetReference();
    RaycastHit hit;
    // The native hit is read only after a successful cast, so the conversion below does not run on
    // a hit that was not filled in.
    if (!collider.Raycast(*ray, distance, hit))
        return false;
    // Set before the conversion, which sees the hit alone and has no other way to learn which
    // collider was struck.
    hit.collider = &collider;
    // Fills the script-side record from the native one, replacing the null collider written at the
    // start.
    ConvertNativeRaycastHitToManaged(hit, *hitInfo);
    return true;
}

// Registered under Collider itself. The derived classes below add their own members under their
// own names and do not repeat these, so enabled, material and the rest have one native entry point
// for all collider kinds.
VEKTU_ENGINE_REGISTRAR(Collider, get_enabled, Collider_Get_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(Collider, set_enabled, Collider_Set_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(Collider, get_attachedRigidbody, Collider_Get_Custom_PropAttachedRigidbody)
VEKTU_ENGINE_REGISTRAR(Collider, get_isTrigger, Collider_Get_Custom_PropIsTrigger)
VEKTU_ENGINE_REGISTRAR(Collider, set_isTrigger, Collider_Set_Custom_PropIsTrigger)
VEKTU_ENGINE_REGISTRAR(Collider, get_material, Collider_Get_Custom_PropMaterial)
VEKTU_ENGINE_REGISTRAR(Collider, set_material, Collider_Set_Custom_PropMaterial)
VEKTU_ENGINE_REGISTRAR(Collider, get_sharedMaterial, Collider_Get_Custom_PropSharedMaterial)
VEKTU_ENGINE_REGISTRAR(Collider, set_sharedMaterial, Collider_Set_Custom_PropSharedMaterial)
VEKTU_ENGINE_REGISTRAR(Collider, INTERNAL_get_bounds, Collider_CUSTOM_INTERNAL_get_bounds)
VEKTU_ENGINE_REGISTRAR(Collider, INTERNAL_CALL_ClosestPointOnBounds,
                       Collider_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds)
VEKTU_ENGINE_REGISTRAR(Collider, INTERNAL_CALL_Internal_Raycast,
                       Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast)

// --- the derived colliders ---------------------------------------------------------------------

#define VEKTU_DEFINE_COLLIDER_CENTER(Class)                                                        \
    void Class##_CUSTOM_INTERNAL_get_center(Reference<Class> self, Vector3f* value)                \
    {                                                                                              \
        *value = self.GetReference().GetCenter();                                                  \
    }                                                                                              \
    void Class##_CUSTOM_INTERNAL_set_center(Reference<Class> self, const Vector3f* value)          \
    {                                                                                              \
        self.GetReference().SetCenter(*value);                                                     \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Class, INTERNAL_get_center, Class##_CUSTOM_INTERNAL_get_center)         \
    VEKTU_ENGINE_REGISTRAR(Class, INTERNAL_set_center, Class##_CUSTOM_INTERNAL_set_center)

// A property of the script type, read by the getter and written by the setter with toNative.
#define VEKTU_DEFINE_COLLIDER_PROPERTY(Class, property, Name, Type, Getter, Setter, toNative)      \
    Type Class##_Get_Custom_Prop##Name(Reference<Class> self)                                      \
    {                                                                                              \
        return self.GetReference().Getter();                                                       \
    }                                                                                              \
    void Class##_Set_Custom_Prop##Name(Reference<Class> self, Type value)                          \
    {                                                                                              \
        self.GetReference().Setter(toNative);                                                      \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Class, get_##property, Class##_Get_Custom_Prop##Name)                   \
    VEKTU_ENGINE_REGISTRAR(Class, set_##property, Class##_Set_Custom_Prop##Name)

VEKTU_DEFINE_COLLIDER_CENTER(BoxCollider)

void BoxCollider_CUSTOM_INTERNAL_get_size(Reference<BoxCollider> self, Vector3f* value)
{
    *value = self.GetReference().GetSize();
}

// The size is passed on as given, with no check here for zero or negative extents. It is written
// by hand because the property macro passes values directly and the center macro is fixed to one
// member.
void BoxCollider_CUSTOM_INTERNAL_set_size(Reference<BoxCollider> self, const Vector3f* value)
{
    self.GetReference().SetSize(*value);
}

// Follows the center pair that the macro registered for BoxCollider, so the box has four entries
// in the table: a getter and a setter each for center and size.
VEKTU_ENGINE_REGISTRAR(BoxCollider, INTERNAL_get_size, BoxCollider_CUSTOM_INTERNAL_get_size)
VEKTU_ENGINE_REGISTRAR(BoxCollider, INTERNAL_set_size, BoxCollider_CUSTOM_INTERNAL_set_size)

VEKTU_DEFINE_COLLIDER_CENTER(SphereCollider)
VEKTU_DEFINE_COLLIDER_PROPERTY(SphereCollider, radius, Radius, float, GetRadius, SetRadius, value)

VEKTU_DEFINE_COLLIDER_CENTER(CapsuleCollider)
VEKTU_DEFINE_COLLIDER_PROPERTY(CapsuleCollider, radius, Radius, float, GetRadius, SetRadius, value)
VEKTU_DEFINE_COLLIDER_PROPERTY(CapsuleCollider, height, Height, float, GetHeight, SetHeight, value)
VEKTU_DEFINE_COLLIDER_PROPERTY(CapsuleCollider, direction, Direction, int, GetDirection,
                               SetDirection, value)

MonoObject* MeshCollider_Get_Custom_PropSharedMesh(Reference<MeshCollider> self)
{
    // Hands back the mesh held by the collider; no instance is made on reading, unlike the
    // material getter.
    return ObjectToScriptingObjectImpl(self.GetReference().GetSharedMesh());
}

// The mesh goes in as an instance ID, so this function does not itself need the mesh object, and
// null leaves the collider with no mesh.
void MeshCollider_Set_Custom_PropSharedMesh(Reference<MeshCollider> self, MonoObject* value)
{
    self.GetReference().SetSharedMesh(ToPPtr<Mesh>(value));
}

// These object-valued accessors are registered by hand, while the two boolean properties after
// them get functions and registrars from the macro. There value != 0 is the conversion argument,
// so a MonoBoolean becomes a native bool before SetConvex or SetSmoothSphereCollisions sees it.
VEKTU_ENGINE_REGISTRAR(MeshCollider, get_sharedMesh, MeshCollider_Get_Custom_PropSharedMesh)
VEKTU_ENGINE_REGISTRAR(MeshCollider, set_sharedMesh, MeshCollider_Set_Custom_PropSharedMesh)
VEKTU_DEFINE_COLLIDER_PROPERTY(MeshCollider, convex, Convex, MonoBoolean, GetConvex, SetConvex,
                               value != 0)
VEKTU_DEFINE_COLLIDER_PROPERTY(MeshCollider, smoothSphereCollisions, SmoothSphereCollisions,
                               MonoBoolean, GetSmoothSphereCollisions, SetSmoothSphereCollisions,
                               value != 0)

VEKTU_DEFINE_COLLIDER_CENTER(RaycastCollider)
VEKTU_DEFINE_COLLIDER_PROPERTY(RaycastCollider, length, Length, float, GetLength, SetLength, value)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Collider_get_enabled,
    Register_VektuEngine_Collider_set_enabled,
    Register_VektuEngine_Collider_get_attachedRigidbody,
    Register_VektuEngine_Collider_get_isTrigger,
    Register_VektuEngine_Collider_set_isTrigger,
    Register_VektuEngine_Collider_get_material,
    Register_VektuEngine_Collider_set_material,
    Register_VektuEngine_Collider_get_sharedMaterial,
    Register_VektuEngine_Collider_set_sharedMaterial,
    Register_VektuEngine_Collider_INTERNAL_get_bounds,
    Register_VektuEngine_Collider_INTERNAL_CALL_ClosestPointOnBounds,
    Register_VektuEngine_Collider_INTERNAL_CALL_Internal_Raycast,
    Register_VektuEngine_BoxCollider_INTERNAL_get_center,
    Register_VektuEngine_BoxCollider_INTERNAL_set_center,
    Register_VektuEngine_BoxCollider_INTERNAL_get_size,
    Register_VektuEngine_BoxCollider_INTERNAL_set_size,
    Register_VektuEngine_SphereCollider_INTERNAL_get_center,
    Register_VektuEngine_SphereCollider_INTERNAL_set_center,
    Register_VektuEngine_SphereCollider_get_radius,
    Register_VektuEngine_SphereCollider_set_radius,
    Register_VektuEngine_CapsuleCollider_INTERNAL_get_center,
    Register_VektuEngine_CapsuleCollider_INTERNAL_set_center,
    Register_VektuEngine_CapsuleCollider_get_radius,
    Register_VektuEngine_CapsuleCollider_set_radius,
    Register_VektuEngine_CapsuleCollider_get_height,
    Register_VektuEngine_CapsuleCollider_set_height,
    Register_VektuEngine_CapsuleCollider_get_direction,
    Register_VektuEngine_CapsuleCollider_set_direction,
    Register_VektuEngine_MeshCollider_get_sharedMesh,
    Register_VektuEngine_MeshCollider_set_sharedMesh,
    Register_VektuEngine_MeshCollider_get_convex,
    Register_VektuEngine_MeshCollider_set_convex,
    Register_VektuEngine_MeshCollider_get_smoothSphereCollisions,
    Register_VektuEngine_MeshCollider_set_smoothSphereCollisions,
    Register_VektuEngine_RaycastCollider_INTERNAL_get_center,
    Register_VektuEngine_RaycastCollider_INTERNAL_set_center,
    Register_VektuEngine_RaycastCollider_get_length,
    Register_VektuEngine_RaycastCollider_set_length,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Passes the registrars of the base and derived colliders on as one unit. Each center or property
// macro line above accounts for two entries in kRegistrars: CapsuleCollider, with a center and
// three properties, has eight. A new macro line needs its two names added there as well.
VEKTU_BINDING_UNIT(kRegistrars);
