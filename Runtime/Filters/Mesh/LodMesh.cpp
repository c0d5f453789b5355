/*
 * Moves a mesh between its stored record and memory, checks what was read, and feeds the device
 * vertex buffer from it. On reading, Transfer fills the containers directly or through the
 * compressed record, then either validates the geometry or empties the mesh, and marks both device
 * buffers dirty. AwakeFromLoad must follow, because it creates the VBO that GetSharedVBO fills and
 * returns. GetSharedVBO refills it only when data is dirty, a new channel is asked for or the
 * vertex buffer was lost. Preparing vertex data can change the mesh's own channels, so pointers
 * handed to the device are taken after that step.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SafeListIterator.h"
#include "Runtime/Utilities/Word.h"

#include <string>

IMPLEMENT_CLASS(Mesh)

namespace
{
const int kMeshSerializedVersion = 6;

// A range past the vertices, or indices of the sub-mesh outside its range.
bool VertexRangeIsFaulty(const SubMesh& subMesh, const uint16_t* indices, uint32_t vertexCount)
{
    // The sum is made in 64 bits so that it cannot wrap: firstVertex 4294967295 with vertexCount 2
    // gives 4294967297 and is refused, where 32 bits would give 1 and pass.
    const uint64_t end = uint64_t(subMesh.firstVertex) + subMesh.vertexCount;
    if (end > vertexCount)
        return true;
    // Indices count from the start of the mesh's vertices, not of the range. With firstVertex 10
    // and vertexCount 5, end is 15 and only 10 to 14 pass. A sub-mesh without indices passes
    // whatever its range, as long as that lies inside the vertices.
    for (uint32_t i = 0; i < subMesh.indexCount; ++i)
        if (indices[i] < subMesh.firstVertex || indices[i] >= end)
            return true;
    return false;
}
} // namespace

template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kMeshSerializedVersion);
    transfer.Transfer(m_SubMeshes, "m_SubMeshes");
    // Has to come before the geometry: on reading, the value just read picks the branch below.
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Align();
    if (m_MeshCompression != 0)
    {
        // A compressed mesh stores its geometry in the compressed record only.
        IndexContainer indices(kMemVertexData);
        BoneInfluenceContainer skin(kMemGeometry);
        // These locals stand in for the mesh's own buffers, so both branches transfer the same
        // four fields. Writing stores them empty; on reading, what they receive is discarded. Bind
        // poses use the real member because the compressed record does not restore them.
        VertexData vertexData;
        transfer.Transfer(indices, "m_IndexBuffer");
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(m_BindPose, "m_BindPose");
        transfer.Transfer(vertexData, "m_VertexData");
    }
    else
    {
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer");
        transfer.Transfer(m_Skin, "m_Skin");
        transfer.Transfer(m_BindPose, "m_BindPose");
        transfer.Transfer(m_VertexData, "m_VertexData");
    }
    transfer.Align();

    // Transferred even for an uncompressed mesh, then with nothing compressed into it, so the
    // field is part of every record. Compress has to run before the transfer and Decompress after
    // it.
    CompressedMesh compressed;
    if constexpr (TransferFunction::IsWriting())
        if (m_MeshCompression != 0)
            compressed.Compress(*this, m_MeshCompression);
    transfer.Transfer(compressed, "m_CompressedMesh");
    const char* fault = nullptr;
    if constexpr (TransferFunction::IsReading())
        if (m_MeshCompression != 0 && !compressed.Decompress(*this, &fault))
            DropGeometry();

    transfer.Transfer(m_LocalAABB, "m_LocalAABB");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
    if constexpr (TransferFunction::IsReading())
    {
        // A null fault means the geometry was read directly or decompressed without complaint, and
        // both still need the range checks. Otherwise the mesh was already emptied above and only
        // the error remains to be reported.
        if (fault == nullptr)
            ValidateLoadedGeometry();
        else
            ErrorStringObjectID(
                Format("The mesh '%s' cannot be loaded: %s. It is left empty.", GetName(), fault),
                GetInstanceID());
        // The old buffers are gone: whatever the device buffer holds refers to them.
        m_VerticesDirty = true;
        m_IndicesDirty = true;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Mesh)

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_MeshCompression(0)
    , m_MeshUsageFlags(0)
    , m_IndexBuffer(kMemVertexData)
    , m_SubMeshes(kMemGeometry)
    , m_BindPose(kMemGeometry)
    , m_CachedBonesAABB(kMemGeometry)
    , m_Skin(kMemGeometry)
    , m_CachedSkin2(kMemGeometry)
    , m_CachedSkin1(kMemGeometry)
    , m_MaxBoneIndex(-1)
    , m_MinBoneIndex(0)
    , m_LocalAABB(AABB::zero)
    , m_InUseByDevice(false)
    , m_Owner(0)
    , m_VBO(nullptr)
    , m_ChannelsInVBO(0)
    , m_MissingChannelsInVBO(0)
    , m_VerticesDirty(true)
    , m_IndicesDirty(true)
{
    // A new mesh has one empty sub-mesh; DropGeometry returns to the same state.
    m_SubMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    WaitOnRenderThreadUse();
    // Users are told while the VBO and both user lists still exist; only afterwards is the buffer
    // deleted and are the lists cleared.
    NotifyObjectUsers(kDidDeleteMesh);
    NotifyIntermediateUsers(kMeshDeleted);
    if (m_VBO != nullptr)
        GetGfxDevice().DeleteVBO(m_VBO);
    m_ObjectUsers.clear();
    m_IntermediateUsers.clear();
}

void Mesh::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    m_CollisionMesh.AwakeFromLoadThreaded(*this);
}

void Mesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Without a device (the data builder, tests of the asset alone) there is nothing to fill.
    if (m_VBO == nullptr && GetGfxDevicePtr() != nullptr)
        m_VBO = GetGfxDevice().CreateVBO();
    // The cached influences and bone range may derive from the skin held before the load.
    ClearSkinCache();
    m_CollisionMesh.AwakeFromLoad(mode);
    // Fills the device buffer ahead of the first draw. Tangents are left out because
    // InitVertexBufferData would strip them anyway. Without a VBO the call returns null and does
    // nothing.
    uint32_t missing = 0;
    GetSharedVBO(GetAvailableChannels() & ~uint32_t(kShaderChannelsTangent), missing);
}

// --- loading checks ------------------------------------------------------------------------

bool Mesh::FindLoadedGeometryFault(const char** fault) const
{
    if (!m_VertexData.IsReadLayoutUsable(fault))
        return true;
    // This check precedes the ones that read indices, since GetSubMeshBuffer16 does no range check
    // of its own. A sub-mesh with firstByte 12 and indexCount 6 needs 12 + 12 = 24 bytes. An odd
    // firstByte would give a misaligned 16-bit pointer.
    const uint64_t indexBytes = m_IndexBuffer.size();
    for (const SubMesh& subMesh : m_SubMeshes)
        if (subMesh.firstByte % 2 != 0 ||
            uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2 > indexBytes)
        {
            *fault = "a sub-mesh reaches past the index buffer";
            return true;
        }
    if (IndicesReachPast(GetVertexCount()))
    {
        *fault = "an index is not below the vertex count";
        return true;
    }
    // Batching copies a sub-mesh's vertex range and rebases its indices on the range's start.
    for (size_t i = 0; i < m_SubMeshes.size(); ++i)
        if (VertexRangeIsFaulty(m_SubMeshes[i], GetSubMeshBuffer16(static_cast<int>(i)),
                                GetVertexCount()))
        {
            *fault = "a sub-mesh's vertex range reaches past the vertices or misses its indices";
            return true;
        }
    if (!m_Skin.empty() && m_Skin.size() != GetVertexCount())
    {
        *fault = "its bone influences do not match its vertex count";
        return true;
    }
    // All four slots are checked whatever their weight, so an unused slot must hold a valid index
    // too. With 3 bind poses, 0 to 2 pass; with none, any influence is refused.
    const int bindPoseCount = static_cast<int>(m_BindPose.size());
    for (const BoneInfluence& influence : m_Skin)
        for (int bone : influence.boneIndex)
            if (bone < 0 || bone >= bindPoseCount)
            {
                *fault = "a bone index is negative or not below the number of bind poses";
                return true;
            }
    return false;
}

void Mesh::ValidateLoadedGeometry()
{
    const char* fault = nullptr;
    if (FindLoadedGeometryFault(&fault))
    {
        ErrorStringObjectID(
            Format("The mesh '%s' cannot be loaded: %s. It is left empty.", GetName(), fault),
            GetInstanceID());
        DropGeometry();
        return;
    }
    // The device reads every channel with the vertex size as its stride: a record of several
    // streams, or of strides of its own, is laid out again in the default arrangement.
    if (!m_VertexData.HasDefaultArrangement())
        m_VertexData.Resize(GetVertexCount(), GetAvailableChannels(), VertexStreamDefault);
}

// Marks nothing dirty and tells no users. Both ways here run inside Transfer, which sets the dirty
// flags afterwards.
void Mesh::DropGeometry()
{
    // The swap hands the old vertex data to this local, which releases it on return.
    VertexData empty;
    m_VertexData.swap(empty);
    m_IndexBuffer.clear();
    m_SubMeshes.clear();
    m_SubMeshes.push_back(SubMesh());
    m_Skin.clear();
    m_LocalAABB = AABB::zero;
    ClearSkinCache();
}

// --- instances and users -------------------------------------------------------------------

Mesh* Mesh::GetInstantiatedMesh(Mesh* shared, Object& owner)
{
    if (shared != nullptr && shared->m_Owner == owner.GetInstanceID())
        return shared;
    // Only reports the problem; the copy is still made.
    if (!IsWorldPlaying())
        ErrorStringObjectID("Instantiating mesh due to calling MeshFilter.mesh during edit mode. "
                            "This will leak meshes. Please use MeshFilter.sharedMesh instead.",
                            owner.GetInstanceID());
    Mesh* copy =
        static_cast<Mesh*>(Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
    if (shared != nullptr)
    {
        // The name is set after the copy, which would otherwise overwrite it. The owner is not
        // among the transferred fields, so it is set by hand; without it the next call would copy
        // again.
        CopySerialized(*shared, *copy);
        copy->SetName((std::string(shared->GetName()) + " Instance").c_str());
        copy->m_Owner = owner.GetInstanceID();
        return copy;
    }
    // With nothing to copy from, the new mesh is reset and awoken here, which creates its VBO when
    // a device exists.
    copy->Reset();
    copy->SetName(owner.GetName());
    copy->m_Owner = owner.GetInstanceID();
    copy->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return copy;
}

void Mesh::WaitOnRenderThreadUse()
{
    // The device runs on this thread: once a call returns it is done with the mesh's data.
    m_InUseByDevice = false;
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    for (SafeListIterator<Object> user(m_ObjectUsers); user.Next();)
    {
        MessageData data;
        Vektu::SendMessageDirect(*user->GetData(), message, data);
    }
}

void Mesh::NotifyIntermediateUsers(IntermediateNotify notification)
{
    for (SafeListIterator<IntermediateRenderer> user(m_IntermediateUsers); user.Next();)
    {
        // Any value other than kMeshDeleted is delivered as a bounds change, so a new notification
        // needs its own branch.
        if (notification == kMeshDeleted)
            user->GetData()->OnMeshDeleted();
        else
            user->GetData()->OnMeshBoundsChanged();
    }
}

void Mesh::AddIntermediateUser(ListNode<IntermediateRenderer>& node)
{
    m_IntermediateUsers.push_back(node);
}

// --- accessors -----------------------------------------------------------------------------

const uint16_t* Mesh::GetSubMeshBuffer16(int index) const
{
    // firstByte is an offset in bytes and is added before the cast: 12 leads to the seventh index.
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[index].firstByte);
}

int Mesh::GetTriangleCount() const
{
    int count = 0;
    for (const SubMesh& subMesh : m_SubMeshes)
        count += static_cast<int>(subMesh.triangleCount);
    return count;
}

// --- device buffer -------------------------------------------------------------------------

void Mesh::InitVertexBufferData(uint32_t wantedChannels)
{
    // Removes tangents from the mesh itself, not just from the upload. ResizeVertices does it
    // because FormatVertices can only add channels.
    if (HasChannel(kShaderChannelTangent))
    {
        NotifyObjectUsers(kDidModifyMesh);
        ResizeVertices(GetVertexCount(),
                       GetAvailableChannels() & ~uint32_t(kShaderChannelsTangent));
    }
    // Only colours and the second UV set are filled with defaults. If normals and colours are
    // wanted and the mesh has neither, needed holds colours alone and normals are later reported
    // missing.
    const uint32_t needed = wantedChannels & ~GetAvailableChannels() &
                            (kShaderChannelsColor | kShaderChannelsTexCoord1);
    if (needed != 0)
    {
        FormatVertices(GetAvailableChannels() | needed);
        // FormatVertices leaves new channels uninitialised, so this must follow before the data is
        // used.
        InitChannelsToDefault(0, GetVertexCount(), needed);
    }
}

void Mesh::GetVertexBufferData(VertexBufferData& out, uint32_t wantedChannels,
                               uint32_t& missingChannels)
{
    // Must run before any pointer or stride is read, since it can lay the vertex data out again.
    InitVertexBufferData(wantedChannels);
    std::memset(&out, 0, sizeof(out));
    out.stride = static_cast<int>(m_VertexData.GetVertexSize());
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        out.streams[stream] = m_VertexData.GetStream(stream);
    out.vertexCount = static_cast<int>(GetVertexCount());
    out.channelFormats[kShaderChannelColor] = 7;
    // Taken after the defaults were added, so those channels count as present. Absent channels
    // keep the zeros from the memset.
    const uint32_t present = wantedChannels & GetAvailableChannels();
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((present & (1u << channel)) == 0)
            continue;
        const ComponentInfo& info = m_VertexData.GetChannel(channel);
        out.channel[channel] = m_VertexData.GetDataPtr() + info.offset;
        out.channelStrides[channel] = static_cast<int>(info.stride);
    }
    // Wanting positions, normals and tangents from a mesh with positions only reports normals and
    // tangents. Positions are never reported.
    missingChannels = (wantedChannels & ~present) | (wantedChannels & kShaderChannelsTangent);
    missingChannels &= ~uint32_t(kShaderChannelsVertex);
}

void Mesh::GetIndexBufferData(IndexBufferData& out)
{
    // Points into the mesh's own buffer, so it holds only until the indices change.
    out.indices = m_IndexBuffer.data();
    out.indexSize = 2;
    out.count = static_cast<int>(GetTotalndexCount());
}

VBO* Mesh::GetSharedVBO(uint32_t wantedChannels, uint32_t& missingChannels)
{
    // Leaves missingChannels unwritten, so callers should set it beforehand, as AwakeFromLoad
    // does.
    if (m_IndexBuffer.empty() || m_VBO == nullptr)
        return nullptr;
    // Channels accumulate, so renderers with different needs do not force refills in turn: after
    // one asks for normals and another for UVs, the buffer serves both.
    const uint32_t all = wantedChannels | m_ChannelsInVBO;
    const bool lost = m_VBO->IsVertexBufferLost();
    if (!m_VerticesDirty && !m_IndicesDirty && all == m_ChannelsInVBO && !lost)
    {
        missingChannels = m_MissingChannelsInVBO & wantedChannels;
        return m_VBO;
    }
    VertexBufferData vertices;
    // Runs even when only indices are dirty, as it also works out the missing channels.
    GetVertexBufferData(vertices, all, missingChannels);
    if (m_VerticesDirty || all != m_ChannelsInVBO || lost)
        m_VBO->UpdateVertexData(vertices);
    IndexBufferData indices;
    GetIndexBufferData(indices);
    if (m_IndicesDirty)
        m_VBO->UpdateIndexData(indices);
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    // Records what was asked for, including channels the mesh lacks, so repeating such a request
    // takes the early return. The missing set is kept whole and cut down to each caller's
    // channels.
    m_ChannelsInVBO = all;
    m_MissingChannelsInVBO = missingChannels;
    missingChannels &= wantedChannels;
    return m_VBO;
}

bool Mesh::CopyToVBO(uint32_t wantedChannels, uint32_t& missingChannels, VBO& vbo)
{
    if (m_IndexBuffer.empty())
        return false;
    // Uploads everything on each call and leaves the shared buffer's dirty flags and channel
    // record alone, though gathering the data can still change the mesh's channels.
    VertexBufferData vertices;
    GetVertexBufferData(vertices, wantedChannels, missingChannels);
    vbo.UpdateVertexData(vertices);
    IndexBufferData indices;
    GetIndexBufferData(indices);
    vbo.UpdateIndexData(indices);
    return true;
}
