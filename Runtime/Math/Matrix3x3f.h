#pragma once

#include "Runtime/Math/Vector3f.h"

struct Matrix4x4f;

// 3x3 float matrix for rotations, scales and normal transforms. Column-major: element (row r,
// column c) is m_Data[r + 3c]. Not stored in files. Default construction gives all zeros.
struct Matrix3x3f
{
    float m_Data[9];

    constexpr Matrix3x3f()
        : m_Data{}
    {
    }
    // The upper-left 3x3 of the 4x4 matrix.
    explicit Matrix3x3f(const Matrix4x4f& m);
    Matrix3x3f& operator=(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    float Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // Diagonal (s.x, s.y, s.z).
    Matrix3x3f& SetScale(const Vector3f& s);
    // Columns x, y, z.
    Matrix3x3f& SetOrthoNormalBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Rows x, y, z: the inverse of an orthonormal basis.
    Matrix3x3f& SetOrthoNormalBasisInverse(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Rotation by angle (radians) about a unit axis.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // Rotation that turns the unit vector from onto the unit vector to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    Matrix3x3f& Transpose();
    // this = this × m.
    Matrix3x3f& operator*=(const Matrix3x3f& m);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    void MultiplyVector3(const Vector3f& v, Vector3f& out) const { out = MultiplyVector3(v); }

    // Inverts in place; a singular matrix becomes all zeros and the result is false.
    bool Invert();
    // Inverse, then transpose: the matrix that transforms normals.
    void InvertTranspose();

    static const Matrix3x3f identity;
};

inline constexpr Matrix3x3f Matrix3x3f::identity = []
{
    Matrix3x3f m;
    m.m_Data[0] = m.m_Data[4] = m.m_Data[8] = 1.0F;
    return m;
}();

static_assert(sizeof(Matrix3x3f) == 36);
