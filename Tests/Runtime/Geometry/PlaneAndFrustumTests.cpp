/*
 * Checks plane setup and normalisation, the corner points of a view frustum, and the area and raw
 * normal of a triangle. The inputs are simple figures, so the expected values can be worked out by
 * hand.
 */
#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Triangle.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Tests/Support/Core/MathTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const float kPlaneAndFrustumTolerance = 1e-4F;

TEST(Plane, SetNormalAndPositionKeepsTheNormal)
{
    Plane plane;
    // The normal of length 2 is kept as given, so distance is -(2 * 3) = -6 and point distances
    // come out doubled: (0, 4, 0) yields 8 - 6 = 2.
    plane.SetNormalAndPosition(Vector3f(0, 2, 0), Vector3f(5, 3, 1));
    EXPECT_EQ(plane.normal, Vector3f(0, 2, 0));
    EXPECT_EQ(plane.distance, -6);
    EXPECT_EQ(plane.GetDistanceToPoint(Vector3f(0, 3, 0)), 0);
    EXPECT_GT(plane.GetDistanceToPoint(Vector3f(0, 4, 0)), 0);
}

TEST(Plane, Normalisation)
{
    // The normal has length 5, and distance is divided by it too, 10 / 5 = 2; otherwise the plane
    // would move.
    Plane plane(Vector3f(0, 3, 4), 10);
    plane.NormalizeUnsafe();
    EXPECT_TRUE(FloatsNear(Vector3f(0, 0.6F, 0.8F), plane.normal, 1e-6F));
    EXPECT_FLOAT_EQ(plane.distance, 2);

    Plane robust(Vector3f(0, 3e-20F, 4e-20F), 1e-20F);
    robust.NormalizeRobust();
    EXPECT_EQ(robust.normal, Vector3f::yAxis); // components below 1e-5 are dropped
    EXPECT_EQ(robust.distance, 0);

    Plane large(Vector3f(6, 0, 8), 5);
    large.NormalizeRobust();
    EXPECT_TRUE(FloatsNear(Vector3f(0.6F, 0, 0.8F), large.normal, 1e-6F));
    EXPECT_FLOAT_EQ(large.distance, 0.5F);
}

TEST(GetFrustumPoints, NearFaceFirstThenFarFace)
{
    Matrix4x4f projection;
    projection.SetPerspective(90, 2, 1, 10);
    Matrix4x4f clipToWorld;
    // The corner points are computed from this inverse, so the test stops here if there is none.
    ASSERT_TRUE(InvertMatrix4x4_Full(projection.GetPtr(), clipToWorld.GetPtr()));
    Vector3f points[8];
    GetFrustumPoints(clipToWorld, points);
    // The camera looks down -z; at distance d the half height is d and the half width 2d.
    const Vector3f expected[8] = {
        {-2, -1, -1},    {2, -1, -1},    {2, 1, -1},    {-2, 1, -1},
        {-20, -10, -10}, {20, -10, -10}, {20, 10, -10}, {-20, 10, -10},
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(FloatsNear(expected[i], points[i], kPlaneAndFrustumTolerance)) << i;
}

TEST(TriangleArea3D, HalfTheCrossProductLength)
{
    // The edges of length 2 and 3 give the cross product (0, 0, 6), half of whose length is 3;
    // points on one line give 0.
    EXPECT_EQ(TriangleArea3D(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0)), 3);
    EXPECT_EQ(TriangleArea3D(Vector3f(1, 1, 1), Vector3f(2, 2, 2), Vector3f(3, 3, 3)), 0);
    EXPECT_EQ(CalcRawNormalFromTriangle(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0)),
              Vector3f(0, 0, 6));
}
} // namespace
