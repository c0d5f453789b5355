// Native side of VektuEngine.Renderer: whether it draws and is seen, its materials (its own
// copies or the shared ones), shadows, light probes, bounds and matrices, its part of the lightmap
// and its place in a static batch.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/ExportGenerated/Graphics/MaterialBindings.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <iterator>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
MonoBoolean Renderer_Get_Custom_PropEnabled(Reference<Renderer> self)
{
    return self.GetReference().GetEnabled();
}

void Renderer_Set_Custom_PropEnabled(Reference<Renderer> self, MonoBoolean enabled)
{
    // The script's boolean is a number, and the comparison turns each non-zero value into true.
    // The other boolean setters in this unit do the same.
    self.GetReference().SetEnabled(enabled != 0);
}

MonoBoolean Renderer_Get_Custom_PropCastShadows(Reference<Renderer> self)
{
    return self.GetReference().GetCastShadows();
}

void Renderer_Set_Custom_PropCastShadows(Reference<Renderer> self, MonoBoolean cast)
{
    self.GetReference().SetCastShadows(cast != 0);
}

MonoBoolean Renderer_Get_Custom_PropReceiveShadows(Reference<Renderer> self)
{
    return self.GetReference().GetReceiveShadows();
}

void Renderer_Set_Custom_PropReceiveShadows(Reference<Renderer> self, MonoBoolean receive)
{
    self.GetReference().SetReceiveShadows(receive != 0);
}

// Gives the element class for both material arrays, so materials and sharedMaterials return arrays
// of the same type.
MonoClass* MaterialClass()
{
    return GetMonoManager().GetBuiltinMonoClass("Material", false);
}

MonoObject* Renderer_Get_Custom_PropMaterial(Reference<Renderer> self)
{
    // Reading this property changes the renderer: slot 0 is given an instantiated material, which
    // is the object returned. Edits made through it therefore stay off the shared material. Code
    // that only wants to look should use sharedMaterial, which makes no copy.
    return ObjectToScriptingObjectImpl(
        self.GetReference().GetAndAssignInstantiatedMaterial(0, false));
}

// The material is taken by its instance ID, without loading it.
void Renderer_Set_Custom_PropMaterial(Reference<Renderer> self, MonoObject* material)
{
    Renderer& renderer = self.GetReference();
    // A renderer without slots is given one, so that slot 0 exists for the assignment. Existing
    // slots are neither removed nor changed beyond the first: with three slots, the second and
    // third keep their materials.
    if (renderer.GetMaterialCount() < 1)
        renderer.SetMaterialCount(1);
    // A null material is written as instance ID 0, so assigning null empties the slot and doesn't
    // raise an error.
    renderer.SetMaterial(
        PPtr<Vektu::Material>(material != nullptr ? GetScriptingObjectInstanceID(material) : 0), 0);
}

MonoArray* Renderer_Get_Custom_PropMaterials(Reference<Renderer> self)
{
    Renderer& renderer = self.GetReference();
    std::vector<Object*> materials;
    // Every slot is instantiated, so one read of the array has the side effect of the single
    // material getter on the whole renderer. The results are pushed in slot order, which makes the
    // array index equal to the slot number.
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        materials.push_back(renderer.GetAndAssignInstantiatedMaterial(slot, false));
    return CreateScriptingArrayFromVektuObjects(materials, MaterialClass());
}

MonoObject* Renderer_Get_Custom_PropSharedMaterial(Reference<Renderer> self)
{
    const Renderer& renderer = self.GetReference();
    // Without slots there is no slot 0 to read, so the script gets null.
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    // The slot holds a PPtr, and the cast resolves it to the object itself. Nothing is
    // instantiated, so a change made through the result is seen by every other user of that
    // material.
    return ObjectToScriptingObjectImpl(static_cast<Vektu::Material*>(renderer.GetMaterial(0)));
}

MonoArray* Renderer_Get_Custom_PropSharedMaterials(Reference<Renderer> self)
{
    const Renderer& renderer = self.GetReference();
    // One entry is pushed for each slot, even when its pointer is null, so positions in the array
    // match the slots. Unlike the materials getter, this one leaves the renderer as it was.
    std::vector<Object*> materials;
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        materials.push_back(static_cast<Vektu::Material*>(renderer.GetMaterial(slot)));
    return CreateScriptingArrayFromVektuObjects(materials, MaterialClass());
}

// A null array is refused before the renderer is looked at.
void Renderer_Set_Custom_PropSharedMaterials(Reference<Renderer> self, MonoArray* materials)
{
    // The length is read just below without another null test, so the code counts on this raise
    // leaving the function.
    if (materials == nullptr)
        RaiseNullException("material array is null");
    Renderer& renderer = self.GetReference();
    const int count = static_cast<int>(mono_array_length_safe(materials));
    // The count is set first so that every slot written by the loop exists. It can also shrink the
    // renderer: four slots given an array of two end up as two, and an empty array leaves none.
    renderer.SetMaterialCount(count);
    for (int slot = 0; slot < count; ++slot)
    {
        // Each element is resolved to its native object, where the single material setter only
        // takes the instance ID.
        Vektu::Material* material =
            Reference<Vektu::Material>(mono_array_get(materials, MonoObject*, slot)).GetPtr();
        renderer.SetMaterial(PPtr<Vektu::Material>(material), slot);
    }
}

void Renderer_CUSTOM_INTERNAL_get_bounds(Reference<Renderer> self, AABB* bounds)
{
    // The box is computed from the game object that owns the renderer, not from the renderer
    // itself.
    Renderer& renderer = self.GetReference();
    Vektu::GameObject* gameObject = renderer.GetGameObject();
    // The script always gets a defined box: with no game object, or when the calculation reports
    // failure, the output is overwritten with the zero box. The null test has to stay first
    // because the call dereferences the object.
    if (gameObject == nullptr || !CalculateWorldAABB(*gameObject, bounds))
        *bounds = AABB::zero;
}

int Renderer_Get_Custom_PropLightmapIndex(Reference<Renderer> self)
{
    return self.GetReference().GetLightmapIndexInt();
}

void Renderer_Set_Custom_PropLightmapIndex(Reference<Renderer> self, int index)
{
    self.GetReference().SetLightmapIndexInt(index);
}

void Renderer_CUSTOM_INTERNAL_get_lightmapTilingOffset(Reference<Renderer> self, Vector4f* value)
{
    *value = self.GetReference().GetLightmapST();
}

void Renderer_CUSTOM_INTERNAL_set_lightmapTilingOffset(Reference<Renderer> self,
                                                       const Vector4f* value)
{
    // All four components are replaced together. To change only one of them, a script has to read
    // the vector, edit it and write it back.
    self.GetReference().SetLightmapST(*value);
}

MonoBoolean Renderer_Get_Custom_PropIsVisible(Reference<Renderer> self)
{
    return self.GetReference().IsVisibleInScene();
}

MonoBoolean Renderer_Get_Custom_PropUseLightProbes(Reference<Renderer> self)
{
    return self.GetReference().GetUseLightProbes();
}

void Renderer_Set_Custom_PropUseLightProbes(Reference<Renderer> self, MonoBoolean use)
{
    self.GetReference().SetUseLightProbes(use != 0);
}

// Shared by the setters of the light probe anchor and the static batch root. A null transform
// becomes instance ID 0, so assigning null clears the reference.
PPtr<Transform> TransformByInstanceID(MonoObject* transform)
{
    return PPtr<Transform>(transform != nullptr ? GetScriptingObjectInstanceID(transform) : 0);
}

MonoObject* Renderer_Get_Custom_PropLightProbeAnchor(Reference<Renderer> self)
{
    // The setter stores only an ID, so the transform is resolved here, when the property is read.
    return ObjectToScriptingObjectImpl(
        static_cast<Transform*>(self.GetReference().GetLightProbeAnchor()));
}

// The transform is taken by its instance ID, without loading it.
void Renderer_Set_Custom_PropLightProbeAnchor(Reference<Renderer> self, MonoObject* anchor)
{
    self.GetReference().SetLightProbeAnchor(TransformByInstanceID(anchor));
}

// Both matrices are returned through the caller's pointer and have no setter: a script moves the
// renderer through its transform, not through them.
void Renderer_CUSTOM_INTERNAL_get_worldToLocalMatrix(Reference<Renderer> self, Matrix4x4f* value)
{
    *value = self.GetReference().GetWorldToLocalMatrix();
}

void Renderer_CUSTOM_INTERNAL_get_localToWorldMatrix(Reference<Renderer> self, Matrix4x4f* value)
{
    *value = self.GetReference().GetLocalToWorldMatrix();
}

int Renderer_Get_Custom_PropStaticBatchIndex(Reference<Renderer> self)
{
    return self.GetReference().GetStaticBatchIndex();
}

MonoBoolean Renderer_Get_Custom_PropIsPartOfStaticBatch(Reference<Renderer> self)
{
    // Index 0 means the renderer is in no batch, so any other index, such as 3, gives true. The
    // answer is derived from staticBatchIndex and not stored, so the two properties can't
    // disagree.
    return self.GetReference().GetStaticBatchIndex() != 0;
}

MonoObject* Renderer_Get_Custom_PropStaticBatchRootTransform(Reference<Renderer> self)
{
    // Resolves the stored reference to a transform before wrapping it for the script, as the light
    // probe anchor's getter does.
    return ObjectToScriptingObjectImpl(
        static_cast<Transform*>(self.GetReference().GetStaticBatchRoot()));
}

void Renderer_Set_Custom_PropStaticBatchRootTransform(Reference<Renderer> self,
                                                      MonoObject* transform)
{
    self.GetReference().SetStaticBatchRoot(TransformByInstanceID(transform));
}

// A negative slot is refused; the slots grow to hold the one given.
// The renderer keeps a copy: later changes to the script's block wait for the next call.
void Renderer_CUSTOM_SetPropertyBlock(Reference<Renderer> self, MonoObject* block)
{
    Renderer& renderer = self.GetReference();
    // When no native block comes back, the renderer's current block is removed, not left in place.
    // The overrides of an earlier call therefore don't outlive a call made without a block.
    const MonoMaterialPropertyBlock* properties = GetMonoMaterialPropertyBlock(block);
    if (properties == nullptr)
        renderer.ClearPropertyBlock();
    else
        renderer.SetPropertyBlock(*properties);
}

// One immediate draw with the pass the last Material.SetPass set up.
void Renderer_CUSTOM_Render(Reference<Renderer> self, int subMesh)
{
    // With no channels from a set-up pass there is nothing to draw with, so the function leaves
    // before it reads or changes any device state.
    const ShadeForm::ChannelAssigns* channels = CurrentScriptPassChannels("Render");
    if (channels == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Both matrices are copied by value, because the set-up below replaces what the device holds.
    // They are saved before self is resolved, and nothing on the device has changed at that point.
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    Renderer& renderer = self.GetReference();
    // The renderer is drawn at its own transform. This has to come after the two copies above, or
    // they would hold this renderer's matrices and not the caller's.
    GLSetupMatrixFromTransform(renderer.GetTransform());
    renderer.Render(subMesh, *channels);
    // Puts back the caller's view and world matrices, so an immediate draw that follows isn't
    // placed by this renderer's transform. Any early return added after the set-up has to restore
    // them too.
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
}

void Renderer_CUSTOM_SetSubsetIndex(Reference<Renderer> self, int slot, int subMesh)
{
    Renderer& renderer = self.GetReference();
    // Stopped here because the growth test below wouldn't catch it: slot -1 asks for a count of 0,
    // which every renderer already has, and the negative slot would go on to SetSubsetIndex. The
    // script gets a logged error and the renderer stays unchanged.
    if (slot < 0)
    {
        ErrorString(Format("Sub-mesh slot %d is out of range", slot));
        return;
    }
    // Grows only: with two slots, slot 3 raises the count to 4, while slot 0 leaves it at 2. The
    // slots between are created along the way.
    if (renderer.GetMaterialCount() < slot + 1)
        renderer.SetMaterialCount(slot + 1);
    renderer.SetSubsetIndex(slot, subMesh);
}

// Some script names share a native function. set_sharedMaterial uses the setter of material, and
// set_materials uses the setter of sharedMaterials, so assigning through either name has the same
// effect. Only the getters differ, since material and materials instantiate copies. A change to
// one of these setters therefore alters two script properties.
VEKTU_ENGINE_REGISTRAR(Renderer, get_enabled, Renderer_Get_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(Renderer, set_enabled, Renderer_Set_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(Renderer, get_castShadows, Renderer_Get_Custom_PropCastShadows)
VEKTU_ENGINE_REGISTRAR(Renderer, set_castShadows, Renderer_Set_Custom_PropCastShadows)
VEKTU_ENGINE_REGISTRAR(Renderer, get_receiveShadows, Renderer_Get_Custom_PropReceiveShadows)
VEKTU_ENGINE_REGISTRAR(Renderer, set_receiveShadows, Renderer_Set_Custom_PropReceiveShadows)
VEKTU_ENGINE_REGISTRAR(Renderer, get_material, Renderer_Get_Custom_PropMaterial)
VEKTU_ENGINE_REGISTRAR(Renderer, set_material, Renderer_Set_Custom_PropMaterial)
VEKTU_ENGINE_REGISTRAR(Renderer, get_sharedMaterial, Renderer_Get_Custom_PropSharedMaterial)
VEKTU_ENGINE_REGISTRAR(Renderer, set_sharedMaterial, Renderer_Set_Custom_PropMaterial)
VEKTU_ENGINE_REGISTRAR(Renderer, get_materials, Renderer_Get_Custom_PropMaterials)
VEKTU_ENGINE_REGISTRAR(Renderer, set_materials, Renderer_Set_Custom_PropSharedMaterials)
VEKTU_ENGINE_REGISTRAR(Renderer, INTERNAL_get_bounds, Renderer_CUSTOM_INTERNAL_get_bounds)
VEKTU_ENGINE_REGISTRAR(Renderer, get_sharedMaterials, Renderer_Get_Custom_PropSharedMaterials)
VEKTU_ENGINE_REGISTRAR(Renderer, set_sharedMaterials, Renderer_Set_Custom_PropSharedMaterials)
VEKTU_ENGINE_REGISTRAR(Renderer, get_lightmapIndex, Renderer_Get_Custom_PropLightmapIndex)
VEKTU_ENGINE_REGISTRAR(Renderer, set_lightmapIndex, Renderer_Set_Custom_PropLightmapIndex)
VEKTU_ENGINE_REGISTRAR(Renderer, INTERNAL_get_lightmapTilingOffset,
                       Renderer_CUSTOM_INTERNAL_get_lightmapTilingOffset)
VEKTU_ENGINE_REGISTRAR(Renderer, INTERNAL_set_lightmapTilingOffset,
                       Renderer_CUSTOM_INTERNAL_set_lightmapTilingOffset)
VEKTU_ENGINE_REGISTRAR(Renderer, get_isVisible, Renderer_Get_Custom_PropIsVisible)
VEKTU_ENGINE_REGISTRAR(Renderer, get_useLightProbes, Renderer_Get_Custom_PropUseLightProbes)
VEKTU_ENGINE_REGISTRAR(Renderer, set_useLightProbes, Renderer_Set_Custom_PropUseLightProbes)
VEKTU_ENGINE_REGISTRAR(Renderer, get_lightProbeAnchor, Renderer_Get_Custom_PropLightProbeAnchor)
VEKTU_ENGINE_REGISTRAR(Renderer, set_lightProbeAnchor, Renderer_Set_Custom_PropLightProbeAnchor)
VEKTU_ENGINE_REGISTRAR(Renderer, INTERNAL_get_worldToLocalMatrix,
                       Renderer_CUSTOM_INTERNAL_get_worldToLocalMatrix)
VEKTU_ENGINE_REGISTRAR(Renderer, INTERNAL_get_localToWorldMatrix,
                       Renderer_CUSTOM_INTERNAL_get_localToWorldMatrix)
VEKTU_ENGINE_REGISTRAR(Renderer, get_staticBatchIndex, Renderer_Get_Custom_PropStaticBatchIndex)
VEKTU_ENGINE_REGISTRAR(Renderer, get_isPartOfStaticBatch,
                       Renderer_Get_Custom_PropIsPartOfStaticBatch)
VEKTU_ENGINE_REGISTRAR(Renderer, get_staticBatchRootTransform,
                       Renderer_Get_Custom_PropStaticBatchRootTransform)
VEKTU_ENGINE_REGISTRAR(Renderer, set_staticBatchRootTransform,
                       Renderer_Set_Custom_PropStaticBatchRootTransform)
VEKTU_ENGINE_REGISTRAR(Renderer, SetSubsetIndex, Renderer_CUSTOM_SetSubsetIndex)
VEKTU_ENGINE_REGISTRAR(Renderer, SetPropertyBlock, Renderer_CUSTOM_SetPropertyBlock)
VEKTU_ENGINE_REGISTRAR(Renderer, Render, Renderer_CUSTOM_Render)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Renderer_get_enabled,
    Register_VektuEngine_Renderer_set_enabled,
    Register_VektuEngine_Renderer_get_castShadows,
    Register_VektuEngine_Renderer_set_castShadows,
    Register_VektuEngine_Renderer_get_receiveShadows,
    Register_VektuEngine_Renderer_set_receiveShadows,
    Register_VektuEngine_Renderer_get_material,
    Register_VektuEngine_Renderer_set_material,
    Register_VektuEngine_Renderer_get_sharedMaterial,
    Register_VektuEngine_Renderer_set_sharedMaterial,
    Register_VektuEngine_Renderer_get_sharedMaterials,
    Register_VektuEngine_Renderer_set_sharedMaterials,
    Register_VektuEngine_Renderer_get_materials,
    Register_VektuEngine_Renderer_set_materials,
    Register_VektuEngine_Renderer_INTERNAL_get_bounds,
    Register_VektuEngine_Renderer_get_lightmapIndex,
    Register_VektuEngine_Renderer_set_lightmapIndex,
    Register_VektuEngine_Renderer_INTERNAL_get_lightmapTilingOffset,
    Register_VektuEngine_Renderer_INTERNAL_set_lightmapTilingOffset,
    Register_VektuEngine_Renderer_get_isVisible,
    Register_VektuEngine_Renderer_get_useLightProbes,
    Register_VektuEngine_Renderer_set_useLightProbes,
    Register_VektuEngine_Renderer_get_lightProbeAnchor,
    Register_VektuEngine_Renderer_set_lightProbeAnchor,
    Register_VektuEngine_Renderer_INTERNAL_get_worldToLocalMatrix,
    Register_VektuEngine_Renderer_INTERNAL_get_localToWorldMatrix,
    Register_VektuEngine_Renderer_get_staticBatchIndex,
    Register_VektuEngine_Renderer_get_isPartOfStaticBatch,
    Register_VektuEngine_Renderer_SetSubsetIndex,
    Register_VektuEngine_Renderer_get_staticBatchRootTransform,
    Register_VektuEngine_Renderer_set_staticBatchRootTransform,
    Register_VektuEngine_Renderer_SetPropertyBlock,
    Register_VektuEngine_Renderer_Render,
};
// Twelve properties with a getter and a setter give 24 entries, six read-only ones bring it to 30,
// and SetSubsetIndex, SetPropertyBlock and Render make 33. The entries are written out one by one
// here, so a new property needs both of its lines and a count raised by two.
static_assert(std::size(kRegistrars) == 33, "every internal call of VektuEngine.Renderer");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Comes after the table it hands over, so a call has to be defined, registered and listed above
// before this line can pass it on.
VEKTU_BINDING_UNIT(kRegistrars);
