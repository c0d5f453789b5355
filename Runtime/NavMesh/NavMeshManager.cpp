/*
 * Owns the one navigation manager and drives its crowd: Initialize ties the crowd to a mesh, and
 * Update then steps the crowd and lets each active agent's component follow. The mesh in use is
 * not stored here but read back through the crowd's query. CleanupMeshDependencies has to run for
 * a mesh before that mesh is freed. The crowd and the height query are created on first need and
 * kept until the destructor.
 */
#include "Runtime/NavMesh/NavMeshManager.h"

#include "External/Walkmesh/Crowd.h"
#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshQuery.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshAgent.h"

namespace
{
NavMeshManager* gNavMeshManager = nullptr;

// Multiplies the mesh's walkable radius for the crowd's init: a radius of 0.5 passes 5.
const float kAgentRadiusFactor = 10.0F;
const int kPathQueueIterations = 100;

struct AvoidanceLevel
{
    // The crowd's parameter slot this row fills. Slot 0 has no row because it is the template the
    // others are copied from.
    int level;
    unsigned char divisions;
    unsigned char rings;
    unsigned char depth;
};

const AvoidanceLevel kAvoidanceLevels[] = {
    {1, 5, 2, 1},
    {2, 5, 2, 2},
    {3, 7, 2, 3},
    {4, 7, 3, 3},
};

// The first tile speaks for the whole mesh. Null when slot 0 is empty, even if other slots hold
// tiles.
const wmTileHeader* FirstTileHeader(const wmNavMesh& mesh)
{
    return mesh.getMaxTiles() > 0 ? mesh.getTile(0)->header : nullptr;
}

// Every off-mesh link of the mesh active, free, unbound and at its own cost.
void ResetOffMeshLinks(wmNavMesh& mesh)
{
    // Every slot, not only those below the loaded count: a set may place a tile in any slot.
    for (int t = 0; t < mesh.getMaxTiles(); ++t)
    {
        const wmMeshTile* tile = mesh.getTile(t);
        if (tile->header == nullptr)
            continue;
        for (int i = 0; i < tile->header->offMeshConCount; ++i)
        {
            // Link polygons lie together from offMeshBase, in the order of their records: with a
            // base of 40, i = 2 is polygon 42 and record 2.
            wmPoly& poly = tile->polys[tile->header->offMeshBase + i];
            if (poly.getType() != kPolyTypeOffMeshConnection)
                continue;
            // Assigned, not or-ed in, so that an occupied bit left on the link goes too.
            poly.verts[kOffMeshLinkStateSlot] = kLinkActive;
            // The record's cost goes with the flag, so that a link binding the same cost again
            // sets it rather than finding it unchanged.
            tile->offMeshCons[i].costOverride = -1.0F;
        }
    }
}
} // namespace

NavMeshManager::NavMeshManager()
    : m_Crowd(nullptr)
    , m_HeightMeshQuery(nullptr)
{
}

NavMeshManager::~NavMeshManager()
{
    // The crowd's query may still have the height query installed, so the crowd goes first.
    wmFreeCrowd(m_Crowd);
    VEKTU_DELETE(m_HeightMeshQuery, kMemNavigation);
}

void NavMeshManager::Initialize(wmNavMesh* mesh, const dynamic_array<HeightmapData>* heightmaps)
{
    // Acts only when the crowd already runs on this same mesh; its agents then leave before the
    // crowd is set up again.
    CleanupMeshDependencies(mesh);
    if (mesh == nullptr)
    {
        if (m_Crowd != nullptr)
            m_Crowd->purge();
        return;
    }
    const wmTileHeader* header = FirstTileHeader(*mesh);
    if (mesh->m_loadedTileCount == 0 || header == nullptr)
        return;
    if (m_Crowd == nullptr)
    {
        m_Crowd = wmAllocCrowd();
        if (m_Crowd == nullptr)
            return;
    }
    // Comes before the steps below, which work on the crowd's query and on its parameter slot 0.
    m_Crowd->init(kInitialAgentCount, header->walkableRadius * kAgentRadiusFactor, mesh,
                  kPathQueueIterations);
    SetUpHeightQuery(mesh, heightmaps);
    ResetOffMeshLinks(*mesh);
    SetUpAvoidanceLevels();
}

// Heights come from the heightmaps passed in or from a height mesh flagged in the first tile. With
// neither, null is installed, so the query drops the heights of an earlier mesh. Initialize has
// already checked that the first tile has a header.
void NavMeshManager::SetUpHeightQuery(wmNavMesh* mesh,
                                      const dynamic_array<HeightmapData>* heightmaps)
{
    wmNavMeshQuery* query = m_Crowd->getNavMeshQuery();
    if (query == nullptr)
        return;
    const wmTileHeader* header = FirstTileHeader(*mesh);
    const bool hasHeights = (heightmaps != nullptr && !heightmaps->empty()) ||
                            (header->flags & kTileHasHeightMesh) != 0;
    const wmHeightQuery* installed = nullptr;
    if (hasHeights)
    {
        if (m_HeightMeshQuery == nullptr)
            m_HeightMeshQuery = VEKTU_NEW(HeightMeshQuery, kMemNavigation)();
        m_HeightMeshQuery->Init(query, heightmaps, header->walkableClimb);
        installed = m_HeightMeshQuery;
    }
    // A second init keeps the query's pools and only changes its height query.
    query->init(mesh, query->getNodePool()->getMaxNodes(), installed);
}

void NavMeshManager::SetUpAvoidanceLevels()
{
    const wmObstacleAvoidanceParams* base = m_Crowd->getObstacleAvoidanceParams(0);
    if (base == nullptr)
        return;
    for (const AvoidanceLevel& level : kAvoidanceLevels)
    {
        // A fresh copy for each row, so that a level differs from slot 0 in these three numbers
        // alone: level 3 gets 7 divisions, 2 rings and a depth of 3.
        wmObstacleAvoidanceParams params = *base;
        params.adaptiveDivs = level.divisions;
        params.adaptiveRings = level.rings;
        params.adaptiveDepth = level.depth;
        m_Crowd->setObstacleAvoidanceParams(level.level, &params);
    }
}

void NavMeshManager::Update()
{
    // A null crowd gives a null query too, so this one test also guards the uses of m_Crowd below.
    if (GetInternalNavMeshQuery() == nullptr)
        return;
    const float step = GetTimeManager().GetDeltaTime();
    if (step == 0)
        return;
    VektuContext context;
    m_Crowd->update(step, nullptr, &context);
    // Components run after the crowd's step, so they see its results. The count covers free slots
    // as well, hence the active test.
    for (int slot = 0; slot < m_Crowd->getAgentCount(); ++slot)
        if (m_Crowd->getAgent(slot)->active)
            UpdateAgent(slot, step);
}

void NavMeshManager::UpdateAllNavMeshAgentCosts(int layer, float cost)
{
    if (m_Crowd == nullptr || layer < 0 || layer >= kNavMeshAreaCount)
        return;
    for (int slot = 0; slot < m_Crowd->getAgentCount(); ++slot)
    {
        const wmCrowdAgent* agent = m_Crowd->getAgent(slot);
        if (!agent->active)
            continue;
        wmQueryFilter* filter = m_Crowd->getFilterForAgent(agent);
        // Agents already at this cost keep their path; only a real change marks one stale.
        if (filter == nullptr || filter->getAreaCost(layer) == cost)
            continue;
        filter->setAreaCost(layer, cost);
        m_Crowd->markPathStale(slot);
    }
}

void NavMeshManager::CleanupMeshDependencies(const wmNavMesh* mesh)
{
    // The crowd's query names the mesh it runs on; a purged crowd has none.
    if (GetInternalNavMesh() == nullptr || GetInternalNavMesh() != mesh)
        return;
    // The test above passes only with a crowd, so none is needed here. Agents leave one by one
    // because the purge alone would not call RemoveFromManager on their components.
    for (int slot = 0; slot < m_Crowd->getAgentCount(); ++slot)
        if (m_Crowd->getAgent(slot)->active)
            RemoveAgentFromManager(slot);
    m_Crowd->purge();
}

NavMeshAgent* NavMeshManager::AgentComponent(int slot)
{
    // The cast is unchecked: whoever adds an agent must set userData to a NavMeshAgent or to null.
    return static_cast<NavMeshAgent*>(m_Crowd->getAgent(slot)->params.userData);
}

void NavMeshManager::RemoveAgentFromManager(int slot)
{
    // An agent added to the crowd without a component leaves by itself.
    if (NavMeshAgent* agent = AgentComponent(slot))
        agent->RemoveFromManager();
    else
        m_Crowd->removeAgent(slot);
}

void NavMeshManager::UpdateAgent(int slot, float step)
{
    if (NavMeshAgent* agent = AgentComponent(slot))
        agent->UpdateAgent(step);
}

wmNavMeshQuery* NavMeshManager::GetInternalNavMeshQuery()
{
    return m_Crowd != nullptr ? m_Crowd->getNavMeshQuery() : nullptr;
}

const wmNavMesh* NavMeshManager::GetInternalNavMesh()
{
    const wmNavMeshQuery* query = GetInternalNavMeshQuery();
    return query != nullptr ? query->getAttachedNavMesh() : nullptr;
}

void InitializeNavMeshManager()
{
    if (gNavMeshManager == nullptr)
        gNavMeshManager = VEKTU_NEW(NavMeshManager, kMemNavigation)();
}

void CleanupNavMeshManager()
{
    VEKTU_DELETE(gNavMeshManager, kMemNavigation);
    // Cleared so that GetNavMeshManagerPtr answers null and a later InitializeNavMeshManager
    // builds a new manager.
    gNavMeshManager = nullptr;
}

NavMeshManager* GetNavMeshManagerPtr()
{
    return gNavMeshManager;
}

// Needs a living manager; code that may run before set-up or after shut-down has to use the
// pointer form.
NavMeshManager& GetNavMeshManager()
{
    return *gNavMeshManager;
}
