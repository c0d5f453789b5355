/*
 * Runs the local queries of the navigation mesh (rays, sweeps, wall distances, surface moves and
 * neighbourhood searches) on a small L-shaped corridor whose results can be worked out by hand.
 * The fixture writes the corridor to bytes, loads it as a mesh, binds a query to it and works out
 * one reference per polygon; a test that needs other flags or areas loads again before querying.
 * Two tests build a separate mesh with partial portals. Results are compared as fractions of the
 * segment, so changing a start or end point changes the expected t.
 */
#include "External/Walkmesh/NavMeshMath.h"
#include "External/Walkmesh/NavMeshQuery.h"
#include "NavMeshTestSupport.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <cfloat>

namespace
{
// Lets unique_ptr release a query through wmFreeNavMeshQuery, the counterpart of
// wmAllocNavMeshQuery, instead of a plain delete.
struct QueryDeleter
{
    void operator()(wmNavMeshQuery* query) const { wmFreeNavMeshQuery(query); }
};

// The L of 2 x 2 squares: A, B, C along x at z 0-2, then D and E up z at x 4-6.
NavMeshTileWriterInput Corridor(unsigned int flagsOfC = 1, unsigned char areaOfB = 0)
{
    // The order of the squares fixes the polygon indices: A is 0, B is 1 and so on, and the tests
    // address them through m_polys in that order.
    NavMeshTileWriterInput input;
    input.polygons = {NavMeshSquare(0, 0, 2, 2), NavMeshSquare(2, 0, 4, 2),
                      NavMeshSquare(4, 0, 6, 2), NavMeshSquare(4, 2, 6, 4),
                      NavMeshSquare(4, 4, 6, 6)};
    input.polygons[2].flags = flagsOfC;
    input.polygons[1].area = areaOfB;
    return input;
}

class wmNavMeshQueryLocalTest : public ::testing::Test
{
protected:
    void Load(const NavMeshTileWriterInput& input)
    {
        m_mesh = LoadSet(WriteFixture(input).set);
        m_query.reset(wmAllocNavMeshQuery());
        ASSERT_EQ(kStatusSuccess, m_query->init(m_mesh.get(), 64));
        // A polygon reference is the tile's base reference with the polygon index in its low bits.
        // The count of 5 matches the squares of Corridor; a longer input would need a larger
        // m_polys.
        for (int i = 0; i < 5; ++i)
            m_polys[i] = m_mesh->getPolyRefBase(m_mesh->getTile(0)) | wmPolyRef(i);
    }
    void SetUp() override { Load(Corridor()); }

    // Declared before the query so that it is destroyed after it: the query was initialised with a
    // pointer to this mesh.
    NavMeshPtr m_mesh;
    std::unique_ptr<wmNavMeshQuery, QueryDeleter> m_query;
    wmQueryFilter m_filter;
    wmPolyRef m_polys[5];
};

TEST_F(wmNavMeshQueryLocalTest, Raycast)
{
    // t is FLT_MAX when the ray reaches its end without meeting a wall, otherwise the fraction
    // travelled. From z = 1 to z = -3 the wall at z = 0 is met after 1 of 4, so 0.25; from x = 1
    // to x = 7 the wall at x = 6 after 5 of 6. The normal points back into the walkable side.
    const struct
    {
        const char* name;
        float end[3];
        float t;
        int visited;
        float normal[3];
        float hit[3];
    } cases[] = {
        {"inside the start polygon", {1.5F, 0, 1.5F}, FLT_MAX, 1, {0, 0, 0}, {0, 0, 0}},
        {"into the bottom wall", {1, 0, -3}, 0.25F, 1, {0, 0, 1}, {1, 0, 0}},
        {"along the corridor", {5, 0, 1}, FLT_MAX, 3, {0, 0, 0}, {0, 0, 0}},
        {"out of its end", {7, 0, 1}, 5.0F / 6.0F, 3, {-1, 0, 0}, {6, 0, 1}},
    };
    const float start[3] = {1, 0, 1};
    for (const auto& c : cases)
    {
        float t, hit[3] = {0, 0, 0}, normal[3];
        wmPolyRef visited[8];
        int count = 0;
        ASSERT_EQ(kStatusSuccess, m_query->raycast(m_polys[0], start, c.end, &m_filter, &t, hit,
                                                   normal, visited, &count, 8))
            << c.name;
        EXPECT_FLOAT_EQ(c.t, t) << c.name;
        EXPECT_EQ(c.visited, count) << c.name;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(c.normal[k], normal[k], 1e-5) << c.name;
            // The hit point is only compared when a wall was met.
            if (c.t < 1)
            {
                EXPECT_NEAR(c.hit[k], hit[k], 1e-5) << c.name;
            }
        }
    }
    float t, hit[3], normal[3];
    // Room for one polygon on a ray that crosses three: the call still succeeds, but adds the
    // too-small flag and reports only what fits.
    wmPolyRef visited[1];
    int count;
    const float end[3] = {5, 0, 1};
    EXPECT_EQ(
        kStatusSuccess | kStatusBufferTooSmall,
        m_query->raycast(m_polys[0], start, end, &m_filter, &t, hit, normal, visited, &count, 1));
    EXPECT_EQ(1, count);
    // A null start reference is an invalid parameter.
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              m_query->raycast(0, start, end, &m_filter, &t, hit, normal, visited, &count, 1));
}

// A damaged mesh whose B leads back to A where it should lead on to C: both rays stop at B's far
// edge as at a wall after a few rounds instead of walking back and forth to their step limit.
TEST_F(wmNavMeshQueryLocalTest, RaysStopWhereLinksLeadBackAndForth)
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    ASSERT_EQ(kStatusSuccess, m_mesh->getTileAndPolyByRef(m_polys[1], &tile, &poly));
    bool damaged = false;
    // A polygon's links form a list through the tile's link array, chained by index and ended by
    // kNavMeshNullLink.
    for (unsigned int i = poly->firstLink; i != kNavMeshNullLink; i = tile->links[i].next)
    {
        if (tile->links[i].ref == m_polys[2])
        {
            // Only the target changes; the link still sits on the edge between B and C. A ray that
            // leaves B through that edge is therefore sent back to A. The const_cast is needed
            // because the mesh hands out its tiles as const.
            const_cast<wmTileLink&>(tile->links[i]).ref = m_polys[0];
            damaged = true;
        }
    }
    // Without this an unmatched link would leave the mesh intact and the rays would simply cross
    // it.
    ASSERT_TRUE(damaged);
    const float start[3] = {1, 0, 1};
    const float end[3] = {5, 0, 1};
    float t, hit[3], normal[3];
    // Far larger than the 64 allowed below, so that a full buffer cannot be what ends the ray.
    wmPolyRef visited[256];
    int count = 0;
    ASSERT_EQ(kStatusSuccess, m_query->raycast(m_polys[0], start, end, &m_filter, &t, hit, normal,
                                               visited, &count, 256));
    EXPECT_LT(count, 64);
    // B's far edge is at x = 4, so the ray from 1 to 5 stops after 3 of 4.
    EXPECT_FLOAT_EQ(0.75F, t);
    EXPECT_NEAR(4, hit[0], 1e-5);
    EXPECT_NEAR(-1, normal[0], 1e-5);
    unsigned int mask;
    float cost;
    ASSERT_EQ(kStatusSuccess,
              m_query->simpleRaycast(m_polys[0], start, end, &m_filter, &t, normal, &mask, &cost));
    EXPECT_FLOAT_EQ(0.75F, t);
    EXPECT_NEAR(-1, normal[0], 1e-5);
    // The cost covers the 3 m up to that edge and no extra rounds between A and B.
    EXPECT_NEAR(3, cost, 1e-4);
}

TEST_F(wmNavMeshQueryLocalTest, RaycastThroughPartialPortals)
{
    NavMeshPtr mesh = LoadSet(WriteFixture(PartialPortalFixture()).set);
    std::unique_ptr<wmNavMeshQuery, QueryDeleter> query(wmAllocNavMeshQuery());
    ASSERT_EQ(kStatusSuccess, query->init(mesh.get(), 64));
    // Both rays start in the same polygon and cross the border at x = 10, but at different z, so
    // each must pick the neighbour whose part of the edge it goes through.
    for (float z : {2.0F, 7.0F})
    {
        const float start[3] = {5, 0, z};
        const float end[3] = {15, 0, z};
        float t, hit[3], normal[3];
        wmPolyRef visited[4];
        int count = 0;
        ASSERT_EQ(kStatusSuccess, query->raycast(PolyAt(*mesh, 5, 0, 5), start, end, &m_filter, &t,
                                                 hit, normal, visited, &count, 4));
        EXPECT_FLOAT_EQ(FLT_MAX, t) << z;
        ASSERT_EQ(2, count) << z;
        EXPECT_EQ(PolyAt(*mesh, 15, 0, z), visited[1]) << z;
    }
}

TEST_F(wmNavMeshQueryLocalTest, SimpleRaycast)
{
    // C gets flags 2, which the walk filter below refuses, and B gets area 1, which is made three
    // times as costly.
    Load(Corridor(2, 1));
    m_filter.setAreaCost(1, 3);
    float t, normal[3], cost;
    unsigned int mask;
    const float start[3] = {1, 0, 1};
    const float toB[3] = {3.5F, 0, 1};
    ASSERT_EQ(kStatusSuccess,
              m_query->simpleRaycast(m_polys[0], start, toB, &m_filter, &t, normal, &mask, &cost));
    // A ray that reaches its end gives t = 1 here, where raycast gives FLT_MAX.
    EXPECT_FLOAT_EQ(1, t);
    EXPECT_FLOAT_EQ(0, normal[0]);
    EXPECT_NEAR(1 + 1.5F * 3, cost, 1e-4); // 1 m in A, 1.5 m in B at cost 3
    // C's flags fail the filter: stop at its edge with its flags.
    const wmQueryFilter walk = wmQueryFilter::createFilterForIncludeFlags(1);
    const float toC[3] = {5, 0, 1};
    ASSERT_EQ(kStatusSuccess,
              m_query->simpleRaycast(m_polys[0], start, toC, &walk, &t, normal, &mask, &cost));
    // C begins at x = 4, 3 m into a ray of 4 m. The mask tells a refused polygon from a plain
    // wall, as it holds the flags of C.
    EXPECT_FLOAT_EQ(0.75F, t);
    EXPECT_EQ(2u, mask);
    EXPECT_NEAR(-1, normal[0], 1e-5);
    // The start polygon rejected: no move, a zero normal.
    const float inC[3] = {5, 0, 1};
    const float out[3] = {5, 0, 5};
    ASSERT_EQ(kStatusSuccess,
              m_query->simpleRaycast(m_polys[2], inC, out, &walk, &t, normal, &mask, &cost));
    EXPECT_FLOAT_EQ(0, t);
    EXPECT_EQ(2u, mask);
    EXPECT_FLOAT_EQ(0, wmVlenSqr(normal));
}

TEST_F(wmNavMeshQueryLocalTest, DistanceToWall)
{
    // D spans x 4 to 6, so a centre at x = 4.5 is 0.5 from its left wall and the normal points
    // along +x. With no wall within reach the distance returned is the radius itself and the
    // normal is zero.
    const struct
    {
        const char* name;
        float centre[3];
        float radius;
        float distance;
        float normal[3];
    } cases[] = {{"beside D's left wall", {4.5F, 0, 3}, 5, 0.5F, {1, 0, 0}},
                 {"in A's middle", {1, 0, 1}, 5, 1, {0, 0, 0}},
                 {"no wall within the radius", {4.5F, 0, 3}, 0.2F, 0.2F, {0, 0, 0}}};
    for (const auto& c : cases)
    {
        // Small extents, so that the polygon found is the one beneath the centre.
        const float extents[3] = {0.1F, 1, 0.1F};
        wmPolyRef ref;
        m_query->findNearestPoly(c.centre, extents, &m_filter, &ref, nullptr);
        float distance, hit[3], normal[3];
        ASSERT_EQ(kStatusSuccess, m_query->findDistanceToWall(ref, c.centre, c.radius, &m_filter,
                                                              &distance, hit, normal))
            << c.name;
        EXPECT_NEAR(c.distance, distance, 1e-5) << c.name;
        if (std::string(c.name) == "in A's middle")
            continue; // three walls at 1 m: the first found
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.normal[k], normal[k], 1e-5) << c.name;
    }
}

TEST_F(wmNavMeshQueryLocalTest, MoveAlongSurface)
{
    // A move that meets a wall keeps the part along it: going from (1, 1) towards z = 5 ends on
    // A's edge at z = 2. Going past the corridor's end stops at x = 6.
    const struct
    {
        const char* name;
        float end[3];
        float result[3];
        int visited;
    } cases[] = {{"into A's top wall", {1, 0, 5}, {1, 0, 2}, 1},
                 {"along the corridor", {5, 0, 1}, {5, 0, 1}, 3},
                 {"out of its end", {7, 0, 1}, {6, 0, 1}, 3}};
    const float start[3] = {1, 0, 1};
    for (const auto& c : cases)
    {
        float result[3];
        wmPolyRef visited[8];
        int count = 0;
        ASSERT_EQ(kStatusSuccess, m_query->moveAlongSurface(m_polys[0], start, c.end, &m_filter,
                                                            result, visited, &count, 8))
            << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.result[k], result[k], 1e-5) << c.name;
        ASSERT_EQ(c.visited, count) << c.name;
        EXPECT_EQ(m_polys[0], visited[0]) << c.name;
        // A, B and C have indices 0 to 2 in walking order, so the last polygon visited has index
        // visited - 1.
        EXPECT_EQ(m_polys[c.visited - 1], visited[count - 1]) << c.name;
    }
    float result[3];
    wmPolyRef visited[2];
    int count = 0;
    const float end[3] = {5, 0, 1};
    // The path needs three polygons and the buffer holds two, which gives success with the
    // too-small flag and a count of 2.
    EXPECT_EQ(
        kStatusSuccess | kStatusBufferTooSmall,
        m_query->moveAlongSurface(m_polys[0], start, end, &m_filter, result, visited, &count, 2));
    EXPECT_EQ(2, count);
    EXPECT_EQ(m_polys[0], visited[0]);
}

TEST_F(wmNavMeshQueryLocalTest, LocalNeighbourhoodAndWalls)
{
    // The middle of C. The edges to B and D are 1 m away and inside the radius of 1.5, while A and
    // E begin 3 m away and stay out.
    const float centre[3] = {5, 0, 1};
    wmPolyRef refs[8], parents[8];
    int count = 0;
    ASSERT_EQ(kStatusSuccess, m_query->findLocalNeighbourhood(m_polys[2], centre, 1.5F, &m_filter,
                                                              refs, parents, &count, 8));
    ASSERT_EQ(3, count);
    EXPECT_EQ(m_polys[2], refs[0]);
    // The start polygon comes first and has no parent; the other two were reached from it.
    EXPECT_EQ(0u, parents[0]);
    EXPECT_EQ(m_polys[2], parents[1]);
    EXPECT_EQ(m_polys[2], parents[2]);
    // B and D are equally far from the centre, so either may come first.
    EXPECT_TRUE((refs[1] == m_polys[1] && refs[2] == m_polys[3]) ||
                (refs[1] == m_polys[3] && refs[2] == m_polys[1]));
    // The parents may be left out by passing null. Two places for three polygons give the
    // too-small flag.
    EXPECT_EQ(kStatusSuccess | kStatusBufferTooSmall,
              m_query->findLocalNeighbourhood(m_polys[2], centre, 1.5F, &m_filter, refs, nullptr,
                                              &count, 2));

    // C: walls at x = 6 and on the tile's lower border; portals to B and D.
    float segments[6 * 8];
    wmPolyRef segmentRefs[8];
    // Without an array for references only walls are returned, two for C. With one, the portals to
    // its neighbours come too and carry the neighbour's reference, which makes four.
    ASSERT_EQ(kStatusSuccess,
              m_query->getPolyWallSegments(m_polys[2], &m_filter, segments, nullptr, &count, 8));
    EXPECT_EQ(2, count);
    ASSERT_EQ(kStatusSuccess, m_query->getPolyWallSegments(m_polys[2], &m_filter, segments,
                                                           segmentRefs, &count, 8));
    EXPECT_EQ(4, count);
    int portals = 0;
    // Counts the entries that refer to B or D; the remaining two are the walls.
    for (int i = 0; i < count; ++i)
        portals += segmentRefs[i] == m_polys[1] || segmentRefs[i] == m_polys[3];
    EXPECT_EQ(2, portals);
    EXPECT_EQ(
        kStatusSuccess | kStatusBufferTooSmall,
        m_query->getPolyWallSegments(m_polys[2], &m_filter, segments, segmentRefs, &count, 3));
    EXPECT_EQ(3, count);

    // The partial portals of a border edge: one segment per neighbour, no wall between them.
    NavMeshPtr mesh = LoadSet(WriteFixture(PartialPortalFixture()).set);
    std::unique_ptr<wmNavMeshQuery, QueryDeleter> query(wmAllocNavMeshQuery());
    ASSERT_EQ(kStatusSuccess, query->init(mesh.get(), 64));
    ASSERT_EQ(kStatusSuccess, query->getPolyWallSegments(PolyAt(*mesh, 5, 0, 5), &m_filter,
                                                         segments, segmentRefs, &count, 8));
    int border = 0;
    for (int i = 0; i < count; ++i)
        border += segments[i * 6] == 10 && segments[i * 6 + 3] == 10;
    EXPECT_EQ(2, border);
    EXPECT_EQ(5, count); // three walls and the two portals
}

TEST_F(wmNavMeshQueryLocalTest, FinalDestinations)
{
    const float nearWall[3] = {1, 0.3F, 0.2F};
    const float extents[3] = {1, 1, 1};
    wmPolyRef ref;
    float result[3];
    // Without an oversize the point keeps its x and z and only drops from height 0.3 to the
    // surface at 0.
    ASSERT_EQ(kStatusSuccess,
              m_query->findFinalDestination(nearWall, extents, &m_filter, &ref, result));
    EXPECT_EQ(m_polys[0], ref);
    EXPECT_NEAR(0.2F, result[2], 1e-5);
    EXPECT_NEAR(0, result[1], 1e-5);
    m_filter.setOverSize(0.5F);
    ASSERT_EQ(kStatusSuccess,
              m_query->findFinalDestination(nearWall, extents, &m_filter, &ref, result));
    // With an oversize of 0.5 the point at z = 0.2 is moved away from the wall at z = 0, to 0.75,
    // and x stays at 1.
    EXPECT_NEAR(0.75F, result[2], 1e-4);
    EXPECT_NEAR(1, result[0], 1e-4);
    // Nothing near: the position as given.
    const float nowhere[3] = {9, 0, 9};
    const float small[3] = {0.5F, 0.5F, 0.5F};
    // The corridor ends at 6 in both directions, out of reach of a 0.5 box around (9, 9). This
    // still counts as success, so callers have to test the reference for 0.
    ASSERT_EQ(kStatusSuccess,
              m_query->findFinalDestination(nowhere, small, &m_filter, &ref, result));
    EXPECT_EQ(0u, ref);
    EXPECT_FLOAT_EQ(9, result[0]);
}

TEST_F(wmNavMeshQueryLocalTest, CapsuleCast)
{
    const float start[3] = {1, 0, 1};
    const float end[3] = {7, 0, 1};
    float t, hit[3], normal[3], rayT, rayHit[3], rayNormal[3];
    wmPolyRef visited[8], rayVisited[8];
    int count, rayCount;
    ASSERT_EQ(kStatusSuccess, m_query->capsuleCast(m_polys[0], start, end, &m_filter, 0, &t, hit,
                                                   normal, visited, &count, 8));
    ASSERT_EQ(kStatusSuccess, m_query->raycast(m_polys[0], start, end, &m_filter, &rayT, rayHit,
                                               rayNormal, rayVisited, &rayCount, 8));
    // With radius 0 the capsule must agree with a plain ray: same fraction, same number of
    // polygons, same normal.
    EXPECT_FLOAT_EQ(rayT, t);
    EXPECT_EQ(rayCount, count);
    EXPECT_FLOAT_EQ(rayNormal[0], normal[0]);
    // Radius 0.5 (the walkable radius): the circle's front meets the wall at x = 6 when its
    // centre is at 5.5.
    ASSERT_EQ(kStatusSuccess, m_query->capsuleCast(m_polys[0], start, end, &m_filter, 0.5F, &t, hit,
                                                   normal, visited, &count, 8));
    // The centre covers 4.5 of the 6 m, hence 0.75. The hit position is the centre at 5.5 and not
    // the contact point on the wall at 6.
    EXPECT_NEAR(0.75F, t, 1e-4);
    EXPECT_NEAR(-1, normal[0], 1e-5);
    EXPECT_NEAR(5.5F, hit[0], 1e-4);
    // Start equal to end: a plain ray of no length.
    ASSERT_EQ(kStatusSuccess, m_query->capsuleCast(m_polys[0], start, start, &m_filter, 0.5F, &t,
                                                   hit, normal, visited, &count, 8));
    EXPECT_FLOAT_EQ(FLT_MAX, t);
}

TEST_F(wmNavMeshQueryLocalTest, CircleSweepAndFindEdge)
{
    Load(Corridor(2));
    const wmQueryFilter walk = wmQueryFilter::createFilterForIncludeFlags(1);
    // The sweep stops when the circle, not its centre, touches. From z = 1 with radius 0.5 that
    // happens at z = 0.5, after 0.5 of 4 m, so t is 0.125. A circle that already overlaps the wall
    // gets t = 0 with the wall's normal. The mask is 0 for a wall and holds the polygon's flags
    // for a refused one.
    const struct
    {
        const char* name;
        wmPolyRef start;
        float from[3];
        float to[3];
        float t;
        unsigned int mask;
        float normal[3];
    } cases[] = {
        {"into the bottom wall", m_polys[0], {1, 0, 1}, {1, 0, -3}, 0.125F, 0, {0, 0, 1}},
        {"already touching", m_polys[0], {1, 0, 0.3F}, {1, 0, -3}, 0, 0, {0, 0, 1}},
        {"into a rejected polygon", m_polys[1], {3, 0, 1}, {7, 0, 1}, 0.125F, 2, {-1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // Starts at a value no case expects, so a mask of 0 proves that the call wrote it.
        unsigned int mask = 99;
        float normal[3] = {0, 0, 0}, t = -1;
        ASSERT_EQ(kStatusSuccess,
                  m_query->circleSweep(c.start, c.from, c.to, 0.5F, &walk, &mask, normal, &t))
            << c.name;
        EXPECT_NEAR(c.t, t, 1e-4) << c.name;
        EXPECT_EQ(c.mask, mask) << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.normal[k], normal[k], 1e-5) << c.name;
    }
    unsigned int mask;
    float normal[3], t, hit[3];
    const float inC[3] = {5, 0, 1};
    const float far[3] = {5, 0, 9};
    // Starting inside a refused polygon is a failure here, while simpleRaycast succeeds with t =
    // 0. A null reference fails in the same way, without the invalid-parameter flag that raycast
    // adds.
    EXPECT_EQ(kStatusFailure,
              m_query->circleSweep(m_polys[2], inC, far, 0.5F, &walk, &mask, normal, &t));
    EXPECT_EQ(kStatusFailure, m_query->circleSweep(0, inC, far, 0.5F, &walk, &mask, normal, &t));

    const float nearWall[3] = {1, 0, 0.3F};
    // The nearest edge of A is the wall at z = 0, 0.3 away; the hit is the point on it straight
    // across, at x = 1.
    ASSERT_EQ(kStatusSuccess, m_query->findEdge(m_polys[0], nearWall, &walk, &mask, normal, hit));
    EXPECT_NEAR(0, hit[2], 1e-5);
    EXPECT_NEAR(1, hit[0], 1e-5);
    EXPECT_NEAR(1, normal[2], 1e-5);
    const float nearC[3] = {3.8F, 0, 1};
    // B's edge at x = 4 leads to C and counts as a wall only because the filter refuses C. The
    // mask then holds the flags of C.
    ASSERT_EQ(kStatusSuccess, m_query->findEdge(m_polys[1], nearC, &walk, &mask, normal, hit));
    EXPECT_EQ(2u, mask);
    EXPECT_NEAR(4, hit[0], 1e-5);
    // A start polygon that the filter refuses fails, as it does for circleSweep.
    EXPECT_EQ(kStatusFailure, m_query->findEdge(m_polys[2], inC, &walk, &mask, normal, hit));
}
} // namespace
