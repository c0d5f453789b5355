/*
 * Covers building, combining, inverting and classifying 4x4 matrices. Small helpers build
 * translations, scales and rotations separately, and Product joins them, so that composite setters
 * such as SetTRS can be compared with the step-by-step result. Inverses are checked by multiplying
 * back to the identity, in place as well as into a second matrix, and singular input must return
 * false and leave zeros. General supplies a matrix without symmetry or zeros, so that swapped
 * elements do not go unnoticed.
 */
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/RotationConversion.h"
#include "Tests/Support/Core/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float kMatrix4x4fTolerance = 1e-5F;

// Works on a copy, so neither operand changes. The right operand acts on a vector first.
Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result = a;
    result *= b;
    return result;
}

Matrix4x4f Translation(const Vector3f& v)
{
    Matrix4x4f m;
    return m.SetTranslate(v);
}

Matrix4x4f Scaling(const Vector3f& v)
{
    Matrix4x4f m;
    return m.SetScale(v);
}

Matrix4x4f Rotation(const Quaternionf& q)
{
    Matrix4x4f m;
    QuaternionToMatrix(q, m);
    return m;
}

// A matrix with no special structure: every element different, well conditioned.
Matrix4x4f General()
{
    // The values are listed column by column: the second group of four, starting 1, 3, 0.5, is the
    // y axis that the layout test reads back.
    const float values[16] = {2, 0.5F, -1, 0.25F, 1, 3, 0.5F, -0.5F, -0.5F, 1, 4, 1, 3, -2, 1, 2};
    return Matrix4x4f(values);
}

TEST(Matrix4x4f, LayoutIsColumnMajor)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(5, 6, 7));
    // The translation sits in elements 12 to 14, the fourth column, which is why Get(0, 3) reads
    // the same 5.
    EXPECT_EQ(m[12], 5);
    EXPECT_EQ(m[13], 6);
    EXPECT_EQ(m[14], 7);
    EXPECT_EQ(m.Get(0, 3), 5);
    EXPECT_EQ(m.GetRow(0), Vector4f(1, 0, 0, 5));
    EXPECT_EQ(m.GetRow(3), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(m.GetPosition(), Vector3f(5, 6, 7));
    EXPECT_EQ(General().GetAxisY(), Vector3f(1, 3, 0.5F));
    EXPECT_TRUE(Matrix4x4f::identity.IsIdentity());
}

TEST(Matrix4x4f, TRSComposesTranslationRotationAndScale)
{
    const Vector3f pos(1, -2, 3);
    const Quaternionf rot = AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 0.9F);
    const Vector3f scale(2, 0.5F, 3);
    Matrix4x4f trs;
    trs.SetTRS(pos, rot, scale);
    // Read from the right: scale first, then rotate, then translate. With a non-uniform scale and
    // a tilted axis, any other order gives a different matrix.
    const Matrix4x4f expected = Product(Product(Translation(pos), Rotation(rot)), Scaling(scale));
    EXPECT_TRUE(FloatsNear(expected, trs, kMatrix4x4fTolerance));

    Matrix4x4f tr;
    tr.SetTR(pos, rot);
    EXPECT_TRUE(FloatsNear(Product(Translation(pos), Rotation(rot)), tr, kMatrix4x4fTolerance));

    Matrix4x4f inverse;
    inverse.SetTRInverse(pos, rot);
    // The rigid inverse has to undo tr from the left, so the product must be the identity.
    EXPECT_TRUE(FloatsNear(Matrix4x4f::identity, Product(inverse, tr), kMatrix4x4fTolerance));
    const Vector3f p(4, 5, 6);
    EXPECT_TRUE(
        FloatsNear(p, tr.InverseMultiplyPoint3Affine(tr.MultiplyPoint3(p)), kMatrix4x4fTolerance));
    EXPECT_TRUE(FloatsNear(p, tr.InverseMultiplyVector3Affine(tr.MultiplyVector3(p)),
                           kMatrix4x4fTolerance));
}

TEST(Matrix4x4f, TranslateAndScaleMultiplyOnTheRight)
{
    const Matrix4x4f base = General();
    Matrix4x4f translated = base;
    // Multiplying on the right makes the move happen in the matrix's own space, before base acts.
    // base has a bottom row other than (0, 0, 0, 1), so the fourth element of the translation
    // column must be updated too.
    translated.Translate(Vector3f(1, 2, 3));
    EXPECT_TRUE(FloatsNear(Product(base, Translation(Vector3f(1, 2, 3))), translated,
                           kMatrix4x4fTolerance));

    Matrix4x4f scaled = base;
    scaled.Scale(Vector3f(2, -1, 0.5F));
    EXPECT_TRUE(
        FloatsNear(Product(base, Scaling(Vector3f(2, -1, 0.5F))), scaled, kMatrix4x4fTolerance));
}

TEST(Matrix4x4f, OrthoNormalBasisInverseHoldsTheRows)
{
    Matrix4x4f m;
    m.SetOrthoNormalBasisInverse(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(m.GetRow(0), Vector4f(1, 2, 3, 0));
    EXPECT_EQ(m.GetRow(2), Vector4f(7, 8, 9, 0));
    EXPECT_EQ(m.GetRow(3), Vector4f(0, 0, 0, 1));
}

TEST(Matrix4x4f, TransposeSwapsRowsAndColumns)
{
    // The transpose is done in place, so the expected values come from a fresh General().
    Matrix4x4f m = General();
    m.Transpose();
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(m.Get(row, column), General().Get(column, row));
    }
}

TEST(Matrix4x4f, PerspectiveMultiplyPoint3)
{
    Matrix4x4f projection;
    // With a 90 degree field of view and aspect 1, x and y are scaled by cot(45°) = 1. At z = -1
    // the divisor w is 1, so the point keeps x and y and the near plane lands on -1; the far plane
    // at z = -100 lands on 1.
    projection.SetPerspective(90, 1, 1, 100);
    Vector3f out(9, 9, 9);
    ASSERT_TRUE(projection.PerspectiveMultiplyPoint3(Vector3f(1, 1, -1), out));
    EXPECT_TRUE(FloatsNear(Vector3f(1, 1, -1), out, kMatrix4x4fTolerance));
    ASSERT_TRUE(projection.PerspectiveMultiplyPoint3(Vector3f(0, 0, -100), out));
    EXPECT_NEAR(out.z, 1, kMatrix4x4fTolerance);

    // A point on the camera plane has w = 0.
    EXPECT_FALSE(projection.PerspectiveMultiplyPoint3(Vector3f(3, 4, 0), out));
    EXPECT_EQ(out, Vector3f::zero);
}

TEST(Matrix4x4f, PerspectiveBuilders)
{
    Matrix4x4f m;
    m.SetPerspective(60, 1.5F, 0.3F, 1000);
    // The angle is the full vertical field of view, so its half, 30 degrees, enters the cotangent:
    // about 1.732 for y, and 1.732 / 1.5 = 1.155 for x.
    const float cotangent = 1.0F / std::tan(Deg2Rad(30));
    EXPECT_NEAR(m.Get(1, 1), cotangent, 1e-6F);
    EXPECT_NEAR(m.Get(0, 0), cotangent / 1.5F, 1e-6F);
    // Depth uses (far + near) / (near - far) = 1000.3 / -999.7, about -1.0006. The -1 in the
    // bottom row makes w equal to -z, so points in front of the camera get a positive w.
    EXPECT_FLOAT_EQ(m.Get(2, 2), 1000.3F / (0.3F - 1000));
    EXPECT_FLOAT_EQ(m.Get(2, 3), 2 * 0.3F * 1000 / (0.3F - 1000));
    EXPECT_EQ(m.Get(3, 2), -1);
    EXPECT_EQ(m.Get(3, 3), 0);
    EXPECT_EQ(m.Get(0, 1), 0);
    EXPECT_EQ(m.Get(3, 0), 0);

    Matrix4x4f cotan;
    // This form takes the cotangent itself and has no aspect, so x and y get the same factor; the
    // depth terms must match those of SetPerspective.
    cotan.SetPerspectiveCotan(2, 0.3F, 1000);
    EXPECT_EQ(cotan.Get(0, 0), 2);
    EXPECT_EQ(cotan.Get(1, 1), 2);
    EXPECT_EQ(cotan.Get(2, 2), m.Get(2, 2));
}

TEST(Matrix4x4f, OrthoMapsTheBoxOntoTheClipCube)
{
    Matrix4x4f m;
    // The arguments are left, right, bottom, top, near and far. The distances are positive but the
    // view looks down negative z, so the near corner is at z = -0.5 and maps to -1, and the far
    // one at z = -10.5 maps to 1.
    m.SetOrtho(-2, 6, 1, 3, 0.5F, 10.5F);
    EXPECT_TRUE(FloatsNear(Vector3f(-1, -1, -1), m.MultiplyPoint3(Vector3f(-2, 1, -0.5F)),
                           kMatrix4x4fTolerance));
    EXPECT_TRUE(FloatsNear(Vector3f(1, 1, 1), m.MultiplyPoint3(Vector3f(6, 3, -10.5F)),
                           kMatrix4x4fTolerance));
    EXPECT_EQ(m.GetRow(3), Vector4f(0, 0, 0, 1));
}

TEST(InvertMatrix4x4_Full, InvertsGeneralMatrices)
{
    const Matrix4x4f m = General();
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4_Full(m.GetPtr(), inverse.GetPtr()));
    // Both orders are checked, as the inverse has to work from either side.
    EXPECT_TRUE(FloatsNear(Matrix4x4f::identity, Product(m, inverse), kMatrix4x4fTolerance));
    EXPECT_TRUE(FloatsNear(Matrix4x4f::identity, Product(inverse, m), kMatrix4x4fTolerance));

    // In place.
    Matrix4x4f same = m;
    ASSERT_TRUE(InvertMatrix4x4_Full(same.GetPtr(), same.GetPtr()));
    EXPECT_TRUE(FloatsNear(inverse, same, 0));

    // Projections are not affine.
    Matrix4x4f projection;
    projection.SetPerspective(70, 1.3F, 0.1F, 50);
    // This overwrites inverse, so the comparison with the in-place result has to come first.
    ASSERT_TRUE(InvertMatrix4x4_Full(projection.GetPtr(), inverse.GetPtr()));
    EXPECT_TRUE(FloatsNear(Matrix4x4f::identity, Product(projection, inverse), 1e-4F));
}

TEST(InvertMatrix4x4_Full, PivotsAroundZeroDiagonals)
{
    // A cyclic permutation: every diagonal element is zero; the inverse is the transpose.
    Matrix4x4f permutation;
    // A default matrix is all zeros, so only these four ones are set. Dividing by the diagonal as
    // it stands would divide by zero, so rows must be exchanged first.
    permutation.Get(0, 1) = permutation.Get(1, 2) = permutation.Get(2, 3) = 1;
    permutation.Get(3, 0) = 1;
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4_Full(permutation.GetPtr(), inverse.GetPtr()));
    Matrix4x4f transpose = permutation;
    transpose.Transpose();
    EXPECT_TRUE(FloatsNear(transpose, inverse, 0));
}

TEST(InvertMatrix4x4_Full, SingularMatricesGiveZeros)
{
    Matrix4x4f zeroColumn = General();
    for (int row = 0; row < 4; ++row)
        zeroColumn.Get(row, 2) = 0;
    Matrix4x4f dependentRows = General();
    // Row 3 becomes twice row 1: (0.5, 3, 1, -2) gives (1, 6, 2, -4). No row or column is zero
    // here, so the dependence shows only once elimination cancels the row.
    for (int column = 0; column < 4; ++column)
        dependentRows.Get(3, column) = 2 * dependentRows.Get(1, column);

    for (const Matrix4x4f& singular : {zeroColumn, dependentRows, Matrix4x4f()})
    {
        // Starting from the identity shows that the zeros are written by the failed call.
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_FALSE(InvertMatrix4x4_Full(singular.GetPtr(), out.GetPtr()));
        EXPECT_TRUE(FloatsNear(Matrix4x4f(), out, 0));
    }
}

TEST(InvertMatrix4x4_General3D, InvertsAffineMatrices)
{
    Matrix4x4f m;
    // The uneven scale rules out transposing the upper 3x3 block as a shortcut for its inverse.
    m.SetTRS(Vector3f(3, -1, 2), AxisAngleToQuaternion(Normalize(Vector3f(1, 3, -2)), 1.1F),
             Vector3f(0.5F, 2, 3));
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4_General3D(m.GetPtr(), inverse.GetPtr()));
    EXPECT_TRUE(FloatsNear(Matrix4x4f::identity, Product(m, inverse), kMatrix4x4fTolerance));
    EXPECT_EQ(inverse.GetRow(3), Vector4f(0, 0, 0, 1));

    Matrix4x4f full;
    // The general inverse acts as a second opinion on the affine one, within the tolerance because
    // the two may round differently.
    ASSERT_TRUE(InvertMatrix4x4_Full(m.GetPtr(), full.GetPtr()));
    EXPECT_TRUE(FloatsNear(full, inverse, kMatrix4x4fTolerance));

    Matrix4x4f same = m;
    ASSERT_TRUE(InvertMatrix4x4_General3D(same.GetPtr(), same.GetPtr()));
    EXPECT_TRUE(FloatsNear(inverse, same, 0));
}

TEST(InvertMatrix4x4_General3D, RejectsNearSingularScales)
{
    // det = 1e-15, det² = 1e-30 < 1e-25: rejected; det = 1e-12, det² = 1e-24: accepted.
    Matrix4x4f tiny = Scaling(Vector3f(1e-5F, 1e-5F, 1e-5F));
    Matrix4x4f out = Matrix4x4f::identity;
    EXPECT_FALSE(InvertMatrix4x4_General3D(tiny.GetPtr(), out.GetPtr()));
    EXPECT_TRUE(FloatsNear(Matrix4x4f(), out, 0));

    const Matrix4x4f small = Scaling(Vector3f(1e-4F, 1e-4F, 1e-4F));
    ASSERT_TRUE(InvertMatrix4x4_General3D(small.GetPtr(), out.GetPtr()));
    // The expected value is 1 / 1e-4 = 10000, so a tolerance of 1 is a relative error of 1e-4.
    EXPECT_NEAR(out.Get(0, 0), 1e4F, 1);
}

// One scale to classify, with the class and the uniform scale that must be reported for it.
struct AffineCase
{
    const char* name;
    Vector3f scale;
    AffineTransformType expected;
    float uniformScale;
};

TEST(GetAffineTransformType, ClassifiesByAxisLengths)
{
    // Lengths carry no sign, so the mirrored axis -0.5 counts as 0.5 and the scale stays uniform.
    // When the axes differ, the reported uniform scale is 1, also for the flattened case with a
    // zero axis.
    const AffineCase cases[] = {
        {"identity", {1, 1, 1}, kNoScaleTransform, 1},
        {"within epsilon of one", {1.000004F, 0.999996F, 1}, kNoScaleTransform, 1},
        {"uniform 2", {2, 2, 2}, kUniformScaleTransform, 2},
        {"uniform 0.5 with a mirror", {0.5F, -0.5F, 0.5F}, kUniformScaleTransform, 0.5F},
        {"non-uniform", {1, 2, 1}, kNonUniformScaleTransform, 1},
        {"flattened", {1, 0, 1}, kNonUniformScaleTransform, 1},
    };
    const Quaternionf rotation = AxisAngleToQuaternion(Normalize(Vector3f(2, 1, 1)), 0.7F);
    for (const AffineCase& c : cases)
    {
        Matrix4x4f m;
        // The rotation spreads the scale over the whole upper 3x3 block, so it can be found only
        // from the axis lengths, not from the diagonal.
        m.SetTRS(Vector3f(4, 5, 6), rotation, c.scale);
        // No case expects -1, so a value left unwritten would fail.
        float uniformScale = -1;
        EXPECT_EQ(GetAffineTransformType(m, uniformScale, Vector3f::epsilon), c.expected) << c.name;
        EXPECT_NEAR(uniformScale, c.uniformScale, 1e-5F) << c.name;
    }
}

TEST(CompareApproximately, NeedsEveryElementWithinTheDistance)
{
    Matrix4x4f a = General();
    Matrix4x4f b = a;
    EXPECT_TRUE(CompareApproximately(a, b, 1e-6F));
    // Only the last element differs, by 0.01, which lies between the two distances tried: one
    // large difference is enough to fail, even with fifteen equal elements.
    b[15] += 0.01F;
    EXPECT_FALSE(CompareApproximately(a, b, 0.009F));
    EXPECT_TRUE(CompareApproximately(a, b, 0.011F));
    EXPECT_FALSE(b.IsIdentity());
}

TEST(IsFinite, LooksAtTheAffineRowsAndTheLastElement)
{
    struct Case
    {
        int element;
        float value;
        bool finite;
    };
    const float nan = std::nanf("");
    // The index is column-major, so 3, 7 and 11 are the first three elements of the bottom row, 12
    // and 14 belong to the translation and 15 is the corner that is still checked.
    const Case cases[] = {
        {12, nan, false},
        {5, INFINITY, false},
        {14, -INFINITY, false},
        {15, nan, false},
        // The bottom row's first three elements are not part of an affine matrix.
        {3, nan, true},
        {7, INFINITY, true},
        {11, nan, true},
        {0, 2.0F, true},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh finite matrix, so the one changed element alone decides
        // the result.
        Matrix4x4f m = General();
        m[c.element] = c.value;
        EXPECT_EQ(IsFinite(m), c.finite) << c.element;
    }
}
} // namespace
