// Native side of VektuEngine.Renderer: whether it draws, its materials, its part of the
// lightmap and its place in a static batch.
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
MonoBoolean Renderer_Get_Custom_PropEnabled(Reference<Renderer> self)
{
    return self.GetReference().GetEnabled();
}

void Renderer_Set_Custom_PropEnabled(Reference<Renderer> self, MonoBoolean enabled)
{
    self.GetReference().SetEnabled(enabled != 0);
}

MonoObject* Renderer_Get_Custom_PropSharedMaterial(Reference<Renderer> self)
{
    const Renderer& renderer = self.GetReference();
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return ObjectToScriptingObjectImpl(static_cast<Vektu::Material*>(renderer.GetMaterial(0)));
}

MonoArray* Renderer_Get_Custom_PropSharedMaterials(Reference<Renderer> self)
{
    const Renderer& renderer = self.GetReference();
    std::vector<Object*> materials;
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        materials.push_back(static_cast<Vektu::Material*>(renderer.GetMaterial(slot)));
    return CreateScriptingArrayFromVektuObjects(
        materials, GetMonoManager().GetBuiltinMonoClass("Material", false));
}

void Renderer_Set_Custom_PropSharedMaterials(Reference<Renderer> self, MonoArray* materials)
{
    Renderer& renderer = self.GetReference();
    if (materials == nullptr)
        RaiseNullException("material array is null");
    const int count = static_cast<int>(mono_array_length_safe(materials));
    renderer.SetMaterialCount(count);
    for (int slot = 0; slot < count; ++slot)
    {
        Vektu::Material* material =
            Reference<Vektu::Material>(mono_array_get(materials, MonoObject*, slot)).GetPtr();
        renderer.SetMaterial(PPtr<Vektu::Material>(material), slot);
    }
}

int Renderer_Get_Custom_PropLightmapIndex(Reference<Renderer> self)
{
    return self.GetReference().GetLightmapIndexInt();
}

void Renderer_CUSTOM_INTERNAL_get_lightmapTilingOffset(Reference<Renderer> self, Vector4f* value)
{
    *value = self.GetReference().GetLightmapST();
}

int Renderer_Get_Custom_PropStaticBatchIndex(Reference<Renderer> self)
{
    return self.GetReference().GetStaticBatchIndex();
}

void Renderer_Set_Custom_PropStaticBatchRootTransform(Reference<Renderer> self,
                                                      MonoObject* transform)
{
    self.GetReference().SetStaticBatchRoot(
        PPtr<Transform>(transform != nullptr ? GetScriptingObjectInstanceID(transform) : 0));
}

// A negative slot is refused; the slots grow to hold the one given.
void Renderer_CUSTOM_SetSubsetIndex(Reference<Renderer> self, int slot, int subMesh)
{
    Renderer& renderer = self.GetReference();
    if (slot < 0)
    {
        ErrorString(Format("Sub-mesh slot %d is out of range", slot));
        return;
    }
    if (renderer.GetMaterialCount() < slot + 1)
        renderer.SetMaterialCount(slot + 1);
    renderer.SetSubsetIndex(slot, subMesh);
}

VEKTU_ENGINE_REGISTRAR(Renderer, get_enabled, Renderer_Get_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(Renderer, set_enabled, Renderer_Set_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(Renderer, get_sharedMaterial, Renderer_Get_Custom_PropSharedMaterial)
VEKTU_ENGINE_REGISTRAR(Renderer, get_sharedMaterials, Renderer_Get_Custom_PropSharedMaterials)
VEKTU_ENGINE_REGISTRAR(Renderer, set_sharedMaterials, Renderer_Set_Custom_PropSharedMaterials)
VEKTU_ENGINE_REGISTRAR(Renderer, get_lightmapIndex, Renderer_Get_Custom_PropLightmapIndex)
VEKTU_ENGINE_REGISTRAR(Renderer, INTERNAL_get_lightmapTilingOffset,
                       Renderer_CUSTOM_INTERNAL_get_lightmapTilingOffset)
VEKTU_ENGINE_REGISTRAR(Renderer, get_staticBatchIndex, Renderer_Get_Custom_PropStaticBatchIndex)
VEKTU_ENGINE_REGISTRAR(Renderer, set_staticBatchRootTransform,
                       Renderer_Set_Custom_PropStaticBatchRootTransform)
VEKTU_ENGINE_REGISTRAR(Renderer, SetSubsetIndex, Renderer_CUSTOM_SetSubsetIndex)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Renderer_get_enabled,
    Register_VektuEngine_Renderer_set_enabled,
    Register_VektuEngine_Renderer_get_sharedMaterial,
    Register_VektuEngine_Renderer_get_sharedMaterials,
    Register_VektuEngine_Renderer_set_sharedMaterials,
    Register_VektuEngine_Renderer_get_lightmapIndex,
    Register_VektuEngine_Renderer_INTERNAL_get_lightmapTilingOffset,
    Register_VektuEngine_Renderer_get_staticBatchIndex,
    Register_VektuEngine_Renderer_set_staticBatchRootTransform,
    Register_VektuEngine_Renderer_SetSubsetIndex,
};
} // namespace

VEKTU_BINDING_UNIT(kRegistrars);
