#pragma once

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>

struct MinMaxAABB;

// Axis-aligned box by centre and half size; the same bytes as the script Bounds. A valid box has
// non-negative extents and spans centre - extent to centre + extent, both faces included.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent)
        : m_Center(center)
        , m_Extent(extent)
    {
    }

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent)
    {
        m_Center = center;
        m_Extent = extent;
    }

    void Expand(float f) { m_Extent += Vector3f(f, f, f); }
    // Inclusive on every face.
    bool IsInside(const Vector3f& p) const;
    // Grows the box to include p.
    void Encapsulate(const Vector3f& p);

    static AABB FromMinMaxAABB(const MinMaxAABB& box);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
    static const char* GetTypeString() { return "AABB"; }

    static const AABB zero;
};

inline constexpr AABB AABB::zero{};

static_assert(sizeof(AABB) == 24, "AABB is shared with the script Bounds");
static_assert(offsetof(AABB, m_Extent) == 12);

// The same box by its corners. Init makes the empty box (min +infinity, max -infinity) that the
// first Encapsulate replaces. Not stored in files.
struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() { Init(); }
    MinMaxAABB(const Vector3f& min, const Vector3f& max)
        : m_Min(min)
        , m_Max(max)
    {
    }

    void Init()
    {
        m_Min = Vector3f::infinityVec;
        m_Max = -Vector3f::infinityVec;
    }
    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return (m_Max + m_Min) * 0.5F; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5F; }

    // False while the box is still empty from Init.
    bool IsValid() const;
    void Encapsulate(const Vector3f& p)
    {
        m_Min = min(m_Min, p);
        m_Max = max(m_Max, p);
    }
    void Encapsulate(const AABB& box)
    {
        Encapsulate(box.m_Center + box.m_Extent);
        Encapsulate(box.m_Center - box.m_Extent);
    }
    void Expand(float f)
    {
        const Vector3f offset(f, f, f);
        m_Min -= offset;
        m_Max += offset;
    }

    static MinMaxAABB FromAABB(const AABB& box) { return MinMaxAABB(box.GetMin(), box.GetMax()); }
};

static_assert(sizeof(MinMaxAABB) == 24);

inline AABB AABB::FromMinMaxAABB(const MinMaxAABB& box)
{
    return AABB(box.GetCenter(), box.GetExtent());
}

// Half size of the box that encloses a box of half size extent after the rotation and scale m.
Vector3f RotateExtents(const Vector3f& extent, const Matrix3x3f& m);
Vector3f RotateExtents(const Vector3f& extent, const Matrix4x4f& m);

// The enclosing box of box moved by rotation rot and then position pos.
void TransformAABB(const AABB& box, const Vector3f& pos, const Quaternionf& rot, AABB& out);
// The enclosing box of box transformed by m.
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out);
// The enclosing box of box expressed in the space of the transform (pos, rot).
void InverseTransformAABB(const AABB& box, const Vector3f& pos, const Quaternionf& rot, AABB& out);

// Squared distance of a coordinate from the range [-extent, extent]; 0 inside.
inline float SqrDistanceOutside(float offset, float extent)
{
    if (offset < -extent)
    {
        const float delta = offset + extent;
        return delta * delta;
    }
    if (offset > extent)
    {
        const float delta = offset - extent;
        return delta * delta;
    }
    return 0.0F;
}

// Squared distance from p to the box; 0 inside. Inline, axis by axis: the light culling asks it
// of every light for every object it draws.
inline float CalculateSqrDistance(const Vector3f& p, const AABB& box)
{
    const Vector3f offset = p - box.m_Center;
    return SqrDistanceOutside(offset.x, box.m_Extent.x) +
           SqrDistanceOutside(offset.y, box.m_Extent.y) +
           SqrDistanceOutside(offset.z, box.m_Extent.z);
}

// The point of the box closest to p (p itself when inside) and its squared distance.
void CalculateClosestPoint(const Vector3f& p, const AABB& box, Vector3f& outPoint,
                           float& outSqrDistance);
