/*
 * Multiplies column-major 4x4 matrices and transforms point arrays, a four-float column at a time.
 * Full products go through Multiply4x4, which builds each result column with CombineColumns; the
 * point functions are thin fronts for the TransformPoints template. The affine product instead
 * works element by element.
 */
#include "Runtime/Math/MatrixKernels.h"

#include <cstring>

namespace
{
// Four floats in one vector register; the compiler maps the operations to the target's SIMD unit.
typedef float Float4 __attribute__((vector_size(16)));

inline Float4 Load4(const float* p)
{
    // A byte copy, unlike a pointer cast, lets p have any float alignment.
    Float4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void Store4(float* p, Float4 v)
{
    std::memcpy(p, &v, sizeof(v));
}

inline Float4 Splat(float s)
{
    return Float4{s, s, s, s};
}

// One column of the product, as a blend of a's columns. Regrouping the parentheses could change
// the last bits of the result.
inline Float4 CombineColumns(Float4 a0, Float4 a1, Float4 a2, Float4 a3, const float* column)
{
    return ((a0 * Splat(column[0]) + a1 * Splat(column[1])) + a2 * Splat(column[2])) +
           a3 * Splat(column[3]);
}

// All of a is held in registers before anything is written, and each pair of b's columns is
// read before the matching pair of out's: that is what makes out == a and out == b safe.
inline void Multiply4x4(const float* a, const float* b, float* out)
{
    const Float4 a0 = Load4(a);
    const Float4 a1 = Load4(a + 4);
    const Float4 a2 = Load4(a + 8);
    const Float4 a3 = Load4(a + 12);
    // An out that overlaps b at a shift, such as b + 4, would overwrite columns of b before the
    // second pass reads them.
    for (int column = 0; column < 4; column += 2)
    {
        const Float4 first = CombineColumns(a0, a1, a2, a3, b + column * 4);
        const Float4 second = CombineColumns(a0, a1, a2, a3, b + column * 4 + 4);
        Store4(out + column * 4, first);
        Store4(out + column * 4 + 4, second);
    }
}

template <bool kTranslate>
void TransformPoints(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                     size_t outStride, size_t count)
{
    const Float4 c0 = Load4(m.GetPtr());
    const Float4 c1 = Load4(m.GetPtr() + 4);
    const Float4 c2 = Load4(m.GetPtr() + 8);
    const Float4 c3 = Load4(m.GetPtr() + 12);
    const char* source = reinterpret_cast<const char*>(in);
    char* destination = reinterpret_cast<char*>(out);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& point = *reinterpret_cast<const Vector3f*>(source);
        // point refers to the input itself, so the whole result is formed before the first write.
        // With an identity 3x3 and translation (5, 0, 0), point (1, 2, 3) becomes (6, 2, 3), or
        // stays put without kTranslate.
        Float4 result = (c0 * Splat(point.x) + c1 * Splat(point.y)) + c2 * Splat(point.z);
        if (kTranslate)
            result += c3;
        // Lane by lane: a 16-byte store would overwrite whatever follows the point.
        Vector3f& transformed = *reinterpret_cast<Vector3f*>(destination);
        transformed.x = result[0];
        transformed.y = result[1];
        transformed.z = result[2];
        source += inStride;
        destination += outStride;
    }
}
} // namespace

void MultiplyMatrices4x4_VFP(const float* a, const float* b, float* out)
{
    Multiply4x4(a, b, out);
}

void MultiplyMatrixArray4x4_VFP(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                size_t count)
{
    // Elements go in ascending order, so out = a + 1 would feed each product into the next.
    for (size_t i = 0; i < count; ++i)
        Multiply4x4(a[i].GetPtr(), b[i].GetPtr(), out[i].GetPtr());
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Built aside, so out may be a or b.
    Matrix4x4f product;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            product.Get(row, column) = a.Get(row, 0) * b.Get(0, column) +
                                       a.Get(row, 1) * b.Get(1, column) +
                                       a.Get(row, 2) * b.Get(2, column);
        }
        // b's bottom row counts as (0, 0, 0, 1), so a's translation enters column 3 only: x shifts
        // of 5 in a and 2 in b, without rotation, give 2 + 5 = 7.
        product.Get(row, 3) += a.Get(row, 3);
    }
    // Elements (3, 0) to (3, 2) are not assigned here and keep what default construction gave
    // them.
    product.Get(3, 3) = 1.0F;
    out = product;
}

void MultiplyMatrixArrayWithBase4x4REF(const Matrix4x4f* base, const Matrix4x4f* a,
                                       const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        float combined[16];
        // base is read again for each element, so out must not contain it before the last index.
        Multiply4x4(base->GetPtr(), a[i].GetPtr(), combined);
        if (b != nullptr)
            Multiply4x4(combined, b[i].GetPtr(), out[i].GetPtr());
        else
            CopyMatrixREF(combined, out[i].GetPtr());
    }
}

void CopyMatrixREF(const float* source, float* destination)
{
    // memmove allows the two matrices to overlap.
    std::memmove(destination, source, 16 * sizeof(float));
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    TransformPoints<true>(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                        size_t outStride, size_t count)
{
    TransformPoints<true>(m, in, inStride, out, outStride, count);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    TransformPoints<false>(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                        size_t outStride, size_t count)
{
    TransformPoints<false>(m, in, inStride, out, outStride, count);
}
