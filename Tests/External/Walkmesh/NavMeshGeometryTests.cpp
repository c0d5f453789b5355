/*
 * Checks the ground-plane and 3D helpers of the navigation library against values worked out by
 * hand. The 2D functions use x and z and ignore y, so many inputs carry an odd height that must
 * not change the result. Most polygon cases share one square, whose corner order matters: the edge
 * numbers expected below follow from it. The tests keep no state between them.
 */
#include "External/Walkmesh/NavMeshMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A 2 x 2 square in the library's winding (wmTriArea2D of consecutive corners positive).
const float kSquare[12] = {0, 0, 0, 0, 0, 2, 2, 0, 2, 2, 0, 0};

TEST(wmNavMeshGeometryTest, VectorHelpers)
{
    // The two vectors differ by (3, 4, 0), which gives a 3D distance of 5 but a 2D one of 3, so
    // mixing up the two kinds of distance shows.
    const float a[3] = {1, 2, 3};
    const float b[3] = {4, 6, 3};
    float v[3];
    wmVadd(v, a, b);
    EXPECT_FLOAT_EQ(8, v[1]);
    wmVsub(v, b, a);
    EXPECT_FLOAT_EQ(3, v[0]);
    wmVscale(v, a, 2);
    EXPECT_FLOAT_EQ(6, v[2]);
    // Adds the scaled second vector to the first: 1 + 4 * 0.5 = 3.
    wmVmad(v, a, b, 0.5F);
    EXPECT_FLOAT_EQ(3, v[0]);
    // A quarter of the way from 2 to 6 is 3.
    wmVlerp(v, a, b, 0.25F);
    EXPECT_FLOAT_EQ(3, v[1]);
    wmVcopy(v, a);
    // Minimum and maximum work in place on v. It starts as a, so the minimum with b keeps y at 2
    // and the maximum then raises it to 6.
    wmVmin(v, b);
    EXPECT_FLOAT_EQ(2, v[1]);
    wmVmax(v, b);
    EXPECT_FLOAT_EQ(6, v[1]);
    EXPECT_FLOAT_EQ(4 + 12 + 9, wmVdot(a, b));
    EXPECT_FLOAT_EQ(25, wmVdistSqr(a, b));
    EXPECT_FLOAT_EQ(5, wmVdist(a, b));
    EXPECT_FLOAT_EQ(3, wmVdist2D(a, b));
    EXPECT_FLOAT_EQ(9, wmVdist2DSqr(a, b));
    EXPECT_FLOAT_EQ(14, wmVlenSqr(a));
    wmVsub(v, b, a);
    wmVnormalize(v);
    EXPECT_FLOAT_EQ(1, wmVlen(v));
    // The tolerance of wmVequal lies between these two offsets: 1e-5 still counts as equal, 1e-3
    // does not.
    const float near[3] = {1 + 1e-5F, 2, 3};
    const float apart[3] = {1 + 1e-3F, 2, 3};
    EXPECT_TRUE(wmVequal(a, near));
    EXPECT_FALSE(wmVequal(a, apart));
}

TEST(wmNavMeshGeometryTest, PowersOfTwo)
{
    // Columns are the input, the next power of two and the logarithm rounded down. 1000 gives 1024
    // and 9, because 512 <= 1000 < 1024. A power of two maps to itself, which matters for
    // 0x80000000, as the next one would not fit in 32 bits. Zero gives 0 for both.
    const unsigned int cases[][3] = {
        {0, 0, 0},       {1, 1, 0},        {2, 2, 1},
        {3, 4, 1},       {4, 4, 2},        {5, 8, 2},
        {1000, 1024, 9}, {1024, 1024, 10}, {0x80000000u, 0x80000000u, 31}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c[1], wmNextPow2(c[0])) << c[0];
        EXPECT_EQ(c[2], wmIlog2(c[0])) << c[0];
    }
}

TEST(wmNavMeshGeometryTest, AreasAndSegments)
{
    const float a[3] = {0, 0, 0};
    const float b[3] = {0, 0, 2};
    const float c[3] = {2, 5, 0};
    // The result is twice the signed area: legs of 2 and 2 give 4, and the height 5 of c plays no
    // part. Swapping two corners flips the sign.
    EXPECT_FLOAT_EQ(4, wmTriArea2D(a, b, c));
    EXPECT_FLOAT_EQ(-4, wmTriArea2D(a, c, b));

    // The segment runs along z from 0 to 2, and t is clamped to its ends. The point at z = 5
    // projects beyond b, so t is 1 and the squared distance (5 - 2)^2 = 9.
    const struct
    {
        float p[3];
        float distanceSqr;
        float t;
    } cases[] = {{{1, 7, 1}, 1, 0.5F}, {{0, 0, -2}, 4, 0}, {{0, 0, 5}, 9, 1}, {{-3, 0, 2}, 9, 1}};
    for (const auto& s : cases)
    {
        float t = -1;
        EXPECT_FLOAT_EQ(s.distanceSqr, wmDistancePtSegSqr2D(s.p, a, b, &t));
        EXPECT_FLOAT_EQ(s.t, t);
    }
    // A segment of zero length: its one point.
    float t = -1;
    const float p[3] = {3, 0, 4};
    // 3 * 3 + 4 * 4 = 25, with t at 0 instead of a division by the zero length.
    EXPECT_FLOAT_EQ(25, wmDistancePtSegSqr2D(p, a, a, &t));
    EXPECT_FLOAT_EQ(0, t);
}

TEST(wmNavMeshGeometryTest, PointInPolygonAndEdgeDistances)
{
    // Edges and corners count as inside, and the height 9 of the first point is ignored. "below"
    // means a smaller z, not a lower height.
    const struct
    {
        const char* name;
        float p[3];
        bool inside;
    } cases[] = {{"inside", {1, 9, 1}, true},
                 {"on an edge", {0, 0, 1}, true},
                 {"at a corner", {2, 0, 2}, true},
                 {"outside", {3, 0, 1}, false},
                 {"below", {1, 0, -0.1F}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, wmPointInPolygon(c.p, kSquare, 4)) << c.name;
    // The same square with its corners in reverse order. Even its centre is then reported as
    // outside, so callers must keep the library's winding.
    float turned[12];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            turned[i * 3 + k] = kSquare[(3 - i) * 3 + k];
    const float centre[3] = {1, 0, 1};
    EXPECT_FALSE(wmPointInPolygon(centre, turned, 4));

    float distances[4], ts[4];
    const float p[3] = {0.5F, 0, 1.5F};
    EXPECT_TRUE(wmDistancePtPolyEdgesSqr(p, kSquare, 4, distances, ts));
    // Edge j runs from corner j to corner j + 1.
    EXPECT_FLOAT_EQ(0.25F, distances[0]);
    // Edge 0 climbs from z = 0 to z = 2, and the point's z of 1.5 lies at 1.5 / 2 = 0.75 of it.
    EXPECT_FLOAT_EQ(0.75F, ts[0]);
    EXPECT_FLOAT_EQ(0.25F, distances[1]);
    EXPECT_FLOAT_EQ(2.25F, distances[2]);
    EXPECT_FLOAT_EQ(2.25F, distances[3]);
    const float outside[3] = {3, 0, 1};
    EXPECT_FALSE(wmDistancePtPolyEdgesSqr(outside, kSquare, 4, distances, ts));
}

TEST(wmNavMeshGeometryTest, SegmentThroughPolygon)
{
    // segMin and segMax are the edges crossed on entering and leaving, or -1 where the segment
    // starts or ends inside. "across" is 4 long from x = -1: it enters at x = 0 after 1/4 through
    // edge 0 and leaves at x = 2 after 3/4 through edge 2.
    const struct
    {
        const char* name;
        float p0[3];
        float p1[3];
        bool hits;
        float tmin, tmax;
        int segMin, segMax;
    } cases[] = {
        {"across", {-1, 0, 1}, {3, 0, 1}, true, 0.25F, 0.75F, 0, 2},
        {"starting inside", {1, 0, 1}, {1, 0, 5}, true, 0, 0.25F, -1, 1},
        {"inside throughout", {0.5F, 0, 0.5F}, {1.5F, 0, 1.5F}, true, 0, 1, -1, -1},
        {"parallel outside", {-1, 0, 0}, {-1, 0, 2}, false, 0, 0, 0, 0},
        {"missing", {-1, 0, 3}, {3, 0, 5}, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        float tmin, tmax;
        int segMin, segMax;
        const bool hits =
            wmIntersectSegmentPoly2D(c.p0, c.p1, kSquare, 4, &tmin, &tmax, &segMin, &segMax);
        EXPECT_EQ(c.hits, hits) << c.name;
        // After a miss the four outputs are not looked at, since they may not have been written.
        if (!c.hits || !hits)
            continue;
        EXPECT_FLOAT_EQ(c.tmin, tmin) << c.name;
        EXPECT_FLOAT_EQ(c.tmax, tmax) << c.name;
        EXPECT_EQ(c.segMin, segMin) << c.name;
        EXPECT_EQ(c.segMax, segMax) << c.name;
    }
}

TEST(wmNavMeshGeometryTest, HeightsAndClosestPoints)
{
    const float a[3] = {0, 1, 0};
    const float b[3] = {0, 3, 2};
    const float c[3] = {2, 5, 0};
    // The triangle lies on the plane y = 1 + 2x + z, so the point (1, 1) between b and c has
    // height 1 + 2 + 1 = 4. The height of the input point is ignored.
    const struct
    {
        const char* name;
        float p[3];
        bool inside;
        float height;
    } heights[] = {{"corner a", {0, 9, 0}, true, 1},
                   {"middle of b c", {1, 0, 1}, true, 4},
                   {"just outside within the tolerance", {-0.00005F, 0, 1}, true, 2},
                   {"outside", {-0.1F, 0, 1}, false, 0}};
    for (const auto& h : heights)
    {
        float height = -100;
        EXPECT_EQ(h.inside, wmClosestHeightPointTriangle(h.p, a, b, c, &height)) << h.name;
        if (h.inside)
        {
            EXPECT_NEAR(h.height, height, 1e-3) << h.name;
        }
    }
    const float flat[3] = {1, 0, 0};
    float height;
    // These three corners all have z = 0, so the triangle has no area seen from above and no
    // height can be taken from it.
    EXPECT_FALSE(wmClosestHeightPointTriangle(a, a, flat, c, &height));

    const struct
    {
        const char* name;
        float p[3];
        float closest[3];
    } points[] = {{"above the face", {0.5F, 10, 0.5F}, {0.5F, 1 + 0.5F * 4 / 2 + 0.5F, 0.5F}},
                  {"beyond a", {-1, 1, -1}, {0, 1, 0}},
                  {"beyond b", {-1, 3, 3}, {0, 3, 2}},
                  {"beyond c", {4, 5, -1}, {2, 5, 0}}};
    for (const auto& p : points)
    {
        float closest[3];
        wmClosestPtPointTriangle(closest, p.p, a, b, c);
        if (std::string(p.name) == "above the face")
        {
            // The face's own point below p is not the nearest in 3D; check it lies on the plane.
            float h;
            // Asks for the plane's height at the closest point's own x and z; it must match the y
            // that was returned. The closest value in the table is not used for this case.
            ASSERT_TRUE(wmClosestHeightPointTriangle(closest, a, b, c, &h)) << p.name;
            EXPECT_NEAR(h, closest[1], 1e-4) << p.name;
            continue;
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p.closest[k], closest[k], 1e-5) << p.name;
    }
}

TEST(wmNavMeshGeometryTest, Overlaps)
{
    const unsigned short qa[6] = {0, 0, 0, 4, 4, 4};
    const unsigned short qb[6] = {4, 4, 4, 8, 8, 8};
    const unsigned short qc[6] = {5, 0, 0, 8, 8, 8};
    // Boxes that merely touch, here at 4, overlap. A gap on a single axis is enough to separate
    // them.
    EXPECT_TRUE(wmOverlapQuantBounds(qa, qa + 3, qb, qb + 3));
    EXPECT_FALSE(wmOverlapQuantBounds(qa, qa + 3, qc, qc + 3));
    const float fa[6] = {0, 0, 0, 1, 1, 1};
    const float fb[6] = {1, 1, 1, 2, 2, 2};
    const float fc[6] = {0, 1.5F, 0, 1, 2, 1};
    EXPECT_TRUE(wmOverlapBounds(fa, fa + 3, fb, fb + 3));
    EXPECT_FALSE(wmOverlapBounds(fa, fa + 3, fc, fc + 3));

    // Unlike the boxes, polygons that only touch do not overlap. A shift of 2 - 2e-5 leaves 2e-5
    // along x, which the edge length of 2 doubles to 4e-5 and which is still refused; 1e-3 doubles
    // to 2e-3 and counts.
    const struct
    {
        const char* name;
        float dx;
        bool overlap;
    } shifts[] = {{"overlapping", 1, true},
                  {"touching", 2, false},
                  // Projections on the unnormalised edge normals of the 2 m edges: twice the
                  // overlap along x, here below the tolerance.
                  {"overlapping by less than the tolerance", 2 - 2e-5F, false},
                  {"clearly inside", 2 - 1e-3F, true},
                  {"apart", 3, false}};
    for (const auto& s : shifts)
    {
        float moved[12];
        for (int i = 0; i < 4; ++i)
        {
            moved[i * 3] = kSquare[i * 3] + s.dx;
            moved[i * 3 + 1] = 0;
            // The shift of 0.5 along z leaves 1.5 of overlap on that axis, so dx alone decides.
            moved[i * 3 + 2] = kSquare[i * 3 + 2] + 0.5F;
        }
        EXPECT_EQ(s.overlap, wmOverlapPolyPoly2D(kSquare, 4, moved, 4)) << s.name;
    }
}
} // namespace
