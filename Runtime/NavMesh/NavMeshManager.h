#pragma once

#include "External/Walkmesh/NavContext.h"
#include "Runtime/NavMesh/HeightmapData.h"
#include "Runtime/Utilities/dynamic_array.h"

class HeightMeshQuery;
class NavMeshAgent;
class wmCrowd;
class wmNavMesh;
class wmNavMeshQuery;

// The context of the crowd update: the engine keeps neither its log lines nor its timings.
class VektuContext : public wmContext
{
public:
    VektuContext()
        : wmContext(true)
    {
    }
};

// The one crowd of the running level and the per-frame step that moves its agents. The crowd is
// set up for the mesh the level's settings name, purged when a level names none, and its agents
// are dropped before the mesh they walk on is freed; meanwhile the crowd counts as having no
// mesh. Main thread only.
class NavMeshManager
{
public:
    enum
    {
        kInitialAgentCount = 4
    };

    NavMeshManager();
    ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    void Initialize(wmNavMesh* mesh, const dynamic_array<HeightmapData>* heightmaps);
    void Update();
    void UpdateAllNavMeshAgentCosts(int layer, float cost);
    void CleanupMeshDependencies(const wmNavMesh* mesh);

    wmCrowd* GetInternalCrowdManager() { return m_Crowd; }
    wmNavMeshQuery* GetInternalNavMeshQuery();
    const wmNavMesh* GetInternalNavMesh();

private:
    void SetUpHeightQuery(wmNavMesh* mesh, const dynamic_array<HeightmapData>* heightmaps);
    void SetUpAvoidanceLevels();
    // The component behind a crowd agent; null for an agent added without one.
    NavMeshAgent* AgentComponent(int slot);
    void RemoveAgentFromManager(int slot);
    void UpdateAgent(int slot, float step);

    wmCrowd* m_Crowd;
    HeightMeshQuery* m_HeightMeshQuery;
};

void InitializeNavMeshManager();
void CleanupNavMeshManager();
// Null before the navigation settings class sets the manager up and after it tears it down.
NavMeshManager* GetNavMeshManagerPtr();
NavMeshManager& GetNavMeshManager();
