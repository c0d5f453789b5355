/*
 * Turns a four-bit edge mask into the triangles or the strip of a terrain patch. GetIndexBuffer
 * covers the patch with three groups that share no cell: fans along halved edges, fans in the
 * corners beside them, and two-triangle cells for the rest. Their ranges depend on one another, so
 * changing one alone leaves gaps or overlaps. GetOptimizedIndexStrip passes that list through
 * Stripify once per mask and keeps the result in a static cache.
 */
#include "Runtime/Terrain/TerrainIndexGenerator.h"

#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <utility>

namespace
{
enum EdgeBits
{
    kEdgeX0 = 1,
    kEdgeX16 = 2,
    kEdgeZ16 = 4,
    kEdgeZ0 = 8
};

const int kLast = 16;

struct GridPoint
{
    int x;
    int z;
};

uint32_t IndexOf(GridPoint p)
{
    return static_cast<uint32_t>(17 * p.x + p.z);
}

// Appends the triangle in the common winding, whatever order it was given in.
void AppendTriangle(dynamic_array<uint32_t>& out, GridPoint a, GridPoint b, GridPoint c)
{
    // Twice the signed area in the x-z plane. For a (0, 0), b (1, 0), c (0, 1) it is 1, so b and c
    // change places and it becomes -1.
    const int turn = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
    if (turn > 0)
        std::swap(b, c);
    out.push_back(IndexOf(a));
    out.push_back(IndexOf(b));
    out.push_back(IndexOf(c));
}

// The point at position i along an edge, `inset` steps inside the patch.
GridPoint EdgePoint(int edge, int i, int inset)
{
    switch (edge)
    {
    case kEdgeX0:
        return {inset, i};
    case kEdgeX16:
        return {kLast - inset, i};
    case kEdgeZ16:
        return {i, kLast - inset};
    default:
        return {i, inset};
    }
}

// Positions 2 to 14 of a halved edge: three triangles per pair of cells around the inner
// vertex between them, leaving the odd edge vertices out.
void AppendSideFan(dynamic_array<uint32_t>& out, int edge)
{
    // With i = 2 on the x = 0 edge the centre is (1, 3) and the outer side runs straight from (0,
    // 2) to (0, 4), so (0, 3) stays unused. The two cells at either end belong to the corner fans.
    for (int i = 2; i <= 12; i += 2)
    {
        const GridPoint centre = EdgePoint(edge, i + 1, 1);
        AppendTriangle(out, EdgePoint(edge, i, 1), EdgePoint(edge, i, 0), centre);
        AppendTriangle(out, EdgePoint(edge, i, 0), EdgePoint(edge, i + 2, 0), centre);
        AppendTriangle(out, EdgePoint(edge, i + 2, 0), EdgePoint(edge, i + 2, 1), centre);
    }
}

struct Corner
{
    int xEdge;
    int zEdge;
    bool mirrorX;
    bool mirrorZ;
};

// The rim of the corner block's fan, for the corner (0, 16) and mirrored onto the others.
void AppendCornerFan(dynamic_array<uint32_t>& out, const Corner& corner, int mask)
{
    const bool xHalved = (mask & corner.xEdge) == 0;
    const bool zHalved = (mask & corner.zEdge) == 0;
    // With both edges full, the plain cells reach into this corner.
    if (!xHalved && !zHalved)
        return;
    // kBoth passes over (0, 15) and (1, 16), the odd vertices of the two halved edges. kZOnly
    // keeps (0, 15) because the x edge is full there, and kXOnly keeps (1, 16) likewise.
    static const GridPoint kBoth[] = {{1, 14}, {0, 14}, {0, 16}, {2, 16}, {2, 15}};
    static const GridPoint kZOnly[] = {{0, 15}, {0, 16}, {2, 16}, {2, 15}};
    static const GridPoint kXOnly[] = {{1, 14}, {0, 14}, {0, 16}, {1, 16}};
    const GridPoint* rim = xHalved && zHalved ? kBoth : (zHalved ? kZOnly : kXOnly);
    const int rimCount = xHalved && zHalved ? 5 : 4;
    // Mirroring along one axis reverses the turn of the triangles; AppendTriangle restores it.
    auto place = [&corner](GridPoint p) {
        return GridPoint{corner.mirrorX ? kLast - p.x : p.x, corner.mirrorZ ? kLast - p.z : p.z};
    };
    const GridPoint centre = place({1, 15});
    for (int i = 0; i + 1 < rimCount; ++i)
        AppendTriangle(out, centre, place(rim[i]), place(rim[i + 1]));
}

void AppendPlainCells(dynamic_array<uint32_t>& out, int mask)
{
    // A halved edge gives up its outermost row of cells to the fans. Mask 14 halves x = 0 only, so
    // x runs from 1 to 15 and 15 * 16 = 240 cells remain.
    const int x0 = (mask & kEdgeX0) == 0 ? 1 : 0;
    const int x1 = (mask & kEdgeX16) == 0 ? 15 : 16;
    const int z0 = (mask & kEdgeZ0) == 0 ? 1 : 0;
    const int z1 = (mask & kEdgeZ16) == 0 ? 15 : 16;
    for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t b = static_cast<uint32_t>(17 * x + z);
            // Both triangles are written in the common winding already, so they need no
            // AppendTriangle.
            const uint32_t cell[6] = {b, b + 1, b + 18, b, b + 18, b + 17};
            out.insert(out.end(), cell, cell + 6);
        }
}

struct CachedStrip
{
    dynamic_array<uint16_t> indices{kMemTerrain};
    bool built = false;
};

CachedStrip& GetCachedStrip(int mask)
{
    static CachedStrip cache[TerrainIndexGenerator::kMaskCount];
    return cache[mask];
}
} // namespace

void TerrainIndexGenerator::GetIndexBuffer(int mask, dynamic_array<uint32_t>& indices)
{
    // Only the low four bits count: -1 becomes 15, all edges full, whose 256 cells give 1536
    // indices, within the reserve.
    mask &= kMaskCount - 1;
    indices.clear();
    indices.reserve(kMaximumIndexCount);
    for (int edge : {kEdgeX0, kEdgeX16, kEdgeZ16, kEdgeZ0})
        if ((mask & edge) == 0)
            AppendSideFan(indices, edge);
    const Corner corners[] = {{kEdgeX0, kEdgeZ16, false, false},
                              {kEdgeX16, kEdgeZ16, true, false},
                              {kEdgeX0, kEdgeZ0, false, true},
                              {kEdgeX16, kEdgeZ0, true, true}};
    for (const Corner& corner : corners)
        AppendCornerFan(indices, corner, mask);
    AppendPlainCells(indices, mask);
}

const uint16_t* TerrainIndexGenerator::GetOptimizedIndexStrip(int mask, unsigned& count)
{
    CachedStrip& entry = GetCachedStrip(mask & (kMaskCount - 1));
    if (!entry.built)
    {
        // Set before the work, so a failed strip is reported once and not tried again.
        entry.built = true;
        dynamic_array<uint32_t> list(kMemTerrainTemp);
        GetIndexBuffer(mask, list);
        dynamic_array<uint32_t> strip(kMemTerrain);
        if (Stripify(list.data(), list.size(), strip) == 0)
            ErrorString(Format("The terrain patch triangles of edge mask %d make no single strip",
                               mask & (kMaskCount - 1)));
        // The highest vertex index is 17 * 16 + 16 = 288, so 16 bits are enough.
        entry.indices.resize_uninitialized(strip.size());
        for (size_t i = 0; i < strip.size(); ++i)
            entry.indices[i] = static_cast<uint16_t>(strip[i]);
    }
    count = static_cast<unsigned>(entry.indices.size());
    return entry.indices.data();
}
