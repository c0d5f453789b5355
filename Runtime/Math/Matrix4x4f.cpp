/*
 * Builds, combines, applies and inverts 4x4 transforms and projections, and classifies the scale
 * of affine ones. The setters replace the contents, while Translate, Scale and operator*= multiply
 * on the right of what is there. The two inverse functions take sixteen column-major floats,
 * compute in local storage and write out at the end, so in and out may overlap completely; a
 * failure zeroes out. One handles general matrices by elimination, the other affine ones by
 * cofactors.
 */
#include "Runtime/Math/Matrix4x4f.h"

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/RotationConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

Matrix4x4f::Matrix4x4f(const float* data)
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
    : Matrix4x4f()
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
    }
    m_Data[15] = 1.0F;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& v)
{
    SetIdentity();
    SetPosition(v);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    *this = Matrix4x4f();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    m_Data[15] = 1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& pos, const Quaternionf& q)
{
    QuaternionToMatrix(q, *this);
    SetPosition(pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s)
{
    SetTR(pos, q);
    for (int column = 0; column < 3; ++column)
    {
        // Scaling columns rather than rows makes the scale act before the rotation; column 3 is
        // left alone, so the translation is not scaled.
        for (int row = 0; row < 3; ++row)
            Get(row, column) *= s[column];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& pos, const Quaternionf& q)
{
    QuaternionToMatrix(Inverse(q), *this);
    // The inverse of R·x + pos is R⁻¹·x - R⁻¹·pos, so the inverse rotation has to be in the matrix
    // before it is applied to -pos.
    SetPosition(MultiplyVector3(-pos));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrthoNormalBasisInverse(const Vector3f& x, const Vector3f& y,
                                                   const Vector3f& z)
{
    SetIdentity();
    const Vector3f* rows[3] = {&x, &y, &z};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            Get(row, column) = (*rows[row])[column];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear,
                                 float zFar)
{
    SetIdentity();
    // The three extents are divisors and must not be zero. The view looks down negative z: with
    // zNear 1 and zFar 3 row 2 becomes -z - 2, which takes z = -1 to -1 and z = -3 to 1.
    const float width = right - left;
    const float height = top - bottom;
    const float depth = zFar - zNear;
    Get(0, 0) = 2.0F / width;
    Get(0, 3) = -(right + left) / width;
    Get(1, 1) = 2.0F / height;
    Get(1, 3) = -(top + bottom) / height;
    Get(2, 2) = -2.0F / depth;
    Get(2, 3) = -(zFar + zNear) / depth;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovy, float aspect, float zNear, float zFar)
{
    const float halfAngle = Deg2Rad(fovy * 0.5F);
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // SetPerspectiveCotan writes the same cotangent for x and y, so the aspect ratio has to be
    // applied after it. A fovy of 90 and an aspect of 2 give 0.5 for x and 1 for y.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    *this = Matrix4x4f();
    // Negative when zFar is beyond zNear. With 1 and 3 it is -2, so row 2 becomes -2z - 3; after
    // the division by w, z = -1 maps to -1 and z = -3 to 1.
    const float deltaZ = zNear - zFar;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zFar + zNear) / deltaZ;
    Get(2, 3) = 2.0F * zNear * zFar / deltaZ;
    // Makes w equal to -z, so the later division by w shrinks distant points.
    Get(3, 2) = -1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    // Reads columns 0 to 2 and writes only column 3, so it can work in place. Row 3 is included,
    // which keeps the result right for projections too.
    for (int row = 0; row < 4; ++row)
        Get(row, 3) += Get(row, 0) * v.x + Get(row, 1) * v.y + Get(row, 2) * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& v)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 4; ++row)
            Get(row, column) *= v[column];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int row = 0; row < 4; ++row)
    {
        // Starting right of the diagonal swaps each pair once; a full loop would swap every pair
        // back.
        for (int column = row + 1; column < 4; ++column)
            std::swap(Get(row, column), Get(column, row));
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& m)
{
    Matrix4x4f product;
    MultiplyMatrices4x4_VFP(m_Data, m.m_Data, product.m_Data);
    *this = product;
    return *this;
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const
{
    const float w = m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15];
    // A NaN w fails this test as well and takes the zero-and-false path.
    if (std::abs(w) > 1.0e-7F)
    {
        out = MultiplyPoint3(v) * (1.0F / w);
        return true;
    }
    out = Vector3f::zero;
    return false;
}

Vector3f Matrix4x4f::InverseMultiplyPoint3Affine(const Vector3f& p) const
{
    return InverseMultiplyVector3Affine(p - GetPosition());
}

Vector3f Matrix4x4f::InverseMultiplyVector3Affine(const Vector3f& v) const
{
    // Dotting with the axes multiplies by the transpose, which is the inverse only when the axes
    // are orthonormal. Under a uniform scale of 2, a direction transformed and then brought back
    // would be four times its size.
    return Vector3f(Dot(GetAxisX(), v), Dot(GetAxisY(), v), Dot(GetAxisZ(), v));
}

bool Matrix4x4f::IsIdentity(float threshold) const
{
    return CompareApproximately(*this, identity, threshold);
}

bool IsFinite(const Matrix4x4f& m)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
            if (!std::isfinite(m.Get(row, column)))
                return false;
    return std::isfinite(m.Get(3, 3));
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float dist)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!CompareApproximately(a[i], b[i], dist))
            return false;
    }
    return true;
}

namespace
{
// Subtracts factor × pivot from row in the columns from `first` on. With skipZeros, identity-half
// columns where the pivot row holds 0 stay as they are.
void EliminateColumn(const float* pivot, float* row, float factor, int first, bool skipZeros)
{
    for (int column = first; column < 8; ++column)
    {
        // With a finite factor the skip can change no more than the sign of a zero; with an
        // infinite or NaN one it keeps NaN out of the column.
        if (column < 4 || !skipZeros || pivot[column] != 0.0F)
            row[column] -= factor * pivot[column];
    }
}

bool FailInverse(float* out)
{
    std::fill(out, out + 16, 0.0F);
    return false;
}
} // namespace

// Gauss-Jordan elimination on the rows [matrix | identity], pivoting each column on the row
// with the largest magnitude among those not yet used.
bool InvertMatrix4x4_Full(const float* in, float* out)
{
    float storage[4][8];
    float* rows[4];
    for (int i = 0; i < 4; ++i)
    {
        // Rows are exchanged by swapping these pointers, so no floats move.
        rows[i] = storage[i];
        for (int j = 0; j < 4; ++j)
        {
            storage[i][j] = in[i + j * 4];
            storage[i][4 + j] = i == j ? 1.0F : 0.0F;
        }
    }

    for (int pivot = 0; pivot < 3; ++pivot)
    {
        // One bottom-up pass of neighbour swaps carries the largest magnitude to the pivot row: 1,
        // -5, 3, 2 becomes -5, 1, 3, 2.
        for (int row = 3; row > pivot; --row)
        {
            if (std::abs(rows[row][pivot]) > std::abs(rows[row - 1][pivot]))
                std::swap(rows[row], rows[row - 1]);
        }
        // For finite input a zero here means the rest of the column is zero too, so the matrix is
        // singular. The test is exact: a tiny pivot is still accepted.
        if (rows[pivot][pivot] == 0.0F)
            return FailInverse(out);
        for (int row = pivot + 1; row < 4; ++row)
        {
            const float factor = rows[row][pivot] / rows[pivot][pivot];
            // Elimination starts right of the pivot column. The old values below the pivot stay in
            // place, as no later step reads them.
            EliminateColumn(rows[pivot], rows[row], factor, pivot + 1, pivot < 2);
        }
    }
    if (rows[3][3] == 0.0F)
        return FailInverse(out);

    // Back substitution, from the last row up.
    const float lastScale = 1.0F / rows[3][3];
    for (int column = 4; column < 8; ++column)
        rows[3][column] *= lastScale;
    // The rows below already hold their final inverse values when a row is reached, hence the
    // upward order. The left half is never reduced to the identity.
    for (int pivot = 2; pivot >= 0; --pivot)
    {
        for (int column = 4; column < 8; ++column)
        {
            float value = rows[pivot][column];
            for (int solved = 3; solved > pivot; --solved)
                value -= rows[solved][column] * rows[pivot][solved];
            rows[pivot][column] = value / rows[pivot][pivot];
        }
    }

    for (int i = 0; i < 4; ++i)
    {
        // Reading through rows, not storage, gives the rows in their pivoted order.
        for (int j = 0; j < 4; ++j)
            out[i + j * 4] = rows[i][4 + j];
    }
    return true;
}

bool InvertMatrix4x4_General3D(const float* in, float* out)
{
    const auto m = [in](int row, int column) { return in[row + column * 4]; };

    // Summing the positive and the negative terms apart keeps the determinant accurate.
    const float terms[6] = {
        m(0, 0) * m(1, 1) * m(2, 2),  m(1, 0) * m(2, 1) * m(0, 2),  m(2, 0) * m(0, 1) * m(1, 2),
        -m(0, 2) * m(2, 0) * m(1, 1), -m(2, 2) * m(1, 0) * m(0, 1), -m(1, 2) * m(0, 0) * m(2, 1),
    };
    float positive = 0.0F;
    float negative = 0.0F;
    for (float term : terms)
    {
        if (term >= 0.0F)
            positive += term;
        else
            negative += term;
    }
    const float det = positive + negative;
    // The limit is a determinant of about 3.2e-13 in magnitude, so small scales count as singular:
    // a uniform scale of 1e-5 has determinant 1e-15 and fails, while 1e-4 passes.
    if (static_cast<double>(det) * static_cast<double>(det) < 1e-25)
        return FailInverse(out);

    const float invDet = 1.0F / det;
    float result[16];
    const auto r = [&result](int row, int column) -> float& { return result[row + column * 4]; };
    r(0, 0) = (m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2)) * invDet;
    r(0, 1) = -(m(0, 1) * m(2, 2) - m(2, 1) * m(0, 2)) * invDet;
    r(0, 2) = (m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)) * invDet;
    r(1, 0) = -(m(1, 0) * m(2, 2) - m(2, 0) * m(1, 2)) * invDet;
    r(1, 1) = (m(0, 0) * m(2, 2) - m(2, 0) * m(0, 2)) * invDet;
    r(1, 2) = -(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)) * invDet;
    r(2, 0) = (m(1, 0) * m(2, 1) - m(2, 0) * m(1, 1)) * invDet;
    r(2, 1) = -(m(0, 0) * m(2, 1) - m(2, 0) * m(0, 1)) * invDet;
    r(2, 2) = (m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)) * invDet;
    for (int row = 0; row < 3; ++row)
    {
        // The translation is minus the inverted 3x3 applied to the old one, so columns 0 to 2 of
        // the row must be done first. A scale of 2 with x translation 6 gives 0.5 and -3.
        r(row, 3) = -(r(row, 0) * m(0, 3) + r(row, 1) * m(1, 3) + r(row, 2) * m(2, 3));
        r(3, row) = 0.0F;
    }
    r(3, 3) = 1.0F;
    std::memcpy(out, result, sizeof(result));
    return true;
}

AffineTransformType GetAffineTransformType(const Matrix4x4f& m, float& uniformScale, float epsilon)
{
    // Only axis lengths are compared, so mirroring and shear go unnoticed: a scale of (-1, 1, 1)
    // counts as no scale.
    const float lengthX = Magnitude(m.GetAxisX());
    const float lengthY = Magnitude(m.GetAxisY());
    const float lengthZ = Magnitude(m.GetAxisZ());
    const float minScale = std::min({lengthX, lengthY, lengthZ});
    const float maxScale = std::max({lengthX, lengthY, lengthZ});
    uniformScale = 1.0F;

    const double tolerance = epsilon;
    if (minScale >= 1.0 - tolerance && maxScale <= 1.0 + tolerance)
        return kNoScaleTransform;
    // The zero check guards the division; a matrix with a zero-length axis is classed as
    // non-uniform. With epsilon 0.001, lengths 2, 2 and 2.001 have ratio 1.0005 and count as
    // uniform, with scale 2.
    if (minScale != 0.0F && maxScale / minScale < 1.0F + epsilon)
    {
        uniformScale = minScale;
        return kUniformScaleTransform;
    }
    return kNonUniformScaleTransform;
}
