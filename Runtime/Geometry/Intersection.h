#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"

#include <cmath>
#include <cstdint>

// Intersection tests of culling, picking and the script Bounds. Box-against-box and
// box-against-sphere are strict (touching shapes do not intersect); the plane tests keep a shape
// that touches a plane from behind. A frustum is six planes whose normals point inwards; no test
// depends on their order.

// Inline: the light culling tests every light against every object it draws.
inline bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    const Vector3f distance = Abs(b.m_Center - a.m_Center);
    const Vector3f reach = a.m_Extent + b.m_Extent;
    return distance.x < reach.x && distance.y < reach.y && distance.z < reach.z;
}

inline bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    return CalculateSqrDistance(sphere.center, box) < sphere.radius * sphere.radius;
}

// Whether the whole box lies behind the plane. Inline: the cull asks it of every renderer's
// box against the far plane of its layer.
inline bool IsAABBBehindPlane(const AABB& box, const Plane& plane)
{
    const float distance = plane.GetDistanceToPoint(box.m_Center);
    const Vector3f& n = plane.normal;
    const Vector3f& e = box.m_Extent;
    const float radius = std::abs(n.x) * e.x + std::abs(n.y) * e.y + std::abs(n.z) * e.z;
    return distance + radius < 0.0F;
}

// False as soon as one plane has the whole box behind it.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6]);

// Up to kMaxPlanes planes laid out four to a group, for testing many boxes against the same
// planes with IntersectAABBPlaneLanes, which answers as IntersectAABBPlaneBounds does.
struct PlaneLanes
{
    enum
    {
        kMaxPlanes = 12
    };
    struct alignas(16) Group
    {
        // The normals' coordinates, the distances and the normals' absolute coordinates.
        float nx[4], ny[4], nz[4], d[4], ax[4], ay[4], az[4];
    };

    // False, leaving the lanes as they were, for a count beyond kMaxPlanes.
    bool Set(const Plane* planes, int count);

    Group groups[kMaxPlanes / 4];
    int groupCount = 0;
};
bool IntersectAABBPlaneLanes(const AABB& box, const PlaneLanes& planes);
// As IntersectAABBPlaneBounds over the planes whose bit is set in planeMask (bit i, plane i);
// the mask selects only planes the array holds.
bool IntersectAABBFrustum(const AABB& box, const Plane* planes, uint32_t planeMask);
// Tests planes 0 to count - 1 (at most the first 32); no planes gives true.
bool TestPlanesAABB(const Plane* planes, int count, const AABB& box);

bool IntersectSpherePlaneBounds(const Vector3f& center, float radius, const Plane* planes,
                                int count);
bool IntersectSphereFrustumFull(const Vector3f& center, float radius, const Plane planes[6]);

// Slab test of the ray's line against the box. True when the box lies at or ahead of the origin,
// with the distances along the direction where the line enters and leaves it (tEnter is negative
// when the origin is inside). The outputs are written only on a hit.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tEnter, float* tExit);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tEnter);
