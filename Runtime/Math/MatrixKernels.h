#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>

// The matrix kernels behind transform concatenation and point transforms. Matrices are 16
// column-major floats. The 4x4 products sum every element in the order
// ((a(i,0)·b(0,j) + a(i,1)·b(1,j)) + a(i,2)·b(2,j)) + a(i,3)·b(3,j), and the point transforms
// in the order of MultiplyPoint3, so the vector kernels give the same bits as plain scalar code.

// out = a × b. out may be the same storage as a or b.
void MultiplyMatrices4x4_VFP(const float* a, const float* b, float* out);
// out[i] = a[i] × b[i] for i < count; a count of 0 touches nothing. out[i] may be a[i] or b[i].
void MultiplyMatrixArray4x4_VFP(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                size_t count);
// Affine product: the bottom rows of a and b are ignored and out's is (0, 0, 0, 1).
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// out[i] = (base × a[i]) × b[i] for i < count; without b, out[i] = base × a[i].
void MultiplyMatrixArrayWithBase4x4REF(const Matrix4x4f* base, const Matrix4x4f* a,
                                       const Matrix4x4f* b, Matrix4x4f* out, size_t count);
void CopyMatrixREF(const float* source, float* destination);

// out[i] = m.MultiplyPoint3(in[i]); in and out may be the same array. The strided forms step
// each pointer by its own byte stride.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                        size_t outStride, size_t count);
// out[i] = the upper-left 3x3 of m × in[i]; in and out may be the same array.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count);
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                        size_t outStride, size_t count);
