// The buffers of a cloth: the welded simulation arrays the kit reads its shape from and writes
// its results into, and the render view the cloth renderer draws.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Misc/MeshWelding.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace Vektu
{
namespace
{
const char* const kTooManyVertices =
    "A cloth takes at most 65536 vertices, a tearable one half as many; the mesh has more.";
const char* const kBadTriangles =
    "The mesh's triangles reference vertices it does not have; no cloth is made from it.";

// The triangles of every sub-mesh in order, strips as lists; a list's remainder that makes no
// whole triangle is dropped.
void ExtractTriangles(const Mesh& mesh, dynamic_array<uint32_t>& triangles)
{
    dynamic_array<uint32_t> subMeshTriangles(kMemPhysics);
    triangles.clear();
    for (int subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        mesh.GetTriangles(subMeshTriangles, subMesh);
        // Seven indices, for example, give 7 - 7 % 3 = 6, so two triangles are kept and the last
        // index is dropped.
        const size_t whole = subMeshTriangles.size() - subMeshTriangles.size() % 3;
        triangles.insert(triangles.end(), subMeshTriangles.data(), subMeshTriangles.data() + whole);
    }
}

// Compares the bytes, so values that are equal but stored differently, such as 0 and -0, count as
// different. A channel the mesh lacks cannot differ.
template <class T>
bool ChannelDiffers(const Mesh& mesh, ShaderChannel channel, uint32_t a, uint32_t b)
{
    if (!mesh.HasChannel(channel))
        return false;
    const StrideIterator<T> values = mesh.GetChannelBegin<T>(channel);
    return memcmp(&values[a], &values[b], sizeof(T)) != 0;
}

// Fills the first count entries from the mesh and leaves default values in the rest, the room for
// vertices made by tearing. The count must not exceed the capacity. For a missing channel the
// array ends up empty, which CopyEntry relies on.
template <class T>
void CopyChannel(const Mesh& mesh, ShaderChannel channel, uint32_t capacity, uint32_t count,
                 dynamic_array<T>& out)
{
    if (!mesh.HasChannel(channel))
    {
        out.clear();
        return;
    }
    out.resize_initialized(capacity, T());
    StrideIterator<T> value = mesh.GetChannelBegin<T>(channel);
    for (uint32_t i = 0; i < count; ++i, ++value)
        out[i] = *value;
}

template <class T>
void CopyEntry(dynamic_array<T>& values, uint32_t from, uint32_t to)
{
    // An empty array stands for a channel the mesh does not have, and the copy is then skipped.
    if (from < values.size() && to < values.size())
        values[to] = values[from];
}
} // namespace

bool Cloth::NeedsSplitLayout(const Mesh& mesh, const dynamic_array<uint16_t>& remap)
{
    for (uint32_t i = 0; i < remap.size(); ++i)
    {
        // The welded number is used here as a mesh vertex number, because the direct layout copies
        // attributes by plain index. With a remap of 0, 0, 1, 2, vertex 3 is drawn as welded
        // vertex 2 and so with mesh vertex 2's attributes; the two must match even though they are
        // not duplicates.
        const uint32_t twin = remap[i];
        if (twin == i)
            continue;
        if (ChannelDiffers<Vector2f>(mesh, kShaderChannelTexCoord0, i, twin) ||
            ChannelDiffers<Vector2f>(mesh, kShaderChannelTexCoord1, i, twin) ||
            ChannelDiffers<ColorRGBA32>(mesh, kShaderChannelColor, i, twin))
            return true;
    }
    return false;
}

// Works on local arrays until all checks have passed, so a refused mesh leaves the members as they
// were. After that the order matters: the welded arrays come first, then the render view, then the
// attributes, which are sized by the view's counts.
bool Cloth::SetupMeshData(bool toWorld, bool skinned, int factor)
{
    const Mesh& mesh = *m_Mesh;
    const uint32_t meshVertices = mesh.GetVertexCount();
    if (meshVertices == 0 || !mesh.HasChannel(kShaderChannelVertex))
        return false;
    // A factor of 1 or less leaves no room for tearing.
    const uint32_t extra = static_cast<uint32_t>(std::max(factor, 1) - 1);
    if (meshVertices > kMaxWeldedVertexCount)
    {
        ErrorStringObjectID(kTooManyVertices, GetInstanceID());
        return false;
    }
    dynamic_array<uint32_t> triangles(kMemPhysics);
    ExtractTriangles(mesh, triangles);
    // Must precede the narrowing and the welding: both take for granted that each index names an
    // existing vertex.
    if (std::any_of(triangles.begin(), triangles.end(),
                    [meshVertices](uint32_t index) { return index >= meshVertices; }))
    {
        ErrorStringObjectID(kBadTriangles, GetInstanceID());
        return false;
    }
    dynamic_array<Vector3f> positions(kMemPhysics);
    positions.resize_uninitialized(meshVertices);
    mesh.ExtractVertexArray(positions.data());
    dynamic_array<uint16_t> indices(kMemPhysics);
    indices.resize_uninitialized(triangles.size());
    // Narrows to 16 bits, without loss after the two checks above. The 32-bit list keeps the
    // mesh's own numbering, which the split layout draws with.
    std::copy(triangles.begin(), triangles.end(), indices.begin());
    dynamic_array<uint16_t> remap(kMemPhysics);
    // Shrinks the positions to the distinct ones, renumbers the indices to match, and gives in
    // remap the welded number of each mesh vertex.
    WeldVertexArray(positions, indices, remap);
    const uint32_t welded = static_cast<uint32_t>(positions.size());
    // For 120 mesh vertices welded to 100 and a factor of 2, the simulation gets room for 100 +
    // 100 = 200 vertices and the split view for 120 + 100 = 220. Both have to fit, since render
    // triangles use 16-bit numbers too.
    const uint32_t vertexCapacity = welded + welded * extra;
    const uint32_t renderCapacity = meshVertices + welded * extra;
    if (vertexCapacity > kMaxWeldedVertexCount || renderCapacity > kMaxWeldedVertexCount)
    {
        ErrorStringObjectID(kTooManyVertices, GetInstanceID());
        return false;
    }

    m_NumVertices = welded;
    m_NumIndices = static_cast<uint32_t>(indices.size());
    const bool split = skinned || NeedsSplitLayout(mesh, remap);
    m_Vertices.swap(positions);
    m_Vertices.resize_uninitialized(std::max(vertexCapacity, m_NumVerticesFromPhysics));
    // Sized to the full capacity here and cut back to the welded count further down. The storage
    // stays large enough for the kit to write normals of torn vertices into it.
    m_Normals.reserve(m_Vertices.size());
    m_Normals.resize_uninitialized(m_Vertices.size());
    m_Indices.swap(indices);
    m_Indices.resize_initialized(m_NumIndices + m_NumIndices * extra, 0);
    // Whether this array is empty later tells SetupMeshBuffers if the kit should report parents.
    if (extra > 0)
        m_ParentIndices.resize_initialized(m_Vertices.size(), 0);
    else
        m_ParentIndices.clear();
    m_VertexTranslation.swap(remap);
    m_TornRenderOrigins.clear();

    if (split && !skinned)
    {
        m_NumRenderIndices = static_cast<uint32_t>(triangles.size());
        m_RenderIndices.resize_initialized(triangles.size() + m_NumIndices * extra, 0);
        std::copy(triangles.begin(), triangles.end(), m_RenderIndices.begin());
        // Positions and normals stay zero until ProcessMeshForRenderer copies them from the
        // simulation arrays.
        m_RenderVertices.resize_initialized(renderCapacity, Vector3f::zero);
        m_RenderNormals.resize_initialized(renderCapacity, Vector3f::zero);
        m_NumRenderVertices = meshVertices;
        m_RenderCapacity = renderCapacity;
        m_VerticesForRendering = &m_RenderVertices;
        m_NormalsForRendering = &m_RenderNormals;
        m_IndicesForRendering = &m_RenderIndices;
    }
    else
    {
        // The direct layout draws the simulation arrays themselves. Skinned cloth comes here too,
        // although split is true for it, so IsSplitLayout reports false for it.
        m_RenderVertices.clear();
        m_RenderNormals.clear();
        m_RenderIndices.clear();
        m_NumRenderVertices = m_NumVertices;
        m_NumRenderIndices = m_NumIndices;
        m_RenderCapacity = static_cast<uint32_t>(m_Vertices.size());
        m_VerticesForRendering = &m_Vertices;
        m_NormalsForRendering = &m_Normals;
        m_IndicesForRendering = &m_Indices;
    }
    m_Normals.resize_uninitialized(m_NumVertices);

    const bool hasNormals = mesh.HasChannel(kShaderChannelNormal);
    if (!hasNormals)
    {
        ErrorStringObjectID("Cloth simulation requires normals!", GetInstanceID());
        // A missing normal channel is logged but does not stop the build; the zero normals are
        // also left out of the rotation below.
        std::fill(m_Normals.begin(), m_Normals.end(), Vector3f::zero);
    }
    else
    {
        // Of duplicates the last one's normal wins; the kit computes its own after a step.
        StrideIterator<Vector3f> normal = mesh.GetChannelBegin<Vector3f>(kShaderChannelNormal);
        for (uint32_t j = 0; j < meshVertices; ++j, ++normal)
            m_Normals[m_VertexTranslation[j]] = *normal;
    }
    // Cleared only now because the normals loop needs it. From here on, an empty translation marks
    // the direct layout for ProcessMeshForRenderer.
    if (!split)
        m_VertexTranslation.clear();

    if (!skinned)
    {
        // In the direct layout the render count is the welded count, so welded vertex i takes the
        // attributes of mesh vertex i; NeedsSplitLayout has made sure that its texture coordinates
        // and colours fit.
        CopyChannel(mesh, kShaderChannelTexCoord0, m_RenderCapacity, m_NumRenderVertices, m_UV);
        CopyChannel(mesh, kShaderChannelTexCoord1, m_RenderCapacity, m_NumRenderVertices, m_UV1);
        CopyChannel(mesh, kShaderChannelColor, m_RenderCapacity, m_NumRenderVertices, m_Colors);
        CopyChannel(mesh, kShaderChannelTangent, m_RenderCapacity, m_NumRenderVertices, m_Tangents);
    }
    // On this path m_NumVerticesFromPhysics is not set.
    if (!toWorld)
        return true;

    Transform& transform = GetGameObject()->GetComponentT<Transform>();
    const Matrix4x4f toWorldMatrix = transform.GetLocalToWorldMatrix();
    // Stops at the welded count, as the entries beyond it are uninitialised room for tearing.
    for (uint32_t k = 0; k < m_NumVertices; ++k)
        m_Vertices[k] = toWorldMatrix.MultiplyPoint3(m_Vertices[k]);
    if (hasNormals)
    {
        // Normals turn with the matrix without scale, so that scaling the object does not change
        // their length.
        const Matrix4x4f rotation = transform.GetLocalToWorldMatrixNoScale();
        for (uint32_t k = 0; k < m_NumVertices; ++k)
            m_Normals[k] = rotation.MultiplyVector3(m_Normals[k]);
    }
    // Matches the built count, so ProcessMeshForRenderer sees no torn vertices and just copies the
    // initial shape.
    m_NumVerticesFromPhysics = m_NumVertices;
    return true;
}

// Hands out raw pointers to the arrays and to the counters. While a kit cloth uses them, no array
// may be reallocated and the component may not move; later growth has to stay within the
// capacities given here.
void Cloth::SetupMeshBuffers(physicskit::ClothMeshData& data)
{
    data = physicskit::ClothMeshData();
    data.positions = m_Vertices.data();
    data.positionStride = sizeof(Vector3f);
    data.maxVertices = static_cast<uint32_t>(m_Vertices.size());
    data.vertexCount = &m_NumVerticesFromPhysics;
    // The normals' storage has room for the vertex capacity, what the kit may fill.
    data.normals = m_Normals.empty() ? nullptr : m_Normals.data();
    data.normalStride = sizeof(Vector3f);
    data.indices = m_Indices.data();
    data.indexStride = sizeof(uint16_t);
    data.maxIndices = static_cast<uint32_t>(m_Indices.size());
    data.indexCount = &m_NumIndicesFromPhysics;
    data.flags = physicskit::kClothMeshData16BitIndices;
    if (m_ParentIndices.empty())
        return;
    data.parentIndices = m_ParentIndices.data();
    data.parentIndexStride = sizeof(uint16_t);
    data.maxParentIndices = static_cast<uint32_t>(m_ParentIndices.size());
    data.parentIndexCount = &m_NumParentIndicesFromPhysics;
}

physicskit::ClothMesh* Cloth::CookClothMesh(bool tearable)
{
    physicskit::ClothMeshDescription description;
    // Only the welded vertices and triangles are cooked, not the spare capacity behind them.
    description.vertexCount = m_NumVertices;
    description.pointStride = sizeof(Vector3f);
    description.points = m_Vertices.data();
    description.triangleCount = m_NumIndices / 3;
    description.triangleStride = 3 * sizeof(uint16_t);
    description.triangles = m_Indices.data();
    description.flags = physicskit::kClothMesh16BitIndices;
    if (tearable)
        description.flags |= physicskit::kClothMeshTearable;
    // The cooked data lives in this local stream just long enough for the mesh to be created from
    // it. A missing SDK is reported like a failed cooking.
    MemoryStream stream(nullptr, 0);
    physicskit::Sdk* sdk = GetDynamicsSDK();
    if (sdk == nullptr || !physicskit::CookClothMesh(description, stream))
    {
        ErrorStringObjectID("Failed cooking cloth", GetInstanceID());
        return nullptr;
    }
    return sdk->CreateClothMesh(stream);
}

// Positions and normals are left out, since they come from the simulation.
void Cloth::CopyVertexAttributes(uint32_t from, uint32_t to)
{
    CopyEntry(m_UV, from, to);
    CopyEntry(m_UV1, from, to);
    CopyEntry(m_Colors, from, to);
    CopyEntry(m_Tangents, from, to);
}

// A render corner whose simulation vertex tore away from the render vertex's own is given a
// render vertex of that simulation vertex with the attributes of the corner's render vertex.
void Cloth::FollowTornTriangles()
{
    // Gives back the mesh's own vertex count. Numbers below it are mesh vertices; number n at or
    // above it was added for tearing, with its origin at n - meshVertices. With 5 render vertices
    // and 1 origin this is 4, and vertex 4 has origin entry 0.
    const uint32_t meshVertices =
        m_NumRenderVertices - static_cast<uint32_t>(m_TornRenderOrigins.size());
    // Corner i means the same triangle corner in both index arrays, one in render numbers and the
    // other in simulation numbers, so they can be compared in step.
    const uint32_t corners = std::min(m_NumRenderIndices, m_NumIndices);
    for (uint32_t i = 0; i < corners; ++i)
    {
        const uint16_t simulated = m_Indices[i];
        uint16_t origin = m_RenderIndices[i];
        // Resolved down to a mesh vertex, so origins do not form chains when a corner tears again.
        if (origin >= meshVertices)
            origin = m_TornRenderOrigins[origin - meshVertices];
        if (m_VertexTranslation[m_RenderIndices[i]] == simulated)
            continue;
        // The render count doubles as the value for not found and as the number of the vertex to
        // be added. Searching first lets corners with the same simulation vertex and origin share
        // one render vertex.
        uint32_t found = m_NumRenderVertices;
        for (uint32_t k = meshVertices; k < m_NumRenderVertices && found == m_NumRenderVertices;
             ++k)
            if (m_VertexTranslation[k] == simulated &&
                m_TornRenderOrigins[k - meshVertices] == origin)
                found = k;
        if (found == m_NumRenderVertices)
        {
            // With no room left the corner keeps its old vertex; later corners may still match a
            // vertex that exists.
            if (m_NumRenderVertices >= m_RenderCapacity)
                continue;
            // Both lists must grow together with the render count. If a corner drawn with vertex 2
            // now simulates as 7 and there are 5 render vertices, entry 5 gets translation 7 and
            // origin 2, and the corner becomes 5; the next pass finds it matching and skips it.
            m_VertexTranslation.push_back(simulated);
            m_TornRenderOrigins.push_back(origin);
            CopyVertexAttributes(origin, found);
            ++m_NumRenderVertices;
        }
        m_RenderIndices[i] = static_cast<uint16_t>(found);
    }
}

void Cloth::ProcessMeshForRenderer()
{
    // True for skinned cloth as well, which keeps its translation but has no separate render
    // arrays.
    const bool split = !m_VertexTranslation.empty();
    if (m_NumVerticesFromPhysics > m_NumVertices)
    {
        const uint32_t added = m_NumVerticesFromPhysics - m_NumVertices;
        if (split)
            FollowTornTriangles();
        else
        {
            // Going up in order, a parent that is itself new but has a lower number already holds
            // its attributes. From 100 to 103 vertices, 100, 101 and 102 are filled in.
            for (uint32_t j = 0; j < added; ++j)
            {
                const uint32_t vertex = m_NumVertices + j;
                if (vertex < m_ParentIndices.size())
                    CopyVertexAttributes(m_ParentIndices[vertex], vertex);
            }
            m_NumRenderVertices += added;
        }
        // Raised only after the new vertices are handled, so the next call starts from here and
        // does not repeat them.
        m_NumVertices = m_NumVerticesFromPhysics;
        // Within the storage the kit writes into: the array does not move.
        m_Normals.resize_uninitialized(m_NumVertices);
    }
    if (split)
    {
        // The second bound makes this do nothing for skinned cloth, whose render arrays are empty.
        // One simulation vertex may feed several render vertices.
        for (uint32_t i = 0; i < m_VertexTranslation.size() && i < m_RenderVertices.size(); ++i)
        {
            const uint16_t vertex = m_VertexTranslation[i];
            m_RenderVertices[i] = m_Vertices[vertex];
            m_RenderNormals[i] = m_Normals[vertex];
        }
        return;
    }
    // Reached by the direct layout only, where the kit's index array is drawn as it is, so taking
    // over a larger count is enough.
    if (m_NumIndicesFromPhysics > m_NumIndices)
    {
        m_NumIndices = m_NumIndicesFromPhysics;
        m_NumRenderIndices = m_NumIndicesFromPhysics;
    }
}
} // namespace Vektu
