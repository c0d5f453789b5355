/*
 * Tests the 3x3 matrix through its effect on vectors as well as its stored elements. The first
 * tests settle the column-major layout and the product order, which the rotation and inverse tests
 * then build on. Results of trigonometry and inversion are compared within a tolerance, while
 * plain copies of elements must match exactly.
 */
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Tests/Support/Core/MathTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const float kTolerance = 1e-5F;

// The three vectors are stored as rows just as given. They need not be orthonormal, and the layout
// test passes the numbers 1 to 9 to tell every element apart.
Matrix3x3f FromRows(const Vector3f& r0, const Vector3f& r1, const Vector3f& r2)
{
    Matrix3x3f m;
    m.SetOrthoNormalBasisInverse(r0, r1, r2);
    return m;
}

TEST(Matrix3x3f, ColumnMajorBasesAndTranspose)
{
    const Vector3f x(1, 2, 3);
    const Vector3f y(4, 5, 6);
    const Vector3f z(7, 8, 9);
    Matrix3x3f columns;
    columns.SetOrthoNormalBasis(x, y, z);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(columns[i], i + 1);
    EXPECT_EQ(columns.Get(0, 1), 4); // row 0, column 1
    EXPECT_TRUE(FloatsNear(columns, FromRows(x, y, z).Transpose(), 0));
    EXPECT_EQ(columns.MultiplyVector3(Vector3f(1, 0, 0)), x);
    // Multiplying by (1, 1, 1) sums each row: 1 + 2 + 3 = 6, then 15 and 24.
    EXPECT_EQ(FromRows(x, y, z).MultiplyVector3(Vector3f(1, 1, 1)), Vector3f(6, 15, 24));
}

TEST(Matrix3x3f, ProductOrderAndScale)
{
    Matrix3x3f scale;
    scale.SetScale(Vector3f(2, 3, 4));
    Matrix3x3f rotation;
    rotation.SetAxisAngle(Vector3f::zAxis, kPI / 2);
    // this = this × m: the right operand applies first.
    Matrix3x3f combined = rotation;
    // The x axis is first stretched to length 2 and then turned onto y, giving (0, 2, 0). In the
    // other order below it is turned onto y first and then takes the y scale, 3.
    combined *= scale;
    EXPECT_TRUE(
        FloatsNear(Vector3f(0, 2, 0), combined.MultiplyVector3(Vector3f::xAxis), kTolerance));
    Matrix3x3f other = scale;
    other *= rotation;
    EXPECT_TRUE(FloatsNear(Vector3f(0, 3, 0), other.MultiplyVector3(Vector3f::xAxis), kTolerance));
}

TEST(Matrix3x3f, AxisAngleRotatesCounterClockwise)
{
    Matrix3x3f m;
    m.SetAxisAngle(Vector3f::zAxis, kPI / 2);
    EXPECT_TRUE(FloatsNear(Vector3f::yAxis, m.MultiplyVector3(Vector3f::xAxis), kTolerance));
    m.SetAxisAngle(Vector3f::xAxis, kPI / 2);
    EXPECT_TRUE(FloatsNear(Vector3f::zAxis, m.MultiplyVector3(Vector3f::yAxis), kTolerance));
    const Vector3f diagonal = Normalize(Vector3f(1, 1, 1));
    // A third of a turn about the diagonal moves x to y, y to z and z to x, and leaves the
    // diagonal itself in place.
    m.SetAxisAngle(diagonal, 2 * kPI / 3);
    EXPECT_TRUE(FloatsNear(Vector3f::yAxis, m.MultiplyVector3(Vector3f::xAxis), kTolerance));
    EXPECT_TRUE(FloatsNear(diagonal, m.MultiplyVector3(diagonal), kTolerance));
}

TEST(Matrix3x3f, FromToRotationMapsFromOntoTo)
{
    const Vector3f from = Normalize(Vector3f(0.3F, -0.4F, 0.8F));
    // Besides two ordinary targets, the list holds from itself and its opposite. In both of these
    // the cross product is zero and gives no rotation axis, yet the mapping must still hold.
    const Vector3f targets[] = {Normalize(Vector3f(1, 1, 0)), from, -from, Vector3f::zAxis};
    for (const Vector3f& to : targets)
    {
        Matrix3x3f m;
        m.SetFromToRotation(from, to);
        EXPECT_TRUE(FloatsNear(to, m.MultiplyVector3(from), kTolerance))
            << ::testing::PrintToString(to);
        // A rotation keeps lengths.
        EXPECT_NEAR(Magnitude(m.MultiplyVector3(Vector3f(1, 2, 3))), Magnitude(Vector3f(1, 2, 3)),
                    1e-4F);
    }
}

TEST(Matrix3x3f, InvertAndInvertTranspose)
{
    Matrix3x3f m;
    m.SetAxisAngle(Normalize(Vector3f(1, 2, 2)), 0.8F);
    Matrix3x3f scale;
    scale.SetScale(Vector3f(2, 0.5F, 4));
    // Rotation times a non-uniform scale: the inverse is then not the transpose, so a plain
    // transpose would fail the checks below.
    m *= scale;

    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f product = m;
    product *= inverse;
    EXPECT_TRUE(FloatsNear(Matrix3x3f::identity, product, kTolerance));

    // Normals transformed by the inverse transpose stay perpendicular to transformed tangents.
    Matrix3x3f normalMatrix = m;
    // The tangent and normal start perpendicular. Under the uneven x and y scales m alone would
    // not keep them so, but the inverse transpose does.
    normalMatrix.InvertTranspose();
    const Vector3f tangent(1, -1, 0);
    const Vector3f normal(1, 1, 0);
    EXPECT_NEAR(Dot(normalMatrix.MultiplyVector3(normal), m.MultiplyVector3(tangent)), 0, 1e-5F);

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1, 0, 1));
    EXPECT_FALSE(singular.Invert());
    // A failed Invert replaces the contents: the scale set above must be gone and the matrix equal
    // to a default one.
    EXPECT_TRUE(FloatsNear(Matrix3x3f(), singular, 0));
}

TEST(Matrix3x3f, ConvertsFromTheUpperLeftOf4x4)
{
    // Each element holds its own index, so Get(row, column) must read column * 4 + row: (2, 1)
    // gives 6 and (1, 2) gives 9.
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<float>(i);
    const Matrix4x4f wide(values);
    const Matrix3x3f m(wide);
    EXPECT_EQ(m.Get(0, 0), 0);
    EXPECT_EQ(m.Get(2, 1), 6);
    EXPECT_EQ(m.Get(1, 2), 9);
    EXPECT_EQ(m.Get(2, 2), 10);

    const Matrix4x4f back(m);
    // Widening again keeps the 3x3 block and takes zero translation and a (0, 0, 0, 1) bottom row,
    // not the old values of the 4x4 matrix.
    EXPECT_EQ(back.Get(2, 1), 6);
    EXPECT_EQ(back.GetPosition(), Vector3f::zero);
    EXPECT_EQ(back.GetRow(3), Vector4f(0, 0, 0, 1));
}
} // namespace
