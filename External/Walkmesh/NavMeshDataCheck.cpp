/*
 * Checks navigation blobs before the mesh uses them and describes the first violation in one line
 * of text. wmCheckNavMeshSet walks a set's entry table without looking inside the tiles;
 * wmCheckTileData examines one tile, and addTile calls it for each. The tile check runs in stages
 * that build on each other: sizes and counts first, then the arrays located from them, then the
 * indices between those arrays. wmCalcRefBits is shared with the mesh, so both split references
 * alike. The blobs are only read.
 */
#include "External/Walkmesh/NavMeshDataCheck.h"

#include "External/Walkmesh/NavMeshAlloc.h"
#include "External/Walkmesh/NavMeshMath.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// Leaves at most 22 bits for tile and polygon indices together, for example 12 and 10.
const unsigned int kMinSaltBits = 10;

// Writes the reason and returns failure | detail.
__attribute__((format(printf, 4, 5))) NavStatus Refuse(char* reason, int reasonSize,
                                                       NavStatus detail, const char* format, ...)
{
    // The text is optional: with a null buffer or size 0 only the status is returned. Text that is
    // too long is cut to fit and still terminated.
    if (reason != nullptr && reasonSize > 0)
    {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(reason, size_t(reasonSize), format, arguments);
        va_end(arguments);
    }
    return kStatusFailure | detail;
}

// The count has 64 bits because callers pass three times an int count, which could overflow an
// int. A count of 0 gives true.
bool AllFinite(const float* values, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Copies instead of casting, so the offset needs no alignment; in a set, an entry may follow a
// tile of odd length. The caller must have checked that the bytes are there.
template <class T>
T ReadAt(const unsigned char* data, int64_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

// Locations of the tile's arrays, in the order of the format.
struct TileArrays
{
    // Three floats for each vertex.
    const float* verts;
    const wmPoly* polys;
    const wmDetailSubMesh* detailMeshes;
    const float* detailVerts;
    // Four values for each triangle; CheckDetail tests the first three as vertex indices.
    const unsigned short* detailTris;
    const wmBVTreeNode* bvTree;
    const wmOffMeshConRecord* offMeshCons;
};

// Call only after CheckHeaderCounts: a negative count would turn into a huge size_t, and only the
// matching size keeps the pointers inside the blob. bindTileData repeats this layout and has to
// change with it.
TileArrays LocateArrays(const unsigned char* data, const wmTileHeader& header)
{
    TileArrays arrays;
    const unsigned char* p = data + sizeof(wmTileHeader);
    arrays.verts = reinterpret_cast<const float*>(p);
    p += size_t(header.vertCount) * 12;
    arrays.polys = reinterpret_cast<const wmPoly*>(p);
    p += size_t(header.polyCount) * sizeof(wmPoly);
    // The links are stepped over without a pointer, as their stored contents are not examined;
    // bindTileData rebuilds the free list in that space.
    p += size_t(header.maxLinkCount) * sizeof(wmTileLink);
    arrays.detailMeshes = reinterpret_cast<const wmDetailSubMesh*>(p);
    p += size_t(header.detailMeshCount) * sizeof(wmDetailSubMesh);
    arrays.detailVerts = reinterpret_cast<const float*>(p);
    p += size_t(header.detailVertCount) * 12;
    arrays.detailTris = reinterpret_cast<const unsigned short*>(p);
    p += size_t(header.detailTriCount) * 8;
    arrays.bvTree = reinterpret_cast<const wmBVTreeNode*>(p);
    p += size_t(header.bvNodeCount) * sizeof(wmBVTreeNode);
    arrays.offMeshCons = reinterpret_cast<const wmOffMeshConRecord*>(p);
    return arrays;
}

// Settles the numbers on which all later stages rely for their loop limits and addresses, so it
// has to run first.
NavStatus CheckHeaderCounts(const wmTileHeader& header, int dataSize, unsigned int polyBits,
                            char* reason, int reasonSize)
{
    const struct
    {
        const char* name;
        int value;
    } counts[] = {{"polygon count", header.polyCount},
                  {"vertex count", header.vertCount},
                  {"link capacity", header.maxLinkCount},
                  {"detail sub-mesh count", header.detailMeshCount},
                  {"detail vertex count", header.detailVertCount},
                  {"detail triangle count", header.detailTriCount},
                  {"tree node count", header.bvNodeCount},
                  {"off-mesh connection count", header.offMeshConCount}};
    // Comes before the size computation, where a negative count could offset a positive one and
    // still give the right total.
    for (const auto& count : counts)
        if (count.value < 0)
            return Refuse(reason, reasonSize, kStatusInvalidParam, "tile: %s %d below 0",
                          count.name, count.value);
    // The size has to match exactly, so extra bytes at the end are refused as well as missing
    // ones. The sum is held in 64 bits to compare large counts without overflow.
    const int64_t expected = wmTileDataSize(header);
    if (expected != dataSize)
        return Refuse(reason, reasonSize, kStatusInvalidParam,
                      "tile: size %d, but its header and arrays take %lld bytes", dataSize,
                      static_cast<long long>(expected));
    // Equality is allowed because the highest index is one less: 10 bits take 1024 polygons,
    // numbered 0 to 1023.
    if (int64_t(header.polyCount) > (int64_t(1) << polyBits))
        return Refuse(reason, reasonSize, kStatusInvalidParam,
                      "tile: polygon count %d beyond the %u polygon bits", header.polyCount,
                      polyBits);
    // Splits the polygons in two: ground polygons below offMeshBase, off-mesh ones from there on.
    // A base equal to the polygon count means that there are no off-mesh polygons.
    if (header.offMeshBase < 0 || header.offMeshBase > header.polyCount)
        return Refuse(reason, reasonSize, kStatusInvalidParam,
                      "tile: first off-mesh polygon %d outside 0 to %d", header.offMeshBase,
                      header.polyCount);
    // Sub-mesh i belongs to ground polygon i. CheckDetail depends on this when it indexes the
    // polygons by sub-mesh number.
    if (header.detailMeshCount != header.offMeshBase)
        return Refuse(reason, reasonSize, kStatusInvalidParam,
                      "tile: detail sub-mesh count %d, but %d ground polygons",
                      header.detailMeshCount, header.offMeshBase);
    return kStatusSuccess;
}

// Tests the header's floats. The radius must be above 0, while height and climb need only be
// finite.
NavStatus CheckHeaderValues(const wmTileHeader& header, char* reason, int reasonSize)
{
    const float walkable[3] = {header.walkableHeight, header.walkableRadius, header.walkableClimb};
    if (!AllFinite(walkable, 3) || !(header.walkableRadius > 0.0F))
        return Refuse(reason, reasonSize, kStatusInvalidParam,
                      "tile: walkable height %g, radius %g, climb %g", header.walkableHeight,
                      header.walkableRadius, header.walkableClimb);
    if (!AllFinite(header.bmin, 3) || !AllFinite(header.bmax, 3))
        return Refuse(reason, reasonSize, kStatusInvalidParam, "tile: bounds not finite");
    // The factor matters only with a tree, where queryPolygonsInTile scales its box by it; a tile
    // without nodes may hold any value here.
    if (header.bvNodeCount > 0 &&
        !(std::isfinite(header.bvQuantFactor) && header.bvQuantFactor > 0.0F))
        return Refuse(reason, reasonSize, kStatusInvalidParam, "tile: tree quantisation factor %g",
                      header.bvQuantFactor);
    return kStatusSuccess;
}

// Looks only at the first vertCount entries of verts and neis; the unused rest may hold anything.
NavStatus CheckGroundPoly(const wmTileHeader& header, const wmPoly& poly, int index, char* reason,
                          int reasonSize)
{
    // Three is the least that closestPointOnPolyInTile can make a triangle from, and the upper
    // limit bounds the loop below.
    if (poly.vertCount < 3 || poly.vertCount > kNavMeshVertsPerPoly)
        return Refuse(reason, reasonSize, kStatusInvalidParam,
                      "tile: polygon %d vertex count %d outside 3 to 6", index, poly.vertCount);
    for (int k = 0; k < poly.vertCount; ++k)
    {
        if (poly.verts[k] >= header.vertCount)
            return Refuse(reason, reasonSize, kStatusInvalidParam,
                          "tile: polygon %d vertex %d index %d beyond %d vertices", index, k,
                          poly.verts[k], header.vertCount);
        // An edge code has two forms. With kNavMeshExtLink set, the remaining bits are a border
        // side from 0 to 7, as in getNeighbourTilesAt. Otherwise it is a neighbour's index plus 1,
        // and 0 names none: with 5 ground polygons, codes 1 to 5 mean polygons 0 to 4, and 6 is
        // refused.
        const unsigned short code = poly.neis[k];
        if (code & kNavMeshExtLink)
        {
            if ((code & ~kNavMeshExtLink) > 7)
                return Refuse(reason, reasonSize, kStatusInvalidParam,
                              "tile: polygon %d edge %d border code 0x%x names a side above 7",
                              index, k, code);
        }
        else if (code > header.offMeshBase)
            return Refuse(reason, reasonSize, kStatusInvalidParam,
                          "tile: polygon %d edge %d neighbour %d beyond %d ground polygons", index,
                          k, code - 1, header.offMeshBase);
    }
    return kStatusSuccess;
}

// Ensures that a polygon's type agrees with its position, so later code may go by either the type
// or offMeshBase.
NavStatus CheckPolys(const wmTileHeader& header, const TileArrays& arrays, char* reason,
                     int reasonSize)
{
    for (int i = 0; i < header.polyCount; ++i)
    {
        const wmPoly& poly = arrays.polys[i];
        const int type = poly.getType();
        const int expectedType =
            i < header.offMeshBase ? kPolyTypeGround : kPolyTypeOffMeshConnection;
        if (type != expectedType)
            return Refuse(reason, reasonSize, kStatusInvalidParam,
                          "tile: polygon %d type %d, first off-mesh polygon %d", i, type,
                          header.offMeshBase);
        // Areas are numbered from 0, so kNavMeshAreaCount itself is already out of range.
        if (poly.getArea() >= kNavMeshAreaCount)
            return Refuse(reason, reasonSize, kStatusInvalidParam, "tile: polygon %d area %d", i,
                          poly.getArea());
        if (type == kPolyTypeGround)
        {
            const NavStatus status = CheckGroundPoly(header, poly, i, reason, reasonSize);
            if (wmStatusFailed(status))
                return status;
            continue;
        }
        // An off-mesh polygon is just its two end points; its edge codes are not looked at.
        if (poly.vertCount != 2)
            return Refuse(reason, reasonSize, kStatusInvalidParam,
                          "tile: off-mesh polygon %d vertex count %d, not 2", i, poly.vertCount);
        for (int k = 0; k < 2; ++k)
            if (poly.verts[k] >= header.vertCount)
                return Refuse(reason, reasonSize, kStatusInvalidParam,
                              "tile: off-mesh polygon %d end %d index %d beyond %d vertices", i, k,
                              poly.verts[k], header.vertCount);
    }
    return kStatusSuccess;
}

// Needs CheckPolys to have passed, because the index limit of a sub-mesh includes its polygon's
// vertex count.
NavStatus CheckDetail(const wmTileHeader& header, const TileArrays& arrays, char* reason,
                      int reasonSize)
{
    for (int i = 0; i < header.detailMeshCount; ++i)
    {
        const wmDetailSubMesh& mesh = arrays.detailMeshes[i];
        // Added in 64 bits: in 32 bits a base of 4294967295 plus 1 would wrap to 0 and pass.
        if (uint64_t(mesh.vertBase) + mesh.vertCount > uint64_t(header.detailVertCount))
            return Refuse(reason, reasonSize, kStatusInvalidParam,
                          "tile: detail sub-mesh %d vertices %u + %u beyond %d", i, mesh.vertBase,
                          mesh.vertCount, header.detailVertCount);
        if (uint64_t(mesh.triBase) + mesh.triCount > uint64_t(header.detailTriCount))
            return Refuse(reason, reasonSize, kStatusInvalidParam,
                          "tile: detail sub-mesh %d triangles %u + %u beyond %d", i, mesh.triBase,
                          mesh.triCount, header.detailTriCount);
        // Triangle indices run over the polygon's own vertices and the sub-mesh's together: 4
        // polygon vertices and 3 detail vertices allow 0 to 6.
        const int indexLimit = arrays.polys[i].vertCount + mesh.vertCount;
        for (unsigned int t = 0; t < mesh.triCount; ++t)
        {
            // Triangles are numbered across the whole tile, four values each: base 10 and t = 2
            // start at element 48.
            const unsigned short* tri = &arrays.detailTris[(size_t(mesh.triBase) + t) * 4];
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= indexLimit)
                    return Refuse(reason, reasonSize, kStatusInvalidParam,
                                  "tile: detail sub-mesh %d triangle %u index %d beyond %d", i, t,
                                  tri[k], indexLimit);
        }
    }
    // Covers the whole array at once, including vertices that no sub-mesh refers to.
    if (!AllFinite(arrays.detailVerts, int64_t(header.detailVertCount) * 3))
        return Refuse(reason, reasonSize, kStatusInvalidParam, "tile: detail vertex not finite");
    return kStatusSuccess;
}

// Guarantees what the stackless walk in queryPolygonsInTile takes for granted: leaves name
// existing ground polygons, and skips end at most one past the last node. Whether the nodes' boxes
// enclose their children is not examined.
NavStatus CheckTree(const wmTileHeader& header, const TileArrays& arrays, char* reason,
                    int reasonSize)
{
    for (int i = 0; i < header.bvNodeCount; ++i)
    {
        // A negative index is a skip, tested as i minus index. With 7 nodes, -5 at node 2 reaches
        // 7, just past the end, and is accepted; -6 is refused. The 64-bit subtraction also copes
        // with the smallest int, whose negation would overflow.
        const int index = arrays.bvTree[i].i;
        if (index >= 0)
        {
            if (index >= header.offMeshBase)
                return Refuse(reason, reasonSize, kStatusInvalidParam,
                              "tile: tree leaf %d polygon %d beyond %d ground polygons", i, index,
                              header.offMeshBase);
        }
        else if (int64_t(i) - int64_t(index) > header.bvNodeCount)
            return Refuse(reason, reasonSize, kStatusInvalidParam,
                          "tile: tree node %d escape %d skips past %d nodes", i, index,
                          header.bvNodeCount);
    }
    return kStatusSuccess;
}

// Ties each connection record to a polygon in the off-mesh range. In a tile without off-mesh
// polygons that range is empty, so a record there is refused.
NavStatus CheckOffMeshCons(const wmTileHeader& header, const TileArrays& arrays, char* reason,
                           int reasonSize)
{
    for (int i = 0; i < header.offMeshConCount; ++i)
    {
        const wmOffMeshConRecord& con = arrays.offMeshCons[i];
        if (con.poly < header.offMeshBase || con.poly >= header.polyCount)
            return Refuse(reason, reasonSize, kStatusInvalidParam,
                          "tile: off-mesh connection %d polygon %d outside %d to %d", i, con.poly,
                          header.offMeshBase, header.polyCount - 1);
        // Either one of the eight border sides or the marker for a connection that stays inside
        // the tile.
        if (con.side > 7 && con.side != kNavMeshInternalSide)
            return Refuse(reason, reasonSize, kStatusInvalidParam,
                          "tile: off-mesh connection %d side %d", i, con.side);
        // pos holds both end points, three floats each. A radius of 0 is accepted.
        if (!std::isfinite(con.rad) || con.rad < 0.0F || !AllFinite(con.pos, 6))
            return Refuse(reason, reasonSize, kStatusInvalidParam,
                          "tile: off-mesh connection %d radius %g or end points not finite", i,
                          con.rad);
    }
    return kStatusSuccess;
}
} // namespace

// Divides the 32 bits of a reference. 100 tiles round up to 128 and take 7 bits, 1000 polygons
// round up to 1024 and take 10, and the salt gets the other 15. The salt is capped at 31 because
// its mask is built with 1u << saltBits, which is undefined for 32; one tile with one polygon
// would otherwise reach that.
bool wmCalcRefBits(const wmNavMeshParams& params, unsigned int* saltBits, unsigned int* tileBits,
                   unsigned int* polyBits)
{
    if (params.maxTiles <= 0 || params.maxPolys <= 0)
        return false;
    *tileBits = wmIlog2(wmNextPow2(unsigned(params.maxTiles)));
    *polyBits = wmIlog2(wmNextPow2(unsigned(params.maxPolys)));
    // On this failure the tile and polygon bits are already written but saltBits is not, so the
    // outputs count only when the result is true.
    if (*tileBits + *polyBits + kMinSaltBits > 32)
        return false;
    *saltBits = wmMin(31u, 32 - *tileBits - *polyBits);
    return true;
}

// Used by init directly and by the set check beforehand, so a set that passes is not refused by
// init for its parameters.
NavStatus wmCheckNavMeshParams(const wmNavMeshParams& params, int maxTiles, char* reason,
                               int reasonSize)
{
    // The sizes have to be above 0 because calcTileLoc divides by them.
    if (!AllFinite(params.orig, 3) || !std::isfinite(params.tileWidth) ||
        !std::isfinite(params.tileHeight) || !(params.tileWidth > 0.0F) ||
        !(params.tileHeight > 0.0F))
        return Refuse(reason, reasonSize, kStatusInvalidParam,
                      "mesh: origin (%g, %g, %g), tile width %g, tile height %g", params.orig[0],
                      params.orig[1], params.orig[2], params.tileWidth, params.tileHeight);
    unsigned int saltBits, tileBits, polyBits;
    if (!wmCalcRefBits(params, &saltBits, &tileBits, &polyBits))
        return Refuse(reason, reasonSize, kStatusInvalidParam,
                      "mesh: maximum tiles %d and polygons %d leave under %u salt bits",
                      params.maxTiles, params.maxPolys, kMinSaltBits);
    // The limit is what the tile bits can express, not params.maxTiles: a maximum of 5 takes 3
    // bits and so permits up to 8 slots.
    if (maxTiles < 1 || int64_t(maxTiles) > (int64_t(1) << tileBits))
        return Refuse(reason, reasonSize, kStatusInvalidParam,
                      "mesh: tile capacity %d outside 1 to the %u tile bits", maxTiles, tileBits);
    return kStatusSuccess;
}

// Reads the header in steps, each after its own length test, so that data of another kind is
// reported as a wrong magic or version even when it is shorter than a full header.
NavStatus wmCheckNavMeshSet(const unsigned char* data, int dataSize, char* reason, int reasonSize)
{
    if (data == nullptr || dataSize < 4)
        return Refuse(reason, reasonSize, kStatusInvalidParam, "set: %d bytes", dataSize);
    if (ReadAt<int>(data, 0) != kNavMeshSetMagic)
        return Refuse(reason, reasonSize, kStatusWrongMagic, "set: magic 0x%08x",
                      unsigned(ReadAt<int>(data, 0)));
    if (dataSize < 8)
        return Refuse(reason, reasonSize, kStatusInvalidParam, "set: %d bytes", dataSize);
    if (ReadAt<int>(data, 4) != kNavMeshSetVersion)
        return Refuse(reason, reasonSize, kStatusWrongVersion, "set: version %d",
                      ReadAt<int>(data, 4));
    if (dataSize < int(sizeof(NavMeshSetHeader)))
        return Refuse(reason, reasonSize, kStatusInvalidParam,
                      "set: %d bytes, shorter than its header", dataSize);
    const NavMeshSetHeader header = ReadAt<NavMeshSetHeader>(data, 0);
    // Every entry takes at least its own header, so this bounds the count by the data present. It
    // also keeps the allocation below in proportion to the blob's size.
    if (header.numTiles < 0 || int64_t(header.numTiles) * int64_t(sizeof(NavMeshTileEntry)) >
                                   int64_t(dataSize) - int64_t(sizeof(NavMeshSetHeader)))
        return Refuse(reason, reasonSize, kStatusInvalidParam,
                      "set: tile count %d does not fit in %d bytes", header.numTiles, dataSize);
    // An empty set passes before its parameters are looked at, and init_tiles likewise returns
    // before using them.
    if (header.numTiles == 0)
        return kStatusSuccess;
    // The number of entries serves as the slot capacity, just as init_tiles passes it to init.
    const NavStatus paramsStatus =
        wmCheckNavMeshParams(header.params, header.numTiles, reason, reasonSize);
    if (wmStatusFailed(paramsStatus))
        return paramsStatus;

    unsigned int saltBits, tileBits, polyBits;
    wmCalcRefBits(header.params, &saltBits, &tileBits, &polyBits);
    // One byte for each slot, set once an entry has claimed it.
    unsigned char* named =
        static_cast<unsigned char*>(wmAlloc(size_t(header.numTiles), kWmAllocPermanent));
    if (named == nullptr)
        return Refuse(reason, reasonSize, kStatusOutOfMemory, "set: no memory for %d entries",
                      header.numTiles);
    std::memset(named, 0, size_t(header.numTiles));

    NavStatus status = kStatusSuccess;
    int64_t offset = sizeof(NavMeshSetHeader);
    // Past this allocation, failures set the status and leave the loop instead of returning, so
    // that named is freed below.
    for (int i = 0; i < header.numTiles && !wmStatusFailed(status); ++i)
    {
        // The count test above left out the tiles' bytes, which may have used up the room for
        // later entries.
        if (offset + int64_t(sizeof(NavMeshTileEntry)) > dataSize)
        {
            status = Refuse(reason, reasonSize, kStatusInvalidParam,
                            "set: entry %d past the end of %d bytes", i, dataSize);
            break;
        }
        const NavMeshTileEntry entry = ReadAt<NavMeshTileEntry>(data, offset);
        offset += sizeof(NavMeshTileEntry);
        // The sign is tested first, since a negative size would move the offset backwards. The sum
        // has 64 bits and cannot wrap.
        if (entry.dataSize < 0 || offset + entry.dataSize > dataSize)
        {
            status = Refuse(reason, reasonSize, kStatusInvalidParam,
                            "set: entry %d size %d past the end of %d bytes", i, entry.dataSize,
                            dataSize);
            break;
        }
        // Matches the skip in init_tiles: no slot is claimed, and the offset stays right behind
        // the entry header.
        if (entry.tileRef == 0 || entry.dataSize == 0)
            continue;
        // The same unpacking as decodePolyId, done here because the mesh has no bit split yet. At
        // least 10 salt bits remain, so the shift is at most 22.
        const unsigned int salt = (entry.tileRef >> (polyBits + tileBits)) & ((1u << saltBits) - 1);
        const unsigned int tileIndex = (entry.tileRef >> polyBits) & ((1u << tileBits) - 1);
        // The tests mirror the refusals of takeTileSlot, so a bad reference is found before any
        // tile is added. Two entries naming slot 3, for example, fail at the second one.
        if (salt == 0)
            status = Refuse(reason, reasonSize, kStatusInvalidParam,
                            "set: entry %d reference 0x%08x has salt 0", i, entry.tileRef);
        else if (tileIndex >= unsigned(header.numTiles))
            status = Refuse(reason, reasonSize, kStatusInvalidParam,
                            "set: entry %d tile index %u beyond %d tiles", i, tileIndex,
                            header.numTiles);
        else if (named[tileIndex] != 0)
            status = Refuse(reason, reasonSize, kStatusInvalidParam,
                            "set: entry %d names slot %u a second time", i, tileIndex);
        else
            named[tileIndex] = 1;
        // Also reached after a refusal just above, where it has no effect because the loop
        // condition then ends the walk.
        offset += entry.dataSize;
    }
    wmFree(named);
    return status;
}

// polyBits comes from the mesh that will hold the tile, so a tile accepted by one mesh may have
// too many polygons for another.
NavStatus wmCheckTileData(const unsigned char* data, int dataSize, unsigned int polyBits,
                          char* reason, int reasonSize)
{
    if (data == nullptr || dataSize < 4)
        return Refuse(reason, reasonSize, kStatusInvalidParam, "tile: %d bytes", dataSize);
    // The blob is used in place through casts to structures of ints and floats, which need this
    // alignment.
    if ((reinterpret_cast<uintptr_t>(data) & 3) != 0)
        return Refuse(reason, reasonSize, kStatusInvalidParam, "tile: blob not 4-aligned");
    if (ReadAt<int>(data, 0) != kNavMeshMagic)
        return Refuse(reason, reasonSize, kStatusWrongMagic, "tile: magic 0x%08x",
                      unsigned(ReadAt<int>(data, 0)));
    if (dataSize < 8)
        return Refuse(reason, reasonSize, kStatusInvalidParam, "tile: %d bytes", dataSize);
    if (ReadAt<int>(data, 4) != kNavMeshVersion)
        return Refuse(reason, reasonSize, kStatusWrongVersion, "tile: version %d",
                      ReadAt<int>(data, 4));
    if (dataSize < int(sizeof(wmTileHeader)))
        return Refuse(reason, reasonSize, kStatusInvalidParam,
                      "tile: %d bytes, shorter than its header", dataSize);
    // The cast is allowed only now that the alignment and the header's length are established.
    const wmTileHeader& header = *reinterpret_cast<const wmTileHeader*>(data);
    NavStatus status = CheckHeaderCounts(header, dataSize, polyBits, reason, reasonSize);
    if (!wmStatusFailed(status))
        status = CheckHeaderValues(header, reason, reasonSize);
    if (wmStatusFailed(status))
        return status;

    // Depends on the counts having matched dataSize; before that, these pointers could lie outside
    // the blob.
    const TileArrays arrays = LocateArrays(data, header);
    if (!AllFinite(arrays.verts, int64_t(header.vertCount) * 3))
        return Refuse(reason, reasonSize, kStatusInvalidParam, "tile: vertex not finite");
    // The order matters: CheckDetail reads vertex counts that CheckPolys has to approve first.
    // Each later stage is skipped after a failure, so the reason stays that of the first one.
    status = CheckPolys(header, arrays, reason, reasonSize);
    if (!wmStatusFailed(status))
        status = CheckDetail(header, arrays, reason, reasonSize);
    if (!wmStatusFailed(status))
        status = CheckTree(header, arrays, reason, reasonSize);
    if (!wmStatusFailed(status))
        status = CheckOffMeshCons(header, arrays, reason, reasonSize);
    return status;
}
