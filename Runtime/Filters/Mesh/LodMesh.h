#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class IntermediateRenderer;
class MessageIdentifier;
class VBO;

// One run of a mesh's shared index buffer, drawn as a triangle list or strip, with the range of
// vertices and the bounds its indices reach. Sub-mesh i+1 starts where sub-mesh i ends.
struct SubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    // Non-zero: the indices form a strip.
    uint32_t isTriStrip = 0;
    // The non-degenerate triangles.
    uint32_t triangleCount = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(isTriStrip, "isTriStrip");
        transfer.Transfer(triangleCount, "triangleCount");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
    }
    static const char* GetTypeString() { return "SubMesh"; }
};

// The four bones that move one vertex and their weights.
struct BoneInfluence
{
    float weight[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    int boneIndex[4] = {0, 0, 0, 0};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        static const char* const kBones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]",
                                              "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(weight[i], kWeights[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(boneIndex[i], kBones[i]);
    }
    static const char* GetTypeString() { return "BoneInfluence"; }
};

// The first two influences, their weights scaled to sum to 1.
struct BoneInfluence2
{
    float weight[2];
    int boneIndex[2];
};

template <>
struct IsMemoryImageType<SubMesh> : std::true_type
{
};
template <>
struct IsMemoryImageType<BoneInfluence> : std::true_type
{
};
static_assert(sizeof(SubMesh) == 48 && sizeof(BoneInfluence) == 32, "stored as memory images");

// The geometry asset: vertices with up to six channels, sub-meshes over one 16-bit index buffer,
// bone influences and bind poses, bounds, an optional compressed stored form, and the device
// vertex buffer renderers draw from. Every change notifies the users (filters, renderers,
// colliders) and marks the device buffer for a refill on the next draw that asks for it.
// Geometry read from a file is checked before anything uses it: a record whose ranges, indices,
// sizes or bone indices do not fit is refused with an error and leaves the mesh empty. Main
// thread only, but for reading and AwakeFromLoadThreaded on the loading thread.
class Mesh : public NamedObject
{
    REGISTER_DERIVED_CLASS(Mesh, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef dynamic_array<uint8_t> IndexContainer;
    typedef dynamic_array<SubMesh> SubMeshContainer;
    typedef dynamic_array<Matrix4x4f> MatrixContainer;
    typedef dynamic_array<BoneInfluence> BoneInfluenceContainer;
    typedef List<ListNode<Object>> ObjectUserList;
    typedef List<ListNode<IntermediateRenderer>> IntermediateUserList;

    // Options of SetTrianglesComplex.
    enum
    {
        k16BitIndices = 1,
        kStrip = 2,
        kRebuildCollisionTriangles = 4,
        kDontAssignIndices = 8,
        kDontCalculateSubMeshRange = 16,
    };
    enum IntermediateNotify
    {
        kMeshDeleted = 0,
        kBoundsChanged = 1,
    };

    Mesh(MemLabelId label, ObjectCreationMode mode);
    ~Mesh() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The mesh `owner` may edit without touching the shared asset: `shared` itself when the
    // owner already owns it, else a new copy named "<name> Instance" (or a new empty mesh named
    // after the owner).
    static Mesh* GetInstantiatedMesh(Mesh* shared, Object& owner);
    int GetOwnerInstanceID() const { return m_Owner; }

    void WaitOnRenderThreadUse();
    void SetIsInUseByDevice() { m_InUseByDevice = true; }
    void NotifyObjectUsers(const MessageIdentifier& message);
    void NotifyIntermediateUsers(IntermediateNotify notification);
    void AddObjectUser(ListNode<Object>& node) { m_ObjectUsers.push_back(node); }
    void AddIntermediateUser(ListNode<IntermediateRenderer>& node);

    // --- accessors ----------------------------------------------------------------------------
    const VertexData& GetVertexData() const { return m_VertexData; }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    bool HasChannel(ShaderChannel channel) const { return m_VertexData.HasChannel(channel); }
    int GetSubMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(int index) const { return m_SubMeshes[index]; }
    uint32_t GetTotalndexCount() const { return static_cast<uint32_t>(m_IndexBuffer.size() / 2); }
    const IndexContainer& GetIndexBuffer() const { return m_IndexBuffer; }
    const uint16_t* GetSubMeshBuffer16(int index) const;
    int GetTriangleCount() const;
    const AABB& GetBounds() const { return m_LocalAABB; }
    const MatrixContainer& GetBindposes() const { return m_BindPose; }
    const BoneInfluenceContainer& GetSkin() const { return m_Skin; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }
    const ObjectUserList& GetObjectUsers() const { return m_ObjectUsers; }
    VBO* GetSharedVBOPointer() const { return m_VBO; }
    uint32_t GetChannelsInVBO() const { return m_ChannelsInVBO; }
    bool AreVerticesDirty() const { return m_VerticesDirty; }
    bool AreIndicesDirty() const { return m_IndicesDirty; }
    CollisionMeshData& GetCollisionMeshData() { return m_CollisionMesh; }
    const CollisionMeshData& GetCollisionMeshData() const { return m_CollisionMesh; }
    // The physics meshes shared by the mesh colliders of unscaled objects, cooked on the first
    // request; null when the mesh cannot be cooked. Released with the mesh.
    physicskit::TriangleMesh* GetSharedNxMesh() { return m_CollisionMesh.GetSharedNxMesh(*this); }
    physicskit::ConvexMesh* GetSharedNxConvexMesh()
    {
        return m_CollisionMesh.GetSharedNxConvexMesh(*this);
    }

    template <class T>
    StrideIterator<T> GetChannelBegin(ShaderChannel channel) const
    {
        return m_VertexData.MakeStrideIterator<T>(channel);
    }
    template <class T>
    StrideIterator<T> GetChannelEnd(ShaderChannel channel) const
    {
        return m_VertexData.MakeEndIterator<T>(channel);
    }

    // --- change primitives --------------------------------------------------------------------
    // Returns the channels added; new vertices and channels are not initialised.
    uint32_t ResizeVertices(uint32_t vertexCount, uint32_t channels,
                            const StreamInfo* streams = nullptr);
    // Only adds channels (at the current count); a mask that removes some changes nothing.
    uint32_t FormatVertices(uint32_t channels);
    // Drops the channel and its data from the layout; the mesh's users are told.
    void RemoveChannel(ShaderChannel channel);
    void InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channels);
    void SetChannelsDirty(uint32_t vertexChannelsChanged, bool indicesChanged);
    void ClearSkinCache();

    // --- vertex attributes --------------------------------------------------------------------
    // Refused (with an error, nothing changed) while an index reaches past the new count.
    bool SetVertices(const Vector3f* data, uint32_t count);
    // Null or a count of 0 removes the channel.
    void SetNormals(const Vector3f* data, uint32_t count);
    void SetTangents(const Vector4f* data, uint32_t count);
    void SetUv(int uvIndex, const Vector2f* data, uint32_t count);
    void SetColors(const ColorRGBA32* data, uint32_t count);
    void SetColorsConverting(const ColorRGBAf* data, uint32_t count);
    void ExtractVertexArray(Vector3f* out) const;
    void ExtractNormalArray(Vector3f* out) const;
    void ExtractUvArray(int uvIndex, Vector2f* out) const;
    void ExtractColorArray(ColorRGBA32* out) const;
    void ExtractColorArrayConverting(ColorRGBAf* out) const;

    // --- indices and sub-meshes ---------------------------------------------------------------
    bool SetTrianglesComplex(const void* indices, uint32_t count, int subMesh, int options);
    bool SetTriangles(const uint16_t* indices, uint32_t count, int subMesh, bool isStrip);
    bool SetTriangles(const uint32_t* indices, uint32_t count, int subMesh, bool isStrip);
    void SetSubMeshCount(uint32_t count);
    void GetTriangles(dynamic_array<uint32_t>& out) const;
    void GetTriangles(dynamic_array<uint32_t>& out, int subMesh) const;
    void AppendTriangles(dynamic_array<uint32_t>& out, int subMesh) const;
    void GetStrips(dynamic_array<uint32_t>& out, int subMesh) const;
    bool ExtractTriangle(uint32_t triangleIndex, uint32_t out[3]) const;
    void OptimizeDeprecated();
    void RecalculateNormals();

    // --- bounds -------------------------------------------------------------------------------
    void SetBounds(const AABB& bounds);
    void RecalculateBounds();
    void RecalculateSubmeshBounds(int subMesh);
    void UpdateSubMeshVertexRange(int subMesh);

    // --- skinning data ------------------------------------------------------------------------
    // Refuses a count other than the vertex count and bone indices outside the bind poses.
    bool SetBoneWeights(const BoneInfluence* data, uint32_t count);
    void SetBindposes(const Matrix4x4f* data, uint32_t count);
    // Null without influences or for a count other than 1, 2 or 4.
    const void* GetSkinInfluence(int bonesPerVertex);
    // The largest and the smallest bone index over all four slots of all influences, weights
    // ignored; 0 without influences. Cached.
    int GetMaxBoneIndex();
    int GetMinBoneIndex();
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();

    // --- whole mesh ---------------------------------------------------------------------------
    void Clear();
    void CopyTransformed(const Mesh& source, const Matrix4x4f& transform);

    // --- device buffer ------------------------------------------------------------------------
    void InitVertexBufferData(uint32_t wantedChannels);
    void GetVertexBufferData(VertexBufferData& out, uint32_t wantedChannels,
                             uint32_t& missingChannels);
    void GetIndexBufferData(IndexBufferData& out);
    // Null without indices or without a device buffer.
    VBO* GetSharedVBO(uint32_t wantedChannels, uint32_t& missingChannels);
    bool CopyToVBO(uint32_t wantedChannels, uint32_t& missingChannels, VBO& vbo);

    // For the code that fills a mesh wholesale: the compressed stored form it decompresses into,
    // the combiner.
    IndexContainer& GetIndexBufferForDecompression() { return m_IndexBuffer; }
    SubMeshContainer& GetSubMeshesForCombining() { return m_SubMeshes; }
    MatrixContainer& GetBindposesForDecompression() { return m_BindPose; }
    BoneInfluenceContainer& GetSkinForDecompression() { return m_Skin; }

private:
    // After reading: refuses geometry that does not fit together, leaving the mesh empty.
    void ValidateLoadedGeometry();
    bool FindLoadedGeometryFault(const char** fault) const;
    void DropGeometry();
    void RecalculateSubMeshBoundsInternal(int subMesh);
    void CacheBoneIndexRange();
    void NotifyBoundsChanged();
    bool IndicesReachPast(uint32_t vertexCount) const;
    // Resizes sub-mesh i's run of the index buffer and moves the later runs.
    void ResizeSubMeshIndices(int subMesh, uint32_t count);
    template <class Source, class Element>
    bool SetChannelData(ShaderChannel channel, const Source* data, uint32_t count,
                        const char* name);

    VertexData m_VertexData;
    uint8_t m_MeshCompression;
    int m_MeshUsageFlags;
    IndexContainer m_IndexBuffer;
    SubMeshContainer m_SubMeshes;
    MatrixContainer m_BindPose;
    dynamic_array<MinMaxAABB> m_CachedBonesAABB;
    BoneInfluenceContainer m_Skin;
    dynamic_array<BoneInfluence2> m_CachedSkin2;
    dynamic_array<int> m_CachedSkin1;
    // -1 until the range is cached.
    int m_MaxBoneIndex;
    int m_MinBoneIndex;
    AABB m_LocalAABB;
    CollisionMeshData m_CollisionMesh;
    ObjectUserList m_ObjectUsers;
    IntermediateUserList m_IntermediateUsers;
    bool m_InUseByDevice;
    int m_Owner;
    VBO* m_VBO;
    uint32_t m_ChannelsInVBO;
    uint32_t m_MissingChannelsInVBO;
    bool m_VerticesDirty;
    bool m_IndicesDirty;
};
