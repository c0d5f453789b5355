/*
 * Exercises path corridors and the path queue on small generated meshes where the right answer can
 * be worked out by hand. The corridor fixture writes a row of squares, loads it, and gives its
 * tests a query, a filter and a corridor bound to that mesh; some tests then call Load again to
 * switch to another mesh. The merge functions are tested without a mesh, on plain numbers in place
 * of polygon references. The queue fixture uses the grid, whose long crossing needs more
 * iterations than one update is given, so slots can be seen waiting, running, finished and freed.
 */
#include "External/Walkmesh/NavMeshMath.h"
#include "External/Walkmesh/PathCorridor.h"
#include "External/Walkmesh/PathQueue.h"
#include "NavMeshAllocCounter.h"
#include "NavMeshTestSupport.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <memory>
#include <vector>

namespace
{
struct CorridorQueryDeleter
{
    void operator()(wmNavMeshQuery* query) const { wmFreeNavMeshQuery(query); }
};
typedef std::unique_ptr<wmNavMeshQuery, CorridorQueryDeleter> CorridorQueryPtr;

// A row of 2 x 2 squares along x, polygon i from x = 2i to 2i + 2.
NavMeshTileWriterInput Row(int count)
{
    NavMeshTileWriterInput input;
    for (int i = 0; i < count; ++i)
        input.polygons.push_back(NavMeshSquare(float(2 * i), 0, float(2 * i + 2), 2));
    return input;
}

class wmPathCorridorTest : public ::testing::Test
{
protected:
    // Can be called again within a test. The query and the corridor are bound to a mesh, so both
    // are set up anew after it is replaced. A failed assertion returns from this function only; a
    // test that called it goes on.
    void Load(const NavMeshTileWriterInput& input, int polys)
    {
        m_written = WriteFixture(input);
        m_mesh = LoadSet(m_written.set);
        m_query.reset(wmAllocNavMeshQuery());
        ASSERT_EQ(kStatusSuccess, m_query->init(m_mesh.get(), 256));
        // The references are built from tile 0 alone, so polys must not exceed the number of
        // polygons in that tile. Tests that look their polygons up by position pass 0.
        m_polys.clear();
        for (int i = 0; i < polys; ++i)
            m_polys.push_back(m_mesh->getPolyRefBase(m_mesh->getTile(0)) | wmPolyRef(i));
        ASSERT_TRUE(m_corridor.init(m_mesh.get(), 64));
    }
    void SetUp() override { Load(Row(5), 5); }
    // The off-mesh fixture with connection 0 active and a corridor from the start over it, from
    // the lower polygon to the upper one.
    void LoadOffMeshCorridor(const float* start)
    {
        Load(OffMeshLinksFixture(), 0);
        m_mesh->activateOffMeshLink(m_written.offMeshRefs[0], true);
        m_lower = PolyAt(*m_mesh, 5, 0, 2);
        m_upper = PolyAt(*m_mesh, 2, 0, 8);
        const wmPolyRef path[3] = {m_lower, m_written.offMeshRefs[0], m_upper};
        const float end[3] = {2, 0, 8.5F};
        m_corridor.reset(m_lower, start);
        m_corridor.setCorridor(end, path, 3, false);
    }

    // Members are destroyed in reverse order, so the corridor and the query go before the mesh
    // they work on.
    NavMeshWriterOutput m_written;
    NavMeshPtr m_mesh;
    CorridorQueryPtr m_query;
    wmQueryFilter m_filter;
    std::vector<wmPolyRef> m_polys;
    wmPathCorridor m_corridor;
    wmPolyRef m_lower = 0, m_upper = 0;
};

TEST_F(wmPathCorridorTest, StateAndLifecycle)
{
    EXPECT_TRUE(m_corridor.IsPathValid());
    EXPECT_FALSE(m_corridor.IsPathStale());
    const float pos[3] = {1, 0, 1};
    m_corridor.reset(m_polys[0], pos);
    EXPECT_EQ(1, m_corridor.getPathCount());
    EXPECT_FLOAT_EQ(1, m_corridor.getTarget()[0]);

    m_corridor.SetPathStale(true);
    const float target[3] = {9, 0, 1};
    m_corridor.setCorridor(target, m_polys.data(), 5, true);
    EXPECT_TRUE(m_corridor.IsPathPartial());
    EXPECT_TRUE(m_corridor.IsPathValid());
    EXPECT_TRUE(m_corridor.IsPathStale()) << "setCorridor leaves the stamp alone";
    m_corridor.SetPathStale(false);
    EXPECT_FALSE(m_corridor.IsPathStale());
    m_corridor.SetPathValid(false);
    m_corridor.SetPathPartial(false);
    EXPECT_FALSE(m_corridor.IsPathValid());
    EXPECT_FALSE(m_corridor.IsPathPartial());

    // Only the last polygon stays, and the position jumps to the target, from x = 1 to x = 9.
    m_corridor.setToEnd();
    EXPECT_EQ(1, m_corridor.getPathCount());
    EXPECT_EQ(m_polys[4], m_corridor.getFirstPoly());
    EXPECT_FLOAT_EQ(9, m_corridor.getPos()[0]);

    // A path longer than the capacity is cut.
    std::vector<wmPolyRef> longPath(100, m_polys[0]);
    m_corridor.setCorridor(target, longPath.data(), 100, false);
    EXPECT_EQ(64, m_corridor.getPathCount());
    m_corridor.freePath();
    EXPECT_EQ(0, m_corridor.getMaxPath());

    // The counter stays in scope until the end of the test and lets no allocation through, so init
    // has to report failure. It stands last because the steps before it need memory.
    NavMeshAllocCounter refusing(0);
    wmPathCorridor unallocated;
    EXPECT_FALSE(unallocated.init(m_mesh.get(), 16));
}

TEST(wmPathCorridorStaleTest, LinkChangesMakeEveryCorridorStale)
{
    const NavMeshWriterOutput written = WriteFixture(OffMeshLinksFixture());
    NavMeshPtr mesh = LoadSet(written.set);
    wmPathCorridor a, b;
    ASSERT_TRUE(a.init(mesh.get(), 8));
    ASSERT_TRUE(b.init(mesh.get(), 8));
    EXPECT_FALSE(a.IsPathStale());
    // Neither corridor is touched directly; both see the change through the mesh they share.
    // Clearing the mark on b covers just the changes so far, so the cost override on the second
    // connection makes it stale again.
    mesh->activateOffMeshLink(written.offMeshRefs[0], true);
    EXPECT_TRUE(a.IsPathStale());
    EXPECT_TRUE(b.IsPathStale());
    b.SetPathStale(false);
    mesh->setOffMeshPolyCostOverride(written.offMeshRefs[1], 4);
    EXPECT_TRUE(b.IsPathStale());
}

TEST_F(wmPathCorridorTest, FindCorners)
{
    const float pos[3] = {1, 0, 1};
    m_corridor.reset(m_polys[0], pos);
    float corners[3 * 4];
    unsigned char flags[4];
    wmPolyRef refs[4];
    EXPECT_EQ(0, m_corridor.findCorners(corners, flags, refs, 4, m_query.get(), &m_filter))
        << "a target at the position leaves no corner";

    // The row is straight, so the one corner is the target itself, and the start is not listed.
    const float target[3] = {9, 0, 1};
    m_corridor.setCorridor(target, m_polys.data(), 5, false);
    ASSERT_EQ(1, m_corridor.findCorners(corners, flags, refs, 4, m_query.get(), &m_filter));
    EXPECT_EQ(kStraightPathEnd, flags[0]);
    EXPECT_FLOAT_EQ(9, corners[0]);

    const float start[3] = {8, 0, 3};
    LoadOffMeshCorridor(start);
    ASSERT_EQ(1, m_corridor.findCorners(corners, flags, refs, 4, m_query.get(), &m_filter))
        << "the list ends at the connection's entry";
    EXPECT_EQ(kStraightPathOffMeshConnection, flags[0]);
    EXPECT_EQ(m_written.offMeshRefs[0], refs[0]);
}

TEST_F(wmPathCorridorTest, MovePositionAndTarget)
{
    const float start[3] = {1, 0, 1};
    const float target[3] = {9, 0, 1};
    m_corridor.reset(m_polys[0], start);
    m_corridor.setCorridor(target, m_polys.data(), 5, false);

    const float higher[3] = {1, 5, 1};
    m_corridor.movePosition(higher, m_query.get(), &m_filter);
    EXPECT_FLOAT_EQ(0, m_corridor.getPos()[1]) << "the same x and z change nothing";
    EXPECT_EQ(5, m_corridor.getPathCount());

    // x = 5 lies in polygon 2, which spans 4 to 6. The path 0 1 2 3 4 loses the two polygons left
    // behind and becomes 2 3 4.
    const float ahead[3] = {5, 3, 1};
    m_corridor.movePosition(ahead, m_query.get(), &m_filter);
    EXPECT_FLOAT_EQ(5, m_corridor.getPos()[0]);
    EXPECT_FLOAT_EQ(0, m_corridor.getPos()[1]) << "the height comes from the polygon";
    ASSERT_EQ(3, m_corridor.getPathCount());
    EXPECT_EQ(m_polys[2], m_corridor.getFirstPoly());
    EXPECT_EQ(m_polys[4], m_corridor.getLastPoly());

    const float back[3] = {5, 0, 1};
    m_corridor.moveTargetPosition(back, m_query.get(), &m_filter);
    EXPECT_FLOAT_EQ(5, m_corridor.getTarget()[0]);
    ASSERT_EQ(1, m_corridor.getPathCount());
    EXPECT_EQ(m_polys[2], m_corridor.getLastPoly());

    // The row ends at x = 10, so the target sticks there, and the path, cut to polygon 2 by the
    // move before, grows again to 2 3 4.
    const float beyond[3] = {20, 0, 1};
    m_corridor.moveTargetPosition(beyond, m_query.get(), &m_filter);
    EXPECT_FLOAT_EQ(10, m_corridor.getTarget()[0]) << "the move stops at the mesh's end";
    EXPECT_EQ(3, m_corridor.getPathCount());
}

TEST_F(wmPathCorridorTest, OptimizeVisibilityAndTopology)
{
    const float start[3] = {1, 0, 1};
    const float target[3] = {9, 0, 1};
    // A winding path 0 1 2 1 2 3 4 whose start the visibility cut shortens to the seen polygons.
    const wmPolyRef winding[7] = {m_polys[0], m_polys[1], m_polys[2], m_polys[1],
                                  m_polys[2], m_polys[3], m_polys[4]};
    m_corridor.reset(m_polys[0], start);
    m_corridor.setCorridor(target, winding, 7, false);
    const float tooNear[3] = {1.005F, 0, 1};
    m_corridor.optimizePathVisibility(tooNear, 30, m_query.get(), &m_filter);
    EXPECT_EQ(7, m_corridor.getPathCount()) << "a next corner within 0.01 changes nothing";

    // The expected path is the plain row: the step back to 1 and the second visit to 2 are gone.
    // The topology search further down has to reach the same result from the same winding path.
    m_corridor.optimizePathVisibility(target, 6, m_query.get(), &m_filter);
    const std::vector<wmPolyRef> expected = {m_polys[0], m_polys[1], m_polys[2], m_polys[3],
                                             m_polys[4]};
    EXPECT_EQ(expected, std::vector<wmPolyRef>(m_corridor.getPath(),
                                               m_corridor.getPath() + m_corridor.getPathCount()));

    m_corridor.setCorridor(target, winding, 2, false);
    EXPECT_FALSE(m_corridor.optimizePathTopology(m_query.get(), &m_filter))
        << "fewer than 3 polygons are left alone";
    m_corridor.setCorridor(target, winding, 7, false);
    EXPECT_TRUE(m_corridor.optimizePathTopology(m_query.get(), &m_filter));
    EXPECT_EQ(expected, std::vector<wmPolyRef>(m_corridor.getPath(),
                                               m_corridor.getPath() + m_corridor.getPathCount()));

    // Eight iterations do not cross the 50 x 50 grid: the unfinished search is abandoned.
    Load(GridFixture(), 0);
    const float farStart[3] = {0.5F, 0, 0.5F};
    const float farEnd[3] = {49.5F, 0, 49.5F};
    const wmPolyRef first = PolyAt(*m_mesh, 0.5F, 0, 0.5F);
    const wmPolyRef middle = PolyAt(*m_mesh, 20.5F, 0, 20.5F);
    const wmPolyRef last = PolyAt(*m_mesh, 49.5F, 0, 49.5F);
    // Three polygons meet the minimum length, so the false result is due to the search and not to
    // a short path. The corridor must keep its 3 entries.
    const wmPolyRef far[3] = {first, middle, last};
    m_corridor.reset(first, farStart);
    m_corridor.setCorridor(farEnd, far, 3, false);
    EXPECT_FALSE(m_corridor.optimizePathTopology(m_query.get(), &m_filter));
    EXPECT_EQ(3, m_corridor.getPathCount());
}

TEST_F(wmPathCorridorTest, MoveOverOffMeshConnection)
{
    const float start[3] = {1, 0, 1};
    LoadOffMeshCorridor(start);
    wmPolyRef refs[2];
    float from[3], to[3];
    // Connection 1 is not in the path, so the call fails and must leave both path and position as
    // they were.
    EXPECT_FALSE(m_corridor.moveOverOffmeshConnection(m_written.offMeshRefs[1], refs, from, to,
                                                      m_query.get()));
    EXPECT_EQ(3, m_corridor.getPathCount());
    EXPECT_FLOAT_EQ(1, m_corridor.getPos()[0]);

    // On success the polygons up to and including the connection are dropped, which leaves the
    // upper one, and the position jumps to the far end at z = 8. refs receives the polygon before
    // the connection, then the connection itself.
    ASSERT_TRUE(m_corridor.moveOverOffmeshConnection(m_written.offMeshRefs[0], refs, from, to,
                                                     m_query.get()));
    EXPECT_EQ(m_lower, refs[0]);
    EXPECT_EQ(m_written.offMeshRefs[0], refs[1]);
    EXPECT_FLOAT_EQ(1, from[2]);
    EXPECT_FLOAT_EQ(8, to[2]);
    EXPECT_FLOAT_EQ(8, m_corridor.getPos()[2]);
    ASSERT_EQ(1, m_corridor.getPathCount());
    EXPECT_EQ(m_upper, m_corridor.getFirstPoly());
}

TEST(wmPathCorridorMergeTest, TheThreeMerges)
{
    // When the start moved, the visited polygons come first, from the last back to the shared one,
    // then the path after it: 2 3 4 with visited 2 1 gives 1 2 3 4. When the end moved, the path
    // up to the shared polygon is followed by the visited ones after it. A shortcut takes the
    // visited polygons in order up to the shared one, then the rest of the path.
    enum Merge
    {
        kStartMoved,
        kEndMoved,
        kStartShortcut
    };
    // In the repeat case, 5 matches the visited list at index 0 and at index 2. Index 0 gives 5 9
    // 5 and then 6, while index 2 would give just 5 6. A small capacity costs the tail: 2 3 4 5
    // with visited 2 9 8 would become 8 9 2 3 4 5, and 4 entries keep 8 9 2 3.
    const struct
    {
        const char* name;
        Merge merge;
        std::vector<wmPolyRef> path;
        std::vector<wmPolyRef> visited;
        int capacity;
        std::vector<wmPolyRef> expected;
    } cases[] = {
        {"start moved ahead", kStartMoved, {1, 2, 3, 4}, {1, 2, 3}, 8, {3, 4}},
        {"start moved back", kStartMoved, {2, 3, 4}, {2, 1}, 8, {1, 2, 3, 4}},
        {"start moved, nothing common", kStartMoved, {1, 2, 3}, {7, 8}, 8, {1, 2, 3}},
        {"start moved, cut to capacity", kStartMoved, {2, 3, 4, 5}, {2, 9, 8}, 4, {8, 9, 2, 3}},
        {"start moved, the lowest visited index of a repeat",
         kStartMoved,
         {5, 6},
         {5, 9, 5},
         8,
         {5, 9, 5, 6}},
        {"end moved ahead", kEndMoved, {1, 2, 3}, {3, 4, 5}, 8, {1, 2, 3, 4, 5}},
        {"end moved back", kEndMoved, {1, 2, 3, 4}, {4, 3, 2}, 8, {1, 2}},
        {"end moved, cut to capacity", kEndMoved, {1, 2, 3}, {3, 4, 5}, 4, {1, 2, 3, 4}},
        {"end moved, nothing common", kEndMoved, {1, 2}, {8}, 8, {1, 2}},
        {"shortcut", kStartShortcut, {1, 2, 3, 2, 3, 4}, {1, 9, 4}, 8, {1, 9, 4}},
        {"shortcut from the first visited", kStartShortcut, {1, 2, 3}, {1, 5}, 8, {1, 2, 3}},
        {"shortcut, cut to capacity", kStartShortcut, {1, 2, 3, 4}, {1, 7, 8, 3}, 4, {1, 7, 8, 3}},
    };
    for (const auto& c : cases)
    {
        std::vector<wmPolyRef> path = c.path;
        // The merge works in place and may fill the buffer up to capacity, so the vector is
        // enlarged first. n is taken from c.path, because path.size() no longer tells how many
        // entries are valid.
        path.resize(size_t(c.capacity));
        const int n = int(c.path.size());
        const int nv = int(c.visited.size());
        int length = 0;
        if (c.merge == kStartMoved)
            length = wmMergeCorridorStartMoved(path.data(), n, c.capacity, c.visited.data(), nv);
        else if (c.merge == kEndMoved)
            length = wmMergeCorridorEndMoved(path.data(), n, c.capacity, c.visited.data(), nv);
        else
            length = wmMergeCorridorStartShortcut(path.data(), n, c.capacity, c.visited.data(), nv);
        path.resize(size_t(length));
        EXPECT_EQ(c.expected, path) << c.name;
    }
}

class wmPathQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_mesh = LoadSet(WriteFixture(GridFixture()).set);
        ASSERT_TRUE(m_queue.init(256, 4096, m_mesh.get()));
        m_start = PolyAt(*m_mesh, 0.5F, 0, 0.5F);
        m_end = PolyAt(*m_mesh, 49.5F, 0, 49.5F);
    }
    wmPathQueueRef Request(const wmQueryFilter* filter)
    {
        const float a[3] = {0.5F, 0, 0.5F};
        const float b[3] = {49.5F, 0, 49.5F};
        return m_queue.request(m_start, m_end, a, b, filter);
    }

    NavMeshPtr m_mesh;
    wmPathQueue m_queue;
    wmQueryFilter m_filter;
    wmPolyRef m_start = 0, m_end = 0;
};

TEST_F(wmPathQueueTest, SlotsHandlesAndBudget)
{
    std::vector<wmPathQueueRef> handles;
    for (int i = 0; i < wmPathQueue::kMaxQueue; ++i)
        handles.push_back(Request(&m_filter));
    EXPECT_EQ(1u, handles[0]);
    EXPECT_EQ(8u, handles[7]);
    EXPECT_EQ(kPathQueueInvalid, Request(&m_filter)) << "all eight slots are busy";
    EXPECT_EQ(0u, m_queue.getRequestStatus(handles[0])) << "not started";

    // A crossing of the grid takes many iterations: the budget of one update runs out in the
    // first request, which goes on next time while the others wait.
    m_queue.update(100);
    EXPECT_TRUE(wmStatusInProgress(m_queue.getRequestStatus(handles[0])));
    EXPECT_EQ(0u, m_queue.getRequestStatus(handles[1]));
    int updates = 1;
    while (wmStatusInProgress(m_queue.getRequestStatus(handles[0])) && updates < 1000)
    {
        m_queue.update(100);
        ++updates;
    }
    // More than 2 updates means that the search was still running after 2 * 100 iterations.
    EXPECT_GT(updates, 2);
    EXPECT_EQ(kStatusSuccess, m_queue.getRequestStatus(handles[0]));

    wmPolyRef path[256];
    int length = 0;
    ASSERT_TRUE(wmStatusSucceed(m_queue.getPathResult(handles[0], path, &length, 4)));
    EXPECT_EQ(4, length) << "results are cut to the capacity";
    EXPECT_EQ(m_start, path[0]);
    EXPECT_EQ(kStatusFailure, m_queue.getRequestStatus(handles[0])) << "read frees the slot";
    EXPECT_EQ(kStatusFailure, m_queue.getPathResult(handles[0], path, &length, 4));
    EXPECT_EQ(kStatusFailure, m_queue.getRequestStatus(0));
    EXPECT_EQ(kStatusFailure, m_queue.getRequestStatus(12345));

    EXPECT_EQ(9u, Request(&m_filter)) << "the freed slot takes the next handle";
    // Setting the counter to its largest value reaches the wrap-around without four billion
    // requests. That value is still handed out; the next step would give 0, which is not a usable
    // handle, so 1 follows.
    m_queue.m_nextHandle = 0xffffffffu;
    // The result is not checked: the read is wanted for its side effect of freeing a slot, without
    // which the full queue would refuse the next request.
    m_queue.getPathResult(handles[1], path, &length, 256);
    EXPECT_EQ(0xffffffffu, Request(&m_filter));
    m_queue.getPathResult(handles[2], path, &length, 256);
    EXPECT_EQ(1u, Request(&m_filter)) << "0 is skipped on wrap-around";
}

TEST_F(wmPathQueueTest, FinishedSlotsExpireAndFailuresFinish)
{
    const float a[3] = {0.5F, 0, 0.5F};
    const float b[3] = {1.5F, 0, 0.5F};
    const wmPathQueueRef near =
        m_queue.request(m_start, PolyAt(*m_mesh, 1.5F, 0, 0.5F), a, b, &m_filter);
    // 0 is no valid polygon reference. The request still gets a slot and a handle, and the failure
    // shows up as its status after an update.
    const wmPathQueueRef broken = m_queue.request(0, m_end, a, b, &m_filter);
    m_queue.update(100);
    EXPECT_EQ(kStatusSuccess, m_queue.getRequestStatus(near));
    EXPECT_TRUE(wmStatusFailed(m_queue.getRequestStatus(broken)));
    for (int i = 0; i < 2; ++i)
        m_queue.update(100);
    // Asking for the status does not count as reading the result: the checks here neither free the
    // slot nor extend its life.
    EXPECT_EQ(kStatusSuccess, m_queue.getRequestStatus(near)) << "two unread updates keep it";
    m_queue.update(100);
    EXPECT_EQ(kStatusFailure, m_queue.getRequestStatus(near)) << "the third frees it";
    EXPECT_EQ(kStatusFailure, m_queue.getRequestStatus(broken));
    EXPECT_EQ(kPathQueueInvalid, m_queue.request(m_start, m_end, a, b, nullptr));
}

TEST_F(wmPathQueueTest, TheFilterIsCopiedIntoTheSlot)
{
    // The crowd grows its filter array while searches run: the caller's filter may go.
    wmPathQueueRef handle;
    {
        // The filter is destroyed at the closing brace, before the first update, so the search can
        // work only from a copy.
        std::unique_ptr<wmQueryFilter> filter(new wmQueryFilter());
        filter->setIncludeFlags(0xffff);
        handle = Request(filter.get());
    }
    // At most 200 updates of 100 iterations are allowed; a search that fails or is too slow runs
    // the loop out and is caught by the assertion below.
    for (int i = 0; i < 200 && !wmStatusSucceed(m_queue.getRequestStatus(handle)); ++i)
        m_queue.update(100);
    wmPolyRef path[256];
    int length = 0;
    ASSERT_TRUE(wmStatusSucceed(m_queue.getPathResult(handle, path, &length, 256)));
    EXPECT_EQ(m_end, path[length - 1]);

    NavMeshAllocCounter refusing(0);
    wmPathQueue unallocated;
    EXPECT_FALSE(unallocated.init(16, 64, m_mesh.get()));
}
} // namespace
