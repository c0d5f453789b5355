#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Utilities/StrideIterator.h"

#include <cstdint>
#include <string>
#include <vector>

class Mesh;
class Renderer;
namespace Vektu
{
class GameObject;
}

// One input of CombineMeshes: a sub-mesh of a mesh placed by a matrix. Instances without a mesh
// are skipped.
struct CombineInstance
{
    Mesh* mesh = nullptr;
    int32_t subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
};

// A whole mesh of a static batch, placed in the batch's space, with its renderer's lightmap scale
// (x, y) and offset (z, w). The renderer is carried for the caller.
struct MeshInstance
{
    Mesh* mesh = nullptr;
    Renderer* renderer = nullptr;
    Matrix4x4f transform = Matrix4x4f::identity;
    Vector4f lightmapTilingOffset = Vector4f(1.0F, 1.0F, 0.0F, 0.0F);
};

// One (mesh, sub-mesh) pair of a static batch: where the mesh's first vertex landed in the batch
// and whether its instance is mirrored. The game object is carried for the caller.
struct SubMeshInstance
{
    Mesh* mesh = nullptr;
    int32_t vertexOffset = 0;
    Vektu::GameObject* gameObject = nullptr;
    int32_t subMeshIndex = 0;
    bool transformHasNegativeScale = false;
};

// Indices are 16-bit: no combined mesh holds more vertices.
constexpr uint32_t kMaxCombinedVertexCount = 65536;

// Merges the instances into `out`: the vertices of every instance one after the other (baked by
// their matrices when `useTransforms`, normals and tangents by the matrices' rotation with the
// scale removed), channels only some inputs have filled with defaults, bone influences and bind
// poses joined with shifted bone indices, and one sub-mesh per instance or all merged into one. A
// strip output joins its strips with degenerate triangles; one triangle-list input makes the
// whole output a list. An input that is the output itself, a sub-mesh index outside its mesh, or
// more than kMaxCombinedVertexCount vertices in all is refused with an error before `out` is
// touched (apart from its skinning cache).
void CombineMeshes(const std::vector<CombineInstance>& combine, Mesh& out, bool mergeSubMeshes,
                   bool useTransforms);

// The vertex half of a static batch: replaces `out`'s vertices with those of every mesh moved
// into batch space (normals and tangents by the inverse transpose, normalised) and its name with
// `name`. The second texture coordinates (each mesh's second set, else its first, placed by its
// lightmap scale and offset) are made when any mesh has them or any instance is placed in its
// lightmap; a mesh without texture coordinates then gets (0, 0) with an error logged. More than
// kMaxCombinedVertexCount vertices are refused with an error, leaving `out` as it was.
void CombineMeshVerticesForStaticBatching(const std::vector<MeshInstance>& meshes,
                                          const std::string& name, Mesh& out);

// The index half: one sub-mesh of `out` per instance, its indices shifted to where its mesh's
// vertices landed; a mirrored instance's winding is reversed. Strips only when asked and every
// instance's sub-mesh is one, else triangle lists. A sub-mesh whose shifted indices do not fit 16
// bits is left empty with an error.
void CombineMeshIndicesForStaticBatching(const std::vector<SubMeshInstance>& submeshes,
                                         bool generateStrips, Mesh& out);

// Copies the strided range to the packed array at `out` and advances `out` past it.
void CopyUvRange(Vector2f*& out, StrideIterator<Vector2f> begin, StrideIterator<Vector2f> end);
