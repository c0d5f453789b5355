// Native side of VektuEngine.SkinnedMeshRenderer: its bones, quality, mesh, off-screen updating
// and local bounds. Every call accepts only a skinned mesh renderer.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"

#include <iterator>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Exposes a skinned mesh renderer's properties to script code as internal calls. Each accessor
// turns the script object into its native renderer through this helper, so a wrapper with nothing
// behind it fails here, before the renderer is touched. Numbers and flags cross directly, the mesh
// crosses as its script twin, bones cross as an array, and bounds go through a pointer the caller
// supplies. The registrar macros pair the functions with their script names, and the closing table
// passes those registrars to the binding unit.
SkinnedMeshRenderer& Self(MonoObject* self)
{
    return Reference<SkinnedMeshRenderer>(self).GetReference();
}

MonoArray* SkinnedMeshRenderer_Get_Custom_PropBones(MonoObject* self)
{
    std::vector<Object*> bones;
    // Reading resolves the stored pointers, unlike the setter, which handles IDs alone. A bone
    // that resolves to null is still pushed, so positions in the script array match the renderer's
    // own list.
    for (const PPtr<Transform>& bone : Self(self).GetBones())
        bones.push_back(static_cast<Transform*>(bone));
    // The element class is looked up by name and not taken from the entries, so it is known even
    // when the list is empty.
    return CreateScriptingArrayFromVektuObjects(
        bones, GetMonoManager().GetBuiltinMonoClass("Transform", false));
}

// The bones are taken by their instance IDs, without loading them.
void SkinnedMeshRenderer_Set_Custom_PropBones(MonoObject* self, MonoArray* bones)
{
    // Resolved before the vector exists, so a missing renderer raises its error before anything is
    // allocated.
    SkinnedMeshRenderer& renderer = Self(self);
    std::vector<PPtr<Transform>> ids(mono_array_length_safe(bones));
    for (size_t i = 0; i < ids.size(); ++i)
    {
        MonoObject* bone = mono_array_get(bones, MonoObject*, i);
        // A null entry becomes ID 0 and keeps its slot: {a, null, b} gives {id of a, 0, id of b}.
        // Dropping it would shift the later bones to other indices.
        ids[i] = PPtr<Transform>(bone != nullptr ? GetScriptingObjectInstanceID(bone) : 0);
    }
    // Handed over in one call after the loop, so the renderer is never given a half-filled list.
    renderer.SetBones(ids);
}

int SkinnedMeshRenderer_Get_Custom_PropQuality(MonoObject* self)
{
    return Self(self).GetQuality();
}

void SkinnedMeshRenderer_Set_Custom_PropQuality(MonoObject* self, int quality)
{
    // The number goes on as it came; any limits on it are up to the renderer.
    Self(self).SetQuality(quality);
}

MonoObject* SkinnedMeshRenderer_Get_Custom_PropSharedMesh(MonoObject* self)
{
    return ObjectToScriptingObjectImpl(Self(self).GetMesh());
}

void SkinnedMeshRenderer_Set_Custom_PropSharedMesh(MonoObject* self, MonoObject* mesh)
{
    SkinnedMeshRenderer& renderer = Self(self);
    // GetPtr lets a null mesh through as a null pointer, where GetReference in Self would raise.
    // Assigning null therefore reaches SetMesh.
    renderer.SetMesh(Reference<Mesh>(mesh).GetPtr());
}

MonoBoolean SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen(MonoObject* self)
{
    return Self(self).GetUpdateWhenOffscreen();
}

void SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen(MonoObject* self, MonoBoolean update)
{
    // A script bool arrives as a byte, and the comparison makes any non-zero value true.
    Self(self).SetUpdateWhenOffscreen(update != 0);
}

void SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds(MonoObject* self, AABB* bounds)
{
    // The box is written into the caller's storage and not returned, so the pointer must be valid.
    Self(self).GetSkinnedMeshLocalAABB(*bounds);
}

void SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds(MonoObject* self, const AABB* bounds)
{
    Self(self).SetLocalAABB(*bounds);
}

VEKTU_ENGINE_REGISTRAR(SkinnedMeshRenderer, get_bones, SkinnedMeshRenderer_Get_Custom_PropBones)
VEKTU_ENGINE_REGISTRAR(SkinnedMeshRenderer, set_bones, SkinnedMeshRenderer_Set_Custom_PropBones)
VEKTU_ENGINE_REGISTRAR(SkinnedMeshRenderer, get_quality, SkinnedMeshRenderer_Get_Custom_PropQuality)
VEKTU_ENGINE_REGISTRAR(SkinnedMeshRenderer, set_quality, SkinnedMeshRenderer_Set_Custom_PropQuality)
VEKTU_ENGINE_REGISTRAR(SkinnedMeshRenderer, get_sharedMesh,
                       SkinnedMeshRenderer_Get_Custom_PropSharedMesh)
VEKTU_ENGINE_REGISTRAR(SkinnedMeshRenderer, set_sharedMesh,
                       SkinnedMeshRenderer_Set_Custom_PropSharedMesh)
VEKTU_ENGINE_REGISTRAR(SkinnedMeshRenderer, get_updateWhenOffscreen,
                       SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen)
VEKTU_ENGINE_REGISTRAR(SkinnedMeshRenderer, set_updateWhenOffscreen,
                       SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen)
VEKTU_ENGINE_REGISTRAR(SkinnedMeshRenderer, INTERNAL_get_localBounds,
                       SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds)
VEKTU_ENGINE_REGISTRAR(SkinnedMeshRenderer, INTERNAL_set_localBounds,
                       SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_SkinnedMeshRenderer_get_bones,
    Register_VektuEngine_SkinnedMeshRenderer_set_bones,
    Register_VektuEngine_SkinnedMeshRenderer_get_quality,
    Register_VektuEngine_SkinnedMeshRenderer_set_quality,
    Register_VektuEngine_SkinnedMeshRenderer_get_sharedMesh,
    Register_VektuEngine_SkinnedMeshRenderer_set_sharedMesh,
    Register_VektuEngine_SkinnedMeshRenderer_get_updateWhenOffscreen,
    Register_VektuEngine_SkinnedMeshRenderer_set_updateWhenOffscreen,
    Register_VektuEngine_SkinnedMeshRenderer_INTERNAL_get_localBounds,
    Register_VektuEngine_SkinnedMeshRenderer_INTERNAL_set_localBounds,
};
// Five properties with a getter and a setter give 10. A call added or dropped in the table stops
// the build until this count is changed too.
static_assert(std::size(kRegistrars) == 10,
              "every internal call of VektuEngine.SkinnedMeshRenderer");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
