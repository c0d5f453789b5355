/*
 * Walks outward from a known start polygon to find walls, reachable points and neighbours. Rays
 * step through the edge they leave a polygon by and need no nodes, while the floods mark polygons
 * in a node pool that each of them clears first. findDistanceToWall and floodToEdge share the main
 * pool and the open list, moveAlongSurface and findLocalNeighbourhood the small pool. The larger
 * queries are built from the smaller: capsuleCast from raycast, findDestinationAwayFromWalls from
 * findDistanceToWall and raycast in turn, circleSweep and findEdge from floodToEdge with different
 * edge costs.
 */
#include "External/Walkmesh/NavMeshQuery.h"

#include "External/Walkmesh/NavMeshMath.h"
#include "External/Walkmesh/PolyQueue.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>

// The local queries: rays that stop at walls, the nearest wall, moves over the surface, and the
// polygons and wall segments around an agent.

namespace
{
// Polygons waiting at one time, not in total, since popFront frees a place again.
const int kMaxStack = 48;
// Neighbours moveAlongSurface keeps for one edge; further links on that edge are ignored.
const int kMaxEdgeNeighbours = 8;
// Includes the two end markers of getPolyWallSegments, so 14 link intervals fit beside them.
const int kMaxIntervals = 16;
// Polygons a ray may cross before it gives up: on a sound mesh its walk always moves on, this
// only bounds a damaged one.
const int kMaxRaySteps = 1 << 16;
// Polygons in a row a ray may cross without getting further along: a ray through a vertex
// crosses the polygons around it at one distance; more than these only a damaged mesh's links
// that lead back and forth make, and the ray stops there as at a wall.
const int kMaxStalledRaySteps = 32;

// Counts a ray's polygons in a row that left it no further along than the one before.
struct RayProgress
{
    // Lies below every fraction, so that the first polygon counts as progress even at 0.
    float furthest = -FLT_MAX;
    int stalled = 0;

    // False once the ray has stalled too long.
    bool Advance(float along)
    {
        if (along > furthest)
        {
            furthest = along;
            stalled = 0;
            return true;
        }
        // The first 32 polygons in a row without progress still return true, the 33rd returns
        // false.
        return ++stalled <= kMaxStalledRaySteps;
    }
};

// The horizontal normal of edge a -> b, facing into the polygon.
void EdgeNormal(const float* a, const float* b, float* normal)
{
    // Turns the edge by a quarter: a = (0, 0, 0) and b = (0, 0, 2) give (2, 0, 0), normalised to
    // (1, 0, 0). An edge without horizontal length keeps a zero normal, because the check avoids
    // dividing by that length.
    wmVset(normal, b[2] - a[2], 0, a[0] - b[0]);
    if (wmVlenSqr(normal) > 0)
        wmVnormalize(normal);
}

// The breadth-first stack of the small-pool floods: a fixed array, taken from the front.
struct NodeStack
{
    wmNode* nodes[kMaxStack];
    int size = 0;

    bool push(wmNode* node)
    {
        if (size >= kMaxStack)
            return false;
        nodes[size++] = node;
        return true;
    }
    // Needs size > 0, which the floods test in their loop condition. The remaining nodes move down
    // one place, so the oldest comes next and polygons are visited in rings around the start.
    wmNode* popFront()
    {
        wmNode* node = nodes[0];
        std::memmove(nodes, nodes + 1, sizeof(wmNode*) * size_t(size - 1));
        --size;
        return node;
    }
};

// The pool's node of the flood's start, with no parent and the given state.
wmNode* StartNode(wmNodePool* pool, wmPolyRef ref, unsigned int flags)
{
    pool->clear();
    wmNode* start = pool->getNode(ref);
    // Index 0 stands for no parent; walks back along pidx end there.
    start->pidx = 0;
    start->cost = 0;
    start->total = 0;
    // The queued search of findDistanceToWall starts open and closes a node when it is popped. The
    // breadth-first floods start closed, because they close a node as soon as they accept it.
    start->flags = flags;
    return start;
}

// The stretch of an edge that one link covers, in the link's steps of 0 to 255. A ref of 0 belongs
// to the end markers (-1, 0) and (255, 256), whose values do not fit in an unsigned byte.
struct SegmentInterval
{
    wmPolyRef ref;
    short tmin, tmax;
};

// Keeps the list in order along the edge by inserting before the first interval that starts at or
// after the new one's end. With (0, 100) and (200, 255) stored, (100, 200) goes past the first
// because 200 > 0 and stops at the second because 200 is not above 200.
void InsertInterval(SegmentInterval* ints, int* nints, short tmin, short tmax, wmPolyRef ref)
{
    if (*nints + 1 > kMaxIntervals)
        return;
    int index = 0;
    while (index < *nints && tmax > ints[index].tmin)
        ++index;
    std::memmove(ints + index + 1, ints + index, sizeof(SegmentInterval) * size_t(*nints - index));
    ints[index] = {ref, tmin, tmax};
    ++*nints;
}

// The caller's buffers, borrowed for one call: six floats per segment in verts, and one reference
// per segment in refs unless that is null. The count points at the caller's own counter, so it is
// up to date after each append.
struct SegmentOutput
{
    float* verts;
    wmPolyRef* refs;
    int* count;
    int capacity;
};

// Appends the part tmin to tmax (in 1/255 steps) of edge a -> b; false when full.
bool AppendSegment(const SegmentOutput& out, const float* a, const float* b, float tmin, float tmax,
                   wmPolyRef ref)
{
    if (*out.count >= out.capacity)
        return false;
    float* segment = &out.verts[*out.count * 6];
    // tmin and tmax arrive as fractions of the edge from 0 to 1; callers have already divided link
    // bounds by 255.
    wmVlerp(segment, a, b, tmin);
    wmVlerp(segment + 3, a, b, tmax);
    if (out.refs != nullptr)
        out.refs[*out.count] = ref;
    ++*out.count;
    return true;
}
} // namespace

// Tells raycast whether it may leave through this link at the fraction tmax of its segment. The
// link's target is resolved without a check, so the link has to come from the current tile's own
// list.
bool wmNavMeshQuery::isPassableLink(const wmMeshTile* tile, const wmPoly* poly,
                                    const wmTileLink& link, const float* startPos,
                                    const float* endPos, float tmax,
                                    const wmQueryFilter* filter) const
{
    const wmMeshTile* nextTile;
    const wmPoly* nextPoly;
    m_nav->getTileAndPolyByRefUnsafe(link.ref, &nextTile, &nextPoly);
    if (nextPoly->getType() == kPolyTypeOffMeshConnection ||
        !filter->passFilter(link.ref, nextTile, nextPoly))
        return false;
    // An internal link, or one with bounds 0 to 255, covers its whole edge, so where the ray
    // crosses does not matter.
    if (link.side == kNavMeshInternalSide || (link.bmin == 0 && link.bmax == 255))
        return true;
    // A partial portal: the crossing must lie on the part of the edge the link covers.
    const float* v0 = &tile->verts[poly->verts[link.edge] * 3];
    const float* v1 = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
    // Portals on sides 0 and 4 are compared along z and the others along x; one coordinate is
    // enough to place the crossing on the edge.
    const int axis = (link.side == 0 || link.side == 4) ? 2 : 0;
    const float s = 1.0F / 255.0F;
    float lmin = v0[axis] + (v1[axis] - v0[axis]) * (float(link.bmin) * s);
    float lmax = v0[axis] + (v1[axis] - v0[axis]) * (float(link.bmax) * s);
    // The edge may run towards smaller coordinates. From z = 10 to z = 0 the bounds 0 and 51 give
    // 10 and 8, and without the swap no crossing could lie between them.
    if (lmin > lmax)
    {
        const float swap = lmin;
        lmin = lmax;
        lmax = swap;
    }
    const float crossing = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
    return crossing >= lmin && crossing <= lmax;
}

// Clips the whole segment against the current polygon, then follows a link on the edge where the
// segment leaves it. *t ends as FLT_MAX when the end is reached, otherwise as the furthest
// fraction gained. The filter is applied to the polygons entered, not to the start polygon. hitPos
// is written only when the ray stops at an edge.
NavStatus wmNavMeshQuery::raycast(wmPolyRef startRef, const float* startPos, const float* endPos,
                                  const wmQueryFilter* filter, float* t, float* hitPos,
                                  float* hitNormal, wmPolyRef* path, int* pathCount,
                                  int maxPath) const
{
    if (m_nav == nullptr || filter == nullptr || !wmFinite3(startPos) || !wmFinite3(endPos) ||
        !m_nav->isValidPolyRef(startRef))
        return kStatusFailure | kStatusInvalidParam;
    *t = 0;
    if (pathCount != nullptr)
        *pathCount = 0;
    wmVset(hitNormal, 0, 0, 0);
    NavStatus status = kStatusSuccess;
    int count = 0;
    wmPolyRef curRef = startRef;
    RayProgress progress;
    for (int step = 0; step < kMaxRaySteps && curRef != 0; ++step)
    {
        const wmMeshTile* tile;
        const wmPoly* poly;
        m_nav->getTileAndPolyByRefUnsafe(curRef, &tile, &poly);
        float verts[kNavMeshVertsPerPoly * 3];
        const int n = CollectVertices(tile, poly, verts);
        float tmin, tmax;
        int segMin, segMax;
        // A segment that misses the polygon ends the walk with the distance gained so far and a
        // zero normal.
        if (!wmIntersectSegmentPoly2D(startPos, endPos, verts, n, &tmin, &tmax, &segMin, &segMax))
            break;
        *t = wmMax(*t, tmax);
        // When this turns false the link search below is skipped, nextRef stays 0 and the ray ends
        // as at a wall.
        const bool advancing = progress.Advance(tmax);
        if (path != nullptr)
        {
            // A full buffer does not stop the ray: the path keeps its first maxPath polygons while
            // t and the normal are still worked out. With a null path the count stays 0.
            if (count < maxPath)
                path[count++] = curRef;
            else
                status |= kStatusBufferTooSmall;
        }
        // There is no exit edge, so the segment ends in this polygon. FLT_MAX keeps this apart
        // from a wall met at fraction 1; callers here test for t below 1.
        if (segMax == -1)
        {
            *t = FLT_MAX;
            break;
        }
        wmPolyRef nextRef = 0;
        for (unsigned int i = poly->firstLink; advancing && i != kNavMeshNullLink;
             i = tile->links[i].next)
        {
            const wmTileLink& link = tile->links[i];
            // Several links can share one edge, each covering a part of it; the first that can be
            // passed at the crossing is taken.
            if (int(link.edge) == segMax &&
                isPassableLink(tile, poly, link, startPos, endPos, tmax, filter))
            {
                nextRef = link.ref;
                break;
            }
        }
        if (nextRef == 0)
        {
            const float* a = &verts[segMax * 3];
            const float* b = &verts[((segMax + 1) % n) * 3];
            EdgeNormal(a, b, hitNormal);
            if (hitPos != nullptr)
            {
                wmVlerp(hitPos, startPos, endPos, *t);
                // The height of the wall edge at the hit.
                const float length = wmVdist2D(a, b);
                if (length > 0)
                {
                    // along is the distance from a to the hit, measured on the edge. For a = (0,
                    // 1, 0), b = (4, 3, 0) and a hit at x = 1 it is 1 * 4 / 4 = 1, and the height
                    // becomes 1 + 2 * 1 / 4 = 1.5.
                    const float along =
                        ((hitPos[0] - a[0]) * (b[0] - a[0]) + (hitPos[2] - a[2]) * (b[2] - a[2])) /
                        length;
                    hitPos[1] = a[1] + (b[1] - a[1]) * along / length;
                }
            }
            break;
        }
        curRef = nextRef;
    }
    if (pathCount != nullptr)
        *pathCount = count;
    return status;
}

// Follows the ray in the horizontal plane and adds up its cost by area. Unlike raycast it also
// tests the start polygon against the filter and reports a reached end as *t = 1. hitMask receives
// the flags of a rejected polygon and stays 0 at a plain wall.
NavStatus wmNavMeshQuery::simpleRaycast(wmPolyRef startRef, const float* startPos,
                                        const float* endPos, const wmQueryFilter* filter, float* t,
                                        float* hitNormal, unsigned int* hitMask,
                                        float* pathCost) const
{
    if (m_nav == nullptr || filter == nullptr || !wmFinite3(startPos) || !wmFinite3(endPos) ||
        !m_nav->isValidPolyRef(startRef))
        return kStatusFailure | kStatusInvalidParam;
    *t = 0;
    *pathCost = 0;
    *hitMask = 0;
    wmVset(hitNormal, 0, 0, 0);
    float d[3];
    wmVsub(d, endPos, startPos);
    // Without its height the move's length, fractions and cost are all horizontal.
    d[1] = 0;
    const float length = wmVlen(d);
    const float lengthSqr2D = d[0] * d[0] + d[2] * d[2];
    bool startRejected = false;
    wmPolyRef curRef = startRef;
    RayProgress progress;
    for (int step = 0; step < kMaxRaySteps; ++step)
    {
        const wmMeshTile* tile;
        const wmPoly* poly;
        m_nav->getTileAndPolyByRefUnsafe(curRef, &tile, &poly);
        // Tested on arrival, so the ray stops on the edge it has just crossed, and hitNormal still
        // holds that edge's normal from the step before.
        if (!filter->passFilter(curRef, tile, poly))
        {
            *hitMask = poly->flags;
            startRejected = curRef == startRef && step == 0;
            break;
        }
        // Edges crossed beyond the end of the move lie above 1 and are never chosen.
        float best = 1;
        wmPolyRef next = 0;
        const int n = poly->vertCount;
        for (int i = 0, j = n - 1; i < n; j = i++)
        {
            float ri[3], rj[3];
            wmVsub(ri, &tile->verts[poly->verts[i] * 3], startPos);
            wmVsub(rj, &tile->verts[poly->verts[j] * 3], startPos);
            const float sj = d[0] * rj[2] - d[2] * rj[0];
            const float si = d[0] * ri[2] - d[2] * ri[0];
            // sj and si tell on which side of the ray the edge's ends lie. Only an edge going from
            // the positive to the negative side is an exit, so the edge the ray came in by is not
            // picked. For a move without horizontal length both are 0, no edge qualifies and the
            // division by lengthSqr2D is not reached.
            if (!((sj > 1e-4F && si <= 0) || (sj >= 0 && si < -1e-4F)))
                continue;
            const float di = d[0] * ri[0] + d[2] * ri[2];
            const float dj = d[0] * rj[0] + d[2] * rj[2];
            // With d = (10, 0, 0), rj = (4, 0, 2) and ri = (4, 0, -2), sj is 20, si is -20 and di
            // and dj are 40. That gives 1600 / 40 = 40, and 40 / 100 = 0.4 of the move.
            const float crossing = ((sj * di - dj * si) / (sj - si)) / lengthSqr2D;
            // At a vertex two edges can be crossed at the same fraction. The later one replaces an
            // edge that leads nowhere, so the ray goes on where it can.
            if (crossing < best || (crossing == best && next == 0))
            {
                best = crossing;
                next = 0;
                for (unsigned int l = poly->firstLink; l != kNavMeshNullLink;
                     l = tile->links[l].next)
                {
                    if (tile->links[l].edge == j)
                    {
                        next = tile->links[l].ref;
                        break;
                    }
                }
                // Points the same way as EdgeNormal from j to i; it is normalised only once, after
                // the walk.
                wmVset(hitNormal, ri[2] - rj[2], 0, rj[0] - ri[0]);
            }
        }
        // A damaged mesh may lead the ray back: only the way further along costs.
        const float reached = wmMax(best, *t);
        *pathCost += length * (reached - *t) * filter->getAreaCost(poly->getArea());
        // An end lying on an edge, within the tolerance, counts as reached, so the polygon beyond
        // is not tested. The normal of the last crossed edge has to be cleared, since nothing was
        // hit.
        if (best > 0.9999F)
        {
            *t = 1;
            wmVset(hitNormal, 0, 0, 0);
            return kStatusSuccess;
        }
        *t = reached;
        if (next == 0 || !progress.Advance(best))
            break;
        curRef = next;
    }
    // A ray refused in its very first polygon has crossed no edge and reports a zero normal.
    if (!startRejected && wmVlenSqr(hitNormal) > 0)
        wmVnormalize(hitNormal);
    else if (startRejected)
        wmVset(hitNormal, 0, 0, 0);
    return kStatusSuccess;
}

// Floods the polygons in order of the distance travelled between portal midpoints. Each solid edge
// within the current radius becomes the new radius, so the searched area shrinks towards the
// nearest wall. Without a wall in range hitDist is maxRadius, hitPos the centre and hitNormal
// zero.
NavStatus wmNavMeshQuery::findDistanceToWall(wmPolyRef startRef, const float* centerPos,
                                             float maxRadius, const wmQueryFilter* filter,
                                             float* hitDist, float* hitPos, float* hitNormal)
{
    if (m_nav == nullptr || m_nodePool == nullptr || filter == nullptr || !wmFinite3(centerPos) ||
        !std::isfinite(maxRadius) || maxRadius < 0 || !m_nav->isValidPolyRef(startRef))
        return kStatusFailure | kStatusInvalidParam;
    m_openList->clear();
    wmNode* start = StartNode(m_nodePool, startRef, kNodeOpen);
    wmVcopy(start->pos, centerPos);
    m_openList->push(start);

    float radiusSqr = wmSqr(maxRadius);
    wmVcopy(hitPos, centerPos);
    NavStatus status = kStatusSuccess;
    while (!m_openList->empty())
    {
        wmNode* best = m_openList->pop();
        best->flags = (best->flags & ~kNodeOpen) | kNodeClosed;
        const wmMeshTile* tile;
        const wmPoly* poly;
        m_nav->getTileAndPolyByRefUnsafe(best->id, &tile, &poly);
        const wmPolyRef parentRef = best->pidx != 0 ? m_nodePool->getNodeAtIdx(best->pidx)->id : 0;
        const int n = poly->vertCount;
        for (int i = 0, j = n - 1; i < n; j = i++)
        {
            // Holds until a neighbour that passes the filter is found, so an edge without a link
            // or neighbour is a wall.
            bool solid = true;
            if ((poly->neis[j] & kNavMeshExtLink) != 0)
            {
                for (unsigned int l = poly->firstLink; l != kNavMeshNullLink;
                     l = tile->links[l].next)
                {
                    const wmTileLink& link = tile->links[l];
                    if (link.edge != j)
                        continue;
                    if (link.ref != 0)
                        solid = !passFilter(link.ref, filter);
                    break;
                }
            }
            else if (poly->neis[j] != 0)
            {
                // neis stores the neighbour's index in the same tile plus 1: a value of 1 means
                // polygon 0, and 0 is left to mean no neighbour. Joined with the tile's base the
                // index gives the full reference.
                const unsigned int index = poly->neis[j] - 1u;
                solid = !filter->passFilter(m_nav->getPolyRefBase(tile) | index, tile,
                                            &tile->polys[index]);
            }
            if (!solid)
                continue;
            const float* vj = &tile->verts[poly->verts[j] * 3];
            const float* vi = &tile->verts[poly->verts[i] * 3];
            float tseg;
            const float distSqr = wmDistancePtSegSqr2D(centerPos, vj, vi, &tseg);
            if (distSqr > radiusSqr)
                continue;
            radiusSqr = distSqr;
            wmVlerp(hitPos, vj, vi, tseg);
        }
        for (unsigned int l = poly->firstLink; l != kNavMeshNullLink; l = tile->links[l].next)
        {
            const wmTileLink& link = tile->links[l];
            // Leaves out the way back to the parent, and links whose edge number has no vertices
            // in this polygon.
            if (link.ref == 0 || link.ref == parentRef || link.edge >= n)
                continue;
            const float* va = &tile->verts[poly->verts[link.edge] * 3];
            const float* vb = &tile->verts[poly->verts[(link.edge + 1) % n] * 3];
            float tseg;
            // The radius may have shrunk in the edge loop just above, so polygons behind an edge
            // farther off than the nearest wall so far are no longer entered.
            if (wmDistancePtSegSqr2D(centerPos, va, vb, &tseg) > radiusSqr)
                continue;
            const wmMeshTile* neighbourTile;
            const wmPoly* neighbourPoly;
            m_nav->getTileAndPolyByRefUnsafe(link.ref, &neighbourTile, &neighbourPoly);
            if (neighbourPoly->getType() == kPolyTypeOffMeshConnection ||
                !filter->passFilter(link.ref, neighbourTile, neighbourPoly))
                continue;
            wmNode* neighbour = m_nodePool->getNode(link.ref);
            // The flood goes on without this neighbour; kStatusOutOfNodes tells the caller that
            // the answer covers only the polygons reached.
            if (neighbour == nullptr)
            {
                status |= kStatusOutOfNodes;
                continue;
            }
            if ((neighbour->flags & kNodeClosed) != 0)
                continue;
            // Flags of 0 mark a node not used before. Its position is set once, to the middle of
            // the portal it is first reached through, and stays there even if a shorter way is
            // found later.
            if (neighbour->flags == 0)
            {
                float left[3], right[3];
                if (wmStatusFailed(getPortalPoints(best->id, poly, tile, link.ref, neighbourPoly,
                                                   neighbourTile, left, right)))
                    continue;
                wmVlerp(neighbour->pos, left, right, 0.5F);
            }
            const float total = best->total + wmVdist(best->pos, neighbour->pos);
            // A node that is already queued is changed only by a strictly shorter way.
            if ((neighbour->flags & kNodeOpen) != 0 && total >= neighbour->total)
                continue;
            neighbour->id = link.ref;
            neighbour->flags &= ~kNodeClosed;
            neighbour->pidx = m_nodePool->getNodeIdx(best);
            neighbour->total = total;
            // The lowered total changes the node's place in the queue, so it is sorted again; a
            // second push would list it twice.
            if ((neighbour->flags & kNodeOpen) != 0)
                m_openList->modify(neighbour);
            else
            {
                neighbour->flags = kNodeOpen;
                m_openList->push(neighbour);
            }
        }
    }
    wmVsub(hitNormal, centerPos, hitPos);
    hitNormal[1] = 0;
    // Within 0.01 of the wall the vector is left unnormalised, since its direction means little.
    // findDestinationAwayFromWalls recognises this case by a squared length under 0.001.
    if (wmVlenSqr(hitNormal) > 1e-4F)
        wmVnormalize(hitNormal);
    *hitDist = std::sqrt(radiusSqr);
    return status;
}

// Floods breadth-first through passable edges near the move. It ends on endPos if a polygon it
// visits contains that point, and otherwise on the nearest point of the visited polygons' edges.
// endPos is copied with its own height, while a point on an edge has the edge's height. The parent
// indices set on the way give the list of visited polygons.
NavStatus wmNavMeshQuery::moveAlongSurface(wmPolyRef startRef, const float* startPos,
                                           const float* endPos, const wmQueryFilter* filter,
                                           float* resultPos, wmPolyRef* visited, int* visitedCount,
                                           int maxVisitedSize) const
{
    *visitedCount = 0;
    if (m_nav == nullptr || m_tinyNodePool == nullptr || filter == nullptr ||
        !wmFinite3(startPos) || !wmFinite3(endPos) || !m_nav->isValidPolyRef(startRef))
        return kStatusFailure | kStatusInvalidParam;
    NodeStack stack;
    wmNode* start = StartNode(m_tinyNodePool, startRef, kNodeClosed);
    stack.push(start);

    float bestPos[3];
    wmVcopy(bestPos, startPos);
    float bestDist = FLT_MAX;
    wmNode* bestNode = start;
    float searchPos[3];
    wmVlerp(searchPos, startPos, endPos, 0.5F);
    // The flood is held to a circle around the middle of the move. A move of 4 units gives a
    // radius of 2.001, which puts both start and end just inside.
    const float searchRadSqr = wmSqr(wmVdist(startPos, endPos) / 2.0F + 0.001F);

    while (stack.size > 0)
    {
        wmNode* current = stack.popFront();
        const wmMeshTile* tile;
        const wmPoly* poly;
        m_nav->getTileAndPolyByRefUnsafe(current->id, &tile, &poly);
        float verts[kNavMeshVertsPerPoly * 3];
        const int n = CollectVertices(tile, poly, verts);
        if (wmPointInPolygon(endPos, verts, n))
        {
            bestNode = current;
            wmVcopy(bestPos, endPos);
            break;
        }
        for (int i = 0, j = n - 1; i < n; j = i++)
        {
            wmPolyRef neighbours[kMaxEdgeNeighbours];
            int neighbourCount = 0;
            // An edge with external links can have several neighbours, while an inner edge has at
            // most the one named in neis.
            if ((poly->neis[j] & kNavMeshExtLink) != 0)
            {
                for (unsigned int l = poly->firstLink; l != kNavMeshNullLink;
                     l = tile->links[l].next)
                {
                    const wmTileLink& link = tile->links[l];
                    if (link.edge != j || link.ref == 0)
                        continue;
                    if (passFilter(link.ref, filter) && neighbourCount < kMaxEdgeNeighbours)
                        neighbours[neighbourCount++] = link.ref;
                }
            }
            else if (poly->neis[j] != 0)
            {
                const unsigned int index = poly->neis[j] - 1u;
                const wmPolyRef ref = m_nav->getPolyRefBase(tile) | index;
                if (filter->passFilter(ref, tile, &tile->polys[index]))
                    neighbours[neighbourCount++] = ref;
            }
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            float tseg;
            const float distSqr = wmDistancePtSegSqr2D(endPos, vj, vi, &tseg);
            // Every edge of a visited polygon is a candidate, passable ones included. The strict
            // comparison keeps the polygon visited first when two share the nearest point.
            if (distSqr < bestDist)
            {
                wmVlerp(bestPos, vj, vi, tseg);
                bestDist = distSqr;
                bestNode = current;
            }
            for (int k = 0; k < neighbourCount; ++k)
            {
                wmNode* neighbour = m_tinyNodePool->getNode(neighbours[k]);
                if (neighbour == nullptr || (neighbour->flags & kNodeClosed) != 0)
                    continue;
                // The edge itself has to come within the search circle; where the neighbour's
                // other vertices lie plays no part.
                if (wmDistancePtSegSqr2D(searchPos, vj, vi, &tseg) > searchRadSqr)
                    continue;
                // Closed only once it is queued: a neighbour that finds the stack full stays
                // unmarked and can still be reached from another polygon.
                if (stack.push(neighbour))
                {
                    neighbour->pidx = m_tinyNodePool->getNodeIdx(current);
                    neighbour->flags |= kNodeClosed;
                }
            }
        }
    }
    wmVcopy(resultPos, bestPos);

    // The chain from the best node back to the start, written start first.
    int chain = 0;
    for (const wmNode* node = bestNode; node != nullptr;
         node = m_tinyNodePool->getNodeAtIdx(node->pidx))
        ++chain;
    NavStatus status = kStatusSuccess;
    const int written = wmMin(chain, maxVisitedSize);
    if (written < chain)
        status |= kStatusBufferTooSmall;
    // The walk runs from the end to the start, so the index counts down. With a chain of 5 and
    // room for 3, indices 4 and 3 are passed over and 2, 1 and 0 are written, which keeps the part
    // next to the start.
    int index = chain;
    for (const wmNode* node = bestNode; node != nullptr;
         node = m_tinyNodePool->getNodeAtIdx(node->pidx))
    {
        --index;
        if (index < written)
            visited[index] = node->id;
    }
    *visitedCount = written;
    return status;
}

// Collects the polygons around a position so that the result forms one flat patch: a polygon lying
// over or under one already stored is left out. The start comes first whatever the filter says,
// with 0 as its parent. A further polygon is reached when the portal leading into it lies within
// the radius.
NavStatus wmNavMeshQuery::findLocalNeighbourhood(wmPolyRef startRef, const float* centerPos,
                                                 float radius, const wmQueryFilter* filter,
                                                 wmPolyRef* resultRef, wmPolyRef* resultParent,
                                                 int* resultCount, int maxResult) const
{
    *resultCount = 0;
    if (m_nav == nullptr || m_tinyNodePool == nullptr || filter == nullptr ||
        !wmFinite3(centerPos) || !std::isfinite(radius) || !m_nav->isValidPolyRef(startRef))
        return kStatusFailure | kStatusInvalidParam;
    NodeStack stack;
    stack.push(StartNode(m_tinyNodePool, startRef, kNodeClosed));
    const float radiusSqr = wmSqr(radius);
    NavStatus status = kStatusSuccess;
    int count = 0;
    if (maxResult > 0)
    {
        resultRef[count] = startRef;
        if (resultParent != nullptr)
            resultParent[count] = 0;
        ++count;
    }
    else
        status |= kStatusBufferTooSmall;

    while (stack.size > 0)
    {
        wmNode* current = stack.popFront();
        const wmMeshTile* tile;
        const wmPoly* poly;
        m_nav->getTileAndPolyByRefUnsafe(current->id, &tile, &poly);
        for (unsigned int l = poly->firstLink; l != kNavMeshNullLink; l = tile->links[l].next)
        {
            const wmPolyRef neighbourRef = tile->links[l].ref;
            if (neighbourRef == 0)
                continue;
            wmNode* neighbour = m_tinyNodePool->getNode(neighbourRef);
            if (neighbour == nullptr || (neighbour->flags & kNodeClosed) != 0)
                continue;
            const wmMeshTile* neighbourTile;
            const wmPoly* neighbourPoly;
            m_nav->getTileAndPolyByRefUnsafe(neighbourRef, &neighbourTile, &neighbourPoly);
            if (neighbourPoly->getType() == kPolyTypeOffMeshConnection ||
                !filter->passFilter(neighbourRef, neighbourTile, neighbourPoly))
                continue;
            float left[3], right[3];
            if (wmStatusFailed(getPortalPoints(current->id, poly, tile, neighbourRef, neighbourPoly,
                                               neighbourTile, left, right)))
                continue;
            float tseg;
            if (wmDistancePtSegSqr2D(centerPos, left, right, &tseg) > radiusSqr)
                continue;
            // Closed before the overlap test, so a polygon refused there is not tested again when
            // another neighbour leads to it.
            neighbour->flags |= kNodeClosed;
            neighbour->pidx = m_tinyNodePool->getNodeIdx(current);

            float verts[kNavMeshVertsPerPoly * 3];
            const int n = CollectVertices(neighbourTile, neighbourPoly, verts);
            bool overlap = false;
            for (int k = 0; k < count && !overlap; ++k)
            {
                bool connected = false;
                // Stored polygons that the current one links to are taken as not overlapping and
                // skip the geometric test.
                for (unsigned int m = poly->firstLink; m != kNavMeshNullLink;
                     m = tile->links[m].next)
                    connected = connected || tile->links[m].ref == resultRef[k];
                if (connected)
                    continue;
                const wmMeshTile* pastTile;
                const wmPoly* pastPoly;
                m_nav->getTileAndPolyByRefUnsafe(resultRef[k], &pastTile, &pastPoly);
                float pastVerts[kNavMeshVertsPerPoly * 3];
                const int pastCount = CollectVertices(pastTile, pastPoly, pastVerts);
                overlap = wmOverlapPolyPoly2D(verts, n, pastVerts, pastCount);
            }
            // A refused polygon is not queued either, so whatever can be reached only through it
            // stays out as well.
            if (overlap)
                continue;
            // The flood goes on with a full buffer but stores nothing more, and later overlap
            // tests still compare against the stored polygons only.
            if (count < maxResult)
            {
                resultRef[count] = neighbourRef;
                if (resultParent != nullptr)
                    resultParent[count] = current->id;
                ++count;
            }
            else
                status |= kStatusBufferTooSmall;
            stack.push(neighbour);
        }
    }
    *resultCount = count;
    return status;
}

// Turns the polygon's edges into segments. Walls carry the reference 0, and portals are added only
// when segmentRefs is given. An edge with external links is split, so that each stretch not
// covered by a passable link becomes a wall of its own.
NavStatus wmNavMeshQuery::getPolyWallSegments(wmPolyRef ref, const wmQueryFilter* filter,
                                              float* segmentVerts, wmPolyRef* segmentRefs,
                                              int* segmentCount, int maxSegments) const
{
    *segmentCount = 0;
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (m_nav == nullptr || filter == nullptr ||
        wmStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return kStatusFailure | kStatusInvalidParam;
    const SegmentOutput out = {segmentVerts, segmentRefs, segmentCount, maxSegments};
    const bool storePortals = segmentRefs != nullptr;
    NavStatus status = kStatusSuccess;
    const int n = poly->vertCount;
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const float* vj = &tile->verts[poly->verts[j] * 3];
        const float* vi = &tile->verts[poly->verts[i] * 3];
        if ((poly->neis[j] & kNavMeshExtLink) != 0)
        {
            SegmentInterval ints[kMaxIntervals];
            int nints = 0;
            for (unsigned int l = poly->firstLink; l != kNavMeshNullLink; l = tile->links[l].next)
            {
                const wmTileLink& link = tile->links[l];
                if (link.edge != j || link.ref == 0)
                    continue;
                if (passFilter(link.ref, filter))
                    InsertInterval(ints, &nints, link.bmin, link.bmax, link.ref);
            }
            // The markers stand for what lies before and after the edge, so gaps at its ends are
            // found like gaps between links. A single link from 64 to 128 gives walls from 0 to 64
            // and from 128 to 255, and the portal itself when portals are wanted.
            InsertInterval(ints, &nints, -1, 0, 0);
            InsertInterval(ints, &nints, 255, 256, 0);
            // Each turn handles interval k and the gap in front of it, so the start marker at
            // index 0 needs no turn of its own.
            for (int k = 1; k < nints; ++k)
            {
                if (storePortals && ints[k].ref != 0 &&
                    !AppendSegment(out, vj, vi, float(ints[k].tmin) / 255.0F,
                                   float(ints[k].tmax) / 255.0F, ints[k].ref))
                    status |= kStatusBufferTooSmall;
                const short wallMin = ints[k - 1].tmax;
                const short wallMax = ints[k].tmin;
                // Links that meet leave no gap, and this keeps a segment of zero length from being
                // written.
                if (wallMin != wallMax && !AppendSegment(out, vj, vi, float(wallMin) / 255.0F,
                                                         float(wallMax) / 255.0F, 0))
                    status |= kStatusBufferTooSmall;
            }
            continue;
        }
        wmPolyRef neighbourRef = 0;
        if (poly->neis[j] != 0)
        {
            const unsigned int index = poly->neis[j] - 1u;
            neighbourRef = m_nav->getPolyRefBase(tile) | index;
            // When only walls are wanted, a passable neighbour yields no segment and a rejected
            // one is written as a wall.
            if (!storePortals)
            {
                if (filter->passFilter(neighbourRef, tile, &tile->polys[index]))
                    continue;
                neighbourRef = 0;
            }
        }
        if (!AppendSegment(out, vj, vi, 0, 1, neighbourRef))
            status |= kStatusBufferTooSmall;
    }
    return status;
}

// Moves a requested position onto the nearest polygon and, for a filter with an oversize, away
// from walls. When no polygon is near, the position comes back unchanged with the reference 0 and
// a success status, so callers have to look at the reference too.
NavStatus wmNavMeshQuery::findFinalDestination(const float* pos, const float* extents,
                                               const wmQueryFilter* filter, wmPolyRef* resultRef,
                                               float* resultPos)
{
    *resultRef = 0;
    float nearest[3];
    const NavStatus status = findNearestPoly(pos, extents, filter, resultRef, nearest);
    // nearest is unset in this case and must not be read.
    if (wmStatusFailed(status) || *resultRef == 0)
    {
        wmVcopy(resultPos, pos);
        return status;
    }
    // The requested position, not the snapped one, is the point to move away from. If it lay off
    // the mesh, the snapped point sits on a wall, and the line from the one to the other gives the
    // way inwards.
    if (filter->getOverSize() > 0)
        return findDestinationAwayFromWalls(nearest, *resultRef, filter, pos, resultRef, resultPos);
    wmVcopy(resultPos, nearest);
    return kStatusSuccess;
}

// Measures the nearest wall and steps off it, for at most three rounds, because a step away from
// one wall can bring another close. It stops early once the clearance is at least the oversize.
// The outputs are written only on success.
NavStatus wmNavMeshQuery::findDestinationAwayFromWalls(const float* pos, wmPolyRef ref,
                                                       const wmQueryFilter* filter,
                                                       const float* awayFrom, wmPolyRef* resultRef,
                                                       float* resultPos)
{
    if (filter == nullptr || !wmFinite3(pos) || !wmFinite3(awayFrom))
        return kStatusFailure | kStatusInvalidParam;
    const float overSize = filter->getOverSize();
    float current[3];
    wmVcopy(current, pos);
    wmPolyRef currentRef = ref;
    for (int round = 0; round < 3; ++round)
    {
        float distance, hit[3], normal[3];
        // Searches twice the oversize; with no wall in range the distance comes back as that
        // radius and passes the test below. The call also refuses a missing mesh, an unresolved
        // reference and a negative or non-finite oversize, which are not checked here.
        const NavStatus status =
            findDistanceToWall(currentRef, current, 2 * overSize, filter, &distance, hit, normal);
        if (wmStatusFailed(status))
            return status;
        if (distance >= overSize)
            break;
        // The position is on the wall, so the wall gives no direction. A requested point (5, 0,
        // -1) with the wall point (5, 0, 0) gives (0, 0, 1), away from the request and onward
        // across the wall point.
        if (wmVlenSqr(normal) < 0.001F)
        {
            wmVsub(normal, hit, awayFrom);
            normal[1] = 0;
            // A wall point on the away-from point gives no direction to move in.
            if (!(wmVlenSqr(normal) > 0))
                return kStatusFailure;
            wmVnormalize(normal);
        }
        float target[3];
        // The step does not depend on how near the wall is: with an oversize of 0.5 and a wall 0.2
        // away it is 0.55, which leaves 0.75 to that wall.
        wmVmad(target, current, normal, 1.1F * overSize);
        wmPolyRef visited[32];
        int visitedCount = 0;
        float t, hitPos[3], hitNormal[3];
        const NavStatus ray = raycast(currentRef, current, target, filter, &t, hitPos, hitNormal,
                                      visited, &visitedCount, 32);
        // The target has to be reached in a straight line. More than 32 polygons count as a
        // failure, because the last stored one would then not be the polygon holding the target.
        if (wmStatusFailed(ray) || wmStatusDetail(ray, kStatusBufferTooSmall) || t < 1 ||
            visitedCount == 0)
            return kStatusFailure;
        wmVcopy(current, target);
        currentRef = visited[visitedCount - 1];
    }
    if (resultRef != nullptr)
        *resultRef = currentRef;
    wmVcopy(resultPos, current);
    return kStatusSuccess;
}

namespace
{
// The first link target of the polygon's edge, 0 when none.
wmPolyRef EdgeNeighbour(const wmMeshTile* tile, const wmPoly* poly, int edge)
{
    for (unsigned int l = poly->firstLink; l != kNavMeshNullLink; l = tile->links[l].next)
        if (tile->links[l].edge == edge)
            return tile->links[l].ref;
    return 0;
}

// The time at which a point moving o -> o + d reaches the circle of radius r around c (2D).
bool RayCircleHit(const float* o, const float* d, const float* c, float r, float* t)
{
    const float dlen = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    if (!(dlen > 0))
        return false;
    const float ex = c[0] - o[0];
    const float ez = c[2] - o[2];
    // a is how far along the direction the centre lies, and e2 - a * a is the squared distance
    // between the centre and the line of the move.
    const float a = (ex * d[0] + ez * d[2]) / dlen;
    const float e2 = ex * ex + ez * ez;
    const float r2 = r * r;
    // Either the circle lies behind a point outside it, or the line passes it at more than r.
    if ((a < 0 && e2 > r2) || r2 < e2 - a * a)
        return false;
    // q is half the chord. From outside the circle is entered at a - q, from inside it is left at
    // a + q. For a move of 10 along x, a centre at x = 5, z = 3 and r = 5, a is 5 and q is 4, so
    // the time is 0.1. Times above 1 are possible and are dropped by SweepEdgeCost.
    const float q = std::sqrt(r2 - (e2 - a * a));
    *t = (e2 > r2 ? a - q : a + q) / dlen;
    return true;
}

// The time a circle of radius r moving c0 -> c1 first touches segment a-b, as a fraction of
// the move.
bool SweepCircleSegment(const float* c0, const float* c1, float r, const float* a, const float* b,
                        float* t)
{
    float tseg;
    // A circle already touching the segment, or within a hair of it, meets it at time 0 whichever
    // way it moves.
    if (wmDistancePtSegSqr2D(c0, a, b, &tseg) < r * r + 1e-6F)
    {
        *t = 0;
        return true;
    }
    const float move[3] = {c1[0] - c0[0], 0, c1[2] - c0[2]};
    const float dir[3] = {b[0] - a[0], 0, b[2] - a[2]};
    const float lengthSqr = dir[0] * dir[0] + dir[2] * dir[2];
    // Without a move or a segment length there is nothing to divide by, and contact at the start
    // is already settled above.
    if (move[0] * move[0] + move[2] * move[2] < 1e-6F || !(lengthSqr > 0))
        return false;
    const float length = std::sqrt(lengthSqr);
    const float nx = -dir[2] / length;
    const float nz = dir[0] / length;
    const float c = -(nx * a[0] + nz * a[2]);
    // The signed distance of the circle's starting centre from the segment's line.
    const float s = nx * c0[0] + nz * c0[2] + c;
    bool found = false;
    float u;
    // Farther than r from the line, the circle has to reach the line first. Otherwise it already
    // straddles the line beyond one end of the segment, and only that end can be hit.
    if (std::fabs(s) > r && length > 1e-3F)
    {
        const float k = nx * move[0] + nz * move[2];
        // Moving parallel to a line more than r away never brings the circle to it.
        if (std::fabs(k) < 1e-6F)
            return false;
        // The distance at time t is s + k * t, and t0 and t1 solve it for -r and r. With s = 3, r
        // = 1 and k = -4 they are 1 and 0.5, and the smaller positive one is the first touch.
        const float t0 = -(r + s) / k;
        const float t1 = -(s - r) / k;
        if (t0 > 0 && t0 <= 1)
        {
            *t = t0;
            found = true;
        }
        if (t1 > 0 && t0 > t1)
        {
            *t = t1;
            found = true;
        }
        if (!found)
            return false;
        const float px = c0[0] + move[0] * *t - a[0];
        const float pz = c0[2] + move[2] * *t - a[2];
        // Where along the segment the line is touched. From 0 to 1 the hit stands; outside that
        // range the circle met only the line's extension, so the end on that side is tested
        // instead.
        u = (px * dir[0] + pz * dir[2]) / lengthSqr;
    }
    else
        u = wmVdist2DSqr(c0, a) > wmVdist2DSqr(c0, b) ? 2.0F : -1.0F;
    // Reached by a position past b, or by the value 2 that stands for b as the nearer end; -1
    // stands for a in the same way.
    if (u > 1)
        return RayCircleHit(c0, move, b, r, t);
    if (u < 0)
        return RayCircleHit(c0, move, a, r, t);
    return found;
}
} // namespace

// Covers the swept width with parallel rays on both sides of the move and lets the earliest hit
// among them set *t and the normal. A last ray along the centre supplies the path.
NavStatus wmNavMeshQuery::capsuleCast(wmPolyRef startRef, const float* startPos,
                                      const float* endPos, const wmQueryFilter* filter,
                                      float radius, float* t, float* hitPos, float* hitNormal,
                                      wmPolyRef* path, int* pathCount, int maxPath) const
{
    if (!std::isfinite(radius))
        return kStatusFailure | kStatusInvalidParam;
    float dir[3];
    // The positions need no check first: a non-finite one leaves side zero or NaN, which leads to
    // the plain raycast below, and that refuses it.
    wmVsub(dir, endPos, startPos);
    const float length = wmVlen(dir);
    float side[3] = {0, 0, 0};
    if (length > 0)
        wmVset(side, dir[2] / length, 0, -dir[0] / length);
    // No length or no horizontal direction leaves nothing to the sides.
    if (radius <= 0 || !(wmVlenSqr(side) > 0))
        return raycast(startRef, startPos, endPos, filter, t, hitPos, hitNormal, path, pathCount,
                       maxPath);
    // The spacing of the rays comes from tile 0, so that tile has to be loaded.
    if (m_nav == nullptr || m_nav->getMaxTiles() == 0 || m_nav->getTile(0)->header == nullptr)
        return kStatusFailure;
    wmVnormalize(side);
    float unit[3];
    wmVscale(unit, dir, 1.0F / length);
    const float step = m_nav->getTile(0)->header->walkableRadius;
    // Bounds the work and keeps the conversion to int in range; a spacing of 0 makes the quotient
    // infinite and is refused as well.
    if (radius / step > 1024.0F)
        return kStatusFailure | kStatusInvalidParam;
    // With radius 1 and spacing 0.4 this gives 2 rays, and the 0.2 left over adds a third. Their
    // offsets are 0.4, 0.8 and, cut to the radius, 1.
    int rays = int(radius / step);
    if (radius - float(rays) * step > 0.001F)
        ++rays;

    float best = 1, bestNormal[3] = {0, 0, 0}, bestHeight = 0;
    for (float sign : {1.0F, -1.0F})
    {
        for (int i = 1; i <= rays; ++i)
        {
            const float offset = wmMin(float(i) * step, radius) * sign;
            float from[3], to[3];
            wmVmad(from, startPos, side, offset);
            wmVmad(to, endPos, side, offset);
            // The circle's front is a radius ahead of its centre, so the side rays have to look
            // that much farther.
            wmVmad(to, to, unit, radius);
            float rayT, rayHit[3], rayNormal[3];
            const NavStatus status =
                raycast(startRef, from, to, filter, &rayT, rayHit, rayNormal, nullptr, nullptr, 0);
            if (wmStatusFailed(status))
                return status;
            // A ray that reached its end comes back as FLT_MAX and is passed over here too.
            if (rayT >= 1)
                continue;
            // The side ray runs the radius past the end: its hit lies (length + radius) * t
            // along it, the circle's front the radius before.
            const float scaled = ((length + radius) * rayT - radius) / length;
            // For a length of 4, a radius of 1 and rayT = 0.6 the scaled time is (5 * 0.6 - 1) / 4
            // = 0.5.
            if (scaled < best)
            {
                best = scaled;
                wmVcopy(bestNormal, rayNormal);
                bestHeight = rayHit[1];
            }
        }
    }
    float centreEnd[3];
    float centreHit[3], centreNormal[3];
    NavStatus status;
    // The centre ray is cut at the contact, so the path ends where the centre stops. hitPos is
    // that centre in x and z, with the height of the wall the side ray met.
    if (best < 1)
    {
        wmVmad(centreEnd, startPos, dir, best);
        status = raycast(startRef, startPos, centreEnd, filter, t, centreHit, centreNormal, path,
                         pathCount, maxPath);
        wmVset(hitPos, centreEnd[0], bestHeight, centreEnd[2]);
        wmVcopy(hitNormal, bestNormal);
    }
    else
        status = raycast(startRef, startPos, endPos, filter, t, centreHit, centreNormal, path,
                         pathCount, maxPath);
    *t = best;
    return status;
}

bool wmNavMeshQuery::isFloodHit(const wmNode* node, const wmQueryFilter* filter,
                                unsigned int* hitMask, const float** edgeA,
                                const float** edgeB) const
{
    unsigned int mask = 0;
    // A reference of 0 stands for a wall and leaves the mask at 0; any other node is a hit only if
    // the filter rejects its polygon.
    if (node->id != 0)
    {
        const wmMeshTile* tile;
        const wmPoly* poly;
        m_nav->getTileAndPolyByRefUnsafe(node->id, &tile, &poly);
        if (filter->passFilter(node->id, tile, poly))
            return false;
        mask = poly->flags;
    }
    // The edge belongs to the parent, and pos[0] of the node holds its number rather than a
    // coordinate. The start node has no parent, which is why circleSweep and findEdge first make
    // sure that the start polygon passes the filter.
    const wmNode* parent = m_nodePool->getNodeAtIdx(node->pidx);
    const wmMeshTile* tile;
    const wmPoly* poly;
    m_nav->getTileAndPolyByRefUnsafe(parent->id, &tile, &poly);
    const int edge = int(node->pos[0]);
    *edgeA = &tile->verts[poly->verts[edge] * 3];
    *edgeB = &tile->verts[poly->verts[(edge + 1) % poly->vertCount] * 3];
    *hitMask = mask;
    return true;
}

// Walls and rejected polygons go through the queue like any other polygon. The cheapest node is
// popped first, so the first hit popped has the lowest cost on offer. Each cost is that of the
// edge alone, with nothing added up along the way. The outputs stay untouched when it returns
// false.
bool wmNavMeshQuery::floodToEdge(wmPolyRef startRef, const wmQueryFilter* filter,
                                 FloodEdgeCost edgeCost, const void* context, unsigned int* hitMask,
                                 const float** edgeA, const float** edgeB, float* hitCost)
{
    m_nodePool->clear();
    m_openList->clear();
    PolyQueue queue(m_nodePool, m_openList);
    queue.UpdateCost(startRef, 0, nullptr, 0);
    while (!m_openList->empty())
    {
        wmNode* node = m_openList->pop();
        node->flags = kNodeClosed;
        if (isFloodHit(node, filter, hitMask, edgeA, edgeB))
        {
            *hitCost = node->total;
            return true;
        }
        const wmMeshTile* tile;
        const wmPoly* poly;
        m_nav->getTileAndPolyByRefUnsafe(node->id, &tile, &poly);
        const int n = poly->vertCount;
        for (int j = 0; j < n; ++j)
        {
            // An edge without a link gives 0 and is queued under that reference as a wall.
            const wmPolyRef neighbour = EdgeNeighbour(tile, poly, j);
            if (queue.IsProcessed(neighbour))
                continue;
            const float cost = edgeCost(&tile->verts[poly->verts[j] * 3],
                                        &tile->verts[poly->verts[(j + 1) % n] * 3], context);
            // An edge with a negative cost is not crossed, which for a sweep holds the flood to
            // the polygons the circle touches.
            if (cost >= 0)
                queue.UpdateCost(neighbour, cost, node, j);
        }
    }
    return false;
}

namespace
{
// Reaches SweepEdgeCost as its untyped context. It only points at circleSweep's arguments, so it
// must not outlive that call.
struct SweepMove
{
    const float* start;
    const float* end;
    float radius;
};

// The time the circle first touches the edge, offered only from the edge's inner side; -1 when
// it does not within the move.
float SweepEdgeCost(const float* va, const float* vb, const void* context)
{
    const SweepMove& move = *static_cast<const SweepMove*>(context);
    const float* p = move.start;
    // This is the dot product of the start's offset from va with the direction EdgeNormal gives,
    // so it is negative when the start lies behind the edge.
    if ((p[0] - va[0]) * (vb[2] - va[2]) - (vb[0] - va[0]) * (p[2] - va[2]) < 0)
        return -1;
    float t;
    // A touch at or after the end of the move does not count, so a reported time is below 1 and
    // circleSweep's 1 means a free way.
    if (!SweepCircleSegment(move.start, move.end, move.radius, va, vb, &t) || t < 0 || t >= 1)
        return -1;
    return t;
}

// The 3D distance from the position to the edge's closest point.
float EdgeDistanceCost(const float* va, const float* vb, const void* context)
{
    const float* pos = static_cast<const float*>(context);
    float tseg, closest[3];
    // The closest point is chosen in the horizontal plane and only then measured in 3D. A distance
    // is never negative, so findEdge's flood is not held back at any edge.
    wmDistancePtSegSqr2D(pos, va, vb, &tseg);
    wmVlerp(closest, va, vb, tseg);
    return wmVdist(pos, closest);
}
} // namespace

// *t is 1 from the outset, and so also after a failure. hitMask and hitNormal are written only
// when something is touched.
NavStatus wmNavMeshQuery::circleSweep(wmPolyRef startRef, const float* startPos,
                                      const float* endPos, float radius,
                                      const wmQueryFilter* filter, unsigned int* hitMask,
                                      float* hitNormal, float* t)
{
    *t = 1;
    if (m_nav == nullptr || m_nodePool == nullptr || filter == nullptr ||
        !m_nav->isValidPolyRef(startRef))
        return kStatusFailure;
    if (!wmFinite3(startPos) || !wmFinite3(endPos) || !std::isfinite(radius))
        return kStatusFailure | kStatusInvalidParam;
    // Needed by floodToEdge: a rejected start would count as a hit, and it has no parent edge to
    // report.
    if (!passFilter(startRef, filter))
        return kStatusFailure;
    const SweepMove move = {startPos, endPos, radius};
    const float *a, *b;
    float cost;
    if (floodToEdge(startRef, filter, SweepEdgeCost, &move, hitMask, &a, &b, &cost))
    {
        EdgeNormal(a, b, hitNormal);
        *t = cost;
    }
    return kStatusSuccess;
}

// Runs the same flood as circleSweep, ordered by distance instead of time. When it ends without
// meeting a wall or rejected polygon the status is still success, and hitMask, hitNormal and
// hitPos keep their old values.
NavStatus wmNavMeshQuery::findEdge(wmPolyRef startRef, const float* pos,
                                   const wmQueryFilter* filter, unsigned int* hitMask,
                                   float* hitNormal, float* hitPos)
{
    if (m_nav == nullptr || m_nodePool == nullptr || filter == nullptr ||
        !m_nav->isValidPolyRef(startRef))
        return kStatusFailure;
    if (!wmFinite3(pos))
        return kStatusFailure | kStatusInvalidParam;
    if (!passFilter(startRef, filter))
        return kStatusFailure;
    const float *a, *b;
    float cost;
    if (floodToEdge(startRef, filter, EdgeDistanceCost, pos, hitMask, &a, &b, &cost))
    {
        float tseg;
        // The flood returns only the edge and its distance, so the closest point on it is worked
        // out again here.
        wmDistancePtSegSqr2D(pos, a, b, &tseg);
        wmVlerp(hitPos, a, b, tseg);
        EdgeNormal(a, b, hitNormal);
    }
    return kStatusSuccess;
}
