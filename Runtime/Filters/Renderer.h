#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <vector>

class Animation;
class LODGroup;
class MaterialPropertyBlock;
class Transform;
namespace Vektu
{
class Material;
}

// The abstract base of every drawable component (class 25): its material slots with the
// sub-mesh each draws, the static batch root, the stored lightmap, shadow and light-probe
// settings, and its node in the level's scene. A renderer is in the scene exactly while it is
// enabled, has content and its game object is active; changes that must reach the scene queue it
// for the frame's UpdateAllRenderers or mark its node's bounds stale. A renderer that leaves the
// scene while cameras saw it always gets its closing became-invisible call. Main thread only.
class Renderer : public Vektu::Component, public BaseRenderer
{
    REGISTER_DERIVED_CLASS(Renderer, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    Renderer(RendererType type, MemLabelId label, ObjectCreationMode mode);
    ~Renderer() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void SmartReset() override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // --- the slots of both views -------------------------------------------------------------
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    // The game object's layer; 0 without one.
    int GetLayer() const override;
    // The drawing matrix and bounds from GetTransform(); under a non-uniform scale the matrix
    // keeps only position and rotation and the local bounds are those of the pre-scaled geometry.
    void UpdateTransformInfo() override;
    // Sets the local bounds of the transform info; nothing in the base.
    virtual void UpdateLocalAABB() {}
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    // The index must be below the count.
    PPtr<Vektu::Material> GetMaterial(int index) const override { return m_Materials[index]; }
    int GetSubsetIndex(int index) const override;
    // Brings the renderer's scene node up to date, joining or leaving the scene as it should.
    virtual void UpdateRenderer();

    // --- materials ---------------------------------------------------------------------------
    // Resizes the slots (new ones null) and heals the sub-mesh indices.
    void SetMaterialCount(int count);
    // Stores the material in an existing slot; an index outside the slots is refused.
    void SetMaterial(PPtr<Vektu::Material> material, int index);
    const std::vector<PPtr<Vektu::Material>>& GetMaterialArray() const { return m_Materials; }
    // The renderer's private copy of the material at the index (an index past the slots counts
    // as an empty slot), stored there, growing the slots, when it is new; null when there is
    // nothing to copy or the index is negative.
    Vektu::Material* GetAndAssignInstantiatedMaterial(int index, bool allowInEditMode);

    // --- static batching ---------------------------------------------------------------------
    // The sub-mesh drawn by each slot; empty: slot i draws sub-mesh i.
    const std::vector<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    // Marks the renderer statically batched: every slot gets an index, this one the given one.
    // An index outside the slots is refused.
    void SetSubsetIndex(int index, int subMesh);
    bool IsPartOfStaticBatch() const { return !m_SubsetIndices.empty(); }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    // The game object's transform; for a statically batched renderer that of the batch root, or
    // the hidden identity transform without one.
    Transform& GetTransform();
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetWorldToLocalMatrix();

    // --- lightmaps, light probes, shadows -----------------------------------------------------
    // The rule of SetLightmapIndexIntNoDirty.
    void SetLightmapIndexInt(int index);
    void SetLightmapST(const Vector4f& st);
    void SetCastShadows(bool cast) { m_CastShadows = cast; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }
    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    PPtr<Transform> GetLightProbeAnchor() const { return m_LightProbeAnchor; }
    void SetLightProbeAnchor(PPtr<Transform> anchor) { m_LightProbeAnchor = anchor; }
    // The light-probe search's start, which the interpolation writes back.
    int& GetLastLightProbeTetIndex() { return m_LastLightProbeTetIndex; }

    // --- property overrides ------------------------------------------------------------------
    // Made empty on first use.
    MaterialPropertyBlock& GetPropertyBlock();
    // Replaces the overrides by a copy of the block.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void ClearPropertyBlock();

    // --- state -------------------------------------------------------------------------------
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Whether the concrete renderer has something to draw.
    bool GetVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    bool ShouldBeInScene() const;
    // False outside the scene, else whether a camera saw it in the last cull.
    bool IsVisibleInScene() const;
    // Queues the renderer (at the front) for UpdateAllRenderers, or dequeues it.
    void UpdateManagerState(bool queued);
    bool IsQueuedForUpdate() const { return m_RenderersListNode.IsInList(); }
    void TransformChanged();
    void BoundsChanged();
    void LayerMaskChanged();
    // Leaves the scene; a renderer cameras saw gets its became-invisible call.
    void RemoveFromScene();

    int GetSceneHandle() const { return m_SceneHandle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    // The scene now knows the renderer's node under this handle; -1 when it dropped it.
    void NotifySceneHandleChange(int handle) { m_SceneHandle = handle; }

    // Set and cleared by the group as it stamps and unstamps the renderer.
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }
    // Set and cleared by the animation that culls by this renderer's visibility.
    Animation* GetAnimation() const { return m_Animation; }
    void SetAnimation(Animation* animation) { m_Animation = animation; }

    // The queued renderers, the most recently queued first, each unlinked before its
    // UpdateRenderer.
    static void UpdateAllRenderers();
    // The hidden identity transform of statically batched renderers without a root: made once
    // graphics is up and destroyed at clean-up.
    static void InitStaticObjects();
    static void CleanupStaticObjects();
    static Transform* GetIdentityTransform();

protected:
    // Writes the bounds, the will-render flag, the layer and the level-of-detail group into the
    // renderer's node.
    void UpdateSceneHandle();

private:
    void HealSubsetIndices();
    void UpdateLODGroup();
    static void OnTransformChangedMessage(void* receiver, int, MessageData&);
    static void OnLayerChangedMessage(void* receiver, int, MessageData&);

    int m_SceneHandle;
    ListNode<Renderer> m_RenderersListNode;
    std::vector<PPtr<Vektu::Material>> m_Materials;
    std::vector<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    Animation* m_Animation;
    LODGroup* m_LODGroup;
    // The overrides BaseRenderer's view points at, owned here.
    MaterialPropertyBlock* m_PropertyBlock;
    bool m_Enabled;
    bool m_Visible;
    bool m_UseLightProbes;
    PPtr<Transform> m_LightProbeAnchor;
    int m_LastLightProbeTetIndex;
};

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The four one-byte fields fill one four-byte unit: no alignment before the vector.
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex");
    transfer.Transfer(m_LightmapST, "m_LightmapTilingOffset");
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices");
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot");
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
}
