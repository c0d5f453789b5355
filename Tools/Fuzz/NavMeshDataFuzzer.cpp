/*
 * Loads one blob into a navigation mesh and, if the library takes it, checks and exercises each
 * tile, then runs queries over the whole mesh, then a crowd. Each broken expectation goes through
 * Check, which stops the process so that the fuzzer reports the input. The mesh lives for one
 * input, while the query and crowd objects are static and are bound to the new mesh by init each
 * time. The tile pass leaves the off-mesh links switched off, which is the state the queries and
 * the crowd's first updates start from.
 */
#include "External/Walkmesh/Crowd.h"
#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshQuery.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// One input is the bytes of one navigation mesh's set blob, as the mesh asset stores them. The
// library must refuse anything that does not hold without reading past the bytes; what it takes
// answers box queries in every tile, nearest polygons and closest points inside them, the link
// state operations on every off-mesh polygon and the tiles at every location, with only valid
// references, and its links name only valid polygons. A query over it finds the nearest polygons
// at each tile's corners, searches a path in small slices between the first and the last
// polygon found and pulls its corners, and asks for the polygons in an enormous box; from each
// polygon found it casts rays, a capsule and a circle across the tile, finds the nearest edge,
// moves over the surface, measures the distance to
// the nearest wall and gathers the polygons and wall segments around it. A crowd of four agents
// at the first polygons of the first tile walks towards the last ones for 30 updates, and 10
// more while every off-mesh link is switched on and off; its positions stay finite.
namespace
{
// Unlike assert, the trap stays in when NDEBUG is defined.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Follows each polygon's chain of links by index until the null link. The index is checked before
// the link is read. A chain with more steps than the tile has links must have come back to one of
// them, so a loop traps instead of running forever: with maxLinkCount 3, the chain 0, 1, 0, 1
// traps at its fourth step.
void CheckLinks(const wmNavMesh& mesh, const wmMeshTile* tile)
{
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        int steps = 0;
        for (unsigned int l = tile->polys[i].firstLink; l != kNavMeshNullLink;
             l = tile->links[l].next)
        {
            Check(l < unsigned(tile->header->maxLinkCount) &&
                  ++steps <= tile->header->maxLinkCount);
            Check(mesh.isValidPolyRef(tile->links[l].ref));
        }
    }
}

// Splits the tile's bounds into 4 by 4 columns in x and z, each as tall as the tile, and asks for
// the polygons in each column and the one nearest its centre.
void QueryTile(const wmNavMesh& mesh, const wmMeshTile* tile)
{
    const wmTileHeader* header = tile->header;
    static const int kCells = 4;
    wmPolyRef found[64];
    for (int cz = 0; cz < kCells; ++cz)
    {
        for (int cx = 0; cx < kCells; ++cx)
        {
            float low[3], high[3], centre[3], extents[3];
            for (int axis = 0; axis < 3; ++axis)
            {
                // Height is not divided: on axis 1 the cell is 0 and the divisor 1. For x from 0
                // to 8, column 1 runs from 2 to 4 with centre 3 and extent 1.5. The added half
                // unit makes neighbouring searches overlap and keeps the extent above zero where
                // the tile is flat.
                const float size = header->bmax[axis] - header->bmin[axis];
                const int cell = axis == 0 ? cx : (axis == 2 ? cz : 0);
                const float cells = axis == 1 ? 1.0F : float(kCells);
                low[axis] = header->bmin[axis] + size * float(cell) / cells;
                high[axis] = low[axis] + size / cells;
                centre[axis] = (low[axis] + high[axis]) * 0.5F;
                extents[axis] = (high[axis] - low[axis]) * 0.5F + 0.5F;
            }
            const int count = mesh.queryPolygonsInTile(tile, low, high, found, 64);
            Check(count >= 0 && count <= 64);
            for (int i = 0; i < count; ++i)
            {
                const wmMeshTile* foundTile;
                const wmPoly* poly;
                Check(!wmStatusFailed(mesh.getTileAndPolyByRef(found[i], &foundTile, &poly)));
                // A box query in one tile may return only that tile's own polygons, and only
                // ground ones, not off-mesh links.
                Check(foundTile == tile && poly->getType() == kPolyTypeGround);
            }
            float nearest[3];
            const wmPolyRef ref = mesh.findNearestPolyInTile(tile, centre, extents, nearest);
            // Zero means that nothing was found, which is a valid answer.
            Check(ref == 0 || mesh.isValidPolyRef(ref));
        }
    }
    const float middle[3] = {(header->bmin[0] + header->bmax[0]) * 0.5F, header->bmax[1],
                             (header->bmin[2] + header->bmax[2]) * 0.5F};
    // Ground polygons come before offMeshBase. Those from there up to polyCount are off-mesh and
    // are left to ExerciseOffMeshLinks.
    for (int i = 0; i < header->offMeshBase; ++i)
    {
        float closest[3];
        mesh.closestPointOnPolyInTile(tile, unsigned(i), middle, closest);
    }
}

// Puts every off-mesh polygon of the tile through its state changes: on, occupied, released, given
// an instance ID and two cost overrides, then off. A reference is the tile's base with the
// polygon's index in its low bits. The last call leaves the link off for the passes that follow.
void ExerciseOffMeshLinks(wmNavMesh& mesh, const wmMeshTile* tile)
{
    const wmPolyRef base = mesh.getPolyRefBase(tile);
    for (int i = tile->header->offMeshBase; i < tile->header->polyCount; ++i)
    {
        const wmPolyRef ref = base | wmPolyRef(i);
        unsigned short word;
        int id;
        float start[3], end[3];
        Check(!wmStatusFailed(mesh.getOffMeshPoly4thVertFlags(ref, &word)));
        Check(!wmStatusFailed(mesh.getOffMeshPoly5thVertData(ref, &word)));
        mesh.activateOffMeshLink(ref, true);
        mesh.occupyOffMeshLink(ref, true);
        mesh.occupyOffMeshLink(ref, false);
        mesh.setOffMeshPolyInstanceID(ref, i);
        mesh.getOffMeshLinkInstanceIDByRef(ref, &id);
        mesh.setOffMeshPolyCostOverride(ref, 2.0F);
        mesh.setOffMeshPolyCostOverride(ref, -1.0F);
        Check(!wmStatusFailed(mesh.getOffMeshConnectionPolyEndPoints(base, ref, start, end)));
        mesh.activateOffMeshLink(ref, false);
    }
    // This must also hold for a tile without off-mesh polygons, where the loop above changes
    // nothing.
    Check(mesh.getChangeStamp() != 0);
}
// Checks any list of polygons a query returns, not just paths. The count comes first, so that the
// loop cannot read past the caller's array; an empty list passes.
void CheckPath(const wmNavMeshQuery& query, const wmPolyRef* path, int count, int capacity)
{
    Check(count >= 0 && count <= capacity);
    for (int i = 0; i < count; ++i)
        Check(query.getAttachedNavMesh()->isValidPolyRef(path[i]));
}

// The casts run from the lowest to the highest corner of the tile's bounds, not from a point on
// the polygon, so the start can lie off it. Polygon lists are checked only when their query
// succeeds. The output arrays are shared, and no query takes another's result as input.
void RunLocalQueries(wmNavMeshQuery* query, wmPolyRef ref, const wmTileHeader* header,
                     const wmQueryFilter& filter)
{
    const float from[3] = {header->bmin[0], header->bmin[1], header->bmin[2]};
    const float to[3] = {header->bmax[0], header->bmax[1], header->bmax[2]};
    float t, hit[3], normal[3], cost, distance;
    unsigned int mask;
    wmPolyRef visited[16];
    int count = 0;
    if (!wmStatusFailed(
            query->raycast(ref, from, to, &filter, &t, hit, normal, visited, &count, 16)))
        CheckPath(*query, visited, count, 16);
    // Status and results are dropped here, as for circleSweep, findEdge and findDistanceToWall
    // below: these calls run for the memory they touch, not for their answers.
    query->simpleRaycast(ref, from, to, &filter, &t, normal, &mask, &cost);
    if (!wmStatusFailed(
            query->capsuleCast(ref, from, to, &filter, 1.3F, &t, hit, normal, visited, &count, 16)))
        CheckPath(*query, visited, count, 16);
    query->circleSweep(ref, from, to, 0.7F, &filter, &mask, normal, &t);
    query->findEdge(ref, from, &filter, &mask, normal, hit);
    float result[3];
    if (!wmStatusFailed(
            query->moveAlongSurface(ref, from, to, &filter, result, visited, &count, 16)))
        CheckPath(*query, visited, count, 16);
    query->findDistanceToWall(ref, from, 5, &filter, &distance, hit, normal);
    wmPolyRef parents[16];
    if (!wmStatusFailed(
            query->findLocalNeighbourhood(ref, from, 3, &filter, visited, parents, &count, 16)))
        CheckPath(*query, visited, count, 16);
    // Six floats per segment: two end points of three coordinates each.
    float segments[6 * 16];
    query->getPolyWallSegments(ref, &filter, segments, visited, &count, 16);
    Check(count >= 0 && count <= 16);
}

void RunQueries(const wmNavMesh& mesh)
{
    // Allocated once and kept between inputs. The mesh it served last has been freed by now, so
    // init has to bind it to the new one before any query.
    static wmNavMeshQuery* query = wmAllocNavMeshQuery();
    Check(query != nullptr && query->init(&mesh, 256) == kStatusSuccess);
    wmQueryFilter filter;
    // The first and last polygons found become the ends of the path search, each with its nearest
    // point. If only one is found, both ends are the same.
    wmPolyRef first = 0, last = 0;
    float firstPos[3] = {0, 0, 0}, lastPos[3] = {0, 0, 0};
    for (int t = 0; t < mesh.getMaxTiles(); ++t)
    {
        const wmTileHeader* header = mesh.getTile(t)->header;
        if (header == nullptr)
            continue;
        for (int corner = 0; corner < 4; ++corner)
        {
            // Bit 0 of the corner picks the x side and bit 1 the z side, always at the lowest
            // height: corner 2 is low x and high z.
            const float pos[3] = {corner & 1 ? header->bmax[0] : header->bmin[0], header->bmin[1],
                                  corner & 2 ? header->bmax[2] : header->bmin[2]};
            const float extents[3] = {2, 2, 2};
            wmPolyRef ref = 0;
            float nearest[3];
            Check(!wmStatusFailed(query->findNearestPoly(pos, extents, &filter, &ref, nearest)));
            if (ref == 0)
                continue;
            Check(mesh.isValidPolyRef(ref));
            // Corner 0 is the very point the local queries start from, so they get the polygon
            // nearest to their start, once per tile.
            if (corner == 0)
                RunLocalQueries(query, ref, header, filter);
            if (first == 0)
            {
                first = ref;
                std::memcpy(firstPos, nearest, sizeof(firstPos));
            }
            last = ref;
            std::memcpy(lastPos, nearest, sizeof(lastPos));
        }
    }
    const float centre[3] = {0, 0, 0};
    // The largest float is about 3.4e38, so these extents are still finite, but doubling them
    // would overflow to infinity.
    const float enormous[3] = {3e38F, 3e38F, 3e38F};
    wmPolyRef polys[64];
    int count = 0;
    Check(!wmStatusFailed(query->queryPolygons(centre, enormous, &filter, polys, &count, 64)));
    CheckPath(*query, polys, count, 64);
    if (first == 0)
        return;
    NavStatus status = query->initSlicedFindPath(first, last, firstPos, lastPos, &filter);
    // At most 64 slices of 8 iterations, 512 in all. A search still in progress after that is
    // finalized as it stands.
    for (int slice = 0; slice < 64 && wmStatusInProgress(status); ++slice)
        status = query->updateSlicedFindPath(8, nullptr);
    wmPolyRef path[32];
    // A portal without its link back (a link store that ran out) fails the search; it returns no
    // path then.
    if (wmStatusFailed(query->finalizeSlicedFindPath(path, &count, 32)))
        Check(count == 0);
    CheckPath(*query, path, count, 32);
    if (count == 0)
        return;
    float corners[3 * 16];
    unsigned char flags[16];
    wmPolyRef refs[16];
    int cornerCount = 0;
    query->findStraightPath(firstPos, lastPos, path, count, corners, flags, refs, &cornerCount, 16);
    Check(cornerCount >= 0 && cornerCount <= 16);
}
// A tile slot without a header is empty and is skipped. The result is null when every slot is
// empty.
const wmMeshTile* FirstTile(const wmNavMesh& mesh)
{
    for (int t = 0; t < mesh.getMaxTiles(); ++t)
    {
        if (mesh.getTile(t)->header != nullptr)
            return mesh.getTile(t);
    }
    return nullptr;
}

// Averages the polygon's corners, which gives a point inside a convex polygon. Coordinates are
// packed three to a vertex, hence the factor 3. Each corner is divided before it is added: x
// values 0, 3 and 6 of a triangle give 0 + 1 + 2 = 3.
void PolyCentre(const wmMeshTile* tile, int index, float* centre)
{
    const wmPoly& poly = tile->polys[index];
    centre[0] = centre[1] = centre[2] = 0;
    for (int j = 0; j < poly.vertCount; ++j)
    {
        for (int axis = 0; axis < 3; ++axis)
            centre[axis] += tile->verts[poly.verts[j] * 3 + axis] / float(poly.vertCount);
    }
}

// Switches the links of all tiles, not just those of the tile the crowd starts in.
void SwitchOffMeshLinks(wmNavMesh& mesh, bool active)
{
    for (int t = 0; t < mesh.getMaxTiles(); ++t)
    {
        const wmMeshTile* tile = mesh.getTile(t);
        if (tile->header == nullptr)
            continue;
        const wmPolyRef base = mesh.getPolyRefBase(tile);
        for (int i = tile->header->offMeshBase; i < tile->header->polyCount; ++i)
            mesh.activateOffMeshLink(base | wmPolyRef(i), active);
    }
}

// Each update is a thirtieth of a second, so 30 of them make one second. The agents are checked
// once, after the last update of the batch.
void StepCrowd(wmCrowd* crowd, int updates)
{
    for (int i = 0; i < updates; ++i)
        crowd->update(1.0F / 30.0F, nullptr, nullptr);
    for (int i = 0; i < crowd->getAgentCount(); ++i)
    {
        const wmCrowdAgent* agent = crowd->getAgent(i);
        if (!agent->active)
            continue;
        for (int axis = 0; axis < 3; ++axis)
            Check(std::isfinite(agent->npos[axis]) && std::isfinite(agent->vel[axis]));
    }
}

void RunCrowd(wmNavMesh& mesh)
{
    const wmMeshTile* tile = FirstTile(mesh);
    if (tile == nullptr || tile->header->offMeshBase <= 0)
        return;
    static wmCrowd* crowd = wmAllocCrowd();
    Check(crowd != nullptr && crowd->init(4, 0.6F, &mesh, 100));
    // The empty braces zero the fields that are not set below.
    wmCrowdAgentParams params = {};
    params.radius = 0.3F;
    params.height = 2;
    params.maxAcceleration = 8;
    params.maxSpeed = 3.5F;
    params.updateFlags = kUpdateAnticipateTurns | kUpdateObstacleAvoidance | kUpdateSeparation |
                         kUpdateOptimizeVisibility | kUpdateOptimizeTopology |
                         kUpdateAutoTraverseOffMesh;
    params.obstacleAvoidanceType = 3;
    params.includeFlags = 0xffff;
    const wmPolyRef base = mesh.getPolyRefBase(tile);
    const int ground = tile->header->offMeshBase;
    for (int i = 0; i < 4 && i < ground; ++i)
    {
        float start[3], target[3];
        PolyCentre(tile, i, start);
        const int idx = crowd->addAgent(start, &params);
        if (idx < 0)
            continue;
        // Starts count up from the first ground polygon and targets down from the last, so the
        // agents cross. With 10 ground polygons, agent 0 walks from 0 to 9 and agent 3 from 3 to
        // 6; with 3, agent 1 starts and ends on polygon 1.
        const int last = ground - 1 - i;
        PolyCentre(tile, last, target);
        crowd->requestMoveTarget(idx, base | wmPolyRef(last), target);
    }
    StepCrowd(crowd, 30);
    // The links were off until now. They come on while the agents are under way and go off again
    // five updates later, so that the crowd meets both changes in mid-walk.
    SwitchOffMeshLinks(mesh, true);
    StepCrowd(crowd, 5);
    SwitchOffMeshLinks(mesh, false);
    StepCrowd(crowd, 5);
    // The crowd object outlives this input, so it is purged while the mesh still exists; the
    // caller frees the mesh next.
    crowd->purge();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    // init_tiles takes the size as an int, which a larger value would not fit.
    if (size > 0x7fffffff)
        return 0;
    wmNavMesh* mesh = wmAllocNavMesh();
    Check(mesh != nullptr);
    if (wmStatusFailed(mesh->init_tiles(bytes, int(size))))
    {
        // A refusal has to come with a reason: an empty text traps.
        Check(mesh->getRefusal()[0] != '\0');
        wmFreeNavMesh(mesh);
        return 0;
    }
    for (int t = 0; t < mesh->getMaxTiles(); ++t)
    {
        const wmMeshTile* tile = mesh->getTile(t);
        if (tile->header == nullptr)
            continue;
        CheckLinks(*mesh, tile);
        QueryTile(*mesh, tile);
        ExerciseOffMeshLinks(*mesh, tile);
        const wmMeshTile* atLocation[32];
        const int count = mesh->getTilesAt(tile->header->x, tile->header->y, atLocation, 32);
        // At least one, because the tile itself is at that location.
        Check(count >= 1 && count <= 32);
        // Location and layer together must name a single tile: if two shared all three numbers,
        // the check would trap for one of them.
        Check(mesh->getTileAt(tile->header->x, tile->header->y, tile->header->layer) == tile);
    }
    RunQueries(*mesh);
    RunCrowd(*mesh);
    wmFreeNavMesh(mesh);
    return 0;
}
