/*
 * Checks the parts of wmNavMeshQuery around the path search: node pool set-up, filters and costs,
 * heights, closest points and box queries. Each test loads a mesh from a fixture, makes a query on
 * it and compares results with values worked out from the fixture's geometry. Outputs are often
 * preset to odd values, to tell written results from untouched ones. The last test runs a whole
 * chain, from nearest polygons through a path to the wall and movement queries, and expects no
 * allocation after set-up.
 */
#include "External/Walkmesh/NavMeshQuery.h"
#include "NavMeshAllocCounter.h"
#include "NavMeshTestSupport.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <cmath>
#include <limits>

namespace
{
// Pairs with wmAllocNavMeshQuery; the default delete would not return the query through its own
// free function.
struct NavMeshQueryDeleter
{
    void operator()(wmNavMeshQuery* query) const { wmFreeNavMeshQuery(query); }
};
typedef std::unique_ptr<wmNavMeshQuery, NavMeshQueryDeleter> NavMeshQueryPtr;

// Uses EXPECT because the fatal ASSERT macros only work in functions that return void. The mesh
// must outlive the query, which keeps working on it through the pointer given here.
NavMeshQueryPtr MakeQuery(const wmNavMesh& mesh, int nodes = 256)
{
    NavMeshQueryPtr query(wmAllocNavMeshQuery());
    EXPECT_EQ(kStatusSuccess, query->init(&mesh, nodes));
    return query;
}

TEST(wmNavMeshQueryTest, InitPools)
{
    NavMeshPtr mesh = LoadSet(WriteFixture(FlatTileFixture()).set);
    NavMeshQueryPtr query(wmAllocNavMeshQuery());
    // The accepted node counts run from 1 to 65535; the next line tries the first value above that
    // range.
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam, query->init(mesh.get(), 0));
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam, query->init(mesh.get(), 65536));
    ASSERT_EQ(kStatusSuccess, query->init(mesh.get(), 100));
    EXPECT_EQ(100, query->getNodePool()->getMaxNodes());
    EXPECT_EQ(32, query->getNodePool()->getHashSize());
    const wmNodePool* pool = query->getNodePool();
    // A smaller request keeps the pool of 100, so pool is still valid here. The request for 200
    // outgrows it, and pool must not be used after that.
    ASSERT_EQ(kStatusSuccess, query->init(mesh.get(), 50));
    EXPECT_EQ(pool, query->getNodePool()); // large enough: kept
    ASSERT_EQ(kStatusSuccess, query->init(mesh.get(), 200));
    EXPECT_EQ(200, query->getNodePool()->getMaxNodes());
    // Allocated before the failing counter exists, so that the allocations refused are those of
    // init and not that of the query object.
    NavMeshQueryPtr starved(wmAllocNavMeshQuery());
    {
        // An allowance of 0 makes the first allocation fail. The inner block limits this to the
        // one init call.
        NavMeshAllocCounter failing(0);
        EXPECT_EQ(kStatusFailure | kStatusOutOfMemory, starved->init(mesh.get(), 10));
    }
}

TEST(wmNavMeshQueryTest, Filters)
{
    const NavMeshWriterOutput written = WriteFixture(OffMeshLinksFixture());
    NavMeshPtr mesh = LoadSet(written.set);
    NavMeshQueryPtr query = MakeQuery(*mesh);
    const wmPolyRef ground = PolyAt(*mesh, 5, 0, 2);
    const wmPolyRef link = written.offMeshRefs[0];
    wmQueryFilter all;
    // Includes only flag 2, while the ground polygon has flag 1: 1 & 2 = 0, so it is refused
    // without any exclude flag being set.
    const wmQueryFilter none = wmQueryFilter::createFilterForIncludeFlags(2);
    EXPECT_EQ(0u, none.getExcludeFlags());
    EXPECT_TRUE(query->passFilter(ground, &all));
    EXPECT_FALSE(query->passFilter(ground, &none));
    wmQueryFilter excluding;
    // The default filter includes the polygon, so the refusal below shows that an exclude flag
    // beats an include flag.
    excluding.setExcludeFlags(1);
    EXPECT_FALSE(query->passFilter(ground, &excluding));
    EXPECT_FALSE(query->passFilter(0, &all));
    // An inactive off-mesh link fails every filter.
    EXPECT_FALSE(query->passFilter(link, &all));
    mesh->activateOffMeshLink(link, true);
    EXPECT_TRUE(query->passFilter(link, &all));
    EXPECT_EQ(1u, query->getPolygonFlags(ground));
    // An invalid reference gives all bits set, not 0, so a caller that only tests for a flag would
    // find it.
    EXPECT_EQ(0xffffu, query->getPolygonFlags(0));

    const float a[3] = {0, 0, 0};
    const float b[3] = {3, 0, 4};
    // The link polygon is of area 0. From a to b is sqrt(9 + 16) = 5, so at a cost of 2 the
    // expected value is 10.
    all.setAreaCost(0, 2);
    const wmMeshTile* tile;
    const wmPoly* poly;
    mesh->getTileAndPolyByRef(link, &tile, &poly);
    EXPECT_FLOAT_EQ(10, all.getCost(a, b, poly));
    EXPECT_FLOAT_EQ(10, GetCost(a, b, tile, poly, &all));
    mesh->setOffMeshPolyCostOverride(link, 7);
    // The override replaces the area cost and does not multiply it: 5 * 7 = 35, not 70.
    EXPECT_FLOAT_EQ(35, GetCost(a, b, tile, poly, &all));
    all.setOverSize(0.5F);
    EXPECT_FLOAT_EQ(0.5F, all.getOverSize());
}

TEST(wmNavMeshQueryTest, Heights)
{
    NavMeshPtr mesh = LoadSet(WriteFixture(BridgeFixture()).set);
    NavMeshQueryPtr query = MakeQuery(*mesh);
    const wmMeshTile* tile = mesh->getTile(0);
    const wmPolyRef base = mesh->getPolyRefBase(tile);
    // The y of each position plays no part: ground is asked at y = 7 and still gives 0. The deck
    // rises from 2 at its edge x = 2 to 2.5 at x = 5, so half way, at x = 3.5, it is 2 + 0.25 =
    // 2.25.
    const struct
    {
        const char* name;
        wmPolyRef ref;
        float pos[3];
        NavStatus status;
        float height;
    } cases[] = {
        {"ground", base | 0, {1, 7, 1}, kStatusSuccess, 0},
        {"deck at its rise", base | 1, {5, 0, 5}, kStatusSuccess, 2.5F},
        {"deck half way up", base | 1, {3.5F, 0, 5}, kStatusSuccess, 2.25F},
        {"beside the deck", base | 1, {9, 0, 5}, kStatusFailure | kStatusInvalidParam, 0},
        {"no polygon", base | 7, {1, 0, 1}, kStatusFailure | kStatusInvalidParam, 0},
        {"NaN",
         base | 0,
         {std::numeric_limits<float>::quiet_NaN(), 0, 1},
         kStatusFailure | kStatusInvalidParam,
         0},
    };
    for (const auto& c : cases)
    {
        float height = -100;
        EXPECT_EQ(c.status, query->getPolyHeight(c.ref, c.pos, &height)) << c.name;
        // The height is compared only on success; a failed call makes no promise here about the
        // output.
        if (c.status == kStatusSuccess)
        {
            EXPECT_NEAR(c.height, height, 1e-4) << c.name;
        }
    }
    float height;
    const float onDeck[3] = {5, 0, 5};
    // The same point gave 2.5 through getPolyHeight, which follows the finer surface of the deck;
    // this call uses only the polygon's own vertices.
    EXPECT_EQ(kStatusSuccess, query->getNavMeshPolyHeight(tile, &tile->polys[1], onDeck, &height));
    EXPECT_FLOAT_EQ(2, height); // the polygon's own fan is flat
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              query->getNavMeshPolyHeight(tile, &tile->polys[1], onDeck, nullptr));
    const float beside[3] = {9, 0, 5};
    // A position outside the polygon gives a bare failure here, whereas getPolyHeight adds the
    // invalid parameter detail.
    EXPECT_EQ(kStatusFailure, query->getNavMeshPolyHeight(tile, &tile->polys[1], beside, &height));
}

TEST(wmNavMeshQueryTest, OffMeshHeightsAndClosestPoints)
{
    const NavMeshWriterOutput written = WriteFixture(TwoLayersFixture());
    NavMeshPtr mesh = LoadSet(written.set);
    NavMeshQueryPtr query = MakeQuery(*mesh);
    const wmPolyRef ladder = written.offMeshRefs[0]; // (14, 0, 2) up to (14, 3, 6)
    float height;
    const float middle[3] = {14, 1.5F, 4};
    // z = 4 is half way between the ends at z 2 and 6, so the height is half of the rise of 3.
    ASSERT_EQ(kStatusSuccess, query->getPolyHeight(ladder, middle, &height));
    EXPECT_NEAR(1.5F, height, 1e-4);
    float closest[3];
    const float nearTop[3] = {14, 3, 5};
    // The answer is the nearer end, not a point along the line: from (14, 3, 5) the top is 1 away
    // and the bottom about 4.2.
    ASSERT_EQ(kStatusSuccess, query->closestPointOnPoly(ladder, nearTop, closest));
    EXPECT_FLOAT_EQ(6, closest[2]);

    // Both ends at one point, the position on it: one height, no division by zero.
    NavMeshTileWriterInput input;
    input.polygons = {NavMeshSquare(0, 0, 10, 10)};
    NavMeshOffMeshInput con;
    con.start = con.end = {5, 0, 5};
    input.offMeshConnections = {con};
    const NavMeshWriterOutput point = WriteFixture(input);
    NavMeshPtr pointMesh = LoadSet(point.set);
    NavMeshQueryPtr pointQuery = MakeQuery(*pointMesh);
    const float at[3] = {5, 0, 5};
    ASSERT_EQ(kStatusSuccess, pointQuery->getPolyHeight(point.offMeshRefs[0], at, &height));
    EXPECT_FLOAT_EQ(0, height);
}

TEST(wmNavMeshQueryTest, ClosestPointOnPoly)
{
    NavMeshPtr mesh = LoadSet(WriteFixture(BridgeFixture()).set);
    NavMeshQueryPtr query = MakeQuery(*mesh);
    const wmPolyRef deck = mesh->getPolyRefBase(mesh->getTile(0)) | 1;
    // Inside the deck the two calls differ: closestPointOnPoly moves the point to the surface at
    // 2.5, while closestPointOnPolyBoundary hands it back unchanged, y = 9 included. Outside, both
    // give the same point on the edge.
    const struct
    {
        const char* name;
        float pos[3];
        float onPoly[3];
        float onBoundary[3];
    } cases[] = {
        {"inside", {5, 9, 5}, {5, 2.5F, 5}, {5, 9, 5}},
        {"outside along x", {10, 0, 5}, {8, 2, 5}, {8, 2, 5}},
        {"outside a corner", {0, 0, 0}, {2, 2, 4}, {2, 2, 4}},
    };
    for (const auto& c : cases)
    {
        float closest[3];
        ASSERT_EQ(kStatusSuccess, query->closestPointOnPoly(deck, c.pos, closest)) << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.onPoly[k], closest[k], 1e-4) << c.name;
        ASSERT_EQ(kStatusSuccess, query->closestPointOnPolyBoundary(deck, c.pos, closest))
            << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.onBoundary[k], closest[k], 1e-4) << c.name;
    }
    float closest[3];
    const float pos[3] = {1, 0, 1};
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam, query->closestPointOnPoly(0, pos, closest));
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              query->closestPointOnPolyBoundary(deck + 100, pos, closest));
}

TEST(wmNavMeshQueryTest, QueryPolygonsAndNearest)
{
    NavMeshPtr mesh = LoadSet(WriteFixture(GridFixture()).set);
    NavMeshQueryPtr query = MakeQuery(*mesh);
    wmQueryFilter filter;
    wmPolyRef polys[64];
    int count = 0;
    // 2 x 2 unit squares around (12.5, 12.5) meet in four tiles, each cut in quarters there.
    const float centre[3] = {12.5F, 0, 12.5F};
    const float extents[3] = {0.75F, 1, 0.75F};
    // The box runs from 11.75 to 13.25 on both axes and so over the tile corner: four tiles with
    // four polygons each make 16.
    ASSERT_EQ(kStatusSuccess, query->queryPolygons(centre, extents, &filter, polys, &count, 64));
    EXPECT_EQ(16, count);
    // A full buffer is still a success, with a detail bit and the count held at the capacity.
    EXPECT_EQ(kStatusSuccess | kStatusBufferTooSmall,
              query->queryPolygons(centre, extents, &filter, polys, &count, 5));
    EXPECT_EQ(5, count);
    // An enormous box visits each tile once; non-finite ones are refused.
    const float huge[3] = {1e30F, 1e30F, 1e30F};
    EXPECT_EQ(kStatusSuccess | kStatusBufferTooSmall,
              query->queryPolygons(centre, huge, &filter, polys, &count, 64));
    const float inf = std::numeric_limits<float>::infinity();
    const float infinite[3] = {inf, 1, 1};
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              query->queryPolygons(centre, infinite, &filter, polys, &count, 64));
    const float far[3] = {-500, 0, 900};
    const float small[3] = {1, 1, 1};
    // Finding nothing is a success with a count of 0, so callers must look at the count and not
    // only at the status.
    EXPECT_EQ(kStatusSuccess, query->queryPolygons(far, small, &filter, polys, &count, 64));
    EXPECT_EQ(0, count);

    // Preset to a non-zero reference: an empty search must write 0 here but leave the point as it
    // was, at -7.
    wmPolyRef nearest = 1;
    float point[3] = {-7, -7, -7};
    EXPECT_EQ(kStatusSuccess, query->findNearestPoly(far, small, &filter, &nearest, point));
    EXPECT_EQ(0u, nearest);
    EXPECT_FLOAT_EQ(-7, point[0]);
    const float above[3] = {3.5F, 0.4F, 7.25F};
    // The point found is the projection onto the polygon: y goes from 0.4 to 0.
    ASSERT_EQ(kStatusSuccess, query->findNearestPoly(above, small, &filter, &nearest, point));
    EXPECT_EQ(PolyAt(*mesh, 3.5F, 0, 7.25F), nearest);
    EXPECT_FLOAT_EQ(0, point[1]);
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              query->findNearestPoly(above, infinite, &filter, &nearest, point));
}

TEST(wmNavMeshQueryTest, EnormousBoxOverFarApartTiles)
{
    // Tiles at the ends of the coordinate range: the box visits each once.
    const NavMeshWriterOutput written = WriteFixture(PartialPortalFixture());
    // A copy, because written is const and the tile headers are changed below.
    std::vector<NavMeshTileBlob> tiles = written.tiles;
    // The lowest int is spelled as a subtraction because no int literal can express it directly.
    // With the highest int on the other tile, the x values span the whole int range, where
    // counting one past the end would overflow.
    reinterpret_cast<wmTileHeader*>(tiles[0].bytes.data())->x = -0x7fffffff - 1;
    reinterpret_cast<wmTileHeader*>(tiles[1].bytes.data())->x = 0x7fffffff;
    NavMeshPtr mesh = LoadSet(AssembleNavMeshSet(written.params, tiles));
    NavMeshQueryPtr query = MakeQuery(*mesh);
    wmQueryFilter filter;
    const float centre[3] = {0, 0, 5};
    // 3e38 is just below the largest finite float, so the box is accepted where an infinite one
    // would be refused.
    const float enormous[3] = {3e38F, 10, 3e38F};
    wmPolyRef polys[8];
    int count = 0;
    EXPECT_EQ(kStatusSuccess, query->queryPolygons(centre, enormous, &filter, polys, &count, 8));
    // The two tiles hold three polygons together; a tile visited twice would give a higher count.
    EXPECT_EQ(3, count);
}

TEST(wmNavMeshQueryTest, QueriesAllocateNothing)
{
    NavMeshPtr mesh = LoadSet(WriteFixture(GridFixture()).set);
    NavMeshQueryPtr query = MakeQuery(*mesh, 2048);
    wmQueryFilter filter;
    // Created after the mesh, the query and its pool of 2048 nodes, so their allocations are not
    // counted. Any set-up added below this line would be.
    NavMeshAllocCounter counter;
    const float start[3] = {0.5F, 0, 0.5F};
    const float end[3] = {48.5F, 0, 40.5F};
    const float extents[3] = {1, 1, 1};
    wmPolyRef startRef, endRef;
    // Statuses are dropped from here on, since only allocations matter. The order still counts:
    // these two calls supply the references for the calls that follow.
    query->findNearestPoly(start, extents, &filter, &startRef, nullptr);
    query->findNearestPoly(end, extents, &filter, &endRef, nullptr);
    query->initSlicedFindPath(startRef, endRef, start, end, &filter);
    query->updateSlicedFindPath(65535, nullptr);
    wmPolyRef path[256];
    int count;
    query->finalizeSlicedFindPath(path, &count, 256);
    float corners[3 * 16];
    int cornerCount;
    // Takes the path and count that finalise has just written.
    query->findStraightPath(start, end, path, count, corners, nullptr, nullptr, &cornerCount, 16);
    float t, hit[3], normal[3], cost, distance, result[3];
    unsigned int mask;
    wmPolyRef refs[16];
    int refCount;
    // The wall and movement queries reuse the same output variables, as their results are not
    // looked at.
    query->raycast(startRef, start, end, &filter, &t, hit, normal, refs, &refCount, 16);
    query->simpleRaycast(startRef, start, end, &filter, &t, normal, &mask, &cost);
    query->capsuleCast(startRef, start, end, &filter, 1.2F, &t, hit, normal, refs, &refCount, 16);
    query->circleSweep(startRef, start, end, 0.6F, &filter, &mask, normal, &t);
    query->findEdge(startRef, start, &filter, &mask, normal, hit);
    query->findDistanceToWall(startRef, start, 3, &filter, &distance, hit, normal);
    query->moveAlongSurface(startRef, start, end, &filter, result, refs, &refCount, 16);
    query->findLocalNeighbourhood(startRef, start, 3, &filter, refs, nullptr, &refCount, 16);
    float segments[6 * 16];
    query->getPolyWallSegments(startRef, &filter, segments, refs, &refCount, 16);
    filter.setOverSize(0.5F);
    // Last because it overwrites startRef, which the calls above need as their start polygon.
    query->findFinalDestination(start, extents, &filter, &startRef, result);
    EXPECT_EQ(0, counter.allocations);
    // Guards against an empty success: a search that failed early would allocate nothing either,
    // so the path must really be long.
    EXPECT_GT(count, 50);
}
} // namespace
