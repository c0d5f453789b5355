// Native side of VektuEngine.TreeRenderer, the script handle owning one terrain's tree renderer
// for one camera. The handle refuses every call but Cleanup once its terrain data is gone, as it
// refuses a released handle.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/ExportGenerated/Terrain/ScriptingTerrainRendererHandles.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The most lights one Render call passes on, and the size of its stack array. The two must stay
// the same number, or the copy loop could run past the array.
constexpr size_t kMaximumTreeLights = 16;

// Makes two checks in turn: the handle must hold a native object, and the terrain data that object
// refers to must still exist. Only then is the renderer inside it returned.
TreeRenderer& Self(MonoObject* self)
{
    TreeRendererHandle& handle = ScriptingHandleTarget<TreeRendererHandle>(self);
    // The reference is resolved anew on each call, so terrain data destroyed between two calls is
    // noticed at the next one.
    const TerrainData* data = handle.terrainData;
    if (data == nullptr)
        RaiseNullExceptionObject(self);
    return handle.renderer;
}

// The handle object holds both the terrain reference and the renderer, so one delete releases the
// two together.
void TreeRenderer_CUSTOM_INTERNAL_CALL_TreeRenderer(MonoObject* self,
                                                    Reference<TerrainData> terrainData,
                                                    const Vector3f* position, int lightmapIndex)
{
    // Resolving comes first: if the terrain data is refused, the handle keeps what it had.
    TerrainData& data = terrainData.GetReference();
    TreeRendererHandle*& field = ScriptingHandleField<TreeRendererHandle>(self);
    // On a new handle the field is null and the delete does nothing; on a second construction it
    // frees the earlier renderer.
    delete field;
    field = new TreeRendererHandle(data, *position, lightmapIndex);
}

// Works on the field and not through Self, which would refuse a handle whose terrain is gone and
// leave its renderer unreleased. Calling it twice is harmless, because deleting null does nothing.
void TreeRenderer_CUSTOM_Cleanup(MonoObject* self)
{
    TreeRendererHandle*& field = ScriptingHandleField<TreeRendererHandle>(self);
    delete field;
    field = nullptr;
}

void TreeRenderer_CUSTOM_ReloadTrees(MonoObject* self)
{
    Self(self).ReloadTrees();
}

// The arguments arrive as one struct read through a pointer, so MonoRenderArguments must keep the
// field layout of the script's struct.
void TreeRenderer_CUSTOM_Render(MonoObject* self, const MonoRenderArguments* arguments)
{
    TreeRenderer& renderer = Self(self);
    // Five lights give a count of 5, and twenty give 16. The lights past the sixteenth are left
    // out, in the order of the script's array.
    const size_t count = std::min(mono_array_length_safe(arguments->lights), kMaximumTreeLights);
    MonoObject* const* scriptLights = ScriptingArrayElements<MonoObject*>(arguments->lights);
    // On the stack, not the heap: the terrain pass calls this for every terrain of every cull.
    std::array<Light*, kMaximumTreeLights> lights;
    // Only the first count slots are written and the rest stay uninitialised, which is why the
    // span below is given the count and not the array's full size.
    for (size_t i = 0; i < count; ++i)
        lights[i] = Reference<Light>(scriptLights[i]).GetPtr();
    // The camera is bound to a reference, so Render never has to deal with a missing one.
    Camera& camera = Reference<Camera>(arguments->camera).GetReference();
    renderer.Render(camera, std::span<Light* const>(lights.data(), count),
                    arguments->billboardDistance, arguments->treeDistance,
                    arguments->crossFadeLength, arguments->maximumMeshTrees, arguments->layer);
}

// The handle is checked first, then the light, then the camera.
void TreeRenderer_CUSTOM_RenderShadowCasters(MonoObject* self, Reference<Light> light,
                                             Reference<Camera> camera, float distance,
                                             int maximumMeshTrees, int layer)
{
    TreeRenderer& renderer = Self(self);
    Light& shadowLight = light.GetReference();
    renderer.RenderShadowCasters(shadowLight, camera.GetReference(), distance, maximumMeshTrees,
                                 layer);
}

// The tree is read straight from the script's memory, so TreeInstance must have the same layout in
// both worlds.
void TreeRenderer_CUSTOM_InjectTree(MonoObject* self, const TreeInstance* tree)
{
    Self(self).InjectTree(*tree);
}

// The position comes by pointer and is read before the call returns; radius and prototype pass
// through unchecked.
void TreeRenderer_CUSTOM_INTERNAL_CALL_RemoveTrees(MonoObject* self, const Vector3f* position,
                                                   float radius, int prototype)
{
    Self(self).RemoveTrees(*position, radius, prototype);
}

void TreeRenderer_CUSTOM_InvalidateImposters(MonoObject* self)
{
    Self(self).InvalidateImposters();
}

int TreeRenderer_Get_Custom_PropLightmapIndex(MonoObject* self)
{
    return Self(self).GetLightmapIndex();
}

void TreeRenderer_Set_Custom_PropLightmapIndex(MonoObject* self, int index)
{
    Self(self).SetLightmapIndex(index);
}

// The two INTERNAL_CALL_ names belong to the functions that take a vector by pointer. They are
// part of the name the script side asks for and must not be shortened.
VEKTU_ENGINE_REGISTRAR(TreeRenderer, INTERNAL_CALL_TreeRenderer,
                       TreeRenderer_CUSTOM_INTERNAL_CALL_TreeRenderer)
VEKTU_ENGINE_REGISTRAR(TreeRenderer, Cleanup, TreeRenderer_CUSTOM_Cleanup)
VEKTU_ENGINE_REGISTRAR(TreeRenderer, ReloadTrees, TreeRenderer_CUSTOM_ReloadTrees)
VEKTU_ENGINE_REGISTRAR(TreeRenderer, Render, TreeRenderer_CUSTOM_Render)
VEKTU_ENGINE_REGISTRAR(TreeRenderer, RenderShadowCasters, TreeRenderer_CUSTOM_RenderShadowCasters)
VEKTU_ENGINE_REGISTRAR(TreeRenderer, InjectTree, TreeRenderer_CUSTOM_InjectTree)
VEKTU_ENGINE_REGISTRAR(TreeRenderer, INTERNAL_CALL_RemoveTrees,
                       TreeRenderer_CUSTOM_INTERNAL_CALL_RemoveTrees)
VEKTU_ENGINE_REGISTRAR(TreeRenderer, InvalidateImposters, TreeRenderer_CUSTOM_InvalidateImposters)
VEKTU_ENGINE_REGISTRAR(TreeRenderer, get_lightmapIndex, TreeRenderer_Get_Custom_PropLightmapIndex)
VEKTU_ENGINE_REGISTRAR(TreeRenderer, set_lightmapIndex, TreeRenderer_Set_Custom_PropLightmapIndex)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_TreeRenderer_INTERNAL_CALL_TreeRenderer,
    Register_VektuEngine_TreeRenderer_Cleanup,
    Register_VektuEngine_TreeRenderer_ReloadTrees,
    Register_VektuEngine_TreeRenderer_Render,
    Register_VektuEngine_TreeRenderer_RenderShadowCasters,
    Register_VektuEngine_TreeRenderer_InjectTree,
    Register_VektuEngine_TreeRenderer_INTERNAL_CALL_RemoveTrees,
    Register_VektuEngine_TreeRenderer_InvalidateImposters,
    Register_VektuEngine_TreeRenderer_get_lightmapIndex,
    Register_VektuEngine_TreeRenderer_set_lightmapIndex,
};
// Compares the length of the array with the number of calls, so both change together.
static_assert(std::size(kRegistrars) == 10, "every internal call of the tree renderer handle");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
