#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The arithmetic the skinning and strided transform kernels share. Each lane of a vector is one
// single-precision operation in the stated order, so the kernels give the bits of scalar code
// written the same way: ((c3 + c0·x) + c1·y) + c2·z for a point, (c0·x + c1·y) + c2·z for a
// direction. A fused multiply-add would change those bits, hence the build's
// -ffp-contract=off, and fast-math is refused here.
#if defined(__FAST_MATH__)
#error "the vertex kernels need IEEE single-precision arithmetic without reassociation"
#endif

namespace VectorKernelMath
{
// The x, y, z (and unused w) of a matrix's four columns: c0, c1, c2 the images of the axes, c3
// the translation.
struct Columns
{
    __m128 c0, c1, c2, c3;
};

inline Columns LoadColumns(const Matrix4x4f& m)
{
    const float* p = m.GetPtr();
    return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _mm_loadu_ps(p + 8), _mm_loadu_ps(p + 12)};
}

inline Columns Scale(const Columns& m, float weight)
{
    const __m128 w = _mm_set1_ps(weight);
    return {_mm_mul_ps(m.c0, w), _mm_mul_ps(m.c1, w), _mm_mul_ps(m.c2, w), _mm_mul_ps(m.c3, w)};
}

inline Columns Add(const Columns& a, const Columns& b)
{
    return {_mm_add_ps(a.c0, b.c0), _mm_add_ps(a.c1, b.c1), _mm_add_ps(a.c2, b.c2),
            _mm_add_ps(a.c3, b.c3)};
}

inline float LoadFloat(const uint8_t* p)
{
    float value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// The three floats at p as a point: ((c3 + c0·x) + c1·y) + c2·z.
inline __m128 TransformPoint(const Columns& m, const uint8_t* p)
{
    const __m128 x = _mm_set1_ps(LoadFloat(p));
    const __m128 y = _mm_set1_ps(LoadFloat(p + 4));
    const __m128 z = _mm_set1_ps(LoadFloat(p + 8));
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(m.c3, _mm_mul_ps(m.c0, x)), _mm_mul_ps(m.c1, y)),
                      _mm_mul_ps(m.c2, z));
}

// The three floats at p as a direction: (c0·x + c1·y) + c2·z.
inline __m128 TransformDirection(const Columns& m, const uint8_t* p)
{
    const __m128 x = _mm_set1_ps(LoadFloat(p));
    const __m128 y = _mm_set1_ps(LoadFloat(p + 4));
    const __m128 z = _mm_set1_ps(LoadFloat(p + 8));
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c0, x), _mm_mul_ps(m.c1, y)), _mm_mul_ps(m.c2, z));
}

// Writes x, y, z only: the fourth lane would overwrite what follows.
inline void Store3(uint8_t* p, __m128 v)
{
    float lanes[4];
    _mm_storeu_ps(lanes, v);
    std::memcpy(p, lanes, 3 * sizeof(float));
}

// A cache hint; an address past the data does no harm.
inline void PrefetchAhead(const uint8_t* p, size_t distance)
{
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + distance));
}
} // namespace VectorKernelMath
