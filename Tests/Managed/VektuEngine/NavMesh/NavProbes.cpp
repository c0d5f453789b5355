// Native sides of VektuTests.Navigation.NavProbe: a level with a navigation mesh of the tile
// writer's, its frames through the navigation manager, an off-mesh link component bound to the
// mesh's link, the memory of navigation records and the console. The script manager comes up
// first.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/NavMesh/ScriptingNavMeshPath.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace
{
// GoogleTest takes ownership of the environment and sets it up before the first test runs. The
// constant exists so that the call happens during static initialisation.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// Objects are remembered by instance ID instead of pointer, so one that is destroyed elsewhere is
// looked up as missing and not touched through a stale address.
struct NavLevel
{
    int meshID = 0;
    int settingsID = 0;
    wmPolyRef firstLink = 0;
};
NavLevel gLevel;

// The cast is unchecked: classID must be the ID of T itself or of a class derived from it.
template <class T>
T* Make(int classID)
{
    return static_cast<T*>(Object::Produce(classID, 0, kMemBaseObject, kCreateOnMainThread));
}

// Layers already in the context are kept as they are. UnloadLevel does not remove them, so changes
// a test makes to them carry over to later levels.
void UseLayers()
{
    if (GetNavMeshLayersPtr() != nullptr)
        return;
    NavMeshLayers* layers = Make<NavMeshLayers>(ClassID(NavMeshLayers));
    layers->Reset();
    SetManagerPtrInContext(ManagerContext::kNavMeshLayers, layers);
}

void UnloadLevel()
{
    // The manager lets go of the mesh and the settings leave their slot before either object is
    // destroyed, so neither is left pointing at freed memory. Settings go before the mesh they
    // refer to.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->Initialize(nullptr, nullptr);
    SetManagerPtrInContext(ManagerContext::kNavMeshSettings, nullptr);
    for (int id : {gLevel.settingsID, gLevel.meshID})
        if (Object* object = Object::IDToPointer(id))
            DestroySingleObject(object);
    // Clears the IDs and the link, so a second unload does not work from the old level's values.
    gLevel = NavLevel();
}

// 0: one 10 x 10 tile of four squares; 1: the gap with its link; 2: the 50 x 50 grid with walls;
// 3: the corridor.
void LoadLevel(int fixture)
{
    UnloadLevel();
    UseLayers();
    // All four inputs are built on each call, and fixture indexes them unchecked, so it must be 0
    // to 3.
    const NavMeshTileWriterInput inputs[] = {FlatTileFixture(), LinkedSquaresFixture(),
                                             WalledGridFixture(), RowOfSquaresFixture(200)};
    NavMeshWriterOutput written;
    std::string error;
    if (!WriteNavMesh(inputs[fixture], &written, &error))
        ADD_FAILURE() << error;
    NavMesh* mesh = Make<NavMesh>(ClassID(NavMesh));
    // The mesh needs its data before it awakes, and the settings below get both their mesh and
    // their context slot before they do, so waking finds everything in place.
    mesh->SetMeshData(written.set.data(), written.set.size());
    mesh->AwakeFromLoad(kDidLoadFromDisk);
    NavMeshSettings* settings = Make<NavMeshSettings>(ClassID(NavMeshSettings));
    settings->SetNavMesh(PPtr<NavMesh>(mesh));
    SetManagerPtrInContext(ManagerContext::kNavMeshSettings, settings);
    settings->AwakeFromLoad(kDidLoadFromDisk);
    gLevel.meshID = mesh->GetInstanceID();
    gLevel.settingsID = settings->GetInstanceID();
    // A level without links stores 0 here, and that is what BindLink would then pass on.
    gLevel.firstLink = written.offMeshRefs.empty() ? 0 : written.offMeshRefs[0];
}

// A capture rate of 30 makes each update advance game time by 1/30 s whatever the real clock says,
// so Frames(30) is one second of navigation. Time moves before the manager updates, so that
// navigation works with the new step.
void Frames(int count)
{
    TimeManager& time = GetTimeManager();
    time.SetCaptureFramerate(30);
    for (int i = 0; i < count; ++i)
    {
        time.Update();
        GetNavMeshManager().Update();
    }
    // Zero switches the fixed step off again, so it does not leak into other tests.
    time.SetCaptureFramerate(0);
}

// Call LoadLevel first: the reference comes from the level loaded last. It is set before the
// component awakes, so that waking already sees it.
void BindLink(Reference<OffMeshLink> link)
{
    OffMeshLink& component = link.GetReference();
    component.SetPolyRef(gLevel.firstLink);
    component.AwakeFromLoad(kDidLoadFromDisk);
}

int PolygonCount(MonoObject* path)
{
    return GetScriptingNavMeshPath(path).pathPolygonCount;
}

// Everything the allocator of lasting navigation memory holds.
int64_t NavigationBytes()
{
    // Signed, so that a test can subtract two readings and get a negative change when memory was
    // given back.
    return int64_t(GetMemoryManager().GetAllocator(kMemNavigation)->GetAllocatedMemorySize());
}

// For probes whose managed name equals the function's name. The console probes below are spelt out
// because their names differ.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Navigation, NavProbe, member, member)

VEKTU_PROBE_REGISTRAR(LoadLevel)
VEKTU_PROBE_REGISTRAR(UnloadLevel)
VEKTU_PROBE_REGISTRAR(Frames)
VEKTU_PROBE_REGISTRAR(BindLink)
VEKTU_PROBE_REGISTRAR(PolygonCount)
VEKTU_PROBE_REGISTRAR(NavigationBytes)
VEKTU_TEST_PROBE_REGISTRAR(Navigation, NavProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Navigation, NavProbe, EndConsole, EndManagedConsoleCapture)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Navigation_NavProbe_LoadLevel,
    Register_VektuTests_Navigation_NavProbe_UnloadLevel,
    Register_VektuTests_Navigation_NavProbe_Frames,
    Register_VektuTests_Navigation_NavProbe_BindLink,
    Register_VektuTests_Navigation_NavProbe_PolygonCount,
    Register_VektuTests_Navigation_NavProbe_NavigationBytes,
    Register_VektuTests_Navigation_NavProbe_BeginConsole,
    Register_VektuTests_Navigation_NavProbe_EndConsole,
};
const BindingUnit kNavProbeUnit = {"NavProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gNavProbes(kNavProbeUnit);
} // namespace
