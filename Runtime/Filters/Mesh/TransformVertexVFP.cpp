/*
 * Transforms strided vertices on the CPU into a packed buffer, one vertex at a time. A single
 * template holds the loop; which attributes it transforms and how many words it copies are settled
 * at compile time, so each instantiation contains only the steps it needs. The macros wrap the
 * instantiations in plain functions, and the tables at the end expose these by word count. The
 * kernels keep no state between calls and check none of their arguments, so pointers, stride and
 * destination size must be right on entry.
 */
#include "Runtime/Filters/Mesh/TransformVertexVFP.h"

#include "Runtime/Filters/Mesh/VectorKernelMath.h"

using namespace VectorKernelMath;

namespace
{
// In bytes, not vertices: with a stride of 32 the hint runs 16 vertices ahead of the one being
// transformed.
const size_t kPrefetchDistance = 512;

enum Parts
{
    kPosition,
    kPositionNormal,
    kPositionNormalTangent,
};

// Source pointers move by stride, while out moves by exactly what was written, so the output has
// no gaps. With kPositionNormalTangent and 3 copied words a vertex takes 12 + 12 + 12 + 16 = 52
// bytes, and the destination must have room for that many per vertex.
template <Parts kParts, int kCopyWords>
void TransformVertices(const void* positionBegin, const void* positionEnd, const void* copySource,
                       const Matrix4x4f* matrix, void* destination, uint32_t stride,
                       const void* tangentSource)
{
    constexpr size_t kCopyBytes = kCopyWords * 4;
    const Columns m = LoadColumns(*matrix);
    const uint8_t* position = static_cast<const uint8_t*>(positionBegin);
    const uint8_t* end = static_cast<const uint8_t*>(positionEnd);
    const uint8_t* copy = static_cast<const uint8_t*>(copySource);
    const uint8_t* tangent = static_cast<const uint8_t*>(tangentSource);
    uint8_t* out = static_cast<uint8_t*>(destination);
    while (position < end)
    {
        PrefetchAhead(position, kPrefetchDistance);
        Store3(out, TransformPoint(m, position));
        out += 12;
        if constexpr (kParts != kPosition)
        {
            Store3(out, TransformDirection(m, position + 12));
            out += 12;
        }
        // With no words to copy, the pointer is neither read nor advanced, so copySource may be
        // null.
        if constexpr (kCopyWords != 0)
        {
            std::memcpy(out, copy, kCopyBytes);
            out += kCopyBytes;
            copy += stride;
        }
        if constexpr (kParts == kPositionNormalTangent)
        {
            Store3(out, TransformDirection(m, tangent));
            // w is carried over unchanged because the matrix applies to the direction in x, y, z
            // alone.
            std::memcpy(out + 12, tangent + 12, 4);
            out += 16;
            tangent += stride;
        }
        // Only this step ends the loop, so stride must not be 0. Equal begin and end pointers
        // write nothing.
        position += stride;
    }
}
} // namespace

// The null tangent is never dereferenced: the tangent step is compiled in for
// kPositionNormalTangent alone, which the other macro instantiates.
#define VEKTU_TRANSFORM_KERNEL(parts, words, name)                                                 \
    void name(const void* positionBegin, const void* positionEnd, const void* copySource,          \
              const Matrix4x4f* matrix, void* destination, uint32_t stride)                        \
    {                                                                                              \
        TransformVertices<parts, words>(positionBegin, positionEnd, copySource, matrix,            \
                                        destination, stride, nullptr);                             \
    }
#define VEKTU_TRANSFORM_TANGENT_KERNEL(words, name)                                                \
    void name(const void* positionBegin, const void* positionEnd, const void* copySource,          \
              const Matrix4x4f* matrix, void* destination, uint32_t stride, const void* tangent)   \
    {                                                                                              \
        TransformVertices<kPositionNormalTangent, words>(positionBegin, positionEnd, copySource,   \
                                                         matrix, destination, stride, tangent);    \
    }

VEKTU_TRANSFORM_KERNEL(kPosition, 0, s_TransformVertices_Strided_XYZ_0_VFP)
VEKTU_TRANSFORM_KERNEL(kPosition, 1, s_TransformVertices_Strided_XYZ_1_VFP)
VEKTU_TRANSFORM_KERNEL(kPosition, 2, s_TransformVertices_Strided_XYZ_2_VFP)
VEKTU_TRANSFORM_KERNEL(kPosition, 3, s_TransformVertices_Strided_XYZ_3_VFP)
VEKTU_TRANSFORM_KERNEL(kPosition, 4, s_TransformVertices_Strided_XYZ_4_VFP)
VEKTU_TRANSFORM_KERNEL(kPosition, 5, s_TransformVertices_Strided_XYZ_5_VFP)
VEKTU_TRANSFORM_KERNEL(kPositionNormal, 0, s_TransformVertices_Strided_XYZN_0_VFP)
VEKTU_TRANSFORM_KERNEL(kPositionNormal, 1, s_TransformVertices_Strided_XYZN_1_VFP)
VEKTU_TRANSFORM_KERNEL(kPositionNormal, 2, s_TransformVertices_Strided_XYZN_2_VFP)
VEKTU_TRANSFORM_KERNEL(kPositionNormal, 3, s_TransformVertices_Strided_XYZN_3_VFP)
VEKTU_TRANSFORM_KERNEL(kPositionNormal, 4, s_TransformVertices_Strided_XYZN_4_VFP)
VEKTU_TRANSFORM_KERNEL(kPositionNormal, 5, s_TransformVertices_Strided_XYZN_5_VFP)
VEKTU_TRANSFORM_TANGENT_KERNEL(0, s_TransformVertices_Strided_XYZNT_0_VFP)
VEKTU_TRANSFORM_TANGENT_KERNEL(1, s_TransformVertices_Strided_XYZNT_1_VFP)
VEKTU_TRANSFORM_TANGENT_KERNEL(2, s_TransformVertices_Strided_XYZNT_2_VFP)
VEKTU_TRANSFORM_TANGENT_KERNEL(3, s_TransformVertices_Strided_XYZNT_3_VFP)
VEKTU_TRANSFORM_TANGENT_KERNEL(4, s_TransformVertices_Strided_XYZNT_4_VFP)
VEKTU_TRANSFORM_TANGENT_KERNEL(5, s_TransformVertices_Strided_XYZNT_5_VFP)

namespace TransformVFP
{
// The index is the word count, so entry k must be the kernel instantiated with k words. A swapped
// pair would still compile, as the signatures match, but would write vertices of the wrong size.
const TransformVerticesKernel TransformXYZ[6] = {
    s_TransformVertices_Strided_XYZ_0_VFP, s_TransformVertices_Strided_XYZ_1_VFP,
    s_TransformVertices_Strided_XYZ_2_VFP, s_TransformVertices_Strided_XYZ_3_VFP,
    s_TransformVertices_Strided_XYZ_4_VFP, s_TransformVertices_Strided_XYZ_5_VFP,
};
const TransformVerticesKernel TransformXYZN[6] = {
    s_TransformVertices_Strided_XYZN_0_VFP, s_TransformVertices_Strided_XYZN_1_VFP,
    s_TransformVertices_Strided_XYZN_2_VFP, s_TransformVertices_Strided_XYZN_3_VFP,
    s_TransformVertices_Strided_XYZN_4_VFP, s_TransformVertices_Strided_XYZN_5_VFP,
};
const TransformVerticesTangentKernel TransformXYZNT[6] = {
    s_TransformVertices_Strided_XYZNT_0_VFP, s_TransformVertices_Strided_XYZNT_1_VFP,
    s_TransformVertices_Strided_XYZNT_2_VFP, s_TransformVertices_Strided_XYZNT_3_VFP,
    s_TransformVertices_Strided_XYZNT_4_VFP, s_TransformVertices_Strided_XYZNT_5_VFP,
};
} // namespace TransformVFP
