#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

struct Matrix3x3f;
struct Quaternionf;

// 4x4 float matrix for transforms and projections. Column-major: element (row r, column c) is
// m_Data[r + 4c], the translation is at 12, 13, 14. The same bytes as the script Matrix4x4.
// Default construction gives all zeros.
struct Matrix4x4f
{
    float m_Data[16];

    constexpr Matrix4x4f()
        : m_Data{}
    {
    }
    // 16 floats in memory order.
    explicit Matrix4x4f(const float* data);
    // The 3x3 in the upper left, no translation, bottom row (0, 0, 0, 1).
    explicit Matrix4x4f(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    float Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    Vector4f GetRow(int row) const
    {
        return Vector4f(Get(row, 0), Get(row, 1), Get(row, 2), Get(row, 3));
    }
    // Writes the translation column only.
    void SetPosition(const Vector3f& v)
    {
        m_Data[12] = v.x;
        m_Data[13] = v.y;
        m_Data[14] = v.z;
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetTranslate(const Vector3f& v);
    // Diagonal (s.x, s.y, s.z, 1).
    Matrix4x4f& SetScale(const Vector3f& s);
    // Rotation of the unit quaternion q, then translation by pos.
    Matrix4x4f& SetTR(const Vector3f& pos, const Quaternionf& q);
    // T·R·S: the rotation's columns scaled by s.x, s.y and s.z.
    Matrix4x4f& SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s);
    // The inverse of SetTR(pos, q).
    Matrix4x4f& SetTRInverse(const Vector3f& pos, const Quaternionf& q);
    // Rows x, y, z in the upper left, no translation, bottom row (0, 0, 0, 1).
    Matrix4x4f& SetOrthoNormalBasisInverse(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // fovy in degrees.
    Matrix4x4f& SetPerspective(float fovy, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);

    // this = this × T(v).
    Matrix4x4f& Translate(const Vector3f& v);
    // this = this × S(v): the scale applies before what the matrix already does.
    Matrix4x4f& Scale(const Vector3f& v);
    Matrix4x4f& Transpose();
    // this = this × m.
    Matrix4x4f& operator*=(const Matrix4x4f& m);

    // Rows 0 to 2 applied to (v, 1); the bottom row is ignored.
    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    void MultiplyPoint3(const Vector3f& v, Vector3f& out) const { out = MultiplyPoint3(v); }
    // The upper-left 3x3 applied to v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    void MultiplyVector3(const Vector3f& v, Vector3f& out) const { out = MultiplyVector3(v); }
    // Projective transform with division by w; false with out = (0, 0, 0) when |w| <= 1e-7.
    bool PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const;
    // The inverse of a rotation-and-translation matrix applied to a point or a direction.
    Vector3f InverseMultiplyPoint3Affine(const Vector3f& p) const;
    Vector3f InverseMultiplyVector3Affine(const Vector3f& v) const;

    // Every element within threshold of the identity's.
    bool IsIdentity(float threshold = Vector3f::epsilon) const;

    // Stored row by row: "e00", "e01", ... "e33", where the digits are row and column.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[4][4] = {{"e00", "e01", "e02", "e03"},
                                                 {"e10", "e11", "e12", "e13"},
                                                 {"e20", "e21", "e22", "e23"},
                                                 {"e30", "e31", "e32", "e33"}};
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row][column]);
        }
    }
    static const char* GetTypeString() { return "Matrix4x4f"; }

    static const Matrix4x4f identity;
};

inline constexpr Matrix4x4f Matrix4x4f::identity = []
{
    Matrix4x4f m;
    m.m_Data[0] = m.m_Data[5] = m.m_Data[10] = m.m_Data[15] = 1.0F;
    return m;
}();

static_assert(sizeof(Matrix4x4f) == 64, "Matrix4x4f is shared with the script Matrix4x4");

// Every element of the upper three rows and the last element are finite (what an affine matrix
// uses).
bool IsFinite(const Matrix4x4f& m);

// All 16 elements differ by less than dist.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float dist);

// General inverse by Gauss-Jordan elimination with partial pivoting. A singular matrix gives
// sixteen zeros and false. in and out may be the same matrix.
bool InvertMatrix4x4_Full(const float* in, float* out);
// Inverse of an affine matrix (the bottom row is taken as (0, 0, 0, 1)); a near-singular one
// (squared determinant below 1e-25) gives sixteen zeros and false.
bool InvertMatrix4x4_General3D(const float* in, float* out);

// Scale classification of an affine matrix by the lengths of its axes. (A transform's own scale
// class, which renderers keep with its matrix, is the bit set TransformType of the Transform.)
enum AffineTransformType
{
    kNoScaleTransform = 1,
    kUniformScaleTransform = 3,
    kNonUniformScaleTransform = 5,
};
// uniformScale receives the scale of a uniformly scaled matrix and 1 otherwise. Callers pass
// Vector3f::epsilon.
AffineTransformType GetAffineTransformType(const Matrix4x4f& m, float& uniformScale, float epsilon);
