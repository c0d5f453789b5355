/*
 * Runs the crowd manager, the navigation settings and off-mesh links against fixture meshes, and
 * reads the outcome back from the crowd, its query and the link records in the mesh. A mesh
 * reaches the manager either through a direct Initialize or through settings that are woken;
 * agents or links are then added, and a later wake-up, clean-up or time step shows what is kept
 * and what is dropped. The manager is a shared global, so within a test each step builds on the
 * state left by the one before. Agents can be added only once a crowd exists.
 */
#include "External/Walkmesh/Crowd.h"
#include "External/Walkmesh/NavMesh.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Runtime/NavMesh/NavigationTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Shared by the heightmap test and the link cost test further down.
const float kNavMeshManagerNaN = std::numeric_limits<float>::quiet_NaN();

// Dereferences the manager's pointer, so a mesh with tiles must have been given to Initialize
// first; a new manager has no crowd.
wmCrowd& ManagerCrowd()
{
    return *GetNavMeshManager().GetInternalCrowdManager();
}

// Puts an agent on the ground plane at (x, 0, z) and returns its index, or a negative number when
// the crowd can't take it, for instance after its mesh is gone. All include bits are set so that
// polygon flags don't rule out a place.
int AddAgent(float x, float z)
{
    wmCrowdAgentParams params = {};
    params.radius = 0.3F;
    params.height = 2;
    params.maxAcceleration = 8;
    params.maxSpeed = 3;
    params.includeFlags = 0xffffffff;
    const float pos[3] = {x, 0, z};
    return ManagerCrowd().addAgent(pos, &params);
}

// Walks the slots and adds up their active marks. getAgentCount gives the number of slots rather
// than of live agents: six agents can sit in eight slots.
int ActiveAgents()
{
    int active = 0;
    for (int i = 0; i < ManagerCrowd().getAgentCount(); ++i)
        active += ManagerCrowd().getAgent(i)->active;
    return active;
}

// Frames of a fixed step at the time scale.
void StepTime(float timeScale)
{
    TimeManager& time = GetTimeManager();
    // A capture rate of 50 fixes the step at 1/50 = 0.02 s whatever the real clock does; the time
    // scale then multiplies it, so a scale of 0 gives a delta of 0.
    time.SetCaptureFramerate(50);
    time.SetTimeScale(timeScale);
    time.Update();
}

unsigned short LinkState(const wmNavMesh& mesh, wmPolyRef ref)
{
    // Starts from a value that matches none of the expected flag sets, so a failed read can't pass
    // for a valid state. EXPECT is used because ASSERT can't appear in a function that returns a
    // value.
    unsigned short state = 0xffff;
    EXPECT_EQ(mesh.getOffMeshPoly4thVertFlags(ref, &state), kStatusSuccess);
    return state;
}

// Reads the cost straight from the link's record in its tile. The records are indexed from the
// first off-mesh polygon: with offMeshBase 10, polygon 12 has record 2. The reference must
// therefore name an off-mesh polygon of this mesh, as a ground polygon would give a negative
// index.
float RecordCost(const wmNavMesh& mesh, wmPolyRef ref)
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    mesh.getTileAndPolyByRef(ref, &tile, &poly);
    return tile->offMeshCons[int(poly - tile->polys) - tile->header->offMeshBase].costOverride;
}
} // namespace

class NavMeshManagerTest : public NavigationTest
{
protected:
    // The time manager outlives the test, so the fixed step and the scale are put back before the
    // base class tears down; otherwise later tests would run on them.
    void TearDown() override
    {
        GetTimeManager().SetCaptureFramerate(0);
        GetTimeManager().SetTimeScale(1);
        NavigationTest::TearDown();
    }
};

TEST_F(NavMeshManagerTest, InitializeSetsTheCrowdUpForTheFirstTile)
{
    NavMeshTileWriterInput input = FlatTileFixture();
    // Fixes the numbers checked below: ten radii of 0.3 make a maximum agent radius of 3, hence
    // extents of 2 * 3 = 6 and 1.5 * 3 = 4.5.
    input.walkableRadius = 0.3F;
    NavMesh* mesh = NewNavMesh(input);
    NavMeshManager& manager = GetNavMeshManager();
    manager.Initialize(mesh->GetInternalNavMesh(), &mesh->GetHeightmaps());

    ASSERT_NE(manager.GetInternalCrowdManager(), nullptr);
    EXPECT_EQ(manager.GetInternalNavMesh(), mesh->GetInternalNavMesh());
    EXPECT_EQ(ManagerCrowd().getAgentCount(), NavMeshManager::kInitialAgentCount);
    // The crowd's maximum agent radius is ten walkable radii: its extents are (2, 1.5, 2) of it.
    EXPECT_FLOAT_EQ(ManagerCrowd().getQueryExtents()[0], 6);
    EXPECT_FLOAT_EQ(ManagerCrowd().getQueryExtents()[1], 4.5F);

    struct Level
    {
        int level, divisions, rings, depth;
    };
    // Level 0 serves as the yardstick: the other levels may differ from it in their sampling
    // pattern, while the weights compared in the loop must stay equal.
    const wmObstacleAvoidanceParams& base = *ManagerCrowd().getObstacleAvoidanceParams(0);
    const Level levels[] = {{1, 5, 2, 1},
                            {2, 5, 2, 2},
                            {3, 7, 2, 3},
                            {4, 7, 3, 3},
                            {5, base.adaptiveDivs, base.adaptiveRings, base.adaptiveDepth}};
    for (const Level& l : levels)
    {
        const wmObstacleAvoidanceParams& params =
            *ManagerCrowd().getObstacleAvoidanceParams(l.level);
        EXPECT_EQ(params.adaptiveDivs, l.divisions) << l.level;
        EXPECT_EQ(params.adaptiveRings, l.rings) << l.level;
        EXPECT_EQ(params.adaptiveDepth, l.depth) << l.level;
        EXPECT_EQ(params.velBias, base.velBias) << l.level;
        EXPECT_EQ(params.weightSide, base.weightSide) << l.level;
    }
}

TEST_F(NavMeshManagerTest, InitializeAgainDropsAgentsPurgesOrKeepsTheCrowd)
{
    NavMesh* mesh = NewNavMesh(FlatTileFixture());
    NavMeshManager& manager = GetNavMeshManager();
    manager.Initialize(mesh->GetInternalNavMesh(), nullptr);
    // Two more agents than the initial room for 4, which makes the crowd grow to the 8 slots
    // checked next.
    for (int i = 0; i < 6; ++i)
        ASSERT_GE(AddAgent(1 + i, 1), 0);
    EXPECT_EQ(ManagerCrowd().getAgentCount(), 8);

    // The same mesh again: the agents go and the crowd starts over with room for 4.
    manager.Initialize(mesh->GetInternalNavMesh(), nullptr);
    EXPECT_EQ(ActiveAgents(), 0);
    EXPECT_EQ(ManagerCrowd().getAgentCount(), 4);

    // A mesh without tiles leaves the crowd as it was.
    NavMeshWriterOutput written;
    std::string error;
    ASSERT_TRUE(WriteNavMesh(FlatTileFixture(), &written, &error));
    // Built from valid parameters and an empty list of tiles, so it is a real mesh object that
    // just has nothing to walk on.
    NavMesh* empty = NewNavMesh(AssembleNavMeshSet(written.params, {}));
    // The restart above dropped all agents, so a new one is needed to show that the next
    // Initialize leaves the crowd alone.
    ASSERT_GE(AddAgent(2, 2), 0);
    manager.Initialize(empty->GetInternalNavMesh(), nullptr);
    EXPECT_EQ(manager.GetInternalNavMesh(), mesh->GetInternalNavMesh());
    EXPECT_EQ(ActiveAgents(), 1);

    // No mesh purges it.
    manager.Initialize(nullptr, nullptr);
    // The crowd object itself outlives the purge; what goes is its query and with it the mesh.
    // Code that wants to know whether navigation is running must look at those, not at the crowd
    // pointer.
    EXPECT_NE(manager.GetInternalCrowdManager(), nullptr);
    EXPECT_EQ(manager.GetInternalNavMeshQuery(), nullptr);
    EXPECT_EQ(manager.GetInternalNavMesh(), nullptr);
}

TEST_F(NavMeshManagerTest, InitializeFreesEveryOffMeshLink)
{
    NavMeshWriterOutput written;
    NavMesh* mesh = NewNavMesh(OffMeshLinksFixture(), &written);
    wmNavMesh& library = *mesh->GetInternalNavMesh();
    for (wmPolyRef ref : written.offMeshRefs)
    {
        // Changes all that a link's record can hold here: occupied, inactive, an owner's ID and a
        // cost. Each must be undone by Initialize.
        library.occupyOffMeshLink(ref, true);
        library.activateOffMeshLink(ref, false);
        library.setOffMeshPolyInstanceID(ref, 12);
        library.setOffMeshPolyCostOverride(ref, 3);
    }
    GetNavMeshManager().Initialize(&library, nullptr);
    for (wmPolyRef ref : written.offMeshRefs)
    {
        // Compared for equality with the single active flag, so a leftover occupied, instance ID
        // or cost flag would fail as well. A cost of -1 means no override.
        EXPECT_EQ(LinkState(library, ref), kLinkActive);
        EXPECT_EQ(RecordCost(library, ref), -1);
    }
}

TEST_F(NavMeshManagerTest, UpdateStepsTheCrowdOnlyWithTime)
{
    NavMesh* mesh = NewNavMesh(FlatTileFixture());
    GetNavMeshManager().Initialize(mesh->GetInternalNavMesh(), nullptr);
    const int agent = AddAgent(1, 1);
    ASSERT_GE(agent, 0);
    wmNavMeshQuery& query = *GetNavMeshManager().GetInternalNavMeshQuery();
    wmPolyRef goal = 0;
    float goalPoint[3];
    const float target[3] = {9, 0, 9}, extents[3] = {1, 1, 1};
    const wmQueryFilter filter = wmQueryFilter::createFilterForIncludeFlags(0xffffffff);
    // The move request needs both the polygon and the point on it, so the goal is looked up
    // through the manager's own query.
    ASSERT_EQ(query.findNearestPoly(target, extents, &filter, &goal, goalPoint), kStatusSuccess);
    ASSERT_TRUE(ManagerCrowd().requestMoveTarget(agent, goal, goalPoint));

    // One running frame comes before the halted one, so the zero delta is reached from a clock
    // that was already moving.
    StepTime(1);
    StepTime(0);
    ASSERT_EQ(GetTimeManager().GetDeltaTime(), 0);
    for (int i = 0; i < 5; ++i)
        GetNavMeshManager().Update();
    EXPECT_EQ(ManagerCrowd().getAgent(agent)->npos[0], 1);
    // The request still waits in the queue, which shows that the crowd wasn't stepped at all; an
    // unchanged position alone could also mean a step of zero length.
    EXPECT_EQ(ManagerCrowd().getMoveRequestCount(), 1);

    StepTime(1);
    ASSERT_GT(GetTimeManager().GetDeltaTime(), 0);
    // The clock moved once, so these updates share one delta of 0.02 s, about 0.2 s of walking in
    // all. The goal lies at x = 9, so any progress raises x above 1.
    for (int i = 0; i < 10; ++i)
        GetNavMeshManager().Update();
    EXPECT_GT(ManagerCrowd().getAgent(agent)->npos[0], 1);
}

TEST_F(NavMeshManagerTest, GlobalCostsReachOnlyAgentsWhoseCostDiffers)
{
    NavMesh* mesh = NewNavMesh(FlatTileFixture());
    GetNavMeshManager().Initialize(mesh->GetInternalNavMesh(), nullptr);
    const int own = AddAgent(1, 1), other = AddAgent(8, 8);
    ASSERT_GE(own, 0);
    ASSERT_GE(other, 0);
    // Gives this agent the coming global value in advance, through its own filter, so that the
    // global change makes no difference to it.
    ManagerCrowd().getFilterForAgent(ManagerCrowd().getAgent(own))->setAreaCost(2, 5);
    for (int i : {own, other})
        ManagerCrowd().getAgent(i)->corridor.SetPathStale(false);

    // No Update follows: the new cost must reach the agents' filters within this call.
    m_Layers->SetLayerCost(2, 5);
    EXPECT_EQ(ManagerCrowd().getFilterForAgent(ManagerCrowd().getAgent(other))->getAreaCost(2), 5);
    EXPECT_FALSE(ManagerCrowd().getAgent(own)->corridor.IsPathStale());
    EXPECT_TRUE(ManagerCrowd().getAgent(other)->corridor.IsPathStale());
    // A layer whose cost wasn't set keeps its value, so the change is confined to one area.
    EXPECT_EQ(ManagerCrowd().getFilterForAgent(ManagerCrowd().getAgent(other))->getAreaCost(3), 1);
}

TEST_F(NavMeshManagerTest, AFreedMeshLeavesTheCrowdWithoutAMesh)
{
    NavMesh* mesh = NewNavMesh(FlatTileFixture());
    GetNavMeshManager().Initialize(mesh->GetInternalNavMesh(), nullptr);
    ASSERT_GE(AddAgent(1, 1), 0);
    // Freeing the mesh has to reach the manager, whose query would otherwise go on pointing into
    // released memory.
    mesh->Cleanup();
    EXPECT_EQ(GetNavMeshManager().GetInternalNavMeshQuery(), nullptr);
    EXPECT_EQ(GetNavMeshManager().GetInternalNavMesh(), nullptr);
    EXPECT_EQ(ActiveAgents(), 0);
    StepTime(1);
    // Runs with a positive delta and no mesh, so Update has to cope with a missing query by
    // itself.
    GetNavMeshManager().Update();

    // Another mesh's clean-up leaves a running crowd alone.
    mesh->Create();
    NavMesh* other = NewNavMesh(FlatTileFixture());
    GetNavMeshManager().Initialize(mesh->GetInternalNavMesh(), nullptr);
    // Both meshes come from the same fixture, so the manager has to tell them apart by identity,
    // not by content.
    other->Cleanup();
    EXPECT_EQ(GetNavMeshManager().GetInternalNavMesh(), mesh->GetInternalNavMesh());
}

TEST_F(NavMeshManagerTest, HeightmapsThatNameNoTerrainAreSkipped)
{
    NavMesh* mesh = NewNavMesh(BridgeFixture());
    // Neither a terrain nor a finite position: the agents' heights come from the mesh alone.
    mesh->GetHeightmaps().push_back(HeightmapData{Vector3f(0, 0, 0), PPtr<Object>(mesh)});
    mesh->GetHeightmaps().push_back(
        HeightmapData{Vector3f(kNavMeshManagerNaN, 0, 0), PPtr<Object>()});
    // The broken entries are added before Initialize, which receives the list by pointer.
    GetNavMeshManager().Initialize(mesh->GetInternalNavMesh(), &mesh->GetHeightmaps());
    wmNavMeshQuery& query = *GetNavMeshManager().GetInternalNavMeshQuery();
    const wmQueryFilter filter = wmQueryFilter::createFilterForIncludeFlags(0xffffffff);
    const float probe[3] = {1, 0, 1}, extents[3] = {1, 1, 1};
    wmPolyRef ground = 0;
    float nearest[3];
    ASSERT_EQ(query.findNearestPoly(probe, extents, &filter, &ground, nearest), kStatusSuccess);
    // Starts away from the expected 0, so a call that reports success without writing a height
    // fails. A NaN taken over from the second entry would fail the comparison too.
    float height = -1;
    EXPECT_TRUE(wmStatusSucceed(query.getPolyHeight(ground, probe, &height)));
    EXPECT_NEAR(height, 0, 1e-4F);
}

class NavMeshSettingsTest : public NavigationTest
{
};

TEST_F(NavMeshSettingsTest, WakingSetsTheCrowdUpForItsMesh)
{
    NavMesh* mesh = NewNavMesh(FlatTileFixture());
    // Initialize isn't called here: waking the settings is what hands their mesh to the manager.
    NavMeshSettings* settings = InstallSettings(mesh);
    EXPECT_EQ(GetNavMeshManager().GetInternalNavMesh(), mesh->GetInternalNavMesh());
    ASSERT_GE(AddAgent(1, 1), 0);

    // A plain wake-up after a change is ignored while the world plays.
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(ActiveAgents(), 1);
    // Any other drops every agent and starts over.
    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(ActiveAgents(), 0);
    // Four slots are the room of a fresh crowd, as after a direct Initialize with the same mesh.
    EXPECT_EQ(ManagerCrowd().getAgentCount(), 4);

    // Settings without a mesh purge the crowd.
    InstallSettings(nullptr);
    EXPECT_EQ(GetNavMeshManager().GetInternalNavMesh(), nullptr);
}

TEST_F(NavMeshSettingsTest, ADefaultSettingsManagerLeavesTheLevelWithoutTheOldCrowd)
{
    // A map's mesh stays loaded while the next level, without settings of its own, gets a
    // default manager woken plainly.
    NavMesh* mesh = NewNavMesh(FlatTileFixture());
    InstallSettings(mesh);
    ASSERT_GE(AddAgent(1, 1), 0);
    // The plain wake-up that is ignored for settings whose mesh is in use must take effect here,
    // because these settings name no mesh while the crowd still holds the old one.
    InstallSettings(nullptr, kDefaultAwakeFromLoad);
    EXPECT_EQ(GetNavMeshManager().GetInternalNavMesh(), nullptr);
    // Without a mesh there is no polygon to stand on, so adding an agent answers with a negative
    // index.
    EXPECT_LT(AddAgent(1, 1), 0);
}

TEST_F(NavMeshSettingsTest, ForwardsAnswerZeroWithoutAMesh)
{
    NavMeshWriterOutput written;
    NavMesh* mesh = NewNavMesh(OffMeshLinksFixture(), &written);
    const wmPolyRef link = written.offMeshRefs[0];
    // Two ways to have no mesh: no object at all, and an object made from no data. The cast gives
    // both elements of the list the same type, which the loop's deduction needs.
    for (NavMesh* named : {static_cast<NavMesh*>(nullptr), NewNavMesh(std::vector<uint8_t>())})
    {
        NavMeshSettings* settings = InstallSettings(named);
        // 0 says that no mesh took the call, and differs from kStatusFailure, with which a mesh
        // turns a request down, as the last check of this test shows.
        EXPECT_EQ(settings->ActivateOffMeshLink(link, false), 0U);
        EXPECT_EQ(settings->OccupyOffMeshLink(link, true), 0U);
        EXPECT_EQ(settings->SetOffMeshPolyInstanceID(link, 5), 0U);
        EXPECT_EQ(settings->SetOffMeshPolyCostOverride(link, 2), 0U);
    }
    NavMeshSettings* settings = InstallSettings(mesh);
    EXPECT_EQ(settings->OccupyOffMeshLink(link, true), kStatusSuccess);
    EXPECT_EQ(LinkState(*mesh->GetInternalNavMesh(), link), kLinkActive | kLinkOccupied);
    EXPECT_EQ(settings->ActivateOffMeshLink(link, true), kStatusFailure);
}

TEST_F(NavMeshSettingsTest, TheManagerMayGoBeforeTheLastMesh)
{
    NavMesh* mesh = NewNavMesh(FlatTileFixture());
    InstallSettings(mesh);
    // The opposite of the usual order. Both the mesh's clean-up and the layer cost below normally
    // inform the manager, so each has to check that there is one.
    CleanupNavMeshManager();
    EXPECT_EQ(GetNavMeshManagerPtr(), nullptr);
    mesh->Cleanup();
    m_Layers->SetLayerCost(0, 2);
    // Puts a manager back for whatever runs next. It starts without a crowd, which appears once
    // Initialize gets a mesh with tiles.
    InitializeNavMeshManager();
    EXPECT_EQ(GetNavMeshManager().GetInternalCrowdManager(), nullptr);
}

class OffMeshLinkTest : public NavigationTest
{
protected:
    // A link on a new active game object, with the record's reference, activation and cost,
    // woken as the loader wakes it.
    OffMeshLink* NewLink(wmPolyRef ref, bool activated = true, float cost = -1)
    {
        Vektu::GameObject* gameObject = static_cast<Vektu::GameObject*>(
            Object::Produce(ClassID(GameObject), 0, kMemBaseObject, kCreateOnMainThread));
        gameObject->Reset();
        Adopt(gameObject);
        OffMeshLink* link = static_cast<OffMeshLink*>(
            Object::Produce(ClassID(OffMeshLink), 0, kMemBaseObject, kCreateOnMainThread));
        // The component joins its game object before it is woken, so the wake-up finds it on an
        // active object.
        gameObject->AddComponent(link);
        Adopt(link);
        // Reference, activation and cost are in place before AwakeFromLoad, as they are for a link
        // read from disk; the wake-up is what binds them to the mesh.
        link->SetPolyRef(ref);
        if (!activated)
            link->SetActivated(false);
        link->SetCostOverride(cost);
        link->AwakeFromLoad(kDidLoadFromDisk);
        return link;
    }

    // Answers 0 when the lookup leaves the number untouched. m_Mesh must be set first.
    int InstanceIDOnMesh(wmPolyRef ref)
    {
        int id = 0;
        m_Mesh->GetInternalNavMesh()->getOffMeshLinkInstanceIDByRef(ref, &id);
        return id;
    }

    // Stays null until a test builds a mesh. NewLink doesn't need it, so links can also be made
    // with nothing to bind to.
    NavMesh* m_Mesh = nullptr;
    // Filled by the fixture writer; offMeshRefs gives the polygon references that the links bind
    // to.
    NavMeshWriterOutput m_Written;
};

TEST_F(OffMeshLinkTest, StoredRecordAndDefaults)
{
    // No mesh is installed here, and the reference is the one that marks a link as unbound, so
    // what is read below comes from the component alone.
    OffMeshLink* link = NewLink(OffMeshLink::kUnboundRef);
    EXPECT_EQ(link->GetPolyRef(), 0xFFFFFFFFU);
    EXPECT_EQ(link->GetCostOverride(), -1);
    EXPECT_TRUE(link->GetActivated());
    EXPECT_TRUE(link->GetBiDirectional());
    const TypeTree tree = DescribeValue(*link);
    EXPECT_EQ(tree.m_TypeName, "OffMeshLink");
    // The alignment marks are part of the stored layout: the two bools sit next to each other and
    // the padding follows the second.
    EXPECT_EQ(FieldLines(tree),
              (std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Start PPtr<Transform>",
                                        "m_End PPtr<Transform>", "m_DtPolyRef UInt32",
                                        "m_CostOverride float align", "m_BiDirectional bool",
                                        "m_Activated bool align"}));
    EXPECT_EQ(GivenFlags(*FindChild(tree, "m_DtPolyRef")), kMetaHidden);

    // An unbound link only stores.
    link->SetActivated(false);
    link->SetCostOverride(4);
    EXPECT_FALSE(link->GetActivated());
    EXPECT_EQ(link->GetCostOverride(), 4);
    EXPECT_FALSE(link->GetOccupied());
}

TEST_F(OffMeshLinkTest, WakingBindsTheLinkToItsPolygon)
{
    m_Mesh = NewNavMesh(OffMeshLinksFixture(), &m_Written);
    InstallSettings(m_Mesh);
    const wmPolyRef ref = m_Written.offMeshRefs[1];
    // Occupied in advance to show that binding releases the polygon: the state after the wake-up
    // has neither the occupied nor the active flag.
    m_Mesh->GetInternalNavMesh()->occupyOffMeshLink(ref, true);
    OffMeshLink* link = NewLink(ref, false, 2.5F);
    const wmNavMesh& mesh = *m_Mesh->GetInternalNavMesh();
    EXPECT_EQ(LinkState(mesh, ref), kLinkHasInstanceID | kLinkHasCostOverride);
    EXPECT_EQ(InstanceIDOnMesh(ref), link->GetInstanceID());
    EXPECT_EQ(RecordCost(mesh, ref), 2.5F);
    EXPECT_FALSE(link->GetOccupied());

    // Unchanged values touch nothing; changed ones reach the mesh and bump its stamp.
    const unsigned stamp = mesh.getChangeStamp();
    // Repeats the values NewLink was given, so the setters have to compare before they write.
    link->SetActivated(false);
    link->SetCostOverride(2.5F);
    EXPECT_EQ(mesh.getChangeStamp(), stamp);
    link->SetActivated(true);
    EXPECT_EQ(LinkState(mesh, ref) & kLinkActive, kLinkActive);
    link->SetCostOverride(-1);
    EXPECT_EQ(LinkState(mesh, ref) & kLinkHasCostOverride, 0);
    // One step for the activation and one for the dropped cost; the two repeated values before
    // them added none.
    EXPECT_EQ(mesh.getChangeStamp(), stamp + 2);

    // Occupancy isn't stored in the component: it is set on the mesh through the settings, and the
    // link reads it from there.
    GetNavMeshSettings().OccupyOffMeshLink(ref, true);
    EXPECT_TRUE(link->GetOccupied());
}

TEST_F(OffMeshLinkTest, ReferencesThatNameNoLinkChangeNothing)
{
    m_Mesh = NewNavMesh(OffMeshLinksFixture(), &m_Written);
    InstallSettings(m_Mesh);
    const wmNavMesh& mesh = *m_Mesh->GetInternalNavMesh();
    const unsigned stamp = mesh.getChangeStamp();
    struct Case
    {
        const char* name;
        wmPolyRef ref;
    };
    const Case cases[] = {
        {"ground polygon", NavMeshWriterPolyRef(m_Written.params, 0, 0)},
        {"nothing", 0},
        {"another mesh's tile", NavMeshWriterPolyRef(m_Written.params, 7, 0) + 0x100000},
    };
    for (const Case& c : cases)
    {
        // Starts inactive with a cost of 3, so the two setters below bring real changes. Each case
        // thus tries the wake-up and both setters on a reference that must not bind.
        OffMeshLink* link = NewLink(c.ref, false, 3);
        link->SetActivated(true);
        link->SetCostOverride(1);
        EXPECT_TRUE(link->GetActivated()) << c.name;
        EXPECT_EQ(link->GetCostOverride(), 1) << c.name;
        EXPECT_FALSE(link->GetOccupied()) << c.name;
        for (wmPolyRef ref : m_Written.offMeshRefs)
            EXPECT_EQ(LinkState(mesh, ref), kLinkActive) << c.name;
    }
    // Covers all the cases together: a single write to any polygon would have moved the stamp,
    // even one that left the link flags as they were.
    EXPECT_EQ(mesh.getChangeStamp(), stamp);
}

TEST_F(OffMeshLinkTest, CostsThatAreNotFiniteClearTheOverride)
{
    m_Mesh = NewNavMesh(OffMeshLinksFixture(), &m_Written);
    InstallSettings(m_Mesh);
    const wmPolyRef ref = m_Written.offMeshRefs[0];
    const wmNavMesh& mesh = *m_Mesh->GetInternalNavMesh();
    for (float cost : {kNavMeshManagerNaN, std::numeric_limits<float>::infinity()})
    {
        OffMeshLink* link = NewLink(ref, true, 3);
        // Makes sure that there is an override to clear; without it the checks below could pass on
        // a link that was never bound.
        ASSERT_EQ(RecordCost(mesh, ref), 3);
        link->SetCostOverride(cost);
        // The component falls back to -1 as well, so a later save or wake-up can't bring the bad
        // value back.
        EXPECT_EQ(link->GetCostOverride(), -1);
        EXPECT_EQ(LinkState(mesh, ref) & kLinkHasCostOverride, 0);
        EXPECT_EQ(RecordCost(mesh, ref), -1);
        link->SetCostOverride(-1);
    }
}

TEST_F(OffMeshLinkTest, LinksThatWokeBeforeTheSettingsAreBoundAgain)
{
    m_Mesh = NewNavMesh(OffMeshLinksFixture(), &m_Written);
    InstallSettings(m_Mesh);
    const wmPolyRef ref = m_Written.offMeshRefs[2];
    // Inactive and with a cost, so both differ from what a freed link has: active and -1.
    OffMeshLink* link = NewLink(ref, false, 4);
    const wmNavMesh& mesh = *m_Mesh->GetInternalNavMesh();
    ASSERT_EQ(LinkState(mesh, ref) & kLinkActive, 0);

    // The level's settings wake after its stored inactive link.
    GetNavMeshSettings().AwakeFromLoad(kDidLoadFromDisk);
    // Waking the settings restarts the crowd, which frees the mesh's links: active again, without
    // owner or cost. The inactive state and the cost of 4 are there afterwards only if the links
    // already awake are bound once more after that.
    EXPECT_EQ(LinkState(mesh, ref), kLinkHasInstanceID | kLinkHasCostOverride);
    EXPECT_EQ(InstanceIDOnMesh(ref), link->GetInstanceID());
    EXPECT_EQ(RecordCost(mesh, ref), 4);
}
