/*
 * Implements the named skinning kernels as instances of one template loop, SkinVertices. The
 * template arguments fix the bone count, the channels and the copied words, so offsets and sizes
 * are compile-time constants. For each vertex BlendColumns forms one set of matrix columns, which
 * then moves the position and, where present, the normal and the tangent. Neither the bone indices
 * nor the packing is checked here, so both must be settled before the call.
 */
#include "Runtime/Filters/Mesh/MeshSkinningVFP.h"

#include "Runtime/Filters/Mesh/VectorKernelMath.h"

using namespace VectorKernelMath;

namespace
{
// In bytes: about 21 vertices ahead when a vertex takes 48.
const size_t kPrefetchDistance = 1024;

// The influence records are walked as raw bytes, so the index is copied out instead of read
// through a cast pointer.
int32_t LoadIndex(const uint8_t* p)
{
    int32_t index;
    std::memcpy(&index, p, sizeof(index));
    return index;
}

// The blended columns of one influence record: kBones weights (none for one bone), then kBones
// bone indices.
template <int kBones>
Columns BlendColumns(const Matrix4x4f* bones, const uint8_t* influence)
{
    // The record is just the index; the matrix is used unweighted.
    if constexpr (kBones == 1)
    {
        return LoadColumns(bones[LoadIndex(influence)]);
    }
    else
    {
        // The indices follow the weights: at byte 8 for two bones, at byte 16 for four.
        const uint8_t* indices = influence + kBones * sizeof(float);
        Columns blended =
            Add(Scale(LoadColumns(bones[LoadIndex(indices)]), LoadFloat(influence)),
                Scale(LoadColumns(bones[LoadIndex(indices + 4)]), LoadFloat(influence + 4)));
        // Does not run for two bones. For four, i = 2 takes its weight from byte 8 and its index
        // from byte 16 + 8 = 24.
        for (int i = 2; i < kBones; ++i)
            blended = Add(blended, Scale(LoadColumns(bones[LoadIndex(indices + 4 * i)]),
                                         LoadFloat(influence + 4 * i)));
        return blended;
    }
}

template <int kBones, bool kNormals, bool kTangents, int kCopyWords>
void SkinVertices(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
                  const void* influences, void* destination)
{
    // With normals, tangents and two words these come to 24, 8, 32 and 48. They must agree with
    // IsPackedForKernels, which admits a job by the same sums.
    constexpr size_t kCopyOffset = kNormals ? 24 : 12;
    constexpr size_t kCopyBytes = kCopyWords * 4;
    constexpr size_t kTangentOffset = kCopyOffset + kCopyBytes;
    constexpr size_t kVertexSize = kTangentOffset + (kTangents ? 16 : 0);
    // 4 bytes for one bone, 16 for two and 32 for four: a weight and an index per bone.
    constexpr size_t kInfluenceSize = kBones == 1 ? 4 : kBones * 8;

    const uint8_t* source = static_cast<const uint8_t*>(sourceBegin);
    const uint8_t* end = static_cast<const uint8_t*>(sourceEnd);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    uint8_t* out = static_cast<uint8_t*>(destination);
    // The three pointers advance together, so influence record n belongs to vertex n. An empty
    // range writes nothing.
    for (; source < end; source += kVertexSize, influence += kInfluenceSize, out += kVertexSize)
    {
        PrefetchAhead(source, kPrefetchDistance);
        const Columns m = BlendColumns<kBones>(bones, influence);
        // The position takes the translation column; the normal and tangent leave it out.
        Store3(out, TransformPoint(m, source));
        if constexpr (kNormals)
            Store3(out + 12, TransformDirection(m, source + 12));
        std::memcpy(out + kCopyOffset, source + kCopyOffset, kCopyBytes);
        if constexpr (kTangents)
        {
            Store3(out + kTangentOffset, TransformDirection(m, source + kTangentOffset));
            std::memcpy(out + kTangentOffset + 12, source + kTangentOffset + 12, 4);
        }
    }
}
} // namespace

// Wraps an instance in a plain function of the SkinVerticesKernel signature, so that its address
// can sit in a table.
#define VEKTU_SKIN_KERNEL(name, bones, normals, tangents, copyWords)                               \
    void name(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,      \
              const void* influences, void* destination)                                           \
    {                                                                                              \
        SkinVertices<bones, normals, tangents, copyWords>(boneMatrices, sourceBegin, sourceEnd,    \
                                                          influences, destination);                \
    }

// The arguments must match the name, because kSkinKernels picks by name; a wrong word count or
// channel flag would step through the vertices with the wrong size.
VEKTU_SKIN_KERNEL(s_SkinVertices_NoNormals_VFP, 1, false, false, 2)
VEKTU_SKIN_KERNEL(s_SkinVertices_NoNormals_Copy4Ints_VFP, 1, false, false, 4)
VEKTU_SKIN_KERNEL(s_SkinVertices_VFP, 1, true, false, 2)
VEKTU_SKIN_KERNEL(s_SkinVertices_Copy4Ints_VFP, 1, true, false, 4)
VEKTU_SKIN_KERNEL(s_SkinVertices_Tangents_VFP, 1, true, true, 2)
VEKTU_SKIN_KERNEL(s_SkinVertices_Tangents_Copy4Ints_VFP, 1, true, true, 4)
VEKTU_SKIN_KERNEL(s_SkinVertices2Bones_NoNormals_VFP, 2, false, false, 2)
VEKTU_SKIN_KERNEL(s_SkinVertices2Bones_NoNormals_Copy4Ints_VFP, 2, false, false, 4)
VEKTU_SKIN_KERNEL(s_SkinVertices2Bones_VFP, 2, true, false, 2)
VEKTU_SKIN_KERNEL(s_SkinVertices2Bones_Copy4Ints_VFP, 2, true, false, 4)
VEKTU_SKIN_KERNEL(s_SkinVertices2Bones_Tangents_VFP, 2, true, true, 2)
VEKTU_SKIN_KERNEL(s_SkinVertices2Bones_Tangents_Copy4Ints_VFP, 2, true, true, 4)
VEKTU_SKIN_KERNEL(s_SkinVertices4Bones_NoNormals_VFP, 4, false, false, 2)
VEKTU_SKIN_KERNEL(s_SkinVertices4Bones_NoNormals_Copy4Ints_VFP, 4, false, false, 4)
VEKTU_SKIN_KERNEL(s_SkinVertices4Bones_VFP, 4, true, false, 2)
VEKTU_SKIN_KERNEL(s_SkinVertices4Bones_Copy4Ints_VFP, 4, true, false, 4)
VEKTU_SKIN_KERNEL(s_SkinVertices4Bones_Tangents_VFP, 4, true, true, 2)
VEKTU_SKIN_KERNEL(s_SkinVertices4Bones_Tangents_Copy4Ints_VFP, 4, true, true, 4)
