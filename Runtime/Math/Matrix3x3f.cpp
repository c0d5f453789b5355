/*
 * Fills, multiplies, transposes and inverts 3x3 matrices in place, returning the matrix itself
 * from most methods so that calls can be chained. Inversion has no arithmetic of its own: it pads
 * to 4x4, runs the general 4x4 elimination and copies the corner back through the conversion
 * defined here.
 */
#include "Runtime/Math/Matrix3x3f.h"

#include "Runtime/Math/Matrix4x4f.h"

#include <utility>

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    *this = m;
}

Matrix3x3f& Matrix3x3f::operator=(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    *this = Matrix3x3f();
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    SetZero();
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetOrthoNormalBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const Vector3f* columns[3] = {&x, &y, &z};
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = (*columns[column])[row];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetOrthoNormalBasisInverse(const Vector3f& x, const Vector3f& y,
                                                   const Vector3f& z)
{
    SetOrthoNormalBasis(x, y, z);
    return Transpose();
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    // Rodrigues' formula: c times the identity, plus t times the axis's outer product with itself,
    // plus s times its cross-product matrix. For axis (0, 0, 1) and a quarter turn, c = 0 and s =
    // t = 1, so column 0 becomes (0, 1, 0): x turns to y. An axis that is not of unit length gives
    // no pure rotation.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0F - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    Get(0, 0) = c + t * x * x;
    Get(1, 0) = t * x * y + s * z;
    Get(2, 0) = t * x * z - s * y;
    Get(0, 1) = t * x * y - s * z;
    Get(1, 1) = c + t * y * y;
    Get(2, 1) = t * y * z + s * x;
    Get(0, 2) = t * x * z + s * y;
    Get(1, 2) = t * y * z - s * x;
    Get(2, 2) = c + t * z * z;
    return *this;
}

namespace
{
// Möller and Hughes, "Efficiently building a matrix to rotate one vector to another" (1999).
void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& m)
{
    const float e = Dot(from, to);
    // For nearly equal vectors the cross product below approaches zero and would make the division
    // by Dot(v, v) unstable.
    if (static_cast<double>(e) > 0.999999)
    {
        m.SetIdentity();
        return;
    }
    if (static_cast<double>(e) < -0.999999)
    {
        // Opposite vectors: a half turn about an axis perpendicular to from.
        Vector3f left(0.0F, from.z, -from.y);
        // The first choice of left vanishes when from lies along x, so a second perpendicular is
        // used there.
        if (static_cast<double>(left.y * left.y + left.z * left.z) < 1e-6)
            left = Vector3f(-from.z, 0.0F, from.x);
        left = Normalize(left);
        const Vector3f up = Cross(left, from);
        for (int i = 0; i < 3; ++i)
        {
            // Reverses from and left and keeps up, which is the half turn about up. For from = (1,
            // 0, 0) this gives the diagonal (-1, 1, -1).
            for (int j = 0; j < 3; ++j)
                m.Get(i, j) = -from[i] * from[j] + up[i] * up[j] - left[i] * left[j];
        }
        return;
    }
    const Vector3f v = Cross(from, to);
    // For unit vectors Dot(v, v) is 1 - e², so h equals 1 / (1 + e).
    const float h = (1.0F - e) / Dot(v, v);
    m.Get(0, 0) = e + h * v.x * v.x;
    m.Get(1, 1) = e + h * v.y * v.y;
    m.Get(2, 2) = e + h * v.z * v.z;
    m.Get(0, 1) = h * v.x * v.y - v.z;
    m.Get(0, 2) = h * v.x * v.z + v.y;
    m.Get(1, 0) = h * v.x * v.y + v.z;
    m.Get(1, 2) = h * v.y * v.z - v.x;
    m.Get(2, 0) = h * v.x * v.z - v.y;
    m.Get(2, 1) = h * v.y * v.z + v.x;
}
} // namespace

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    FromToRotation(from, to, *this);
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& m)
{
    // The product is built apart because each element needs a whole row of the old matrix; this
    // also lets m be the matrix itself.
    Matrix3x3f product;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            product.Get(row, column) = Get(row, 0) * m.Get(0, column) +
                                       Get(row, 1) * m.Get(1, column) +
                                       Get(row, 2) * m.Get(2, column);
        }
    }
    *this = product;
    return *this;
}

bool Matrix3x3f::Invert()
{
    // The padding adds a 1 in the corner, so the 4x4 is singular exactly when the 3x3 is, and its
    // inverse holds the 3x3 inverse in the upper left.
    Matrix4x4f padded(*this);
    const bool inverted = InvertMatrix4x4_Full(padded.GetPtr(), padded.GetPtr());
    *this = padded;
    return inverted;
}

void Matrix3x3f::InvertTranspose()
{
    Invert();
    Transpose();
}
