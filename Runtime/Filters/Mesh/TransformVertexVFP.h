#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

// The strided transform kernels: each bakes a matrix into vertices of one fixed layout, with no
// test inside its loop; the caller picks the kernel that fits the channels.
//
// The source is strided: every source pointer advances by stride bytes per vertex. The normal
// is the three floats that follow the position; the k copied 32-bit words (k = 0 to 5, the
// kernel's number: 1 a colour, 2 one texture coordinate set, 3 both, 4 two sets, 5 colour and
// two sets) are read from consecutive memory at copySource, the tangent at tangent. copySource
// is not read by the k = 0 kernels. The destination is packed, in this order: the position (3
// floats), the normal (3 floats; XYZN and XYZNT), the copied words, the tangent (4 floats;
// XYZNT).
//
// The position becomes ((c3 + c0·x) + c1·y) + c2·z, the normal and the tangent's x, y, z
// (c0·x + c1·y) + c2·z, not normalised; every product and sum is one single-precision
// operation. The copied words and the tangent's w pass through bit for bit. Vertices are
// processed from positionBegin while the position lies below positionEnd.
typedef void (*TransformVerticesKernel)(const void* positionBegin, const void* positionEnd,
                                        const void* copySource, const Matrix4x4f* matrix,
                                        void* destination, uint32_t stride);
typedef void (*TransformVerticesTangentKernel)(const void* positionBegin, const void* positionEnd,
                                               const void* copySource, const Matrix4x4f* matrix,
                                               void* destination, uint32_t stride,
                                               const void* tangent);

#define VEKTU_DECLARE_TRANSFORM_KERNEL(name)                                                       \
    void name(const void* positionBegin, const void* positionEnd, const void* copySource,          \
              const Matrix4x4f* matrix, void* destination, uint32_t stride);
#define VEKTU_DECLARE_TRANSFORM_TANGENT_KERNEL(name)                                               \
    void name(const void* positionBegin, const void* positionEnd, const void* copySource,          \
              const Matrix4x4f* matrix, void* destination, uint32_t stride, const void* tangent);

VEKTU_DECLARE_TRANSFORM_KERNEL(s_TransformVertices_Strided_XYZ_0_VFP)
VEKTU_DECLARE_TRANSFORM_KERNEL(s_TransformVertices_Strided_XYZ_1_VFP)
VEKTU_DECLARE_TRANSFORM_KERNEL(s_TransformVertices_Strided_XYZ_2_VFP)
VEKTU_DECLARE_TRANSFORM_KERNEL(s_TransformVertices_Strided_XYZ_3_VFP)
VEKTU_DECLARE_TRANSFORM_KERNEL(s_TransformVertices_Strided_XYZ_4_VFP)
VEKTU_DECLARE_TRANSFORM_KERNEL(s_TransformVertices_Strided_XYZ_5_VFP)
VEKTU_DECLARE_TRANSFORM_KERNEL(s_TransformVertices_Strided_XYZN_0_VFP)
VEKTU_DECLARE_TRANSFORM_KERNEL(s_TransformVertices_Strided_XYZN_1_VFP)
VEKTU_DECLARE_TRANSFORM_KERNEL(s_TransformVertices_Strided_XYZN_2_VFP)
VEKTU_DECLARE_TRANSFORM_KERNEL(s_TransformVertices_Strided_XYZN_3_VFP)
VEKTU_DECLARE_TRANSFORM_KERNEL(s_TransformVertices_Strided_XYZN_4_VFP)
VEKTU_DECLARE_TRANSFORM_KERNEL(s_TransformVertices_Strided_XYZN_5_VFP)
VEKTU_DECLARE_TRANSFORM_TANGENT_KERNEL(s_TransformVertices_Strided_XYZNT_0_VFP)
VEKTU_DECLARE_TRANSFORM_TANGENT_KERNEL(s_TransformVertices_Strided_XYZNT_1_VFP)
VEKTU_DECLARE_TRANSFORM_TANGENT_KERNEL(s_TransformVertices_Strided_XYZNT_2_VFP)
VEKTU_DECLARE_TRANSFORM_TANGENT_KERNEL(s_TransformVertices_Strided_XYZNT_3_VFP)
VEKTU_DECLARE_TRANSFORM_TANGENT_KERNEL(s_TransformVertices_Strided_XYZNT_4_VFP)
VEKTU_DECLARE_TRANSFORM_TANGENT_KERNEL(s_TransformVertices_Strided_XYZNT_5_VFP)

#undef VEKTU_DECLARE_TRANSFORM_KERNEL
#undef VEKTU_DECLARE_TRANSFORM_TANGENT_KERNEL

// The kernels of each family at index k, the number of words they copy.
namespace TransformVFP
{
extern const TransformVerticesKernel TransformXYZ[6];
extern const TransformVerticesKernel TransformXYZN[6];
extern const TransformVerticesTangentKernel TransformXYZNT[6];
} // namespace TransformVFP
