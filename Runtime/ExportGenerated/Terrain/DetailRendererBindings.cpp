// Native side of VektuEngine.DetailRenderer, the script handle owning one terrain's detail
// renderer for one camera. A released handle, a null or destroyed camera and a constructor
// without live terrain data raise the null-object error instead of reaching the renderer.
#include "Runtime/Camera/Camera.h"
#include "Runtime/ExportGenerated/Terrain/ScriptingTerrainRendererHandles.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Gives scripts control of a native DetailRenderer through a managed handle whose pointer field,
// just past the object header, is the only state here. The constructor call fills that field and
// Dispose empties it; in between, drawing, reloading and the lightmap index all reach the renderer
// through this lookup, which raises when the field is null. The table at the end lists the
// registrars that publish the calls to the script runtime.
DetailRenderer& Self(MonoObject* self)
{
    return ScriptingHandleTarget<DetailRenderer>(self);
}

void DetailRenderer_CUSTOM_INTERNAL_CALL_DetailRenderer(MonoObject* self,
                                                        Reference<TerrainData> terrainData,
                                                        const Vector3f* position, int lightmapIndex)
{
    // Resolved before the handle is touched, so missing terrain data raises while the handle still
    // holds what it held.
    TerrainData& data = terrainData.GetReference();
    DetailRenderer*& field = ScriptingHandleField<DetailRenderer>(self);
    // A fresh handle holds null, and deleting null does nothing; if the constructor runs again on
    // the same handle, the earlier renderer is freed here instead of leaking.
    delete field;
    field = new DetailRenderer(PPtr<TerrainData>(&data), *position, lightmapIndex);
}

void DetailRenderer_CUSTOM_Dispose(MonoObject* self)
{
    DetailRenderer*& field = ScriptingHandleField<DetailRenderer>(self);
    // Going through Self makes a second Dispose raise at this point, before the delete below is
    // reached.
    Self(self).Cleanup();
    delete field;
    // The field is a reference into the managed object, so this null is what later calls on the
    // handle see and raise on.
    field = nullptr;
}

void DetailRenderer_CUSTOM_Render(MonoObject* self, Reference<Camera> camera, float viewDistance,
                                  int layer, float density)
{
    DetailRenderer& renderer = Self(self);
    renderer.Render(&camera.GetReference(), viewDistance, layer, density);
}

void DetailRenderer_CUSTOM_ReloadAllDetails(MonoObject* self)
{
    Self(self).ReloadAllDetails();
}

void DetailRenderer_CUSTOM_ReloadDirtyDetails(MonoObject* self)
{
    Self(self).ReloadDirtyDetails();
}

int DetailRenderer_Get_Custom_PropLightmapIndex(MonoObject* self)
{
    return Self(self).GetLightmapIndex();
}

void DetailRenderer_Set_Custom_PropLightmapIndex(MonoObject* self, int index)
{
    Self(self).SetLightmapIndex(index);
}

VEKTU_ENGINE_REGISTRAR(DetailRenderer, INTERNAL_CALL_DetailRenderer,
                       DetailRenderer_CUSTOM_INTERNAL_CALL_DetailRenderer)
VEKTU_ENGINE_REGISTRAR(DetailRenderer, Dispose, DetailRenderer_CUSTOM_Dispose)
VEKTU_ENGINE_REGISTRAR(DetailRenderer, Render, DetailRenderer_CUSTOM_Render)
VEKTU_ENGINE_REGISTRAR(DetailRenderer, ReloadAllDetails, DetailRenderer_CUSTOM_ReloadAllDetails)
VEKTU_ENGINE_REGISTRAR(DetailRenderer, ReloadDirtyDetails, DetailRenderer_CUSTOM_ReloadDirtyDetails)
VEKTU_ENGINE_REGISTRAR(DetailRenderer, get_lightmapIndex,
                       DetailRenderer_Get_Custom_PropLightmapIndex)
VEKTU_ENGINE_REGISTRAR(DetailRenderer, set_lightmapIndex,
                       DetailRenderer_Set_Custom_PropLightmapIndex)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_DetailRenderer_INTERNAL_CALL_DetailRenderer,
    Register_VektuEngine_DetailRenderer_Dispose,
    Register_VektuEngine_DetailRenderer_Render,
    Register_VektuEngine_DetailRenderer_ReloadAllDetails,
    Register_VektuEngine_DetailRenderer_ReloadDirtyDetails,
    Register_VektuEngine_DetailRenderer_get_lightmapIndex,
    Register_VektuEngine_DetailRenderer_set_lightmapIndex,
};
// A new call needs a registrar above, an entry in the table and this count raised by one.
static_assert(std::size(kRegistrars) == 7, "every internal call of the detail renderer handle");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
