#pragma once

#include "External/Walkmesh/NavMeshQuery.h"

// The polygon path an agent follows from its position to its target, kept valid as both ends
// move over the surface, shortened by visibility and topology, and advanced over off-mesh
// connections. It carries the path state flags and the mesh's change stamp of the last time the
// path was known good. It allocates only in init.
class wmPathCorridor
{
public:
    enum StateFlags
    {
        kPathValid = 1 << 0,
        kPathPartial = 1 << 1,
    };

    wmPathCorridor();
    ~wmPathCorridor();
    wmPathCorridor(const wmPathCorridor&) = delete;
    wmPathCorridor& operator=(const wmPathCorridor&) = delete;
    // The path's block changes hands: the source is left empty, owning nothing.
    wmPathCorridor(wmPathCorridor&& other) noexcept;
    wmPathCorridor& operator=(wmPathCorridor&& other) noexcept;

    bool init(const wmNavMesh* mesh, int maxPath);
    void reset(wmPolyRef ref, const float* pos);
    void setCorridor(const float* target, const wmPolyRef* path, int pathCount, bool partial);
    void setToEnd();

    // The corners ahead, those within 0.01 of the position dropped and the list cut after an
    // off-mesh entry; returns their count. Flags and references are required.
    int findCorners(float* cornerVerts, unsigned char* cornerFlags, wmPolyRef* cornerPolys,
                    int maxCorners, wmNavMeshQuery* query, const wmQueryFilter* filter);
    void optimizePathVisibility(const float* next, float pathOptimizationRange,
                                wmNavMeshQuery* query, const wmQueryFilter* filter);
    bool optimizePathTopology(wmNavMeshQuery* query, const wmQueryFilter* filter);
    bool moveOverOffmeshConnection(wmPolyRef offMeshConRef, wmPolyRef* refs, float* startPos,
                                   float* endPos, wmNavMeshQuery* query);
    void movePosition(const float* npos, wmNavMeshQuery* query, const wmQueryFilter* filter);
    void moveTargetPosition(const float* npos, wmNavMeshQuery* query, const wmQueryFilter* filter);

    void SetPathValid(bool valid) { setStateFlag(kPathValid, valid); }
    void SetPathPartial(bool partial) { setStateFlag(kPathPartial, partial); }
    // Stale: the stamp 0, which the mesh never has; not stale: the mesh's current stamp.
    void SetPathStale(bool stale);
    bool IsPathValid() const { return (m_stateFlags & kPathValid) != 0; }
    bool IsPathPartial() const { return (m_stateFlags & kPathPartial) != 0; }
    bool IsPathStale() const;

    void freePath();

    const float* getPos() const { return m_pos; }
    const float* getTarget() const { return m_target; }
    wmPolyRef getFirstPoly() const { return m_npath > 0 ? m_path[0] : 0; }
    wmPolyRef getLastPoly() const { return m_npath > 0 ? m_path[m_npath - 1] : 0; }
    const wmPolyRef* getPath() const { return m_path; }
    int getPathCount() const { return m_npath; }
    int getMaxPath() const { return m_maxPath; }
    unsigned int getStamp() const { return m_stamp; }

private:
    void setStateFlag(unsigned char flag, bool on);
    unsigned int meshStamp() const;

    float m_pos[3];
    float m_target[3];
    const wmNavMesh* m_mesh;
    wmPolyRef* m_path;
    int m_npath;
    int m_maxPath;
    unsigned char m_stateFlags;
    unsigned int m_stamp;
};

// The path after its start moved over the visited polygons; returns the new length.
int wmMergeCorridorStartMoved(wmPolyRef* path, int npath, int maxPath, const wmPolyRef* visited,
                              int nvisited);
// The path after its end moved over the visited polygons; returns the new length.
int wmMergeCorridorEndMoved(wmPolyRef* path, int npath, int maxPath, const wmPolyRef* visited,
                            int nvisited);
// The path with its start replaced by a shorter run of visited polygons; returns the new length.
int wmMergeCorridorStartShortcut(wmPolyRef* path, int npath, int maxPath, const wmPolyRef* visited,
                                 int nvisited);
