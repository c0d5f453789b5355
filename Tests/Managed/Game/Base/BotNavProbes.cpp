// Native sides of VektuTests.GameBase.BotNavProbe: a navigation mesh of the tile writer's in
// place of the level's, and frames of the navigation manager, for the bots' tests.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace BotNavProbes
{
namespace
{
int gMeshID = 0;
int gSettingsID = 0;

template <class T>
T* MakeNavObject(int classID)
{
    return static_cast<T*>(Object::Produce(classID, 0, kMemBaseObject, kCreateOnMainThread));
}

void UnloadNavMesh()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->Initialize(nullptr, nullptr);
    SetManagerPtrInContext(ManagerContext::kNavMeshSettings, nullptr);
    for (int id : {gSettingsID, gMeshID})
        if (Object* object = Object::IDToPointer(id))
            DestroySingleObject(object);
    gMeshID = gSettingsID = 0;
}

// 0: one 10 x 10 tile of four squares; 1: two squares joined by a link from (3.5, 0, 2) to
// (6.5, 0, 2); 2: the 20 x 20 tile with a corridor, a room and an island.
void LoadNavMesh(int fixture)
{
    UnloadNavMesh();
    if (GetNavMeshLayersPtr() == nullptr)
    {
        NavMeshLayers* layers = MakeNavObject<NavMeshLayers>(ClassID(NavMeshLayers));
        layers->Reset();
        SetManagerPtrInContext(ManagerContext::kNavMeshLayers, layers);
    }
    const NavMeshTileWriterInput inputs[] = {FlatTileFixture(), LinkedSquaresFixture(),
                                             IslandWallsCorridorFixture()};
    NavMeshWriterOutput written;
    std::string error;
    if (!WriteNavMesh(inputs[fixture], &written, &error))
        ADD_FAILURE() << error;
    NavMesh* mesh = MakeNavObject<NavMesh>(ClassID(NavMesh));
    mesh->SetMeshData(written.set.data(), written.set.size());
    mesh->AwakeFromLoad(kDidLoadFromDisk);
    NavMeshSettings* settings = MakeNavObject<NavMeshSettings>(ClassID(NavMeshSettings));
    settings->SetNavMesh(PPtr<NavMesh>(mesh));
    SetManagerPtrInContext(ManagerContext::kNavMeshSettings, settings);
    settings->AwakeFromLoad(kDidLoadFromDisk);
    gMeshID = mesh->GetInstanceID();
    gSettingsID = settings->GetInstanceID();
}

// Steps of the crowd without moving the clock.
void StepNavigation(int count)
{
    for (int i = 0; i < count; ++i)
        GetNavMeshManager().Update();
}

#define BOT_NAV_PROBE_REGISTRAR(member)                                                            \
    VEKTU_TEST_PROBE_REGISTRAR(GameBase, BotNavProbe, member, member)

BOT_NAV_PROBE_REGISTRAR(LoadNavMesh)
BOT_NAV_PROBE_REGISTRAR(UnloadNavMesh)
BOT_NAV_PROBE_REGISTRAR(StepNavigation)

const InternalCallRegistrar kBotNavRegistrars[] = {
    Register_VektuTests_GameBase_BotNavProbe_LoadNavMesh,
    Register_VektuTests_GameBase_BotNavProbe_UnloadNavMesh,
    Register_VektuTests_GameBase_BotNavProbe_StepNavigation,
};
const BindingUnit kBotNavProbeUnit = {"BotNavProbes", kBotNavRegistrars,
                                      std::size(kBotNavRegistrars)};
const ManagedTestBindingUnit gBotNavProbes(kBotNavProbeUnit);
} // namespace
} // namespace BotNavProbes
