// Native side of VektuEngine.MeshFilter: the mesh its game object's renderer draws, shared or
// the filter's own copy.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
MonoObject* MeshFilter_Get_Custom_PropSharedMesh(Reference<MeshFilter> self)
{
    return ObjectToScriptingObjectImpl(static_cast<Mesh*>(self.GetReference().GetSharedMesh()));
}

// The mesh is taken by its instance ID, without loading it.
void MeshFilter_Set_Custom_PropSharedMesh(Reference<MeshFilter> self, MonoObject* mesh)
{
    MeshFilter& filter = self.GetReference();
    filter.SetSharedMesh(PPtr<Mesh>(mesh != nullptr ? GetScriptingObjectInstanceID(mesh) : 0));
}

// The filter's own copy, made once.
MonoObject* MeshFilter_Get_Custom_PropMesh(Reference<MeshFilter> self)
{
    return ObjectToScriptingObjectImpl(self.GetReference().GetInstantiatedMesh());
}

void MeshFilter_Set_Custom_PropMesh(Reference<MeshFilter> self, Reference<Mesh> mesh)
{
    self.GetReference().SetInstantiatedMesh(mesh.GetPtr());
}

VEKTU_ENGINE_REGISTRAR(MeshFilter, get_sharedMesh, MeshFilter_Get_Custom_PropSharedMesh)
VEKTU_ENGINE_REGISTRAR(MeshFilter, set_sharedMesh, MeshFilter_Set_Custom_PropSharedMesh)
VEKTU_ENGINE_REGISTRAR(MeshFilter, get_mesh, MeshFilter_Get_Custom_PropMesh)
VEKTU_ENGINE_REGISTRAR(MeshFilter, set_mesh, MeshFilter_Set_Custom_PropMesh)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_MeshFilter_get_sharedMesh,
    Register_VektuEngine_MeshFilter_set_sharedMesh,
    Register_VektuEngine_MeshFilter_get_mesh,
    Register_VektuEngine_MeshFilter_set_mesh,
};
static_assert(std::size(kRegistrars) == 4, "every internal call of VektuEngine.MeshFilter");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
