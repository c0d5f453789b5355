/*
 * Turns a stored blob into a live navigation mesh with a query over it and answers path, corner,
 * ray, sample and edge questions through that query. Waking calls Create, which drops what was
 * there and builds anew; a failure on the way logs its reason and leaves both pointers null. Path,
 * ray and edge questions first snap their points to the mesh with FindNearest, whose search box
 * comes from the agent size in the first tile.
 */
#include "Runtime/NavMesh/NavMesh.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshQuery.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>

IMPLEMENT_CLASS(NavMesh)
IMPLEMENT_OBJECT_SERIALIZE(NavMesh)

namespace
{
const int kQueryNodes = 2048;
const int kSearchIterations = 65535;

void LogNavMeshError(const char* message)
{
    DebugStringToFile(message, 0, "NavMesh", __LINE__, kError);
}

// Plain success: the success bit and no detail.
bool IsPlainSuccess(NavStatus status)
{
    // Compares the whole status, so a success that carries any detail bit does not pass, unlike
    // with wmStatusSucceed.
    return status == kStatusSuccess;
}
} // namespace

NavMesh::NavMesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_MeshData(kMemNavigation)
    , m_Heightmaps(kMemNavigation)
    , m_QueryExtents(1, 1, 1)
    , m_NavMesh(nullptr)
    , m_NavMeshQuery(nullptr)
{
}

NavMesh::~NavMesh()
{
    Cleanup();
}

void NavMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Create();
}

void NavMesh::SetMeshData(const uint8_t* data, size_t size)
{
    // Replaces the stored bytes only; the mesh and query are not rebuilt until Create runs.
    m_MeshData.assign(data, data + size);
}

// May be called again at any time, since it starts by releasing the former mesh. An empty blob is
// no error: it leaves the asset without mesh and query.
void NavMesh::Create()
{
    Cleanup();
    if (m_MeshData.empty())
        return;
    m_NavMesh = wmAllocNavMesh();
    if (m_NavMesh == nullptr)
        return CleanupWithError("Out of memory for the navigation mesh");
    if (wmStatusFailed(m_NavMesh->init_tiles(m_MeshData.data(), int(m_MeshData.size()))))
        return CleanupWithError(m_NavMesh->getRefusal());
    m_NavMeshQuery = wmAllocNavMeshQuery();
    if (m_NavMeshQuery == nullptr || wmStatusFailed(m_NavMeshQuery->init(m_NavMesh, kQueryNodes)))
        return CleanupWithError("The navigation mesh query could not be set up");
    // Reset first, so that the extents of an earlier mesh do not linger when the new one has no
    // tile header. A radius of 0.5 and a height of 2 give (0.5, 2, 0.5).
    m_QueryExtents = Vector3f(1, 1, 1);
    if (m_NavMesh->getMaxTiles() > 0)
        if (const wmTileHeader* header = m_NavMesh->getTile(0)->header)
            m_QueryExtents =
                Vector3f(header->walkableRadius, header->walkableHeight, header->walkableRadius);
}

void NavMesh::CleanupWithError(const char* reason)
{
    // The failure alone names nothing, so the reason goes first.
    if (reason != nullptr && reason[0] != '\0')
        LogNavMeshError(reason);
    // Logging comes before Cleanup because the reason can come from the mesh's own getRefusal, and
    // Cleanup frees that mesh.
    LogNavMeshError("Creating NavMesh failed");
    Cleanup();
}

// The manager hears of it while the mesh still exists, then the query goes before the mesh it was
// set up on. The pointers are nulled last, which makes a second call do nothing.
void NavMesh::Cleanup()
{
    if (m_NavMesh == nullptr && m_NavMeshQuery == nullptr)
        return;
    // At shut-down the manager may already be gone with its class.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->CleanupMeshDependencies(m_NavMesh);
    wmFreeNavMeshQuery(m_NavMeshQuery);
    wmFreeNavMesh(m_NavMesh);
    m_NavMeshQuery = nullptr;
    m_NavMesh = nullptr;
}

// The query must exist; the callers check that before they come here. The nearest point is only
// meaningful when the result is not 0.
wmPolyRef NavMesh::FindNearest(const Vector3f& position, const wmQueryFilter& filter,
                               Vector3f* nearest) const
{
    wmPolyRef ref = 0;
    const NavStatus status = m_NavMeshQuery->findNearestPoly(
        position.GetPtr(), m_QueryExtents.GetPtr(), &filter, &ref, nearest->GetPtr());
    return wmStatusFailed(status) ? 0 : ref;
}

// Returns the number of polygons written. When the query is missing or an end point finds no
// polygon, the path is left untouched; after that point its stamp, end points and status are
// written even if the search fails.
int NavMesh::CalculatePolygonPath(const Vector3f& start, const Vector3f& goal,
                                  const wmQueryFilter& filter, NavMeshPath* path)
{
    if (m_NavMeshQuery == nullptr)
        return 0;
    Vector3f goalPoint, startPoint;
    const wmPolyRef goalRef = FindNearest(goal, filter, &goalPoint);
    if (goalRef == 0)
        return 0;
    const wmPolyRef startRef = FindNearest(start, filter, &startPoint);
    if (startRef == 0)
        return 0;

    // Paths of the asset always go by the global layer costs.
    wmQueryFilter costed = filter;
    // The costs go into a copy, so the caller's filter keeps its own, and costs set on a single
    // agent do not count here.
    for (int layer = 0; layer < kNavMeshAreaCount; ++layer)
        costed.setAreaCost(layer, GetGlobalLayerCost(layer));

    int count = 0;
    NavStatus status = m_NavMeshQuery->initSlicedFindPath(startRef, goalRef, startPoint.GetPtr(),
                                                          goalPoint.GetPtr(), &costed);
    // The sliced search is run in one call with a large iteration budget. A search still in
    // progress afterwards is finalized as well, so it can yield the polygons it has reached.
    if (wmStatusSucceed(status) || wmStatusInProgress(status))
        status = m_NavMeshQuery->updateSlicedFindPath(kSearchIterations, nullptr);
    if (wmStatusSucceed(status) || wmStatusInProgress(status))
        status = m_NavMeshQuery->finalizeSlicedFindPath(path->pathPolygons, &count,
                                                        NavMeshPath::kMaxPathPolygons);

    path->meshChangeStamp = int32_t(m_NavMesh->getChangeStamp());
    path->pathPolygonCount = count;
    path->pathStart = startPoint;
    path->pathEnd = goalPoint;
    if (wmStatusFailed(status))
    {
        path->pathStatus = kPathInvalid;
        return 0;
    }
    // An empty result of a search that did not fail counts as complete, so a return of 0 does not
    // by itself mean an invalid path; the status tells them apart.
    if (count == 0)
    {
        path->pathStatus = kPathComplete;
        return 0;
    }
    // The last polygon decides: with goal 12, the polygons 7, 9, 12 are a complete path and 7, 9 a
    // partial one.
    path->pathStatus = path->pathPolygons[count - 1] == goalRef ? kPathComplete : kPathPartial;
    return count;
}

// The corners array must have room for capacity vectors; the library fills it as one flat run of
// floats, three to a corner.
int NavMesh::CalculatePathCorners(const NavMeshPath& path, Vector3f* corners, int capacity) const
{
    if (m_NavMeshQuery == nullptr)
        return 0;
    int count = 0;
    const NavStatus status = m_NavMeshQuery->findStraightPath(
        path.pathStart.GetPtr(), path.pathEnd.GetPtr(), path.pathPolygons, path.pathPolygonCount,
        corners->GetPtr(), nullptr, nullptr, &count, capacity);
    return IsPlainSuccess(status) ? count : 0;
}

bool NavMesh::Raycast(const Vector3f& start, const Vector3f& end, NavMeshHit* hit,
                      const wmQueryFilter& filter)
{
    if (m_NavMeshQuery == nullptr)
        return false;
    Vector3f from;
    const wmPolyRef startRef = FindNearest(start, filter, &from);
    if (startRef == 0)
        return false;

    // The fraction of the way that is free: 1 means the end was reached, and anything below it is
    // a block.
    float t = 1;
    Vector3f normal = Vector3f::zero;
    unsigned int mask = 0;
    // An agent without extra size is a point and gets a plain ray; otherwise a circle of that size
    // is swept along the way.
    if (filter.getOverSize() <= 0)
    {
        float cost = 0;
        m_NavMeshQuery->simpleRaycast(startRef, from.GetPtr(), end.GetPtr(), &filter, &t,
                                      normal.GetPtr(), &mask, &cost);
    }
    else if (wmStatusFailed(m_NavMeshQuery->circleSweep(startRef, from.GetPtr(), end.GetPtr(),
                                                        filter.getOverSize(), &filter, &mask,
                                                        normal.GetPtr(), &t)))
        return false;

    if (t < 1)
    {
        hit->mask = int32_t(mask);
        hit->normal = normal;
        hit->hit = 1;
        // The fraction runs from the snapped point, the distance from the caller's start. From (0,
        // 0, 0) to (10, 0, 0) with a fraction of 0.25, the hit lies at (2.5, 0, 0).
        hit->position = Lerp(from, end, t);
        hit->distance = Magnitude(hit->position - start);
        return true;
    }
    hit->mask = 0;
    hit->hit = 0;
    hit->position = end;
    hit->normal = Vector3f::zero;
    hit->distance = Magnitude(end - start);
    return false;
}

bool NavMesh::SamplePosition(const Vector3f& position, NavMeshHit* hit, const wmQueryFilter& filter,
                             float maxDistance) const
{
    if (m_NavMeshQuery == nullptr)
        return false;
    const Vector3f extents(maxDistance, maxDistance, maxDistance);
    wmPolyRef ref = 0;
    Vector3f nearest;
    const NavStatus status = m_NavMeshQuery->findNearestPoly(position.GetPtr(), extents.GetPtr(),
                                                             &filter, &ref, nearest.GetPtr());
    if (!wmStatusFailed(status) && ref != 0)
    {
        const float distance = Magnitude(nearest - position);
        // The search box reaches further at its corners than the distance allows: with 2, a point
        // offset by (2, 0, 2) is about 2.83 away and is turned down here.
        if (distance <= maxDistance)
        {
            hit->hit = 1;
            hit->position = nearest;
            hit->normal = Vector3f::zero;
            hit->distance = distance;
            hit->mask = int32_t(m_NavMeshQuery->getPolygonFlags(ref));
            return true;
        }
    }
    // A miss is written out in full, with an infinite position and distance, whereas a missing
    // query leaves the hit as it was.
    hit->hit = 0;
    hit->mask = 0;
    hit->position = Vector3f::infinityVec;
    hit->normal = Vector3f::zero;
    hit->distance = Vector3f::infinity;
    return false;
}

bool NavMesh::DistanceToEdge(const Vector3f& position, NavMeshHit* hit, const wmQueryFilter& filter)
{
    if (m_NavMeshQuery == nullptr)
        return false;
    Vector3f nearest;
    const wmPolyRef ref = FindNearest(position, filter, &nearest);
    if (ref == 0)
        return false;
    hit->distance = Vector3f::infinity;
    unsigned int mask = 0;
    const NavStatus status = m_NavMeshQuery->findEdge(ref, nearest.GetPtr(), &filter, &mask,
                                                      hit->normal.GetPtr(), hit->position.GetPtr());
    hit->mask = int32_t(mask);
    hit->hit = IsPlainSuccess(status) ? 1 : 0;
    // Measured from the caller's position rather than the snapped one that the edge search started
    // from.
    hit->distance = Magnitude(hit->position - position);
    return hit->hit != 0;
}
