#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class Mesh;
class Transform;
class VBO;
struct SkinMeshInfo;
namespace Vektu
{
class SkinnedCloth;
}

// Draws a mesh deformed by a list of bone transforms (class 137). Once per frame the renderers a
// camera saw in the last cull are skinned on the processor into a vertex buffer of their own,
// whose unskinned channels are uploaded only when the mesh changes; a renderer that has just
// come into view is skinned at its first draw. Its drawing matrix is the root bone's position and
// rotation; its bounds are a stored box in the root bone's space, computed from the bones when
// marked dirty, or from the bones' poses every frame when asked to update off screen. A renderer
// carrying a skinned cloth is skinned by the cloth pass into processor memory instead and gets the
// simulated vertices back through UploadSkinnedClothes. Main thread only.
class SkinnedMeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(SkinnedMeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    // What UpdateAllSkinnedMeshes skins.
    enum UpdateType
    {
        // The renderers carrying a skinned cloth while the world plays, before the cloth step.
        kUpdateCloth = 0,
        // Every other renderer a camera saw, once per frame.
        kUpdateNonCloth = 1,
    };
    // How PrepareSkin sets up a job.
    enum SkinFlags
    {
        kSkinWithoutBuffer = 1,
        // Into the processor skin buffer rather than the renderer's vertex buffer.
        kSkinIntoProcessorMemory = 2,
        // Oriented as the world, relative to the root bone's position.
        kSkinWorldOriented = 4,
        // The frame pass's: none of the above.
        kSkinFramePass = 8,
    };

    SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The drawing matrix (root bone position and rotation, no scale) and the bounds.
    void UpdateTransformInfo() override;
    // Keeps the renderer queued every frame while its bounds follow bones, and its place in the
    // skinning list up to date.
    void UpdateRenderer() override;
    // Skins first when the buffer is stale; nothing without a mesh, and an error for a mesh
    // without bone weights.
    void Render(int subsetIndex, const ShadeForm::ChannelAssigns& channels) override;

    // --- mesh and bones ------------------------------------------------------------------------
    Mesh* GetMesh() const;
    void SetMesh(Mesh* mesh);
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    const std::vector<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetBones(const std::vector<PPtr<Transform>>& bones) { m_Bones = bones; }
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    void SetRootBone(PPtr<Transform> rootBone) { m_RootBone = rootBone; }
    // The root bone when it is a transform, else the renderer's own transform.
    Transform& GetActualRootBone();

    // --- quality and bounds --------------------------------------------------------------------
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    // The stored quality when not 0, else the current quality level's blend weights.
    int GetBonesPerVertexCount() const;
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    // The bounds in the root bone's frame, brought up to date first.
    void GetSkinnedMeshLocalAABB(AABB& result);
    // Stores the root-bone-space bounds, which then count as up to date.
    void SetLocalAABB(const AABB& bounds);
    const AABB& GetStoredAABB() const { return m_AABB; }
    bool IsAABBDirty() const { return m_DirtyAABB; }

    // --- bone poses ----------------------------------------------------------------------------
    // Each bone's local-to-world matrix (identity for a bone that does not resolve), times the
    // base when given; false when no bone resolved.
    bool CalculateAnimatedPoses(Matrix4x4f* poses, int count);
    bool CalculateAnimatedPoses(const Matrix4x4f& base, Matrix4x4f* poses, int count);
    // base × pose × bind pose per bone; false when no bone resolved.
    bool CalculateSkinningMatrices(const Matrix4x4f& base, Matrix4x4f* out, int count);
    // The box enclosing each bone's bind-space box moved by its pose; false without a mesh, when
    // the bones do not match the mesh's, or when no bone influences any vertex.
    bool CalculateBoneBasedBounds(const Matrix4x4f* poses, MinMaxAABB& result);

    // --- skinning ------------------------------------------------------------------------------
    // Sets up one job for the channels (SkinFlags); false, with nothing to release, when the
    // renderer cannot be skinned.
    bool PrepareSkin(SkinMeshInfo& info, uint32_t channels, int flags);
    // One job outside the frame pass; whether it was prepared.
    bool SkinMeshImmediate(uint32_t channels);
    VBO* GetSkinBuffer() const { return m_SkinBuffer; }
    // Skins the renderers of the pass (UpdateType) in one batch.
    static void UpdateAllSkinnedMeshes(int updateType);
    // After the cloth step: the simulated vertices of the last pass's renderers go to their
    // vertex buffers.
    static void UploadSkinnedClothes();

    // --- visibility and the cloth link ---------------------------------------------------------
    // A camera saw the renderer in the last cull.
    void BecameVisible();
    void BecameInvisible();
    bool IsSeenByCamera() const { return m_SeenByCamera; }
    bool IsInSkinningList() const { return m_ActiveNode.IsInList(); }
    // Set and cleared by the skinned cloth on the same game object.
    void SetAttachedCloth(Vektu::SkinnedCloth* cloth) { m_AttachedCloth = cloth; }
    Vektu::SkinnedCloth* GetAttachedCloth() const { return m_AttachedCloth; }

private:
    // Follows m_Mesh: a different mesh is cached, listened to and uploaded at the next skinning.
    void UpdateCachedMesh();
    // In the list exactly while active, enabled and seen by a camera.
    void UpdateVisibleSkinnedMeshQueue(bool active);
    bool UsesBoneIndexOutside(Mesh& mesh, int boneCount);
    void CreateSkinBuffer();
    void SkinMesh(SkinMeshInfo& info, bool intoProcessorMemory);
    void HandSkinnedBuffersToCloth(const SkinMeshInfo& info);
    static void OnDidDeleteMesh(void* receiver, int, MessageData&);
    static void OnDidModifyMesh(void* receiver, int, MessageData&);
    static void OnBecameVisible(void* receiver, int, MessageData&);
    static void OnBecameInvisible(void* receiver, int, MessageData&);

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh;
    std::vector<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    AABB m_AABB;
    int m_Quality;
    bool m_UpdateWhenOffscreen;
    bool m_DirtyAABB;
    bool m_SeenByCamera;
    VBO* m_SkinBuffer;
    dynamic_array<uint8_t> m_ProcessorSkinBuffer;
    uint32_t m_PreparedChannels;
    uint32_t m_MissingChannels;
    bool m_MeshChanged;
    bool m_JustBecameVisible;
    Vektu::SkinnedCloth* m_AttachedCloth;
    ListNode<Object> m_MeshNode;
    ListNode<SkinnedMeshRenderer> m_ActiveNode;
};

template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality");
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB");
    transfer.Align();
}
