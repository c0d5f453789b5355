#pragma once

#include "Runtime/Filters/Mesh/MeshSkinningVFP.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class VertexData;

// One skinning job: every vertex of the source moved by a blend of one, two or four bone
// matrices into the destination. The position sits at byte 0 of a vertex (three floats); the
// normal (three floats) and the tangent (four, w the handedness) at their offsets; the block at
// copyDataOffset passes through unchanged. Weights are used as stored, never renormalised;
// normals and tangents are not normalised. The pose belongs to the record from AllocatePose to
// ReleasePose. Source and destination never overlap.
struct SkinMeshInfo
{
    SkinMeshInfo();

    // 64-byte aligned room for the matrices, in cachedPose; boneCount is the caller's to set.
    void AllocatePose(int boneCount);
    // Frees cachedPose when set; the pointer is left as it was.
    void ReleasePose() const;

    // 1, 2 or 4.
    int32_t bonesPerVertex;
    // One record per vertex: an int32 bone index (one bone), BoneInfluence2 or BoneInfluence.
    const void* compactSkin;
    int32_t boneCount;
    const uint8_t* inVertices;
    uint8_t* outVertices;
    int32_t inStride;
    int32_t outStride;
    int32_t copyDataOffset;
    int32_t copyDataSize;
    int32_t normalOffset;
    int32_t tangentOffset;
    bool skinNormals;
    bool skinTangents;
    int32_t vertexCount;
    // The mesh's vertices, for the caller sizing its output; skinning does not read it.
    const VertexData* vertexData;
    Matrix4x4f* cachedPose;
};

// Skins the whole job: on a vector kernel when the layout is one they know, else generically.
void DeformSkinnedMesh(SkinMeshInfo& info);
// True when the job was handled without the generic path: by the kernel of its layout, or, with
// no vertices or a bone count other than 1, 2 or 4, by writing nothing. False, nothing written,
// when the layout needs the generic path: colours or no texture coordinates in the copied block,
// tangents without normals, or vertices not packed as the kernels expect.
bool SkinMeshOptimizedMobile(SkinMeshInfo& info);
// The kernel SkinMeshOptimizedMobile runs for the job; null when it runs none.
SkinVerticesKernel FindSkinningKernel(const SkinMeshInfo& info);
// Any offsets and strides. Without normals neither normals nor tangents are written.
void SkinMesh(SkinMeshInfo& info);
