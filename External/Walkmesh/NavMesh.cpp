/*
 * Keeps navigation tiles in a fixed array of slots and answers polygon queries inside one tile.
 * init sizes the slots, the position hash table and the bit split of references; init_tiles does
 * this from a set blob and then adds a copy of each tile. addTile checks a blob, takes a slot off
 * the free list, threads it into its hash chain and points the slot's arrays into the blob. A
 * slot's next field serves first the free list, then the hash chain, so a slot is in one of them
 * at a time.
 */
#include "External/Walkmesh/NavMesh.h"

#include "External/Walkmesh/NavMeshAlloc.h"
#include "External/Walkmesh/NavMeshDataCheck.h"
#include "External/Walkmesh/NavMeshMath.h"
#include "External/Walkmesh/NavMeshQueryFilter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Sizes the stack array of findNearestPolyInTile, which compares at most the first 128 polygons
// its box query yields.
const int kMaxQueriedPolys = 128;

// The mask is a power of two minus 1, so the AND picks a bucket. Unsigned arithmetic wraps, which
// makes negative coordinates fine: with mask 3, (1, 0) lands in bucket 3 and (-1, 0) in bucket 1.
unsigned int ComputeTileHash(int x, int y, int mask)
{
    const unsigned int h1 = 0x8da6b343u;
    const unsigned int h2 = 0xd8163841u;
    return (h1 * unsigned(x) + h2 * unsigned(y)) & unsigned(mask);
}

// A quantised coordinate of a tree query, clamped into 16 bits (NaN gives 0).
unsigned short QuantiseCoordinate(float value)
{
    // Written as a negation because each comparison with NaN is false; value <= 0 would let NaN
    // through to the cast, where the result is undefined.
    if (!(value > 0.0F))
        return 0;
    if (value >= 65535.0F)
        return 65535;
    return static_cast<unsigned short>(value);
}
} // namespace

// A null m_tiles marks the mesh as uninitialised. Until init succeeds, addTile refuses, the
// position lookups find nothing, and m_maxTiles 0 makes getTileAndPolyByRef reject every
// reference.
wmNavMesh::wmNavMesh()
    : m_tileWidth(0)
    , m_tileHeight(0)
    , m_maxTiles(0)
    , m_tileLutSize(0)
    , m_tileLutMask(0)
    , m_loadedTileCount(0)
    , m_posLookup(nullptr)
    , m_nextFree(nullptr)
    , m_tiles(nullptr)
    , m_saltBits(0)
    , m_tileBits(0)
    , m_polyBits(0)
    , m_changeStamp(1)
{
    std::memset(&m_params, 0, sizeof(m_params));
    wmVset(m_orig, 0, 0, 0);
    m_refusal[0] = '\0';
}

wmNavMesh::~wmNavMesh()
{
    // Free slots are visited too; init zeroed their flags, so only blobs handed over with
    // kTileFreeData are released.
    for (int i = 0; i < m_maxTiles; ++i)
    {
        if ((m_tiles[i].flags & kTileFreeData) != 0)
            wmFree(m_tiles[i].data);
    }
    wmFree(m_posLookup);
    wmFree(m_tiles);
}

// The object is built by placement new in hook memory, so it has to go back through wmFreeNavMesh
// and not through delete.
wmNavMesh* wmAllocNavMesh()
{
    void* memory = wmAlloc(sizeof(wmNavMesh), kWmAllocPermanent);
    if (memory == nullptr)
        return nullptr;
    return new (memory) wmNavMesh;
}

void wmFreeNavMesh(wmNavMesh* mesh)
{
    if (mesh == nullptr)
        return;
    mesh->~wmNavMesh();
    wmFree(mesh);
}

// Replaces the previous reason, cut to the 191 characters that fit, and hands the status back so
// that callers can refuse in one return statement.
NavStatus wmNavMesh::refuse(NavStatus status, const char* reason)
{
    std::snprintf(m_refusal, sizeof(m_refusal), "%s", reason);
    return status;
}

// Works once per mesh. All checks come before the first field is set, and a failure leaves m_tiles
// null, so init may be called again afterwards. maxTiles is the number of slots, which may differ
// from params->maxTiles, the source of the tile bits.
NavStatus wmNavMesh::init(const wmNavMeshParams* params, int maxTiles)
{
    if (m_tiles != nullptr)
        return refuse(kStatusFailure | kStatusInvalidParam, "mesh: already initialised");
    const NavStatus check = wmCheckNavMeshParams(*params, maxTiles, m_refusal, sizeof(m_refusal));
    if (wmStatusFailed(check))
        return check;

    std::memcpy(&m_params, params, sizeof(wmNavMeshParams));
    wmVcopy(m_orig, params->orig);
    m_tileWidth = params->tileWidth;
    m_tileHeight = params->tileHeight;
    m_maxTiles = maxTiles;
    // About four slots share a bucket: 100 slots give 25, rounded up to 32 buckets and mask 31.
    // With fewer than four slots the quotient is 0, and wmMax still keeps one bucket.
    m_tileLutSize = int(wmMax(1u, wmNextPow2(unsigned(maxTiles / 4))));
    m_tileLutMask = m_tileLutSize - 1;

    m_tiles =
        static_cast<wmMeshTile*>(wmAlloc(sizeof(wmMeshTile) * size_t(maxTiles), kWmAllocPermanent));
    m_posLookup = static_cast<wmMeshTile**>(
        wmAlloc(sizeof(wmMeshTile*) * size_t(m_tileLutSize), kWmAllocPermanent));
    if (m_tiles == nullptr || m_posLookup == nullptr)
    {
        // Either allocation may have succeeded, and wmFree ignores the null one. Clearing the
        // pointers and the count keeps the destructor from freeing twice or walking a missing
        // array.
        wmFree(m_tiles);
        wmFree(m_posLookup);
        m_tiles = nullptr;
        m_posLookup = nullptr;
        m_maxTiles = 0;
        return refuse(kStatusFailure | kStatusOutOfMemory, "mesh: no memory for the tiles");
    }
    // Zeroed slots have a null header, which means free, and no kTileFreeData flag, which the
    // destructor relies on.
    std::memset(m_tiles, 0, sizeof(wmMeshTile) * size_t(maxTiles));
    std::memset(m_posLookup, 0, sizeof(wmMeshTile*) * size_t(m_tileLutSize));
    m_nextFree = nullptr;
    // Runs backwards so that the list hands out slot 0 first, then 1 and so on. Salts start at 1
    // so that the reference to polygon 0 of slot 0 differs from 0, the null reference.
    for (int i = maxTiles - 1; i >= 0; --i)
    {
        m_tiles[i].salt = 1;
        m_tiles[i].next = m_nextFree;
        m_nextFree = &m_tiles[i];
    }
    // The result needs no test here: wmCheckNavMeshParams has already accepted the same parameters
    // through this function.
    wmCalcRefBits(m_params, &m_saltBits, &m_tileBits, &m_polyBits);
    return kStatusSuccess;
}

// The whole entry table is checked before anything is built. If a later entry fails in addTile or
// runs out of memory, the tiles added before it stay in the mesh and m_loadedTileCount keeps its
// old value.
NavStatus wmNavMesh::init_tiles(const unsigned char* data, int dataSize)
{
    const NavStatus check = wmCheckNavMeshSet(data, dataSize, m_refusal, sizeof(m_refusal));
    if (wmStatusFailed(check))
        return check;
    NavMeshSetHeader header;
    std::memcpy(&header, data, sizeof(header));
    // An empty set succeeds without calling init, so the mesh still has no slots and addTile goes
    // on refusing.
    if (header.numTiles == 0)
    {
        m_loadedTileCount = 0;
        return kStatusSuccess;
    }
    const NavStatus status = init(&header.params, header.numTiles);
    if (wmStatusFailed(status))
        return status;

    size_t offset = sizeof(NavMeshSetHeader);
    for (int i = 0; i < header.numTiles; ++i)
    {
        // No bounds test is needed, because wmCheckNavMeshSet walked the same entries with the
        // same steps. Both loops move past a skipped entry by its entry header alone; change one
        // and the other must follow.
        NavMeshTileEntry entry;
        std::memcpy(&entry, data + offset, sizeof(entry));
        offset += sizeof(entry);
        if (entry.tileRef == 0 || entry.dataSize == 0)
            continue;
        // The mesh needs a writable blob that outlives the caller's data, since bindTileData keeps
        // pointers into it and rewrites its links.
        unsigned char* copy =
            static_cast<unsigned char*>(wmAlloc(size_t(entry.dataSize), kWmAllocPermanent));
        if (copy == nullptr)
        {
            std::snprintf(m_refusal, sizeof(m_refusal), "entry %d: no memory for %d bytes", i,
                          entry.dataSize);
            return kStatusFailure | kStatusOutOfMemory;
        }
        std::memcpy(copy, data + offset, size_t(entry.dataSize));
        offset += size_t(entry.dataSize);
        const NavStatus added =
            addTile(copy, entry.dataSize, kTileFreeData, entry.tileRef, nullptr);
        if (wmStatusFailed(added))
        {
            // A refused tile was never taken, so its copy is still ours.
            wmFree(copy);
            // Built in a second buffer because snprintf must not read and write m_refusal at once.
            // The cut at 170 leaves room for the prefix: 6 + 10 digits + 2 + 170 is 188
            // characters, below the 192 available.
            char reason[sizeof(m_refusal)];
            std::snprintf(reason, sizeof(reason), "entry %d: %.170s", i, m_refusal);
            std::memcpy(m_refusal, reason, sizeof(m_refusal));
            return added;
        }
    }
    // Counts the entries of the set, including those skipped above.
    m_loadedTileCount = header.numTiles;
    return kStatusSuccess;
}

// Takes a slot off the free list: the head for reference 0, otherwise the very slot the reference
// names. A refusal leaves the list as it was. After success the slot belongs to the caller, so
// addTile calls this only when its own checks are done.
NavStatus wmNavMesh::takeTileSlot(wmTileRef lastRef, wmMeshTile** slot)
{
    if (lastRef == 0)
    {
        if (m_nextFree == nullptr)
            return refuse(kStatusFailure | kStatusOutOfMemory, "tile: no free tile slot");
        *slot = m_nextFree;
        // The slot keeps the salt it already has; only a stored reference replaces it.
        m_nextFree = m_nextFree->next;
        (*slot)->next = nullptr;
        return kStatusSuccess;
    }
    unsigned int salt, tileIndex, polyIndex;
    decodePolyId(lastRef, &salt, &tileIndex, &polyIndex);
    if (salt == 0)
        return refuse(kStatusFailure | kStatusInvalidParam, "tile: stored reference has salt 0");
    // The index bits can express more than there are slots: 5 tiles need 3 bits, which reach index
    // 7, so 5 to 7 are refused here.
    if (tileIndex >= unsigned(m_maxTiles))
        return refuse(kStatusFailure | kStatusOutOfMemory, "tile: stored slot beyond the tiles");
    // Presence in the free list is the test for a free slot. The walk also finds the predecessor,
    // which a singly linked list needs for unlinking.
    wmMeshTile* target = &m_tiles[tileIndex];
    wmMeshTile* previous = nullptr;
    wmMeshTile* tile = m_nextFree;
    while (tile != nullptr && tile != target)
    {
        previous = tile;
        tile = tile->next;
    }
    if (tile == nullptr)
        return refuse(kStatusFailure | kStatusOutOfMemory, "tile: stored slot is taken");
    if (previous == nullptr)
        m_nextFree = tile->next;
    else
        previous->next = tile->next;
    // References carry the salt, so those saved with the tile match this slot again.
    tile->salt = salt;
    tile->next = nullptr;
    *slot = tile;
    return kStatusSuccess;
}

// Derives each array's address from the header's counts, in the order LocateArrays uses; the two
// must stay alike. It expects a blob that passed wmCheckTileData. With 4 vertices of 12 bytes, the
// polygons start 48 bytes after the header.
void wmNavMesh::bindTileData(wmMeshTile* tile, unsigned char* data, int dataSize, int flags)
{
    wmTileHeader* header = reinterpret_cast<wmTileHeader*>(data);
    unsigned char* p = data + sizeof(wmTileHeader);
    tile->verts = reinterpret_cast<float*>(p);
    p += size_t(header->vertCount) * 12;
    tile->polys = reinterpret_cast<wmPoly*>(p);
    p += size_t(header->polyCount) * sizeof(wmPoly);
    tile->links = reinterpret_cast<wmTileLink*>(p);
    p += size_t(header->maxLinkCount) * sizeof(wmTileLink);
    tile->detailMeshes = reinterpret_cast<wmDetailSubMesh*>(p);
    p += size_t(header->detailMeshCount) * sizeof(wmDetailSubMesh);
    tile->detailVerts = reinterpret_cast<float*>(p);
    p += size_t(header->detailVertCount) * 12;
    // A triangle takes 8 bytes, read by CheckDetail as four unsigned shorts, although this pointer
    // counts bytes.
    tile->detailTris = p;
    p += size_t(header->detailTriCount) * 8;
    // A null tree sends queryPolygonsInTile to its loop over all polygons.
    tile->bvTree = header->bvNodeCount > 0 ? reinterpret_cast<wmBVTreeNode*>(p) : nullptr;
    p += size_t(header->bvNodeCount) * sizeof(wmBVTreeNode);
    tile->offMeshCons = reinterpret_cast<wmOffMeshConRecord*>(p);

    // An empty link store has an empty free list: there is no link 0 to hand out.
    tile->linksFreeList = header->maxLinkCount > 0 ? 0 : kNavMeshNullLink;
    // Chains all links as free, whatever the blob stored in next: three links give 0, 1, 2, end.
    for (int i = 0; i < header->maxLinkCount; ++i)
        tile->links[i].next = i + 1 < header->maxLinkCount ? unsigned(i + 1) : kNavMeshNullLink;

    tile->header = header;
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;
}

// Each refusal comes before the mesh changes, apart from the reason text, and leaves the blob with
// the caller. Ownership passes to the mesh only on success with kTileFreeData.
NavStatus wmNavMesh::addTile(unsigned char* data, int dataSize, int flags, wmTileRef lastRef,
                             wmTileRef* result)
{
    if (m_tiles == nullptr)
        return refuse(kStatusFailure | kStatusInvalidParam, "tile: mesh not initialised");
    const NavStatus check =
        wmCheckTileData(data, dataSize, m_polyBits, m_refusal, sizeof(m_refusal));
    if (wmStatusFailed(check))
        return check;
    const wmTileHeader* header = reinterpret_cast<const wmTileHeader*>(data);
    // One tile per location and layer; a second would be ambiguous to getTileAt, which returns the
    // first match. The header may be read here only because the check above passed.
    if (getTileAt(header->x, header->y, header->layer) != nullptr)
    {
        std::snprintf(m_refusal, sizeof(m_refusal), "tile: location (%d, %d) layer %d is taken",
                      header->x, header->y, header->layer);
        return kStatusFailure;
    }
    wmMeshTile* tile = nullptr;
    const NavStatus slot = takeTileSlot(lastRef, &tile);
    if (wmStatusFailed(slot))
        return slot;

    const unsigned int hash = ComputeTileHash(header->x, header->y, m_tileLutMask);
    // The slot has left the free list, so next can now link it at the head of its bucket's chain.
    tile->next = m_posLookup[hash];
    m_posLookup[hash] = tile;
    bindTileData(tile, data, dataSize, flags);
    connectNewTile(tile);
    if (result != nullptr)
        *result = getTileRef(tile);
    return kStatusSuccess;
}

wmMeshTile* wmNavMesh::getTileAt(int x, int y, int layer) const
{
    if (m_posLookup == nullptr)
        return nullptr;
    // Different locations can share a bucket, so the coordinates are compared in full.
    for (wmMeshTile* tile = m_posLookup[ComputeTileHash(x, y, m_tileLutMask)]; tile != nullptr;
         tile = tile->next)
    {
        if (tile->header != nullptr && tile->header->x == x && tile->header->y == y &&
            tile->header->layer == layer)
            return tile;
    }
    return nullptr;
}

// Layers of one location hash to the same bucket, so a single chain holds them all. The latest
// added comes first, and layers beyond maxTiles are dropped without notice.
int wmNavMesh::getTilesAt(int x, int y, const wmMeshTile** tiles, int maxTiles) const
{
    if (m_posLookup == nullptr)
        return 0;
    int count = 0;
    for (const wmMeshTile* tile = m_posLookup[ComputeTileHash(x, y, m_tileLutMask)];
         tile != nullptr && count < maxTiles; tile = tile->next)
    {
        if (tile->header != nullptr && tile->header->x == x && tile->header->y == y)
            tiles[count++] = tile;
    }
    return count;
}

// Sides go round in eighths starting at +x, and the opposite of a side is four further on. Side 2
// of tile (3, 5) is (3, 6); side 6 leads back.
int wmNavMesh::getNeighbourTilesAt(int x, int y, int side, const wmMeshTile** tiles,
                                   int maxTiles) const
{
    static const int kOffsets[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                       {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    if (side < 0 || side > 7)
        return 0;
    // A location beyond the range of tile coordinates holds no tile.
    const int64_t nx = int64_t(x) + kOffsets[side][0];
    // Widened before adding, since stepping past INT32_MAX in int would be signed overflow.
    const int64_t ny = int64_t(y) + kOffsets[side][1];
    if (nx < INT32_MIN || nx > INT32_MAX || ny < INT32_MIN || ny > INT32_MAX)
        return 0;
    return getTilesAt(int(nx), int(ny), tiles, maxTiles);
}

// Tiles lie on the x and z axes. floor, unlike a plain cast, keeps negative offsets apart: with
// origin 0 and width 32, x = -1 gives tile -1, not 0. Needs an initialised mesh, because the tile
// sizes are 0 before that.
void wmNavMesh::calcTileLoc(const float* pos, int* tx, int* ty) const
{
    *tx = int(std::floor((pos[0] - m_orig[0]) / m_tileWidth));
    *ty = int(std::floor((pos[2] - m_orig[2]) / m_tileHeight));
}

// Tests each part of the reference before using it, and writes the outputs only on success.
NavStatus wmNavMesh::getTileAndPolyByRef(wmPolyRef ref, const wmMeshTile** tile,
                                         const wmPoly** poly) const
{
    if (ref == 0)
        return kStatusFailure;
    unsigned int salt, tileIndex, polyIndex;
    decodePolyId(ref, &salt, &tileIndex, &polyIndex);
    if (tileIndex >= unsigned(m_maxTiles))
        return kStatusFailure | kStatusInvalidParam;
    const wmMeshTile* found = &m_tiles[tileIndex];
    // A differing salt means that the reference was made for another use of this slot.
    if (found->salt != salt || found->header == nullptr)
        return kStatusFailure | kStatusInvalidParam;
    if (polyIndex >= unsigned(found->header->polyCount))
        return kStatusFailure | kStatusInvalidParam;
    *tile = found;
    *poly = &found->polys[polyIndex];
    return kStatusSuccess;
}

// Neither salt nor indices are tested, so a bad reference would reach outside the arrays.
void wmNavMesh::getTileAndPolyByRefUnsafe(wmPolyRef ref, const wmMeshTile** tile,
                                          const wmPoly** poly) const
{
    unsigned int salt, tileIndex, polyIndex;
    decodePolyId(ref, &salt, &tileIndex, &polyIndex);
    *tile = &m_tiles[tileIndex];
    *poly = &m_tiles[tileIndex].polys[polyIndex];
}

bool wmNavMesh::isValidPolyRef(wmPolyRef ref) const
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    return !wmStatusFailed(getTileAndPolyByRef(ref, &tile, &poly));
}

// The tile must be an element of m_tiles, as its index comes from pointer subtraction. With 3 tile
// bits and 10 polygon bits, salt 1 in slot 2 gives 8192 + 2048 = 10240.
wmTileRef wmNavMesh::getTileRef(const wmMeshTile* tile) const
{
    if (tile == nullptr)
        return 0;
    return encodePolyId(tile->salt, unsigned(tile - m_tiles), 0);
}

// The polygon bits of a tile reference are 0, so a polygon's reference is this value OR its index.
wmPolyRef wmNavMesh::getPolyRefBase(const wmMeshTile* tile) const
{
    return getTileRef(tile);
}

int wmNavMesh::queryPolygonsInTile(const wmMeshTile* tile, const float* qmin, const float* qmax,
                                   wmPolyRef* polys, int maxPolys) const
{
    return queryPolygonsInTile(tile, qmin, qmax, nullptr, polys, maxPolys);
}

// With a tree, the test uses rounded boxes and may return a polygon lying slightly off the query
// box; without one, it uses exact vertex bounds. Matches beyond maxPolys are dropped, so a full
// array may be incomplete.
int wmNavMesh::queryPolygonsInTile(const wmMeshTile* tile, const float* qmin, const float* qmax,
                                   const wmQueryFilter* filter, wmPolyRef* polys,
                                   int maxPolys) const
{
    const wmPolyRef base = getPolyRefBase(tile);
    int count = 0;
    if (tile->bvTree != nullptr)
    {
        const wmTileHeader* header = tile->header;
        const float* tbmin = header->bmin;
        const float* tbmax = header->bmax;
        const float factor = header->bvQuantFactor;
        unsigned short bmin[3], bmax[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            const float low = wmClamp(qmin[axis], tbmin[axis], tbmax[axis]) - tbmin[axis];
            const float high = wmClamp(qmax[axis], tbmin[axis], tbmax[axis]) - tbmin[axis];
            // Rounding only widens the box: the low end goes down to an even number, the high end
            // up to an odd one. With factor 10, 0.37 becomes 3, then 2, and 0.52 becomes 6, then
            // 7.
            bmin[axis] = QuantiseCoordinate(factor * low) & 0xfffe;
            bmax[axis] = QuantiseCoordinate(factor * high + 1) | 1;
        }
        const wmBVTreeNode* node = tile->bvTree;
        const wmBVTreeNode* end = tile->bvTree + header->bvNodeCount;
        // Nodes are stored parent first, so the walk needs no stack. A negative i is the number of
        // nodes to skip with its subtree: -5 at node 2 leads to node 7. CheckTree made sure that
        // no skip passes the end.
        while (node < end)
        {
            const bool overlap = wmOverlapQuantBounds(bmin, bmax, node->bmin, node->bmax);
            const bool isLeaf = node->i >= 0;
            if (isLeaf && overlap && count < maxPolys)
            {
                const wmPolyRef ref = base | wmPolyRef(node->i);
                if (filter == nullptr || filter->passFilter(ref, tile, &tile->polys[node->i]))
                    polys[count++] = ref;
            }
            // A leaf moves on by one even on a miss, because its i is a polygon index and not a
            // skip.
            if (overlap || isLeaf)
                ++node;
            else
                node += -node->i;
        }
        return count;
    }

    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const wmPoly* poly = &tile->polys[i];
        // Keeps both branches alike: tree leaves name ground polygons only.
        if (poly->getType() == kPolyTypeOffMeshConnection)
            continue;
        float bmin[3], bmax[3];
        wmVcopy(bmin, &tile->verts[poly->verts[0] * 3]);
        wmVcopy(bmax, bmin);
        for (int k = 1; k < poly->vertCount; ++k)
        {
            wmVmin(bmin, &tile->verts[poly->verts[k] * 3]);
            wmVmax(bmax, &tile->verts[poly->verts[k] * 3]);
        }
        const wmPolyRef ref = base | wmPolyRef(i);
        if (wmOverlapBounds(qmin, qmax, bmin, bmax) && count < maxPolys &&
            (filter == nullptr || filter->passFilter(ref, tile, poly)))
            polys[count++] = ref;
    }
    return count;
}

// Candidates are chosen by their bounds, so the nearest point itself may lie outside the box. On
// equal distances the first candidate wins, and nearestPt stays untouched when there is none.
wmPolyRef wmNavMesh::findNearestPolyInTile(const wmMeshTile* tile, const float* center,
                                           const float* extents, float* nearestPt) const
{
    float bmin[3], bmax[3];
    wmVsub(bmin, center, extents);
    wmVadd(bmax, center, extents);
    wmPolyRef polys[kMaxQueriedPolys];
    const int count = queryPolygonsInTile(tile, bmin, bmax, polys, kMaxQueriedPolys);

    wmPolyRef nearest = 0;
    float nearestDistanceSqr = 0;
    // Strips salt and tile index from a reference, leaving the polygon index.
    const unsigned int polyMask = (1u << m_polyBits) - 1;
    for (int i = 0; i < count; ++i)
    {
        float closest[3];
        closestPointOnPolyInTile(tile, polys[i] & polyMask, center, closest);
        const float d = wmVdistSqr(center, closest);
        if (nearest == 0 || d < nearestDistanceSqr)
        {
            if (nearestPt != nullptr)
                wmVcopy(nearestPt, closest);
            nearestDistanceSqr = d;
            nearest = polys[i];
        }
    }
    return nearest;
}

// Splits the polygon into a fan around vertex 0: five vertices give triangles 0-1-2, 0-2-3 and
// 0-3-4. Meant for ground polygons, since with two vertices the loop does not run and closest
// stays unset.
void wmNavMesh::closestPointOnPolyInTile(const wmMeshTile* tile, unsigned int polyIndex,
                                         const float* pos, float* closest) const
{
    const wmPoly* poly = &tile->polys[polyIndex];
    const float* v0 = &tile->verts[poly->verts[0] * 3];
    float nearestDistanceSqr = 0;
    for (int i = 1; i + 1 < poly->vertCount; ++i)
    {
        float point[3];
        wmClosestPtPointTriangle(point, pos, v0, &tile->verts[poly->verts[i] * 3],
                                 &tile->verts[poly->verts[i + 1] * 3]);
        const float d = wmVdistSqr(pos, point);
        // The first triangle is taken unconditionally, as no distance is below the initial 0.
        if (i == 1 || d < nearestDistanceSqr)
        {
            wmVcopy(closest, point);
            nearestDistanceSqr = d;
        }
    }
}
