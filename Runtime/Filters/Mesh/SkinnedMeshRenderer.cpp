/*
 * Skins meshes to their bones, keeps their bounds and draws them. Visibility decides which
 * renderers sit on gActiveSkinnedMeshes; UpdateAllSkinnedMeshes walks that list, lets PrepareSkin
 * fill a job per renderer and passes the jobs to the device. Renderers with a cloth in a playing
 * world get a pass of their own into processor memory, which goes to the cloth, and
 * UploadSkinnedClothes copies that memory into the vertex buffers. Render draws from the vertex
 * buffer and skins on the spot when the buffer cannot be used as it is.
 */
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/VBO.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <new>

IMPLEMENT_CLASS_HAS_INIT(SkinnedMeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

namespace
{
// Holds the renderers that are active, enabled and seen by a camera, linked through their own
// m_ActiveNode; UpdateVisibleSkinnedMeshQueue adds them.
List<ListNode<SkinnedMeshRenderer>> gActiveSkinnedMeshes;
// The renderers the last pass prepared, in the order they were skinned.
std::vector<SkinnedMeshRenderer*> gSkins;

// Per-frame room for count elements: inside the object up to kInline of them, past that from the
// skinning temporaries, so that ordinary sizes never touch the allocator.
template <class T, int kInline, int kAlignment>
class SkinningTempArray
{
public:
    // The elements are raw memory: no constructor runs, so the user must write an element before
    // reading it.
    explicit SkinningTempArray(int count)
        : m_Data(count <= kInline ? reinterpret_cast<T*>(m_Inline)
                                  : static_cast<T*>(VEKTU_MALLOC_ALIGNED(
                                        kMemSkinningTemp, sizeof(T) * count, kAlignment)))
    {
    }
    ~SkinningTempArray()
    {
        // The address tells which storage is in use; the inline room must not reach the allocator.
        if (m_Data != reinterpret_cast<T*>(m_Inline))
            VEKTU_FREE(kMemSkinningTemp, m_Data);
    }
    // A copy would point into the other object's inline room, or free the same block twice.
    SkinningTempArray(const SkinningTempArray&) = delete;
    SkinningTempArray& operator=(const SkinningTempArray&) = delete;

    T* Get() { return m_Data; }

private:
    alignas(kAlignment) unsigned char m_Inline[sizeof(T) * kInline];
    T* m_Data;
};

// 31 matrices of 64 bytes take 1984 bytes of stack; a skeleton with 32 bones goes to the allocator
// in UpdateTransformInfo.
const int kInlineTransformPoses = 31;
const int kInlineSkinningPoses = 30;
const int kInlineJobs = 31;

// The bytes of the channels before the given one, in vertex order, among those present.
int BytesBeforeChannel(uint32_t channels, int channel)
{
    // An absent channel adds nothing: with a 12-byte position and a 12-byte normal before it, a
    // channel starts at 24, and without the normal at 12.
    int bytes = 0;
    for (int before = 0; before < channel; ++before)
        if ((channels & (1u << before)) != 0)
            bytes += VBO::GetChannelByteSize(before);
    return bytes;
}

bool HasWorldPlayingCloth(const SkinnedMeshRenderer& renderer)
{
    // Decides which pass a renderer belongs to. While the world is not playing, a renderer with a
    // cloth is skinned in the frame pass like the others.
    return renderer.GetAttachedCloth() != nullptr && IsWorldPlaying();
}
} // namespace

// The box starts dirty, so the first UpdateTransformInfo that needs it derives it from the bones.
// The skin buffer is made when skinning first asks for one.
SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererSkinnedMesh, label, mode)
    , m_CachedMesh(nullptr)
    , m_AABB(AABB::zero)
    , m_Quality(0)
    , m_UpdateWhenOffscreen(false)
    , m_DirtyAABB(true)
    , m_SeenByCamera(false)
    , m_SkinBuffer(nullptr)
    , m_ProcessorSkinBuffer(kMemDynamicArray)
    , m_PreparedChannels(0)
    , m_MissingChannels(0)
    , m_MeshChanged(false)
    , m_JustBecameVisible(false)
    , m_AttachedCloth(nullptr)
    , m_MeshNode(this)
    , m_ActiveNode(this)
{
}

// The last pass's list outlives the frame (the cloth upload reads it in the next one), so a
// renderer destroyed in between must leave it.
SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    if (m_SkinBuffer != nullptr)
        GetGfxDevice().DeleteVBO(m_SkinBuffer);
    gSkins.erase(std::remove(gSkins.begin(), gSkins.end(), this), gSkins.end());
}

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_Animation",
                                "m_DisableAnimationWhenOffscreen");
    gSkins.reserve(8);
    using Vektu::GameObject;
    // Messages reach the handlers as static functions with an untyped receiver, which they cast
    // back themselves.
    GameObject::RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kBecameVisible,
                                       &SkinnedMeshRenderer::OnBecameVisible, 0);
    GameObject::RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kBecameInvisible,
                                       &SkinnedMeshRenderer::OnBecameInvisible, 0);
    GameObject::RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kDidDeleteMesh,
                                       &SkinnedMeshRenderer::OnDidDeleteMesh, 0);
    GameObject::RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kDidModifyMesh,
                                       &SkinnedMeshRenderer::OnDidModifyMesh, 0);
}

void SkinnedMeshRenderer::OnDidDeleteMesh(void* receiver, int, MessageData&)
{
    // The receiver is cast to Object first, since that is the type behind the untyped pointer.
    // Clearing the pointer makes Render and PrepareSkin stop early instead of reading a deleted
    // mesh.
    static_cast<SkinnedMeshRenderer*>(static_cast<Object*>(receiver))->m_CachedMesh = nullptr;
}

void SkinnedMeshRenderer::OnDidModifyMesh(void* receiver, int, MessageData&)
{
    // Just a flag: the new vertices are copied by the next PrepareSkin that uses the buffer, and
    // Render skins at once while it is set.
    static_cast<SkinnedMeshRenderer*>(static_cast<Object*>(receiver))->m_MeshChanged = true;
}

void SkinnedMeshRenderer::OnBecameVisible(void* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(static_cast<Object*>(receiver))->BecameVisible();
}

void SkinnedMeshRenderer::OnBecameInvisible(void* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(static_cast<Object*>(receiver))->BecameInvisible();
}

// --- object slots ----------------------------------------------------------------------------

void SkinnedMeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Skinning and bone bounds read m_CachedMesh and not m_Mesh, so the loaded reference is
    // resolved before the renderer can be queued.
    UpdateCachedMesh();
    UpdateVisibleSkinnedMeshQueue(IsActive());
    TransformChanged();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    // 0 means that the number of bones per vertex follows the quality settings.
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB::zero;
}

void SkinnedMeshRenderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Leaves the list directly, whatever IsActive and the visibility flag say, so that a later
    // pass does not find the renderer.
    m_ActiveNode.RemoveFromList();
}

// --- mesh, bones, quality --------------------------------------------------------------------

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    // Resolves the stored reference, which can differ from m_CachedMesh until UpdateCachedMesh
    // runs.
    return m_Mesh;
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    // An unchanged mesh keeps its place among the users and is not copied into the buffer again.
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    m_MeshChanged = true;
    SetTransformInfoDirty();
    BoundsChanged();
    // The node can be in one list at a time, so it leaves the old mesh's users before it joins the
    // new one's. Without a mesh it stays in no list.
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode);
}

Transform& SkinnedMeshRenderer::GetActualRootBone()
{
    // Falls back to the renderer's own transform when the root bone is unset or cannot be
    // resolved.
    if (Transform* root = m_RootBone)
        return *root;
    return GetTransform();
}

// Before the main data's managers exist the level a new quality manager starts with counts.
int SkinnedMeshRenderer::GetBonesPerVertexCount() const
{
    // The renderer's own setting wins over the quality level; 0 passes the choice on.
    if (m_Quality != 0)
        return m_Quality;
    if (const QualitySettings* settings = GetQualitySettingsPtr())
        return settings->GetCurrent().blendWeights;
    return QualitySettings::GetDefaultQualitySettings()[QualitySettings::kDefaultQualityLevel]
        .blendWeights;
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    UpdateManagerState(IsActive());
    // The switch changes where the box comes from, the moved bone boxes or the stored m_AABB, so
    // the old bounds no longer hold.
    BoundsChanged();
}

void SkinnedMeshRenderer::GetSkinnedMeshLocalAABB(AABB& result)
{
    // The world box itself is not used. The call comes before the read because UpdateTransformInfo
    // fills both m_TransformInfo and a dirty m_AABB.
    AABB world;
    GetWorldAABB(world);
    result = m_UpdateWhenOffscreen ? m_TransformInfo.localAABB : m_AABB;
}

void SkinnedMeshRenderer::SetLocalAABB(const AABB& bounds)
{
    m_AABB = bounds;
    // Keeps UpdateTransformInfo from replacing the given box with one derived from the bones.
    m_DirtyAABB = false;
}

// --- bone poses ------------------------------------------------------------------------------

bool SkinnedMeshRenderer::CalculateAnimatedPoses(Matrix4x4f* poses, int count)
{
    // False when no bone resolves, which includes a count of 0; callers then drop the poses.
    bool anyResolved = false;
    for (int bone = 0; bone < count; ++bone)
    {
        Transform* transform = m_Bones[bone];
        if (transform == nullptr)
        {
            // A missing bone still fills its slot, since the stored bone indices select poses by
            // position.
            poses[bone] = Matrix4x4f::identity;
            continue;
        }
        poses[bone] = transform->GetLocalToWorldMatrix();
        anyResolved = true;
    }
    return anyResolved;
}

bool SkinnedMeshRenderer::CalculateAnimatedPoses(const Matrix4x4f& base, Matrix4x4f* poses,
                                                 int count)
{
    if (!CalculateAnimatedPoses(poses, count))
        return false;
    // Works in place: the poses are both input and output, and turn from bone-to-world into
    // bone-to-base matrices. No bind poses take part, as the bone boxes are already in bone space.
    MultiplyMatrixArrayWithBase4x4REF(&base, poses, nullptr, poses, count);
    return true;
}

bool SkinnedMeshRenderer::CalculateSkinningMatrices(const Matrix4x4f& base, Matrix4x4f* out,
                                                    int count)
{
    SkinningTempArray<Matrix4x4f, kInlineSkinningPoses, 32> poses(count);
    if (!CalculateAnimatedPoses(poses.Get(), count))
        return false;
    const Mesh* mesh = m_CachedMesh;
    // With fewer bind poses than bones a null array is passed, so that the multiplication does not
    // read past their end.
    const bool hasBindposes =
        mesh != nullptr && static_cast<int>(mesh->GetBindposes().size()) >= count && count > 0;
    // Each result takes a vertex from mesh space through its bind pose into the bone, on to the
    // world by the bone's pose, and into the space of base.
    MultiplyMatrixArrayWithBase4x4REF(
        &base, poses.Get(), hasBindposes ? mesh->GetBindposes().data() : nullptr, out, count);
    return true;
}

// A mesh whose bones influence no vertex has no box of its own to offer.
bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* poses, MinMaxAABB& result)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return false;
    const int boneCount = static_cast<int>(m_Bones.size());
    const dynamic_array<MinMaxAABB>& boneBounds = mesh->GetCachedBonesBounds();
    // The boxes are matched to bones by index, so a different count, or a vertex that names a bone
    // beyond the array, rules them out.
    if (static_cast<int>(boneBounds.size()) != boneCount || mesh->GetMaxBoneIndex() >= boneCount)
        return false;
    MinMaxAABB enclosing;
    for (int bone = 0; bone < boneCount; ++bone)
    {
        // A bone that moves no vertex has an invalid box and must not stretch the result.
        if (!boneBounds[bone].IsValid())
            continue;
        AABB moved;
        TransformAABB(AABB::FromMinMaxAABB(boneBounds[bone]), poses[bone], moved);
        enclosing.Encapsulate(moved);
    }
    if (!enclosing.IsValid())
        return false;
    // Written on success alone; on a false return the caller's box is untouched.
    result = enclosing;
    return true;
}

// --- transform and bounds --------------------------------------------------------------------

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform& root = GetActualRootBone();
    Vector3f position;
    Quaternionf rotation;
    const TransformType type = root.GetPositionAndRotationWithTransformType(position, rotation);
    TransformInfo& info = m_TransformInfo;
    // Scale stays out of the matrix, and invScale is 1, because the skinned vertices already carry
    // it: PrepareSkin moves them into the root's space without scale.
    info.worldMatrix.SetTR(position, rotation);
    // Blended normals lose their length, so every blend asks for renormalisation.
    info.transformType = (type & kTransformOddNegativeScale) |
                         (GetBonesPerVertexCount() != 1 ? kTransformNonUniformScale : 0);
    info.invScale = 1.0F;

    const int boneCount = static_cast<int>(m_Bones.size());
    SkinningTempArray<Matrix4x4f, kInlineTransformPoses, 16> poses(boneCount);
    MinMaxAABB boneBox;
    // These poses lead to world space, so the box is a world box first and is then taken back into
    // the root's scale-free space.
    if (m_UpdateWhenOffscreen && CalculateAnimatedPoses(poses.Get(), boneCount) &&
        CalculateBoneBasedBounds(poses.Get(), boneBox))
    {
        info.worldAABB = AABB::FromMinMaxAABB(boneBox);
        InverseTransformAABB(info.worldAABB, position, rotation, info.localAABB);
        return;
    }
    // Here the poses are taken relative to the root with its scale, which gives a box in root
    // space that stays valid as the root moves. When the bones give no box the flag stays set, and
    // the next call tries again.
    if (m_DirtyAABB)
    {
        if (CalculateAnimatedPoses(root.GetWorldToLocalMatrix(), poses.Get(), boneCount) &&
            CalculateBoneBasedBounds(poses.Get(), boneBox))
            SetLocalAABB(AABB::FromMinMaxAABB(boneBox));
        else
            m_AABB = AABB::zero;
    }
    // m_AABB is in the root's scaled space while worldMatrix has no scale, so the local box has to
    // absorb it: with a root scale of 2, extents of 1 become 2 in localAABB.
    if ((type & (kTransformUniformScale | kTransformNonUniformScale)) != 0)
    {
        const Matrix4x4f full = root.GetLocalToWorldMatrix();
        TransformAABB(m_AABB, full, info.worldAABB);
        Matrix4x4f toLocal;
        toLocal.SetTRInverse(position, rotation);
        toLocal *= full;
        TransformAABB(m_AABB, toLocal, info.localAABB);
        return;
    }
    // Without scale the two local spaces are the same and the stored box serves unchanged.
    info.localAABB = m_AABB;
    TransformAABB(m_AABB, position, rotation, info.worldAABB);
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    const bool active = IsActive();
    // Compares the instance ID, so the root bone is not resolved just to learn whether one is set.
    // With a separate root or live bounds, the box can move although this object's own transform
    // did not.
    if (GetEnabled() && active && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        UpdateManagerState(true);
        TransformChanged();
    }
    UpdateVisibleSkinnedMeshQueue(active);
    Super::UpdateRenderer();
}

// --- visibility ------------------------------------------------------------------------------

void SkinnedMeshRenderer::UpdateVisibleSkinnedMeshQueue(bool active)
{
    const bool belongs = active && GetEnabled() && m_SeenByCamera;
    // Returning when nothing changes keeps the node from being inserted twice.
    if (belongs == m_ActiveNode.IsInList())
        return;
    if (belongs)
        gActiveSkinnedMeshes.push_back(m_ActiveNode);
    else
        m_ActiveNode.RemoveFromList();
}

void SkinnedMeshRenderer::BecameVisible()
{
    // Set before the queue update, which reads it.
    m_SeenByCamera = true;
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        SetTransformInfoDirty();
    UpdateVisibleSkinnedMeshQueue(IsActive());
    // The renderer may be drawn before a pass has skinned it, and its buffer may hold an old pose;
    // the flag makes Render skin at once.
    m_JustBecameVisible = true;
    if (m_AttachedCloth != nullptr && m_AttachedCloth->IsSuspended())
        m_AttachedCloth->SetSuspended(false);
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_SeenByCamera = false;
    UpdateVisibleSkinnedMeshQueue(IsActive());
    // The cloth rests while unseen; BecameVisible wakes it.
    if (m_AttachedCloth != nullptr)
        m_AttachedCloth->SetSuspended(true);
}

// --- skinning --------------------------------------------------------------------------------

// The kernels index the pose array with every stored bone index, so an index outside the bones,
// negative ones included, would read outside it.
bool SkinnedMeshRenderer::UsesBoneIndexOutside(Mesh& mesh, int boneCount)
{
    return mesh.GetMaxBoneIndex() >= boneCount || mesh.GetMinBoneIndex() < 0;
}

void SkinnedMeshRenderer::CreateSkinBuffer()
{
    // Any earlier buffer must have been deleted by the caller. The contents change with the pose,
    // hence the dynamic hint; PrepareSkin replaces a buffer that does not expect mapping, which
    // UploadSkinnedClothes relies on.
    m_SkinBuffer = GetGfxDevice().CreateVBO();
    m_SkinBuffer->SetVertexOptimizeHint(VBO::kHintDynamic);
    m_SkinBuffer->SetExpectMapVertexBuffer();
}

bool SkinnedMeshRenderer::PrepareSkin(SkinMeshInfo& info, uint32_t channels, int flags)
{
    // Cleared before the early returns, so a renderer that cannot be skinned loses the flag too.
    m_JustBecameVisible = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSkin().empty())
        return false;
    const int boneCount = static_cast<int>(m_Bones.size());
    // One bind pose per bone is required, and stored indices must lie inside the bones; both cases
    // end with the same message.
    if (boneCount != static_cast<int>(mesh->GetBindposes().size()) ||
        UsesBoneIndexOutside(*mesh, boneCount))
    {
        ErrorStringObjectID("Number of bind poses doesn't match number of bones in skinned mesh.",
                            GetInstanceID());
        return false;
    }

    Transform& root = GetActualRootBone();
    Matrix4x4f base;
    // World-oriented skinning removes the root's position but keeps the world's axes. Otherwise
    // vertices land in the root's space without scale, the space that worldMatrix expects.
    if ((flags & kSkinWorldOriented) != 0)
        base.SetTranslate(-root.GetPosition());
    else
        base = root.GetWorldToLocalMatrixNoScale();

    // Allocated after the checks, so the returns above have nothing to free. From here on a
    // failure must release it.
    info.AllocatePose(boneCount);
    info.boneCount = boneCount;
    info.bonesPerVertex = GetBonesPerVertexCount();
    info.vertexCount = static_cast<int32_t>(mesh->GetVertexCount());
    // The record type depends on the bone count, so both must come from the same value.
    info.compactSkin = mesh->GetSkinInfluence(info.bonesPerVertex);
    if (!CalculateSkinningMatrices(base, info.cachedPose, boneCount))
    {
        info.ReleasePose();
        info.cachedPose = nullptr;
        return false;
    }

    bool created = false;
    // A buffer made without the mapping hint is replaced, even in a pass that writes no buffer.
    if (m_SkinBuffer != nullptr && !m_SkinBuffer->GetExpectMapVertexBuffer())
    {
        GetGfxDevice().DeleteVBO(m_SkinBuffer);
        CreateSkinBuffer();
        created = true;
    }
    else if (m_SkinBuffer == nullptr && (flags & kSkinWithoutBuffer) == 0)
    {
        CreateSkinBuffer();
        created = true;
    }
    // A buffer created just now counts as in use, so that it is filled below.
    const bool bufferInUse = (flags & kSkinWithoutBuffer) == 0 || created;

    info.vertexData = &mesh->GetVertexData();
    mesh->InitVertexBufferData(channels);
    // Channels, data pointer and vertex size are read after InitVertexBufferData, so they describe
    // the layout it leaves.
    m_PreparedChannels = mesh->GetAvailableChannels();
    info.inVertices = mesh->GetVertexData().GetDataPtr();
    info.inStride = info.outStride = static_cast<int32_t>(mesh->GetVertexData().GetVertexSize());
    // Brings in the channels that skinning does not compute. If the buffer is not in use,
    // m_MeshChanged stays set and a later preparation makes the copy.
    if (bufferInUse && m_SkinBuffer != nullptr &&
        (m_MeshChanged || m_SkinBuffer->IsVertexBufferLost()))
    {
        mesh->CopyToVBO(m_PreparedChannels, m_MissingChannels, *m_SkinBuffer);
        m_MeshChanged = false;
    }

    // Positions, normals and tangents are skinned; the channels between them pass unchanged.
    const int vertexBytes = BytesBeforeChannel(m_PreparedChannels, kShaderChannelCount);
    info.normalOffset = BytesBeforeChannel(m_PreparedChannels, kShaderChannelNormal);
    info.tangentOffset = BytesBeforeChannel(m_PreparedChannels, kShaderChannelTangent);
    // The copied block is what remains between normal and tangent. With position 12, normal 12,
    // texture coordinates 8 and tangent 16 bytes, the vertex has 48: the size goes 36, 24, 8 and
    // the offset 12, 24, which is a layout the kernels take.
    info.copyDataOffset = info.normalOffset;
    info.copyDataSize = vertexBytes - info.normalOffset;
    info.skinNormals = (m_PreparedChannels & kShaderChannelsNormal) != 0;
    if (info.skinNormals)
    {
        info.copyDataOffset += VBO::GetChannelByteSize(kShaderChannelNormal);
        info.copyDataSize -= VBO::GetChannelByteSize(kShaderChannelNormal);
    }
    info.skinTangents = (m_PreparedChannels & kShaderChannelsTangent) != 0;
    if (info.skinTangents)
        info.copyDataSize -= VBO::GetChannelByteSize(kShaderChannelTangent);

    // Sized by what the kernels write, which the skin buffer holds too.
    if ((flags & kSkinIntoProcessorMemory) != 0)
    {
        // The pointer is taken after the resize, which may move the memory. Without this flag
        // outVertices stays null and SkinMesh passes the vertex buffer as the destination.
        m_ProcessorSkinBuffer.resize_uninitialized(static_cast<size_t>(info.vertexCount) *
                                                   static_cast<size_t>(info.outStride));
        info.outVertices = m_ProcessorSkinBuffer.data();
    }
    return true;
}

void SkinnedMeshRenderer::SkinMesh(SkinMeshInfo& info, bool intoProcessorMemory)
{
    // Marked before the job goes out, because the job points straight into the mesh's vertices and
    // influences.
    m_CachedMesh->SetIsInUseByDevice();
    GetGfxDevice().SkinMesh(info, intoProcessorMemory ? nullptr : m_SkinBuffer);
}

bool SkinnedMeshRenderer::SkinMeshImmediate(uint32_t channels)
{
    GfxDevice& device = GetGfxDevice();
    // Opened before the preparation, so that EndSkinning below matches it whether or not there is
    // a job.
    device.BeginSkinning(1);
    SkinMeshInfo info;
    const bool prepared = PrepareSkin(info, channels, 0);
    if (prepared)
        SkinMesh(info, false);
    device.EndSkinning();
    return prepared;
}

void SkinnedMeshRenderer::HandSkinnedBuffersToCloth(const SkinMeshInfo& info)
{
    uint8_t* vertices = info.outVertices;
    // A channel that was not skinned is passed as null. The pointers lead into
    // m_ProcessorSkinBuffer and hold until it is resized.
    m_AttachedCloth->SetUpSkinnedBuffers(
        vertices, info.skinNormals ? vertices + info.normalOffset : nullptr,
        info.skinTangents ? vertices + info.tangentOffset : nullptr, info.outStride);
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int updateType)
{
    const bool clothPass = updateType == kUpdateCloth;
    int flags = kSkinFramePass;
    if (clothPass)
        flags = IsWorldPlaying() ? kSkinIntoProcessorMemory | kSkinWorldOriented
                                 : kSkinIntoProcessorMemory;
    // Emptied even if nothing gets prepared. UploadSkinnedClothes reads this list, so it has to
    // run before another pass begins.
    gSkins.clear();
    // The list length bounds the number of jobs; some renderers may belong to the other pass or
    // fail to prepare.
    const int candidates = static_cast<int>(gActiveSkinnedMeshes.size_slow());
    SkinningTempArray<SkinMeshInfo, kInlineJobs, 16> jobs(candidates);
    int prepared = 0;
    for (ListNode<SkinnedMeshRenderer>& node : gActiveSkinnedMeshes)
    {
        SkinnedMeshRenderer& renderer = *node.GetData();
        if (HasWorldPlayingCloth(renderer) != clothPass)
            continue;
        // Constructs the record in its raw slot. A failed preparation does not advance the count,
        // so the next renderer takes the same slot and gSkins[i] stays paired with job i.
        SkinMeshInfo* job = new (jobs.Get() + prepared) SkinMeshInfo();
        // Asks for the channels of the previous preparation, 0 before the first; Render is where
        // the shader's needs come in.
        if (!renderer.PrepareSkin(*job, renderer.m_PreparedChannels, flags))
            continue;
        gSkins.push_back(&renderer);
        ++prepared;
    }
    if (prepared == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // The count is announced up front, which is why preparation and skinning are separate loops.
    device.BeginSkinning(prepared);
    for (int index = 0; index < prepared; ++index)
        gSkins[index]->SkinMesh(jobs.Get()[index], clothPass);
    device.EndSkinning();
    if (!clothPass)
        return;
    // The cloth receives its pointers after EndSkinning has closed the batch.
    for (int index = 0; index < prepared; ++index)
        gSkins[index]->HandSkinnedBuffersToCloth(jobs.Get()[index]);
}

// A buffer that cannot be mapped, or was never filled, keeps what it holds.
void SkinnedMeshRenderer::UploadSkinnedClothes()
{
    for (SkinnedMeshRenderer* renderer : gSkins)
    {
        VBO* buffer = renderer->m_SkinBuffer;
        // Skips renderers that have not been skinned into processor memory, and those without a
        // buffer to fill.
        if (renderer->m_ProcessorSkinBuffer.empty() || buffer == nullptr)
            continue;
        VertexBufferData mapped;
        if (!buffer->MapVertexBuffer(mapped))
            continue;
        // One copy moves whole interleaved vertices, as the position is at byte 0 of each and both
        // sides share the stride.
        if (void* positions = mapped.channel[kShaderChannelVertex])
            std::memcpy(positions, renderer->m_ProcessorSkinBuffer.data(),
                        renderer->m_ProcessorSkinBuffer.size());
        buffer->UnmapVertexBuffer();
    }
}

// --- drawing ---------------------------------------------------------------------------------

void SkinnedMeshRenderer::Render(int subsetIndex, const ShadeForm::ChannelAssigns& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if (mesh->GetSkin().empty())
    {
        ErrorStringObjectID("SkinnedMeshRenderer requires a mesh with skinning information.",
                            GetInstanceID());
        return;
    }
    // The passes normally leave the buffer ready; these are the cases where its contents are
    // absent or stale.
    if (m_JustBecameVisible || m_MeshChanged || m_SkinBuffer == nullptr ||
        m_SkinBuffer->IsVertexBufferLost())
    {
        uint32_t wanted = channels.GetSourceMap();
        // The cloth is handed normals as well, so they are prepared even if the shader does not
        // read them.
        if (m_AttachedCloth != nullptr)
            wanted |= kShaderChannelsNormal;
        // Without a skinned result nothing is drawn. On success the preparation, run with no
        // flags, has made the buffer that is dereferenced below.
        if (!SkinMeshImmediate(wanted))
            return;
    }
    if (const MaterialPropertyBlock* properties = GetCustomProperties())
        GetGfxDevice().SetMaterialProperties(*properties);
    // The last argument keeps the channels the buffer really holds: prepared 1011 without missing
    // 1000 leaves 0011.
    DrawUtil::DrawVBOMeshRaw(*m_SkinBuffer, *mesh, channels, subsetIndex, m_MissingChannels,
                             static_cast<int>(m_PreparedChannels & ~m_MissingChannels));
}
