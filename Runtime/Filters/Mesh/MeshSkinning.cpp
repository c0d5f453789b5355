/*
 * Moves the vertices of a skinning job by their bones along one of two paths. DeformSkinnedMesh
 * first offers the job to the fixed-layout kernels through SkinMeshOptimizedMobile, and falls back
 * to SkinMesh, whose loop takes its offsets and strides from the job. FitsKernels decides between
 * the two, and FindSkinningKernel asks it again before indexing the kernel table. The pose, the
 * pointers and the layout fields must be filled in before either path runs.
 */
#include "Runtime/Filters/Mesh/MeshSkinning.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

#include <algorithm>
#include <cstring>

namespace
{
// Caps, in bytes, on what is fetched before a kernel starts: 4096 bytes are 64 matrices of 64
// bytes.
const int kPrefetchSizeBones = 4096;
const int kPrefetchSizeVertex = 512;
const int kGenericPrefetchDistance = 256;
const int kCacheLine = 32;

// [bones 1, 2, 4][neither, normals, normals and tangents][2 or 4 copied words]
const SkinVerticesKernel kSkinKernels[3][3][2] = {
    {{s_SkinVertices_NoNormals_VFP, s_SkinVertices_NoNormals_Copy4Ints_VFP},
     {s_SkinVertices_VFP, s_SkinVertices_Copy4Ints_VFP},
     {s_SkinVertices_Tangents_VFP, s_SkinVertices_Tangents_Copy4Ints_VFP}},
    {{s_SkinVertices2Bones_NoNormals_VFP, s_SkinVertices2Bones_NoNormals_Copy4Ints_VFP},
     {s_SkinVertices2Bones_VFP, s_SkinVertices2Bones_Copy4Ints_VFP},
     {s_SkinVertices2Bones_Tangents_VFP, s_SkinVertices2Bones_Tangents_Copy4Ints_VFP}},
    {{s_SkinVertices4Bones_NoNormals_VFP, s_SkinVertices4Bones_NoNormals_Copy4Ints_VFP},
     {s_SkinVertices4Bones_VFP, s_SkinVertices4Bones_Copy4Ints_VFP},
     {s_SkinVertices4Bones_Tangents_VFP, s_SkinVertices4Bones_Tangents_Copy4Ints_VFP}},
};

// Touches one address per 32 bytes, so 100 bytes touch offsets 0, 32, 64 and 96. A size of zero or
// less does nothing. A prefetch is a hint and does not fault past the end of the data.
void Prefetch(const void* begin, int bytes)
{
    const uint8_t* p = static_cast<const uint8_t*>(begin);
    for (int offset = 0; offset < bytes; offset += kCacheLine)
        __builtin_prefetch(p + offset);
}

// The kernels take no strides or offsets: the job must be laid out exactly as they read it.
bool IsPackedForKernels(const SkinMeshInfo& info, int copyInts)
{
    // With normals, tangents and two copied words the block starts at 24, the tangent at 32 and a
    // vertex takes 48 bytes; with neither it takes 12 + 8 = 20.
    const int copyOffset = info.skinNormals ? 24 : 12;
    const int tangentOffset = copyOffset + 4 * copyInts;
    const int vertexSize = tangentOffset + (info.skinTangents ? 16 : 0);
    // The normal and tangent offsets are compared just when that channel is skinned, so an unused
    // offset may hold anything.
    return info.inStride == vertexSize && info.outStride == vertexSize &&
           info.copyDataOffset == copyOffset && (!info.skinNormals || info.normalOffset == 12) &&
           (!info.skinTangents || info.tangentOffset == tangentOffset);
}

// The first index into kSkinKernels; -1 marks a bone count the table has no row for.
int KernelBoneRow(int bonesPerVertex)
{
    switch (bonesPerVertex)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    default:
        return -1;
    }
}

bool FitsKernels(const SkinMeshInfo& info)
{
    // 8 bytes give 2 words and 16 give 4; 12 bytes give 3, for which no kernel exists.
    const int copyInts = info.copyDataSize / 4;
    if (copyInts != 2 && copyInts != 4)
        return false;
    // The table has no column for tangents without normals.
    if (info.skinTangents && !info.skinNormals)
        return false;
    return IsPackedForKernels(info, copyInts);
}

// Copies the bytes out because the job's offsets and strides do not promise the alignment of T.
template <class T>
T Load(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

void Store(uint8_t* p, const Vector3f& v)
{
    std::memcpy(p, &v, sizeof(v));
}

// The top three rows of the weighted sum of the bones' matrices; the bottom row is not formed.
template <int kBones>
void BlendPose(const SkinMeshInfo& info, int vertex, Matrix4x4f& blended)
{
    if constexpr (kBones == 1)
    {
        // A single bone has no stored weight, so its matrix is taken whole.
        blended = info.cachedPose[static_cast<const int32_t*>(info.compactSkin)[vertex]];
    }
    else
    {
        typedef std::conditional_t<kBones == 2, BoneInfluence2, BoneInfluence> Influence;
        const Influence& influence = static_cast<const Influence*>(info.compactSkin)[vertex];
        const Matrix4x4f* pose[kBones];
        for (int i = 0; i < kBones; ++i)
            pose[i] = &info.cachedPose[influence.boneIndex[i]];
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 3; ++row)
            {
                // Matrices are stored by column: column 3, row 1 is element 13. Elements 3, 7, 11
                // and 15 are left unset, so the result suits products that use the top three rows.
                const int e = column * 4 + row;
                float sum =
                    influence.weight[0] * (*pose[0])[e] + influence.weight[1] * (*pose[1])[e];
                // Adds influences 2 and 3 one after the other, the grouping BlendColumns uses too;
                // regrouping could change the rounding.
                for (int i = 2; i < kBones; ++i)
                    sum = sum + influence.weight[i] * (*pose[i])[e];
                blended[e] = sum;
            }
    }
}

// The channel choices are template arguments, so the loop carries no test for them.
template <int kBones, bool kNormals, bool kTangents>
void SkinGeneric(SkinMeshInfo& info)
{
    const int copyWords = info.copyDataSize / 4;
    Matrix4x4f blended;
    for (int vertex = 0; vertex < info.vertexCount; ++vertex)
    {
        // Widened before the multiplication: 50 million vertices of 48 bytes are 2.4 billion
        // bytes, more than an int holds.
        const uint8_t* in = info.inVertices + static_cast<ptrdiff_t>(vertex) * info.inStride;
        uint8_t* out = info.outVertices + static_cast<ptrdiff_t>(vertex) * info.outStride;
        __builtin_prefetch(in + kGenericPrefetchDistance);
        BlendPose<kBones>(info, vertex, blended);
        Store(out, blended.MultiplyPoint3(Load<Vector3f>(in)));
        if constexpr (kNormals)
            Store(out + info.normalOffset,
                  blended.MultiplyVector3(Load<Vector3f>(in + info.normalOffset)));
        std::memcpy(out + info.copyDataOffset, in + info.copyDataOffset, 4 * copyWords);
        if constexpr (kTangents)
        {
            Store(out + info.tangentOffset,
                  blended.MultiplyVector3(Load<Vector3f>(in + info.tangentOffset)));
            // The tangent's w is a handedness and not a direction, so its 4 bytes are copied past
            // the matrix.
            std::memcpy(out + info.tangentOffset + 12, in + info.tangentOffset + 12, 4);
        }
    }
}

// Tangents without normals end in the last branch, which writes neither.
template <int kBones>
void SkinGenericForChannels(SkinMeshInfo& info)
{
    if (info.skinNormals && info.skinTangents)
        SkinGeneric<kBones, true, true>(info);
    else if (info.skinNormals)
        SkinGeneric<kBones, true, false>(info);
    else
        SkinGeneric<kBones, false, false>(info);
}
} // namespace

SkinMeshInfo::SkinMeshInfo()
{
    // Leaves the pointers null and the flags false, so ReleasePose on a record without a pose does
    // nothing.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void SkinMeshInfo::AllocatePose(int count)
{
    // A negative count is treated as 0. The matrices are left unset for the caller to fill.
    cachedPose = static_cast<Matrix4x4f*>(
        VEKTU_MALLOC_ALIGNED(kMemSkinning, sizeof(Matrix4x4f) * std::max(count, 0), 64));
}

// Being const it cannot clear the pointer; a caller that keeps the record must null it before
// another release, as PrepareSkin does.
void SkinMeshInfo::ReleasePose() const
{
    if (cachedPose != nullptr)
        VEKTU_FREE(kMemSkinning, cachedPose);
}

SkinVerticesKernel FindSkinningKernel(const SkinMeshInfo& info)
{
    const int row = KernelBoneRow(info.bonesPerVertex);
    if (row < 0 || !FitsKernels(info))
        return nullptr;
    // Four bones with normals, no tangents and 16 copied bytes select [2][1][1],
    // s_SkinVertices4Bones_Copy4Ints_VFP.
    const int channels = info.skinNormals ? (info.skinTangents ? 2 : 1) : 0;
    return kSkinKernels[row][channels][info.copyDataSize / 4 == 4 ? 1 : 0];
}

bool SkinMeshOptimizedMobile(SkinMeshInfo& info)
{
    if (!FitsKernels(info))
        return false;
    if (info.vertexCount <= 0)
        return true;
    // 80 bones would be 5120 bytes and are cut to 4096.
    Prefetch(info.cachedPose, std::min<int>(info.boneCount * static_cast<int>(sizeof(Matrix4x4f)),
                                            kPrefetchSizeBones));
    // Starts at the second vertex, as the kernel reads the first at once. A single vertex gives a
    // size of 0.
    Prefetch(info.inVertices + info.inStride,
             std::min(info.inStride * (info.vertexCount - 1), kPrefetchSizeVertex));
    // A bone count without a kernel still returns true below; the generic path would write nothing
    // for it either.
    if (SkinVerticesKernel kernel = FindSkinningKernel(info))
        kernel(info.cachedPose, info.inVertices,
               info.inVertices + static_cast<ptrdiff_t>(info.inStride) * info.vertexCount,
               info.compactSkin, info.outVertices);
    return true;
}

void SkinMesh(SkinMeshInfo& info)
{
    switch (info.bonesPerVertex)
    {
    case 1:
        SkinGenericForChannels<1>(info);
        break;
    case 2:
        SkinGenericForChannels<2>(info);
        break;
    case 4:
        SkinGenericForChannels<4>(info);
        break;
    default:
        break;
    }
}

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    if (!SkinMeshOptimizedMobile(info))
        SkinMesh(info);
}
