/*
 * Rejects boxes and spheres that lie wholly behind one plane of a set, and clips rays against
 * boxes. The box tests over a plane array or prepared lanes spread the box across four SIMD lanes
 * and check four planes per step, while short arrays and masked sets use the scalar test. A true
 * answer from the plane tests means only that no single plane rejected the shape, so one outside
 * near a corner of the frustum can still pass. PlaneLanes::Set must fill the lanes before
 * IntersectAABBPlaneLanes reads them.
 */
#include "Runtime/Geometry/Intersection.h"

#include <emmintrin.h>

#include <algorithm>

// Each lane of the four-plane test is one single-precision operation in the scalar test's order,
// so both give the same answer to the bit; a fused multiply-add or reassociation would not.
#if defined(__FAST_MATH__)
#error "the plane tests need IEEE single-precision arithmetic without reassociation"
#endif

namespace
{
// The four-float loads from normal.x below rely on the distance being the fourth float.
static_assert(sizeof(Plane) == 4 * sizeof(float), "a plane is its normal and distance");

// The box's centre and extent, each coordinate in all four lanes.
struct BoxLanes
{
    __m128 cx, cy, cz, ex, ey, ez;
};

BoxLanes SpreadBox(const AABB& box)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    return {_mm_set1_ps(c.x), _mm_set1_ps(c.y), _mm_set1_ps(c.z),
            _mm_set1_ps(e.x), _mm_set1_ps(e.y), _mm_set1_ps(e.z)};
}

// Four planes, one a lane: their normals' coordinates, distances and normals' absolute
// coordinates.
struct FourPlanes
{
    __m128 nx, ny, nz, d, ax, ay, az;
};

// IsAABBBehindPlane of four planes at once.
bool IsBoxBehindAnyOfFourPlanes(const BoxLanes& box, const FourPlanes& planes)
{
    const __m128 distance = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(planes.nx, box.cx), _mm_mul_ps(planes.ny, box.cy)),
                   _mm_mul_ps(planes.nz, box.cz)),
        planes.d);
    const __m128 radius =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(planes.ax, box.ex), _mm_mul_ps(planes.ay, box.ey)),
                   _mm_mul_ps(planes.az, box.ez));
    // The mask has one bit per lane, so any set bit rejects the box. The comparison is strict: a
    // sum of exactly 0, a box touching the plane from behind, is kept, and so is a NaN.
    return _mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(distance, radius), _mm_setzero_ps())) != 0;
}

bool IsBoxBehindAnyOfFourPlanes(const BoxLanes& box, const Plane* planes)
{
    // Each load takes one whole plane, so the names fit only after the transpose turns the four
    // rows into coordinate columns. The loads are unaligned because a Plane need not start on a
    // 16-byte boundary.
    __m128 nx = _mm_loadu_ps(&planes[0].normal.x);
    __m128 ny = _mm_loadu_ps(&planes[1].normal.x);
    __m128 nz = _mm_loadu_ps(&planes[2].normal.x);
    __m128 d = _mm_loadu_ps(&planes[3].normal.x);
    _MM_TRANSPOSE4_PS(nx, ny, nz, d);
    // Clearing the sign bit gives the same absolute value as std::abs in the scalar test.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    return IsBoxBehindAnyOfFourPlanes(box, {nx, ny, nz, d, _mm_and_ps(nx, magnitude),
                                            _mm_and_ps(ny, magnitude), _mm_and_ps(nz, magnitude)});
}
} // namespace

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count)
{
    // Fewer than four planes cannot fill a load, and count - 4 below would be negative. A count of
    // 0 gives true.
    if (count < 4)
    {
        for (int i = 0; i < count; ++i)
            if (IsAABBBehindPlane(box, planes[i]))
                return false;
        return true;
    }
    const BoxLanes lanes = SpreadBox(box);
    // Four planes at a time; the last four overlap planes tested already when the count is no
    // multiple of four.
    for (int first = 0;; first = std::min(first + 4, count - 4))
    {
        // For 6 planes, first is 0 and then min(4, 2) = 2, so planes 0 to 3 and 2 to 5 are tested,
        // and the loop ends at first == count - 4.
        if (IsBoxBehindAnyOfFourPlanes(lanes, planes + first))
            return false;
        if (first == count - 4)
            return true;
    }
}

bool PlaneLanes::Set(const Plane* planes, int count)
{
    if (count < 0 || count > kMaxPlanes)
        return false;
    // Rounds up to whole groups: 6 planes make 2 groups, with lanes 6 and 7 repeating plane 5. A
    // count of 0 makes no group, reads no plane, and lets every box pass.
    groupCount = (count + 3) / 4;
    for (int i = 0; i < groupCount * 4; ++i)
    {
        // Lanes past the last plane repeat it, which changes no answer.
        const Plane& plane = planes[std::min(i, count - 1)];
        Group& group = groups[i / 4];
        group.nx[i % 4] = plane.normal.x;
        group.ny[i % 4] = plane.normal.y;
        group.nz[i % 4] = plane.normal.z;
        group.d[i % 4] = plane.distance;
        group.ax[i % 4] = std::abs(plane.normal.x);
        group.ay[i % 4] = std::abs(plane.normal.y);
        group.az[i % 4] = std::abs(plane.normal.z);
    }
    return true;
}

bool IntersectAABBPlaneLanes(const AABB& box, const PlaneLanes& planes)
{
    const BoxLanes lanes = SpreadBox(box);
    for (int i = 0; i < planes.groupCount; ++i)
    {
        const PlaneLanes::Group& group = planes.groups[i];
        // The aligned loads depend on alignas(16) of Group and on each of its arrays being 16
        // bytes long.
        if (IsBoxBehindAnyOfFourPlanes(lanes, {_mm_load_ps(group.nx), _mm_load_ps(group.ny),
                                               _mm_load_ps(group.nz), _mm_load_ps(group.d),
                                               _mm_load_ps(group.ax), _mm_load_ps(group.ay),
                                               _mm_load_ps(group.az)}))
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
    // The loop ends once no set bit remains, so planes above the highest set bit are not read:
    // mask 0x25 tests planes 0, 2 and 5.
    for (const Plane* plane = planes; planeMask != 0; planeMask >>= 1, ++plane)
    {
        if ((planeMask & 1u) != 0 && IsAABBBehindPlane(box, *plane))
            return false;
    }
    return true;
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    uint32_t mask = 0;
    // Shifting a 32-bit value by 32 is undefined, so large counts take the full mask directly. A
    // count of 6 gives 0x3F.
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
        // The radius is not scaled by the normal's length, so the normals must have unit length
        // here; the box test scales both of its terms alike.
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
        // A negative direction component swaps the near and far faces, hence the two cases. With
        // toCenter 5, extent 1 and direction 2, t1 is 3 and t2 is 2, so the range narrows to 2 to
        // 3.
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
        // An empty range means the line misses the box; a negative tMax means the box lies behind
        // the origin.
        if (tMin > tMax || tMax < 0.0F)
            return false;
    }
    *tEnter = tMin;
    *tExit = tMax;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tEnter)
{
    // The full test writes both outputs on a hit, so it needs a place for the exit distance.
    float tExit;
    return IntersectRayAABB(ray, box, tEnter, &tExit);
}
