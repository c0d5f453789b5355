/*
 * Growing a box goes through its corner form and back, while the transforms stay in centre and
 * extent: the centre moves as a point, the extent through the matrix's absolute values. Each
 * transform finishes the extent first and then reads only the centre, so box and out may be the
 * same object. The closest-point search clamps the offset from the centre axis by axis.
 */
#include "Runtime/Geometry/AABB.h"

#include "Runtime/Math/RotationConversion.h"

bool AABB::IsInside(const Vector3f& p) const
{
    const Vector3f low = GetMin();
    const Vector3f high = GetMax();
    for (int i = 0; i < 3; ++i)
    {
        // Negated so that a NaN coordinate, which fails both comparisons, counts as outside.
        if (!(p[i] >= low[i] && p[i] <= high[i]))
            return false;
    }
    return true;
}

void AABB::Encapsulate(const Vector3f& p)
{
    // Moving one face changes both centre and extent: for x from -1 to 1, p.x = 3 gives corners -1
    // and 3, so centre 1 and extent 2.
    MinMaxAABB box = MinMaxAABB::FromAABB(*this);
    box.Encapsulate(p);
    *this = FromMinMaxAABB(box);
}

bool MinMaxAABB::IsValid() const
{
    return !(m_Min == Vector3f::infinityVec || m_Max == -Vector3f::infinityVec);
}

namespace
{
template <class Matrix>
Vector3f RotateExtentsBy(const Vector3f& extent, const Matrix& m)
{
    Vector3f result;
    for (int row = 0; row < 3; ++row)
    {
        // The absolute terms add up to the farthest corner: a 45 degree turn about z takes extent
        // (1, 1, 1) to about 1.414 in x. Column 3 of a 4x4 matrix is not read, so translation has
        // no effect here.
        result[row] = std::abs(m.Get(row, 0) * extent.x) + std::abs(m.Get(row, 1) * extent.y) +
                      std::abs(m.Get(row, 2) * extent.z);
    }
    return result;
}
} // namespace

Vector3f RotateExtents(const Vector3f& extent, const Matrix3x3f& m)
{
    return RotateExtentsBy(extent, m);
}

Vector3f RotateExtents(const Vector3f& extent, const Matrix4x4f& m)
{
    return RotateExtentsBy(extent, m);
}

void TransformAABB(const AABB& box, const Vector3f& pos, const Quaternionf& rot, AABB& out)
{
    Matrix3x3f rotation;
    QuaternionToMatrix(rot, rotation);
    out.m_Extent = RotateExtents(box.m_Extent, rotation);
    out.m_Center = rotation.MultiplyVector3(box.m_Center) + pos;
}

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    out.m_Extent = RotateExtents(box.m_Extent, m);
    out.m_Center = m.MultiplyPoint3(box.m_Center);
}

void InverseTransformAABB(const AABB& box, const Vector3f& pos, const Quaternionf& rot, AABB& out)
{
    Matrix3x3f rotation;
    QuaternionToMatrix(Inverse(rot), rotation);
    out.m_Extent = RotateExtents(box.m_Extent, rotation);
    // The position comes off before the inverse rotation, undoing TransformAABB's rotate-then-move
    // order.
    out.m_Center = rotation.MultiplyVector3(box.m_Center - pos);
}

namespace
{
// Clamps the offset of p from the box centre into the box, returning the squared distance moved.
float ClampIntoBox(Vector3f& offset, const Vector3f& extent)
{
    float sqrDistance = 0.0F;
    for (int i = 0; i < 3; ++i)
    {
        if (offset[i] < -extent[i])
        {
            const float delta = offset[i] + extent[i];
            sqrDistance += delta * delta;
            offset[i] = -extent[i];
        }
        else if (offset[i] > extent[i])
        {
            // Offset 5 with extent 2 adds 9 to the sum and leaves offset 2.
            const float delta = offset[i] - extent[i];
            sqrDistance += delta * delta;
            offset[i] = extent[i];
        }
    }
    return sqrDistance;
}
} // namespace

void CalculateClosestPoint(const Vector3f& p, const AABB& box, Vector3f& outPoint,
                           float& outSqrDistance)
{
    Vector3f offset = p - box.m_Center;
    const float sqrDistance = ClampIntoBox(offset, box.m_Extent);
    if (sqrDistance == 0.0F)
    {
        // Returns p itself, since centre + (p - centre) could round to a different point.
        outPoint = p;
        outSqrDistance = 0.0F;
        return;
    }
    outPoint = box.m_Center + offset;
    outSqrDistance = sqrDistance;
}
