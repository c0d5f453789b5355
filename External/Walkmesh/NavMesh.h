#pragma once

#include "External/Walkmesh/NavMeshFormat.h"
#include "External/Walkmesh/NavStatus.h"

class wmQueryFilter;

// One loaded tile: pointers into its checked blob. A slot is live while its header is set.
struct wmMeshTile
{
    unsigned int salt;
    unsigned int linksFreeList; // kNavMeshNullLink when every link is taken
    wmTileHeader* header;
    wmPoly* polys;
    float* verts;
    wmTileLink* links;
    wmDetailSubMesh* detailMeshes;
    float* detailVerts;
    unsigned char* detailTris;
    wmBVTreeNode* bvTree; // null when the tile has no tree
    wmOffMeshConRecord* offMeshCons;
    unsigned char* data;
    int dataSize;
    int flags;        // kTileFreeData: the tile owns its blob
    wmMeshTile* next; // in its lookup chain or in the free list
};

// The tile container of a navigation mesh: tiles of convex polygons named by polygon references
// (salt, tile index and polygon index packed into 32 bits), linked inside tiles, across borders,
// between layers and over off-mesh connections. Every blob is checked before the mesh keeps a
// pointer into it; a refused one leaves its reason in getRefusal(). The mesh is used from one
// thread. Its fields are plain so that the queries built on it can read them.
class wmNavMesh
{
public:
    wmNavMesh();
    ~wmNavMesh();
    wmNavMesh(const wmNavMesh&) = delete;
    wmNavMesh& operator=(const wmNavMesh&) = delete;

    NavStatus init(const wmNavMeshParams* params, int maxTiles);
    // Loads a set blob: its tiles are copied and owned by the mesh.
    NavStatus init_tiles(const unsigned char* data, int dataSize);
    // Adds a tile blob in place; with kTileFreeData the mesh frees it. A last reference other than
    // 0 puts the tile back in its slot with its salt, so references stored earlier stay valid.
    NavStatus addTile(unsigned char* data, int dataSize, int flags, wmTileRef lastRef,
                      wmTileRef* result);

    wmMeshTile* getTileAt(int x, int y, int layer) const;
    int getTilesAt(int x, int y, const wmMeshTile** tiles, int maxTiles) const;
    int getNeighbourTilesAt(int x, int y, int side, const wmMeshTile** tiles, int maxTiles) const;
    int getMaxTiles() const { return m_maxTiles; }
    const wmMeshTile* getTile(int index) const { return &m_tiles[index]; }
    void calcTileLoc(const float* pos, int* tx, int* ty) const;

    NavStatus getTileAndPolyByRef(wmPolyRef ref, const wmMeshTile** tile,
                                  const wmPoly** poly) const;
    // For references the caller has validated.
    void getTileAndPolyByRefUnsafe(wmPolyRef ref, const wmMeshTile** tile,
                                   const wmPoly** poly) const;
    bool isValidPolyRef(wmPolyRef ref) const;
    wmTileRef getTileRef(const wmMeshTile* tile) const;
    wmPolyRef getPolyRefBase(const wmMeshTile* tile) const;
    wmPolyRef encodePolyId(unsigned int salt, unsigned int tileIndex, unsigned int polyIndex) const
    {
        return (salt << (m_polyBits + m_tileBits)) | (tileIndex << m_polyBits) | polyIndex;
    }
    void decodePolyId(wmPolyRef ref, unsigned int* salt, unsigned int* tileIndex,
                      unsigned int* polyIndex) const
    {
        *salt = (ref >> (m_polyBits + m_tileBits)) & ((1u << m_saltBits) - 1);
        *tileIndex = (ref >> m_polyBits) & ((1u << m_tileBits) - 1);
        *polyIndex = ref & ((1u << m_polyBits) - 1);
    }

    // The ground polygons whose bounds overlap the box, at most maxPolys; returns their count.
    int queryPolygonsInTile(const wmMeshTile* tile, const float* qmin, const float* qmax,
                            wmPolyRef* polys, int maxPolys) const;
    // ... only those passing the filter (null: all).
    int queryPolygonsInTile(const wmMeshTile* tile, const float* qmin, const float* qmax,
                            const wmQueryFilter* filter, wmPolyRef* polys, int maxPolys) const;
    // The ground polygon nearest to the centre within the box, 0 when none.
    wmPolyRef findNearestPolyInTile(const wmMeshTile* tile, const float* center,
                                    const float* extents, float* nearestPt) const;
    void closestPointOnPolyInTile(const wmMeshTile* tile, unsigned int polyIndex, const float* pos,
                                  float* closest) const;

    NavStatus occupyOffMeshLink(wmPolyRef ref, bool occupied);
    NavStatus activateOffMeshLink(wmPolyRef ref, bool active);
    NavStatus getOffMeshPoly4thVertFlags(wmPolyRef ref, unsigned short* flags) const;
    NavStatus getOffMeshPoly5thVertData(wmPolyRef ref, unsigned short* data) const;
    NavStatus setOffMeshPolyInstanceID(wmPolyRef ref, int instanceID);
    NavStatus getOffMeshLinkInstanceIDByRef(wmPolyRef ref, int* instanceID) const;
    NavStatus setOffMeshPolyCostOverride(wmPolyRef ref, float cost);
    NavStatus getOffMeshConnectionPolyEndPoints(wmPolyRef prevRef, wmPolyRef polyRef,
                                                float* startPos, float* endPos) const;

    unsigned int getChangeStamp() const { return m_changeStamp; }
    // Why the last refused blob was refused, one line; empty when nothing was refused.
    const char* getRefusal() const { return m_refusal; }

    wmNavMeshParams m_params;
    float m_orig[3];
    float m_tileWidth;
    float m_tileHeight;
    int m_maxTiles;
    int m_tileLutSize;
    int m_tileLutMask;
    int m_loadedTileCount;
    wmMeshTile** m_posLookup;
    wmMeshTile* m_nextFree;
    wmMeshTile* m_tiles;
    unsigned int m_saltBits;
    unsigned int m_tileBits;
    unsigned int m_polyBits;
    // Grows with every change of a link's activation or cost; skips 0, which marks a stale
    // corridor.
    unsigned int m_changeStamp;
    char m_refusal[192];

private:
    NavStatus refuse(NavStatus status, const char* reason);
    NavStatus takeTileSlot(wmTileRef lastRef, wmMeshTile** slot);
    void bindTileData(wmMeshTile* tile, unsigned char* data, int dataSize, int flags);
    void connectNewTile(wmMeshTile* tile);
    void connectIntLinks(wmMeshTile* tile);
    void connectIntOffMeshLinks(wmMeshTile* tile);
    void connectExtLinks(wmMeshTile* tile, wmMeshTile* target, int side);
    void connectExtOffMeshLinks(wmMeshTile* tile, wmMeshTile* target, int side);
    int findConnectingPolys(const float* va, const float* vb, const wmMeshTile* tile, int side,
                            wmPolyRef* con, float* conarea, int maxcon) const;
    NavStatus getOffMeshPoly(wmPolyRef ref, const wmMeshTile** tile, const wmPoly** poly) const;
    NavStatus getOffMeshPolySlot(wmPolyRef ref, int slot, unsigned short* value) const;
    NavStatus getOffMeshRecord(wmPolyRef ref, wmPoly** poly, wmOffMeshConRecord** record) const;
    void bumpChangeStamp();
};

// A new empty mesh, or null when allocation fails.
wmNavMesh* wmAllocNavMesh();
// Frees the owned tile blobs, the lookup table, the tile array and the mesh; null is ignored.
void wmFreeNavMesh(wmNavMesh* mesh);
