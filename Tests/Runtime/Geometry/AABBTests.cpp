/*
 * Checks the two box forms, centre with half sizes and minimum with maximum corner, and the
 * functions that transform boxes and measure distances to them. Hand-worked values for rotated
 * boxes are compared within a tolerance, because sine and cosine bring in rounding. Some boxes go
 * through a conversion or transform and back again, so an error in either direction shows up as a
 * box that does not return to its start.
 */
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Support/Core/MathTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const float kTolerance = 1e-5F;

TEST(AABB, IsInsideIncludesTheFaces)
{
    // The second vector is the half size: the box reaches from (0, 1, 1) to (2, 3, 5).
    const AABB box(Vector3f(1, 2, 3), Vector3f(1, 1, 2));
    EXPECT_TRUE(box.IsInside(Vector3f(1, 2, 3)));
    EXPECT_TRUE(box.IsInside(Vector3f(2, 2, 3))); // on the +x face
    EXPECT_TRUE(box.IsInside(Vector3f(0, 1, 1))); // on the minimum corner
    EXPECT_TRUE(box.IsInside(box.GetMax()));
    EXPECT_FALSE(box.IsInside(Vector3f(2.001F, 2, 3)));
    EXPECT_FALSE(box.IsInside(Vector3f(1, 2, 0.99F)));
    EXPECT_EQ(box.GetMax(), Vector3f(2, 3, 5));
    EXPECT_EQ(box.GetMin(), Vector3f(0, 1, 1));
}

TEST(AABB, EncapsulateAndExpand)
{
    AABB box(Vector3f::zero, Vector3f(1, 1, 1));
    // On x the range -1 to 1 becomes -1 to 3, which gives centre 1 and half size 2; the other axes
    // stay.
    box.Encapsulate(Vector3f(3, 0, 0));
    EXPECT_EQ(box.m_Center, Vector3f(1, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(2, 1, 1));
    box.Encapsulate(Vector3f(0, 0, 0.5F)); // already inside
    EXPECT_EQ(box.m_Extent, Vector3f(2, 1, 1));
    // Adds to the half size, so each side moves out by 0.5 and the full width grows by 1.
    box.Expand(0.5F);
    EXPECT_EQ(box.m_Extent, Vector3f(2.5F, 1.5F, 1.5F));
    EXPECT_EQ(AABB::zero.m_Extent, Vector3f::zero);
}

TEST(MinMaxAABB, IsValidOnlyAfterTheFirstPoint)
{
    MinMaxAABB box;
    EXPECT_FALSE(box.IsValid());
    // The inverted infinite corners let the first point win both the minimum and the maximum
    // without a special case.
    EXPECT_EQ(box.m_Min, Vector3f::infinityVec);
    EXPECT_EQ(box.m_Max, -Vector3f::infinityVec);
    box.Encapsulate(Vector3f(1, -2, 3));
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.m_Min, Vector3f(1, -2, 3));
    EXPECT_EQ(box.m_Max, Vector3f(1, -2, 3));
    box.Encapsulate(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_EQ(box.m_Min, Vector3f(-1, -2, -1));
    EXPECT_EQ(box.m_Max, Vector3f(1, 1, 3));
    box.Expand(1);
    EXPECT_EQ(box.m_Min, Vector3f(-2, -3, -2));

    // The corners are now (-2, -3, -2) and (2, 2, 4).
    const AABB centred = AABB::FromMinMaxAABB(box);
    EXPECT_EQ(centred.m_Center, Vector3f(0, -0.5F, 1));
    EXPECT_EQ(centred.m_Extent, Vector3f(2, 2.5F, 3));
    const MinMaxAABB corners = MinMaxAABB::FromAABB(centred);
    EXPECT_EQ(corners.m_Min, box.m_Min);
    EXPECT_EQ(corners.m_Max, box.m_Max);

    box.Init();
    EXPECT_FALSE(box.IsValid());
}

TEST(TransformAABB, RotatedExtentsEncloseTheBox)
{
    // Only x has a size, so after 45 degrees its half size 1 spreads over x and y as cos 45 = sin
    // 45 = 0.7071.
    const AABB box(Vector3f(2, 0, 0), Vector3f(1, 0, 0));
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f::zAxis, kPI / 4);
    AABB out;
    TransformAABB(box, Vector3f(0, 0, 5), rotation, out);
    EXPECT_TRUE(FloatsNear(Vector3f(0.70710677F, 0.70710677F, 0), out.m_Extent, kTolerance));
    EXPECT_TRUE(FloatsNear(Vector3f(1.4142135F, 1.4142135F, 5), out.m_Center, kTolerance));

    Matrix4x4f m;
    // The y scale of 3 acts before the rotation and changes nothing, as the box has no centre
    // offset or size on y.
    m.SetTRS(Vector3f(0, 0, 5), rotation, Vector3f(1, 3, 1));
    AABB byMatrix;
    TransformAABB(box, m, byMatrix);
    EXPECT_TRUE(FloatsNear(out.m_Center, byMatrix.m_Center, kTolerance));
    EXPECT_TRUE(FloatsNear(out.m_Extent, byMatrix.m_Extent, kTolerance));

    // Negative matrix entries must not shrink the extents.
    Matrix4x4f mirror;
    mirror.SetScale(Vector3f(-2, 1, -1));
    TransformAABB(AABB(Vector3f(1, 1, 1), Vector3f(1, 2, 3)), mirror, byMatrix);
    EXPECT_EQ(byMatrix.m_Extent, Vector3f(2, 2, 3));
    EXPECT_EQ(byMatrix.m_Center, Vector3f(-2, 1, -1));
}

TEST(TransformAABB, InverseUndoesARigidTransform)
{
    const AABB box(Vector3f(1, 2, 3), Vector3f(0.5F, 1, 2));
    const Vector3f pos(4, -1, 2);
    // A quarter turn maps axes onto axes, so the enclosing box stays tight and can be undone;
    // after 45 degrees it would come back larger.
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f::yAxis, kPI / 2);
    AABB world;
    TransformAABB(box, pos, rotation, world);
    AABB local;
    InverseTransformAABB(world, pos, rotation, local);
    EXPECT_TRUE(FloatsNear(box.m_Center, local.m_Center, kTolerance));
    EXPECT_TRUE(FloatsNear(box.m_Extent, local.m_Extent, kTolerance));

    // The output may be the input.
    AABB inPlace = box;
    TransformAABB(inPlace, pos, rotation, inPlace);
    EXPECT_TRUE(FloatsNear(world.m_Center, inPlace.m_Center, 0));
    EXPECT_TRUE(FloatsNear(world.m_Extent, inPlace.m_Extent, 0));
}

struct DistanceCase
{
    const char* name;
    Vector3f point;
    Vector3f closest;
    float sqrDistance;
};

TEST(CalculateClosestPoint, ClampsIntoTheBox)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    // In the corner case (2, -3, 5) clamps to (1, -2, 3), and the differences 1, 1 and 2 give 1 +
    // 1 + 4 = 6.
    const DistanceCase cases[] = {
        {"inside", {0.5F, -1, 2}, {0.5F, -1, 2}, 0},
        {"on a face", {1, 0, 0}, {1, 0, 0}, 0},
        {"beside a face", {3, 0, 0}, {1, 0, 0}, 4},
        {"beyond an edge", {-2, 4, 0}, {-1, 2, 0}, 5},
        {"beyond a corner", {2, -3, 5}, {1, -2, 3}, 6},
    };
    for (const DistanceCase& c : cases)
    {
        // Start values that no case expects, so outputs left unwritten make the test fail.
        Vector3f closest(9, 9, 9);
        float sqrDistance = -1;
        CalculateClosestPoint(c.point, box, closest, sqrDistance);
        EXPECT_EQ(closest, c.closest) << c.name;
        EXPECT_EQ(sqrDistance, c.sqrDistance) << c.name;
        EXPECT_EQ(CalculateSqrDistance(c.point, box), c.sqrDistance) << c.name;
    }
}
} // namespace
