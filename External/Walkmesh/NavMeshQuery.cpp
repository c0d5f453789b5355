#include "External/Walkmesh/NavMeshQuery.h"

#include "External/Walkmesh/NavMeshAlloc.h"
#include "External/Walkmesh/NavMeshMath.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
const int kMaxSearchNodes = 65535;
const int kTinyPoolNodes = 64;
const int kTinyPoolHash = 32;
const int kNearestQueryPolys = 128;
const int kMaxLayers = 32;

template <class T, class... Args>
T* NewInNavigationMemory(Args... args)
{
    void* memory = wmAlloc(sizeof(T), kWmAllocPermanent);
    if (memory == nullptr)
        return nullptr;
    T* object = new (memory) T(args...);
    if (!object->isValid())
    {
        object->~T();
        wmFree(memory);
        return nullptr;
    }
    return object;
}

template <class T>
void DeleteInNavigationMemory(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    wmFree(object);
}

// The nearest edge's closest point when pos lies outside the polygon in 2D; false inside.
bool ClosestPointOnEdges(const wmMeshTile* tile, const wmPoly* poly, const float* pos,
                         float* closest)
{
    float verts[kNavMeshVertsPerPoly * 3];
    float edgeDist[kNavMeshVertsPerPoly];
    float edgeT[kNavMeshVertsPerPoly];
    const int count = wmNavMeshQuery::CollectVertices(tile, poly, verts);
    if (wmDistancePtPolyEdgesSqr(pos, verts, count, edgeDist, edgeT))
        return false;
    int nearest = 0;
    for (int i = 1; i < count; ++i)
        if (edgeDist[i] < edgeDist[nearest])
            nearest = i;
    wmVlerp(closest, &verts[nearest * 3], &verts[((nearest + 1) % count) * 3], edgeT[nearest]);
    return true;
}
} // namespace

wmNavMeshQuery::wmNavMeshQuery()
    : m_nav(nullptr)
    , m_heightQuery(nullptr)
    , m_tinyNodePool(nullptr)
    , m_nodePool(nullptr)
    , m_openList(nullptr)
{
    resetSearch();
}

wmNavMeshQuery::~wmNavMeshQuery()
{
    DeleteInNavigationMemory(m_tinyNodePool);
    DeleteInNavigationMemory(m_nodePool);
    DeleteInNavigationMemory(m_openList);
}

wmNavMeshQuery* wmAllocNavMeshQuery()
{
    void* memory = wmAlloc(sizeof(wmNavMeshQuery), kWmAllocPermanent);
    return memory != nullptr ? new (memory) wmNavMeshQuery : nullptr;
}

void wmFreeNavMeshQuery(wmNavMeshQuery* query)
{
    DeleteInNavigationMemory(query);
}

void wmNavMeshQuery::resetSearch()
{
    m_query.status = kStatusFailure;
    m_query.lastBestNode = nullptr;
    m_query.lastBestNodeCost = 0;
    m_query.startRef = 0;
    m_query.endRef = 0;
    wmVset(m_query.startPos, 0, 0, 0);
    wmVset(m_query.endPos, 0, 0, 0);
    m_query.filter = nullptr;
}

NavStatus wmNavMeshQuery::init(const wmNavMesh* mesh, int maxNodes,
                               const wmHeightQuery* heightQuery)
{
    if (mesh == nullptr || maxNodes < 1 || maxNodes > kMaxSearchNodes)
        return kStatusFailure | kStatusInvalidParam;
    m_nav = mesh;
    m_heightQuery = heightQuery;
    resetSearch();

    const int hashSize = int(wmMax(1u, wmNextPow2(unsigned(maxNodes / 4))));
    if (m_nodePool == nullptr || m_nodePool->getMaxNodes() < maxNodes)
    {
        DeleteInNavigationMemory(m_nodePool);
        m_nodePool = NewInNavigationMemory<wmNodePool>(maxNodes, hashSize);
        if (m_nodePool == nullptr)
            return kStatusFailure | kStatusOutOfMemory;
    }
    else
        m_nodePool->clear();
    if (m_tinyNodePool == nullptr)
    {
        m_tinyNodePool = NewInNavigationMemory<wmNodePool>(kTinyPoolNodes, kTinyPoolHash);
        if (m_tinyNodePool == nullptr)
            return kStatusFailure | kStatusOutOfMemory;
    }
    else
        m_tinyNodePool->clear();
    if (m_openList == nullptr || m_openList->getCapacity() < maxNodes)
    {
        DeleteInNavigationMemory(m_openList);
        m_openList = NewInNavigationMemory<wmNodeQueue>(maxNodes);
        if (m_openList == nullptr)
            return kStatusFailure | kStatusOutOfMemory;
    }
    else
        m_openList->clear();
    return kStatusSuccess;
}

bool wmNavMeshQuery::passFilter(wmPolyRef ref, const wmQueryFilter* filter) const
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (m_nav == nullptr || wmStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return false;
    return filter->passFilter(ref, tile, poly);
}

unsigned int wmNavMeshQuery::getPolygonFlags(wmPolyRef ref) const
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (m_nav == nullptr || wmStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return 0xffff;
    return poly->flags;
}

NavStatus wmNavMeshQuery::getPolyHeight(wmPolyRef ref, const float* pos, float* height) const
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (m_nav == nullptr || height == nullptr || !wmFinite3(pos) ||
        wmStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return kStatusFailure | kStatusInvalidParam;
    return polyHeight(ref, tile, poly, pos, height);
}

NavStatus wmNavMeshQuery::polyHeight(wmPolyRef ref, const wmMeshTile* tile, const wmPoly* poly,
                                     const float* pos, float* height) const
{
    if (poly->getType() == kPolyTypeOffMeshConnection)
    {
        *height = wmGetOffMeshConnectionHeight(tile, poly, pos);
        return kStatusSuccess;
    }
    if (m_heightQuery != nullptr)
        return m_heightQuery->getHeight(ref, pos, height);
    return detailHeight(tile, poly, pos, height);
}

NavStatus wmNavMeshQuery::getDetailMeshPolyHeight(wmPolyRef ref, const float* pos,
                                                  float* height) const
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (m_nav == nullptr || height == nullptr || !wmFinite3(pos) ||
        wmStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)) ||
        poly->getType() != kPolyTypeGround)
        return kStatusFailure | kStatusInvalidParam;
    return detailHeight(tile, poly, pos, height);
}

float wmGetOffMeshConnectionHeight(const wmMeshTile* tile, const wmPoly* poly, const float* pos)
{
    const float* p0 = &tile->verts[poly->verts[0] * 3];
    const float* p1 = &tile->verts[poly->verts[1] * 3];
    const float d0 = wmVdist(pos, p0);
    const float d1 = wmVdist(pos, p1);
    // Ends that coincide at the position have one height.
    return d0 + d1 > 0 ? p0[1] + (p1[1] - p0[1]) * d0 / (d0 + d1) : p0[1];
}

NavStatus wmNavMeshQuery::detailHeight(const wmMeshTile* tile, const wmPoly* poly, const float* pos,
                                       float* height) const
{
    const unsigned int index = unsigned(poly - tile->polys);
    const wmDetailSubMesh* mesh = &tile->detailMeshes[index];
    const bool highest = (tile->header->flags & kTileHasHeightMesh) != 0;
    bool found = false;
    float best = -FLT_MAX;
    for (unsigned int j = 0; j < mesh->triCount; ++j)
    {
        const float* v[3];
        wmGetDetailTriangle(tile, poly, j, v);
        float h;
        if (!wmClosestHeightPointTriangle(pos, v[0], v[1], v[2], &h))
            continue;
        if (!highest)
        {
            *height = h;
            return kStatusSuccess;
        }
        found = true;
        best = wmMax(best, h);
    }
    if (!found)
        return kStatusFailure | kStatusInvalidParam;
    *height = best;
    return kStatusSuccess;
}

NavStatus wmNavMeshQuery::getNavMeshPolyHeight(const wmMeshTile* tile, const wmPoly* poly,
                                               const float* pos, float* height) const
{
    if (height == nullptr || !wmFinite3(pos))
        return kStatusFailure | kStatusInvalidParam;
    const float* v0 = &tile->verts[poly->verts[0] * 3];
    for (int i = 1; i + 1 < poly->vertCount; ++i)
    {
        if (wmClosestHeightPointTriangle(pos, v0, &tile->verts[poly->verts[i] * 3],
                                         &tile->verts[poly->verts[i + 1] * 3], height))
            return kStatusSuccess;
    }
    return kStatusFailure;
}

NavStatus wmNavMeshQuery::closestPointOnPoly(wmPolyRef ref, const float* pos, float* closest) const
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (m_nav == nullptr || !wmFinite3(pos) ||
        wmStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return kStatusFailure | kStatusInvalidParam;
    closestPointOnPoly(ref, tile, poly, pos, closest);
    return kStatusSuccess;
}

void wmNavMeshQuery::closestPointOnPoly(wmPolyRef ref, const wmMeshTile* tile, const wmPoly* poly,
                                        const float* pos, float* closest) const
{
    if (poly->getType() == kPolyTypeOffMeshConnection)
    {
        const float* p0 = &tile->verts[poly->verts[0] * 3];
        const float* p1 = &tile->verts[poly->verts[1] * 3];
        wmVcopy(closest, wmVdistSqr(pos, p0) <= wmVdistSqr(pos, p1) ? p0 : p1);
        return;
    }
    float point[3];
    if (!ClosestPointOnEdges(tile, poly, pos, point))
        wmVcopy(point, pos);
    float height;
    if (!wmStatusFailed(polyHeight(ref, tile, poly, point, &height)))
        point[1] = height;
    else if ((tile->header->flags & kTileHasHeightMesh) != 0 &&
             !wmStatusFailed(getNavMeshPolyHeight(tile, poly, point, &height)))
        point[1] = height;
    wmVcopy(closest, point);
}

NavStatus wmNavMeshQuery::closestPointOnPolyBoundary(wmPolyRef ref, const float* pos,
                                                     float* closest) const
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (m_nav == nullptr || !wmFinite3(pos) ||
        wmStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return kStatusFailure | kStatusInvalidParam;
    if (poly->getType() == kPolyTypeOffMeshConnection ||
        !ClosestPointOnEdges(tile, poly, pos, closest))
        wmVcopy(closest, pos);
    return kStatusSuccess;
}

bool wmNavMeshQuery::tileRange(const float* bmin, const float* bmax, int* x0, int* y0, int* x1,
                               int* y1) const
{
    // Only locations that hold tiles: a box of any size visits each tile once.
    bool any = false;
    int lowX = 0, lowY = 0, highX = 0, highY = 0;
    for (int i = 0; i < m_nav->getMaxTiles(); ++i)
    {
        const wmTileHeader* header = m_nav->getTile(i)->header;
        if (header == nullptr)
            continue;
        lowX = any ? wmMin(lowX, header->x) : header->x;
        lowY = any ? wmMin(lowY, header->y) : header->y;
        highX = any ? wmMax(highX, header->x) : header->x;
        highY = any ? wmMax(highY, header->y) : header->y;
        any = true;
    }
    if (!any)
        return false;
    const float* orig = m_nav->m_orig;
    const double fx0 = std::floor((double(bmin[0]) - orig[0]) / m_nav->m_tileWidth);
    const double fy0 = std::floor((double(bmin[2]) - orig[2]) / m_nav->m_tileHeight);
    const double fx1 = std::floor((double(bmax[0]) - orig[0]) / m_nav->m_tileWidth);
    const double fy1 = std::floor((double(bmax[2]) - orig[2]) / m_nav->m_tileHeight);
    if (fx1 < lowX || fy1 < lowY || fx0 > highX || fy0 > highY)
        return false;
    *x0 = int(wmMax(fx0, double(lowX)));
    *y0 = int(wmMax(fy0, double(lowY)));
    *x1 = int(wmMin(fx1, double(highX)));
    *y1 = int(wmMin(fy1, double(highY)));
    return true;
}

NavStatus wmNavMeshQuery::queryPolygons(const float* center, const float* extents,
                                        const wmQueryFilter* filter, wmPolyRef* polys,
                                        int* polyCount, int maxPolys) const
{
    *polyCount = 0;
    if (m_nav == nullptr || filter == nullptr || polys == nullptr || maxPolys < 0 ||
        !wmFinite3(center) || !wmFinite3(extents))
        return kStatusFailure | kStatusInvalidParam;
    float bmin[3], bmax[3];
    wmVsub(bmin, center, extents);
    wmVadd(bmax, center, extents);
    if (!wmFinite3(bmin) || !wmFinite3(bmax))
        return kStatusFailure | kStatusInvalidParam;
    int x0, y0, x1, y1;
    if (!tileRange(bmin, bmax, &x0, &y0, &x1, &y1))
        return kStatusSuccess;
    int count = 0;
    const int64_t locations = (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1);
    if (locations > m_nav->getMaxTiles())
    {
        // Tiles spread far apart: each tile in the range once, in slot order.
        for (int i = 0; i < m_nav->getMaxTiles(); ++i)
        {
            const wmMeshTile* tile = m_nav->getTile(i);
            if (tile->header == nullptr || tile->header->x < x0 || tile->header->x > x1 ||
                tile->header->y < y0 || tile->header->y > y1)
                continue;
            if (appendTilePolygons(tile, bmin, bmax, filter, polys, &count, maxPolys))
            {
                *polyCount = count;
                return kStatusSuccess | kStatusBufferTooSmall;
            }
        }
        *polyCount = count;
        return kStatusSuccess;
    }
    for (int64_t y = y0; y <= y1; ++y)
    {
        for (int64_t x = x0; x <= x1; ++x)
        {
            const wmMeshTile* tiles[kMaxLayers];
            const int tileCount = m_nav->getTilesAt(int(x), int(y), tiles, kMaxLayers);
            for (int j = 0; j < tileCount; ++j)
            {
                if (appendTilePolygons(tiles[j], bmin, bmax, filter, polys, &count, maxPolys))
                {
                    *polyCount = count;
                    return kStatusSuccess | kStatusBufferTooSmall;
                }
            }
        }
    }
    *polyCount = count;
    return kStatusSuccess;
}

bool wmNavMeshQuery::appendTilePolygons(const wmMeshTile* tile, const float* bmin,
                                        const float* bmax, const wmQueryFilter* filter,
                                        wmPolyRef* polys, int* count, int maxPolys) const
{
    *count +=
        m_nav->queryPolygonsInTile(tile, bmin, bmax, filter, polys + *count, maxPolys - *count);
    return *count >= maxPolys;
}

NavStatus wmNavMeshQuery::findNearestPoly(const float* center, const float* extents,
                                          const wmQueryFilter* filter, wmPolyRef* nearestRef,
                                          float* nearestPt) const
{
    *nearestRef = 0;
    wmPolyRef polys[kNearestQueryPolys];
    int count = 0;
    const NavStatus status =
        queryPolygons(center, extents, filter, polys, &count, kNearestQueryPolys);
    if (wmStatusFailed(status))
        return status;
    float nearestDistanceSqr = FLT_MAX;
    for (int i = 0; i < count; ++i)
    {
        float closest[3];
        closestPointOnPoly(polys[i], center, closest);
        const float d = wmVdistSqr(center, closest);
        if (*nearestRef == 0 || d < nearestDistanceSqr)
        {
            if (nearestPt != nullptr)
                wmVcopy(nearestPt, closest);
            nearestDistanceSqr = d;
            *nearestRef = polys[i];
        }
    }
    return kStatusSuccess;
}

int wmNavMeshQuery::CollectNeighborPolyRefs(const wmMeshTile* tile, const wmPoly* poly,
                                            wmPolyRef* refs)
{
    for (int i = 0; i < poly->vertCount; ++i)
        refs[i] = 0;
    for (unsigned int i = poly->firstLink; i != kNavMeshNullLink; i = tile->links[i].next)
    {
        const wmTileLink& link = tile->links[i];
        if (link.edge < poly->vertCount && refs[link.edge] == 0)
            refs[link.edge] = link.ref;
    }
    return poly->vertCount;
}
