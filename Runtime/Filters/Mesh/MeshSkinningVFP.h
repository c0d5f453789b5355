#pragma once

#include "Runtime/Math/Matrix4x4f.h"

// The skinning kernels: each moves packed vertices of one fixed layout by one, two or four bone
// matrices, with no test inside its loop; the caller picks the kernel that fits the layout.
//
// A vertex, source and destination alike, holds in this order: the position (3 floats), the
// normal (3 floats; not in _NoNormals), two copied 32-bit words (four in _Copy4Ints), and the
// tangent (4 floats; _Tangents only). The influences hold one record per vertex: an int32 bone
// index (one bone), two float weights then two int32 indices (2Bones), or four weights then
// four indices (4Bones). A bone index selects a matrix of bones and must lie inside the array.
//
// The blended columns are w0·c(i0) + w1·c(i1) for two bones and
// ((w0·c(i0) + w1·c(i1)) + w2·c(i2)) + w3·c(i3) for four, with the weights as stored. The
// position becomes ((c3 + c0·x) + c1·y) + c2·z, the normal and the tangent's x, y, z
// (c0·x + c1·y) + c2·z, not normalised; every product and sum is one single-precision
// operation. The copied words and the tangent's w pass through bit for bit.
//
// Vertices are processed from sourceBegin while the source lies below sourceEnd; source and
// destination do not overlap.
typedef void (*SkinVerticesKernel)(const Matrix4x4f* bones, const void* sourceBegin,
                                   const void* sourceEnd, const void* influences,
                                   void* destination);

#define VEKTU_DECLARE_SKIN_KERNEL(name)                                                            \
    void name(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,             \
              const void* influences, void* destination);

VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices_NoNormals_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices_NoNormals_Copy4Ints_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices_Copy4Ints_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices_Tangents_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices_Tangents_Copy4Ints_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices2Bones_NoNormals_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices2Bones_NoNormals_Copy4Ints_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices2Bones_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices2Bones_Copy4Ints_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices2Bones_Tangents_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices2Bones_Tangents_Copy4Ints_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices4Bones_NoNormals_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices4Bones_NoNormals_Copy4Ints_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices4Bones_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices4Bones_Copy4Ints_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices4Bones_Tangents_VFP)
VEKTU_DECLARE_SKIN_KERNEL(s_SkinVertices4Bones_Tangents_Copy4Ints_VFP)

#undef VEKTU_DECLARE_SKIN_KERNEL
