/*
 * Checks the bytes that WriteNavMesh produces by casting them back to their structures, without
 * loading them into a navigation mesh. The tests build an input or take a fixture, write it, and
 * compare the header, polygons, detail data, off-mesh records and set entries with numbers worked
 * out from the geometry, so a changed fixture needs new counts. The helpers at the top find the
 * header, vertices and polygons inside a tile, and the remaining blocks are located by continuing
 * the same packed order. Refused inputs are expected to make WriteNavMesh return false.
 */
#include "External/Walkmesh/NavMeshMath.h"
#include "NavMeshTestSupport.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <cstring>

namespace
{
const wmTileHeader& HeaderOf(const NavMeshTileBlob& tile)
{
    return *reinterpret_cast<const wmTileHeader*>(tile.bytes.data());
}

// Polygons follow the header and the vertices. A vertex takes 12 bytes, three floats, so with 9
// vertices the array starts 108 bytes after the header.
const wmPoly* PolysOf(const NavMeshTileBlob& tile)
{
    return reinterpret_cast<const wmPoly*>(tile.bytes.data() + sizeof(wmTileHeader) +
                                           size_t(HeaderOf(tile).vertCount) * 12);
}

const float* VertsOf(const NavMeshTileBlob& tile)
{
    return reinterpret_cast<const float*>(tile.bytes.data() + sizeof(wmTileHeader));
}

// Vertices are shared between polygons, so the corners are copied through the index list into a
// flat x, y, z list. Corner k starts at 3 * k and its z is at 3 * k + 2.
std::vector<float> PolyCorners(const NavMeshTileBlob& tile, int index)
{
    const wmPoly& poly = PolysOf(tile)[index];
    std::vector<float> corners;
    for (int k = 0; k < poly.vertCount; ++k)
        corners.insert(corners.end(), VertsOf(tile) + poly.verts[k] * 3,
                       VertsOf(tile) + poly.verts[k] * 3 + 3);
    return corners;
}

TEST(NavMeshTileWriterTest, FlatTileLayout)
{
    const NavMeshWriterOutput mesh = WriteFixture(FlatTileFixture());
    ASSERT_EQ(1u, mesh.tiles.size());
    const NavMeshTileBlob& tile = mesh.tiles[0];
    const wmTileHeader& h = HeaderOf(tile);
    EXPECT_EQ(kNavMeshMagic, h.magic);
    EXPECT_EQ(kNavMeshVersion, h.version);
    EXPECT_EQ(4, h.polyCount);
    EXPECT_EQ(9, h.vertCount); // welded corners of the 2 x 2 squares
    EXPECT_EQ(4, h.detailMeshCount);
    EXPECT_EQ(0, h.detailVertCount);
    EXPECT_EQ(8, h.detailTriCount); // one fan of two triangles each
    // A binary tree with one leaf for each of the 4 polygons has 2 * 4 - 1 = 7 nodes.
    EXPECT_EQ(7, h.bvNodeCount);
    EXPECT_EQ(4, h.offMeshBase);
    EXPECT_EQ(0, h.flags & kTileHasHeightMesh);
    EXPECT_FLOAT_EQ(0, h.bmin[0]);
    EXPECT_FLOAT_EQ(10, h.bmax[2]);
    EXPECT_EQ(int64_t(tile.bytes.size()), wmTileDataSize(h));
    // 8 internal links and 8 border edges, with no tile beyond.
    EXPECT_EQ(8, h.maxLinkCount);

    const wmPoly* polys = PolysOf(tile);
    int internal = 0, border = 0;
    for (int i = 0; i < h.polyCount; ++i)
    {
        const std::vector<float> corners = PolyCorners(tile, i);
        const float centre[3] = {corners[0] * 0.5F + corners[6] * 0.5F, 0,
                                 corners[2] * 0.5F + corners[8] * 0.5F};
        EXPECT_TRUE(wmPointInPolygon(centre, corners.data(), polys[i].vertCount));
        for (int k = 0; k < polys[i].vertCount; ++k)
        {
            // A code of 0 means no neighbour, the kNavMeshExtLink bit marks a tile border, and
            // another value names a polygon of the same tile. The 4 inner edges are seen from both
            // sides, which gives 8; the outline has 2 edges on each of its 4 sides, which gives
            // the other 8.
            const unsigned short code = polys[i].neis[k];
            internal += code != 0 && (code & kNavMeshExtLink) == 0;
            border += (code & kNavMeshExtLink) != 0;
        }
    }
    EXPECT_EQ(8, internal);
    EXPECT_EQ(8, border);

    NavMeshSetHeader header;
    std::memcpy(&header, mesh.set.data(), sizeof(header));
    EXPECT_EQ(kNavMeshSetMagic, header.magic);
    EXPECT_EQ(1, header.numTiles);
    EXPECT_EQ(1, header.params.maxTiles);
    EXPECT_EQ(4, header.params.maxPolys);
    NavMeshTileEntry entry;
    std::memcpy(&entry, mesh.set.data() + sizeof(header), sizeof(entry));
    EXPECT_EQ(NavMeshWriterPolyRef(header.params, 0, 0), entry.tileRef);
    EXPECT_EQ(int(tile.bytes.size()), entry.dataSize);
    EXPECT_EQ(sizeof(header) + sizeof(entry) + tile.bytes.size(), mesh.set.size());
}

TEST(NavMeshTileWriterTest, WindingBorderCodesAndCuts)
{
    // A clockwise and a counter-clockwise square, and a square across the border at x = 10.
    NavMeshTileWriterInput input;
    NavMeshPolygonInput turned = NavMeshSquare(0, 0, 2, 2);
    std::reverse(turned.corners.begin(), turned.corners.end());
    input.polygons = {NavMeshSquare(3, 0, 5, 2), turned, NavMeshSquare(8, 4, 12, 6)};
    const NavMeshWriterOutput mesh = WriteFixture(input);
    ASSERT_EQ(2u, mesh.tiles.size());
    for (const NavMeshTileBlob& tile : mesh.tiles)
    {
        for (int i = 0; i < HeaderOf(tile).polyCount; ++i)
        {
            const std::vector<float> c = PolyCorners(tile, i);
            EXPECT_GT(wmTriArea2D(&c[0], &c[3], &c[6]), 0) << "tile " << tile.x << " poly " << i;
        }
    }
    // The cut halves face each other across the border.
    const wmPoly& left = PolysOf(mesh.tiles[0])[2];
    const wmPoly& right = PolysOf(mesh.tiles[1])[0];
    // The two whole squares come first in tile 0, which puts the cut half at index 2, while tile 1
    // holds just the other half. The low bits of a border code give the side: 0 faces +x from the
    // left half, and 4 is the opposite side, facing -x.
    int leftSides = 0, rightSides = 0;
    for (int k = 0; k < 4; ++k)
    {
        leftSides += left.neis[k] == (kNavMeshExtLink | 0);
        rightSides += right.neis[k] == (kNavMeshExtLink | 4);
    }
    EXPECT_EQ(1, leftSides);
    EXPECT_EQ(1, rightSides);
    EXPECT_FLOAT_EQ(10, HeaderOf(mesh.tiles[1]).bmin[0]);
}

TEST(NavMeshTileWriterTest, EdgeInsertionAndSplitting)
{
    // The corner (4, 4) of the upper polygon lies inside the lower one's top edge; an octagon
    // splits into pieces of at most 6 corners.
    const NavMeshWriterOutput lShape = WriteFixture(OffMeshLinksFixture());
    const wmPoly& lower = PolysOf(lShape.tiles[0])[0];
    EXPECT_EQ(5, lower.vertCount);
    // Code 2 stands for polygon 1, because 0 is taken by "no neighbour". One of the 5 edges
    // carries it: the inserted corner divides the top edge, and the upper polygon touches one part
    // of it.
    int shared = 0;
    for (int k = 0; k < lower.vertCount; ++k)
        shared += lower.neis[k] == 2;
    EXPECT_EQ(1, shared);

    NavMeshTileWriterInput input;
    NavMeshPolygonInput octagon;
    for (int k = 0; k < 8; ++k)
    {
        const float angle = float(k) * 0.785398F;
        octagon.corners.push_back({5 + 3 * std::cos(angle), 0, 5 + 3 * std::sin(angle)});
    }
    input.polygons = {NavMeshSquare(0, 0, 1, 1)};
    std::string error;
    NavMeshWriterOutput refused;
    NavMeshTileWriterInput tooMany = input;
    tooMany.polygons.push_back(octagon);
    // An input polygon of 8 corners is expected to be refused. The hexagon below differs: it comes
    // in with 6 corners and passes that number through insertion.
    EXPECT_FALSE(WriteNavMesh(tooMany, &refused, &error));

    // Inserted corners past 6 split the polygon: a hexagon gets one more corner on an edge.
    NavMeshPolygonInput hexagon;
    hexagon.corners = {{0, 0, 4}, {2, 0, 0}, {6, 0, 0}, {8, 0, 4}, {6, 0, 8}, {2, 0, 8}};
    // The square's corners at x = 3 and x = 5 lie on the hexagon's edge from (6, 8) to (2, 8), so
    // the hexagon reaches 6 + 2 = 8 corners. One cut repeats its two ends, leaving 10 corners for
    // two pieces of at most 6; with the square that makes 3 polygons.
    input.polygons = {hexagon, NavMeshSquare(3, 8, 5, 9)};
    const NavMeshWriterOutput split = WriteFixture(input);
    const wmTileHeader& h = HeaderOf(split.tiles[0]);
    EXPECT_EQ(3, h.polyCount);
    for (int i = 0; i < h.polyCount; ++i)
        EXPECT_LE(PolysOf(split.tiles[0])[i].vertCount, 6);
}

TEST(NavMeshTileWriterTest, RefusedInput)
{
    // The corner (1, 1) lies inside the triangle of the other three, so the outline turns inwards
    // there.
    NavMeshPolygonInput concave;
    concave.corners = {{0, 0, 0}, {4, 0, 0}, {1, 0, 1}, {0, 0, 4}};
    NavMeshPolygonInput flat;
    flat.corners = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    NavMeshPolygonInput detailAcross = NavMeshSquare(8, 0, 12, 2);
    detailAcross.detailTris = {{0, 1, 2}};
    NavMeshPolygonInput twoCorners;
    twoCorners.corners = {{0, 0, 0}, {1, 0, 0}};
    // With tiles 10 wide, x = 1 falls in tile 0 and x = 25 in tile 2, so the end is not in a
    // neighbouring tile.
    NavMeshOffMeshInput far;
    far.start = {1, 0, 1};
    far.end = {25, 0, 1};
    const struct
    {
        const char* name;
        std::vector<NavMeshPolygonInput> polygons;
        std::vector<NavMeshOffMeshInput> offMesh;
    } cases[] = {{"non-convex", {concave}, {}},
                 {"degenerate", {flat}, {}},
                 {"detail across a border", {detailAcross}, {}},
                 {"two corners", {twoCorners}, {}},
                 {"off-mesh end two tiles away", {NavMeshSquare(0, 0, 2, 2)}, {far}}};
    for (const auto& c : cases)
    {
        NavMeshTileWriterInput input;
        input.polygons = c.polygons;
        input.offMeshConnections = c.offMesh;
        NavMeshWriterOutput output;
        std::string error;
        EXPECT_FALSE(WriteNavMesh(input, &output, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(NavMeshTileWriterTest, OffMeshPolygonsAndReferences)
{
    const NavMeshWriterOutput mesh = WriteFixture(OffMeshLinksFixture());
    ASSERT_EQ(2u, mesh.tiles.size());
    const wmTileHeader& h = HeaderOf(mesh.tiles[0]);
    EXPECT_EQ(4, h.offMeshConCount);
    EXPECT_EQ(h.offMeshBase + 4, h.polyCount);
    const wmOffMeshConRecord* records = reinterpret_cast<const wmOffMeshConRecord*>(
        mesh.tiles[0].bytes.data() + mesh.tiles[0].bytes.size() - 4 * sizeof(wmOffMeshConRecord));
    // The side tells where a connection lands: 1 and 3 leave through side 0 into the tile at +x,
    // the other two stay in their own tile.
    const int expectedSides[4] = {kNavMeshInternalSide, 0, kNavMeshInternalSide, 0};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(h.offMeshBase + i, records[i].poly);
        EXPECT_EQ(expectedSides[i], records[i].side);
        EXPECT_FLOAT_EQ(-1, records[i].costOverride);
        EXPECT_EQ(NavMeshWriterPolyRef(mesh.params, 0, unsigned(h.offMeshBase + i)),
                  mesh.offMeshRefs[i]);
        const wmPoly& poly = PolysOf(mesh.tiles[0])[h.offMeshBase + i];
        EXPECT_EQ(kPolyTypeOffMeshConnection, poly.getType());
        EXPECT_EQ(2, poly.vertCount);
    }
    EXPECT_EQ(7, PolysOf(mesh.tiles[0])[h.offMeshBase].verts[kOffMeshLinkDataSlot]);
    EXPECT_EQ(kOffMeshConBidirectional, records[0].flags);
    EXPECT_EQ(0, records[1].flags);
}

TEST(NavMeshTileWriterTest, BridgeDetailMesh)
{
    const NavMeshWriterOutput mesh = WriteFixture(BridgeFixture());
    const NavMeshTileBlob& tile = mesh.tiles[0];
    const wmTileHeader& h = HeaderOf(tile);
    EXPECT_EQ(kTileHasHeightMesh, h.flags & kTileHasHeightMesh);
    EXPECT_EQ(2, h.detailVertCount);
    EXPECT_EQ(2 + 4, h.detailTriCount);
    EXPECT_FLOAT_EQ(2.5F, h.bmax[1]);
    // After the polygons come maxLinkCount link slots, then the detail meshes, the detail vertices
    // of 12 bytes and the detail triangles of four unsigned shorts. Each pointer here starts where
    // the block before it ends, so a change in the order breaks them all.
    const wmDetailSubMesh* meshes = reinterpret_cast<const wmDetailSubMesh*>(
        reinterpret_cast<const unsigned char*>(PolysOf(tile) + h.polyCount) +
        size_t(h.maxLinkCount) * sizeof(wmTileLink));
    EXPECT_EQ(2, meshes[1].vertCount);
    EXPECT_EQ(4, meshes[1].triCount);
    // The deck's triangles name its corners by their final slots: each triangle keeps its area
    // after the writer turned the deck round.
    const unsigned short* tris = reinterpret_cast<const unsigned short*>(
        reinterpret_cast<const unsigned char*>(meshes + h.detailMeshCount) +
        size_t(h.detailVertCount) * 12);
    const float* detailVerts = reinterpret_cast<const float*>(meshes + h.detailMeshCount);
    const std::vector<float> corners = PolyCorners(tile, 1);
    float total = 0;
    for (unsigned t = 0; t < meshes[1].triCount; ++t)
    {
        const unsigned short* tri = &tris[(meshes[1].triBase + t) * 4];
        const float* p[3];
        // An index below 4 is a corner of the deck polygon; otherwise index - 4 counts the detail
        // vertices, so 5 means the second one. No base is added, because both detail vertices of
        // the tile belong to the deck.
        for (int k = 0; k < 3; ++k)
            p[k] = tri[k] < 4 ? &corners[tri[k] * 3] : &detailVerts[(tri[k] - 4) * 3];
        // wmTriArea2D gives twice the signed area in the x-z plane, hence the half and the
        // absolute value. Wrong corner slots could make triangles overlap or leave gaps, and the
        // sum would then miss 12.
        total += std::fabs(wmTriArea2D(p[0], p[1], p[2])) * 0.5F;
    }
    EXPECT_NEAR(12, total, 1e-4);
}

TEST(NavMeshTileWriterTest, GridTiles)
{
    const NavMeshWriterOutput mesh = WriteFixture(GridFixture());
    ASSERT_EQ(16u, mesh.tiles.size());
    int polys = 0;
    for (size_t i = 0; i < mesh.tiles.size(); ++i)
    {
        EXPECT_EQ(NavMeshWriterPolyRef(mesh.params, unsigned(i), 0), mesh.tiles[i].ref);
        // Tiles come row by row with x running fastest: tile 6 is at x = 2, y = 1.
        EXPECT_EQ(int(i % 4), mesh.tiles[i].x);
        EXPECT_EQ(int(i / 4), mesh.tiles[i].y);
        polys += HeaderOf(mesh.tiles[i]).polyCount;
    }
    // The borders at 12.5 and 37.5 cut a column and a row of 50 squares each in two (those at
    // both in four); the one at 25 runs between squares.
    EXPECT_EQ(2500 + 2 * 50 * 2 + 4, polys);
    EXPECT_EQ(16, mesh.params.maxTiles);
    // Each tile holds 12 whole squares and a half along each axis, so 13 * 13 = 169 pieces, and
    // 256 is the next power of two. 16 * 169 = 2704 agrees with the sum above.
    EXPECT_EQ(256, mesh.params.maxPolys);
}
} // namespace
