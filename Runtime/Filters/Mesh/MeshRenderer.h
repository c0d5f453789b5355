#pragma once

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Math/Matrix4x4f.h"

class Mesh;
struct MeshInstanceData;
namespace ShadeForm
{
class ChannelAssigns;
}

// Draws a game object's static mesh (class 23, renderer type 1), one material slot per
// sub-mesh. It learns its mesh only from the game object's mesh filter and follows the mesh's
// change messages while it is one of the mesh's users. Under a non-uniform scale it draws a
// pre-scaled private copy of the mesh (rebuilt only when the scale changes beyond 1e-5 or the
// mesh changes) with a matrix free of scale; a statically batched renderer never does. Runs of
// instances the batch renderer gathered are drawn as static batches (parts of one combined
// mesh) or dynamic batches (small meshes moved into world space on the processor). A renderer
// without a mesh, or whose mesh has no sub-meshes or no index data, draws nothing. Stored as the
// renderer base. Main thread only.
class MeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(MeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    // The largest vertex count times the channels the pass reads of one dynamically batched
    // mesh, and the index total of one dynamic batch.
    static constexpr uint32_t kDynamicBatchingMaxVertexAttributes = 900;
    static constexpr uint32_t kDynamicBatchingMaxIndices = 32000;

    MeshRenderer(MemLabelId label, ObjectCreationMode mode);
    // Destroys the scaled copy and leaves the mesh's users.
    ~MeshRenderer() override;

    // The mesh's messages and the scale part of the transform message.
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Leaves the scene and lets the scaled copy go; it is made again on the next draw.
    void Deactivate(DeactivateOperation operation) override;
    void UpdateLocalAABB() override;
    void Render(int subsetIndex, const ShadeForm::ChannelAssigns& channels) override;
    // The instance ID of the mesh for a statically batched renderer (all the parts of one
    // combined mesh share it), else 0.
    int GetStaticBatchIndex() const override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Set by the mesh filter.
    void SetSharedMesh(PPtr<Mesh> mesh);
    // The mesh that was resolved last; null once it was deleted.
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // The scaled copy under a non-uniform scale, else the mesh; null without one.
    Mesh* GetMeshUsedForRendering();
    // The scaled copy, if one exists now.
    Mesh* GetScaledMesh() const { return m_ScaledMesh; }

    // Draws a run of consecutive gathered instances that share the channel assignment, joining
    // what it can into static and dynamic batches. Every instance's renderer is a MeshRenderer.
    static void RenderMultiple(const MeshInstanceData* instances, int count,
                               const ShadeForm::ChannelAssigns& channels);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);
    static void OnDidModifyBounds(void* receiver, int messageID, MessageData& data);
    static void OnDidModifyMesh(void* receiver, int messageID, MessageData& data);
    static void OnDidDeleteMesh(void* receiver, int messageID, MessageData& data);
    void UpdateCachedMesh();
    // The local bounds of sub-mesh `subsetIndex`, clamped as drawing clamps it.
    AABB GetSubMeshBounds(int subsetIndex) const;
    void DestroyScaledMesh();

    ListNode<Object> m_MeshNode;
    Mesh* m_CachedMesh;
    PPtr<Mesh> m_Mesh;
    // The scale-only matrix the copy was made with, and the copy.
    Matrix4x4f m_ScaledMeshMatrix;
    Mesh* m_ScaledMesh;
    bool m_ScaledMeshDirty;
    bool m_MeshWasModified;
};
