// Native sides of VektuTests.Cameras.LightProbeProbe: light probe assets and textures scripts
// cannot make, the level's lightmap slots as the engine holds them, and a renderer's cached cell.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Runtime/LightProbesForTests.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

#include <vector>

namespace
{
// The unit cube of probes, read as a load reads it; without cells when asked, and with only
// the first coefficientSets sets (which makes it a damaged asset when fewer than 8).
MonoObject* MakeCube(MonoBoolean withCells, int coefficientSets)
{
    StoredLightProbes stored;
    stored.data = MakeCubeOfLightProbes(Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
    if (withCells == 0)
        stored.data.tetrahedra.clear();
    stored.data.coefficients.resize_initialized(static_cast<size_t>(coefficientSets));
    LightProbes* probes = CreateObjectFromCode<LightProbes>();
    ReadObject(*probes, WriteToBytes(stored));
    probes->AwakeFromLoad(kDidLoadFromDisk);
    return ObjectToScriptingObjectImpl(probes);
}

MonoObject* MakeTexture()
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    texture->InitTexture(4, 4, kTextureFormatRGBA32);
    return ObjectToScriptingObjectImpl(texture);
}

// Far, near and third texture instance ID of every slot of the level's lightmaps.
MonoArray* LevelLightmaps()
{
    std::vector<int> ids;
    for (const LightmapData& data : GetLightmapSettingsPtr()->GetLightmaps())
        for (const PPtr<Texture2D>* slot :
             {&data.m_Lightmap, &data.m_IndirectLightmap, &data.m_ThirdLightmap})
            ids.push_back(slot->GetInstanceID());
    return CreateScriptingArray(ids.data(), ids.size(), GetMonoManager().GetCommonClasses().int32);
}

// Slots of far and near textures given in pairs (null for none).
void SetLevelLightmaps(MonoArray* farAndNear)
{
    std::vector<LightmapData> lightmaps(mono_array_length_safe(farAndNear) / 2);
    for (size_t i = 0; i < lightmaps.size(); ++i)
    {
        lightmaps[i].m_Lightmap =
            Reference<Texture2D>(mono_array_get(farAndNear, MonoObject*, 2 * i)).GetPtr();
        lightmaps[i].m_IndirectLightmap =
            Reference<Texture2D>(mono_array_get(farAndNear, MonoObject*, 2 * i + 1)).GetPtr();
    }
    GetLightmapSettingsPtr()->SetLightmaps(lightmaps);
}

int CachedCell(Reference<Renderer> renderer)
{
    return renderer.GetReference().GetLastLightProbeTetIndex();
}

void SetCachedCell(Reference<Renderer> renderer, int cell)
{
    renderer.GetReference().GetLastLightProbeTetIndex() = cell;
}

// The outer cell below the face z = 0 that holds probe 1.
int OuterCellBelowTheCube()
{
    return FindOuterCell(MakeCubeOfLightProbes(Vector3f(0.0F, 0.0F, 0.0F), 1.0F),
                         Vector3f(0.0F, 0.0F, -1.0F), 1);
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Cameras, LightProbeProbe, member, member)

VEKTU_PROBE_REGISTRAR(MakeCube)
VEKTU_PROBE_REGISTRAR(MakeTexture)
VEKTU_PROBE_REGISTRAR(LevelLightmaps)
VEKTU_PROBE_REGISTRAR(SetLevelLightmaps)
VEKTU_PROBE_REGISTRAR(CachedCell)
VEKTU_PROBE_REGISTRAR(SetCachedCell)
VEKTU_PROBE_REGISTRAR(OuterCellBelowTheCube)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kLightProbeProbesRegistrars[] = {
    Register_VektuTests_Cameras_LightProbeProbe_MakeCube,
    Register_VektuTests_Cameras_LightProbeProbe_MakeTexture,
    Register_VektuTests_Cameras_LightProbeProbe_LevelLightmaps,
    Register_VektuTests_Cameras_LightProbeProbe_SetLevelLightmaps,
    Register_VektuTests_Cameras_LightProbeProbe_CachedCell,
    Register_VektuTests_Cameras_LightProbeProbe_SetCachedCell,
    Register_VektuTests_Cameras_LightProbeProbe_OuterCellBelowTheCube,
};
const BindingUnit kLightProbeProbeUnit = {"LightProbeProbes", kLightProbeProbesRegistrars,
                                          std::size(kLightProbeProbesRegistrars)};
const ManagedTestBindingUnit gLightProbeProbes(kLightProbeProbeUnit);
} // namespace
