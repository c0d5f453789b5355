// Mesh combining: the general combiner and the two halves of static batching. Both write the
// output through the mesh's editing operations, each channel in one pass over all inputs, with
// the matrices an input needs derived once per input.
#include "Runtime/Filters/Mesh/MeshCombiner.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

namespace
{
// Stands in for the normals of an input that has none while another input does; both combiners use
// it.
const Vector3f kDefaultNormal(0.0F, 1.0F, 0.0F);
const ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

// The total comes in 64 bits, so that many large inputs cannot wrap round to a small number and
// pass. A total equal to the limit is allowed. The error is logged here, so callers just return.
bool ExceedsVertexLimit(uint64_t vertexCount)
{
    if (vertexCount <= kMaxCombinedVertexCount)
        return false;
    ErrorString(Format("Cannot combine meshes of %llu vertices in all: a mesh holds at most %u "
                       "vertices, as its indices are 16-bit.",
                       static_cast<unsigned long long>(vertexCount), kMaxCombinedVertexCount));
    return true;
}

// --- CombineMeshes -------------------------------------------------------------------------

// What the instances make together, gathered while they are checked.
struct CombinedLayout
{
    // The union over the inputs: a single input with colours gives every vertex of the output a
    // colour.
    uint32_t channels = 0;
    // Counts each instance's whole mesh, not only the vertices its chosen sub-mesh uses; a mesh
    // listed twice counts twice.
    uint64_t vertexCount = 0;
    // Counts the instances with a mesh; the others get no sub-mesh in the output.
    uint32_t subMeshCount = 0;
    // Set once an input has both weights and bind poses.
    bool skinned = false;
    // Starts true and falls at the first chosen sub-mesh that is stored as a list.
    bool strip = true;
};

// Runs before CombineMeshes clears the output, so the output keeps its geometry when an input is
// refused. Instances without a mesh are passed over, as they are by the writers below.
bool GatherLayout(const std::vector<CombineInstance>& combine, const Mesh& out,
                  CombinedLayout& layout)
{
    for (const CombineInstance& instance : combine)
    {
        if (instance.mesh == nullptr)
            continue;
        const Mesh& mesh = *instance.mesh;
        // The output is cleared before the inputs are read, so an input that is also the output
        // would be empty by then.
        if (&mesh == &out)
        {
            ErrorStringObjectID("Output mesh can't be the same as one of the input meshes!",
                                out.GetInstanceID());
            return false;
        }
        if (instance.subMeshIndex < 0 || instance.subMeshIndex >= mesh.GetSubMeshCount())
        {
            ErrorStringObjectID(Format("Submesh index out of range: %d!", instance.subMeshIndex),
                                mesh.GetInstanceID());
            return false;
        }
        layout.channels |= mesh.GetAvailableChannels();
        layout.vertexCount += mesh.GetVertexCount();
        ++layout.subMeshCount;
        if (!mesh.GetSkin().empty() && !mesh.GetBindposes().empty())
            layout.skinned = true;
        if (mesh.GetSubMesh(instance.subMeshIndex).isTriStrip == 0)
            layout.strip = false;
    }
    return !ExceedsVertexLimit(layout.vertexCount);
}

// The upper 3 x 3 with each column scaled to unit length: the rotation of a matrix without its
// scale.
Matrix4x4f ColumnNormalizedRotation(const Matrix4x4f& transform)
{
    Matrix4x4f rotation = Matrix4x4f::identity;
    // Each column is where the matrix sends one axis: (0, 2, 0) becomes (0, 1, 0). A column of
    // length zero is kept as it is, which avoids a division by zero.
    for (int column = 0; column < 3; ++column)
    {
        const Vector3f axis(transform.Get(0, column), transform.Get(1, column),
                            transform.Get(2, column));
        const float length = Magnitude(axis);
        const Vector3f unit = length > 0.0F ? axis / length : axis;
        for (int row = 0; row < 3; ++row)
            rotation.Get(row, column) = unit[row];
    }
    return rotation;
}

// Writes each input's channel, through `convert` (given the input's index among all instances),
// or `fallback` for every vertex of an input without it, one input after the other.
template <class T, class Instance, class Convert>
void WriteChannel(const std::vector<Instance>& instances, ShaderChannel channel, const T& fallback,
                  StrideIterator<T> to, Convert convert)
{
    // The index also counts instances without a mesh, so it matches arrays with one entry per
    // instance, such as the rotations. The output position does not move for them.
    for (size_t index = 0; index < instances.size(); ++index)
    {
        const Mesh* mesh = instances[index].mesh;
        if (mesh == nullptr)
            continue;
        const uint32_t count = mesh->GetVertexCount();
        if (!mesh->HasChannel(channel))
        {
            // The fallback is written as given, without going through convert. The output still
            // advances by count, so the next input lands at its own vertices.
            for (uint32_t i = 0; i < count; ++i, ++to)
                *to = fallback;
            continue;
        }
        const StrideIterator<T> from = mesh->GetChannelBegin<T>(channel);
        for (uint32_t i = 0; i < count; ++i, ++to)
            *to = convert(index, from[i]);
    }
}

template <class T>
T Unchanged(size_t, const T& value)
{
    return value;
}

// Positions do not go through WriteChannel, since TransformPoints3x4 handles a whole input in one
// call, given the strides of both sides. An input without positions gets zeros and keeps its
// place.
void WritePositions(const std::vector<CombineInstance>& combine, bool useTransforms, Mesh& out)
{
    if (!out.HasChannel(kShaderChannelVertex))
        return;
    StrideIterator<Vector3f> to = out.GetChannelBegin<Vector3f>(kShaderChannelVertex);
    for (const CombineInstance& instance : combine)
    {
        if (instance.mesh == nullptr)
            continue;
        const Mesh& mesh = *instance.mesh;
        const uint32_t count = mesh.GetVertexCount();
        const StrideIterator<Vector3f> from = mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex);
        if (from.IsNull())
            std::fill(to, to + count, Vector3f::zero);
        else if (useTransforms)
            TransformPoints3x4(instance.transform, from.GetPointer(), from.GetStride(),
                               to.GetPointer(), to.GetStride(), count);
        else
            for (uint32_t i = 0; i < count; ++i)
                to[i] = from[i];
        // Each input starts where the one before ended: inputs of 4 and 6 vertices fill places 0
        // to 3 and 4 to 9. The other channels, the skin and the indices count on the same order
        // and offsets, so a change to one has to be made in all.
        to += count;
    }
}

void WriteVertexChannels(const std::vector<CombineInstance>& combine, bool useTransforms, Mesh& out)
{
    WritePositions(combine, useTransforms, out);
    // Without transforms the matrices stay identity, so the same lambdas serve both cases.
    std::vector<Matrix4x4f> rotations(combine.size(), Matrix4x4f::identity);
    if (useTransforms)
        for (size_t i = 0; i < combine.size(); ++i)
            rotations[i] = ColumnNormalizedRotation(combine[i].transform);
    if (out.HasChannel(kShaderChannelNormal))
        WriteChannel<Vector3f>(combine, kShaderChannelNormal, kDefaultNormal,
                               out.GetChannelBegin<Vector3f>(kShaderChannelNormal),
                               [&](size_t index, const Vector3f& normal)
                               { return rotations[index].MultiplyVector3(normal); });
    if (out.HasChannel(kShaderChannelTangent))
        WriteChannel<Vector4f>(
            combine, kShaderChannelTangent, Vector4f(1.0F, 0.0F, 0.0F, 1.0F),
            out.GetChannelBegin<Vector4f>(kShaderChannelTangent),
            [&](size_t index, const Vector4f& tangent)
            {
                const Vector3f direction =
                    rotations[index].MultiplyVector3(Vector3f(tangent.x, tangent.y, tangent.z));
                // Only x, y and z form a direction; w holds the sign of the bitangent and is
                // passed on as it is.
                return Vector4f(direction.x, direction.y, direction.z, tangent.w);
            });
    for (ShaderChannel channel : {kShaderChannelTexCoord0, kShaderChannelTexCoord1})
        if (out.HasChannel(channel))
            WriteChannel<Vector2f>(combine, channel, Vector2f(0.0F, 0.0F),
                                   out.GetChannelBegin<Vector2f>(channel), Unchanged<Vector2f>);
    if (out.HasChannel(kShaderChannelColor))
        WriteChannel<ColorRGBA32>(combine, kShaderChannelColor, kOpaqueWhite,
                                  out.GetChannelBegin<ColorRGBA32>(kShaderChannelColor),
                                  Unchanged<ColorRGBA32>);
}

// Every vertex gets an influence, zero for inputs without; each input's bone indices move past
// the bind poses of the skinned inputs before it.
void WriteSkin(const std::vector<CombineInstance>& combine, uint32_t vertexCount, Mesh& out)
{
    dynamic_array<BoneInfluence> influences(vertexCount, BoneInfluence(), kMemGeometry);
    dynamic_array<Matrix4x4f> bindPoses(kMemGeometry);
    // This offset counts vertices while shift counts bind poses. The two advance separately,
    // because an unskinned input adds vertices but no bind poses.
    uint32_t offset = 0;
    for (const CombineInstance& instance : combine)
    {
        if (instance.mesh == nullptr)
            continue;
        const Mesh& mesh = *instance.mesh;
        const Mesh::BoneInfluenceContainer& skin = mesh.GetSkin();
        // When the inputs before brought 2 bind poses, bone 1 of this input becomes bone 3.
        // Entries with weight 0 are moved as well, as SetBoneWeights checks those too.
        const int shift = static_cast<int>(bindPoses.size());
        const uint32_t count = std::min<uint32_t>(mesh.GetVertexCount(), skin.size());
        for (uint32_t i = 0; i < count; ++i)
        {
            BoneInfluence& influence = influences[offset + i];
            influence = skin[i];
            for (int& bone : influence.boneIndex)
                bone += shift;
        }
        if (!skin.empty())
            bindPoses.insert(bindPoses.end(), mesh.GetBindposes().begin(),
                             mesh.GetBindposes().end());
        offset += mesh.GetVertexCount();
    }
    // Bind poses go first, because SetBoneWeights checks each bone against those the mesh holds.
    // It also compares vertexCount with the mesh's own, so the output must have been resized by
    // now.
    out.SetBindposes(bindPoses.data(), static_cast<uint32_t>(bindPoses.size()));
    out.SetBoneWeights(influences.data(), vertexCount);
}

// The narrowing to 16 bits relies on ExceedsVertexLimit having bounded the total: a source index
// below its own mesh's vertex count stays below the limit once shifted.
void AppendShifted(std::vector<uint16_t>& indices, const uint16_t* from, size_t count,
                   uint32_t offset)
{
    for (size_t i = 0; i < count; ++i)
        indices.push_back(static_cast<uint16_t>(from[i] + offset));
}

// One strip of all the sub-strips, each joined to the one before by degenerate triangles that
// keep the next one's winding; or one list of all the triangles, strips converted. Each
// instance's own sub-mesh, when not merged, is its part of the whole.
void WriteIndices(const std::vector<CombineInstance>& combine, bool strip, bool mergeSubMeshes,
                  Mesh& out)
{
    std::vector<uint16_t> indices;
    Mesh::SubMeshContainer& subMeshes = out.GetSubMeshesForCombining();
    dynamic_array<uint32_t> converted(kMemGeometry);
    uint32_t vertexOffset = 0;
    size_t slot = 0;
    for (const CombineInstance& instance : combine)
    {
        if (instance.mesh == nullptr)
            continue;
        const Mesh& mesh = *instance.mesh;
        const SubMesh& source = mesh.GetSubMesh(instance.subMeshIndex);
        const uint16_t* sourceIndices = mesh.GetSubMeshBuffer16(instance.subMeshIndex);
        if (strip && source.indexCount > 0 && !indices.empty())
        {
            // The join brings the number of indices to an even one. With the next strip starting
            // at vertex 4, 0 1 2 3 is followed by 3 4, and 0 1 2 by 2 4 4, so either way that
            // strip begins at place 6. Winding alternates along a strip, so an odd start would
            // turn each of its triangles round.
            const uint16_t first = static_cast<uint16_t>(sourceIndices[0] + vertexOffset);
            const bool odd = indices.size() % 2 != 0;
            indices.push_back(indices.back());
            indices.push_back(first);
            if (odd)
                indices.push_back(first);
        }
        // Read after the join, so that an unmerged sub-mesh begins at its own first index and the
        // joining indices belong to no sub-mesh.
        const size_t position = indices.size();
        if (strip || source.isTriStrip == 0)
            AppendShifted(indices, sourceIndices, source.indexCount, vertexOffset);
        else
        {
            // GetTriangles clears the array first, so one array serves all instances.
            mesh.GetTriangles(converted, instance.subMeshIndex);
            for (uint32_t index : converted)
                indices.push_back(static_cast<uint16_t>(index + vertexOffset));
        }
        if (!mergeSubMeshes)
        {
            // The slot moves only for instances with a mesh, matching the count from GatherLayout
            // that sized the container.
            SubMesh& target = subMeshes[slot++];
            // Two bytes per index: position 6 gives byte 12.
            target.firstByte = static_cast<uint32_t>(position * 2);
            target.indexCount = static_cast<uint32_t>(indices.size() - position);
            target.isTriStrip = strip ? 1 : 0;
            target.triangleCount =
                strip
                    ? static_cast<uint32_t>(CountTrianglesInStrip(sourceIndices, source.indexCount))
                    : target.indexCount / 3;
            // The range is the input's whole block of vertices, not narrowed to those its indices
            // name.
            target.firstVertex = vertexOffset;
            target.vertexCount = mesh.GetVertexCount();
        }
        // Moves on by the whole mesh although only one of its sub-meshes was read, since all its
        // vertices were written to the output.
        vertexOffset += mesh.GetVertexCount();
    }
    if (mergeSubMeshes)
    {
        // The merged run spans the whole buffer, joins included, and the vertices of all inputs.
        SubMesh& merged = subMeshes[0];
        merged = SubMesh();
        merged.indexCount = static_cast<uint32_t>(indices.size());
        merged.isTriStrip = strip ? 1 : 0;
        merged.triangleCount =
            strip ? static_cast<uint32_t>(CountTrianglesInStrip(indices.data(), indices.size()))
                  : merged.indexCount / 3;
        merged.vertexCount = vertexOffset;
    }
    // The indices go straight into the byte buffer, past SetTrianglesComplex and its bookkeeping.
    // CombineMeshes therefore has to mark them dirty and recalculate the bounds itself.
    Mesh::IndexContainer& buffer = out.GetIndexBufferForDecompression();
    buffer.resize_uninitialized(indices.size() * 2);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!indices.empty())
        std::memcpy(buffer.data(), indices.data(), indices.size() * 2);
}

// --- static batching -----------------------------------------------------------------------

bool IsWholeLightmap(const Vector4f& tilingOffset)
{
    // The first two components scale the uv and the last two move it, so ones and zeros leave it
    // unchanged.
    return tilingOffset == Vector4f(1.0F, 1.0F, 0.0F, 0.0F);
}

// The inverse transpose of each instance's matrix, which carries normals into batch space.
std::vector<Matrix4x4f> NormalMatrices(const std::vector<MeshInstance>& meshes)
{
    // Has an entry for each instance, those without a mesh included, because WriteChannel passes
    // the instance's index to the lambdas.
    std::vector<Matrix4x4f> result(meshes.size(), Matrix4x4f::identity);
    for (size_t i = 0; i < meshes.size(); ++i)
    {
        InvertMatrix4x4_General3D(meshes[i].transform.GetPtr(), result[i].GetPtr());
        result[i].Transpose();
    }
    return result;
}

template <class T>
dynamic_array<T> PackedArray(uint32_t count, bool produced)
{
    // A channel that is not produced stays empty and takes no room. A produced one starts
    // uninitialised, because its writer covers all count vertices, fallbacks included.
    dynamic_array<T> values(kMemGeometry);
    if (produced)
        values.resize_uninitialized(count);
    return values;
}

// The second set of each mesh (its first when it has no second) placed in the instance's part
// of the lightmap; a mesh with neither set gets (0, 0), so that the instances after it keep
// their places.
void WriteLightmapUVs(const std::vector<MeshInstance>& meshes, Vector2f* out)
{
    for (const MeshInstance& instance : meshes)
    {
        if (instance.mesh == nullptr)
            continue;
        const Mesh& mesh = *instance.mesh;
        const uint32_t count = mesh.GetVertexCount();
        const ShaderChannel source = mesh.HasChannel(kShaderChannelTexCoord1)
                                         ? kShaderChannelTexCoord1
                                         : kShaderChannelTexCoord0;
        if (!mesh.HasChannel(source))
        {
            ErrorStringObjectID("Mesh has no UV (texture coordinates) data.", mesh.GetInstanceID());
            std::fill(out, out + count, Vector2f(0.0F, 0.0F));
            out += count;
            continue;
        }
        // CopyUvRange moves the output pointer forward, so the start is kept for the pass that
        // places the copied values.
        Vector2f* first = out;
        CopyUvRange(out, mesh.GetChannelBegin<Vector2f>(source),
                    mesh.GetChannelEnd<Vector2f>(source));
        const Vector4f& st = instance.lightmapTilingOffset;
        // With scale (0.25, 0.25) and offset (0.5, 0), the uv (0.5, 0.5) goes to (0.5 * 0.25 +
        // 0.5, 0.5 * 0.25 + 0) = (0.625, 0.125).
        if (!IsWholeLightmap(st))
            for (Vector2f* uv = first; uv != out; ++uv)
                *uv = Vector2f(uv->x * st.x + st.z, uv->y * st.y + st.w);
    }
}

// Tells whether each index stays below the limit once shifted. The sum is done in 64 bits, as a
// large 32-bit index could otherwise wrap to a small one and pass. A negative offset is refused
// outright, even for an empty list.
bool ShiftedIndicesFit(const dynamic_array<uint32_t>& indices, int32_t offset)
{
    if (offset < 0)
        return false;
    for (uint32_t index : indices)
        if (uint64_t(index) + uint64_t(offset) >= kMaxCombinedVertexCount)
            return false;
    return true;
}
} // namespace

// The output pointer is taken by reference and left one past the last uv written, so that calls
// can follow one another into the same array. The caller provides the room.
void CopyUvRange(Vector2f*& out, StrideIterator<Vector2f> begin, StrideIterator<Vector2f> end)
{
    for (; begin != end; ++begin, ++out)
        *out = *begin;
}

void CombineMeshes(const std::vector<CombineInstance>& combine, Mesh& out, bool mergeSubMeshes,
                   bool useTransforms)
{
    // The order of the steps matters: check the inputs, clear the output, size its sub-meshes and
    // vertices, write, then announce. The writers store directly into places that SetSubMeshCount
    // and ResizeVertices have made.
    out.ClearSkinCache();
    CombinedLayout layout;
    if (!GatherLayout(combine, out, layout))
        return;
    const uint32_t vertexCount = static_cast<uint32_t>(layout.vertexCount);
    out.Clear();
    out.SetSubMeshCount(mergeSubMeshes ? 1 : layout.subMeshCount);
    out.ResizeVertices(vertexCount, layout.channels);
    WriteVertexChannels(combine, useTransforms, out);
    if (layout.skinned)
        WriteSkin(combine, vertexCount, out);
    WriteIndices(combine, layout.strip, mergeSubMeshes, out);
    out.ClearSkinCache();
    // The writers fill the buffers without raising the dirty flags for them, so this marks all
    // channels and the indices together.
    out.SetChannelsDirty(out.GetAvailableChannels(), true);
    // Comes last, as it reads the finished positions and index runs. It also fills in the sub-mesh
    // boxes, which WriteIndices does not compute.
    out.RecalculateBounds();
}

void CombineMeshVerticesForStaticBatching(const std::vector<MeshInstance>& meshes,
                                          const std::string& name, Mesh& out)
{
    // The first half of static batching: the inputs' vertices are laid one after the other in
    // packed arrays, which are then handed to the output. CombineMeshIndicesForStaticBatching
    // follows, with each vertexOffset naming where an input's block starts. A total above the
    // limit returns before the output is touched.
    uint64_t total = 0;
    uint32_t available = 0;
    bool placedInLightmap = false;
    for (const MeshInstance& instance : meshes)
    {
        if (instance.mesh == nullptr)
            continue;
        total += instance.mesh->GetVertexCount();
        available |= instance.mesh->GetAvailableChannels();
        placedInLightmap = placedInLightmap || !IsWholeLightmap(instance.lightmapTilingOffset);
    }
    if (ExceedsVertexLimit(total))
        return;
    const uint32_t count = static_cast<uint32_t>(total);
    const bool normals = (available & kShaderChannelsNormal) != 0;
    const bool tangents = (available & kShaderChannelsTangent) != 0;
    const bool uv0 = (available & kShaderChannelsTexCoord0) != 0;
    // One instance placed in part of a lightmap is enough to give the whole batch a second set,
    // even when no input has one; WriteLightmapUVs then derives it from the first sets.
    const bool uv1 = (available & kShaderChannelsTexCoord1) != 0 || placedInLightmap;
    const bool colors = (available & kShaderChannelsColor) != 0;

    dynamic_array<Vector3f> positions = PackedArray<Vector3f>(count, true);
    dynamic_array<Vector3f> normalArray = PackedArray<Vector3f>(count, normals);
    dynamic_array<Vector4f> tangentArray = PackedArray<Vector4f>(count, tangents);
    dynamic_array<Vector2f> uv0Array = PackedArray<Vector2f>(count, uv0);
    dynamic_array<Vector2f> uv1Array = PackedArray<Vector2f>(count, uv1);
    dynamic_array<ColorRGBA32> colorArray = PackedArray<ColorRGBA32>(count, colors);
    // Left empty when neither normals nor tangents are produced, as only their lambdas index it.
    const std::vector<Matrix4x4f> normalMatrices =
        normals || tangents ? NormalMatrices(meshes) : std::vector<Matrix4x4f>();

    WriteChannel<Vector3f>(meshes, kShaderChannelVertex, Vector3f::zero,
                           StrideIterator<Vector3f>(positions.data(), sizeof(Vector3f)),
                           [&](size_t index, const Vector3f& position)
                           { return meshes[index].transform.MultiplyPoint3(position); });
    if (normals)
        WriteChannel<Vector3f>(
            meshes, kShaderChannelNormal, kDefaultNormal,
            StrideIterator<Vector3f>(normalArray.data(), sizeof(Vector3f)),
            [&](size_t index, const Vector3f& normal)
            { return NormalizeSafe(normalMatrices[index].MultiplyVector3(normal)); });
    if (tangents)
        WriteChannel<Vector4f>(
            meshes, kShaderChannelTangent, Vector4f(0.0F, 0.0F, 1.0F, 0.0F),
            StrideIterator<Vector4f>(tangentArray.data(), sizeof(Vector4f)),
            [&](size_t index, const Vector4f& tangent)
            {
                const Vector3f direction = NormalizeSafe(normalMatrices[index].MultiplyVector3(
                    Vector3f(tangent.x, tangent.y, tangent.z)));
                return Vector4f(direction.x, direction.y, direction.z, tangent.w);
            });
    if (uv0)
        WriteChannel<Vector2f>(meshes, kShaderChannelTexCoord0, Vector2f(0.0F, 0.0F),
                               StrideIterator<Vector2f>(uv0Array.data(), sizeof(Vector2f)),
                               Unchanged<Vector2f>);
    if (uv1)
        WriteLightmapUVs(meshes, uv1Array.data());
    if (colors)
        WriteChannel<ColorRGBA32>(meshes, kShaderChannelColor, kOpaqueWhite,
                                  StrideIterator<ColorRGBA32>(colorArray.data(), 4),
                                  Unchanged<ColorRGBA32>);

    // Built from what is produced rather than from the available mask, since the second uv set can
    // be added for the lightmap alone.
    uint32_t mask = kShaderChannelsVertex;
    mask |= normals ? uint32_t(kShaderChannelsNormal) : 0u;
    mask |= tangents ? uint32_t(kShaderChannelsTangent) : 0u;
    mask |= colors ? uint32_t(kShaderChannelsColor) : 0u;
    mask |= uv0 ? uint32_t(kShaderChannelsTexCoord0) : 0u;
    mask |= uv1 ? uint32_t(kShaderChannelsTexCoord1) : 0u;
    // The output is emptied only here, after the last read from the inputs.
    out.Clear();
    // With the count and all channels set in one step, the setters below find both in place for a
    // batch that has vertices, and each is then a copy without another relayout.
    out.ResizeVertices(count, mask);
    out.SetName(name.c_str());
    out.SetVertices(positions.data(), count);
    if (normals)
        out.SetNormals(normalArray.data(), count);
    if (tangents)
        out.SetTangents(tangentArray.data(), count);
    if (colors)
        out.SetColors(colorArray.data(), count);
    if (uv0)
        out.SetUv(0, uv0Array.data(), count);
    if (uv1)
        out.SetUv(1, uv1Array.data(), count);
}

void CombineMeshIndicesForStaticBatching(const std::vector<SubMeshInstance>& submeshes,
                                         bool generateStrips, Mesh& out)
{
    // One choice holds for the whole batch: if a single sub-mesh is a list, or its index is out of
    // range, all are emitted as lists and GetTriangles converts the strips.
    bool strips = generateStrips;
    for (const SubMeshInstance& instance : submeshes)
    {
        const Mesh* mesh = instance.mesh;
        if (mesh != nullptr &&
            (instance.subMeshIndex < 0 || instance.subMeshIndex >= mesh->GetSubMeshCount() ||
             mesh->GetSubMesh(instance.subMeshIndex).isTriStrip == 0))
            strips = false;
    }

    // Sub-mesh k belongs to entry k, entries without a mesh included, so a skipped entry does not
    // shift the numbers of those after it.
    out.SetSubMeshCount(static_cast<uint32_t>(submeshes.size()));
    dynamic_array<uint32_t> source(kMemGeometry);
    dynamic_array<uint16_t> shifted(kMemGeometry);
    for (size_t k = 0; k < submeshes.size(); ++k)
    {
        const SubMeshInstance& instance = submeshes[k];
        if (instance.mesh == nullptr)
            continue;
        // Both calls clear the array first. For a sub-mesh index out of range they log an error
        // and leave it empty.
        if (strips)
            instance.mesh->GetStrips(source, instance.subMeshIndex);
        else
            instance.mesh->GetTriangles(source, instance.subMeshIndex);
        // Has to come before the narrowing to 16 bits below, where a sum that is too large would
        // wrap round and name another vertex.
        if (!ShiftedIndicesFit(source, instance.vertexOffset))
        {
            ErrorStringObjectID(Format("Sub-mesh %d of the static batch reaches past vertex %u, "
                                       "beyond what 16-bit indices address; it is left empty.",
                                       static_cast<int>(k), kMaxCombinedVertexCount - 1),
                                out.GetInstanceID());
            continue;
        }
        const uint32_t offset = static_cast<uint32_t>(instance.vertexOffset);
        shifted.clear();
        // A mirrored transform turns triangles round, and one extra index at the front turns them
        // back: 0 1 2 3 becomes 0 0 1 2 3. The first triangle then has no area, and each real one
        // moves by one place, where a strip reads it with the opposite winding.
        if (instance.transformHasNegativeScale && strips && !source.empty())
            shifted.push_back(static_cast<uint16_t>(source[0] + offset));
        // For lists, reversing the whole array flips each triangle: 0 1 2 3 4 5 becomes 5 4 3 2 1
        // 0. The length stays a multiple of 3, and the triangles come out in reverse order.
        if (instance.transformHasNegativeScale && !strips)
            std::reverse(source.begin(), source.end());
        for (uint32_t index : source)
            shifted.push_back(static_cast<uint16_t>(index + offset));
        // The indices are checked there against the output's vertex count, so the vertex half must
        // have run before. It also works out the sub-mesh's vertex range and box.
        out.SetTrianglesComplex(shifted.data(), static_cast<uint32_t>(shifted.size()),
                                static_cast<int>(k),
                                Mesh::k16BitIndices | (strips ? Mesh::kStrip : 0));
    }
}
