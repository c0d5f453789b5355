#pragma once

#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshMath.h"
#include "External/Walkmesh/NavMeshNode.h"
#include "External/Walkmesh/NavMeshQueryFilter.h"

#include <cstring>

// The surface height of a polygon below or above a point, for queries that have one.
class wmHeightQuery
{
public:
    virtual ~wmHeightQuery() {}
    virtual NavStatus getHeight(wmPolyRef ref, const float* pos, float* height) const = 0;
};

// Straight path point flags.
enum wmStraightPathFlags
{
    kStraightPathStart = 0x01,
    kStraightPathEnd = 0x02,
    kStraightPathOffMeshConnection = 0x04,
};

// Questions about a navigation mesh: polygons in a box, the nearest polygon and point, surface
// heights, the polygon path between two points searched in slices, and its corner points. Every
// point, extent and reference is checked before use: a non-finite value or an unresolved
// reference is refused before any arithmetic. Queries allocate nothing; the search state lives
// in the pools made by init. One thread uses a query at a time.
class wmNavMeshQuery
{
public:
    wmNavMeshQuery();
    ~wmNavMeshQuery();
    wmNavMeshQuery(const wmNavMeshQuery&) = delete;
    wmNavMeshQuery& operator=(const wmNavMeshQuery&) = delete;

    // At most 65535 nodes. Pools large enough are kept (and cleared), others replaced.
    NavStatus init(const wmNavMesh* mesh, int maxNodes, const wmHeightQuery* heightQuery = nullptr);
    const wmNavMesh* getAttachedNavMesh() const { return m_nav; }

    bool passFilter(wmPolyRef ref, const wmQueryFilter* filter) const;
    // 0xFFFF when the reference does not resolve.
    unsigned int getPolygonFlags(wmPolyRef ref) const;

    NavStatus getPolyHeight(wmPolyRef ref, const float* pos, float* height) const;
    NavStatus getDetailMeshPolyHeight(wmPolyRef ref, const float* pos, float* height) const;
    NavStatus getNavMeshPolyHeight(const wmMeshTile* tile, const wmPoly* poly, const float* pos,
                                   float* height) const;
    NavStatus closestPointOnPoly(wmPolyRef ref, const float* pos, float* closest) const;
    NavStatus closestPointOnPolyBoundary(wmPolyRef ref, const float* pos, float* closest) const;

    // The polygons passing the filter whose bounds overlap centre +- extents, over every tile and
    // layer the box touches; a full buffer stops the query with kStatusBufferTooSmall.
    NavStatus queryPolygons(const float* center, const float* extents, const wmQueryFilter* filter,
                            wmPolyRef* polys, int* polyCount, int maxPolys) const;
    // The nearest polygon's reference, 0 (with success) when none lies in the box; the point is
    // written only when one does.
    NavStatus findNearestPoly(const float* center, const float* extents,
                              const wmQueryFilter* filter, wmPolyRef* nearestRef,
                              float* nearestPt) const;

    // The sliced A* search. It keeps the filter by pointer until it is finalised: a caller must
    // not move or free a filter under a running search. A new init abandons a running one.
    NavStatus initSlicedFindPath(wmPolyRef startRef, wmPolyRef endRef, const float* startPos,
                                 const float* endPos, const wmQueryFilter* filter);
    NavStatus updateSlicedFindPath(int maxIter, int* doneIters);
    NavStatus finalizeSlicedFindPath(wmPolyRef* path, int* pathCount, int maxPath);
    NavStatus finalizeSlicedFindPathPartial(const wmPolyRef* existing, int existingSize,
                                            wmPolyRef* path, int* pathCount, int maxPath);

    // The corner points along a polygon path; flags and references may be null.
    NavStatus findStraightPath(const float* startPos, const float* endPos, const wmPolyRef* path,
                               int pathSize, float* straightPath, unsigned char* straightPathFlags,
                               wmPolyRef* straightPathRefs, int* straightPathCount,
                               int maxStraightPath) const;

    NavStatus getPortalPoints(wmPolyRef from, wmPolyRef to, float* left, float* right,
                              unsigned char* fromType, unsigned char* toType) const;
    NavStatus getPortalPoints(wmPolyRef from, const wmPoly* fromPoly, const wmMeshTile* fromTile,
                              wmPolyRef to, const wmPoly* toPoly, const wmMeshTile* toTile,
                              float* left, float* right) const;
    NavStatus getEdgeMidPoint(wmPolyRef from, wmPolyRef to, float* mid) const;

    // The polygon's vertex positions (3 floats each, at most 6); returns their count. Inline:
    // the path search's heuristic collects them for every polygon it reaches.
    static int CollectVertices(const wmMeshTile* tile, const wmPoly* poly, float* verts)
    {
        for (int i = 0; i < poly->vertCount; ++i)
            wmVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
        return poly->vertCount;
    }
    // Per edge the reference its first link leads to, 0 when none; returns the edge count.
    static int CollectNeighborPolyRefs(const wmMeshTile* tile, const wmPoly* poly, wmPolyRef* refs);

    // Local queries. The floods of findDistanceToWall clear the main node pool and so end a
    // running sliced search; moveAlongSurface and findLocalNeighbourhood use the small pool only.
    NavStatus raycast(wmPolyRef startRef, const float* startPos, const float* endPos,
                      const wmQueryFilter* filter, float* t, float* hitPos, float* hitNormal,
                      wmPolyRef* path, int* pathCount, int maxPath) const;
    NavStatus simpleRaycast(wmPolyRef startRef, const float* startPos, const float* endPos,
                            const wmQueryFilter* filter, float* t, float* hitNormal,
                            unsigned int* hitMask, float* pathCost) const;
    // Rays every walkable radius to each side of the segment, out to the radius (at most 1,024
    // per side); radius 0 is a plain raycast.
    NavStatus capsuleCast(wmPolyRef startRef, const float* startPos, const float* endPos,
                          const wmQueryFilter* filter, float radius, float* t, float* hitPos,
                          float* hitNormal, wmPolyRef* path, int* pathCount, int maxPath) const;
    // The time a circle moving from start to end first touches a wall or a rejected polygon.
    NavStatus circleSweep(wmPolyRef startRef, const float* startPos, const float* endPos,
                          float radius, const wmQueryFilter* filter, unsigned int* hitMask,
                          float* hitNormal, float* t);
    // The nearest wall or rejected polygon's edge from the position.
    NavStatus findEdge(wmPolyRef startRef, const float* pos, const wmQueryFilter* filter,
                       unsigned int* hitMask, float* hitNormal, float* hitPos);
    NavStatus findDistanceToWall(wmPolyRef startRef, const float* centerPos, float maxRadius,
                                 const wmQueryFilter* filter, float* hitDist, float* hitPos,
                                 float* hitNormal);
    NavStatus moveAlongSurface(wmPolyRef startRef, const float* startPos, const float* endPos,
                               const wmQueryFilter* filter, float* resultPos, wmPolyRef* visited,
                               int* visitedCount, int maxVisitedSize) const;
    NavStatus findLocalNeighbourhood(wmPolyRef startRef, const float* centerPos, float radius,
                                     const wmQueryFilter* filter, wmPolyRef* resultRef,
                                     wmPolyRef* resultParent, int* resultCount,
                                     int maxResult) const;
    NavStatus getPolyWallSegments(wmPolyRef ref, const wmQueryFilter* filter, float* segmentVerts,
                                  wmPolyRef* segmentRefs, int* segmentCount, int maxSegments) const;
    NavStatus findFinalDestination(const float* pos, const float* extents,
                                   const wmQueryFilter* filter, wmPolyRef* resultRef,
                                   float* resultPos);
    NavStatus findDestinationAwayFromWalls(const float* pos, wmPolyRef ref,
                                           const wmQueryFilter* filter, const float* awayFrom,
                                           wmPolyRef* resultRef, float* resultPos);

    const wmNodePool* getNodePool() const { return m_nodePool; }

private:
    struct SlicedSearch
    {
        NavStatus status;
        wmNode* lastBestNode;
        float lastBestNodeCost;
        wmPolyRef startRef;
        wmPolyRef endRef;
        float startPos[3];
        float endPos[3];
        const wmQueryFilter* filter;
    };

    void resetSearch();
    NavStatus polyHeight(wmPolyRef ref, const wmMeshTile* tile, const wmPoly* poly,
                         const float* pos, float* height) const;
    NavStatus detailHeight(const wmMeshTile* tile, const wmPoly* poly, const float* pos,
                           float* height) const;
    void closestPointOnPoly(wmPolyRef ref, const wmMeshTile* tile, const wmPoly* poly,
                            const float* pos, float* closest) const;
    // Appends the tile's polygons in the box; true when the buffer is full.
    bool appendTilePolygons(const wmMeshTile* tile, const float* bmin, const float* bmax,
                            const wmQueryFilter* filter, wmPolyRef* polys, int* count,
                            int maxPolys) const;
    bool tileRange(const float* bmin, const float* bmax, int* x0, int* y0, int* x1, int* y1) const;
    float heuristicTo(wmPolyRef ref, const wmMeshTile* tile, const wmPoly* poly,
                      const float* endPos) const;
    NavStatus appendPathFromNode(wmNode* node, wmPolyRef* path, int* pathCount, int maxPath);
    NavStatus finishSearch(wmNode* node, wmPolyRef* path, int* pathCount, int maxPath,
                           NavStatus details);

    // The cost of reaching the polygon beyond edge a -> b, negative when it is not offered.
    typedef float (*FloodEdgeCost)(const float* a, const float* b, const void* context);
    // The flood of circleSweep and findEdge over polygons in the order of their edges' costs:
    // true with the edge and cost of the first wall or rejected polygon reached.
    bool floodToEdge(wmPolyRef startRef, const wmQueryFilter* filter, FloodEdgeCost edgeCost,
                     const void* context, unsigned int* hitMask, const float** edgeA,
                     const float** edgeB, float* hitCost);
    // True with the hit when the popped node is a wall or a rejected polygon.
    bool isFloodHit(const wmNode* node, const wmQueryFilter* filter, unsigned int* hitMask,
                    const float** edgeA, const float** edgeB) const;
    bool isPassableLink(const wmMeshTile* tile, const wmPoly* poly, const wmTileLink& link,
                        const float* startPos, const float* endPos, float tmax,
                        const wmQueryFilter* filter) const;

    const wmNavMesh* m_nav;
    const wmHeightQuery* m_heightQuery;
    SlicedSearch m_query;
    wmNodePool* m_tinyNodePool;
    wmNodePool* m_nodePool;
    wmNodeQueue* m_openList;
};

// The height between an off-mesh connection's ends, weighted by the position's distance to each.
float wmGetOffMeshConnectionHeight(const wmMeshTile* tile, const wmPoly* poly, const float* pos);
// The corners of detail triangle tri of the ground polygon's sub-mesh, in a checked tile. Inline:
// the path search's height queries decode every triangle they test.
inline void wmGetDetailTriangle(const wmMeshTile* tile, const wmPoly* poly, unsigned int tri,
                                const float** verts)
{
    const wmDetailSubMesh* mesh = &tile->detailMeshes[poly - tile->polys];
    const unsigned char* corners = &tile->detailTris[(mesh->triBase + tri) * 8];
    for (int k = 0; k < 3; ++k)
    {
        unsigned short corner;
        std::memcpy(&corner, corners + k * 2, sizeof(corner));
        verts[k] = corner < poly->vertCount
                       ? &tile->verts[poly->verts[corner] * 3]
                       : &tile->detailVerts[(mesh->vertBase + (corner - poly->vertCount)) * 3];
    }
}

wmNavMeshQuery* wmAllocNavMeshQuery();
void wmFreeNavMeshQuery(wmNavMeshQuery* query);
