/*
 * Checks the parts an agent steers with locally: a grid that finds nearby ids, a boundary that
 * keeps the closest walls, and a sampler that scores candidate velocities against circles and
 * walls. The grid and boundary tests use small layouts whose cells and distances can be worked out
 * by hand. The avoidance tests share a fixture and read the penalty terms back through the debug
 * data, with obstacles added first, then prepare, then processSample. The last test chains the
 * parts under an allocation counter: a queued path fills a corridor, the corridor's position feeds
 * the boundary, and the boundary's segments become obstacles for the sampler.
 */
#include "External/Walkmesh/LocalBoundary.h"
#include "External/Walkmesh/NavMeshMath.h"
#include "External/Walkmesh/ObstacleAvoidance.h"
#include "External/Walkmesh/PathCorridor.h"
#include "External/Walkmesh/PathQueue.h"
#include "External/Walkmesh/ProximityGrid.h"
#include "NavMeshAllocCounter.h"
#include "NavMeshTestSupport.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <vector>

namespace
{
// Returns a set so that callers compare membership without depending on the order in which cells
// are visited. The buffer is exactly capacity long, so a small capacity also tests how a full
// result ends.
std::set<unsigned short> Query(const wmProximityGrid& grid, float x, float y, float radius,
                               int capacity = 32)
{
    std::vector<unsigned short> ids(static_cast<size_t>(capacity));
    const int n = grid.queryItems(x, y, radius, ids.data(), capacity);
    // The set would hide repeats, so its size is compared with the raw count first: an id returned
    // twice gives n = 2 but a set of 1.
    EXPECT_EQ(std::set<unsigned short>(ids.begin(), ids.begin() + n).size(), size_t(n))
        << "listed once";
    return std::set<unsigned short>(ids.begin(), ids.begin() + n);
}

TEST(wmProximityGridTest, BoundsChainsAndQueries)
{
    wmProximityGrid grid;
    ASSERT_TRUE(grid.init(64, 1));
    // The bounds of an empty grid are inverted, minimum above maximum, so the first cell added can
    // replace both ends.
    EXPECT_EQ(0xffff, grid.getBounds()[0]);
    EXPECT_EQ(-0xffff, grid.getBounds()[2]);
    // One id in each of the four cells around (0, 0), and id 9 over all four.
    grid.addItem(1, 0.2F, 0.2F, 0.4F, 0.4F);
    grid.addItem(2, -0.4F, 0.2F, -0.2F, 0.4F);
    grid.addItem(3, 0.2F, -0.4F, 0.4F, -0.2F);
    grid.addItem(4, -0.4F, -0.4F, -0.2F, -0.2F);
    grid.addItem(9, -0.5F, -0.5F, 0.5F, 0.5F);
    // Cells come from rounding down, not towards zero: -0.4 / 1 lands in cell -1 and 0.4 in cell
    // 0. The bounds are inclusive cell numbers, so -1 to 0 is two cells wide.
    EXPECT_EQ(-1, grid.getBounds()[0]);
    EXPECT_EQ(-1, grid.getBounds()[1]);
    EXPECT_EQ(0, grid.getBounds()[2]);
    EXPECT_EQ(0, grid.getBounds()[3]);
    // Id 1 or id 4 plus id 9, whose box is entered once in each cell it covers. That is why a
    // query over several cells has to drop repeats.
    EXPECT_EQ(2, grid.getItemCountAt(0, 0));
    EXPECT_EQ(2, grid.getItemCountAt(-1, -1));

    // Results go by cell, not by exact distance. Id 1's box ends at (0.4, 0.4), about 0.14 from
    // (0.5, 0.5), yet a radius of 0.1 finds it because both share cell (0, 0). In the last case
    // the circle reaches 1.1, but the cells beyond 1 are empty.
    const struct
    {
        const char* name;
        float x, y, radius;
        std::set<unsigned short> expected;
    } cases[] = {
        {"the middle of a cell", 0.5F, 0.5F, 0.1F, {1, 9}},
        {"on a border along x", 0.0F, 0.5F, 0.1F, {1, 2, 9}},
        {"on a border along y", 0.5F, 0.0F, 0.1F, {1, 3, 9}},
        {"on a corner", 0.0F, 0.0F, 0.01F, {1, 2, 3, 4, 9}},
        {"near a corner, inside", 0.9F, 0.9F, 0.2F, {1, 9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Query(grid, c.x, c.y, c.radius)) << c.name;

    EXPECT_EQ(1u, Query(grid, 0.5F, 0.5F, 0.1F, 1).size()) << "a full result returns at once";
    // clear must both drop the items and turn the bounds back to their inverted empty state.
    grid.clear();
    EXPECT_TRUE(Query(grid, 0.5F, 0.5F, 0.1F).empty());
    EXPECT_EQ(0xffff, grid.getBounds()[1]);
}

TEST(wmProximityGridTest, TheEdgeNeighbourFartherFromTheMiddleComesFirst)
{
    // With a capacity of 2 there is room for the point's own cell and one neighbour, so the id
    // that comes with id 1 shows which neighbour was visited first.
    wmProximityGrid grid;
    ASSERT_TRUE(grid.init(16, 1));
    grid.addItem(1, 0.5F, 0.5F, 0.5F, 0.5F);   // cell (0, 0)
    grid.addItem(2, -0.5F, 0.5F, -0.5F, 0.5F); // (-1, 0)
    grid.addItem(3, 0.5F, 1.5F, 0.5F, 1.5F);   // (0, 1)
    grid.addItem(4, -0.5F, 1.5F, -0.5F, 1.5F); // (-1, 1)
    const std::set<unsigned short> xFirst = {1, 2};
    const std::set<unsigned short> yFirst = {1, 3};
    // From the cell's middle at 0.5 the point is 0.45 off in x and 0.4 in y, so the x neighbour,
    // id 2, wins. The next query has 0.4 and 0.45, which turns the order round.
    EXPECT_EQ(xFirst, Query(grid, 0.05F, 0.9F, 0.2F, 2));
    EXPECT_EQ(yFirst, Query(grid, 0.1F, 0.95F, 0.2F, 2));
    const std::set<unsigned short> all = {1, 2, 3, 4};
    EXPECT_EQ(all, Query(grid, 0.05F, 0.9F, 0.2F, 4)) << "then the diagonal";
}

TEST(wmProximityGridTest, HostileBoxesAndLargeResults)
{
    wmProximityGrid grid;
    // A pool needs at least one entry and no more than 16 bits can number, which 70000 exceeds;
    // the cell size must be a positive number, and NAN is refused as well.
    EXPECT_FALSE(grid.init(0, 1));
    EXPECT_FALSE(grid.init(70000, 1));
    EXPECT_FALSE(grid.init(8, 0));
    EXPECT_FALSE(grid.init(8, NAN));
    ASSERT_TRUE(grid.init(8, 1));
    // Cells beyond 16 bits are clamped, and a huge box stops when the pool is full.
    grid.addItem(1, -1e30F, -1e30F, 1e30F, 1e30F);
    grid.addItem(2, NAN, 0, 1e9F, 0);
    EXPECT_EQ(-32768, grid.getBounds()[0]);
    EXPECT_EQ(32767, grid.getBounds()[2]);
    // The huge box starts at its lowest cell and uses up the 8 pool entries there, so the second
    // item finds no entry left and this count stays 1.
    EXPECT_EQ(1, grid.getItemCountAt(-32768, -32768));
    std::vector<unsigned short> ids(4);
    // No result is checked here: the calls only have to return with coordinates that do not fit a
    // cell number or are not numbers.
    grid.queryItems(1e30F, -1e30F, 1, ids.data(), 4);
    grid.queryItems(NAN, NAN, NAN, ids.data(), 4);

    // Above 1,000 ids the temporary list comes from the allocator; the answer is the same.
    ASSERT_TRUE(grid.init(4000, 1));
    // Even ids lie at x = 0.2 to 0.3 and odd ones at 0.7 to 0.8, so the 1500 boxes share cell (0,
    // 0).
    for (int i = 0; i < 1500; ++i)
        grid.addItem((unsigned short)i, 0.2F + 0.5F * float(i % 2), 0.5F,
                     0.3F + 0.5F * float(i % 2), 0.5F);
    grid.addItem(2000, 1.2F, 0.5F, 1.2F, 0.5F);
    // The query reaches x = 1.09 and so takes in cell (1, 0) with id 2000: 1500 + 1 = 1501.
    EXPECT_EQ(1501u, Query(grid, 0.99F, 0.5F, 0.1F, 1600).size());
    EXPECT_EQ(2u, Query(grid, 0.99F, 0.5F, 0.1F, 2).size());
}

TEST(wmLocalBoundaryTest, SortedInsertionKeepsEight)
{
    wmLocalBoundary boundary;
    // FLT_MAX marks a boundary that has not been built around a position yet.
    EXPECT_FLOAT_EQ(FLT_MAX, boundary.getCenter()[0]);
    // The six floats are the two end points. The same segment serves throughout, because insertion
    // sorts by the distance passed in and does not work it out from the points.
    const float seg[6] = {0, 0, 0, 1, 0, 0};
    for (float d : {5.0F, 1.0F, 3.0F, 7.0F, 2.0F, 6.0F, 4.0F, 8.0F})
        boundary.addSegment(d, seg, 0);
    ASSERT_EQ(8, boundary.getSegmentCount());
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(float(i + 1), boundary.getSegmentDistance(i));
    boundary.addSegment(9, seg, 0);
    EXPECT_EQ(8, boundary.getSegmentCount()) << "a ninth farther segment is dropped";
    EXPECT_FLOAT_EQ(8, boundary.getSegmentDistance(7));
    // A nearer segment must get in even when the list is full: 1 to 8 becomes 0.5, 1 to 7. The
    // flag has to move along with its distance.
    boundary.addSegment(0.5F, seg, 1);
    EXPECT_EQ(8, boundary.getSegmentCount());
    EXPECT_FLOAT_EQ(0.5F, boundary.getSegmentDistance(0));
    EXPECT_EQ(1, boundary.getSegmentCapsuleFlag(0));
    EXPECT_FLOAT_EQ(7, boundary.getSegmentDistance(7)) << "the farthest was pushed out";
    // Equal distances are kept side by side, not merged: 0.5, 1, 2, 3, 4, 5, 6, 7 becomes 0.5, 1,
    // 2, 3, 3, 4, 5, 6, and the 7 drops out.
    boundary.addSegment(3, seg, 0);
    EXPECT_FLOAT_EQ(3, boundary.getSegmentDistance(3));
    EXPECT_FLOAT_EQ(3, boundary.getSegmentDistance(4));
}

TEST(wmLocalBoundaryTest, UpdateFromTheNeighbourhood)
{
    // Two 2 x 2 squares side by side; the right one carries flags the filter refuses.
    NavMeshTileWriterInput input;
    input.polygons = {NavMeshSquare(0, 0, 2, 2), NavMeshSquare(2, 0, 4, 2)};
    // Flag 2 shares no bit with the include mask 1 set below, so the edge between the squares acts
    // as a wall for this filter.
    input.polygons[1].flags = 2;
    NavMeshPtr mesh = LoadSet(WriteFixture(input).set);
    wmNavMeshQuery query;
    ASSERT_EQ(kStatusSuccess, query.init(mesh.get(), 64));
    wmQueryFilter filter;
    filter.setIncludeFlags(1);
    const wmPolyRef left = mesh->getPolyRefBase(mesh->getTile(0));

    wmLocalBoundary boundary;
    const float pos[3] = {1.5F, 0, 1};
    boundary.update(left, pos, 1.0F, &query, &filter);
    EXPECT_FLOAT_EQ(1.5F, boundary.getCenter()[0]);
    // Within 1 m: the bottom, top and the refused neighbour's portal at x = 2.
    ASSERT_EQ(3, boundary.getSegmentCount());
    // Distances are stored squared: the portal is 2 - 1.5 = 0.5 away, which gives 0.25. The bottom
    // and top are exactly 1 away and still count, while the left edge at 1.5 is out of range.
    EXPECT_FLOAT_EQ(0.25F, boundary.getSegmentDistance(0));
    EXPECT_EQ(0, boundary.getSegmentCapsuleFlag(0)) << "a refused polygon's edge";
    EXPECT_FLOAT_EQ(1, boundary.getSegmentDistance(1));
    EXPECT_EQ(1, boundary.getSegmentCapsuleFlag(1)) << "the mesh's border";
    for (int i = 1; i < boundary.getSegmentCount(); ++i)
        EXPECT_LE(boundary.getSegmentDistance(i - 1), boundary.getSegmentDistance(i));

    // A zero reference must empty the list and reset the centre, so that walls from the previous
    // place are not kept.
    boundary.update(0, pos, 1.0F, &query, &filter);
    EXPECT_EQ(0, boundary.getSegmentCount());
    EXPECT_FLOAT_EQ(FLT_MAX, boundary.getCenter()[2]);
}

class wmObstacleAvoidanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Room for 8 circles and 8 segments; PrepareDirectionsSidesAndTouch relies on the 8 to
        // show what a full list does.
        ASSERT_TRUE(m_query.init(8, 8));
        ASSERT_TRUE(m_debug.init(512));
        m_params = wmDefaultObstacleAvoidanceParams();
    }

    wmObstacleAvoidanceQuery m_query;
    wmObstacleAvoidanceDebugData m_debug;
    wmObstacleAvoidanceParams m_params;
    // Also passed as the target where the energy term is off and the target has no effect.
    const float m_pos[3] = {0, 0, 0};
    const float m_zero[3] = {0, 0, 0};
};

TEST_F(wmObstacleAvoidanceTest, Defaults)
{
    // Later tests derive their expected values from these numbers: impact times are divided by the
    // 2 s horizon, and 7, 3 and 3 give 3 * (1 + 7 * 3) = 66 samples.
    EXPECT_FLOAT_EQ(0.7F, m_params.velBias);
    EXPECT_FLOAT_EQ(1.0F, m_params.weightDesVel);
    EXPECT_FLOAT_EQ(0.0F, m_params.weightCurVel);
    EXPECT_FLOAT_EQ(0.8F, m_params.weightSide);
    EXPECT_FLOAT_EQ(1.0F, m_params.weightToi);
    EXPECT_FLOAT_EQ(0.0F, m_params.weightEnergy);
    EXPECT_FLOAT_EQ(2.0F, m_params.horizTime);
    EXPECT_EQ(0, m_params.gridSize);
    EXPECT_EQ(7, m_params.adaptiveDivs);
    EXPECT_EQ(3, m_params.adaptiveRings);
    EXPECT_EQ(3, m_params.adaptiveDepth);
}

TEST_F(wmObstacleAvoidanceTest, PrepareDirectionsSidesAndTouch)
{
    const float ahead[3] = {2, 0, 0};
    const float same[3] = {0, 0, 0};
    const float crossing[3] = {0, 0, -1};
    // The first two circles differ only in desired velocity, so a different np can come only from
    // how they move relative to the agent. The third sits on the agent, where no direction to it
    // exists and prepare has to pick one.
    m_query.addCircle(ahead, 0.5F, m_zero, same);
    m_query.addCircle(ahead, 0.5F, m_zero, crossing);
    m_query.addCircle(m_pos, 0.5F, m_zero, same);
    const float p[3] = {-1, 0, 0.2F}, q[3] = {1, 0, 0.2F};
    const float far[3] = {-1, 0, 3}, farQ[3] = {1, 0, 3};
    // The walls lie 0.2 and 3 from the agent. With the clearance of 0.25 passed to prepare the
    // limit is 0.26, so only the first one touches.
    m_query.addSegment(p, q, 0);
    m_query.addSegment(far, farQ, 1);
    m_query.prepare(m_pos, m_zero, 0.25F);
    const wmObstacleCircle* c0 = m_query.getObstacleCircle(0);
    EXPECT_FLOAT_EQ(1, c0->dp[0]);
    EXPECT_FLOAT_EQ(0, c0->np[0]);
    EXPECT_FLOAT_EQ(1, c0->np[2]) << "(-dz, 0, dx) when a < 0.01";
    EXPECT_FLOAT_EQ(-1, m_query.getObstacleCircle(1)->np[2]) << "the other side otherwise";
    EXPECT_FLOAT_EQ(1, m_query.getObstacleCircle(2)->dp[0]) << "a coincident circle faces x";
    EXPECT_EQ(1, m_query.getObstacleSegment(0)->touch) << "within the clearance + 0.01";
    EXPECT_EQ(0, m_query.getObstacleSegment(1)->touch);

    // Three circles are already in, so the first five of these fill the list and the other fifteen
    // must be ignored without an error.
    for (int i = 0; i < 20; ++i)
        m_query.addCircle(ahead, 0.5F, m_zero, same);
    EXPECT_EQ(8, m_query.getObstacleCircleCount()) << "ignored when full";
}

TEST_F(wmObstacleAvoidanceTest, ProcessSampleTerms)
{
    const float toward[3] = {1, 0, 0};
    m_query.setSamplingState(&m_params, 2);

    // Alone: no side and no impact, so the penalty is the distance term and the horizon's.
    m_query.prepare(m_pos, toward, 0);
    // With nothing to hit, the time stays at the 2 s horizon: 1 / (0.1 + 2 / 2) is about 0.909.
    const float alone =
        m_query.processSample(toward, 0.1F, m_pos, 0.5F, 0, m_zero, toward, m_pos, nullptr);
    EXPECT_FALSE(std::isnan(alone)) << "a lone agent has a finite penalty";
    EXPECT_NEAR(0.8F * 0 + 1.0F / (0.1F + 1.0F), alone, 1e-5);

    // A circle ahead at 3 m, radii 0.5 each: v = 2 x candidate, impact after (3 - 1) / 2 s.
    const float ahead[3] = {3, 0, 0};
    m_query.addCircle(ahead, 0.5F, m_zero, m_zero);
    // prepare has to follow the adds, because it fills in dp, np and touch for the obstacles held
    // at that moment, and processSample reads them.
    m_query.prepare(m_pos, toward, 0);
    m_debug.reset();
    m_query.processSample(toward, 0.1F, m_pos, 0.5F, 0, m_zero, toward, m_pos, &m_debug);
    // The impact after 1 s is half the horizon: 1 / (0.1 + 0.5) is about 1.67, against 0.909 for a
    // free path.
    EXPECT_NEAR(1.0F / (0.1F + 1.0F / 2.0F), m_debug.getSampleCollisionTimePenalty(0), 1e-5);
    EXPECT_FLOAT_EQ(0, m_debug.getSamplePreferredSidePenalty(0)) << "straight at it";
    const float aside[3] = {1, 0, 1};
    m_query.processSample(aside, 0.1F, m_pos, 0.5F, 0, m_zero, toward, m_pos, &m_debug);
    // Index 1, since the debug data was not reset after the head-on sample. The sideways part of
    // (1, 0, 1) points along np and brings the side term to its full weight of 0.8.
    EXPECT_NEAR(0.8F, m_debug.getSamplePreferredSidePenalty(1), 1e-5) << "passing on its side";

    // Overlapping: half the time to get out, not zero.
    m_query.reset();
    const float overlapping[3] = {0.5F, 0, 0};
    m_query.addCircle(overlapping, 0.5F, m_zero, m_zero);
    m_query.prepare(m_pos, toward, 0);
    m_debug.reset();
    const float away[3] = {-0.5F, 0, 0};
    m_query.processSample(away, 0.1F, m_pos, 0.5F, 0, m_zero, toward, m_pos, &m_debug);
    // v = (-1, 0, 0): the circles part after 0.5 s, touched 1.5 s back; the time is 0.75.
    EXPECT_NEAR(1.0F / (0.1F + 0.75F / 2.0F), m_debug.getSampleCollisionTimePenalty(0), 1e-5);

    // Walls: a touching one hits at once unless the candidate points away; another one ahead at
    // 1 m hits the candidate (1, 0, 0) at t = 1 / 1 counted twice.
    m_query.reset();
    const float wp[3] = {1, 0, -1}, wq[3] = {1, 0, 1};
    m_query.addSegment(wp, wq, 0);
    m_query.prepare(m_pos, toward, 0);
    m_debug.reset();
    // At speed 1 the doubled time would be 2 s, equal to the horizon and so no different from a
    // miss. At 1.5 the wall is met after 0.667 s, counted as 1.333 s, and the penalty is 1 / (0.1
    // + 0.667), about 1.30.
    const float slow[3] = {1.5F, 0, 0};
    m_query.processSample(slow, 0.1F, m_pos, 0.5F, 0, m_zero, toward, m_pos, &m_debug);
    EXPECT_NEAR(1.0F / (0.1F + (2.0F / 1.5F) / 2.0F), m_debug.getSampleCollisionTimePenalty(0),
                1e-5);
    m_query.reset();
    const float tp[3] = {-1, 0, 0.1F}, tq[3] = {1, 0, 0.1F};
    m_query.addSegment(tp, tq, 0);
    // The wall is 0.1 away and the clearance 0.2, so prepare marks it as touching; processSample
    // is given the same clearance below.
    m_query.prepare(m_pos, toward, 0.2F);
    m_debug.reset();
    const float into[3] = {0, 0, 1}, outOf[3] = {0, 0, -1};
    m_query.processSample(into, 0.1F, m_pos, 0.5F, 0.2F, m_zero, toward, m_pos, &m_debug);
    m_query.processSample(outOf, 0.1F, m_pos, 0.5F, 0.2F, m_zero, toward, m_pos, &m_debug);
    // An impact at time 0 costs 1 / 0.1 = 10, so the 0.1 keeps the penalty finite. Moving out
    // ignores the touching wall and costs the same as a free path, which lets an agent leave a
    // wall it leans on.
    EXPECT_NEAR(10, m_debug.getSampleCollisionTimePenalty(0), 1e-4);
    EXPECT_NEAR(1.0F / 1.1F, m_debug.getSampleCollisionTimePenalty(1), 1e-5);
}

TEST(wmObstacleAvoidanceRayTest, RaySegmentAndCapsule)
{
    const float o[3] = {0, 0, 0};
    // The ray carries its full length, so t is a fraction of it and not a distance: a wall at x =
    // 1 on a ray of length 2 gives 0.5.
    const float u[3] = {2, 0, 0};
    const float p[3] = {1, 0, -1}, q[3] = {1, 0, 1};
    float t = -1;
    ASSERT_TRUE(wmIsectRaySeg(o, u, p, q, &t));
    EXPECT_FLOAT_EQ(0.5F, t);
    const float parallel[3] = {0, 0, 1};
    const float pp[3] = {1, 0, 0};
    EXPECT_FALSE(wmIsectRaySeg(o, parallel, pp, q, &t));
    // The ray ends at x = 0.5, halfway to the wall; a crossing at t = 2 lies beyond its end and is
    // no hit.
    const float shortRay[3] = {0.5F, 0, 0};
    EXPECT_FALSE(wmIsectRaySeg(o, shortRay, p, q, &t));

    // The capsule's side is offset by its radius towards the origin.
    ASSERT_TRUE(wmIsectRayCapsule(o, u, p, q, 0.5F, &t));
    // The side moves from x = 1 to 1 - 0.5 = 0.5, a quarter of the ray.
    EXPECT_FLOAT_EQ(0.25F, t);
    // Past the segment's end the end circle is hit.
    const float a[3] = {1, 0, 1}, b[3] = {1, 0, 3};
    // The ray along z = 0 just grazes the circle of radius 1 around (1, 0, 1), at x = 1, so t is
    // 0.5; a grazing hit is sensitive to rounding, hence the tolerance below.
    ASSERT_TRUE(wmIsectRayCapsule(o, u, a, b, 1.0F, &t));
    EXPECT_NEAR(0.5F, t, 1e-5);
    // Inside already: no hit.
    EXPECT_FALSE(wmIsectRayCapsule(o, u, p, q, 1.5F, &t));
    // A degenerate segment is a circle.
    ASSERT_TRUE(wmIsectRayCapsule(o, u, pp, pp, 0.5F, &t));
    EXPECT_FLOAT_EQ(0.25F, t);
}

TEST_F(wmObstacleAvoidanceTest, EnergyTerm)
{
    m_params.weightEnergy = 0.5F;
    m_query.setSamplingState(&m_params, 2);
    const float dvel[3] = {1, 0, 0};
    const float target[3] = {10, 0, 0};
    const float candidate[3] = {1, 0, 0};
    m_query.prepare(m_pos, dvel, 0);
    m_debug.reset();
    const float total =
        m_query.processSample(candidate, 0.1F, m_pos, 0.5F, 0, m_zero, dvel, target, &m_debug);
    // The debug data has no entry for the energy term, so it is found as the total less the four
    // recorded terms.
    const float classic =
        m_debug.getSampleDesiredVelocityPenalty(0) + m_debug.getSampleCurrentVelocityPenalty(0) +
        m_debug.getSamplePreferredSidePenalty(0) + m_debug.getSampleCollisionTimePenalty(0);
    // E(2, 1, 1) + E(8, 1, 1) over E(10, 1, 1): on course at the desired speed costs the weight.
    EXPECT_NEAR(0.5F, total - classic, 1e-5);

    // In these cases the term must vanish and leave the plain sum: no weight, a target at 1.5 m
    // when 2 s at speed 1 already covers 2 m, or a desired speed too close to zero to work with.
    const struct
    {
        const char* name;
        float weight;
        float target[3];
        float dvel[3];
    } off[] = {
        {"weight 0", 0, {10, 0, 0}, {1, 0, 0}},
        {"target within the horizon", 0.5F, {1.5F, 0, 0}, {1, 0, 0}},
        {"no desired speed", 0.5F, {10, 0, 0}, {0.0005F, 0, 0}},
    };
    for (const auto& c : off)
    {
        m_params.weightEnergy = c.weight;
        m_query.setSamplingState(&m_params, 2);
        m_debug.reset();
        const float penalty = m_query.processSample(candidate, 0.1F, m_pos, 0.5F, 0, m_zero, c.dvel,
                                                    c.target, &m_debug);
        EXPECT_FLOAT_EQ(m_debug.getSampleDesiredVelocityPenalty(0) +
                            m_debug.getSampleCurrentVelocityPenalty(0) +
                            m_debug.getSamplePreferredSidePenalty(0) +
                            m_debug.getSampleCollisionTimePenalty(0),
                        penalty)
            << c.name;
    }
}

TEST_F(wmObstacleAvoidanceTest, AdaptiveAndGridSampling)
{
    const float dvel[3] = {1, 0, 0};
    float nvel[3];
    // A lone agent moves: every penalty is finite, so the desired direction wins.
    m_query.sampleVelocityAdaptive(m_pos, 0.5F, 0, 1, m_zero, dvel, m_pos, nvel, &m_params,
                                   &m_debug);
    // More than the first centre, dvel * velBias = 0.7, so a candidate from the rings must have
    // won.
    EXPECT_GT(nvel[0], 0.7F);
    EXPECT_NEAR(0, nvel[2], 0.1);
    // With room for every candidate: three passes of the centre and 7 points on 3 rings.
    m_params.velBias = 0.5F;
    // The top speed of 10 is well above the fastest candidate, 0.5 + 5 = 5.5, so none is skipped
    // for speed and the count is exact.
    const int samples = m_query.sampleVelocityAdaptive(m_pos, 0.5F, 0, 10, m_zero, dvel, m_pos,
                                                       nvel, &m_params, &m_debug);
    EXPECT_EQ(3 * (1 + 7 * 3), samples);
    // Sampling starts the debug data afresh: the samples of the call above are not counted here.
    EXPECT_EQ(samples, m_debug.getSampleCount());
    EXPECT_NEAR(1, nvel[0], 0.1);
    // The first point of each pass is the centre; the first pass's spread is 5.
    EXPECT_FLOAT_EQ(0.5F, m_debug.getSampleVelocity(0)[0]);
    // The size recorded is a tenth of the spread: 10 * (1 - 0.5) = 5 gives 0.5. Index 22 is the
    // first sample of the second pass, after 1 + 7 * 3 = 22 in the first.
    EXPECT_FLOAT_EQ(0.5F, m_debug.getSampleSize(0));
    EXPECT_FLOAT_EQ(0.25F, m_debug.getSampleSize(22)) << "each pass halves the spread";
    EXPECT_FLOAT_EQ(5.5F, m_debug.getSampleVelocity(1)[0]) << "the rings start at the desired";

    // Clamps: 0 divisions and rings count as 1, more than 32 and 4 as the limits.
    const struct
    {
        // Unlike the other two, depth 0 is not raised to 1: no pass runs and the count is 0.
        unsigned char divs, rings, depth;
        int expected;
    } clamps[] = {{0, 0, 1, 2}, {200, 9, 1, 1 + 32 * 4}, {5, 2, 0, 0}};
    for (const auto& c : clamps)
    {
        m_params.adaptiveDivs = c.divs;
        m_params.adaptiveRings = c.rings;
        m_params.adaptiveDepth = c.depth;
        // With no bias and no desired velocity the rings are centred on zero and reach at most the
        // top speed of 1, so the speed limit removes none of the expected samples.
        m_params.velBias = 0;
        EXPECT_EQ(c.expected, m_query.sampleVelocityAdaptive(m_pos, 0.5F, 0, 1, m_zero, m_zero,
                                                             m_pos, nvel, &m_params, nullptr));
    }

    // A wall ahead turns the agent aside.
    m_params = wmDefaultObstacleAvoidanceParams();
    // The earlier call with the default parameters and no wall gave more than 0.7 along x, so a
    // result below 0.6 can be put down to this wall.
    const float wp[3] = {0.6F, 0, -3}, wq[3] = {0.6F, 0, 3};
    m_query.addSegment(wp, wq, 0);
    m_query.sampleVelocityAdaptive(m_pos, 0.5F, 0, 1, m_zero, dvel, m_pos, nvel, &m_params,
                                   nullptr);
    EXPECT_LT(nvel[0], 0.6F);

    // Grid sampling: 5 x 5 over the speed disc, the corners beyond it skipped.
    m_query.reset();
    m_params.gridSize = 5;
    m_params.velBias = 0;
    // The points are 0.5 apart from -1 to 1. Only the four corners, of length 1.41, are dropped;
    // (1, 0.5) at 1.12 is kept although the top speed is 1, as a strict limit would leave 13
    // points instead of 21.
    EXPECT_EQ(21, m_query.sampleVelocityGrid(m_pos, 0.5F, 0, 1, m_zero, dvel, m_pos, nvel,
                                             &m_params, &m_debug));
    EXPECT_FLOAT_EQ(1, nvel[0]);
    m_params.gridSize = 1;
    // One sample per side leaves no spacing to divide by, so the single candidate is the centre,
    // dvel * velBias = 0.
    EXPECT_EQ(1, m_query.sampleVelocityGrid(m_pos, 0.5F, 0, 1, m_zero, dvel, m_pos, nvel, &m_params,
                                            nullptr));
    EXPECT_FLOAT_EQ(0, nvel[0]);
}

TEST_F(wmObstacleAvoidanceTest, NormalizeSamplesAndDebugCapacity)
{
    wmObstacleAvoidanceDebugData debug;
    ASSERT_TRUE(debug.init(2));
    const float v[3] = {0, 0, 0};
    // After the velocity and size come the total and the four terms. The totals 2 and 4 stretch to
    // 0 and 1. The third sample is beyond the capacity of 2 and must be dropped, or its 9s would
    // widen the ranges.
    debug.addSample(v, 1, 2, 5, 1, 0, 3);
    debug.addSample(v, 1, 4, 5, 1.0005F, 1, 1);
    debug.addSample(v, 1, 9, 9, 9, 9, 9);
    ASSERT_EQ(2, debug.getSampleCount());
    debug.normalizeSamples();
    EXPECT_FLOAT_EQ(0, debug.getSamplePenalty(0));
    EXPECT_FLOAT_EQ(1, debug.getSamplePenalty(1));
    // Both samples have 5 here, a range of 0 that must not be divided by. The next term's range of
    // 0.0005 is likewise too small to stretch, so only the minimum is subtracted.
    EXPECT_FLOAT_EQ(0, debug.getSampleDesiredVelocityPenalty(1));
    EXPECT_NEAR(0.0005F, debug.getSampleCurrentVelocityPenalty(1), 1e-6) << "factor 1";
    EXPECT_FLOAT_EQ(1, debug.getSampleCollisionTimePenalty(0));

    // Created after debug.init so that only the query's init meets the refusal. A query whose init
    // failed has no room for obstacles, so addCircle must leave the count at 0.
    NavMeshAllocCounter refusing(1);
    wmObstacleAvoidanceQuery query;
    EXPECT_FALSE(query.init(8, 8));
    query.addCircle(v, 1, v, v);
    EXPECT_EQ(0, query.getObstacleCircleCount());
}

TEST(wmLocalSteeringTest, NothingAllocatesAfterInit)
{
    NavMeshPtr mesh = LoadSet(WriteFixture(GridFixture()).set);
    wmNavMeshQuery query;
    ASSERT_EQ(kStatusSuccess, query.init(mesh.get(), 2048));
    wmPathCorridor corridor;
    ASSERT_TRUE(corridor.init(mesh.get(), 256));
    wmPathQueue queue;
    ASSERT_TRUE(queue.init(256, 4096, mesh.get()));
    wmProximityGrid grid;
    ASSERT_TRUE(grid.init(64, 1.1F));
    wmObstacleAvoidanceQuery avoidance;
    ASSERT_TRUE(avoidance.init(8, 8));
    wmQueryFilter filter;
    const float start[3] = {0.5F, 0, 0.5F};
    const float end[3] = {30.5F, 0, 20.5F};
    const float extents[3] = {1, 1, 1};
    wmPolyRef startRef, endRef;
    query.findNearestPoly(start, extents, &filter, &startRef, nullptr);
    query.findNearestPoly(end, extents, &filter, &endRef, nullptr);

    // Counting starts only here, after the init calls and the polygon look-ups, so whatever it
    // records comes from steering itself.
    NavMeshAllocCounter counter;
    const wmPathQueueRef handle = queue.request(startRef, endRef, start, end, &filter);
    // The search is spread over updates with a budget of 100 each. The cap of 100 rounds keeps a
    // search that never succeeds from hanging the test; the assertion on getPathResult then
    // reports it.
    for (int i = 0; i < 100 && !wmStatusSucceed(queue.getRequestStatus(handle)); ++i)
        queue.update(100);
    wmPolyRef path[256];
    int count = 0;
    ASSERT_TRUE(wmStatusSucceed(queue.getPathResult(handle, path, &count, 256)));
    // The corridor is placed at the start first, since setCorridor supplies only the target and
    // the path, not the agent's position.
    corridor.reset(startRef, start);
    corridor.setCorridor(end, path, count, false);
    float corners[3 * 4];
    unsigned char flags[4];
    wmPolyRef refs[4];
    corridor.findCorners(corners, flags, refs, 4, &query, &filter);
    corridor.optimizePathVisibility(&corners[0], 15, &query, &filter);
    corridor.optimizePathTopology(&query, &filter);
    const float step[3] = {1.5F, 0, 1.0F};
    corridor.movePosition(step, &query, &filter);
    corridor.moveTargetPosition(start, &query, &filter);

    wmLocalBoundary boundary;
    // Uses the polygon and position the corridor holds after the move, so the walls belong to
    // where the agent now stands.
    boundary.update(corridor.getFirstPoly(), corridor.getPos(), 3, &query, &filter);
    grid.addItem(1, 0, 0, 1, 1);
    unsigned short ids[8];
    grid.queryItems(0.5F, 0.5F, 0.6F, ids, 8);
    const float zero[3] = {0, 0, 0};
    const float vel[3] = {1, 0, 0};
    avoidance.reset();
    avoidance.addCircle(step, 0.5F, zero, zero);
    // A segment is six floats, so + 3 is its second end point.
    for (int i = 0; i < boundary.getSegmentCount(); ++i)
        avoidance.addSegment(boundary.getSegment(i), boundary.getSegment(i) + 3, 1);
    const wmObstacleAvoidanceParams params = wmDefaultObstacleAvoidanceParams();
    float nvel[3];
    avoidance.sampleVelocityAdaptive(start, 0.5F, 0.2F, 2, vel, vel, end, nvel, &params, nullptr);
    EXPECT_EQ(0, counter.allocations);
    // Guards the check above: a path of more than 20 polygons shows that the search had real work
    // to do without allocating.
    EXPECT_GT(count, 20);
}
} // namespace
