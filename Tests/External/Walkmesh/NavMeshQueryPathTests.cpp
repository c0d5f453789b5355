/*
 * Checks the path side of wmNavMeshQuery: sliced searches over polygons, the corner lists made
 * from their results and the portals between neighbouring polygons. Five tests share a fixture
 * that loads a small L-shaped mesh and a 64-node query afresh for each test; the others load
 * meshes with tile borders or off-mesh connections. A search goes through init, update with an
 * iteration budget and finalise, and its polygon path can then go to findStraightPath for the
 * corners. The search state stays in the query between those calls, so two tests put other calls
 * in the middle to see what a running search survives.
 */
#include "External/Walkmesh/NavMeshQuery.h"
#include "NavMeshTestSupport.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

namespace
{
// Queries come from wmAllocNavMeshQuery and must go back through wmFreeNavMeshQuery, so the
// default delete of unique_ptr would not match.
struct QueryDeleter
{
    void operator()(wmNavMeshQuery* query) const { wmFreeNavMeshQuery(query); }
};
typedef std::unique_ptr<wmNavMeshQuery, QueryDeleter> QueryPtr;

// An L of 2 x 2 squares: along x from 0 to 6 at z 0-2, then up z to 6 at x 4-6.
NavMeshTileWriterInput LCorridor()
{
    NavMeshTileWriterInput input;
    // The order sets the polygon numbers used by the tests: 0 to 4 follow the corridor from (1, 1)
    // to (5, 5), and 5 is an island that touches none of them. Reordering the squares would break
    // the expected paths.
    input.polygons = {NavMeshSquare(0, 0, 2, 2), NavMeshSquare(2, 0, 4, 2),
                      NavMeshSquare(4, 0, 6, 2), NavMeshSquare(4, 2, 6, 4),
                      NavMeshSquare(4, 4, 6, 6), NavMeshSquare(8, 8, 9, 9)};
    return input;
}

// The status is the one from finalise, and the path is already cut to the polygons that were
// written.
struct Search
{
    NavStatus status;
    std::vector<wmPolyRef> path;
};

// Runs init, update and finalise in one go. The statuses of the first two are dropped: after a
// refused init, finalise itself fails and reports zero polygons, as SearchEnds checks.
Search FindPath(wmNavMeshQuery* query, wmPolyRef start, wmPolyRef end, const float* startPos,
                const float* endPos, const wmQueryFilter* filter, int capacity = 64)
{
    Search search;
    query->initSlicedFindPath(start, end, startPos, endPos, filter);
    // The budget is far above what these six-polygon meshes need, so a single update brings the
    // search to its end.
    query->updateSlicedFindPath(65535, nullptr);
    // The spare element keeps the vector non-empty, so data() has storage behind it even for a
    // capacity of 0. Finalise is still told the real capacity.
    std::vector<wmPolyRef> path(size_t(capacity) + 1);
    int count = 0;
    search.status = query->finalizeSlicedFindPath(path.data(), &count, capacity);
    path.resize(size_t(count));
    search.path = path;
    return search;
}

class wmNavMeshQueryPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_mesh = LoadSet(WriteFixture(LCorridor()).set);
        m_query.reset(wmAllocNavMeshQuery());
        // A failed ASSERT in SetUp makes the test framework skip the test body, so no test runs on
        // a query without a mesh.
        ASSERT_EQ(kStatusSuccess, m_query->init(m_mesh.get(), 64));
        // A polygon reference is the tile's base with the polygon index in its low bits:
        // m_polys[3] is base | 3, the square from (4, 2) to (6, 4).
        for (int i = 0; i < 6; ++i)
            m_polys[i] = m_mesh->getPolyRefBase(m_mesh->getTile(0)) | wmPolyRef(i);
    }

    // Declared before m_query and so destroyed after it, because init gave the query a raw pointer
    // to this mesh.
    NavMeshPtr m_mesh;
    QueryPtr m_query;
    wmQueryFilter m_filter;
    wmPolyRef m_polys[6];
    // The centre of polygon 0; m_end is the centre of polygon 4, at the other end of the L.
    const float m_start[3] = {1, 0, 1};
    const float m_end[3] = {5, 0, 5};
};

// The straight line from (1, 1) to (5, 5) would leave the corridor, at (3, 3) for example, so the
// shortest way bends once around the inner corner of the L at (4, 2).
TEST_F(wmNavMeshQueryPathTest, PathAndCorners)
{
    const Search search =
        FindPath(m_query.get(), m_polys[0], m_polys[4], m_start, m_end, &m_filter);
    EXPECT_EQ(kStatusSuccess, search.status);
    // The range stops before m_polys + 5, so it holds polygons 0 to 4 and leaves out the island.
    EXPECT_EQ(std::vector<wmPolyRef>(m_polys, m_polys + 5), search.path);

    float corners[3 * 8];
    unsigned char flags[8];
    wmPolyRef refs[8];
    int count = 0;
    ASSERT_EQ(kStatusSuccess,
              m_query->findStraightPath(m_start, m_end, search.path.data(), int(search.path.size()),
                                        corners, flags, refs, &count, 8));
    ASSERT_EQ(3, count);
    const float expected[3][3] = {{1, 0, 1}, {4, 0, 2}, {5, 0, 5}};
    // Corners are packed as x, y, z triples: corner 1 takes corners[3] to corners[5].
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(expected[i][k], corners[i * 3 + k]) << i;
    EXPECT_EQ(kStraightPathStart, flags[0]);
    // A plain bend carries no flag; only the first and last corners are marked here.
    EXPECT_EQ(0, flags[1]);
    EXPECT_EQ(kStraightPathEnd, flags[2]);
    EXPECT_EQ(m_polys[0], refs[0]);
    // The end corner leads into no further polygon, so its reference is 0.
    EXPECT_EQ(0u, refs[2]);

    // Capacity 1: the start alone; 2: the start and the corner.
    EXPECT_EQ(kStatusSuccess | kStatusBufferTooSmall,
              m_query->findStraightPath(m_start, m_end, search.path.data(), int(search.path.size()),
                                        corners, flags, refs, &count, 1));
    EXPECT_EQ(1, count);
    // This call also passes null for flags and refs, which are optional outputs.
    EXPECT_EQ(kStatusSuccess | kStatusBufferTooSmall,
              m_query->findStraightPath(m_start, m_end, search.path.data(), int(search.path.size()),
                                        corners, nullptr, nullptr, &count, 2));
    EXPECT_EQ(2, count);
    // With no room even for the start the call is refused outright, unlike the truncated results
    // above, which still count as success.
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              m_query->findStraightPath(m_start, m_end, search.path.data(), int(search.path.size()),
                                        corners, flags, refs, &count, 0));
}

TEST_F(wmNavMeshQueryPathTest, StraightPathEdgeCases)
{
    float corners[3 * 8];
    unsigned char flags[8];
    wmPolyRef refs[8];
    int count = 0;
    // One polygon: start and goal.
    const float inFirst[3] = {1.5F, 0, 0.5F};
    ASSERT_EQ(kStatusSuccess, m_query->findStraightPath(m_start, inFirst, m_polys, 1, corners,
                                                        flags, refs, &count, 8));
    // Both points lie in the same square, so there is no portal to cross and no bend between them.
    EXPECT_EQ(2, count);
    EXPECT_EQ(kStraightPathEnd, flags[1]);
    // The same point twice collapses to one, keeping the later flag.
    ASSERT_EQ(kStatusSuccess, m_query->findStraightPath(m_start, m_start, m_polys, 1, corners,
                                                        flags, refs, &count, 8));
    EXPECT_EQ(1, count);
    EXPECT_EQ(kStraightPathEnd, flags[0]);
    // Polygons 0 and 2 are not linked: the path ends at polygon 0's boundary point nearest the end.
    const wmPolyRef unlinked[2] = {m_polys[0], m_polys[2]};
    ASSERT_EQ(kStatusSuccess, m_query->findStraightPath(m_start, m_end, unlinked, 2, corners, flags,
                                                        refs, &count, 8));
    // The point of the square (0, 0) to (2, 2) nearest to (5, 5) is its corner (2, 2). The status
    // is plain success, so the shortfall shows only in the last corner: flag 0 instead of the end
    // flag, and polygon 0 as its reference.
    ASSERT_EQ(2, count);
    EXPECT_FLOAT_EQ(2, corners[3]);
    EXPECT_FLOAT_EQ(2, corners[5]);
    EXPECT_EQ(0, flags[1]);
    EXPECT_EQ(m_polys[0], refs[1]);
    const wmPolyRef invalid[1] = {0};
    EXPECT_EQ(
        kStatusFailure | kStatusInvalidParam,
        m_query->findStraightPath(m_start, m_end, invalid, 1, corners, flags, refs, &count, 8));
}

TEST_F(wmNavMeshQueryPathTest, SearchEnds)
{
    // Start = end: that polygon alone.
    Search search = FindPath(m_query.get(), m_polys[2], m_polys[2], m_start, m_end, &m_filter);
    // The positions lie in polygons 0 and 4, not in 2: with equal references the positions do not
    // change the path.
    EXPECT_EQ(kStatusSuccess, search.status);
    EXPECT_EQ(std::vector<wmPolyRef>{m_polys[2]}, search.path);
    // Invalid ends.
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              m_query->initSlicedFindPath(0, m_polys[2], m_start, m_end, &m_filter));
    // Index 5 + 64 = 69 names no polygon of this mesh, so a non-zero reference is checked as well
    // as the zero one above.
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              m_query->initSlicedFindPath(m_polys[0], m_polys[5] + 64, m_start, m_end, &m_filter));
    // Starts at 5 so that the 0 expected below must have been written by finalise. The refused
    // init left no search to finish.
    int count = 5;
    wmPolyRef path[8];
    EXPECT_EQ(kStatusFailure, m_query->finalizeSlicedFindPath(path, &count, 8));
    EXPECT_EQ(0, count);
    // The island is unreachable: the path ends at the polygon nearest it.
    const float island[3] = {8.5F, 0, 8.5F};
    search = FindPath(m_query.get(), m_polys[0], m_polys[5], m_start, island, &m_filter);
    EXPECT_EQ(kStatusSuccess | kStatusPartialResult, search.status);
    // Polygon 4 is the reachable one closest to (8.5, 8.5), so the partial path runs the whole
    // corridor and stops there.
    EXPECT_EQ(std::vector<wmPolyRef>(m_polys, m_polys + 5), search.path);
    // A filter that refuses the corner's polygon.
    NavMeshTileWriterInput input = LCorridor();
    // Flag 2 shares no bit with the include mask 1 used below (2 & 1 = 0), so the search cannot
    // enter the bend and gets no further than polygon 1.
    input.polygons[2].flags = 2;
    NavMeshPtr blocked = LoadSet(WriteFixture(input).set);
    QueryPtr query(wmAllocNavMeshQuery());
    ASSERT_EQ(kStatusSuccess, query->init(blocked.get(), 64));
    const wmQueryFilter walk = wmQueryFilter::createFilterForIncludeFlags(1);
    search = FindPath(query.get(), m_polys[0], m_polys[4], m_start, m_end, &walk);
    EXPECT_EQ(kStatusSuccess | kStatusPartialResult, search.status);
    EXPECT_EQ(std::vector<wmPolyRef>(m_polys, m_polys + 2), search.path);
}

TEST_F(wmNavMeshQueryPathTest, BudgetsNodesAndBuffers)
{
    ASSERT_EQ(kStatusInProgress,
              m_query->initSlicedFindPath(m_polys[0], m_polys[4], m_start, m_end, &m_filter));
    int done = 0;
    // One iteration handles one polygon here: two of the five now, the other three in the next
    // call even though its budget is 100. The value in done counts the iterations of that call
    // alone, not a running total.
    EXPECT_EQ(kStatusInProgress, m_query->updateSlicedFindPath(2, &done));
    EXPECT_EQ(2, done);
    EXPECT_EQ(kStatusSuccess, m_query->updateSlicedFindPath(100, &done));
    EXPECT_EQ(3, done);
    wmPolyRef path[8];
    int count = 0;
    // The full path has five polygons. When it is cut to three, the start is still at the front,
    // so a follower can set off on it.
    EXPECT_EQ(kStatusSuccess | kStatusBufferTooSmall,
              m_query->finalizeSlicedFindPath(path, &count, 3));
    EXPECT_EQ(3, count);
    EXPECT_EQ(m_polys[0], path[0]);

    // Three nodes: the pool runs out and the best path so far comes back.
    QueryPtr small(wmAllocNavMeshQuery());
    // Each polygon reached takes one node, so with three nodes the search gets to polygons 0, 1
    // and 2 and no further.
    ASSERT_EQ(kStatusSuccess, small->init(m_mesh.get(), 3));
    const Search search = FindPath(small.get(), m_polys[0], m_polys[4], m_start, m_end, &m_filter);
    EXPECT_TRUE(wmStatusDetail(search.status, kStatusOutOfNodes));
    EXPECT_TRUE(wmStatusDetail(search.status, kStatusPartialResult));
    EXPECT_EQ(std::vector<wmPolyRef>(m_polys, m_polys + 3), search.path);

    // A partial finalise from a stored path; a new init abandons a running search.
    ASSERT_EQ(kStatusInProgress,
              m_query->initSlicedFindPath(m_polys[0], m_polys[4], m_start, m_end, &m_filter));
    m_query->updateSlicedFindPath(2, nullptr);
    // After two iterations the search has reached polygon 1 but not polygon 4, so the result ends
    // at 1, the furthest stored polygon that the search knows.
    const wmPolyRef stored[3] = {m_polys[0], m_polys[1], m_polys[4]};
    ASSERT_EQ(kStatusSuccess, m_query->finalizeSlicedFindPathPartial(stored, 3, path, &count, 8));
    EXPECT_EQ(2, count);
    EXPECT_EQ(m_polys[1], path[1]);
    EXPECT_EQ(kStatusFailure, m_query->finalizeSlicedFindPathPartial(stored, 0, path, &count, 8));
    m_query->initSlicedFindPath(m_polys[0], m_polys[4], m_start, m_end, &m_filter);
    m_query->updateSlicedFindPath(1, nullptr);
    m_query->initSlicedFindPath(m_polys[3], m_polys[3], m_start, m_end, &m_filter);
    // No update is needed, because a search whose start equals its end is complete after init. The
    // single polygon 3 shows that nothing of the abandoned search leaks into the result.
    ASSERT_EQ(kStatusSuccess, m_query->finalizeSlicedFindPath(path, &count, 8));
    EXPECT_EQ(1, count);
    EXPECT_EQ(m_polys[3], path[0]);
}

TEST(wmNavMeshQueryPortalTest, PortalsAcrossBordersAndOffMeshLinks)
{
    NavMeshPtr mesh = LoadSet(WriteFixture(PartialPortalFixture()).set);
    QueryPtr query(wmAllocNavMeshQuery());
    ASSERT_EQ(kStatusSuccess, query->init(mesh.get(), 64));
    const wmPolyRef left = PolyAt(*mesh, 5, 0, 5);
    const wmPolyRef lower = PolyAt(*mesh, 15, 0, 2);
    float l[3], r[3], mid[3];
    // Preset to 9 so that the checks below see values written by the call.
    unsigned char fromType = 9, toType = 9;
    ASSERT_EQ(kStatusSuccess, query->getPortalPoints(left, lower, l, r, &fromType, &toType));
    EXPECT_EQ(kPolyTypeGround, fromType);
    EXPECT_EQ(kPolyTypeGround, toType);
    // The left edge runs from z = 10 to 0; the lower square covers its last 0.4 (in 1/255 steps).
    EXPECT_FLOAT_EQ(10, l[0]);
    // Worked through: int(0.6 * 255) = 153 and 153 / 255 = 0.6, so the portal begins at z = 10 - 6
    // = 4 and runs to z = 0.
    EXPECT_NEAR(10 - 10 * float(int(0.6F * 255.0F)) / 255.0F, l[2], 1e-5);
    EXPECT_FLOAT_EQ(0, r[2]);
    // Asked from the lower square's side, the portal covers z 0 to 4, so its middle is at 2.
    ASSERT_EQ(kStatusSuccess, query->getEdgeMidPoint(lower, left, mid));
    EXPECT_FLOAT_EQ(2, mid[2]);
    // A polygon is not linked to itself, so there is no portal to report.
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              query->getPortalPoints(left, left, l, r, nullptr, nullptr));

    const NavMeshWriterOutput written = WriteFixture(OffMeshLinksFixture());
    NavMeshPtr linked = LoadSet(written.set);
    // The same query is initialised again for another mesh; from here on, references of the first
    // mesh mean nothing to it.
    ASSERT_EQ(kStatusSuccess, query->init(linked.get(), 64));
    const wmPolyRef ground = PolyAt(*linked, 5, 0, 2);
    // A portal into or out of an off-mesh connection shrinks to a point: l and r are both the
    // connection's end on that side, with x = 1 and z = 1 here and z = 8 at the far end.
    ASSERT_EQ(kStatusSuccess,
              query->getPortalPoints(ground, written.offMeshRefs[0], l, r, &fromType, &toType));
    EXPECT_EQ(kPolyTypeOffMeshConnection, toType);
    EXPECT_FLOAT_EQ(1, l[0]);
    EXPECT_FLOAT_EQ(1, r[2]);
    ASSERT_EQ(kStatusSuccess,
              query->getPortalPoints(written.offMeshRefs[0], PolyAt(*linked, 2, 0, 8), l, r,
                                     nullptr, nullptr));
    EXPECT_FLOAT_EQ(8, l[2]);

    const wmMeshTile* tile;
    const wmPoly* poly;
    linked->getTileAndPolyByRef(ground, &tile, &poly);
    // Room for six vertices of three floats; this polygon fills five of them.
    float verts[18];
    wmPolyRef neighbours[6];
    EXPECT_EQ(5, wmNavMeshQuery::CollectVertices(tile, poly, verts));
    ASSERT_EQ(5, wmNavMeshQuery::CollectNeighborPolyRefs(tile, poly, neighbours));
    int linkedEdges = 0;
    // One entry is written per edge, and an edge without a neighbour holds 0, so counting the
    // non-zero entries counts the open edges.
    for (int i = 0; i < 5; ++i)
        linkedEdges += neighbours[i] != 0;
    EXPECT_EQ(2, linkedEdges); // the upper polygon and tile 1
}

TEST_F(wmNavMeshQueryPathTest, OnlyTheMainPoolFloodsEndASearch)
{
    ASSERT_EQ(kStatusInProgress,
              m_query->initSlicedFindPath(m_polys[0], m_polys[4], m_start, m_end, &m_filter));
    m_query->updateSlicedFindPath(2, nullptr);
    float result[3];
    wmPolyRef refs[8];
    int count;
    // These two floods run while the search is half done. They must not touch the main node pool,
    // or the update below could not finish the path.
    m_query->moveAlongSurface(m_polys[0], m_start, m_end, &m_filter, result, refs, &count, 8);
    m_query->findLocalNeighbourhood(m_polys[2], m_end, 2, &m_filter, refs, nullptr, &count, 8);
    EXPECT_EQ(kStatusSuccess, m_query->updateSlicedFindPath(100, nullptr));
    wmPolyRef path[8];
    ASSERT_EQ(kStatusSuccess, m_query->finalizeSlicedFindPath(path, &count, 8));
    EXPECT_EQ(5, count);

    // The wall distance clears the main pool under the search: its nodes are gone.
    ASSERT_EQ(kStatusInProgress,
              m_query->initSlicedFindPath(m_polys[0], m_polys[4], m_start, m_end, &m_filter));
    m_query->updateSlicedFindPath(2, nullptr);
    float distance, hit[3], normal[3];
    // The radius of 0.1 around (5, 5) does not reach the edges that polygon 3 shares at z = 2 and
    // z = 4, so the flood adds just its own start node. A count of 1 therefore means that the
    // nodes of the search were cleared.
    m_query->findDistanceToWall(m_polys[3], m_end, 0.1F, &m_filter, &distance, hit, normal);
    EXPECT_EQ(1, m_query->getNodePool()->getNodeCount());
}

TEST(wmNavMeshQueryStraightPathTest, OffMeshCornersAndHeightQueries)
{
    const NavMeshWriterOutput written = WriteFixture(OffMeshLinksFixture());
    NavMeshPtr mesh = LoadSet(written.set);
    for (wmPolyRef link : written.offMeshRefs)
        mesh->activateOffMeshLink(link, true);
    QueryPtr query(wmAllocNavMeshQuery());
    ASSERT_EQ(kStatusSuccess, query->init(mesh.get(), 64));
    // Across connection 0 from the lower polygon to the upper one.
    const wmPolyRef path[3] = {PolyAt(*mesh, 5, 0, 2), written.offMeshRefs[0],
                               PolyAt(*mesh, 2, 0, 8)};
    const float start[3] = {8, 0, 3};
    const float end[3] = {2, 0, 8.5F};
    float corners[3 * 8];
    unsigned char flags[8];
    wmPolyRef refs[8];
    int count = 0;
    ASSERT_EQ(kStatusSuccess,
              query->findStraightPath(start, end, path, 3, corners, flags, refs, &count, 8));
    // The corners are the start, the connection's two ends and the goal. The flag and the
    // reference sit on the end where the crossing begins; the landing corner has flag 0.
    ASSERT_EQ(4, count);
    EXPECT_EQ(kStraightPathStart, flags[0]);
    EXPECT_EQ(kStraightPathOffMeshConnection, flags[1]);
    EXPECT_EQ(written.offMeshRefs[0], refs[1]);
    EXPECT_FLOAT_EQ(1, corners[3]); // the connection's start
    EXPECT_FLOAT_EQ(1, corners[5]);
    EXPECT_EQ(0, flags[2]);
    EXPECT_FLOAT_EQ(8, corners[8]); // its end
    EXPECT_EQ(kStraightPathEnd, flags[3]);

    // A height query answers for ground polygons; off-mesh ones keep their own rule.
    class FixedHeight : public wmHeightQuery
    {
    public:
        // Answers 7 for whatever it is asked, a height that the mesh itself does not give, so the
        // source of a result can be told apart.
        NavStatus getHeight(wmPolyRef, const float*, float* height) const override
        {
            *height = 7;
            return kStatusSuccess;
        }
    } fixed;
    // Init also sets the height query, so the query is initialised again on the same mesh to
    // attach it.
    ASSERT_EQ(kStatusSuccess, query->init(mesh.get(), 64, &fixed));
    float height;
    ASSERT_EQ(kStatusSuccess, query->getPolyHeight(path[0], start, &height));
    EXPECT_FLOAT_EQ(7, height);
    // The connection gives 0 from its own ends, not 7, so the height query has no say for off-mesh
    // polygons.
    ASSERT_EQ(kStatusSuccess, query->getPolyHeight(path[1], start, &height));
    EXPECT_FLOAT_EQ(0, height);
}
TEST(wmNavMeshQueryStraightPathTest, StartAtAConnectionsEntryKeepsTheConnection)
{
    const NavMeshWriterOutput written = WriteFixture(OffMeshLinksFixture());
    NavMeshPtr mesh = LoadSet(written.set);
    mesh->activateOffMeshLink(written.offMeshRefs[0], true);
    QueryPtr query(wmAllocNavMeshQuery());
    ASSERT_EQ(kStatusSuccess, query->init(mesh.get(), 64));
    const wmPolyRef path[3] = {PolyAt(*mesh, 5, 0, 2), written.offMeshRefs[0],
                               PolyAt(*mesh, 2, 0, 8)};
    // Standing on the entry: the start corner is the connection's, so a follower still crosses.
    const float entry[3] = {1, 0, 1};
    const float end[3] = {2, 0, 8.5F};
    float corners[3 * 8];
    unsigned char flags[8];
    wmPolyRef refs[8];
    int count = 0;
    ASSERT_EQ(kStatusSuccess,
              query->findStraightPath(entry, end, path, 3, corners, flags, refs, &count, 8));
    // Start and entry are the same point and collapse into one corner, leaving the entry, the
    // landing point and the goal. The later flag wins, so the first corner has the connection flag
    // and not the start flag.
    ASSERT_EQ(3, count);
    EXPECT_EQ(kStraightPathOffMeshConnection, flags[0]);
    EXPECT_EQ(written.offMeshRefs[0], refs[0]);
    EXPECT_FLOAT_EQ(1, corners[0]);
    EXPECT_FLOAT_EQ(1, corners[2]);
    EXPECT_EQ(0, flags[1]);
    EXPECT_FLOAT_EQ(8, corners[5]);
    EXPECT_EQ(kStraightPathEnd, flags[2]);
}
} // namespace
