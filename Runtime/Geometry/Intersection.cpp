#include "Runtime/Geometry/Intersection.h"

#include <algorithm>

namespace
{
bool IsBoxBehindPlane(const AABB& box, const Plane& plane)
{
    const float distance = plane.GetDistanceToPoint(box.m_Center);
    const Vector3f& n = plane.normal;
    const Vector3f& e = box.m_Extent;
    const float radius = std::abs(n.x) * e.x + std::abs(n.y) * e.y + std::abs(n.z) * e.z;
    return distance + radius < 0.0F;
}
} // namespace

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (IsBoxBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(box, planes, 6);
}

bool IntersectAABBFrustum(const AABB& box, const Plane* planes, uint32_t planeMask)
{
    for (const Plane* plane = planes; planeMask != 0; planeMask >>= 1, ++plane)
    {
        if ((planeMask & 1u) != 0 && IsBoxBehindPlane(box, *plane))
            return false;
    }
    return true;
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    uint32_t mask = 0;
    if (count >= 32)
        mask = 0xFFFFFFFFu;
    else if (count > 0)
        mask = (1u << count) - 1u;
    return IntersectAABBFrustum(box, planes, mask);
}

bool IntersectSpherePlaneBounds(const Vector3f& center, float radius, const Plane* planes,
                                int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (planes[i].GetDistanceToPoint(center) + radius < 0.0F)
            return false;
    }
    return true;
}

bool IntersectSphereFrustumFull(const Vector3f& center, float radius, const Plane planes[6])
{
    return IntersectSpherePlaneBounds(center, radius, planes, 6);
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tEnter, float* tExit)
{
    float tMin = -Vector3f::infinity;
    float tMax = Vector3f::infinity;
    const Vector3f toCenter = box.m_Center - ray.origin;
    for (int i = 0; i < 3; ++i)
    {
        // A zero component divides to an infinity and acts as a parallel slab.
        const float inverse = 1.0F / ray.direction[i];
        const float t1 = (toCenter[i] + box.m_Extent[i]) * inverse;
        const float t2 = (toCenter[i] - box.m_Extent[i]) * inverse;
        if (t1 < t2)
        {
            tMin = std::max(tMin, t1);
            tMax = std::min(tMax, t2);
        }
        else
        {
            tMin = std::max(tMin, t2);
            tMax = std::min(tMax, t1);
        }
        if (tMin > tMax || tMax < 0.0F)
            return false;
    }
    *tEnter = tMin;
    *tExit = tMax;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tEnter)
{
    float tExit;
    return IntersectRayAABB(ray, box, tEnter, &tExit);
}
