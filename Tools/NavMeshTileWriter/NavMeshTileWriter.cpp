/*
 * Turns caller-supplied convex polygons and off-mesh connections into binary navmesh tiles and one
 * set blob that holds them. WriteNavMesh drives the work: polygons are clipped to the tile grid
 * and welded into per-tile vertex lists, then edges are subdivided, oversized polygons split and
 * neighbour codes assigned, in that order, because later steps rely on the indices left by earlier
 * ones. Off-mesh connections join afterwards, and the grid parameters are fixed before a tile is
 * written, since polygon references depend on them. The ordered tile map is the shared state; a
 * failing step fills the error string and ends the run.
 */
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

#include "External/Walkmesh/NavMeshMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace
{
// Corners closer than this become one vertex. InsertEdgeVertices uses the same limit to decide
// that a vertex lies on an edge, so both steps agree on what touches.
const float kWeldTolerance = 1e-3F;
// Reach of the pull onto a tile border along one axis. BorderSide compares coordinates for exact
// equality, so near misses have to be closed beforehand.
const float kBorderSnap = 1e-4F;
// A ring whose signed area is at or below this counts as flat. IsConvex uses the negative value,
// so corners in the middle of a straight edge still pass.
const float kAreaEpsilon = 1e-6F;
// Tile steps in x and y, indexed by side number and going round from +x. The even sides share a
// border and are the ones BorderSide returns; the odd ones are diagonal and come up for off-mesh
// connections.
const int kSideOffsets[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

typedef std::vector<NavMeshPoint> Ring;
typedef std::tuple<int, int, int> TileKey; // y, x, layer: the set's order

// A polygon of one tile, held as indices into that tile's verts so that neighbours share vertices
// by number. One input polygon can give several of these through clipping and splitting.
struct BuildPoly
{
    std::vector<int> verts;
    unsigned char area = 0;
    unsigned int flags = 0;
    // Index into the input polygons, through which detail data is looked up. Pieces cut from one
    // polygon keep the same value.
    int source = -1;
    // The welded vertex of each input corner (in the library's winding) when the polygon carries
    // detail, so its triangles can follow the corners' final slots.
    std::vector<int> detailCorners;
};

// Working state for one grid cell and layer. The bounds get their x and z from TileRect; WriteTile
// works out the heights once the vertices are known.
struct BuildTile
{
    int x = 0;
    int y = 0;
    int layer = 0;
    float bmin[3] = {};
    float bmax[3] = {};
    std::vector<NavMeshPoint> verts;
    std::vector<BuildPoly> polys;
    std::vector<int> offMesh;         // input indices
    // Filled by CodeEdges: 0 for no neighbour, polygon index + 1 for one in this tile, or
    // kNavMeshExtLink combined with a side number for a border edge.
    std::vector<unsigned short> neis; // per polygon, kNavMeshVertsPerPoly each
};

// Sums a fan of triangles around corner 0; the sign tells the winding. Fewer than 3 corners give
// 0, and the bound is written as i + 1 so that an empty ring does not wrap below zero.
float RingArea2D(const Ring& ring)
{
    float area = 0;
    for (size_t i = 1; i + 1 < ring.size(); ++i)
        area += wmTriArea2D(ring[0].data(), ring[i].data(), ring[i + 1].data());
    return area * 0.5F;
}

// Expects the winding set by PrepareRing, in which convex turns have positive area. The same ring
// in reverse order would fail.
bool IsConvex(const Ring& ring)
{
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i)
    {
        const NavMeshPoint& prev = ring[(i + n - 1) % n];
        const NavMeshPoint& next = ring[(i + 1) % n];
        if (wmTriArea2D(prev.data(), ring[i].data(), next.data()) < -kAreaEpsilon)
            return false;
    }
    return true;
}

// Moves a value to the nearest tile border if it is close enough. With origin 0 and size 10,
// 19.99995 becomes 20 while 19.99 stays. The border is computed as in TileRect, so the two can be
// compared exactly.
float SnapToBorder(float value, float origin, float size)
{
    const float border = origin + std::round((value - origin) / size) * size;
    return std::fabs(value - border) < kBorderSnap ? border : value;
}

// Keeps the part of the ring on the kept side of the line axis = bound; new corners lie exactly
// on the line.
Ring ClipRing(const Ring& ring, int axis, float bound, bool keepAbove)
{
    Ring out;
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i)
    {
        const NavMeshPoint& a = ring[i];
        const NavMeshPoint& b = ring[(i + 1) % n];
        const float da = keepAbove ? a[axis] - bound : bound - a[axis];
        const float db = keepAbove ? b[axis] - bound : bound - b[axis];
        // A corner on the line has distance 0 and is kept here, while the strict test below adds
        // no second corner for it.
        if (da >= 0)
            out.push_back(a);
        if ((da > 0 && db < 0) || (da < 0 && db > 0))
        {
            NavMeshPoint p;
            // With keepAbove, bound 4 and an edge from 1 to 5, da is -3 and db is 1, so the factor
            // is -3 / -4 = 0.75 and the new corner lands at 4.
            wmVlerp(p.data(), a.data(), b.data(), da / (da - db));
            // Interpolation may round to a value just off the line, which BorderSide would not
            // recognise as a border.
            p[axis] = bound;
            out.push_back(p);
        }
    }
    return out;
}

// Clipping close to a corner can leave two points within the weld tolerance. If both stayed, they
// could weld to one index and form an edge from a vertex to itself.
void RemoveDuplicateCorners(Ring* ring)
{
    Ring out;
    for (const NavMeshPoint& p : *ring)
        if (out.empty() || wmVdist(out.back().data(), p.data()) >= kWeldTolerance)
            out.push_back(p);
    // The ring is closed, so its last corners are also compared with the first.
    while (out.size() > 1 && wmVdist(out.back().data(), out.front().data()) < kWeldTolerance)
        out.pop_back();
    *ring = out;
}

// Returns the first vertex within the tolerance or appends a new one. Stored vertices are not
// moved or removed, so indices stay valid while the tile grows, and a later corner takes the
// position of the vertex it meets.
int WeldVertex(BuildTile* tile, const NavMeshPoint& p)
{
    for (size_t i = 0; i < tile->verts.size(); ++i)
        if (wmVdist(tile->verts[i].data(), p.data()) < kWeldTolerance)
            return int(i);
    tile->verts.push_back(p);
    return int(tile->verts.size() - 1);
}

// The result t is clamped, so 0 or 1 means that an end of the segment is closest. A segment
// without length gives t = 0 instead of a division by zero.
float DistancePointSegment(const float* p, const float* a, const float* b, float* t)
{
    float ab[3], ap[3];
    wmVsub(ab, b, a);
    wmVsub(ap, p, a);
    const float lengthSqr = wmVlenSqr(ab);
    *t = lengthSqr > 0 ? wmClamp(wmVdot(ap, ab) / lengthSqr, 0.0F, 1.0F) : 0.0F;
    float closest[3];
    wmVmad(closest, a, ab, *t);
    return wmVdist(closest, p);
}

// Puts every vertex of the tile that lies inside a polygon's edge into that edge, so that partly
// shared edges become shared sub-edges.
void InsertEdgeVertices(BuildTile* tile)
{
    // All polygons of the tile must be in place by now. A vertex welded later would be missed, and
    // an edge left whole would not match its neighbour's sub-edges in CodeEdges.
    for (BuildPoly& poly : tile->polys)
    {
        std::vector<int> result;
        const size_t n = poly.verts.size();
        for (size_t j = 0; j < n; ++j)
        {
            const int a = poly.verts[j];
            const int b = poly.verts[(j + 1) % n];
            result.push_back(a);
            std::vector<std::pair<float, int>> inside;
            for (int v = 0; v < int(tile->verts.size()); ++v)
            {
                if (v == a || v == b)
                    continue;
                float t;
                const float d = DistancePointSegment(tile->verts[v].data(), tile->verts[a].data(),
                                                     tile->verts[b].data(), &t);
                // The strict limits on t leave out vertices whose closest point is an end of the
                // edge.
                if (d < kWeldTolerance && t > 0 && t < 1)
                    inside.push_back({t, v});
            }
            // Sorting by t keeps the corners in walking order. On an edge from x = 0 to 4 with
            // vertices at 3 and 1, t is 0.75 and 0.25, so the vertex at 1 goes in first.
            std::sort(inside.begin(), inside.end());
            for (const auto& entry : inside)
                result.push_back(entry.second);
        }
        poly.verts = result;
    }
}

float IndexedArea2D(const BuildTile& tile, const std::vector<int>& verts)
{
    Ring ring;
    for (int v : verts)
        ring.push_back(tile.verts[v]);
    return RingArea2D(ring);
}

// Cuts a polygon of more than 6 corners into fans of at most 6, starting where no piece is flat.
bool SplitPolygon(const BuildTile& tile, const std::vector<int>& verts,
                  std::vector<std::vector<int>>* pieces)
{
    const size_t n = verts.size();
    for (size_t start = 0; start < n; ++start)
    {
        std::vector<int> rest;
        for (size_t k = 0; k < n; ++k)
            rest.push_back(verts[(start + k) % n]);
        std::vector<std::vector<int>> result;
        while (rest.size() > size_t(kNavMeshVertsPerPoly))
        {
            // A cut takes the anchor and the next five corners, then carries on from the anchor
            // and the last corner taken. Corners 0 to 7 give the piece 0 to 5 and the rest 0, 5,
            // 6, 7. Four corners go per cut, so seven or more leave at least three.
            result.emplace_back(rest.begin(), rest.begin() + kNavMeshVertsPerPoly);
            std::vector<int> next = {rest[0]};
            next.insert(next.end(), rest.begin() + kNavMeshVertsPerPoly - 1, rest.end());
            rest = next;
        }
        result.push_back(rest);
        // Vertices inserted into an edge lie in a line, so a piece can end up without area.
        // Another start corner moves the cuts; if no start works, the function fails and leaves
        // pieces untouched.
        bool flat = false;
        for (const auto& piece : result)
            flat = flat || IndexedArea2D(tile, piece) <= kAreaEpsilon;
        if (!flat)
        {
            *pieces = result;
            return true;
        }
    }
    return false;
}

// Compares exactly, relying on ClipRing and SnapToBorder to have put border corners on the values
// TileRect computes. Both ends must lie on the same border; -1 means they do not.
int BorderSide(const BuildTile& tile, const NavMeshPoint& a, const NavMeshPoint& b)
{
    if (a[0] == tile.bmax[0] && b[0] == tile.bmax[0])
        return 0;
    if (a[2] == tile.bmax[2] && b[2] == tile.bmax[2])
        return 2;
    if (a[0] == tile.bmin[0] && b[0] == tile.bmin[0])
        return 4;
    if (a[2] == tile.bmin[2] && b[2] == tile.bmin[2])
        return 6;
    return -1;
}

// Codes hold polygon indices, so the polygon list must be final. Rows are kNavMeshVertsPerPoly
// wide, and a longer polygon would write into the next row, which is why SplitLargePolygons runs
// first.
void CodeEdges(BuildTile* tile)
{
    // Keyed by directed edge. Polygons share one winding, so a neighbour lists the common edge
    // from b to a. If two polygons hold the same directed edge, the later one owns it.
    std::map<std::pair<int, int>, int> edgeOwners;
    for (size_t i = 0; i < tile->polys.size(); ++i)
    {
        const std::vector<int>& v = tile->polys[i].verts;
        for (size_t j = 0; j < v.size(); ++j)
            edgeOwners[{v[j], v[(j + 1) % v.size()]}] = int(i);
    }
    tile->neis.assign(tile->polys.size() * kNavMeshVertsPerPoly, 0);
    for (size_t i = 0; i < tile->polys.size(); ++i)
    {
        const std::vector<int>& v = tile->polys[i].verts;
        for (size_t j = 0; j < v.size(); ++j)
        {
            const int a = v[j];
            const int b = v[(j + 1) % v.size()];
            // Stays 0 when nothing lies beyond the edge. Polygon codes are one above the index so
            // that polygon 0 differs from no neighbour, and a neighbour inside the tile wins over
            // the border test.
            unsigned short code = 0;
            const auto owner = edgeOwners.find({b, a});
            if (owner != edgeOwners.end())
                code = static_cast<unsigned short>(owner->second + 1);
            else if (int side = BorderSide(*tile, tile->verts[a], tile->verts[b]); side >= 0)
                code = kNavMeshExtLink | static_cast<unsigned short>(side);
            tile->neis[i * kNavMeshVertsPerPoly + j] = code;
        }
    }
}

// Grid y runs along axis 2. The high border of tile x uses the same expression as the low border
// of tile x + 1, so adjoining tiles get identical values. Element 1 of both arrays is left alone.
void TileRect(const NavMeshTileWriterInput& input, int x, int y, float* bmin, float* bmax)
{
    bmin[0] = input.origin[0] + float(x) * input.tileWidth;
    bmin[2] = input.origin[2] + float(y) * input.tileHeight;
    bmax[0] = input.origin[0] + float(x + 1) * input.tileWidth;
    bmax[2] = input.origin[2] + float(y + 1) * input.tileHeight;
}

// Creates the tile on first use; for an existing one the assignments repeat the same values.
// References into a std::map stay valid when more tiles are added.
BuildTile& GetTile(std::map<TileKey, BuildTile>* tiles, const NavMeshTileWriterInput& input, int x,
                   int y, int layer)
{
    BuildTile& tile = (*tiles)[TileKey(y, x, layer)];
    tile.x = x;
    tile.y = y;
    tile.layer = layer;
    TileRect(input, x, y, tile.bmin, tile.bmax);
    return tile;
}

// The polygon in the library's winding with its corners near a tile border put on it.
bool PrepareRing(const NavMeshTileWriterInput& input, const NavMeshPolygonInput& polygon,
                 Ring* ring, bool* reversed, std::string* error)
{
    if (polygon.corners.size() < 3 || polygon.corners.size() > size_t(kNavMeshVertsPerPoly))
    {
        *error = "a polygon has " + std::to_string(polygon.corners.size()) + " corners, not 3 to 6";
        return false;
    }
    if (polygon.area > 31)
    {
        *error = "a polygon has area " + std::to_string(polygon.area) + ", above 31";
        return false;
    }
    *ring = polygon.corners;
    for (NavMeshPoint& p : *ring)
    {
        // Has to come before AddPolygon turns coordinates into tile indices, because converting
        // NaN or infinity to int is undefined.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        {
            *error = "a polygon has a corner that is not finite";
            return false;
        }
        p[0] = SnapToBorder(p[0], input.origin[0], input.tileWidth);
        p[2] = SnapToBorder(p[2], input.origin[2], input.tileHeight);
    }
    *reversed = RingArea2D(*ring) < 0;
    // Callers may give either winding. The reversed flag lets AddPolygon map the caller's corner
    // numbers, which detail triangles use, onto the turned ring.
    if (*reversed)
        std::reverse(ring->begin(), ring->end());
    // Tested after snapping, which can flatten a very thin polygon.
    if (RingArea2D(*ring) <= kAreaEpsilon)
    {
        *error = "a polygon is degenerate";
        return false;
    }
    if (!IsConvex(*ring))
    {
        *error = "a polygon is not convex";
        return false;
    }
    return true;
}

bool AddPolygon(const NavMeshTileWriterInput& input, int source,
                std::map<TileKey, BuildTile>* tiles, std::string* error)
{
    const NavMeshPolygonInput& polygon = input.polygons[source];
    Ring ring;
    bool reversed;
    if (!PrepareRing(input, polygon, &ring, &reversed, error))
        return false;
    float low[3], high[3];
    wmVcopy(low, ring[0].data());
    wmVcopy(high, ring[0].data());
    for (const NavMeshPoint& p : ring)
    {
        wmVmin(low, p.data());
        wmVmax(high, p.data());
    }
    // The range can include a cell the polygon merely touches. With tiles 10 wide, a polygon from
    // 0 to 10 gives x0 = 0 and x1 = 1; in cell 1 clipping leaves just the edge at 10, which the
    // area test drops.
    const int x0 = int(std::floor((low[0] - input.origin[0]) / input.tileWidth));
    const int x1 = int(std::floor((high[0] - input.origin[0]) / input.tileWidth));
    const int y0 = int(std::floor((low[2] - input.origin[2]) / input.tileHeight));
    const int y1 = int(std::floor((high[2] - input.origin[2]) / input.tileHeight));
    const bool hasDetail = !polygon.detailTris.empty();
    int pieces = 0;
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            float bmin[3], bmax[3];
            TileRect(input, x, y, bmin, bmax);
            Ring piece = ClipRing(ring, 0, bmin[0], true);
            piece = ClipRing(piece, 0, bmax[0], false);
            piece = ClipRing(piece, 2, bmin[2], true);
            piece = ClipRing(piece, 2, bmax[2], false);
            RemoveDuplicateCorners(&piece);
            if (piece.size() < 3 || RingArea2D(piece) <= kAreaEpsilon)
                continue;
            ++pieces;
            BuildTile& tile = GetTile(tiles, input, x, y, polygon.layer);
            BuildPoly poly;
            poly.area = polygon.area;
            poly.flags = polygon.flags;
            poly.source = source;
            for (const NavMeshPoint& p : piece)
                poly.verts.push_back(WeldVertex(&tile, p));
            if (hasDetail)
            {
                for (size_t k = 0; k < ring.size(); ++k)
                {
                    // Undoes the reversal: with 4 corners, input corner 0 is now ring[3]. The list
                    // therefore follows the caller's numbering.
                    const size_t corner = reversed ? ring.size() - 1 - k : k;
                    poly.detailCorners.push_back(WeldVertex(&tile, ring[corner]));
                }
            }
            tile.polys.push_back(poly);
        }
    }
    // Detail triangles name corners of the whole polygon, so they cannot be shared out among
    // pieces. A count of 0, when clipping left nothing with area, fails too.
    if (hasDetail && pieces != 1)
    {
        *error = "a polygon with detail crosses a tile border";
        return false;
    }
    return true;
}

// Clipping and edge insertion can both push a polygon past 6 corners. This runs before CodeEdges
// because splitting renumbers the polygons and adds inner edges that need codes.
bool SplitLargePolygons(BuildTile* tile, const NavMeshTileWriterInput& input, std::string* error)
{
    std::vector<BuildPoly> result;
    for (const BuildPoly& poly : tile->polys)
    {
        if (poly.verts.size() <= size_t(kNavMeshVertsPerPoly))
        {
            result.push_back(poly);
            continue;
        }
        if (!input.polygons[poly.source].detailTris.empty())
        {
            *error = "a polygon with detail would exceed 6 corners";
            return false;
        }
        std::vector<std::vector<int>> pieces;
        if (!SplitPolygon(*tile, poly.verts, &pieces))
        {
            *error = "a polygon cannot be split into pieces of 6 corners";
            return false;
        }
        for (const auto& piece : pieces)
        {
            BuildPoly part = poly;
            part.verts = piece;
            result.push_back(part);
        }
    }
    tile->polys = result;
    return true;
}

// A connection belongs to the tile its start falls in; with floor, a start exactly on a border
// goes to the higher tile. GetTile may create a tile here that has no polygons and is written with
// connections alone.
bool PlaceOffMeshConnections(const NavMeshTileWriterInput& input,
                             std::map<TileKey, BuildTile>* tiles, std::string* error)
{
    for (size_t i = 0; i < input.offMeshConnections.size(); ++i)
    {
        const NavMeshOffMeshInput& con = input.offMeshConnections[i];
        const int x = int(std::floor((con.start[0] - input.origin[0]) / input.tileWidth));
        const int y = int(std::floor((con.start[2] - input.origin[2]) / input.tileHeight));
        GetTile(tiles, input, x, y, con.layer).offMesh.push_back(int(i));
        if (con.area > 31)
        {
            *error = "an off-mesh connection has area above 31";
            return false;
        }
    }
    return true;
}

// Finds which neighbour the end point lies in. From tile (2, 3), an end in (3, 4) is the step (1,
// 1), so side 1. An end more than one tile away has no side number and gives false.
bool OffMeshSide(const NavMeshTileWriterInput& input, const BuildTile& tile,
                 const NavMeshOffMeshInput& con, unsigned char* side)
{
    const int x = int(std::floor((con.end[0] - input.origin[0]) / input.tileWidth));
    const int y = int(std::floor((con.end[2] - input.origin[2]) / input.tileHeight));
    if (x == tile.x && y == tile.y)
    {
        *side = kNavMeshInternalSide;
        return true;
    }
    for (int s = 0; s < 8; ++s)
    {
        if (tile.x + kSideOffsets[s][0] == x && tile.y + kSideOffsets[s][1] == y)
        {
            *side = static_cast<unsigned char>(s);
            return true;
        }
    }
    return false;
}

// Counts the layers stacked at one grid position, 0 where there is no tile.
int TilesAt(const std::map<TileKey, BuildTile>& tiles, int x, int y)
{
    int count = 0;
    for (const auto& entry : tiles)
        count += entry.second.x == x && entry.second.y == y ? 1 : 0;
    return count;
}

// Room for every link the library can make in the tile: inside it, up to 4 per border edge and
// tile beyond, and the off-mesh links of its own connections and of those landing in it.
int CountLinkCapacity(const NavMeshTileWriterInput& input,
                      const std::map<TileKey, BuildTile>& tiles, const BuildTile& tile)
{
    // The tile itself is in the map, hence the minus 1.
    const int otherLayers = TilesAt(tiles, tile.x, tile.y) - 1;
    int capacity = 0;
    for (size_t i = 0; i < tile.polys.size(); ++i)
    {
        for (size_t j = 0; j < tile.polys[i].verts.size(); ++j)
        {
            const unsigned short code = tile.neis[i * kNavMeshVertsPerPoly + j];
            if (code == 0)
                continue;
            if ((code & kNavMeshExtLink) == 0)
            {
                ++capacity;
                continue;
            }
            // CodeEdges put the side number in the low byte. With one tile beyond and one other
            // layer here, the edge reserves 4 * (1 + 1) = 8 links.
            const int side = code & 0xff;
            const int beyond =
                TilesAt(tiles, tile.x + kSideOffsets[side][0], tile.y + kSideOffsets[side][1]);
            capacity += 4 * (beyond + otherLayers);
        }
    }
    capacity += 4 * int(tile.offMesh.size());
    for (const auto& entry : tiles)
    {
        const BuildTile& other = entry.second;
        // Compares addresses, so tile must be the map's own element and not a copy. Its own
        // connections are already counted above.
        if (&other == &tile)
            continue;
        for (int index : other.offMesh)
        {
            const NavMeshOffMeshInput& con = input.offMeshConnections[index];
            const int x = int(std::floor((con.end[0] - input.origin[0]) / input.tileWidth));
            const int y = int(std::floor((con.end[2] - input.origin[2]) / input.tileHeight));
            // Layers are not compared, so each tile stacked at the end's position reserves a link.
            capacity += x == tile.x && y == tile.y ? 1 : 0;
        }
    }
    return capacity;
}

// Low bounds round down and high bounds round up, so rounding does not shrink a box. With origin 0
// and factor 1000, 1.2345 becomes 1234 here and 1235 in QuantiseUp. The clamp precedes the cast
// because converting an out-of-range float is undefined.
unsigned short QuantiseDown(float value, float origin, float factor)
{
    return static_cast<unsigned short>(
        wmClamp(std::floor((value - origin) * factor), 0.0F, 65535.0F));
}

unsigned short QuantiseUp(float value, float origin, float factor)
{
    return static_cast<unsigned short>(
        wmClamp(std::ceil((value - origin) * factor), 0.0F, 65535.0F));
}

// Fills nodes[*next...] with the subtree over items[begin, end) in the order the query walks it.
void SubdivideTree(std::vector<wmBVTreeNode>* items, int begin, int end,
                   std::vector<wmBVTreeNode>* nodes)
{
    // The slot is taken before the children are added, so a parent precedes its subtree. It is
    // kept as an index because a reference would not survive the vector growing.
    const int start = int(nodes->size());
    nodes->push_back(wmBVTreeNode());
    // A leaf keeps its item, whose i is a polygon index of 0 or more. The range must hold at least
    // one item, or the recursion would not end; BuildTree checks for that.
    if (end - begin == 1)
    {
        (*nodes)[start] = (*items)[begin];
        return;
    }
    wmBVTreeNode bounds = (*items)[begin];
    for (int i = begin + 1; i < end; ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            bounds.bmin[axis] = std::min(bounds.bmin[axis], (*items)[i].bmin[axis]);
            bounds.bmax[axis] = std::max(bounds.bmax[axis], (*items)[i].bmax[axis]);
        }
    }
    // Picks the longest side of the box; on a tie the lower axis stays.
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (bounds.bmax[a] - bounds.bmin[a] > bounds.bmax[axis] - bounds.bmin[axis])
            axis = a;
    std::sort(items->begin() + begin, items->begin() + end,
              [axis](const wmBVTreeNode& a, const wmBVTreeNode& b)
              { return a.bmin[axis] < b.bmin[axis]; });
    // Halving by count leaves neither part empty, whatever the positions of the boxes.
    const int split = begin + (end - begin) / 2;
    SubdivideTree(items, begin, split, nodes);
    SubdivideTree(items, split, end, nodes);
    // A negative value marks an inner node and gives the size of its subtree, itself included, so
    // a walk can skip that many nodes. Two items give one inner node and two leaves, so i is -(3 -
    // 0) = -3.
    bounds.i = -(int(nodes->size()) - start);
    (*nodes)[start] = bounds;
}

// Copies the raw bytes, padding and byte order included, so T must be trivially copyable and the
// blob follows this build's struct layout.
template <class T>
void Append(std::vector<unsigned char>* bytes, const T& value)
{
    const size_t at = bytes->size();
    bytes->resize(at + sizeof(T));
    std::memcpy(bytes->data() + at, &value, sizeof(T));
}

struct TileArrays
{
    std::vector<NavMeshPoint> verts;
    std::vector<wmPoly> polys;
    std::vector<wmDetailSubMesh> detailMeshes;
    std::vector<NavMeshPoint> detailVerts;
    std::vector<std::array<unsigned short, 4>> detailTris;
    std::vector<wmBVTreeNode> tree;
    std::vector<wmOffMeshConRecord> offMeshCons;
};

// Called once per ground polygon in order, so detail mesh i belongs to polygon i. Off-mesh
// polygons get none.
bool BuildDetail(const NavMeshTileWriterInput& input, const BuildPoly& poly, TileArrays* arrays,
                 std::string* error)
{
    wmDetailSubMesh mesh = {};
    // The bases are the array sizes before this polygon adds anything; the counts at the end are
    // the growth since then.
    mesh.vertBase = unsigned(arrays->detailVerts.size());
    mesh.triBase = unsigned(arrays->detailTris.size());
    const int vertCount = int(poly.verts.size());
    const NavMeshPolygonInput& source = input.polygons[poly.source];
    if (source.detailTris.empty())
    {
        // Without detail the polygon becomes a fan from corner 0: five corners give 0 1 2, 0 2 3
        // and 0 3 4.
        for (int i = 1; i + 1 < vertCount; ++i)
            arrays->detailTris.push_back(
                {0, static_cast<unsigned short>(i), static_cast<unsigned short>(i + 1), 0});
    }
    else
    {
        const size_t cornerCount = poly.detailCorners.size();
        for (const auto& tri : source.detailTris)
        {
            std::array<unsigned short, 4> out = {0, 0, 0, 0};
            for (int k = 0; k < 3; ++k)
            {
                if (tri[k] >= cornerCount + source.detailVerts.size())
                {
                    *error = "a detail triangle names no corner or detail vertex";
                    return false;
                }
                // Numbers below cornerCount name input corners, the rest detail vertices, which
                // are numbered after the final corners. If 4 corners have grown to 5, input number
                // 5 is detail vertex 1 and becomes 5 + 5 - 4 = 6.
                if (tri[k] < cornerCount)
                {
                    // Edge insertion can shift corners to other slots, so the corner is looked up
                    // by its welded vertex in the final list.
                    const auto slot =
                        std::find(poly.verts.begin(), poly.verts.end(), poly.detailCorners[tri[k]]);
                    out[k] = static_cast<unsigned short>(slot - poly.verts.begin());
                }
                else
                    out[k] = static_cast<unsigned short>(vertCount + tri[k] - cornerCount);
            }
            arrays->detailTris.push_back(out);
        }
        arrays->detailVerts.insert(arrays->detailVerts.end(), source.detailVerts.begin(),
                                   source.detailVerts.end());
    }
    mesh.vertCount = static_cast<unsigned short>(arrays->detailVerts.size() - mesh.vertBase);
    mesh.triCount = static_cast<unsigned short>(arrays->detailTris.size() - mesh.triBase);
    arrays->detailMeshes.push_back(mesh);
    return true;
}

// Boxes are stored relative to header.bmin and scaled by bvQuantFactor, so both, heights included,
// must be set before the call. Off-mesh polygons are not in the tree.
void BuildTree(const BuildTile& tile, const wmTileHeader& header, TileArrays* arrays)
{
    std::vector<wmBVTreeNode> items;
    for (size_t i = 0; i < tile.polys.size(); ++i)
    {
        float low[3], high[3];
        wmVcopy(low, tile.verts[tile.polys[i].verts[0]].data());
        wmVcopy(high, low);
        for (int v : tile.polys[i].verts)
        {
            wmVmin(low, tile.verts[v].data());
            wmVmax(high, tile.verts[v].data());
        }
        wmBVTreeNode item;
        for (int axis = 0; axis < 3; ++axis)
        {
            item.bmin[axis] = QuantiseDown(low[axis], header.bmin[axis], header.bvQuantFactor);
            item.bmax[axis] = QuantiseUp(high[axis], header.bmin[axis], header.bvQuantFactor);
        }
        item.i = int(i);
        items.push_back(item);
    }
    if (!items.empty())
        SubdivideTree(&items, 0, int(items.size()), &arrays->tree);
}

// Ground polygons come first and off-mesh polygons after them, with their end points appended
// behind the welded vertices. Ground indices and neighbour codes stay valid, and WriteNavMesh can
// number connection k as polys.size() + k.
bool WriteTile(const NavMeshTileWriterInput& input, const std::map<TileKey, BuildTile>& tiles,
               const BuildTile& tile, NavMeshTileBlob* blob, std::string* error)
{
    TileArrays arrays;
    arrays.verts = tile.verts;
    bool hasDetail = false;
    for (size_t i = 0; i < tile.polys.size(); ++i)
    {
        const BuildPoly& build = tile.polys[i];
        wmPoly poly = {};
        poly.vertCount = static_cast<unsigned char>(build.verts.size());
        for (size_t k = 0; k < build.verts.size(); ++k)
        {
            poly.verts[k] = static_cast<unsigned short>(build.verts[k]);
            poly.neis[k] = tile.neis[i * kNavMeshVertsPerPoly + k];
        }
        poly.flags = build.flags;
        poly.setArea(build.area);
        poly.setType(kPolyTypeGround);
        arrays.polys.push_back(poly);
        hasDetail = hasDetail || !input.polygons[build.source].detailTris.empty();
        if (!BuildDetail(input, build, &arrays, error))
            return false;
    }
    for (int index : tile.offMesh)
    {
        const NavMeshOffMeshInput& con = input.offMeshConnections[index];
        wmOffMeshConRecord record = {};
        wmVcopy(record.pos, con.start.data());
        wmVcopy(record.pos + 3, con.end.data());
        record.rad = con.radius;
        record.costOverride = -1.0F;
        // Read before the polygon is appended, so the size is the index it will get.
        record.poly = static_cast<unsigned short>(arrays.polys.size());
        record.flags = con.bidirectional ? kOffMeshConBidirectional : 0;
        if (!OffMeshSide(input, tile, con, &record.side))
        {
            *error = "an off-mesh connection ends beyond the neighbours of its start's tile";
            return false;
        }
        wmPoly poly = {};
        poly.vertCount = 2;
        poly.verts[0] = static_cast<unsigned short>(arrays.verts.size());
        poly.verts[1] = static_cast<unsigned short>(arrays.verts.size() + 1);
        // This slot of the vertex array carries the link type, not a vertex index; vertCount stays
        // 2.
        poly.verts[kOffMeshLinkDataSlot] = con.linkType;
        poly.flags = con.flags;
        poly.setArea(con.area);
        poly.setType(kPolyTypeOffMeshConnection);
        arrays.verts.push_back(con.start);
        arrays.verts.push_back(con.end);
        arrays.polys.push_back(poly);
        arrays.offMeshCons.push_back(record);
    }

    wmTileHeader header = {};
    header.magic = kNavMeshMagic;
    header.version = kNavMeshVersion;
    header.x = tile.x;
    header.y = tile.y;
    header.layer = tile.layer;
    header.polyCount = int(arrays.polys.size());
    header.vertCount = int(arrays.verts.size());
    // A capacity of 0 or more from the caller replaces the computed count.
    header.maxLinkCount =
        input.linkCapacity >= 0 ? input.linkCapacity : CountLinkCapacity(input, tiles, tile);
    header.detailMeshCount = int(arrays.detailMeshes.size());
    header.detailVertCount = int(arrays.detailVerts.size());
    header.detailTriCount = int(arrays.detailTris.size());
    header.offMeshConCount = int(arrays.offMeshCons.size());
    header.offMeshBase = int(tile.polys.size());
    header.flags = hasDetail ? kTileHasHeightMesh : 0;
    header.walkableHeight = input.walkableHeight;
    header.walkableRadius = input.walkableRadius;
    header.walkableClimb = input.walkableClimb;
    wmVcopy(header.bmin, tile.bmin);
    wmVcopy(header.bmax, tile.bmax);
    // Starts from a real vertex, as starting from 0 would stretch the box to height 0. Off-mesh
    // ends and detail vertices are included below because they may lie outside the height range of
    // the ground corners.
    header.bmin[1] = header.bmax[1] = arrays.verts.empty() ? 0.0F : arrays.verts[0][1];
    for (const NavMeshPoint& p : arrays.verts)
    {
        header.bmin[1] = std::min(header.bmin[1], p[1]);
        header.bmax[1] = std::max(header.bmax[1], p[1]);
    }
    for (const NavMeshPoint& p : arrays.detailVerts)
    {
        header.bmin[1] = std::min(header.bmin[1], p[1]);
        header.bmax[1] = std::max(header.bmax[1], p[1]);
    }
    const float extent =
        std::max({input.tileWidth, input.tileHeight, header.bmax[1] - header.bmin[1]});
    // Fits the longest side into 16 bits: an extent of 100 gives 650 steps per unit, and 100 * 650
    // = 65000 is below 65535. Extents under 65 hit the cap of 1000.
    header.bvQuantFactor = std::min(1000.0F, 65000.0F / extent);
    if (input.buildTree)
        BuildTree(tile, header, &arrays);
    header.bvNodeCount = int(arrays.tree.size());

    blob->x = tile.x;
    blob->y = tile.y;
    blob->layer = tile.layer;
    std::vector<unsigned char>& bytes = blob->bytes;
    // The header must be complete here, since it is copied. The arrays follow without separators,
    // so their order and the header's counts are what locates them.
    Append(&bytes, header);
    for (const NavMeshPoint& p : arrays.verts)
        Append(&bytes, p);
    for (const wmPoly& poly : arrays.polys)
        Append(&bytes, poly);
    // Reserves zeroed room for the links; none are filled in here.
    bytes.resize(bytes.size() + size_t(header.maxLinkCount) * sizeof(wmTileLink), 0);
    for (const wmDetailSubMesh& mesh : arrays.detailMeshes)
        Append(&bytes, mesh);
    for (const NavMeshPoint& p : arrays.detailVerts)
        Append(&bytes, p);
    for (const auto& tri : arrays.detailTris)
        Append(&bytes, tri);
    for (const wmBVTreeNode& node : arrays.tree)
        Append(&bytes, node);
    for (const wmOffMeshConRecord& record : arrays.offMeshCons)
        Append(&bytes, record);
    return true;
}

// Gives the bits needed to number tiles and polygons: a limit of 5 rounds up to 8 and takes 3
// bits. Limits below 1 count as 1 and take 0 bits.
void RefBits(const wmNavMeshParams& params, unsigned int* tileBits, unsigned int* polyBits)
{
    *tileBits = wmIlog2(wmNextPow2(unsigned(std::max(1, params.maxTiles))));
    *polyBits = wmIlog2(wmNextPow2(unsigned(std::max(1, params.maxPolys))));
}
} // namespace

// Packs a set bit, the tile index and the polygon index from high to low. With 4 tiles and 8
// polygons, tile 2 and polygon 5 give 32 + 16 + 5 = 53. Nothing is masked, so the indices must be
// within the limits.
wmPolyRef NavMeshWriterPolyRef(const wmNavMeshParams& params, unsigned int tileIndex,
                               unsigned int polyIndex)
{
    unsigned int tileBits, polyBits;
    RefBits(params, &tileBits, &polyBits);
    return (1u << (tileBits + polyBits)) | (tileIndex << polyBits) | polyIndex;
}

// Puts an entry with the reference and byte size before each tile's bytes, so a reader can step
// from tile to tile. The tiles keep the order given.
std::vector<unsigned char> AssembleNavMeshSet(const wmNavMeshParams& params,
                                              const std::vector<NavMeshTileBlob>& tiles)
{
    std::vector<unsigned char> bytes;
    NavMeshSetHeader header = {};
    header.magic = kNavMeshSetMagic;
    header.version = kNavMeshSetVersion;
    header.numTiles = int(tiles.size());
    header.params = params;
    Append(&bytes, header);
    for (const NavMeshTileBlob& tile : tiles)
    {
        Append(&bytes, NavMeshTileEntry{tile.ref, int(tile.bytes.size())});
        bytes.insert(bytes.end(), tile.bytes.begin(), tile.bytes.end());
    }
    return bytes;
}

bool WriteNavMesh(const NavMeshTileWriterInput& input, NavMeshWriterOutput* output,
                  std::string* error)
{
    *output = NavMeshWriterOutput();
    // The negated comparisons also refuse NaN. Tile sizes are divisors in the grid index
    // calculations, so 0 must not get past this point.
    if (!(input.tileWidth > 0) || !(input.tileHeight > 0) || !(input.walkableRadius > 0))
    {
        *error = "tile sizes and the walkable radius must be above 0";
        return false;
    }
    std::map<TileKey, BuildTile> tiles;
    for (size_t i = 0; i < input.polygons.size(); ++i)
        if (!AddPolygon(input, int(i), &tiles, error))
            return false;
    for (auto& entry : tiles)
    {
        InsertEdgeVertices(&entry.second);
        if (!SplitLargePolygons(&entry.second, input, error))
            return false;
        CodeEdges(&entry.second);
    }
    if (!PlaceOffMeshConnections(input, &tiles, error))
        return false;

    // Off-mesh connections take polygon numbers as well, so they count towards the limit. Starting
    // at 1 keeps the limit valid when there are no tiles.
    int maxPolys = 1;
    for (const auto& entry : tiles)
        maxPolys = std::max(maxPolys, int(entry.second.polys.size() + entry.second.offMesh.size()));
    wmNavMeshParams& params = output->params;
    wmVcopy(params.orig, input.origin.data());
    params.tileWidth = input.tileWidth;
    params.tileHeight = input.tileHeight;
    // Rounded up to a power of two, so 3 tiles give a limit of 4. Without tiles the limit is 1 and
    // the set consists of its header.
    params.maxTiles = int(wmNextPow2(unsigned(std::max<size_t>(1, tiles.size()))));
    params.maxPolys = int(wmNextPow2(unsigned(maxPolys)));

    std::vector<wmPolyRef> offMeshRefs(input.offMeshConnections.size(), 0);
    for (const auto& entry : tiles)
    {
        const BuildTile& tile = entry.second;
        NavMeshTileBlob blob;
        if (!WriteTile(input, tiles, tile, &blob, error))
            return false;
        // The position the blob is about to take in the output, so references follow the map's key
        // order.
        const unsigned int tileIndex = unsigned(output->tiles.size());
        blob.ref = NavMeshWriterPolyRef(params, tileIndex, 0);
        // Stored under the input index, because connections are grouped by tile here and the
        // caller knows them by their input order.
        for (size_t k = 0; k < tile.offMesh.size(); ++k)
            offMeshRefs[tile.offMesh[k]] =
                NavMeshWriterPolyRef(params, tileIndex, unsigned(tile.polys.size() + k));
        output->tiles.push_back(blob);
    }
    output->offMeshRefs = offMeshRefs;
    // Filled last, so the set stays empty if a step fails, even though params and some tiles may
    // already be in the output.
    output->set = AssembleNavMeshSet(params, output->tiles);
    return true;
}
