// Native sides of VektuTests.Cameras.CullingProbe: what scripts cannot set or read of a level's
// culling data: occlusion data with one gate for a portal, the gate states and a portal's gate,
// and a level-of-detail group's entry of the level-of-detail manager.
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tools/OcclusionDataWriter/OcclusionDataWriter.h"

#include <cstring>
#include <vector>

namespace
{
void AppendWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    uint8_t little[4];
    std::memcpy(little, &word, sizeof(little));
    bytes.insert(bytes.end(), little, little + 4);
}

// The current scene reads a record of two rooms joined by one gate that stands for the portal,
// and places its nodes as the first camera of the level does.
void GiveSceneAGate(MonoObject* portal)
{
    OcclusionDataDescription rooms;
    rooms.cells = {OcclusionBox(0, 0, 0, 10, 4, 10), OcclusionBox(10, 0, 0, 20, 4, 10)};
    rooms.gates = {OcclusionKit::Gate{OcclusionBox(9.9F, 0, 4, 10.1F, 3, 6), {0, 1}, 0}};
    rooms.visibility = {{}, {}};
    const std::vector<uint8_t> data = WriteOcclusionData(rooms);
    std::vector<uint8_t> record;
    AppendWord(record, static_cast<uint32_t>(data.size()));
    record.insert(record.end(), data.begin(), data.end());
    record.resize((record.size() + 3) / 4 * 4);
    AppendWord(record, 1);
    AppendWord(record, 0);
    AppendWord(record, 1);
    AppendWord(record, static_cast<uint32_t>(
                           Reference<OcclusionPortal>(portal).GetReference().GetInstanceID()));
    AppendWord(record, 0);
    dynamic_array<unsigned char> stored;
    stored.assign(record.data(), record.data() + record.size());
    Vektu::Scene& scene = Vektu::GetScene();
    ReadObject(scene, stored);
    scene.AwakeFromLoad(kDidLoadFromDisk);
    scene.InitializePVS();
}

// -1 without gate states.
int GateState(int gate)
{
    const std::vector<uint8_t>& states = Vektu::GetScene().GetGateStates();
    if (static_cast<size_t>(gate / 8) >= states.size())
        return -1;
    return (states[static_cast<size_t>(gate / 8)] >> (gate % 8)) & 1;
}

int PortalIndexOf(MonoObject* portal)
{
    return Reference<OcclusionPortal>(portal).GetReference().GetPortalIndex();
}

const LODGroupManager::LODSelectionData* EntryOf(MonoObject* group)
{
    const int index = Reference<LODGroup>(group).GetReference().GetLODGroupManagerIndex();
    if (index <= 0 || index >= GetLODGroupManager().GetLODGroupCount())
        return nullptr;
    return &GetLODGroupManager().GetSelectionData(index);
}

// False while the group has no entry of its own.
MonoBoolean LODEntry(MonoObject* group, Vector3f* worldReferencePoint, float* firstDistance)
{
    const LODGroupManager::LODSelectionData* entry = EntryOf(group);
    if (entry == nullptr)
        return false;
    *worldReferencePoint = entry->worldReferencePoint;
    *firstDistance = entry->distances[0];
    return true;
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Cameras, CullingProbe, member, member)

VEKTU_PROBE_REGISTRAR(GiveSceneAGate)
VEKTU_PROBE_REGISTRAR(GateState)
VEKTU_PROBE_REGISTRAR(PortalIndexOf)
VEKTU_PROBE_REGISTRAR(LODEntry)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kCullingProbesRegistrars[] = {
    Register_VektuTests_Cameras_CullingProbe_GiveSceneAGate,
    Register_VektuTests_Cameras_CullingProbe_GateState,
    Register_VektuTests_Cameras_CullingProbe_PortalIndexOf,
    Register_VektuTests_Cameras_CullingProbe_LODEntry,
};
const BindingUnit kCullingProbeUnit = {"CullingProbes", kCullingProbesRegistrars,
                                       std::size(kCullingProbesRegistrars)};
const ManagedTestBindingUnit gCullingProbes(kCullingProbeUnit);
} // namespace
