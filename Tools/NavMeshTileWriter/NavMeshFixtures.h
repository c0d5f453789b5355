#pragma once

#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

#include <string>
#include <vector>

// Navigation mesh fixtures for tests, benchmarks and the fuzz corpus. Unless said otherwise the
// origin is 0, tiles are 10 x 10 and the ground lies at y = 0.

// The square from (x0, z0) to (x1, z1) at height y.
NavMeshPolygonInput NavMeshSquare(float x0, float z0, float x1, float z1, float y = 0,
                                  int layer = 0);

// One tile of four 5 x 5 squares.
NavMeshTileWriterInput FlatTileFixture();
// Tile (0, 0) one square; tile (1, 0) two squares split at z = 4, so that the shared border is
// one edge on the left and two on the right.
NavMeshTileWriterInput PartialPortalFixture();
// Tile (1, 0): the ground (layer 0) and a deck at y = 3 over x 10-16, z 4-10 (layer 1); tile
// (0, 1): a platform at y = 3. A ladder (off-mesh 0) climbs from the ground to the deck; a jump
// (off-mesh 1) leaves the ground for the platform in the (x - 1, y + 1) neighbour, its end
// 0.28 m from the deck's corner.
NavMeshTileWriterInput TwoLayersFixture();
// Tile (0, 0): an L of two polygons, x 0-10 by z 0-4 and x 0-4 by z 4-10 (the corner at (4, 4)
// lies inside the first one's edge); tile (1, 0): one square. Off-mesh connections: 0 inside
// tile 0, bidirectional; 1 into tile 1, one-way; 2 ending in the empty corner of tile 0; 3 into
// tile 1, bidirectional.
NavMeshTileWriterInput OffMeshLinksFixture();
// One tile: the ground square and a bridge deck at y = 2 over x 2-8, z 4-6 whose detail mesh
// rises to 2.5 along x = 5.
NavMeshTileWriterInput BridgeFixture();
// One 20 x 20 tile: a corridor of four 2 x 2 squares, a room on the tile's lower border and an
// island.
NavMeshTileWriterInput IslandWallsCorridorFixture();
// 50 x 50 unit squares in 4 x 4 tiles of 12.5 m: the squares on tile borders are cut in halves.
NavMeshTileWriterInput GridFixture();
// The grid with two walls, at x 20-21 for z below 40 and at x 35-36 from z 10 on, so that paths
// wind between them; the band z 24-27 is area 1.
NavMeshTileWriterInput WalledGridFixture();
// Two squares, x 0-4 and 6-10 by z 0-4, joined by one bidirectional off-mesh link of type 7 from
// (3.5, 0, 2) to (6.5, 0, 2).
NavMeshTileWriterInput LinkedSquaresFixture();
// The count of unit squares in a row along x, z 0-1, in one tile.
NavMeshTileWriterInput RowOfSquaresFixture(int count);

struct NamedNavMeshFixture
{
    std::string name;
    NavMeshTileWriterInput input;
};

std::vector<NamedNavMeshFixture> AllNavMeshFixtures();
