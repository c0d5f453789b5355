#pragma once

#include <cstddef>
#include <cstdint>

// The stored layouts of the navigation library: the set blob of a navigation mesh (a header and
// its tile entries, read byte by byte since entries are not aligned) and the tile data blob, which
// is used in place once checked (NavMeshDataCheck.h). Every value is little-endian.

typedef unsigned int wmPolyRef;
typedef unsigned int wmTileRef;

static const int kNavMeshVertsPerPoly = 6;
// Areas index the cost table of query filters.
static const int kNavMeshAreaCount = 32;
// Bytes "VAND" in file order.
static const int kNavMeshMagic = 0x444E4156;
static const int kNavMeshVersion = 13;
// Bytes "TESM" in file order.
static const int kNavMeshSetMagic = 0x4D534554;
static const int kNavMeshSetVersion = 1;

// A neighbour code with this bit faces the tile border on the side in its low bits.
static const unsigned short kNavMeshExtLink = 0x8000;
static const unsigned int kNavMeshNullLink = 0xffffffff;
// The side byte of a link or off-mesh record that stays inside its tile.
static const unsigned char kNavMeshInternalSide = 0xff;
// The edge byte of a link from a landing polygon into an off-mesh polygon.
static const unsigned char kNavMeshLandingEdge = 0xff;

// wmOffMeshConRecord flags.
static const unsigned char kOffMeshConBidirectional = 1;

// wmTileHeader flags.
static const int kTileHasHeightMesh = 1;

// The tile flags of addTile.
static const int kTileFreeData = 1;

// The link state word in vertex slot 4 of an off-mesh connection polygon.
static const unsigned short kLinkActive = 1 << 0;
static const unsigned short kLinkOccupied = 1 << 1;
static const unsigned short kLinkHasInstanceID = 1 << 2;
static const unsigned short kLinkHasCostOverride = 1 << 3;
static const int kOffMeshLinkStateSlot = 4;
static const int kOffMeshLinkDataSlot = 5;

enum wmPolyType
{
    kPolyTypeGround = 0,
    kPolyTypeOffMeshConnection = 1,
};

struct wmNavMeshParams
{
    float orig[3];
    float tileWidth;  // along x
    float tileHeight; // along z
    int maxTiles;     // sets the tile bits of references
    int maxPolys;     // per tile; sets the polygon bits
};

struct NavMeshSetHeader
{
    int magic;
    int version;
    int numTiles;
    wmNavMeshParams params;
};

// An entry whose reference or size is 0 carries no data; the next entry follows at once.
struct NavMeshTileEntry
{
    wmTileRef tileRef;
    int dataSize;
};

struct wmTileHeader
{
    int magic;
    int version;
    int x;
    int y;
    int layer;
    unsigned int userId; // not interpreted
    int polyCount;
    int vertCount;
    int maxLinkCount;
    int detailMeshCount;
    int detailVertCount;
    int detailTriCount;
    int bvNodeCount;
    int offMeshConCount;
    int offMeshBase; // index of the first off-mesh polygon
    int flags;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor;
};

struct wmPoly
{
    unsigned int firstLink; // written when the tile is added
    unsigned short verts[kNavMeshVertsPerPoly];
    // 0: wall; 1 to 0x7FFF: neighbour index + 1 in this tile; kNavMeshExtLink | side: tile border.
    unsigned short neis[kNavMeshVertsPerPoly];
    unsigned int flags;
    unsigned char vertCount;
    unsigned char areaAndType; // area in the low 6 bits, type in the high 2
    unsigned char unused[2];

    unsigned char getArea() const { return areaAndType & 0x3f; }
    unsigned char getType() const { return areaAndType >> 6; }
    void setArea(unsigned char area) { areaAndType = (areaAndType & 0xc0) | (area & 0x3f); }
    void setType(unsigned char type) { areaAndType = (areaAndType & 0x3f) | (type << 6); }
};

struct wmTileLink
{
    wmPolyRef ref;     // the target polygon
    unsigned int next; // the next link of the same polygon, or of the free list
    unsigned char edge;
    unsigned char side; // 0 to 7 across a tile border, kNavMeshInternalSide inside
    unsigned char bmin; // the covered part of the edge, in 1/255 steps
    unsigned char bmax;
};

// A detail triangle index below the polygon's vertex count names the polygon's vertex of that
// slot; otherwise detail vertex vertBase + index - vertex count.
struct wmDetailSubMesh
{
    unsigned int vertBase;
    unsigned int triBase;
    unsigned short vertCount;
    unsigned short triCount;
};

// A leaf (i >= 0) holds a polygon index; an escape node (i < 0) skips -i nodes when its box misses.
struct wmBVTreeNode
{
    unsigned short bmin[3];
    unsigned short bmax[3];
    int i;
};

struct wmOffMeshConRecord
{
    float pos[6]; // start, end
    float rad;
    float costOverride; // -1 when none
    unsigned short poly;
    unsigned char flags;
    unsigned char side; // 0 to 7: the end lies in that neighbour; kNavMeshInternalSide: here
    int userId;         // the instance ID
};

static_assert(sizeof(wmNavMeshParams) == 28);
static_assert(sizeof(NavMeshSetHeader) == 40);
static_assert(sizeof(NavMeshTileEntry) == 8);
static_assert(sizeof(wmTileHeader) == 104);
static_assert(offsetof(wmTileHeader, walkableHeight) == 64);
static_assert(offsetof(wmTileHeader, bvQuantFactor) == 100);
static_assert(sizeof(wmPoly) == 36);
static_assert(sizeof(wmTileLink) == 12);
static_assert(sizeof(wmDetailSubMesh) == 12);
static_assert(sizeof(wmBVTreeNode) == 16);
static_assert(sizeof(wmOffMeshConRecord) == 40);
static_assert(offsetof(wmOffMeshConRecord, userId) == 36);

// The size of a tile blob with the header's counts (assumed non-negative).
inline int64_t wmTileDataSize(const wmTileHeader& header)
{
    return int64_t(sizeof(wmTileHeader)) + int64_t(header.vertCount) * 12 +
           int64_t(header.polyCount) * int64_t(sizeof(wmPoly)) +
           int64_t(header.maxLinkCount) * int64_t(sizeof(wmTileLink)) +
           int64_t(header.detailMeshCount) * int64_t(sizeof(wmDetailSubMesh)) +
           int64_t(header.detailVertCount) * 12 + int64_t(header.detailTriCount) * 4 * 2 +
           int64_t(header.bvNodeCount) * int64_t(sizeof(wmBVTreeNode)) +
           int64_t(header.offMeshConCount) * int64_t(sizeof(wmOffMeshConRecord));
}
