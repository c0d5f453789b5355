#pragma once

#include <cstdint>

class Mesh;
class VBO;
struct Matrix4x4f;
struct Quaternionf;
struct SubMesh;
struct Vector3f;
namespace ShadeForm
{
class ChannelAssigns;
}

// The immediate mesh draws that mesh renderers (alone and in batches), skinned renderers,
// transient draws and the script calls end in. Each draws with the pass already set up on the
// device. A sub-mesh index past the last draws the last sub-mesh; a mesh without sub-meshes or
// without a device buffer draws nothing. Main thread only.
class DrawUtil
{
public:
    // The sub-mesh a draw of `subsetIndex` uses: clamped to the mesh's sub-meshes, null when it
    // has none.
    static const SubMesh* GetDrawnSubMesh(const Mesh& mesh, int subsetIndex);

    // One sub-mesh from the buffer, which holds `vboChannels` (-1: the channels the mesh last
    // put into its shared buffer); `missingChannels` are the requested channels the mesh lacks.
    static void DrawVBOMeshRaw(VBO& vbo, Mesh& mesh, const ShadeForm::ChannelAssigns& channels,
                               int subsetIndex, uint32_t missingChannels, int vboChannels = -1);
    // One sub-mesh from the mesh's shared buffer, filled with the channels the pass reads.
    static void DrawMeshRaw(const ShadeForm::ChannelAssigns& channels, Mesh& mesh, int subsetIndex);
    // One sub-mesh, or every sub-mesh in order for -1, with the object matrix (taken as
    // uniformly scaled, so normals are renormalised) under the current camera's view; the
    // device's view and world matrices are as they were afterwards.
    static void DrawMesh(const ShadeForm::ChannelAssigns& channels, Mesh& mesh,
                         const Matrix4x4f& matrix, int subsetIndex);
    // The same with an unscaled matrix made of the position and the rotation.
    static void DrawMesh(const ShadeForm::ChannelAssigns& channels, Mesh& mesh,
                         const Vector3f& position, const Quaternionf& rotation, int subsetIndex);
};
