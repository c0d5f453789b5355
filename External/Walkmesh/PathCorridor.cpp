/*
 * Keeps an array of polygon references leading from a position to a target and edits it in place
 * as either end moves. The merge functions splice a run of visited polygons into that array at a
 * polygon both share, and the class methods obtain such runs from a navmesh query and store the
 * returned length. init comes first because it sets the capacity that later edits are clamped to;
 * reset or setCorridor then fills the path. Moving, optimizing and corner finding give up early on
 * an empty path. Staleness is judged separately, by comparing a stored stamp with the mesh's
 * current one.
 */
#include "External/Walkmesh/PathCorridor.h"

#include "External/Walkmesh/NavMeshAlloc.h"
#include "External/Walkmesh/NavMeshMath.h"

#include <cstring>

namespace
{
// Serves twice: corners this close to the position are dropped, and a visibility target closer
// than this is ignored.
const float kMinTargetDistance = 0.01F;
const int kMaxVisibilityVisited = 32;
const int kMaxMoveVisited = 16;
// Together these keep a topology pass small: few search iterations, and a short result that
// replaces only the front of the path.
const int kTopologyIterations = 8;
const int kMaxTopologyResult = 8;

// The furthest path polygon that was visited, and the lowest visited index holding it; false when
// none was visited. The path is scanned from its end or from its start.
bool FindFurthestCommon(const wmPolyRef* path, int npath, const wmPolyRef* visited, int nvisited,
                        bool fromEnd, int* furthestPath, int* furthestVisited)
{
    for (int k = 0; k < npath; ++k)
    {
        const int i = fromEnd ? npath - 1 - k : k;
        bool found = false;
        // The scan runs downwards without stopping at a match, so the last write wins: for polygon
        // 4 in visited {4, 5, 4} the index ends as 0.
        for (int j = nvisited - 1; j >= 0; --j)
        {
            if (path[i] == visited[j])
            {
                *furthestPath = i;
                *furthestVisited = j;
                found = true;
            }
        }
        if (found)
            return true;
    }
    return false;
}
} // namespace

// Expects visited to run from the old start to the new one, so it is written back reversed. Path
// {1, 2, 3, 4} with visited {1, 2, 5} shares 2 furthest along, giving req 2 and orig 2, and
// becomes {5, 2, 3, 4}. Without a shared polygon the path stays as it is.
int wmMergeCorridorStartMoved(wmPolyRef* path, int npath, int maxPath, const wmPolyRef* visited,
                              int nvisited)
{
    int furthestPath, furthestVisited;
    if (!FindFurthestCommon(path, npath, visited, nvisited, true, &furthestPath, &furthestVisited))
        return npath;
    const int req = wmMin(nvisited - furthestVisited, maxPath);
    const int orig = furthestPath + 1;
    // When space runs out the far end of the path is cut, never the new start.
    const int size = wmMax(0, wmMin(npath - orig, maxPath - req));
    if (size > 0)
        std::memmove(path + req, path + orig, size_t(size) * sizeof(wmPolyRef));
    // Must follow the memmove, since these writes can cover entries of the tail that is being
    // kept.
    for (int i = 0; i < req; ++i)
        path[i] = visited[nvisited - 1 - i];
    return req + size;
}

// Expects visited to run from the old end to the new one, so it is appended in order. Scanning
// from the path's start finds the earliest shared polygon, which removes any backtracking: {1, 2,
// 3} with visited {3, 2, 6} joins at 2 and becomes {1, 2, 6}. Polygons beyond maxPath are dropped
// from the new end.
int wmMergeCorridorEndMoved(wmPolyRef* path, int npath, int maxPath, const wmPolyRef* visited,
                            int nvisited)
{
    int furthestPath, furthestVisited;
    if (!FindFurthestCommon(path, npath, visited, nvisited, false, &furthestPath, &furthestVisited))
        return npath;
    const int ppos = furthestPath + 1;
    const int vpos = furthestVisited + 1;
    const int count = wmMax(0, wmMin(nvisited - vpos, maxPath - ppos));
    if (count > 0)
        std::memcpy(path + ppos, visited + vpos, size_t(count) * sizeof(wmPolyRef));
    return ppos + count;
}

// Here visited leads forward from the start, so its order is kept. Path {1, 2, 3, 4, 5} with
// visited {1, 7, 4} joins at 4: req is 2, the tail {4, 5} moves to index 2, and the result is {1,
// 7, 4, 5}.
int wmMergeCorridorStartShortcut(wmPolyRef* path, int npath, int maxPath, const wmPolyRef* visited,
                                 int nvisited)
{
    int furthestPath, furthestVisited;
    if (!FindFurthestCommon(path, npath, visited, nvisited, true, &furthestPath, &furthestVisited))
        return npath;
    // The shared polygon itself is not counted, because it stays as the first entry of the tail.
    // Zero means the run offers nothing ahead of it.
    const int req = wmMin(furthestVisited, maxPath);
    if (req <= 0)
        return npath;
    const int orig = furthestPath;
    const int size = wmMax(0, wmMin(npath - orig, maxPath - req));
    if (size > 0)
        std::memmove(path + req, path + orig, size_t(size) * sizeof(wmPolyRef));
    for (int i = 0; i < req; ++i)
        path[i] = visited[i];
    return req + size;
}

wmPathCorridor::wmPathCorridor()
    : m_pos{0, 0, 0}
    , m_target{0, 0, 0}
    , m_mesh(nullptr)
    , m_path(nullptr)
    , m_npath(0)
    , m_maxPath(0)
    , m_stateFlags(kPathValid)
    , m_stamp(0)
{
}

wmPathCorridor::~wmPathCorridor()
{
    freePath();
}

// Delegating to the default constructor sets m_path to null first, since the assignment frees
// whatever m_path holds.
wmPathCorridor::wmPathCorridor(wmPathCorridor&& other) noexcept
    : wmPathCorridor()
{
    *this = static_cast<wmPathCorridor&&>(other);
}

wmPathCorridor& wmPathCorridor::operator=(wmPathCorridor&& other) noexcept
{
    // Without this check, self-assignment would free the very block it is about to take over.
    if (this == &other)
        return *this;
    freePath();
    wmVcopy(m_pos, other.m_pos);
    wmVcopy(m_target, other.m_target);
    m_mesh = other.m_mesh;
    m_path = other.m_path;
    m_npath = other.m_npath;
    m_maxPath = other.m_maxPath;
    m_stateFlags = other.m_stateFlags;
    m_stamp = other.m_stamp;
    other.m_path = nullptr;
    other.m_npath = 0;
    other.m_maxPath = 0;
    return *this;
}

// Can be called again: the old block is released first. On failure the capacity stays 0, so reset
// and setCorridor then leave the path empty instead of writing through a null pointer.
bool wmPathCorridor::init(const wmNavMesh* mesh, int maxPath)
{
    freePath();
    m_mesh = mesh;
    m_stateFlags = kPathValid;
    m_stamp = meshStamp();
    if (maxPath <= 0)
        return false;
    m_path =
        static_cast<wmPolyRef*>(wmAlloc(sizeof(wmPolyRef) * size_t(maxPath), kWmAllocPermanent));
    if (m_path == nullptr)
        return false;
    m_maxPath = maxPath;
    return true;
}

void wmPathCorridor::freePath()
{
    wmFree(m_path);
    m_path = nullptr;
    m_npath = 0;
    m_maxPath = 0;
}

// Without a mesh this gives 0, equal to the stamp set by the constructor, so a corridor that has
// no mesh does not count as stale.
unsigned int wmPathCorridor::meshStamp() const
{
    return m_mesh != nullptr ? m_mesh->getChangeStamp() : 0;
}

void wmPathCorridor::setStateFlag(unsigned char flag, bool on)
{
    if (on)
        m_stateFlags |= flag;
    else
        m_stateFlags &= ~flag;
}

void wmPathCorridor::SetPathStale(bool stale)
{
    m_stamp = stale ? 0 : meshStamp();
}

bool wmPathCorridor::IsPathStale() const
{
    return m_stamp != meshStamp();
}

// Leaves a path of one polygon with the target at the position, clears the partial flag and takes
// the mesh's current stamp.
void wmPathCorridor::reset(wmPolyRef ref, const float* pos)
{
    wmVcopy(m_pos, pos);
    wmVcopy(m_target, pos);
    m_npath = 0;
    if (m_maxPath > 0)
    {
        m_path[0] = ref;
        m_npath = 1;
    }
    m_stateFlags = kPathValid;
    m_stamp = meshStamp();
}

// Leaves the position and the stamp alone, so a stale path remains stale until SetPathStale(false)
// is called or the corridor is reset. A path longer than the capacity loses its far end, while the
// target is stored as given. The source must not overlap the corridor's own array, as it is copied
// with memcpy.
void wmPathCorridor::setCorridor(const float* target, const wmPolyRef* path, int pathCount,
                                 bool partial)
{
    wmVcopy(m_target, target);
    m_npath = wmClamp(pathCount, 0, m_maxPath);
    if (m_npath > 0)
        std::memcpy(m_path, path, sizeof(wmPolyRef) * size_t(m_npath));
    m_stateFlags = kPathValid | (partial ? kPathPartial : 0);
}

void wmPathCorridor::setToEnd()
{
    wmVcopy(m_pos, m_target);
    if (m_npath > 0)
    {
        m_path[0] = m_path[m_npath - 1];
        m_npath = 1;
    }
}

int wmPathCorridor::findCorners(float* cornerVerts, unsigned char* cornerFlags,
                                wmPolyRef* cornerPolys, int maxCorners, wmNavMeshQuery* query,
                                const wmQueryFilter*)
{
    int ncorners = 0;
    if (m_npath <= 0 || maxCorners <= 0 ||
        wmStatusFailed(query->findStraightPath(m_pos, m_target, m_path, m_npath, cornerVerts,
                                               cornerFlags, cornerPolys, &ncorners, maxCorners)))
        return 0;

    int dropped = 0;
    // Only leading corners are dropped, and an off-mesh entry stops the loop even when it is
    // close, so the caller still sees the connection it has to take.
    while (dropped < ncorners && (cornerFlags[dropped] & kStraightPathOffMeshConnection) == 0 &&
           wmVdist2DSqr(&cornerVerts[dropped * 3], m_pos) <= wmSqr(kMinTargetDistance))
        ++dropped;
    ncorners -= dropped;
    if (dropped > 0 && ncorners > 0)
    {
        // The three arrays are parallel and have to shift by the same number of corners; vertices
        // take three floats each.
        std::memmove(cornerFlags, cornerFlags + dropped, size_t(ncorners));
        std::memmove(cornerPolys, cornerPolys + dropped, sizeof(wmPolyRef) * size_t(ncorners));
        std::memmove(cornerVerts, cornerVerts + dropped * 3, sizeof(float) * 3 * size_t(ncorners));
    }
    for (int i = 0; i < ncorners; ++i)
    {
        if ((cornerFlags[i] & kStraightPathOffMeshConnection) != 0)
            return i + 1;
    }
    return ncorners;
}

void wmPathCorridor::optimizePathVisibility(const float* next, float pathOptimizationRange,
                                            wmNavMeshQuery* query, const wmQueryFilter* filter)
{
    if (m_npath <= 0)
        return;
    const float dist = wmVdist2D(m_pos, next);
    // Written as a negated comparison so that a NaN distance is rejected too.
    if (!(dist >= kMinTargetDistance) || !(pathOptimizationRange > 0))
        return;
    // Stretches the cast past next towards the full range. With dist 5 and range 30, reach is 5.01
    // and the factor about 5.99, so the goal lies about 29.94 away. Once dist + 0.01 reaches the
    // range, the factor is 1 and the goal is next itself.
    const float reach = wmMin(dist + kMinTargetDistance, pathOptimizationRange);
    float delta[3], goal[3];
    wmVsub(delta, next, m_pos);
    wmVmad(goal, m_pos, delta, pathOptimizationRange / reach);

    wmPolyRef visited[kMaxVisibilityVisited];
    int nvisited = 0;
    float t, hitPos[3], hitNormal[3];
    if (wmStatusFailed(query->capsuleCast(m_path[0], m_pos, goal, filter, filter->getOverSize(), &t,
                                          hitPos, hitNormal, visited, &nvisited,
                                          kMaxVisibilityVisited)))
        return;
    // A single visited polygon cannot shorten anything, and a cast with t of 0.99 or less leaves
    // the path untouched.
    if (nvisited > 1 && t > 0.99F)
        m_npath = wmMergeCorridorStartShortcut(m_path, m_npath, m_maxPath, visited, nvisited);
}

// Searches again from the first to the last polygon and splices the result into the front of the
// path. Fewer than three polygons leave nothing between the ends to improve. True means a result
// was handed to the merge, which may still leave the path unchanged.
bool wmPathCorridor::optimizePathTopology(wmNavMeshQuery* query, const wmQueryFilter* filter)
{
    if (m_npath < 3)
        return false;
    wmPolyRef result[kMaxTopologyResult];
    int nresult = 0;
    query->initSlicedFindPath(m_path[0], m_path[m_npath - 1], m_pos, m_target, filter);
    int done = 0;
    const NavStatus status = query->updateSlicedFindPath(kTopologyIterations, &done);
    // Finalizing also ends an unfinished search, which is then abandoned.
    const NavStatus final =
        query->finalizeSlicedFindPathPartial(m_path, m_npath, result, &nresult, kMaxTopologyResult);
    if (!wmStatusSucceed(status) || !wmStatusSucceed(final) || nresult <= 0)
        return false;
    m_npath = wmMergeCorridorStartShortcut(m_path, m_npath, m_maxPath, result, nresult);
    return true;
}

bool wmPathCorridor::moveOverOffmeshConnection(wmPolyRef offMeshConRef, wmPolyRef* refs,
                                               float* startPos, float* endPos,
                                               wmNavMeshQuery* query)
{
    if (m_npath <= 0)
        return false;
    wmPolyRef prevRef = 0;
    wmPolyRef polyRef = m_path[0];
    int npos = 0;
    // npos ends one past the connection. For path {1, 2, 9, 3} and connection 9 it stops at 3 with
    // prevRef 2 and polyRef 9, so the path becomes {3} and refs {2, 9}.
    while (npos < m_npath && polyRef != offMeshConRef)
    {
        prevRef = polyRef;
        polyRef = m_path[npos];
        ++npos;
    }
    // Covers both a connection that is not in the path and one that is its last entry, where no
    // polygon would remain to stand on. The path is still untouched here.
    if (npos == m_npath)
        return false;
    std::memmove(m_path, m_path + npos, sizeof(wmPolyRef) * size_t(m_npath - npos));
    m_npath -= npos;
    refs[0] = prevRef;
    refs[1] = polyRef;
    const wmNavMesh* mesh = query->getAttachedNavMesh();
    if (mesh == nullptr ||
        wmStatusFailed(mesh->getOffMeshConnectionPolyEndPoints(prevRef, polyRef, startPos, endPos)))
        return false;
    wmVcopy(m_pos, endPos);
    return true;
}

// Does nothing when the 2D distance is zero, so a change in height alone is not taken over. A
// failed surface move leaves both path and position as they were.
void wmPathCorridor::movePosition(const float* npos, wmNavMeshQuery* query,
                                  const wmQueryFilter* filter)
{
    if (m_npath <= 0 || wmVdist2DSqr(m_pos, npos) == 0)
        return;
    float result[3];
    wmPolyRef visited[kMaxMoveVisited];
    int nvisited = 0;
    if (wmStatusFailed(query->moveAlongSurface(m_path[0], m_pos, npos, filter, result, visited,
                                               &nvisited, kMaxMoveVisited)))
        return;
    m_npath = wmMergeCorridorStartMoved(m_path, m_npath, m_maxPath, visited, nvisited);
    // The merge has to come first, because the height is looked up on the new first polygon. If
    // the lookup fails, the previous height is kept.
    float height = m_pos[1];
    if (wmStatusFailed(query->getPolyHeight(m_path[0], result, &height)))
        height = m_pos[1];
    result[1] = height;
    wmVcopy(m_pos, result);
}

// Counterpart of movePosition for the other end: it starts from the last polygon and merges there.
// There is no height lookup, so the target takes its height from the surface move's result.
void wmPathCorridor::moveTargetPosition(const float* npos, wmNavMeshQuery* query,
                                        const wmQueryFilter* filter)
{
    if (m_npath <= 0)
        return;
    float result[3];
    wmPolyRef visited[kMaxMoveVisited];
    int nvisited = 0;
    if (wmStatusFailed(query->moveAlongSurface(m_path[m_npath - 1], m_target, npos, filter, result,
                                               visited, &nvisited, kMaxMoveVisited)))
        return;
    m_npath = wmMergeCorridorEndMoved(m_path, m_npath, m_maxPath, visited, nvisited);
    wmVcopy(m_target, result);
}
