/*
 * Finds routes over linked polygons in two stages: an A* search that yields a list of polygon
 * refs, and a funnel pass that turns such a list into corner points. The search keeps its state in
 * m_query, m_nodePool and m_openList between calls, so initSlicedFindPath comes first, then
 * updateSlicedFindPath while the status is in progress, then one of the finalize methods, which
 * writes the path and resets the search. findStraightPath uses none of that state and works on the
 * refs it is given. Both stages get the edge between two neighbours from getPortalPoints.
 */
#include "External/Walkmesh/NavMeshQuery.h"

#include "External/Walkmesh/NavMeshMath.h"

#include <cmath>
#include <initializer_list>

// The sliced A* search over polygons, the portals between neighbours and the string pulling of
// straight paths.

namespace
{
// Keeps the estimate slightly below the straight distance, 9.99 for a distance of 10, as a margin
// against rounding.
const float kHeuristicScale = 0.999F;
// A squared distance: a start within about 0.001 units of the first portal counts as standing on
// it.
const float kPortalApexDistanceSqr = 1.0000001e-6F;

// Walks the polygon's link list, which ends at kNavMeshNullLink, and returns the first link to the
// given neighbour. Null means there is no link in this direction. The result points into the
// tile's own array.
const wmTileLink* FindLink(const wmMeshTile* tile, const wmPoly* poly, wmPolyRef to)
{
    for (unsigned int i = poly->firstLink; i != kNavMeshNullLink; i = tile->links[i].next)
        if (tile->links[i].ref == to)
            return &tile->links[i];
    return nullptr;
}

// The point on the portal where the search enters the neighbour: the projection of the current
// position, kept off the portal's ends.
void PortalEntry(const float* left, const float* right, const float* from, float* entry)
{
    float edge[3], offset[3];
    wmVsub(edge, right, left);
    const float lengthSqr = wmVlenSqr(edge);
    // A portal shorter than 0.01 units has no usable direction, and its squared length is a
    // divisor below. Off-mesh portals end here too, since their left and right are the same point.
    // The negated test also catches a NaN length.
    if (!(lengthSqr > 1e-4F))
    {
        wmVcopy(entry, left);
        return;
    }
    wmVsub(offset, from, left);
    // With a portal from x = 0 to x = 10 and a position level with x = 12, the projection 1.2 is
    // cut to 0.95 and the entry lies at x = 9.5.
    const float s = wmClamp(wmVdot(offset, edge) / lengthSqr, 0.05F, 0.95F);
    wmVmad(entry, left, edge, s);
}

// Where the corners go. The arrays belong to the caller, with three floats per point; flags and
// refs may be null, points and count may not. count points at the caller's counter, so it is right
// on an early return as well.
struct StraightPathOutput
{
    float* points;
    unsigned char* flags;
    wmPolyRef* refs;
    int* count;
    int capacity;
};

// Appends a corner, or takes over the last one's place when equal; success when the path is
// full or ended, in progress otherwise.
NavStatus AppendVertex(const float* pos, unsigned char flags, wmPolyRef ref,
                       const StraightPathOutput& out)
{
    int& count = *out.count;
    // Merging equal neighbours avoids legs of zero length. The newer flags and ref win, so an end
    // that falls on the last corner turns that corner into the end.
    if (count > 0 && wmVequal(&out.points[(count - 1) * 3], pos))
    {
        if (out.flags != nullptr)
            out.flags[count - 1] = flags;
        if (out.refs != nullptr)
            out.refs[count - 1] = ref;
        return kStatusInProgress;
    }
    wmVcopy(&out.points[count * 3], pos);
    if (out.flags != nullptr)
        out.flags[count] = flags;
    if (out.refs != nullptr)
        out.refs[count] = ref;
    ++count;
    // Tested after the append, so a corner that exactly fills the arrays already sets the bit:
    // with a capacity of 2, a start and an end both fit and it is still reported.
    if (count >= out.capacity)
        return kStatusSuccess | kStatusBufferTooSmall;
    if (flags == kStraightPathEnd)
        return kStatusSuccess;
    return kStatusInProgress;
}

unsigned char CornerFlags(wmPolyRef ref, unsigned char polyType)
{
    // The goal's step carries ref 0, so a corner made from it is the end of the path.
    if (ref == 0)
        return kStraightPathEnd;
    return polyType == kPolyTypeOffMeshConnection ? kStraightPathOffMeshConnection : 0;
}

// One side of the string-pulling funnel: its point, the polygon entered where it was taken (0 for
// the goal) with that polygon's type, and the path index of the portal.
struct FunnelSide
{
    float point[3];
    wmPolyRef ref;
    unsigned char type;
    int index;
};

// The wedge of directions still open from the last fixed corner, the apex. apexIndex is the path
// index the scan returns to after a restart. Sides equal to the apex mean that the wedge has not
// opened yet.
struct Funnel
{
    float apex[3];
    int apexIndex;
    FunnelSide left;
    FunnelSide right;
};

// What the scan enters at a portal. NarrowFunnel copies it into the side it moves, so that a
// corner made from that side later can name the polygon entered there.
struct FunnelStep
{
    wmPolyRef nextRef;
    unsigned char nextType;
    int index;
};

// Narrows one side of the funnel to the portal's point on that side (sign 1 for the right, -1
// for the left, mirrored); when the point crosses the other side, that side's point becomes a
// corner and the funnel restarts from it.
NavStatus NarrowFunnel(Funnel* funnel, FunnelSide* side, FunnelSide* other, const float* point,
                       const FunnelStep& step, float sign, const StraightPathOutput& out,
                       bool* restarted)
{
    // The point lies outside this side; taking it would widen the funnel, so the side stays.
    if (sign * wmTriArea2D(funnel->apex, side->point, point) > 0.0F)
        return kStatusInProgress;
    // The side may move if it still sits on the apex or if the point has not passed the other
    // side. Without the equality test a fresh funnel, whose areas are 0, would count as crossed at
    // once.
    if (wmVequal(funnel->apex, side->point) ||
        sign * wmTriArea2D(funnel->apex, other->point, point) > 0.0F)
    {
        wmVcopy(side->point, point);
        side->ref = step.nextRef;
        side->type = step.nextType;
        side->index = step.index;
        return kStatusInProgress;
    }
    // Crossed: the path has to bend around the other side's point. The corner takes the ref and
    // type stored when that side last moved, not those of the current portal.
    wmVcopy(funnel->apex, other->point);
    funnel->apexIndex = other->index;
    const NavStatus status =
        AppendVertex(funnel->apex, CornerFlags(other->ref, other->type), other->ref, out);
    wmVcopy(funnel->left.point, funnel->apex);
    wmVcopy(funnel->right.point, funnel->apex);
    // Both sides collapse onto the new apex. Portals after apexIndex were judged from the old
    // apex, so the caller has to read them again.
    funnel->left.index = funnel->right.index = funnel->apexIndex;
    *restarted = true;
    return status;
}
// Collapses the funnel onto a point with index 0. Both uses come before the scan has left portal
// 0, so a later return to index 0 goes on with portal 1.
void RestartFunnelAt(Funnel* funnel, const float* apex, wmPolyRef ref, unsigned char type)
{
    wmVcopy(funnel->apex, apex);
    funnel->apexIndex = 0;
    for (FunnelSide* side : {&funnel->left, &funnel->right})
    {
        wmVcopy(side->point, apex);
        side->ref = ref;
        side->type = type;
        side->index = 0;
    }
}
} // namespace

// Looks up both polygons and hands them to the other overload. fromType and toType may be null;
// otherwise they are filled before the portal is worked out, so they are set even when the two
// polygons turn out not to be linked.
NavStatus wmNavMeshQuery::getPortalPoints(wmPolyRef from, wmPolyRef to, float* left, float* right,
                                          unsigned char* fromType, unsigned char* toType) const
{
    const wmMeshTile *fromTile, *toTile;
    const wmPoly *fromPoly, *toPoly;
    if (m_nav == nullptr ||
        wmStatusFailed(m_nav->getTileAndPolyByRef(from, &fromTile, &fromPoly)) ||
        wmStatusFailed(m_nav->getTileAndPolyByRef(to, &toTile, &toPoly)))
        return kStatusFailure | kStatusInvalidParam;
    if (fromType != nullptr)
        *fromType = fromPoly->getType();
    if (toType != nullptr)
        *toType = toPoly->getType();
    return getPortalPoints(from, fromPoly, fromTile, to, toPoly, toTile, left, right);
}

// Three cases: leaving an off-mesh connection, entering one, and crossing between two ordinary
// polygons. The first two give a single point as both left and right. An edge number beyond the
// polygon's vertices fails instead of being used as an index.
NavStatus wmNavMeshQuery::getPortalPoints(wmPolyRef from, const wmPoly* fromPoly,
                                          const wmMeshTile* fromTile, wmPolyRef to,
                                          const wmPoly* toPoly, const wmMeshTile* toTile,
                                          float* left, float* right) const
{
    const wmTileLink* link = FindLink(fromTile, fromPoly, to);
    if (link == nullptr)
        return kStatusFailure | kStatusInvalidParam;
    if (fromPoly->getType() == kPolyTypeOffMeshConnection)
    {
        if (link->edge >= fromPoly->vertCount)
            return kStatusFailure | kStatusInvalidParam;
        wmVcopy(left, &fromTile->verts[fromPoly->verts[link->edge] * 3]);
        wmVcopy(right, left);
        return kStatusSuccess;
    }
    if (toPoly->getType() == kPolyTypeOffMeshConnection)
    {
        // The connection's end that meets this polygon is recorded on the link leading back, so
        // that link has to exist too.
        const wmTileLink* back = FindLink(toTile, toPoly, from);
        if (back == nullptr || back->edge >= toPoly->vertCount)
            return kStatusFailure | kStatusInvalidParam;
        wmVcopy(left, &toTile->verts[toPoly->verts[back->edge] * 3]);
        wmVcopy(right, left);
        return kStatusSuccess;
    }
    if (link->edge >= fromPoly->vertCount)
        return kStatusFailure | kStatusInvalidParam;
    const float* v0 = &fromTile->verts[fromPoly->verts[link->edge] * 3];
    // The modulo closes the polygon: with 4 vertices, edge 3 runs from vertex 3 to vertex 0.
    const float* v1 = &fromTile->verts[fromPoly->verts[(link->edge + 1) % fromPoly->vertCount] * 3];
    // Such a link may cover just part of the edge, stored in 255ths. With bmin 51 and bmax 204 on
    // an edge from x = 0 to x = 10, the portal runs from 2 to 8. A full range keeps the exact
    // vertices.
    if (link->side != kNavMeshInternalSide && !(link->bmin == 0 && link->bmax == 255))
    {
        const float tmin = wmClamp(float(link->bmin) / 255.0F, 0.0F, 1.0F);
        const float tmax = wmClamp(float(link->bmax) / 255.0F, 0.0F, 1.0F);
        wmVlerp(left, v0, v1, tmin);
        wmVlerp(right, v0, v1, tmax);
        return kStatusSuccess;
    }
    wmVcopy(left, v0);
    wmVcopy(right, v1);
    return kStatusSuccess;
}

// Gives the middle of the portal, or the shared point itself at an off-mesh connection. mid is
// left untouched on failure.
NavStatus wmNavMeshQuery::getEdgeMidPoint(wmPolyRef from, wmPolyRef to, float* mid) const
{
    float left[3], right[3];
    const NavStatus status = getPortalPoints(from, to, left, right, nullptr, nullptr);
    if (wmStatusFailed(status))
        return status;
    wmVlerp(mid, left, right, 0.5F);
    return kStatusSuccess;
}

// Measures from the polygon's nearest point to the goal, not from where the search entered it. A
// second visit by another route therefore gives the same estimate.
float wmNavMeshQuery::heuristicTo(wmPolyRef ref, const wmMeshTile* tile, const wmPoly* poly,
                                  const float* endPos) const
{
    float closest[3];
    closestPointOnPoly(ref, tile, poly, endPos, closest);
    return wmVdist(endPos, closest) * kHeuristicScale;
}

// Checks the input and puts the start polygon on the open list. The filter is kept as a pointer,
// so it has to outlive the updates that use it. The result is in progress, or success at once when
// both ends share a polygon.
NavStatus wmNavMeshQuery::initSlicedFindPath(wmPolyRef startRef, wmPolyRef endRef,
                                             const float* startPos, const float* endPos,
                                             const wmQueryFilter* filter)
{
    resetSearch();
    if (m_nav == nullptr || m_nodePool == nullptr || filter == nullptr || startPos == nullptr ||
        endPos == nullptr || !wmFinite3(startPos) || !wmFinite3(endPos))
        return kStatusFailure | kStatusInvalidParam;
    m_query.startRef = startRef;
    m_query.endRef = endRef;
    wmVcopy(m_query.startPos, startPos);
    wmVcopy(m_query.endPos, endPos);
    m_query.filter = filter;
    if (!m_nav->isValidPolyRef(startRef) || !m_nav->isValidPolyRef(endRef))
        return kStatusFailure | kStatusInvalidParam;
    // No nodes are made in this case; finishSearch writes the single ref itself.
    if (startRef == endRef)
    {
        m_query.status = kStatusSuccess;
        return kStatusSuccess;
    }
    // Nodes left from an earlier search would pass for visited ones, so both containers are
    // emptied before the start node is fetched.
    m_nodePool->clear();
    m_openList->clear();
    const wmMeshTile* startTile;
    const wmPoly* startPoly;
    m_nav->getTileAndPolyByRefUnsafe(startRef, &startTile, &startPoly);
    const float h = heuristicTo(startRef, startTile, startPoly, endPos);
    wmNode* start = m_nodePool->getNode(startRef);
    wmVcopy(start->pos, startPos);
    // Index 0 stands for no parent; the walk along the parents ends there.
    start->pidx = 0;
    start->cost = 0;
    start->total = h;
    start->flags = kNodeOpen;
    m_openList->push(start);
    // The start is the best node so far, so a search cut short still has something to build a path
    // from.
    m_query.lastBestNode = start;
    m_query.lastBestNodeCost = h;
    m_query.status = kStatusInProgress;
    return m_query.status;
}

// Expands up to maxIter nodes and returns the search's status; call it again while that is in
// progress. A search that has already ended returns its status unchanged, with doneIters at 0.
NavStatus wmNavMeshQuery::updateSlicedFindPath(int maxIter, int* doneIters)
{
    int iterations = 0;
    if (doneIters != nullptr)
        *doneIters = 0;
    if (!wmStatusInProgress(m_query.status))
        return m_query.status;
    if (!m_nav->isValidPolyRef(m_query.startRef) || !m_nav->isValidPolyRef(m_query.endRef))
    {
        m_query.status = kStatusFailure;
        return m_query.status;
    }
    const wmQueryFilter* filter = m_query.filter;
    while (iterations < maxIter && !m_openList->empty())
    {
        ++iterations;
        wmNode* best = m_openList->pop();
        best->flags = (best->flags & ~kNodeOpen) | kNodeClosed;
        // The search ends when the goal is popped, not when it is first seen, so a cheaper route
        // can still replace its parent until then. Detail bits gathered on the way are kept beside
        // the success bit.
        if (best->id == m_query.endRef)
        {
            m_query.lastBestNode = best;
            m_query.status = kStatusSuccess | (m_query.status & kStatusDetailMask);
            if (doneIters != nullptr)
                *doneIters = iterations;
            return m_query.status;
        }
        const wmMeshTile* bestTile;
        const wmPoly* bestPoly;
        wmPolyRef parentRef = 0;
        if (const wmNode* parent = m_nodePool->getNodeAtIdx(best->pidx))
            parentRef = parent->id;
        if (wmStatusFailed(m_nav->getTileAndPolyByRef(best->id, &bestTile, &bestPoly)) ||
            (parentRef != 0 && !m_nav->isValidPolyRef(parentRef)))
        {
            m_query.status = kStatusFailure;
            break;
        }
        for (unsigned int i = bestPoly->firstLink; i != kNavMeshNullLink;
             i = bestTile->links[i].next)
        {
            const wmPolyRef neighbourRef = bestTile->links[i].ref;
            if (neighbourRef == 0 || neighbourRef == parentRef)
                continue;
            // Links name live polygons only: tiles are never removed.
            const wmMeshTile* neighbourTile;
            const wmPoly* neighbourPoly;
            m_nav->getTileAndPolyByRefUnsafe(neighbourRef, &neighbourTile, &neighbourPoly);
            if (!filter->passFilter(neighbourRef, neighbourTile, neighbourPoly))
                continue;
            wmNode* neighbour = m_nodePool->getNode(neighbourRef);
            // With no node to be had, the search goes on among those it has and only records the
            // fact in the detail bits.
            if (neighbour == nullptr)
            {
                m_query.status |= kStatusOutOfNodes;
                continue;
            }
            // Flags of 0 mean a first visit. The entry point is set here and stays when a cheaper
            // parent is found later.
            if (neighbour->flags == 0)
            {
                float left[3], right[3];
                if (wmStatusFailed(getPortalPoints(best->id, bestPoly, bestTile, neighbourRef,
                                                   neighbourPoly, neighbourTile, left, right)))
                {
                    m_query.status = kStatusFailure;
                    break;
                }
                PortalEntry(left, right, best->pos, neighbour->pos);
            }
            float cost =
                best->cost + GetCost(best->pos, neighbour->pos, bestTile, bestPoly, filter);
            float heuristic = 0;
            // The goal polygon also pays for the stretch from its entry to the end position and
            // needs no estimate: 12 up to the entry plus 3 inside gives a total of 15.
            if (neighbourRef == m_query.endRef)
                cost +=
                    GetCost(neighbour->pos, m_query.endPos, neighbourTile, neighbourPoly, filter);
            else
                heuristic = heuristicTo(neighbourRef, neighbourTile, neighbourPoly, m_query.endPos);
            // Remembers the node with the lowest estimate, for a path when the goal is not
            // reached. A node seen for the first time is always linked to its parent below, so the
            // remembered one has a chain to follow.
            if (heuristic < m_query.lastBestNodeCost)
            {
                m_query.lastBestNodeCost = heuristic;
                m_query.lastBestNode = neighbour;
            }
            const float total = cost + heuristic;
            // A known node changes only for a strictly lower total; a tie leaves its parent as it
            // is.
            if ((neighbour->flags & (kNodeOpen | kNodeClosed)) != 0 && total >= neighbour->total)
                continue;
            neighbour->pidx = m_nodePool->getNodeIdx(best);
            neighbour->id = neighbourRef;
            neighbour->cost = cost;
            neighbour->total = total;
            neighbour->flags &= ~kNodeClosed;
            // A node already on the open list is moved to its new place, as a push would list it
            // twice. A closed one has just lost its closed flag and is opened again.
            if ((neighbour->flags & kNodeOpen) != 0)
                m_openList->modify(neighbour);
            else
            {
                neighbour->flags |= kNodeOpen;
                m_openList->push(neighbour);
            }
        }
        // The break after a failed portal leaves just the link loop; this one ends the search.
        if (wmStatusFailed(m_query.status))
            break;
    }
    // Running out of nodes to expand counts as success too. finalizeSlicedFindPath recognises the
    // partial path by its best node not being the goal.
    if (!wmStatusFailed(m_query.status) && m_openList->empty())
        m_query.status = kStatusSuccess | (m_query.status & kStatusDetailMask);
    if (doneIters != nullptr)
        *doneIters = iterations;
    return m_query.status;
}

// Writes the refs from the start to the node. Turning the parent links around in place needs no
// extra memory but destroys the search tree, so finishSearch resets the search afterwards.
NavStatus wmNavMeshQuery::appendPathFromNode(wmNode* node, wmPolyRef* path, int* pathCount,
                                             int maxPath)
{
    // Reverse the parent chain, then walk it from the start.
    wmNode* previous = nullptr;
    do
    {
        // The parent has to be read before pidx is overwritten. For a route A, B, C the loop
        // starts at C and ends with A leading to B, B to C, and previous at A.
        wmNode* next = m_nodePool->getNodeAtIdx(node->pidx);
        node->pidx = m_nodePool->getNodeIdx(previous);
        previous = node;
        node = next;
    } while (node != nullptr);
    NavStatus details = 0;
    int count = 0;
    for (node = previous; node != nullptr; node = m_nodePool->getNodeAtIdx(node->pidx))
    {
        // A short buffer keeps the beginning of the route: A and B of A, B, C when maxPath is 2.
        if (count >= maxPath)
        {
            details |= kStatusBufferTooSmall;
            break;
        }
        path[count++] = node->id;
    }
    *pathCount = count;
    return details;
}

// Shared ending of both finalize methods. It relies on *pathCount being 0 on entry and accepts a
// null node when start and end polygon are the same. The reset comes last because the nodes are
// read until then.
NavStatus wmNavMeshQuery::finishSearch(wmNode* node, wmPolyRef* path, int* pathCount, int maxPath,
                                       NavStatus details)
{
    if (m_query.startRef == m_query.endRef)
    {
        if (maxPath > 0)
            path[(*pathCount)++] = m_query.startRef;
        else
            details |= kStatusBufferTooSmall;
    }
    else
        details |= appendPathFromNode(node, path, pathCount, maxPath);
    resetSearch();
    return kStatusSuccess | details;
}

// Hands out the parent chain of the best node, whether or not the search has ended. Wrong
// arguments return before the search is touched, while a failed search is reset.
NavStatus wmNavMeshQuery::finalizeSlicedFindPath(wmPolyRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (path == nullptr || maxPath < 0)
        return kStatusFailure | kStatusInvalidParam;
    if (wmStatusFailed(m_query.status))
    {
        resetSearch();
        return kStatusFailure;
    }
    NavStatus details = m_query.status & kStatusDetailMask;
    // The refs are compared first because initSlicedFindPath assigns no best node when they are
    // equal.
    if (m_query.startRef != m_query.endRef && m_query.lastBestNode->id != m_query.endRef)
        details |= kStatusPartialResult;
    return finishSearch(m_query.lastBestNode, path, pathCount, maxPath, details);
}

// Like finalizeSlicedFindPath, but the path leads to a polygon of the existing path instead of to
// the best node. With A, B, C, D stored and nodes for A to C, it ends at C.
NavStatus wmNavMeshQuery::finalizeSlicedFindPathPartial(const wmPolyRef* existing, int existingSize,
                                                        wmPolyRef* path, int* pathCount,
                                                        int maxPath)
{
    *pathCount = 0;
    if (existing == nullptr || existingSize <= 0 || path == nullptr || maxPath < 0)
        return kStatusFailure;
    if (wmStatusFailed(m_query.status))
    {
        resetSearch();
        return kStatusFailure;
    }
    wmNode* node = nullptr;
    if (m_query.startRef != m_query.endRef)
    {
        // The last element of the stored path that the search reached.
        for (int i = existingSize - 1; i >= 0 && node == nullptr; --i)
            node = m_nodePool->findNode(existing[i]);
        if (node == nullptr)
            return kStatusFailure;
    }
    return finishSearch(node, path, pathCount, maxPath, m_query.status & kStatusDetailMask);
}

// Turns a polygon path into corners: the start, the bends where the funnel closes, and the end. A
// ref names the polygon entered at its corner and is 0 at the end. The flag and ref arrays are
// optional.
NavStatus wmNavMeshQuery::findStraightPath(const float* startPos, const float* endPos,
                                           const wmPolyRef* path, int pathSize, float* straightPath,
                                           unsigned char* straightPathFlags,
                                           wmPolyRef* straightPathRefs, int* straightPathCount,
                                           int maxStraightPath) const
{
    *straightPathCount = 0;
    if (maxStraightPath <= 0 || path == nullptr || pathSize <= 0 || straightPath == nullptr ||
        !wmFinite3(startPos) || !wmFinite3(endPos))
        return kStatusFailure | kStatusInvalidParam;
    const StraightPathOutput out = {straightPath, straightPathFlags, straightPathRefs,
                                    straightPathCount, maxStraightPath};
    float closestStart[3], closestEnd[3];
    if (wmStatusFailed(closestPointOnPolyBoundary(path[0], startPos, closestStart)))
        return kStatusFailure | kStatusInvalidParam;
    NavStatus status = AppendVertex(closestStart, kStraightPathStart, path[0], out);
    // With a capacity of 1 the output is full after the start.
    if (status != kStatusInProgress)
        return status;
    if (wmStatusFailed(closestPointOnPolyBoundary(path[pathSize - 1], endPos, closestEnd)))
        return kStatusFailure | kStatusInvalidParam;

    // A path of one polygon has no portals, so the end simply follows the start.
    if (pathSize > 1)
    {
        Funnel funnel;
        RestartFunnelAt(&funnel, closestStart, path[0], kPolyTypeGround);
        for (int i = 0; i < pathSize; ++i)
        {
            float left[3], right[3];
            unsigned char toType = kPolyTypeGround;
            if (i + 1 < pathSize)
            {
                unsigned char fromType;
                if (wmStatusFailed(
                        getPortalPoints(path[i], path[i + 1], left, right, &fromType, &toType)))
                {
                    // Not linked: end at the point of this polygon nearest to the end.
                    float boundary[3];
                    if (wmStatusFailed(closestPointOnPolyBoundary(path[i], endPos, boundary)))
                        return kStatusFailure | kStatusInvalidParam;
                    // A point that fits returns in progress; the mask keeps just the detail bits
                    // to go with the success.
                    status = AppendVertex(boundary, 0, path[i], out);
                    return kStatusSuccess | (status & kStatusDetailMask);
                }
                float t;
                // A start lying on the first portal gives the funnel no usable opening, so that
                // portal is passed over.
                if (i == 0 &&
                    wmDistancePtSegSqr2D(funnel.apex, left, right, &t) < kPortalApexDistanceSqr)
                {
                    if (toType != kPolyTypeOffMeshConnection)
                        continue;
                    // Standing on an off-mesh entry: its corner comes first, so that a follower
                    // still crosses, and the funnel starts again from it.
                    status = AppendVertex(left, kStraightPathOffMeshConnection, path[1], out);
                    if (status != kStatusInProgress)
                        return status;
                    RestartFunnelAt(&funnel, left, path[1], toType);
                    continue;
                }
            }
            else
            {
                // The goal acts as a last portal of zero width, which brings out a bend that is
                // still pending.
                wmVcopy(left, closestEnd);
                wmVcopy(right, closestEnd);
            }
            const FunnelStep step = {i + 1 < pathSize ? path[i + 1] : 0, toType, i};
            bool restarted = false;
            status = NarrowFunnel(&funnel, &funnel.right, &funnel.left, right, step, 1.0F, out,
                                  &restarted);
            // The left side is skipped after a restart, because this portal has to be read again
            // from the new apex.
            if (status == kStatusInProgress && !restarted)
                status = NarrowFunnel(&funnel, &funnel.left, &funnel.right, left, step, -1.0F, out,
                                      &restarted);
            if (status != kStatusInProgress)
                return status;
            // The loop's increment then moves on to the next portal: if the left side was taken at
            // i = 2 and crossed at i = 4, the scan resumes at 3.
            if (restarted)
                i = funnel.apexIndex;
        }
    }
    AppendVertex(closestEnd, kStraightPathEnd, 0, out);
    return kStatusSuccess |
           (*straightPathCount >= maxStraightPath ? kStatusBufferTooSmall : NavStatus(0));
}
