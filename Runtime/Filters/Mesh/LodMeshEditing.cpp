// The editing operations of Mesh: every change goes through ResizeVertices, FormatVertices and
// SetChannelsDirty, which keep the layout holding the channels in use, tell the users and mark
// the device buffer for a refill.
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshUtility.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

namespace
{
// Shared by AppendTriangles and GetStrips, which log it and add no indices for the bad sub-mesh.
const char* const kSubMeshOutOfBoundsForGetting =
    "Failed getting triangles. Submesh index is out of bounds.";

// Turns a channel's number into its bit in a channel mask: channel 3 gives 1 << 3 = 8. The
// kShaderChannel names are numbers and the kShaderChannels names are masks, so the two must not be
// swapped.
uint32_t ChannelBit(ShaderChannel channel)
{
    return 1u << channel;
}

// The starting point for growing a box with Encapsulate. It encloses nothing yet, so a caller that
// may meet no points has to handle that case itself, as the bounds methods do by storing
// AABB::zero.
MinMaxAABB EmptyBox()
{
    MinMaxAABB box;
    box.Init();
    return box;
}

// Halves the sum for the centre and the difference for the extent: a box from (0, 0, 0) to (4, 2,
// 2) becomes centre (2, 1, 1) with extent (2, 1, 1). The extent is a half size, not the full
// width.
AABB ToCenterExtent(const MinMaxAABB& box)
{
    return AABB((box.GetMax() + box.GetMin()) * 0.5F, (box.GetMax() - box.GetMin()) * 0.5F);
}
} // namespace

// --- change primitives ---------------------------------------------------------------------

uint32_t Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channels, const StreamInfo* streams)
{
    // Read before the resize, because the return value is the set of channels that were not there
    // before: an old mask of 0b0011 and a new one of 0b0101 return 0b0100.
    const uint32_t oldChannels = GetAvailableChannels();
    // An unchanged count and mask skip the wait and the relayout, even when streams is given. No
    // message is sent from here, so the caller has to tell the users, for example through
    // SetChannelsDirty.
    if (vertexCount != GetVertexCount() || channels != oldChannels)
    {
        WaitOnRenderThreadUse();
        m_VertexData.Resize(vertexCount, channels, streams);
        // A skinned mesh keeps one influence per vertex: added vertices get a default influence,
        // and an unskinned mesh stays without any.
        if (!m_Skin.empty())
            m_Skin.resize_initialized(vertexCount, BoneInfluence());
    }
    return channels & ~oldChannels;
}

// Adds channels at the present vertex count and returns the bits that were new. Once one bit is
// new, the layout becomes exactly the mask passed, so callers join the new bit to the present
// mask. A mask that only leaves channels out changes nothing, which is why dropping one goes
// through RemoveChannel. Filling the new channel is left to the caller.
uint32_t Mesh::FormatVertices(uint32_t channels)
{
    const uint32_t added = channels & ~GetAvailableChannels();
    if (added == 0)
        return 0;
    WaitOnRenderThreadUse();
    ResizeVertices(GetVertexCount(), channels);
    NotifyObjectUsers(kDidModifyMesh);
    return added;
}

// Takes one channel out by resizing to the present mask without its bit. A channel the mesh lacks
// costs neither a wait nor a message.
void Mesh::RemoveChannel(ShaderChannel channel)
{
    if (!HasChannel(channel))
        return;
    WaitOnRenderThreadUse();
    ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~ChannelBit(channel));
    NotifyObjectUsers(kDidModifyMesh);
}

// Fills the vertices from first up to first + count, end excluded, in each channel that is both
// asked for and present. When SetVertices grows a mesh from 4 to 6 vertices, it passes first 4 and
// count 2, so vertices 4 and 5 are written and 0 to 3 keep their values.
void Mesh::InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channels)
{
    const uint32_t end = first + count;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ShaderChannel channel = static_cast<ShaderChannel>(c);
        if ((channels & ChannelBit(channel)) == 0 || !HasChannel(channel))
            continue;
        switch (channel)
        {
        case kShaderChannelVertex:
        case kShaderChannelNormal:
        {
            StrideIterator<Vector3f> it = GetChannelBegin<Vector3f>(channel);
            std::fill(it + first, it + end, Vector3f::zero);
            break;
        }
        case kShaderChannelColor:
        {
            StrideIterator<ColorRGBA32> it = GetChannelBegin<ColorRGBA32>(channel);
            // Opaque white is neutral where a shader multiplies by the vertex colour; zero would
            // be transparent black.
            std::fill(it + first, it + end, ColorRGBA32(255, 255, 255, 255));
            break;
        }
        case kShaderChannelTexCoord0:
        {
            StrideIterator<Vector2f> it = GetChannelBegin<Vector2f>(channel);
            std::fill(it + first, it + end, Vector2f(0.0F, 0.0F));
            break;
        }
        case kShaderChannelTexCoord1:
        {
            StrideIterator<Vector2f> it = GetChannelBegin<Vector2f>(channel);
            const StrideIterator<Vector2f> uv0 = GetChannelBegin<Vector2f>(kShaderChannelTexCoord0);
            // The second set repeats the first where that exists. It reads the values the first
            // holds at this moment, so when both are being filled the first has to come earlier in
            // the loop.
            for (uint32_t i = first; i < end; ++i)
                it[i] = uv0.IsNull() ? Vector2f(0.0F, 0.0F) : uv0[i];
            break;
        }
        // Whatever is left is written as four floats per vertex, so a new channel of another
        // element type needs a case of its own.
        default:
        {
            StrideIterator<Vector4f> it = GetChannelBegin<Vector4f>(channel);
            std::fill(it + first, it + end, Vector4f(0.0F, 0.0F, 0.0F, 0.0F));
            break;
        }
        }
    }
}

// The common end of an edit. The dirty flags are raised here, not lowered, so several calls add
// up. Positions and indices also shape the collision mesh and the per-bone boxes, so a change to
// either drops those, whereas new normals or colours leave them alone. Called with 0 and false, as
// SetBoneWeights does, it only sends the message.
void Mesh::SetChannelsDirty(uint32_t vertexChannelsChanged, bool indicesChanged)
{
    if (vertexChannelsChanged != 0)
        m_VerticesDirty = true;
    if (indicesChanged)
        m_IndicesDirty = true;
    if ((vertexChannelsChanged & kShaderChannelsVertex) != 0 || indicesChanged)
    {
        m_CollisionMesh.VertexDataHasChanged();
        m_CachedBonesAABB.clear();
    }
    NotifyObjectUsers(kDidModifyMesh);
}

// Drops the results derived from the skin. The -1 is the mark CacheBoneIndexRange tests, so
// resetting the maximum is enough to have the minimum worked out again too.
void Mesh::ClearSkinCache()
{
    m_CachedBonesAABB.clear();
    m_CachedSkin2.clear();
    m_CachedSkin1.clear();
    m_MaxBoneIndex = -1;
}

// --- vertex attributes ---------------------------------------------------------------------

bool Mesh::IndicesReachPast(uint32_t vertexCount) const
{
    // The buffer holds bytes, two to an index, hence the cast and the halved size. The scan covers
    // all sub-meshes at once. An index equal to vertexCount already counts as past: with 4
    // vertices the last usable index is 3.
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    const size_t count = m_IndexBuffer.size() / 2;
    for (size_t i = 0; i < count; ++i)
        if (indices[i] >= vertexCount)
            return true;
    return false;
}

// Replaces the positions and with them the vertex count. Null data counts as zero vertices, which
// is accepted only when the index buffer is empty or the mesh has no vertices already. A refused
// call returns false before anything has changed.
bool Mesh::SetVertices(const Vector3f* data, uint32_t count)
{
    WaitOnRenderThreadUse();
    if (data == nullptr)
        count = 0;
    const uint32_t oldCount = GetVertexCount();
    // Dropping vertices that triangles still use would let the next draw read past the buffer.
    if (count < oldCount && IndicesReachPast(count))
    {
        ErrorStringObjectID(Format("Failed setting vertices. Some triangles reference vertices "
                                   "beyond the %u supplied.",
                                   count),
                            GetInstanceID());
        return false;
    }
    // An equal count with positions present skips the relayout, and the other channels keep their
    // values.
    if (count != oldCount || !HasChannel(kShaderChannelVertex))
    {
        // The channels this call brings no data for. When the mesh grows from 100 to 120 vertices,
        // they get defaults for vertices 100 to 119; a mesh that had no vertices skips that step.
        const uint32_t others = GetAvailableChannels() & ~uint32_t(kShaderChannelsVertex);
        ResizeVertices(count, GetAvailableChannels() | kShaderChannelsVertex);
        if (oldCount > 0 && oldCount < count && others != 0)
            InitChannelsToDefault(oldCount, count - oldCount, others);
    }
    const uint32_t copied = std::min(count, GetVertexCount());
    if (copied != 0)
        strided_copy(data, data + copied, GetChannelBegin<Vector3f>(kShaderChannelVertex));
    // The indices are unchanged, and the position bit alone already drops the collision mesh and
    // the bone boxes.
    SetChannelsDirty(kShaderChannelsVertex, false);
    // The bounds follow only when the count changed. Moving the same number of vertices leaves
    // them as they were, so a caller that needs them to match runs RecalculateBounds.
    if (copied != oldCount)
        RecalculateBounds();
    return true;
}

// The shared path of the normal, tangent, uv and colour setters. Source is the caller's element
// type and Element the stored one, so one body both copies and converts. Null or empty data
// removes the channel; any other count must equal the vertex count. The result is true only when
// data was written, so a removal returns false as well.
template <class Source, class Element>
bool Mesh::SetChannelData(ShaderChannel channel, const Source* data, uint32_t count,
                          const char* name)
{
    WaitOnRenderThreadUse();
    const uint32_t bit = ChannelBit(channel);
    if (data == nullptr || count == 0)
    {
        RemoveChannel(channel);
        // Sent even when the channel was already absent, a case in which RemoveChannel stays
        // silent.
        SetChannelsDirty(bit, false);
        return false;
    }
    if (count != GetVertexCount())
    {
        ErrorStringObjectID(Format("Mesh.%s is out of bounds. The supplied array needs to be the "
                                   "same size as the Mesh.vertices array.",
                                   name),
                            GetInstanceID());
        return false;
    }
    if (!HasChannel(channel))
        FormatVertices(GetAvailableChannels() | bit);
    // The iterator is fetched after FormatVertices, because a relayout can move the channel.
    strided_copy_convert(data, data + count, GetChannelBegin<Element>(channel));
    SetChannelsDirty(bit, false);
    return true;
}

void Mesh::SetNormals(const Vector3f* data, uint32_t count)
{
    SetChannelData<Vector3f, Vector3f>(kShaderChannelNormal, data, count, "normals");
}

void Mesh::SetTangents(const Vector4f* data, uint32_t count)
{
    SetChannelData<Vector4f, Vector4f>(kShaderChannelTangent, data, count, "tangents");
}

// An index other than 0 means the second set; there is no range check.
void Mesh::SetUv(int uvIndex, const Vector2f* data, uint32_t count)
{
    const ShaderChannel channel = uvIndex == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1;
    SetChannelData<Vector2f, Vector2f>(channel, data, count, uvIndex == 0 ? "uv" : "uv2");
}

void Mesh::SetColors(const ColorRGBA32* data, uint32_t count)
{
    SetChannelData<ColorRGBA32, ColorRGBA32>(kShaderChannelColor, data, count, "colors");
}

// Float colours are stored as ColorRGBA32, so they lose precision, and reading them back through
// ExtractColorArrayConverting can differ slightly from what was set.
void Mesh::SetColorsConverting(const ColorRGBAf* data, uint32_t count)
{
    SetChannelData<ColorRGBAf, ColorRGBA32>(kShaderChannelColor, data, count, "colors");
}

// The caller provides room for GetVertexCount() elements, as no size is passed. When the channel
// is missing, out is left untouched, so the caller has to test for the channel or fill out
// beforehand. The Extract methods for the other channels follow the same rule.
void Mesh::ExtractVertexArray(Vector3f* out) const
{
    if (HasChannel(kShaderChannelVertex))
        strided_copy(GetChannelBegin<Vector3f>(kShaderChannelVertex),
                     GetChannelEnd<Vector3f>(kShaderChannelVertex), out);
}

void Mesh::ExtractNormalArray(Vector3f* out) const
{
    if (HasChannel(kShaderChannelNormal))
        strided_copy(GetChannelBegin<Vector3f>(kShaderChannelNormal),
                     GetChannelEnd<Vector3f>(kShaderChannelNormal), out);
}

void Mesh::ExtractUvArray(int uvIndex, Vector2f* out) const
{
    const ShaderChannel channel = uvIndex == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1;
    if (HasChannel(channel))
        strided_copy(GetChannelBegin<Vector2f>(channel), GetChannelEnd<Vector2f>(channel), out);
}

void Mesh::ExtractColorArray(ColorRGBA32* out) const
{
    if (HasChannel(kShaderChannelColor))
        strided_copy(GetChannelBegin<ColorRGBA32>(kShaderChannelColor),
                     GetChannelEnd<ColorRGBA32>(kShaderChannelColor), out);
}

void Mesh::ExtractColorArrayConverting(ColorRGBAf* out) const
{
    if (HasChannel(kShaderChannelColor))
        strided_copy_convert(GetChannelBegin<ColorRGBA32>(kShaderChannelColor),
                             GetChannelEnd<ColorRGBA32>(kShaderChannelColor), out);
}

// --- indices and sub-meshes ----------------------------------------------------------------

namespace
{
// Scanned whole, without stopping at the first index past the end, so that the loop vectorises:
// a text mesh sets thousands of indices on every layout.
template <class Index>
uint32_t LargestIndex(const Index* indices, uint32_t count)
{
    Index largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = std::max(largest, indices[i]);
    return largest;
}

bool AnyIndexReachesPast(const void* indices, bool sixteenBit, uint32_t count, uint32_t vertexCount)
{
    // An empty run has no index to be out of bounds. Without this test, LargestIndex would give 0,
    // and on a mesh with no vertices the comparison 0 >= 0 would refuse it.
    if (count == 0)
        return false;
    const uint32_t largest = sixteenBit
                                 ? LargestIndex(static_cast<const uint16_t*>(indices), count)
                                 : LargestIndex(static_cast<const uint32_t*>(indices), count);
    return largest >= vertexCount;
}
} // namespace

// Makes one sub-mesh's run count indices long inside the shared buffer and moves the runs after
// it. Growing sub-mesh 0 from 3 to 6 indices, with sub-mesh 1 right behind it, inserts 6 zero
// bytes at byte 6, and sub-mesh 1 goes from byte 6 to byte 12. The sub-mesh index must be valid,
// which SetTrianglesComplex checks first.
void Mesh::ResizeSubMeshIndices(int subMesh, uint32_t count)
{
    SubMesh& run = m_SubMeshes[subMesh];
    if (count > run.indexCount)
    {
        // Zero bytes make the new places index 0 until the caller writes them.
        const dynamic_array<uint8_t> zeros(size_t(count - run.indexCount) * 2, 0, kMemGeometry);
        uint8_t* end = m_IndexBuffer.data() + run.firstByte + size_t(run.indexCount) * 2;
        m_IndexBuffer.insert(end, zeros.begin(), zeros.end());
    }
    else if (count < run.indexCount)
    {
        // The bytes are cut from the front of the run. When the caller then assigns indices, it
        // overwrites the whole remaining run, so it makes no difference which ones went.
        uint8_t* start = m_IndexBuffer.data() + run.firstByte;
        m_IndexBuffer.erase(start, start + size_t(run.indexCount - count) * 2);
    }
    run.indexCount = count;
    // Goes upward, since each start is worked out from the corrected start and length of the run
    // before.
    for (size_t i = size_t(subMesh) + 1; i < m_SubMeshes.size(); ++i)
        m_SubMeshes[i].firstByte = m_SubMeshes[i - 1].firstByte + 2 * m_SubMeshes[i - 1].indexCount;
}

// Replaces the indices of one sub-mesh with a list or a strip. The checks all come before the
// first change, so a refused call logs, returns false and leaves the mesh as it was. The options
// choose the width of the source indices, strip or list, copying or only making room, and how the
// vertex range and box are found. Stored indices are 16-bit whatever the source width.
bool Mesh::SetTrianglesComplex(const void* indices, uint32_t count, int subMesh, int options)
{
    const bool reserveOnly = (options & kDontAssignIndices) != 0;
    const bool sixteenBit = (options & k16BitIndices) != 0;
    const char* refusal = nullptr;
    if (count != 0 && indices == nullptr && !reserveOnly)
        refusal = "failed setting triangles. triangles is NULL";
    else if (subMesh < 0 || subMesh >= GetSubMeshCount())
        refusal = "Failed setting triangles. Submesh index is out of bounds.";
    else if ((options & kStrip) == 0 && count % 3 != 0)
        refusal = "Failed setting triangles. The number of supplied triangle indices must be a "
                  "multiple of 3.";
    else if (!reserveOnly)
    {
        const bool outOfBounds =
            indices == nullptr ? IndicesReachPast(GetVertexCount())
                               : AnyIndexReachesPast(indices, sixteenBit, count, GetVertexCount());
        if (outOfBounds)
            refusal = "Failed setting triangles. Some indices are referencing out of bounds "
                      "vertices.";
    }
    if (refusal != nullptr)
    {
        ErrorStringObjectID(refusal, GetInstanceID());
        return false;
    }

    WaitOnRenderThreadUse();
    ResizeSubMeshIndices(subMesh, count);
    SubMesh& run = m_SubMeshes[subMesh];
    // Code that reads isTriStrip compares it with 0, so 2 here and the 1 written by the mesh
    // combiner both mean a strip.
    run.isTriStrip = (options & kStrip) != 0 ? 2 : 0;
    // Taken after ResizeSubMeshIndices, as inserting bytes can move the buffer.
    uint16_t* target = reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + run.firstByte);
    if (!reserveOnly && indices != nullptr && sixteenBit)
        std::copy_n(static_cast<const uint16_t*>(indices), count, target);
    else if (!reserveOnly && indices != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            target[i] = static_cast<uint16_t>(static_cast<const uint32_t*>(indices)[i]);
    // A list of 12 indices has 4 triangles. A strip's number does not follow from dividing by 3,
    // so it is counted from the indices now in the buffer.
    run.triangleCount = run.isTriStrip != 0
                            ? static_cast<uint32_t>(CountTrianglesInStrip(target, count))
                            : count / 3;
    // This option saves the scans over the indices: sub-mesh 0 takes the whole vertex buffer as
    // its range and the mesh's box as its own, and no bounds message is sent.
    if ((options & kDontCalculateSubMeshRange) != 0)
    {
        m_SubMeshes[0].firstVertex = 0;
        m_SubMeshes[0].vertexCount = GetVertexCount();
        m_SubMeshes[0].localAABB = m_LocalAABB;
    }
    else
    {
        UpdateSubMeshVertexRange(subMesh);
        RecalculateSubmeshBounds(subMesh);
    }
    if ((options & kRebuildCollisionTriangles) != 0)
        m_CollisionMesh.VertexDataHasChanged();
    SetChannelsDirty(0, true);
    return true;
}

// Both overloads only pick the options. The element type has to agree with k16BitIndices, because
// SetTrianglesComplex receives a void pointer and would otherwise read at the wrong width.
bool Mesh::SetTriangles(const uint16_t* indices, uint32_t count, int subMesh, bool isStrip)
{
    return SetTrianglesComplex(indices, count, subMesh,
                               k16BitIndices | kRebuildCollisionTriangles | (isStrip ? kStrip : 0));
}

bool Mesh::SetTriangles(const uint32_t* indices, uint32_t count, int subMesh, bool isStrip)
{
    return SetTrianglesComplex(indices, count, subMesh,
                               kRebuildCollisionTriangles | (isStrip ? kStrip : 0));
}

// Shrinking cuts the sub-meshes from count onwards together with their indices; growing appends
// empty ones, ready for SetTriangles.
void Mesh::SetSubMeshCount(uint32_t count)
{
    WaitOnRenderThreadUse();
    const uint32_t oldCount = static_cast<uint32_t>(m_SubMeshes.size());
    if (count == oldCount)
        return;
    if (count < oldCount)
    {
        // The buffer is cut where the first dropped run began: with runs starting at bytes 0, 12
        // and 30, going down to 2 sub-meshes keeps 30 bytes.
        m_IndexBuffer.resize_uninitialized(count == 0 ? 0 : m_SubMeshes[count].firstByte);
        m_SubMeshes.resize_uninitialized(count);
        // The device's copy of the index count now reaches past the buffer.
        SetChannelsDirty(0, true);
        return;
    }
    SubMesh appended;
    // The appended sub-meshes all share this start, as each is still empty. ResizeSubMeshIndices
    // moves the later ones along when one of them gets indices.
    appended.firstByte = static_cast<uint32_t>(m_IndexBuffer.size());
    m_SubMeshes.resize_initialized(count, appended);
    RecalculateBounds();
}

// Adds one sub-mesh's triangles, with strips turned into lists. It does not clear out, so that
// GetTriangles can gather all sub-meshes into one array.
void Mesh::AppendTriangles(dynamic_array<uint32_t>& out, int subMesh) const
{
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        ErrorStringObjectID(kSubMeshOutOfBoundsForGetting, GetInstanceID());
        return;
    }
    const SubMesh& run = m_SubMeshes[subMesh];
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    if (run.isTriStrip != 0)
    {
        Destripify(indices, run.indexCount, out);
        return;
    }
    for (uint32_t i = 0; i < run.indexCount; ++i)
        out.push_back(indices[i]);
}

void Mesh::GetTriangles(dynamic_array<uint32_t>& out) const
{
    out.clear();
    for (int subMesh = 0; subMesh < GetSubMeshCount(); ++subMesh)
        AppendTriangles(out, subMesh);
}

void Mesh::GetTriangles(dynamic_array<uint32_t>& out, int subMesh) const
{
    out.clear();
    AppendTriangles(out, subMesh);
}

// Gives the strip's indices as stored. The result is empty both for a bad sub-mesh index, which is
// logged, and for a sub-mesh stored as a list, which is not treated as an error.
void Mesh::GetStrips(dynamic_array<uint32_t>& out, int subMesh) const
{
    out.clear();
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        ErrorStringObjectID(kSubMeshOutOfBoundsForGetting, GetInstanceID());
        return;
    }
    if (m_SubMeshes[subMesh].isTriStrip == 0)
        return;
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    for (uint32_t i = 0; i < m_SubMeshes[subMesh].indexCount; ++i)
        out.push_back(indices[i]);
}

// The triangle index counts through all sub-meshes in order, with strips converted to lists. The
// full triangle list is built anew on each call, so this suits single lookups better than loops.
bool Mesh::ExtractTriangle(uint32_t triangleIndex, uint32_t out[3]) const
{
    dynamic_array<uint32_t> triangles(kMemGeometry);
    GetTriangles(triangles);
    // Triangle 2 sits at places 6 to 8 and so needs 9 indices. The sum is done in size_t so that,
    // where that is 64 bits wide, the largest 32-bit index does not wrap to 0 and pass.
    if (triangles.size() < (size_t(triangleIndex) + 1) * 3)
        return false;
    std::copy_n(triangles.data() + size_t(triangleIndex) * 3, 3, out);
    return true;
}

// Turns each non-empty list into a strip where Stripify succeeds; sub-meshes that are strips
// already are passed over.
void Mesh::OptimizeDeprecated()
{
    WaitOnRenderThreadUse();
    RecalculateBounds();
    for (int subMesh = 0; subMesh < GetSubMeshCount(); ++subMesh)
    {
        if (m_SubMeshes[subMesh].isTriStrip != 0 || m_SubMeshes[subMesh].indexCount == 0)
            continue;
        dynamic_array<uint32_t> triangles(kMemGeometry);
        GetTriangles(triangles, subMesh);
        dynamic_array<uint32_t> strip(kMemGeometry);
        // The strip holds 32-bit indices, hence no k16BitIndices. When Stripify fails, the
        // sub-mesh keeps its list and the loop goes on.
        if (Stripify(triangles.data(), triangles.size(), strip))
            SetTrianglesComplex(strip.data(), static_cast<uint32_t>(strip.size()), subMesh,
                                kStrip | kRebuildCollisionTriangles);
    }
    SetChannelsDirty(0, true);
}

void Mesh::RecalculateNormals()
{
    if (GetVertexCount() > 0 && HasChannel(kShaderChannelVertex))
    {
        // Adding the channel may move the positions as well, so both iterators are fetched only
        // after this. The triangles of all sub-meshes then go into a single CalculateNormals call.
        FormatVertices(GetAvailableChannels() | kShaderChannelsNormal);
        dynamic_array<uint32_t> triangles(kMemGeometry);
        GetTriangles(triangles);
        CalculateNormals(GetChannelBegin<Vector3f>(kShaderChannelVertex), triangles.data(),
                         static_cast<int>(GetVertexCount()), static_cast<int>(triangles.size() / 3),
                         GetChannelBegin<Vector3f>(kShaderChannelNormal));
    }
    // Reached also when there was nothing to compute, so the users get a message in either case.
    SetChannelsDirty(kShaderChannelsNormal, false);
}

// --- bounds --------------------------------------------------------------------------------

void Mesh::UpdateSubMeshVertexRange(int subMesh)
{
    // Finds the smallest and largest index used: indices 4, 9 and 6 give firstVertex 4 and
    // vertexCount 9 - 4 + 1 = 6, though only three of those six vertices are named.
    SubMesh& run = m_SubMeshes[subMesh];
    // For an empty run minmax_element returns the end of the range, which must not be read.
    if (run.indexCount == 0)
    {
        run.firstVertex = 0;
        run.vertexCount = 0;
        return;
    }
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    const auto [lowest, highest] = std::minmax_element(indices, indices + run.indexCount);
    run.firstVertex = *lowest;
    run.vertexCount = uint32_t(*highest) - *lowest + 1;
}

// Fits the box to the vertices this sub-mesh's indices name, so vertices used only elsewhere do
// not widen it. It sends no message, so that RecalculateBounds can go through all sub-meshes and
// notify once.
void Mesh::RecalculateSubMeshBoundsInternal(int subMesh)
{
    SubMesh& run = m_SubMeshes[subMesh];
    const StrideIterator<Vector3f> positions = GetChannelBegin<Vector3f>(kShaderChannelVertex);
    if (run.indexCount == 0 || positions.IsNull())
    {
        run.localAABB = AABB::zero;
        return;
    }
    MinMaxAABB box = EmptyBox();
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    for (uint32_t i = 0; i < run.indexCount; ++i)
        box.Encapsulate(positions[indices[i]]);
    run.localAABB = ToCenterExtent(box);
}

void Mesh::NotifyBoundsChanged()
{
    NotifyObjectUsers(kDidModifyBounds);
    NotifyIntermediateUsers(kBoundsChanged);
}

// The mesh's own box covers all vertices, whether a triangle uses them or not, so it can be larger
// than the sub-mesh boxes together. Positions and index runs have to be in place before the call.
void Mesh::RecalculateBounds()
{
    if (GetVertexCount() == 0 || !HasChannel(kShaderChannelVertex))
        m_LocalAABB = AABB::zero;
    else
    {
        MinMaxAABB box = EmptyBox();
        for (StrideIterator<Vector3f> it = GetChannelBegin<Vector3f>(kShaderChannelVertex),
                                      end = GetChannelEnd<Vector3f>(kShaderChannelVertex);
             it != end; ++it)
            box.Encapsulate(*it);
        m_LocalAABB = ToCenterExtent(box);
    }
    for (int subMesh = 0; subMesh < GetSubMeshCount(); ++subMesh)
        RecalculateSubMeshBoundsInternal(subMesh);
    NotifyBoundsChanged();
}

// Leaves m_LocalAABB as it is, so new triangles in one sub-mesh do not change the mesh's own box.
void Mesh::RecalculateSubmeshBounds(int subMesh)
{
    RecalculateSubMeshBoundsInternal(subMesh);
    NotifyBoundsChanged();
}

// Takes the caller's box without comparing it with the vertices. The sub-mesh boxes stay as they
// are, and the next RecalculateBounds replaces the box set here.
void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

// --- skinning data -------------------------------------------------------------------------

bool Mesh::SetBoneWeights(const BoneInfluence* data, uint32_t count)
{
    // Bind poses have to be set first, as the bone indices are checked against them: with 2 bind
    // poses only bones 0 and 1 pass. Null or empty data removes the skin and counts as success. A
    // refused call keeps the old weights and loses only the caches, which are rebuilt on demand.
    WaitOnRenderThreadUse();
    ClearSkinCache();
    if (data == nullptr || count == 0)
    {
        m_Skin.clear();
        return true;
    }
    if (count != GetVertexCount())
    {
        ErrorStringObjectID("Mesh.boneWeights is out of bounds. The supplied array needs to be "
                            "the same size as the Mesh.vertices array.",
                            GetInstanceID());
        return false;
    }
    const int bindPoseCount = static_cast<int>(m_BindPose.size());
    // The bones of an influence are checked even where their weight is 0, so unused entries must
    // name a valid bone too, for instance 0.
    for (uint32_t i = 0; i < count; ++i)
        for (int bone : data[i].boneIndex)
            if (bone < 0 || bone >= bindPoseCount)
            {
                ErrorStringObjectID(Format("Failed setting bone weights. Bone index %d is not "
                                           "one of the mesh's %d bind poses.",
                                           bone, bindPoseCount),
                                    GetInstanceID());
                return false;
            }
    m_Skin.assign(data, data + count);
    SetChannelsDirty(0, false);
    m_CachedBonesAABB.clear();
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* data, uint32_t count)
{
    // Null data empties the bind poses, whatever count says.
    if (data == nullptr)
        count = 0;
    m_BindPose.assign(data, data + count);
}

// Hands out the influences in the layout asked for: the stored one for 4 bones, arrays built on
// first request for 1 and 2, and null for other numbers or an unskinned mesh. The pointer leads
// into a member array, so it must not be used after the weights change or ClearSkinCache runs.
const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return m_Skin.data();
    if (bonesPerVertex == 1)
    {
        // The first entry stands for the vertex; the weights are not compared.
        if (m_CachedSkin1.empty())
            for (const BoneInfluence& influence : m_Skin)
                m_CachedSkin1.push_back(influence.boneIndex[0]);
        return m_CachedSkin1.data();
    }
    if (bonesPerVertex == 2)
    {
        if (m_CachedSkin2.empty())
            for (const BoneInfluence& influence : m_Skin)
            {
                const float sum = influence.weight[0] + influence.weight[1];
                BoneInfluence2 two;
                // Scales the first two weights by their sum to make up for the dropped ones: 0.5
                // and 0.3 become 0.625 and 0.375.
                two.weight[0] = influence.weight[0] / sum;
                two.weight[1] = influence.weight[1] / sum;
                two.boneIndex[0] = influence.boneIndex[0];
                two.boneIndex[1] = influence.boneIndex[1];
                m_CachedSkin2.push_back(two);
            }
        return m_CachedSkin2.data();
    }
    return nullptr;
}

int Mesh::GetMaxBoneIndex()
{
    CacheBoneIndexRange();
    return m_MaxBoneIndex;
}

int Mesh::GetMinBoneIndex()
{
    CacheBoneIndexRange();
    return m_MinBoneIndex;
}

// Finds both ends in one pass, with -1 in m_MaxBoneIndex meaning not done yet. Both start at 0, so
// an unskinned mesh reports 0 and 0, and the minimum cannot be above 0: bones 3 and 5 give maximum
// 5 and minimum 0.
void Mesh::CacheBoneIndexRange()
{
    if (m_MaxBoneIndex != -1)
        return;
    m_MaxBoneIndex = 0;
    m_MinBoneIndex = 0;
    for (const BoneInfluence& influence : m_Skin)
        for (int bone : influence.boneIndex)
        {
            m_MaxBoneIndex = std::max(m_MaxBoneIndex, bone);
            m_MinBoneIndex = std::min(m_MinBoneIndex, bone);
        }
}

// Gives one box per bind pose, around the vertices that bone influences, each taken through the
// bone's own bind pose first.
const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    // A filled cache has one box per bind pose, so a differing size asks for a rebuild. A mesh
    // without bind poses matches at once and returns an empty array.
    if (m_CachedBonesAABB.size() == m_BindPose.size())
        return m_CachedBonesAABB;
    m_CachedBonesAABB.clear();
    // Bones that no vertex uses keep the empty box, so readers have to expect boxes that enclose
    // nothing.
    m_CachedBonesAABB.resize_initialized(m_BindPose.size(), EmptyBox());
    const StrideIterator<Vector3f> positions = GetChannelBegin<Vector3f>(kShaderChannelVertex);
    if (positions.IsNull())
        return m_CachedBonesAABB;
    const int bindPoseCount = static_cast<int>(m_BindPose.size());
    const size_t vertices = std::min<size_t>(m_Skin.size(), GetVertexCount());
    for (size_t vertex = 0; vertex < vertices; ++vertex)
        for (int j = 0; j < 4; ++j)
        {
            const int bone = m_Skin[vertex].boneIndex[j];
            // Bind poses set after the weights may be fewer than the bones they name.
            if (m_Skin[vertex].weight[j] > 0.0F && bone >= 0 && bone < bindPoseCount)
                m_CachedBonesAABB[bone].Encapsulate(
                    m_BindPose[bone].MultiplyPoint3(positions[vertex]));
        }
    return m_CachedBonesAABB;
}

// --- whole mesh ----------------------------------------------------------------------------

void Mesh::Clear()
{
    WaitOnRenderThreadUse();
    // Read before the vertex data is swapped away. Afterwards the mask would no longer name the
    // lost channels, and SetChannelsDirty would not raise the vertex flag for them.
    const uint32_t oldChannels = GetAvailableChannels();
    m_SubMeshes.clear();
    // One empty sub-mesh stays, so sub-mesh 0 is valid for SetTriangles right after a clear.
    m_SubMeshes.push_back(SubMesh());
    m_IndexBuffer.clear();
    if (GetVertexCount() > 0)
    {
        // The swap hands the old vertex data to a local whose lifetime ends with this block.
        VertexData empty;
        m_VertexData.swap(empty);
    }
    m_Skin.clear();
    ClearSkinCache();
    SetChannelsDirty(oldChannels, true);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& transform)
{
    // Tangents are left out of the copy. The source's streams go to the resize along with the
    // reduced mask.
    const uint32_t channels = source.GetAvailableChannels() & ~uint32_t(kShaderChannelsTangent);
    const uint32_t count = source.GetVertexCount();
    ResizeVertices(count, channels, source.GetVertexData().GetStreams());
    if (HasChannel(kShaderChannelVertex))
    {
        StrideIterator<Vector3f> to = GetChannelBegin<Vector3f>(kShaderChannelVertex);
        StrideIterator<Vector3f> from = source.GetChannelBegin<Vector3f>(kShaderChannelVertex);
        for (uint32_t i = 0; i < count; ++i)
            to[i] = transform.MultiplyPoint3(from[i]);
    }
    if (HasChannel(kShaderChannelNormal))
    {
        // Normals take the inverse transpose so that they stay perpendicular to the surface under
        // uneven scale: with scale (2, 1, 1) the direction (1, 1, 0) becomes (0.5, 1, 0), about
        // (0.447, 0.894, 0) once normalised.
        Matrix3x3f normalMatrix(transform);
        normalMatrix.InvertTranspose();
        StrideIterator<Vector3f> to = GetChannelBegin<Vector3f>(kShaderChannelNormal);
        StrideIterator<Vector3f> from = source.GetChannelBegin<Vector3f>(kShaderChannelNormal);
        for (uint32_t i = 0; i < count; ++i)
            to[i] = NormalizeSafe(normalMatrix.MultiplyVector3(from[i]));
    }
    // Only channels the transform does not affect go through the plain copy. Positions and normals
    // were written above, and including them here would overwrite the transformed values.
    const uint32_t copied =
        channels & (kShaderChannelsTexCoord0 | kShaderChannelsTexCoord1 | kShaderChannelsColor);
    ComponentInfo from[kShaderChannelCount];
    ComponentInfo to[kShaderChannelCount];
    // Each mesh's layout is read after the resize, since the target's channels may have moved in
    // it.
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        from[channel] = source.GetVertexData().GetChannel(channel);
        to[channel] = m_VertexData.GetChannel(channel);
    }
    if (count != 0)
        CopyChannels(source.GetVertexData().GetDataPtr(), count, from, m_VertexData.GetDataPtr(),
                     to, copied);
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_Skin = source.m_Skin;
    m_LocalAABB = source.m_LocalAABB;
    SetChannelsDirty(channels, true);
    ClearSkinCache();
}
