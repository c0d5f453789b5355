/*
 * Builds navigation mesh writer inputs from axis-aligned rectangles and off-mesh connections. The
 * fixtures start from a default input, override the tile size where the layout needs it, and add
 * polygons through NavMeshSquare. They share no state, so each call builds its input anew.
 * AllNavMeshFixtures pairs seven of them with names; the walled grid, the linked squares and the
 * row are reached through their own functions.
 */
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

namespace
{
NavMeshOffMeshInput OffMesh(NavMeshPoint start, NavMeshPoint end, float radius, bool bidirectional,
                            int layer = 0)
{
    NavMeshOffMeshInput con;
    con.start = start;
    con.end = end;
    con.radius = radius;
    con.bidirectional = bidirectional;
    con.layer = layer;
    return con;
}
} // namespace

NavMeshPolygonInput NavMeshSquare(float x0, float z0, float x1, float z1, float y, int layer)
{
    NavMeshPolygonInput polygon;
    // Corners run (x0, z0), (x1, z0), (x1, z1), (x0, z1). Detail triangles refer to them as
    // vertices 0 to 3, so changing the order would break BridgeFixture.
    polygon.corners = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    polygon.layer = layer;
    return polygon;
}

NavMeshTileWriterInput FlatTileFixture()
{
    NavMeshTileWriterInput input;
    input.polygons = {NavMeshSquare(0, 0, 5, 5), NavMeshSquare(5, 0, 10, 5),
                      NavMeshSquare(0, 5, 5, 10), NavMeshSquare(5, 5, 10, 10)};
    return input;
}

NavMeshTileWriterInput PartialPortalFixture()
{
    NavMeshTileWriterInput input;
    input.polygons = {NavMeshSquare(0, 0, 10, 10), NavMeshSquare(10, 0, 20, 4),
                      NavMeshSquare(10, 4, 20, 10)};
    return input;
}

NavMeshTileWriterInput TwoLayersFixture()
{
    NavMeshTileWriterInput input;
    input.polygons = {NavMeshSquare(10, 0, 20, 10), NavMeshSquare(10, 4, 16, 10, 3, 1),
                      NavMeshSquare(0, 10, 10, 20, 3)};
    // The jump ends at (9.8, 10.2), which is in tile (0, 1). The deck's corner (10, 10) is within
    // its radius of 1, so both the deck and the platform are in reach.
    input.offMeshConnections = {OffMesh({14, 0, 2}, {14, 3, 6}, 0.5F, true),
                                OffMesh({11, 0, 9}, {9.8F, 3, 10.2F}, 1, true)};
    return input;
}

NavMeshTileWriterInput OffMeshLinksFixture()
{
    NavMeshTileWriterInput input;
    input.polygons = {NavMeshSquare(0, 0, 10, 4), NavMeshSquare(0, 4, 4, 10),
                      NavMeshSquare(10, 0, 20, 10)};
    // Connection 2 ends at (7, 7), 3 m from either polygon of its tile and far outside its radius
    // of 0.5.
    input.offMeshConnections = {
        OffMesh({1, 0, 1}, {2, 0, 8}, 0.5F, true), OffMesh({8, 0, 2}, {12, 0, 2}, 0.5F, false),
        OffMesh({2, 0, 2}, {7, 0, 7}, 0.5F, true), OffMesh({9, 0, 1}, {15, 0, 9}, 0.5F, true)};
    input.offMeshConnections[0].linkType = 7;
    return input;
}

NavMeshTileWriterInput BridgeFixture()
{
    NavMeshTileWriterInput input;
    NavMeshPolygonInput deck = NavMeshSquare(2, 4, 8, 6, 2);
    // These two vertices get indices 4 and 5, after the four corners. The first two triangles
    // cover x 2 to 5 and the other two x 5 to 8, meeting on the raised line from 4 to 5.
    deck.detailVerts = {{5, 2.5F, 4}, {5, 2.5F, 6}};
    deck.detailTris = {{0, 4, 5}, {0, 5, 3}, {4, 1, 2}, {4, 2, 5}};
    input.polygons = {NavMeshSquare(0, 0, 10, 10), deck};
    return input;
}

NavMeshTileWriterInput IslandWallsCorridorFixture()
{
    NavMeshTileWriterInput input;
    input.tileWidth = 20;
    input.tileHeight = 20;
    // The squares start at x 2, 4, 6 and 8, so neighbours share a whole edge and the corridor ends
    // at x = 10, short of the room at 12.
    for (int i = 0; i < 4; ++i)
        input.polygons.push_back(NavMeshSquare(2 + 2.0F * i, 2, 4 + 2.0F * i, 4));
    input.polygons.push_back(NavMeshSquare(12, 0, 16, 6));
    input.polygons.push_back(NavMeshSquare(15, 15, 18, 18));
    return input;
}

NavMeshTileWriterInput GridFixture()
{
    NavMeshTileWriterInput input;
    input.tileWidth = 12.5F;
    input.tileHeight = 12.5F;
    // Tile borders at 12.5 and 37.5 run through the middle of squares, while the one at 25 runs
    // between them.
    for (int z = 0; z < 50; ++z)
        for (int x = 0; x < 50; ++x)
            input.polygons.push_back(NavMeshSquare(float(x), float(z), float(x + 1), float(z + 1)));
    return input;
}

NavMeshTileWriterInput WalledGridFixture()
{
    NavMeshTileWriterInput input;
    input.tileWidth = 12.5F;
    input.tileHeight = 12.5F;
    for (int z = 0; z < 50; ++z)
    {
        for (int x = 0; x < 50; ++x)
        {
            // The first wall is open for z 40 to 50 and the second for z 0 to 10, so a path across
            // x must go up and then back down. Leaving out 40 squares per wall keeps 2420 of 2500.
            if ((x == 20 && z < 40) || (x == 35 && z >= 10))
                continue;
            NavMeshPolygonInput square =
                NavMeshSquare(float(x), float(z), float(x + 1), float(z + 1));
            square.area = (z >= 24 && z < 27) ? 1 : 0;
            input.polygons.push_back(square);
        }
    }
    return input;
}

NavMeshTileWriterInput LinkedSquaresFixture()
{
    NavMeshTileWriterInput input;
    // The gap from x 4 to 6 leaves the squares no common edge, so the link is their sole
    // connection. Its ends lie 0.5 m inside them.
    input.polygons = {NavMeshSquare(0, 0, 4, 4), NavMeshSquare(6, 0, 10, 4)};
    NavMeshOffMeshInput link;
    link.start = {3.5F, 0, 2};
    link.end = {6.5F, 0, 2};
    link.bidirectional = true;
    link.linkType = 7;
    input.offMeshConnections = {link};
    return input;
}

NavMeshTileWriterInput RowOfSquaresFixture(int count)
{
    NavMeshTileWriterInput input;
    // One unit wider than the row, so the last square ends inside the tile: a count of 3 gives
    // width 4 and squares up to x = 3.
    input.tileWidth = float(count) + 1;
    for (int i = 0; i < count; ++i)
        input.polygons.push_back(NavMeshSquare(float(i), 0, float(i + 1), 1));
    return input;
}

std::vector<NamedNavMeshFixture> AllNavMeshFixtures()
{
    return {{"FlatTile", FlatTileFixture()},
            {"PartialPortal", PartialPortalFixture()},
            {"TwoLayers", TwoLayersFixture()},
            {"OffMeshLinks", OffMeshLinksFixture()},
            {"Bridge", BridgeFixture()},
            {"IslandWallsCorridor", IslandWallsCorridorFixture()},
            {"Grid", GridFixture()}};
}
