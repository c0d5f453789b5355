/*
 * Checks overlap tests between boxes, spheres, plane sets and rays, above all at the point where
 * shapes just touch. Two conventions are fixed here: box against box and box against sphere treat
 * touching as a miss, while the plane tests keep a shape that touches from outside. Several plane
 * tests share CubePlanes, whose order gives meaning to the masks and counts they pass.
 */
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const AABB kUnitBox(Vector3f::zero, Vector3f(0.5F, 0.5F, 0.5F));

// Centres 0.9 apart are closer than the summed half sizes 0.5 + 0.5 = 1, so the boxes overlap; at
// exactly 1 they do not.
TEST(IntersectAABBAABB, IsStrict)
{
    EXPECT_TRUE(IntersectAABBAABB(kUnitBox, AABB(Vector3f(0.9F, 0, 0), kUnitBox.m_Extent)));
    EXPECT_TRUE(
        IntersectAABBAABB(kUnitBox, AABB(Vector3f(0.1F, 0.2F, 0), Vector3f(0.1F, 0.1F, 0.1F))));
    // Faces that touch do not intersect.
    EXPECT_FALSE(IntersectAABBAABB(kUnitBox, AABB(Vector3f(1, 0, 0), kUnitBox.m_Extent)));
    EXPECT_FALSE(IntersectAABBAABB(kUnitBox, AABB(Vector3f(0, -1, 0), kUnitBox.m_Extent)));
    // Overlapping in two axes is not enough.
    EXPECT_FALSE(IntersectAABBAABB(kUnitBox, AABB(Vector3f(0.2F, 0.2F, 3), kUnitBox.m_Extent)));
}

TEST(IntersectAABBSphere, IsStrict)
{
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f::zero, 0.1F)));
    // The nearest face is at 0.5: a centre at 1.4 is 0.9 away, within the radius of 1, while 1.5
    // is exactly 1 away and misses.
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(1.4F, 0, 0), 1)));
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(1.5F, 0, 0), 1)));
    // Beyond a corner the distance to the corner counts, not to the faces.
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(1.3F, 1.3F, 0), 1)));
    // The corner is 0.8 away on x and on y, so the squared distance is 1.28, above 1 but below 1.2
    // squared, 1.44.
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(1.3F, 1.3F, 0), 1.2F)));
}

// An axis-aligned frustum from -1 to 1 on every axis, the normals pointing in.
void CubePlanes(Plane planes[6])
{
    // The index matters to callers: 2 * axis bounds the negative side and 2 * axis + 1 the
    // positive side, so a box beyond x = 1 lies behind plane 1.
    const Vector3f normals[6] = {Vector3f::xAxis,  -Vector3f::xAxis, Vector3f::yAxis,
                                 -Vector3f::yAxis, Vector3f::zAxis,  -Vector3f::zAxis};
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(normals[i], 1);
}

TEST(IntersectAABBPlaneBounds, KeepsBoxesTouchingFromBehind)
{
    Plane planes[6];
    CubePlanes(planes);
    EXPECT_TRUE(IntersectAABBFrustumFull(kUnitBox, planes));
    // Straddling a plane still intersects.
    EXPECT_TRUE(IntersectAABBFrustumFull(AABB(Vector3f(1, 0, 0), kUnitBox.m_Extent), planes));
    // Touching the x = 1 plane from outside: distance + radius = 0 counts as inside.
    EXPECT_TRUE(IntersectAABBFrustumFull(AABB(Vector3f(1.5F, 0, 0), kUnitBox.m_Extent), planes));
    // Distance -1.6 + 1 = -0.6 plus radius 0.5 is -0.1, below zero, so the box is outside.
    EXPECT_FALSE(IntersectAABBFrustumFull(AABB(Vector3f(1.6F, 0, 0), kUnitBox.m_Extent), planes));
    EXPECT_FALSE(IntersectAABBFrustumFull(AABB(Vector3f(0, 0, -2), kUnitBox.m_Extent), planes));
    // A box beside a corner, outside two planes at once.
    EXPECT_FALSE(IntersectAABBPlaneBounds(AABB(Vector3f(3, 3, 0), kUnitBox.m_Extent), planes, 6));
    EXPECT_TRUE(IntersectAABBPlaneBounds(AABB(Vector3f(3, 3, 0), kUnitBox.m_Extent), planes, 0));
}

TEST(IntersectAABBPlaneBounds, TiltedPlanesUseTheProjectedRadius)
{
    // The plane x + y = 0, reached by the box's corner when the centre is at (-0.5, -0.5).
    const float k = std::sqrt(0.5F);
    // The half sizes projected onto the normal give 0.5k + 0.5k = 0.707. The centre at -0.45 has
    // distance -0.9k = -0.636 and stays; the one at -0.55 has -1.1k = -0.778 and is out.
    Plane plane(Vector3f(k, k, 0), 0);
    EXPECT_TRUE(
        IntersectAABBPlaneBounds(AABB(Vector3f(-0.45F, -0.45F, 0), kUnitBox.m_Extent), &plane, 1));
    EXPECT_FALSE(
        IntersectAABBPlaneBounds(AABB(Vector3f(-0.55F, -0.55F, 0), kUnitBox.m_Extent), &plane, 1));
}

TEST(IntersectAABBFrustum, TestsOnlyTheMaskedPlanes)
{
    Plane planes[6];
    CubePlanes(planes);
    const AABB outsidePositiveX(Vector3f(3, 0, 0), kUnitBox.m_Extent); // behind plane 1 (-x)
    // Bit i of the mask selects plane i, and 63 selects all six; without bit 1 the plane that
    // rejects this box is skipped.
    EXPECT_FALSE(IntersectAABBFrustum(outsidePositiveX, planes, 63));
    EXPECT_FALSE(IntersectAABBFrustum(outsidePositiveX, planes, 1u << 1));
    EXPECT_TRUE(IntersectAABBFrustum(outsidePositiveX, planes, 63 & ~(1u << 1)));
    EXPECT_TRUE(IntersectAABBFrustum(outsidePositiveX, planes, 0));

    // Plane 5 faces -z; a box far along +z is behind it only.
    const AABB outsidePositiveZ(Vector3f(0, 0, 3), kUnitBox.m_Extent);
    EXPECT_FALSE(IntersectAABBFrustum(outsidePositiveZ, planes, 1u << 5));
    // 0x1F selects planes 0 to 4.
    EXPECT_TRUE(IntersectAABBFrustum(outsidePositiveZ, planes, 0x1F));
}

TEST(TestPlanesAABB, TestsPlanesBelowTheCount)
{
    Plane planes[6];
    CubePlanes(planes);
    const AABB outsidePositiveZ(Vector3f(0, 0, 3), kUnitBox.m_Extent); // behind plane 5
    const AABB outsidePositiveX(Vector3f(3, 0, 0), kUnitBox.m_Extent); // behind plane 1
    EXPECT_FALSE(TestPlanesAABB(planes, 6, outsidePositiveZ));
    // The count takes planes 0 to 3, which leaves out both z planes.
    EXPECT_TRUE(TestPlanesAABB(planes, 4, outsidePositiveZ));
    EXPECT_FALSE(TestPlanesAABB(planes, 4, outsidePositiveX));
    EXPECT_TRUE(TestPlanesAABB(planes, 0, outsidePositiveX));
    EXPECT_TRUE(TestPlanesAABB(planes, -3, outsidePositiveX));

    // Counts from 32 on test the first 32 planes only.
    Plane many[40];
    for (Plane& plane : many)
        plane = Plane(Vector3f::xAxis, 10);
    // This plane needs x to be at least 100 and would reject the box, but index 35 is past the
    // limit; at index 31 it is the last one tested.
    many[35] = Plane(Vector3f::xAxis, -100);
    EXPECT_TRUE(TestPlanesAABB(many, 40, kUnitBox));
    many[31] = Plane(Vector3f::xAxis, -100);
    EXPECT_FALSE(TestPlanesAABB(many, 40, kUnitBox));
}

TEST(IntersectSpherePlaneBounds, KeepsSpheresTouchingFromBehind)
{
    Plane planes[6];
    CubePlanes(planes);
    EXPECT_TRUE(IntersectSphereFrustumFull(Vector3f::zero, 0.1F, planes));
    // The distance to the y = 1 plane is -1, and adding the radius 1 gives 0, which still counts
    // as inside.
    EXPECT_TRUE(IntersectSphereFrustumFull(Vector3f(0, 2, 0), 1, planes));
    EXPECT_FALSE(IntersectSphereFrustumFull(Vector3f(0, 2.01F, 0), 1, planes));
    EXPECT_FALSE(IntersectSpherePlaneBounds(Vector3f(0, 0, -3), 1, planes, 6));
    EXPECT_TRUE(IntersectSpherePlaneBounds(Vector3f(0, 0, -3), 1, planes, 4));
}

struct RayCase
{
    const char* name;
    Ray ray;
    bool hit;
    float tEnter;
    float tExit;
};

TEST(IntersectRayAABB, SlabTest)
{
    // The box covers x from 4 to 6. Results are in multiples of the direction's length, so a
    // direction of length 2 gives 2 and 3, and an origin inside gives a negative entry. In the
    // diagonal miss, x allows 4 to 6 but y allows 7 to 9, and the ranges do not meet.
    const AABB box(Vector3f(5, 0, 0), Vector3f(1, 1, 1));
    const RayCase cases[] = {
        {"straight on", {{0, 0, 0}, {1, 0, 0}}, true, 4, 6},
        {"unnormalised direction", {{0, 0, 0}, {2, 0, 0}}, true, 2, 3},
        {"origin inside", {{5, 0, 0}, {1, 0, 0}}, true, -1, 1},
        {"box behind", {{10, 0, 0}, {1, 0, 0}}, false, 0, 0},
        {"pointing away", {{0, 0, 0}, {-1, 0, 0}}, false, 0, 0},
        {"parallel, beside the box", {{0, 2, 0}, {1, 0, 0}}, false, 0, 0},
        {"parallel, inside the slab", {{0, 0.5F, -0.5F}, {1, 0, 0}}, true, 4, 6},
        {"diagonal", {{0, -5, 0}, {1, 1, 0}}, true, 4, 6},
        {"diagonal miss", {{0, -8, 0}, {1, 1, 0}}, false, 0, 0},
        {"backwards along -x", {{8, 0, 0}, {-1, 0, 0}}, true, 2, 4},
    };
    for (const RayCase& c : cases)
    {
        float tEnter = 99;
        float tExit = 99;
        EXPECT_EQ(IntersectRayAABB(c.ray, box, &tEnter, &tExit), c.hit) << c.name;
        if (c.hit)
        {
            EXPECT_FLOAT_EQ(tEnter, c.tEnter) << c.name;
            EXPECT_FLOAT_EQ(tExit, c.tExit) << c.name;
        }
        else
        {
            // A miss must leave the caller's values as they were.
            EXPECT_EQ(tEnter, 99) << c.name;
            EXPECT_EQ(tExit, 99) << c.name;
        }
    }
    float tEnter = 0;
    // The exit pointer may be left out.
    EXPECT_TRUE(IntersectRayAABB(Ray(Vector3f::zero, Vector3f::xAxis), box, &tEnter));
    EXPECT_EQ(tEnter, 4);
}
} // namespace
