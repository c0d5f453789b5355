// Native side of VektuEngine.MeshFilter: the mesh its game object's renderer draws.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

namespace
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

VEKTU_ENGINE_REGISTRAR(MeshFilter, get_sharedMesh, MeshFilter_Get_Custom_PropSharedMesh)
VEKTU_ENGINE_REGISTRAR(MeshFilter, set_sharedMesh, MeshFilter_Set_Custom_PropSharedMesh)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_MeshFilter_get_sharedMesh,
    Register_VektuEngine_MeshFilter_set_sharedMesh,
};
} // namespace

VEKTU_BINDING_UNIT(kRegistrars);
