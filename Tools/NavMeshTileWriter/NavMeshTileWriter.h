#pragma once

#include "External/Walkmesh/NavMeshFormat.h"
#include "External/Walkmesh/NavStatus.h"

#include <array>
#include <string>
#include <vector>

// The navigation tile writer: convex polygons in world space (y up) in, the set blob of a
// navigation mesh and its tile blobs out, exactly in the library's stored layouts. Nothing in the
// engine bakes navigation meshes; tests, benchmarks and the fuzz corpus make theirs here.
//
// Polygons are turned to the library's winding, cut at tile borders, their corners welded, a
// corner lying on another polygon's edge inserted into that edge, split wherever a polygon would
// exceed 6 corners, and every edge coded (neighbour, tile border or wall). Off-mesh connections
// go into the tile of their start.

typedef std::array<float, 3> NavMeshPoint;

struct NavMeshPolygonInput
{
    std::vector<NavMeshPoint> corners; // 3 to 6, convex, either winding
    unsigned char area = 0;            // 0 to 31
    unsigned int flags = 1;
    int layer = 0;
    // Optional heights: triangles over the corners (0 to corner count - 1) and the detail
    // vertices after them. A polygon with detail must lie inside one tile.
    std::vector<NavMeshPoint> detailVerts;
    std::vector<std::array<unsigned short, 3>> detailTris;
};

struct NavMeshOffMeshInput
{
    NavMeshPoint start;
    NavMeshPoint end;
    float radius = 0.5F;
    bool bidirectional = false;
    unsigned char area = 0;
    unsigned int flags = 1;
    unsigned short linkType = 0; // vertex slot 5
    int layer = 0;               // the layer of the tile holding it, at its start
};

struct NavMeshTileWriterInput
{
    NavMeshPoint origin = {0, 0, 0};
    float tileWidth = 10;  // along x
    float tileHeight = 10; // along z
    float walkableHeight = 2;
    float walkableRadius = 0.5F;
    float walkableClimb = 0.5F;
    std::vector<NavMeshPolygonInput> polygons;
    std::vector<NavMeshOffMeshInput> offMeshConnections;
    int linkCapacity = -1; // per tile; -1: room for every link the library makes
    bool buildTree = true;
};

struct NavMeshTileBlob
{
    int x = 0;
    int y = 0;
    int layer = 0;
    wmTileRef ref = 0;
    std::vector<unsigned char> bytes;
};

struct NavMeshWriterOutput
{
    wmNavMeshParams params = {};
    std::vector<NavMeshTileBlob> tiles; // in set order: by y, x, then layer
    std::vector<unsigned char> set;
    // The reference of every off-mesh connection's polygon, in input order.
    std::vector<wmPolyRef> offMeshRefs;
};

// False with the reason in *error for input the library cannot take (a non-convex or degenerate
// polygon, too many corners, detail on a cut polygon, an off-mesh end beyond the neighbours).
bool WriteNavMesh(const NavMeshTileWriterInput& input, NavMeshWriterOutput* output,
                  std::string* error);

// A set blob of the given parameters holding the tiles as its entries.
std::vector<unsigned char> AssembleNavMeshSet(const wmNavMeshParams& params,
                                              const std::vector<NavMeshTileBlob>& tiles);

// The reference of polygon polyIndex in tile tileIndex (salt 1) for the parameters' bits.
wmPolyRef NavMeshWriterPolyRef(const wmNavMeshParams& params, unsigned int tileIndex,
                               unsigned int polyIndex);
