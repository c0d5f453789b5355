// Native side of VektuEngine.Cloth, InteractiveCloth and SkinnedCloth: every member resolves the
// cloth (the shared null-object error when it is gone) and forwards to it. Colliders and meshes
// that resolve to nothing are passed on as null; coefficient records and vertices cross as their
// raw 16- and 12-byte layouts.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

using Vektu::Cloth;
using Vektu::ClothConstrainCoefficients;
using Vektu::InteractiveCloth;
using Vektu::SkinnedCloth;

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Three 4-byte floats without padding. The vertex and normal getters below fill managed Vector3
// arrays straight from native memory, so a padded or wider Vector3f would shift each element after
// the first; the build stops here instead.
static_assert(sizeof(Vector3f) == 12, "VektuEngine.Vector3 is three floats");

// --- VektuEngine.Cloth -----------------------------------------------------------------------
#define VEKTU_DEFINE_CLOTH_PROPERTY(Class, property, Name, Type, getter, setter)                   \
    Type Class##_Get_Custom_Prop##Name(Reference<Class> self)                                      \
    {                                                                                              \
        return self.GetReference().getter;                                                         \
    }                                                                                              \
    void Class##_Set_Custom_Prop##Name(Reference<Class> self, Type value)                          \
    {                                                                                              \
        self.GetReference().setter;                                                                \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Class, get_##property, Class##_Get_Custom_Prop##Name)                   \
    VEKTU_ENGINE_REGISTRAR(Class, set_##property, Class##_Set_Custom_Prop##Name)

// Vectors cross by address in both directions, so these accessors need their own macro and
// INTERNAL_ names. Class is not a parameter: the functions are fixed to Cloth, and a vector
// property on a derived cloth would need another macro. Getter and Setter are bare method names
// here, whereas the macro above takes whole call expressions.
#define VEKTU_DEFINE_CLOTH_VECTOR(property, Getter, Setter)                                        \
    void Cloth_CUSTOM_INTERNAL_get_##property(Reference<Cloth> self, Vector3f* value)              \
    {                                                                                              \
        *value = self.GetReference().Getter();                                                     \
    }                                                                                              \
    void Cloth_CUSTOM_INTERNAL_set_##property(Reference<Cloth> self, const Vector3f* value)        \
    {                                                                                              \
        self.GetReference().Setter(*value);                                                        \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Cloth, INTERNAL_get_##property, Cloth_CUSTOM_INTERNAL_get_##property)   \
    VEKTU_ENGINE_REGISTRAR(Cloth, INTERNAL_set_##property, Cloth_CUSTOM_INTERNAL_set_##property)

// The last two arguments are complete calls pasted after self.GetReference(), so the setter
// expression must use the name value, the parameter of the generated function. That lets a boolean
// property convert in place: SetUseGravity(value != 0) turns any non-zero MonoBoolean into true,
// while the floats are passed as they are. No range check happens on this side.
VEKTU_DEFINE_CLOTH_PROPERTY(Cloth, bendingStiffness, BendingStiffness, float, GetBendingStiffness(),
                            SetBendingStiffness(value))
VEKTU_DEFINE_CLOTH_PROPERTY(Cloth, stretchingStiffness, StretchingStiffness, float,
                            GetStretchingStiffness(), SetStretchingStiffness(value))
VEKTU_DEFINE_CLOTH_PROPERTY(Cloth, damping, Damping, float, GetDamping(), SetDamping(value))
VEKTU_DEFINE_CLOTH_PROPERTY(Cloth, thickness, Thickness, float, GetThickness(), SetThickness(value))
VEKTU_DEFINE_CLOTH_PROPERTY(Cloth, useGravity, UseGravity, MonoBoolean, GetUseGravity(),
                            SetUseGravity(value != 0))
VEKTU_DEFINE_CLOTH_PROPERTY(Cloth, selfCollision, SelfCollision, MonoBoolean, GetSelfCollision(),
                            SetSelfCollision(value != 0))
// Through the virtual setter, so that a skinned cloth starts its fade in.
VEKTU_DEFINE_CLOTH_PROPERTY(Cloth, enabled, Enabled, MonoBoolean, GetEnabled(),
                            SetEnabled(value != 0))

VEKTU_DEFINE_CLOTH_VECTOR(externalAcceleration, GetExternalAcceleration, SetExternalAcceleration)
VEKTU_DEFINE_CLOTH_VECTOR(randomAcceleration, GetRandomAcceleration, SetRandomAcceleration)

MonoClass* Vector3Class()
{
    // Taken from the manager's table of common classes, so no lookup by name is made each time a
    // script reads vertices or normals.
    return GetMonoManager().GetCommonClasses().vector3;
}

// Every entry of the vertex capacity, as scripts have always seen it; the entries neither the
// mesh nor the kit has written (room for vertices tearing may make) are handed out as zero
// rather than as whatever the storage held.
MonoArray* Cloth_Get_Custom_PropVertices(Reference<Cloth> self)
{
    // Resolved once and reused, so the storage and both counts below come from the same cloth.
    const Cloth& cloth = self.GetReference();
    // Bound by reference, so the whole vertex buffer is not copied before the copy into the
    // managed array.
    const dynamic_array<Vector3f>& vertices = cloth.GetVertices();
    // Sized by the storage and not by the count of live vertices, so the length seen by scripts
    // can exceed the number of vertices in use. A new array is made on each read, so changing its
    // elements in a script does not alter the cloth.
    MonoArray* array = mono_array_new(mono_domain_get(), Vector3Class(), vertices.size());
    // An empty cloth gives an array of length zero, not null. If the managed element is not 12
    // bytes, the raw copy would land on the wrong offsets, so the array goes back as allocated,
    // with the zeroed elements Mono gives a new array.
    if (vertices.empty() || !CheckScriptingArrayElementSize(Vector3Class(), sizeof(Vector3f)))
        return array;
    // The larger of the mesh count and the physics count covers entries written by either source,
    // and the outer min keeps the copy inside the storage. With a capacity of 200, 100 mesh
    // vertices and 120 from physics, written is 120; if physics reported 250, it would be held to
    // 200.
    const size_t written = std::min<size_t>(
        vertices.size(), std::max(cloth.GetNumVertices(), cloth.GetNumVerticesFromPhysics()));
    // Points into the managed array itself, so the element size check above has to come before any
    // write through it.
    Vector3f* out = ScriptingArrayElements<Vector3f>(array);
    // Copies the first written entries; in the example of 200, that is indices 0 to 119.
    std::copy(vertices.begin(), vertices.begin() + written, out);
    // Zeroes the rest, indices 120 to 199 in the same example. When written equals the size, the
    // range is empty and nothing is touched.
    std::fill(out + written, out + vertices.size(), Vector3f::zero);
    return array;
}

// Unlike the vertices, the normals are trimmed to the mesh's vertex count, so the two arrays may
// differ in length and a script should not index one by the length of the other.
MonoArray* Cloth_Get_Custom_PropNormals(Reference<Cloth> self)
{
    const Cloth& cloth = self.GetReference();
    // The buffer may hold fewer normals than there are vertices, or more. With 100 vertices and no
    // normals the result is an empty array; with 100 vertices and 200 stored normals, the first
    // 100 are returned.
    const size_t count = std::min<size_t>(cloth.GetNumVertices(), cloth.GetNormals().size());
    return CreateScriptingArray(cloth.GetNormals().data(), count, Vector3Class());
}

// Both are registered as getters without setters, so scripts receive copies and have no way to
// write vertices or normals back through these members.
VEKTU_ENGINE_REGISTRAR(Cloth, get_vertices, Cloth_Get_Custom_PropVertices)
VEKTU_ENGINE_REGISTRAR(Cloth, get_normals, Cloth_Get_Custom_PropNormals)

// --- VektuEngine.InteractiveCloth ------------------------------------------------------------
VEKTU_DEFINE_CLOTH_PROPERTY(InteractiveCloth, friction, Friction, float, GetFriction(),
                            SetFriction(value))
VEKTU_DEFINE_CLOTH_PROPERTY(InteractiveCloth, density, Density, float, GetDensity(),
                            SetDensity(value))
VEKTU_DEFINE_CLOTH_PROPERTY(InteractiveCloth, pressure, Pressure, float, GetPressure(),
                            SetPressure(value))
VEKTU_DEFINE_CLOTH_PROPERTY(InteractiveCloth, collisionResponse, CollisionResponse, float,
                            GetCollisionResponse(), SetCollisionResponse(value))
VEKTU_DEFINE_CLOTH_PROPERTY(InteractiveCloth, tearFactor, TearFactor, float, GetTearFactor(),
                            SetTearFactor(value))
VEKTU_DEFINE_CLOTH_PROPERTY(InteractiveCloth, attachmentTearFactor, AttachmentTearFactor, float,
                            GetAttachmentTearFactor(), SetAttachmentTearFactor(value))
VEKTU_DEFINE_CLOTH_PROPERTY(InteractiveCloth, attachmentResponse, AttachmentResponse, float,
                            GetAttachmentResponse(), SetAttachmentResponse(value))

MonoObject* InteractiveCloth_Get_Custom_PropMesh(Reference<InteractiveCloth> self)
{
    // The cast yields a plain Mesh pointer from what GetMesh returns, which the wrapper then turns
    // into a script object. Reading the mesh may therefore need the object itself, whereas the
    // setter below works from its ID.
    return ObjectToScriptingObjectImpl(static_cast<Mesh*>(self.GetReference().GetMesh()));
}

// The mesh is taken by its instance ID, without loading it.
void InteractiveCloth_Set_Custom_PropMesh(Reference<InteractiveCloth> self, MonoObject* mesh)
{
    // A null script object becomes instance ID 0, which stands for no mesh, so assigning null
    // clears the reference. The null test comes first because the ID is asked for only when there
    // is an object.
    self.GetReference().SetMesh(
        PPtr<Mesh>(mesh != nullptr ? GetScriptingObjectInstanceID(mesh) : 0));
}

// Read-only: tearing is a result the cloth reports, and no setter is registered for it.
MonoBoolean InteractiveCloth_Get_Custom_PropIsTeared(Reference<InteractiveCloth> self)
{
    return self.GetReference().GetIsTeared();
}

// Both vectors come by address and must be valid, while radius and mode come by value. The mode
// stays a raw int and is not checked here, so interpreting it is left to the cloth.
void InteractiveCloth_CUSTOM_INTERNAL_CALL_AddForceAtPosition(Reference<InteractiveCloth> self,
                                                              const Vector3f* force,
                                                              const Vector3f* position,
                                                              float radius, int mode)
{
    self.GetReference().AddForceAtPosition(*force, *position, radius, mode);
}

// Two objects are resolved with different strictness. The cloth goes through GetReference and
// raises the error when missing; the collider goes through GetPtr, so a missing one reaches
// AttachToCollider as null, which that method has to deal with.
void InteractiveCloth_CUSTOM_AttachToCollider(Reference<InteractiveCloth> self,
                                              MonoObject* collider, MonoBoolean tearable,
                                              MonoBoolean twoWayInteraction)
{
    // The comparisons with 0 turn Mono's byte-sized booleans into native bools, so any non-zero
    // value counts as true.
    self.GetReference().AttachToCollider(Reference<Collider>(collider).GetPtr(), tearable != 0,
                                         twoWayInteraction != 0);
}

// Resolves the collider in the same lenient way as AttachToCollider, so detaching from a collider
// that has since been destroyed passes null to the cloth instead of raising an error for the
// argument.
void InteractiveCloth_CUSTOM_DetachFromCollider(Reference<InteractiveCloth> self,
                                                MonoObject* collider)
{
    self.GetReference().DetachFromCollider(Reference<Collider>(collider).GetPtr());
}

// The name given here is the one the script side declares, so it must match exactly.
// AddForceAtPosition carries the INTERNAL_CALL_ prefix because its vectors cross by address;
// attaching and detaching pass objects and plain values and keep their bare names.
VEKTU_ENGINE_REGISTRAR(InteractiveCloth, get_mesh, InteractiveCloth_Get_Custom_PropMesh)
VEKTU_ENGINE_REGISTRAR(InteractiveCloth, set_mesh, InteractiveCloth_Set_Custom_PropMesh)
VEKTU_ENGINE_REGISTRAR(InteractiveCloth, get_isTeared, InteractiveCloth_Get_Custom_PropIsTeared)
VEKTU_ENGINE_REGISTRAR(InteractiveCloth, INTERNAL_CALL_AddForceAtPosition,
                       InteractiveCloth_CUSTOM_INTERNAL_CALL_AddForceAtPosition)
VEKTU_ENGINE_REGISTRAR(InteractiveCloth, AttachToCollider, InteractiveCloth_CUSTOM_AttachToCollider)
VEKTU_ENGINE_REGISTRAR(InteractiveCloth, DetachFromCollider,
                       InteractiveCloth_CUSTOM_DetachFromCollider)

// --- VektuEngine.SkinnedCloth ----------------------------------------------------------------
VEKTU_DEFINE_CLOTH_PROPERTY(SkinnedCloth, worldVelocityScale, WorldVelocityScale, float,
                            GetWorldVelocityScale(), SetWorldVelocityScale(value))
VEKTU_DEFINE_CLOTH_PROPERTY(SkinnedCloth, worldAccelerationScale, WorldAccelerationScale, float,
                            GetWorldAccelerationScale(), SetWorldAccelerationScale(value))

MonoClass* CoefficientClass()
{
    // Found by name, unlike Vector3Class, and may come back null; the coefficient getter tests for
    // that before it creates an array.
    return GetMonoManager().GetBuiltinMonoClass("ClothSkinningCoefficient", false);
}

// Returns a fresh copy of the records, so a script that edits an element has to assign the whole
// array back through the setter for the change to reach the cloth.
MonoArray* SkinnedCloth_Get_Custom_PropCoefficients(Reference<SkinnedCloth> self)
{
    // A reference into the cloth's own storage; it is read before this call returns and not kept.
    const SkinnedCloth::Coefficients& records = self.GetReference().GetCoefficients();
    MonoClass* recordClass = CoefficientClass();
    // Without the record class no managed array can be typed, so the script gets null here, which
    // differs from the empty array of a cloth that has no records.
    if (recordClass == nullptr)
        return nullptr;
    return CreateScriptingArray(records.data(), records.size(), recordClass);
}

// Only an array of exactly one record per simulated vertex is taken; the records cross as they
// stand and the cloth refuses those that are not finite.
void SkinnedCloth_Set_Custom_PropCoefficients(Reference<SkinnedCloth> self, MonoArray* records)
{
    // The length is taken once and serves both the match against the cloth and the empty test
    // further down.
    const size_t count = mono_array_length_safe(records);
    SkinnedCloth& cloth = self.GetReference();
    // A cloth with 100 records refuses an array of 99 or 101: the error is logged, no exception is
    // raised by this branch, and the current coefficients stay as they are.
    if (count != cloth.GetCoefficients().size())
    {
        ErrorString("Number of coefficients must match number of vertices!");
        return;
    }
    // Reached only when the counts agree, so a count of 0 means the cloth has no records either
    // and there is nothing to set. Testing it first also skips the class lookup. A record size
    // other than that of the native struct would make the raw read misaligned, so nothing is set
    // then.
    if (count == 0 ||
        !CheckScriptingArrayElementSize(CoefficientClass(), sizeof(ClothConstrainCoefficients)))
        return;
    // Only a pointer is passed, with no length. The count match above is what keeps the cloth from
    // reading past the end of the managed array, so that check must stay ahead of this call.
    cloth.SetCoefficients(ScriptingArrayElements<const ClothConstrainCoefficients>(records));
}

// Takes the fade time along with the new state, whereas the enabled property passes the state
// alone. The time is forwarded as given, with no clamp here for zero or negative values.
void SkinnedCloth_CUSTOM_SetEnabledFading(Reference<SkinnedCloth> self, MonoBoolean enabled,
                                          float interpolationTime)
{
    self.GetReference().SetEnabledFading(enabled != 0, interpolationTime);
}

// The setter is registered as a property accessor, so a script assignment to coefficients arrives
// at the length check as one whole array.
VEKTU_ENGINE_REGISTRAR(SkinnedCloth, get_coefficients, SkinnedCloth_Get_Custom_PropCoefficients)
VEKTU_ENGINE_REGISTRAR(SkinnedCloth, set_coefficients, SkinnedCloth_Set_Custom_PropCoefficients)
VEKTU_ENGINE_REGISTRAR(SkinnedCloth, SetEnabledFading, SkinnedCloth_CUSTOM_SetEnabledFading)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Cloth_get_bendingStiffness,
    Register_VektuEngine_Cloth_set_bendingStiffness,
    Register_VektuEngine_Cloth_get_stretchingStiffness,
    Register_VektuEngine_Cloth_set_stretchingStiffness,
    Register_VektuEngine_Cloth_get_damping,
    Register_VektuEngine_Cloth_set_damping,
    Register_VektuEngine_Cloth_get_thickness,
    Register_VektuEngine_Cloth_set_thickness,
    Register_VektuEngine_Cloth_INTERNAL_get_externalAcceleration,
    Register_VektuEngine_Cloth_INTERNAL_set_externalAcceleration,
    Register_VektuEngine_Cloth_INTERNAL_get_randomAcceleration,
    Register_VektuEngine_Cloth_INTERNAL_set_randomAcceleration,
    Register_VektuEngine_Cloth_get_useGravity,
    Register_VektuEngine_Cloth_set_useGravity,
    Register_VektuEngine_Cloth_get_selfCollision,
    Register_VektuEngine_Cloth_set_selfCollision,
    Register_VektuEngine_Cloth_get_enabled,
    Register_VektuEngine_Cloth_set_enabled,
    Register_VektuEngine_Cloth_get_vertices,
    Register_VektuEngine_Cloth_get_normals,
    Register_VektuEngine_InteractiveCloth_get_mesh,
    Register_VektuEngine_InteractiveCloth_set_mesh,
    Register_VektuEngine_InteractiveCloth_get_friction,
    Register_VektuEngine_InteractiveCloth_set_friction,
    Register_VektuEngine_InteractiveCloth_get_density,
    Register_VektuEngine_InteractiveCloth_set_density,
    Register_VektuEngine_InteractiveCloth_get_pressure,
    Register_VektuEngine_InteractiveCloth_set_pressure,
    Register_VektuEngine_InteractiveCloth_get_collisionResponse,
    Register_VektuEngine_InteractiveCloth_set_collisionResponse,
    Register_VektuEngine_InteractiveCloth_get_tearFactor,
    Register_VektuEngine_InteractiveCloth_set_tearFactor,
    Register_VektuEngine_InteractiveCloth_get_attachmentTearFactor,
    Register_VektuEngine_InteractiveCloth_set_attachmentTearFactor,
    Register_VektuEngine_InteractiveCloth_get_attachmentResponse,
    Register_VektuEngine_InteractiveCloth_set_attachmentResponse,
    Register_VektuEngine_InteractiveCloth_get_isTeared,
    Register_VektuEngine_InteractiveCloth_INTERNAL_CALL_AddForceAtPosition,
    Register_VektuEngine_InteractiveCloth_AttachToCollider,
    Register_VektuEngine_InteractiveCloth_DetachFromCollider,
    Register_VektuEngine_SkinnedCloth_get_coefficients,
    Register_VektuEngine_SkinnedCloth_set_coefficients,
    Register_VektuEngine_SkinnedCloth_get_worldVelocityScale,
    Register_VektuEngine_SkinnedCloth_set_worldVelocityScale,
    Register_VektuEngine_SkinnedCloth_get_worldAccelerationScale,
    Register_VektuEngine_SkinnedCloth_set_worldAccelerationScale,
    Register_VektuEngine_SkinnedCloth_SetEnabledFading,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Publishes the registrars of all three cloth classes as one unit. The macros above create
// registrars but do not list them, so a property added with one macro line still needs two entries
// in kRegistrars, one for get and one for set.
VEKTU_BINDING_UNIT(kRegistrars);
