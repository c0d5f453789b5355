/*
 * Joins polygons into a graph by writing wmTileLink records, each taken from the free list of the
 * tile that owns the source polygon and pushed onto that polygon's list. Border edges are matched
 * as slabs, by plane, extent and height, while the ends of off-mesh connections go to the nearest
 * polygon within their radius. connectNewTile drives both, and each pass relies on the lists left
 * by the ones before it. Links run one way, so every pair of tiles is visited twice with the roles
 * swapped. A full link store or an end with no landing polygon leaves a link out without reporting
 * an error.
 */
#include "External/Walkmesh/NavMesh.h"

#include "External/Walkmesh/NavMeshMath.h"

// The links of a new tile: inside it, to the other layers at its location, and to the tiles of
// its eight neighbour locations, in both directions.

namespace
{
const int kMaxTilesAtLocation = 32;
// Matches kept per border edge; findConnectingPolys ignores further ones once its arrays are full.
const int kMaxConnectingPolys = 4;
// Serves both as the largest gap between two border planes and as the amount cut from each end of
// an edge before the overlap test.
const float kSlabTolerance = 0.01F;

// The next free link of the tile, or kNavMeshNullLink when every link is taken.
unsigned int AllocLink(wmMeshTile* tile)
{
    if (tile->linksFreeList == kNavMeshNullLink)
        return kNavMeshNullLink;
    const unsigned int link = tile->linksFreeList;
    tile->linksFreeList = tile->links[link].next;
    return link;
}

// Pushes a link at the front of the polygon's list; a full link store makes none.
void AddLink(wmMeshTile* tile, wmPoly* poly, wmPolyRef target, unsigned char edge,
             unsigned char side, unsigned char bmin, unsigned char bmax)
{
    const unsigned int index = AllocLink(tile);
    if (index == kNavMeshNullLink)
        return;
    wmTileLink* link = &tile->links[index];
    link->ref = target;
    link->edge = edge;
    link->side = side;
    link->bmin = bmin;
    link->bmax = bmax;
    link->next = poly->firstLink;
    poly->firstLink = index;
}

// Sides count in eighths of a turn, so half a turn is 4: side 0 gives 4, and side 6 gives (6 + 4)
// & 7 = 2.
int OppositeSide(int side)
{
    return (side + 4) & 7;
}

// The edge's coordinate that is constant along a border on that side.
float GetSlabCoord(const float* va, int side)
{
    if (side == 0 || side == 4)
        return va[0];
    if (side == 2 || side == 6)
        return va[2];
    return 0;
}

// The edge as a slab: (extent, height) of its two ends, ordered by extent.
void CalcSlabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side)
{
    int axis;
    if (side == 0 || side == 4)
        axis = 2;
    else if (side == 2 || side == 6)
        axis = 0;
    else
    {
        // An odd (diagonal) side has no border line to measure along. The zero slab fails
        // OverlapSlabs, since 0 + 0.01 is greater than 0 - 0.01, so such edges get no match.
        bmin[0] = bmin[1] = bmax[0] = bmax[1] = 0;
        return;
    }
    const float* low = va[axis] < vb[axis] ? va : vb;
    const float* high = low == va ? vb : va;
    bmin[0] = low[axis];
    bmin[1] = low[1];
    bmax[0] = high[axis];
    bmax[1] = high[1];
}

// Tells whether two edges on a shared border overlap in extent and come close enough in height.
// Shrinking both slabs first keeps edges that merely touch at a corner apart: extents 0 to 2 and 2
// to 4 give minx 2.01 and maxx 1.99, hence no overlap.
bool OverlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax,
                  float tolerance, float climb)
{
    const float minx = wmMax(amin[0] + tolerance, bmin[0] + tolerance);
    const float maxx = wmMin(amax[0] - tolerance, bmax[0] - tolerance);
    if (minx > maxx)
        return false;
    // The interval lies inside both slabs, so neither has zero length here.
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    // Each edge becomes the line height = d * extent + k, so both heights can be compared at the
    // two ends of the common interval.
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float dmin = (bd * minx + bk) - (ad * minx + ak);
    const float dmax = (bd * maxx + bk) - (ad * maxx + ak);
    // Opposite signs mean the edges cross inside the interval, so they meet in height there
    // however far apart their ends are.
    if (dmin * dmax < 0)
        return true;
    // Squares stand in for absolute values, and one close end is enough. With climb 0.5 the
    // threshold is 1: a gap of 0.9 passes (0.81), while gaps of 1.2 at both ends fail (1.44).
    const float threshold = wmSqr(climb * 2);
    return dmin * dmin <= threshold || dmax * dmax <= threshold;
}

// A portal parameter in 1/255 steps of the edge; NaN (a zero-length edge) gives 0.
unsigned char PortalStep(float t)
{
    if (!(t > 0.0F))
        return 0;
    if (t > 1.0F)
        t = 1.0F;
    // The cast truncates, so 0.5 becomes 127; the clamps above keep the product within 0 to 255.
    return static_cast<unsigned char>(t * 255.0F);
}

// For an off-mesh polygon, edge 0 is its start and edge 1 its end, so this tells whether that end
// has already landed.
bool HasLinkOnEdge(const wmMeshTile* tile, const wmPoly* poly, unsigned char edge)
{
    for (unsigned int i = poly->firstLink; i != kNavMeshNullLink; i = tile->links[i].next)
        if (tile->links[i].edge == edge)
            return true;
    return false;
}
} // namespace

// The internal passes must come first: connectIntLinks resets every polygon's list, which would
// drop links made earlier, and the layer pass checks which off-mesh ends connectIntOffMeshLinks
// has already linked.
void wmNavMesh::connectNewTile(wmMeshTile* tile)
{
    connectIntLinks(tile);
    connectIntOffMeshLinks(tile);

    const int x = tile->header->x;
    const int y = tile->header->y;
    const wmMeshTile* others[kMaxTilesAtLocation];
    int count = getTilesAt(x, y, others, kMaxTilesAtLocation);
    for (int i = 0; i < count; ++i)
    {
        wmMeshTile* other = const_cast<wmMeshTile*>(others[i]);
        // The lookup by location can return the new tile itself, which must not be linked to
        // itself as a layer.
        if (other == tile)
            continue;
        connectExtLinks(tile, other, -1);
        connectExtLinks(other, tile, -1);
        connectExtOffMeshLinks(tile, other, -1);
        connectExtOffMeshLinks(other, tile, -1);
    }
    for (int side = 0; side < 8; ++side)
    {
        count = getNeighbourTilesAt(x, y, side, others, kMaxTilesAtLocation);
        for (int i = 0; i < count; ++i)
        {
            wmMeshTile* neighbour = const_cast<wmMeshTile*>(others[i]);
            connectExtLinks(tile, neighbour, side);
            // Seen from the neighbour, the new tile lies on the opposite side: a neighbour on side
            // 2 sees it on side 6.
            connectExtLinks(neighbour, tile, OppositeSide(side));
            connectExtOffMeshLinks(tile, neighbour, side);
            connectExtOffMeshLinks(neighbour, tile, OppositeSide(side));
        }
    }
}

void wmNavMesh::connectIntLinks(wmMeshTile* tile)
{
    const wmPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        wmPoly* poly = &tile->polys[i];
        // Reset before the type test, so that off-mesh polygons also start with an empty list for
        // the passes that follow.
        poly->firstLink = kNavMeshNullLink;
        if (poly->getType() == kPolyTypeOffMeshConnection)
            continue;
        // AddLink pushes at the front, so walking the edges backwards leaves the list in ascending
        // edge order.
        for (int j = poly->vertCount - 1; j >= 0; --j)
        {
            const unsigned short code = poly->neis[j];
            if (code == 0 || (code & kNavMeshExtLink) != 0)
                continue;
            // Neighbour codes are index + 1 because 0 means wall: code 5 names polygon 4, whose
            // index fills the low bits of the reference.
            AddLink(tile, poly, base | wmPolyRef(code - 1), static_cast<unsigned char>(j),
                    kNavMeshInternalSide, 0, 0);
        }
    }
}

void wmNavMesh::connectIntOffMeshLinks(wmMeshTile* tile)
{
    const wmPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->offMeshConCount; ++i)
    {
        const wmOffMeshConRecord* con = &tile->offMeshCons[i];
        wmPoly* poly = &tile->polys[con->poly];
        const float extents[3] = {con->rad, tile->header->walkableClimb, con->rad};
        for (int end = 0; end < 2; ++end)
        {
            // An end in a neighbour tile is left to connectExtOffMeshLinks.
            if (end == 1 && con->side != kNavMeshInternalSide)
                continue;
            const float* point = &con->pos[end * 3];
            float nearest[3];
            const wmPolyRef landing = findNearestPolyInTile(tile, point, extents, nearest);
            // The search box is square but the radius is a circle: with rad 1, a nearest point off
            // by 0.8 on both x and z has squared distance 1.28 and is refused. A failed start does
            // not stop the end from being tried.
            if (landing == 0 || wmVdist2DSqr(nearest, point) > wmSqr(con->rad))
                continue;
            // The polygon's vertex moves to the landing point, while con->pos keeps the stored
            // position that searches start from.
            wmVcopy(&tile->verts[poly->verts[end] * 3], nearest);
            AddLink(tile, poly, landing, static_cast<unsigned char>(end), kNavMeshInternalSide, 0,
                    0);
            // The start can always be entered from the ground; the end only when the connection
            // runs both ways.
            if (end == 0 || (con->flags & kOffMeshConBidirectional) != 0)
            {
                // The low m_polyBits bits of a reference are the polygon index within its tile.
                wmPoly* landingPoly = &tile->polys[landing & ((1u << m_polyBits) - 1)];
                AddLink(tile, landingPoly, base | con->poly, kNavMeshLandingEdge,
                        kNavMeshInternalSide, 0, 0);
            }
        }
    }
}

// Links the border edges of tile to polygons of target. Only tile gains links, so the caller makes
// a second call for the way back. A side of -1 takes border edges of every direction.
void wmNavMesh::connectExtLinks(wmMeshTile* tile, wmMeshTile* target, int side)
{
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        wmPoly* poly = &tile->polys[i];
        if (poly->getType() == kPolyTypeOffMeshConnection)
            continue;
        const int vertCount = poly->vertCount;
        for (int j = 0; j < vertCount; ++j)
        {
            if ((poly->neis[j] & kNavMeshExtLink) == 0)
                continue;
            const int direction = poly->neis[j] & 0xff;
            if (side != -1 && direction != side)
                continue;
            const float* va = &tile->verts[poly->verts[j] * 3];
            const float* vb = &tile->verts[poly->verts[(j + 1) % vertCount] * 3];
            wmPolyRef connected[kMaxConnectingPolys];
            float ranges[kMaxConnectingPolys * 2];
            // A facing edge in target carries the opposite code: for an edge marked 0x8000, the
            // search looks for 0x8004.
            const int count = findConnectingPolys(va, vb, target, OppositeSide(direction),
                                                  connected, ranges, kMaxConnectingPolys);
            const int axis = (direction == 0 || direction == 4) ? 2 : 0;
            for (int k = 0; k < count; ++k)
            {
                float t0 = 0;
                float t1 = 1;
                if (direction == 0 || direction == 4 || direction == 2 || direction == 6)
                {
                    // Turns the overlap from world coordinates into fractions of the edge from va
                    // to vb. An edge running from 10 down to 0 with overlap 2 to 5 gives 0.8 and
                    // 0.5, which are swapped so that bmin stays below bmax; they are stored as 127
                    // and 204.
                    t0 = (ranges[k * 2] - va[axis]) / (vb[axis] - va[axis]);
                    t1 = (ranges[k * 2 + 1] - va[axis]) / (vb[axis] - va[axis]);
                    if (t0 > t1)
                    {
                        const float swap = t0;
                        t0 = t1;
                        t1 = swap;
                    }
                }
                // Stores direction rather than side, which is -1 in the layer pass.
                AddLink(tile, poly, connected[k], static_cast<unsigned char>(j),
                        static_cast<unsigned char>(direction), PortalStep(t0), PortalStep(t1));
            }
        }
    }
}

// Collects polygons of tile whose border edge on the given side meets the edge va to vb. Each
// result is a reference in con and a pair in conarea, the shared extent along the border in world
// coordinates. Returns the number stored, at most maxcon.
int wmNavMesh::findConnectingPolys(const float* va, const float* vb, const wmMeshTile* tile,
                                   int side, wmPolyRef* con, float* conarea, int maxcon) const
{
    float amin[2], amax[2];
    CalcSlabEndPoints(va, vb, amin, amax, side);
    const float apos = GetSlabCoord(va, side);
    const unsigned short code = kNavMeshExtLink | static_cast<unsigned short>(side);
    const wmPolyRef base = getPolyRefBase(tile);
    int count = 0;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const wmPoly* poly = &tile->polys[i];
        const int vertCount = poly->vertCount;
        for (int j = 0; j < vertCount; ++j)
        {
            if (poly->neis[j] != code)
                continue;
            const float* vc = &tile->verts[poly->verts[j] * 3];
            const float* vd = &tile->verts[poly->verts[(j + 1) % vertCount] * 3];
            // Both edges must lie on the same border plane before their extents are worth
            // comparing.
            if (std::fabs(apos - GetSlabCoord(vc, side)) > kSlabTolerance)
                continue;
            float bmin[2], bmax[2];
            CalcSlabEndPoints(vc, vd, bmin, bmax, side);
            if (!OverlapSlabs(amin, amax, bmin, bmax, kSlabTolerance, tile->header->walkableClimb))
                continue;
            if (count < maxcon)
            {
                // The full overlap is kept; the tolerance only decides whether there is one.
                conarea[count * 2] = wmMax(amin[0], bmin[0]);
                conarea[count * 2 + 1] = wmMin(amax[0], bmax[0]);
                con[count] = base | wmPolyRef(i);
                ++count;
            }
            // One matching edge is enough, so a polygon is reported at most once.
            break;
        }
    }
    return count;
}

// Lands the far ends of target's off-mesh connections on polygons of tile. With side 0, target
// lies on side 0 of tile, so the connections wanted are those whose end points to side 4, back at
// tile.
void wmNavMesh::connectExtOffMeshLinks(wmMeshTile* tile, wmMeshTile* target, int side)
{
    // The layer pass (side -1) takes the other layer's connections that stay at their location,
    // and only an end their own tile left unlinked: (side + 4) mod 8 would name side 3, the
    // neighbour at (x - 1, y + 1).
    const unsigned char matchSide =
        side == -1 ? kNavMeshInternalSide : static_cast<unsigned char>(OppositeSide(side));
    const unsigned char landingSide =
        side == -1 ? kNavMeshInternalSide : static_cast<unsigned char>(side);
    const wmPolyRef targetBase = getPolyRefBase(target);
    for (int i = 0; i < target->header->offMeshConCount; ++i)
    {
        const wmOffMeshConRecord* con = &target->offMeshCons[i];
        if (con->side != matchSide)
            continue;
        wmPoly* targetPoly = &target->polys[con->poly];
        // An end that already landed, in its own tile or in another layer, must not gain a second
        // landing.
        if (side == -1 && HasLinkOnEdge(target, targetPoly, 1))
            continue;
        const float extents[3] = {con->rad, target->header->walkableClimb, con->rad};
        // Only the end is looked up here; the start is linked within the connection's own tile.
        const float* point = &con->pos[3];
        float nearest[3];
        const wmPolyRef landing = findNearestPolyInTile(tile, point, extents, nearest);
        if (landing == 0 || wmVdist2DSqr(nearest, point) > wmSqr(con->rad))
            continue;
        wmVcopy(&target->verts[targetPoly->verts[1] * 3], nearest);
        // The outgoing link and the moved vertex belong to target, which owns the connection; the
        // way back below takes its link from tile's store.
        AddLink(target, targetPoly, landing, 1, con->side, 0, 0);
        if ((con->flags & kOffMeshConBidirectional) != 0)
        {
            wmPoly* landingPoly = &tile->polys[landing & ((1u << m_polyBits) - 1)];
            AddLink(tile, landingPoly, targetBase | con->poly, kNavMeshLandingEdge, landingSide, 0,
                    0);
        }
    }
}
