/*
 * Compares the matrix kernels with plain reference code, mostly bit for bit, so that a faster
 * kernel cannot change results even in the last digit. The references are ScalarProduct for
 * products and MultiplyPoint3 and MultiplyVector3 for point arrays. A shared fixture draws random
 * matrices and points from one generator. Around this the tests check the memory rules: output may
 * overlap an input, nothing is written past the count, and a count of zero touches nothing.
 */
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Support/Core/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// The product as plain scalar code writes it, summed left to right.
Matrix4x4f ScalarProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // The order of the sum is part of the expected result, because float addition rounds
            // after each step and regrouping can change the last bits. The sum starts from the
            // first product, not from 0, since 0 + -0 would lose the sign of a negative zero.
            float sum = a.Get(row, 0) * b.Get(0, column);
            for (int k = 1; k < 4; ++k)
                sum += a.Get(row, k) * b.Get(k, column);
            out.Get(row, column) = sum;
        }
    }
    return out;
}

// The fixture holds the random source. The helpers advance it, so adding or moving a draw changes
// the values that later draws in the same test receive.
class MatrixKernels : public ::testing::Test
{
protected:
    Matrix4x4f RandomMatrix()
    {
        std::uniform_real_distribution<float> value(-10.0F, 10.0F);
        Matrix4x4f m;
        for (int i = 0; i < 16; ++i)
            m[i] = value(m_Random);
        return m;
    }

    std::vector<Matrix4x4f> RandomMatrices(size_t count)
    {
        std::vector<Matrix4x4f> matrices(count);
        for (Matrix4x4f& m : matrices)
            m = RandomMatrix();
        return matrices;
    }

    std::vector<Vector3f> RandomPoints(size_t count)
    {
        std::uniform_real_distribution<float> value(-100.0F, 100.0F);
        std::vector<Vector3f> points(count);
        // C++ leaves the evaluation order of the three arguments open, so which draw becomes x can
        // differ between compilers. The tests take their expected values from the same points and
        // do not depend on it.
        for (Vector3f& p : points)
            p = Vector3f(value(m_Random), value(m_Random), value(m_Random));
        return points;
    }

    // The seed is fixed and GoogleTest builds a new fixture for each test, so a test sees the same
    // numbers on every run, whichever tests run before it.
    std::mt19937 m_Random{12345};
};

TEST_F(MatrixKernels, ProductEqualsTheScalarProductBitForBit)
{
    for (int i = 0; i < 100; ++i)
    {
        const Matrix4x4f a = RandomMatrix();
        const Matrix4x4f b = RandomMatrix();
        Matrix4x4f out;
        MultiplyMatrices4x4_VFP(a.GetPtr(), b.GetPtr(), out.GetPtr());
        ASSERT_TRUE(SameBits(ScalarProduct(a, b), out)) << i;
    }
}

TEST_F(MatrixKernels, ProductMayOverwriteEitherOperand)
{
    const Matrix4x4f a = RandomMatrix();
    const Matrix4x4f b = RandomMatrix();
    // Computed from a and b before any kernel runs; the calls below overwrite copies only, so this
    // stays valid for all of them.
    const Matrix4x4f expected = ScalarProduct(a, b);

    Matrix4x4f intoA = a;
    MultiplyMatrices4x4_VFP(intoA.GetPtr(), b.GetPtr(), intoA.GetPtr());
    EXPECT_TRUE(SameBits(expected, intoA));

    Matrix4x4f intoB = b;
    MultiplyMatrices4x4_VFP(a.GetPtr(), intoB.GetPtr(), intoB.GetPtr());
    EXPECT_TRUE(SameBits(expected, intoB));

    // Here both inputs and the output are the same memory. A kernel that stored a column before it
    // had read all it needs would spoil the rest of the product.
    Matrix4x4f square = a;
    MultiplyMatrices4x4_VFP(square.GetPtr(), square.GetPtr(), square.GetPtr());
    EXPECT_TRUE(SameBits(ScalarProduct(a, a), square));

    Matrix4x4f accumulated = a;
    // The operator has to give the same bits as the kernel, not just a close result.
    accumulated *= b;
    EXPECT_TRUE(SameBits(expected, accumulated));
}

TEST_F(MatrixKernels, ArrayProductForEveryCount)
{
    // Small counts, odd and even, together with 37 would expose a kernel that works in groups and
    // mishandles the remainder.
    for (size_t count : {size_t(1), size_t(2), size_t(3), size_t(37)})
    {
        const std::vector<Matrix4x4f> a = RandomMatrices(count);
        const std::vector<Matrix4x4f> b = RandomMatrices(count);
        // One matrix more than the count: the sentinel in the last slot shows any write past the
        // end.
        std::vector<Matrix4x4f> out(count + 1);
        const Matrix4x4f sentinel = RandomMatrix();
        out[count] = sentinel;
        MultiplyMatrixArray4x4_VFP(a.data(), b.data(), out.data(), count);
        for (size_t i = 0; i < count; ++i)
            ASSERT_TRUE(SameBits(ScalarProduct(a[i], b[i]), out[i])) << count << " " << i;
        EXPECT_TRUE(SameBits(sentinel, out[count])) << count;
    }
}

TEST_F(MatrixKernels, ArrayProductOfCountZeroTouchesNothing)
{
    const Matrix4x4f sentinel = RandomMatrix();
    Matrix4x4f out = sentinel;
    // Operands that must not be read either: nothing behind these pointers.
    MultiplyMatrixArray4x4_VFP(nullptr, nullptr, &out, 0);
    EXPECT_TRUE(SameBits(sentinel, out));
    // The base pointer is valid but both arrays are null, so with a count of zero they must not be
    // read.
    MultiplyMatrixArrayWithBase4x4REF(&sentinel, nullptr, nullptr, &out, 0);
    EXPECT_TRUE(SameBits(sentinel, out));
}

TEST_F(MatrixKernels, ArrayProductInPlace)
{
    const std::vector<Matrix4x4f> a = RandomMatrices(5);
    const std::vector<Matrix4x4f> b = RandomMatrices(5);
    // The kernel writes into copies, as the loop below still needs the original a and b for its
    // expected products.
    std::vector<Matrix4x4f> inPlaceA = a;
    MultiplyMatrixArray4x4_VFP(inPlaceA.data(), b.data(), inPlaceA.data(), a.size());
    std::vector<Matrix4x4f> inPlaceB = b;
    MultiplyMatrixArray4x4_VFP(a.data(), inPlaceB.data(), inPlaceB.data(), a.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_TRUE(SameBits(ScalarProduct(a[i], b[i]), inPlaceA[i])) << i;
        EXPECT_TRUE(SameBits(ScalarProduct(a[i], b[i]), inPlaceB[i])) << i;
    }
}

TEST_F(MatrixKernels, ArrayProductWithBase)
{
    const Matrix4x4f base = RandomMatrix();
    const std::vector<Matrix4x4f> a = RandomMatrices(4);
    const std::vector<Matrix4x4f> b = RandomMatrices(4);
    std::vector<Matrix4x4f> out(4);
    MultiplyMatrixArrayWithBase4x4REF(&base, a.data(), b.data(), out.data(), out.size());
    // The grouping is (base * a) * b. base * (a * b) is equal in exact arithmetic but rounds
    // differently, so it could fail the bit comparison.
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_TRUE(SameBits(ScalarProduct(ScalarProduct(base, a[i]), b[i]), out[i])) << i;

    // A null second array leaves that factor out, and the result is base * a alone. out still
    // holds the previous products, so each element must be written anew.
    MultiplyMatrixArrayWithBase4x4REF(&base, a.data(), nullptr, out.data(), out.size());
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_TRUE(SameBits(ScalarProduct(base, a[i]), out[i])) << i;
}

TEST_F(MatrixKernels, AffineProductIgnoresTheBottomRows)
{
    Matrix4x4f a;
    a.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Normalize(Vector3f(1, -1, 2)), 0.4F),
             Vector3f(2, 1, 0.5F));
    Matrix4x4f b;
    b.SetTRS(Vector3f(-3, 0, 5), AxisAngleToQuaternion(Vector3f::yAxis, 1.3F), Vector3f(1, 3, 1));
    // Taken while both bottom rows are still (0, 0, 0, 1), so the full product is also the right
    // affine answer.
    const Matrix4x4f expected = ScalarProduct(a, b);

    // Garbage in the bottom rows must not reach the result.
    Matrix4x4f dirtyA = a;
    Matrix4x4f dirtyB = b;
    for (int column = 0; column < 4; ++column)
    {
        // In a full product the -9 would multiply a's translation and add to every column, and the
        // 7 would show up in the bottom row, so any use of these values is visible.
        dirtyA.Get(3, column) = 7;
        dirtyB.Get(3, column) = -9;
    }
    Matrix4x4f out;
    MultiplyMatrices3x4(dirtyA, dirtyB, out);
    EXPECT_TRUE(FloatsNear(expected, out, 1e-5F));
    EXPECT_EQ(out.GetRow(3), Vector4f(0, 0, 0, 1));

    // The output is also the left operand. The expected matrix was computed earlier, so
    // overwriting a does no harm here.
    MultiplyMatrices3x4(a, b, a);
    EXPECT_TRUE(FloatsNear(expected, a, 1e-5F));
}

TEST_F(MatrixKernels, CopyMatrix)
{
    const Matrix4x4f source = RandomMatrix();
    Matrix4x4f destination;
    CopyMatrixREF(source.GetPtr(), destination.GetPtr());
    EXPECT_TRUE(SameBits(source, destination));
}

TEST_F(MatrixKernels, TransformPointsEqualsMultiplyPoint3BitForBit)
{
    const Matrix4x4f m = RandomMatrix();
    // For a count of 0 the inner loop does not run, and only the two checks of the spare element
    // remain: it must not be written.
    for (size_t count : {size_t(0), size_t(1), size_t(5), size_t(64)})
    {
        const std::vector<Vector3f> in = RandomPoints(count);
        // The spare element at the end keeps (1, 2, 3) unless a kernel writes past the count.
        std::vector<Vector3f> points(count + 1, Vector3f(1, 2, 3));
        std::vector<Vector3f> vectors(count + 1, Vector3f(1, 2, 3));
        TransformPoints3x4(m, in.data(), points.data(), count);
        TransformPoints3x3(m, in.data(), vectors.data(), count);
        for (size_t i = 0; i < count; ++i)
        {
            ASSERT_TRUE(SameBits(m.MultiplyPoint3(in[i]), points[i])) << count << " " << i;
            ASSERT_TRUE(SameBits(m.MultiplyVector3(in[i]), vectors[i])) << count << " " << i;
        }
        EXPECT_EQ(points[count], Vector3f(1, 2, 3)) << count;
        EXPECT_EQ(vectors[count], Vector3f(1, 2, 3)) << count;
    }
}

TEST_F(MatrixKernels, TransformPointsInPlace)
{
    const Matrix4x4f m = RandomMatrix();
    const std::vector<Vector3f> original = RandomPoints(9);
    std::vector<Vector3f> points = original;
    // All three input coordinates have to be read before the first is stored; otherwise y and z
    // would be computed from the new x.
    TransformPoints3x4(m, points.data(), points.data(), points.size());
    std::vector<Vector3f> vectors = original;
    TransformPoints3x3(m, vectors.data(), vectors.data(), vectors.size());
    for (size_t i = 0; i < original.size(); ++i)
    {
        EXPECT_TRUE(SameBits(m.MultiplyPoint3(original[i]), points[i])) << i;
        EXPECT_TRUE(SameBits(m.MultiplyVector3(original[i]), vectors[i])) << i;
    }
}

// Positions inside interleaved vertices: the strides step over the other channels untouched.
TEST_F(MatrixKernels, TransformPointsWithStrides)
{
    struct Vertex
    {
        Vector3f position;
        float marker;
    };
    // The position does not come first here, so the output pointer starts inside the struct, and
    // floats on both sides of it show stray writes.
    struct Output
    {
        float before;
        Vector3f position;
        float after[2];
    };
    const Matrix4x4f m = RandomMatrix();
    const std::vector<Vector3f> positions = RandomPoints(6);
    std::vector<Vertex> vertices(positions.size());
    std::vector<Output> outputs(positions.size(), Output{-1, Vector3f(), {-2, -3}});
    for (size_t i = 0; i < positions.size(); ++i)
        vertices[i] = Vertex{positions[i], static_cast<float>(i)};

    // Both strides are in bytes, from one position to the next, and they differ between input and
    // output. Each must therefore advance its own pointer.
    TransformPoints3x4(m, &vertices[0].position, sizeof(Vertex), &outputs[0].position,
                       sizeof(Output), vertices.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        EXPECT_TRUE(SameBits(m.MultiplyPoint3(positions[i]), outputs[i].position)) << i;
        EXPECT_EQ(outputs[i].before, -1);
        EXPECT_EQ(outputs[i].after[0], -2);
        EXPECT_EQ(outputs[i].after[1], -3);
        EXPECT_EQ(vertices[i].marker, static_cast<float>(i));
    }

    // Source and target are now the same interleaved array. The call above only read the vertices,
    // so they still hold the original positions and the expected values can come from there.
    TransformPoints3x3(m, &vertices[0].position, sizeof(Vertex), &vertices[0].position,
                       sizeof(Vertex), vertices.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        EXPECT_TRUE(SameBits(m.MultiplyVector3(positions[i]), vertices[i].position)) << i;
        EXPECT_EQ(vertices[i].marker, static_cast<float>(i));
    }
}
} // namespace
