// Native side of VektuEngine.TerrainCollider: its terrain data resolves the collider (the shared
// null-object error when it is gone). The data is set by its instance ID, even of a destroyed
// object, which then leaves the collider without data.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
MonoObject* TerrainCollider_Get_Custom_PropTerrainData(Reference<TerrainCollider> self)
{
    return ObjectToScriptingObjectImpl(self.GetReference().GetTerrainData());
}

void TerrainCollider_Set_Custom_PropTerrainData(Reference<TerrainCollider> self,
                                                MonoObject* terrainData)
{
    self.GetReference().SetTerrainData(
        PPtr<TerrainData>(terrainData != nullptr ? GetScriptingObjectInstanceID(terrainData) : 0));
}

VEKTU_ENGINE_REGISTRAR(TerrainCollider, get_terrainData, TerrainCollider_Get_Custom_PropTerrainData)
VEKTU_ENGINE_REGISTRAR(TerrainCollider, set_terrainData, TerrainCollider_Set_Custom_PropTerrainData)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_TerrainCollider_get_terrainData,
    Register_VektuEngine_TerrainCollider_set_terrainData,
};
static_assert(std::size(kRegistrars) == 2, "every internal call of the terrain collider");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
