// Native side of VektuEngine.TerrainRenderer, the script handle owning one terrain's patch
// renderer for one camera. Every member but the constructor refuses a released handle, and the
// constructor and the steps that take a camera refuse a null or destroyed one, since the renderer
// would read it at once.
#include "Runtime/Camera/Camera.h"
#include "Runtime/ExportGenerated/Terrain/ScriptingTerrainRendererHandles.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Turns the script handle into the native renderer. The other calls go through here before they
// use the renderer, and that is where a released handle is refused.
TerrainRenderer& Self(MonoObject* self)
{
    return ScriptingHandleTarget<TerrainRenderer>(self);
}

// The script object exists already; this call builds the native renderer and stores it in the
// handle's field, which owns it from then on.
void TerrainRenderer_CUSTOM_INTERNAL_CALL_TerrainRenderer(MonoObject* self, int instanceID,
                                                          Reference<TerrainData> terrainData,
                                                          const Vector3f* position,
                                                          int lightmapIndex)
{
    // Resolved before the field is touched, so when the terrain data is refused a renderer already
    // in the handle stays as it was.
    TerrainData& data = terrainData.GetReference();
    TerrainRenderer*& field = ScriptingHandleField<TerrainRenderer>(self);
    // A constructor run twice on one handle keeps a single renderer.
    delete field;
    // The field is a reference into the script object, so this assignment is what gives the handle
    // its renderer. The terrain goes in as a PPtr and not as a bare pointer, and the position is
    // read through its pointer during this call.
    field = new TerrainRenderer(instanceID, PPtr<TerrainData>(&data), *position, lightmapIndex);
}

// Releases the renderer at once, without waiting for the script object to be collected.
void TerrainRenderer_CUSTOM_Dispose(MonoObject* self)
{
    // Taken by reference because the pointer itself has to be cleared below, not only the object
    // it points to.
    TerrainRenderer*& field = ScriptingHandleField<TerrainRenderer>(self);
    // Self runs first and refuses a handle already released, so a second Dispose raises the error
    // and does not reach the delete. Cleanup needs the renderer alive and so comes before it.
    Self(self).Cleanup();
    delete field;
    // The null marks the handle as released. Without it later calls would find a pointer to freed
    // memory.
    field = nullptr;
}

void TerrainRenderer_CUSTOM_ReloadPrecomputedError(MonoObject* self)
{
    Self(self).ReloadPrecomputedError();
}

void TerrainRenderer_CUSTOM_ReloadBounds(MonoObject* self)
{
    Self(self).ReloadBounds();
}

void TerrainRenderer_CUSTOM_ReloadAll(MonoObject* self)
{
    Self(self).ReloadAll();
}

// The LOD limit, pixel error, splat distance and layer pass through with no range check at this
// level.
void TerrainRenderer_CUSTOM_Internal_RenderStep1(MonoObject* self, Reference<Camera> camera,
                                                 int maximumLod, float pixelError,
                                                 float splatDistance, int layer)
{
    // The handle is checked before the camera, so a call with both a released handle and a
    // destroyed camera reports the handle.
    TerrainRenderer& renderer = Self(self);
    renderer.RenderStep1(&camera.GetReference(), maximumLod, pixelError, splatDistance, layer);
}

// Takes no camera, unlike steps 1 and 3, so the released handle is the only thing this binding can
// refuse.
void TerrainRenderer_CUSTOM_RenderStep2(MonoObject* self)
{
    Self(self).RenderStep2();
}

// Names its own camera and layer; nothing is carried over in the binding from the call to step 1.
void TerrainRenderer_CUSTOM_RenderStep3(MonoObject* self, Reference<Camera> camera, int layer,
                                        bool castShadows)
{
    TerrainRenderer& renderer = Self(self);
    renderer.RenderStep3(&camera.GetReference(), layer, castShadows);
}

// The order is left, top, right, bottom, and it must agree in the script declaration, here and in
// the renderer. All four have the same type, so a swapped pair would still compile.
void TerrainRenderer_CUSTOM_SetNeighbors(MonoObject* self, MonoObject* left, MonoObject* top,
                                         MonoObject* right, MonoObject* bottom)
{
    // Only the handle itself goes through Self. The sides use the OrNull lookup, so a terrain at
    // the edge of a grid can have no neighbour on a side.
    Self(self).SetNeighbors(ScriptingHandleTargetOrNull<TerrainRenderer>(left),
                            ScriptingHandleTargetOrNull<TerrainRenderer>(top),
                            ScriptingHandleTargetOrNull<TerrainRenderer>(right),
                            ScriptingHandleTargetOrNull<TerrainRenderer>(bottom));
}

// The renderer's reference is turned into the script object for that asset, so a script gets the
// TerrainData itself and not a copy.
MonoObject* TerrainRenderer_Get_Custom_PropTerrainData(MonoObject* self)
{
    return ObjectToScriptingObjectImpl(Self(self).GetTerrainData());
}

MonoBoolean TerrainRenderer_CUSTOM_HasTerrainData(MonoObject* self)
{
    // The cast resolves the stored reference to a live object, so the answer depends on whether
    // the asset exists now, not on whether one was once assigned. No script object is made for it.
    return static_cast<TerrainData*>(Self(self).GetTerrainData()) != nullptr;
}

// Unlike the constructor this accepts null, which becomes instance ID 0 and leaves the renderer
// without terrain data. The asset is not resolved here, only its ID is passed.
void TerrainRenderer_Set_Custom_PropTerrainData(MonoObject* self, MonoObject* terrainData)
{
    Self(self).SetTerrainData(
        PPtr<TerrainData>(terrainData != nullptr ? GetScriptingObjectInstanceID(terrainData) : 0));
}

int TerrainRenderer_Get_Custom_PropLightmapIndex(MonoObject* self)
{
    return Self(self).GetLightmapIndex();
}

// The index is stored as given, negative values included.
void TerrainRenderer_Set_Custom_PropLightmapIndex(MonoObject* self, int index)
{
    Self(self).SetLightmapIndex(index);
}

// The lightmap size has no effect on the patches here; a released handle is still refused.
void TerrainRenderer_CUSTOM_SetLightmapSize(MonoObject* self, int)
{
    Self(self);
}

// The name in each line must match the script's extern method letter for letter, since the runtime
// finds internal calls by name.
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, INTERNAL_CALL_TerrainRenderer,
                       TerrainRenderer_CUSTOM_INTERNAL_CALL_TerrainRenderer)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, Dispose, TerrainRenderer_CUSTOM_Dispose)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, ReloadPrecomputedError,
                       TerrainRenderer_CUSTOM_ReloadPrecomputedError)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, ReloadBounds, TerrainRenderer_CUSTOM_ReloadBounds)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, ReloadAll, TerrainRenderer_CUSTOM_ReloadAll)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, Internal_RenderStep1,
                       TerrainRenderer_CUSTOM_Internal_RenderStep1)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, RenderStep2, TerrainRenderer_CUSTOM_RenderStep2)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, RenderStep3, TerrainRenderer_CUSTOM_RenderStep3)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, SetNeighbors, TerrainRenderer_CUSTOM_SetNeighbors)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, HasTerrainData, TerrainRenderer_CUSTOM_HasTerrainData)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, get_terrainData, TerrainRenderer_Get_Custom_PropTerrainData)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, set_terrainData, TerrainRenderer_Set_Custom_PropTerrainData)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, get_lightmapIndex,
                       TerrainRenderer_Get_Custom_PropLightmapIndex)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, set_lightmapIndex,
                       TerrainRenderer_Set_Custom_PropLightmapIndex)
VEKTU_ENGINE_REGISTRAR(TerrainRenderer, SetLightmapSize, TerrainRenderer_CUSTOM_SetLightmapSize)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_TerrainRenderer_INTERNAL_CALL_TerrainRenderer,
    Register_VektuEngine_TerrainRenderer_Dispose,
    Register_VektuEngine_TerrainRenderer_ReloadPrecomputedError,
    Register_VektuEngine_TerrainRenderer_ReloadBounds,
    Register_VektuEngine_TerrainRenderer_ReloadAll,
    Register_VektuEngine_TerrainRenderer_Internal_RenderStep1,
    Register_VektuEngine_TerrainRenderer_RenderStep2,
    Register_VektuEngine_TerrainRenderer_RenderStep3,
    Register_VektuEngine_TerrainRenderer_SetNeighbors,
    Register_VektuEngine_TerrainRenderer_HasTerrainData,
    Register_VektuEngine_TerrainRenderer_get_terrainData,
    Register_VektuEngine_TerrainRenderer_set_terrainData,
    Register_VektuEngine_TerrainRenderer_get_lightmapIndex,
    Register_VektuEngine_TerrainRenderer_set_lightmapIndex,
    Register_VektuEngine_TerrainRenderer_SetLightmapSize,
};
// Counts the array's entries at compile time, so an entry added or dropped without changing the
// number stops the build.
static_assert(std::size(kRegistrars) == 15, "every internal call of the patch renderer handle");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Uses the array by name and therefore stays below its definition.
VEKTU_BINDING_UNIT(kRegistrars);
