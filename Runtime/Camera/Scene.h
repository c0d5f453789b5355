#pragma once

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <string>
#include <vector>

class BaseRenderer;
class IntermediateRenderer;
namespace OcclusionKit
{
class Data;
class Query;
} // namespace OcclusionKit
class Renderer;
struct CullingParameters;

namespace Vektu
{
typedef int SceneHandle;
const SceneHandle kInvalidSceneHandle = -1;

// One renderer in the scene.
struct SceneNode
{
    // Null in a placeholder that keeps the place of an occlusion object without a renderer.
    BaseRenderer* renderer = nullptr;
    // Of the renderer's game object, 0-31.
    uint32_t layer = 0;
    // Of the renderer's object in the occlusion data; -1 for none.
    int32_t occlusionIndex = -1;
    // Meaningful only when lodMask is not 0.
    int32_t lodGroupIndex = 0;
    // Bit i: the renderer draws level i of its group; 0: it is in no group.
    uint32_t lodMask = 0;
    // A transient draw's node; it never receives the will-render message.
    bool intermediate = false;
    // A component of the game object handles "OnWillRenderObject".
    bool wantsWillRender = false;
    bool boundsDirty = false;
    // Left the scene while adding and removing were held back; waits for the pending removals
    // and is skipped by every cull and notification meanwhile.
    bool removed = false;
};

// A cull's verdict on one node that passed the scene's tests; true accepts it.
typedef bool CullFunction(void* userData, const SceneNode& node, const AABB& bounds);

// The level's store of everything a camera can cull (class 29, level manager slot 18): one node
// per renderer with its world bounds and a visibility byte in parallel arrays, the index being
// the renderer's handle; the animations culled by their bounds; the level's stored occlusion
// data. Handles stay dense: a removal moves the last node into the hole and tells its renderer.
// While culling and notification hold the scene back, adding is refused and removing deferred
// until the pending removals are applied. The scene turns what the cameras' culls saw into one
// became-visible call in the first frame a renderer is seen and one became-invisible call at the
// start of the frame after the first one it was not. Main thread only.
class Scene : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(Scene, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        // The visibility byte's bits.
        kVisibleThisFrame = 1,
        kVisiblePreviousFrame = 2,
        kBecameVisibleCalled = 4,
    };
    typedef List<ListNode<Animation>> AnimationList;

    Scene(MemLabelId label, ObjectCreationMode mode);
    // Drops the renderers still in the scene, telling each its handle is -1, with one error when
    // there were any.
    ~Scene() override;

    // Any load places the occlusion nodes at the next on-screen camera.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // The renderer's handle, or -1 (nothing added) while the scene is held back.
    SceneHandle AddRenderer(Renderer& renderer);
    // Appends a node regardless of the hold.
    SceneHandle AddRendererInternal(BaseRenderer* renderer, int layer, const AABB& bounds);
    // The removed node's renderer, or null with "Invalid SceneHandle" for a handle out of range,
    // and null for a node already leaving. While held back the node is only marked removed and
    // the handle queued; with removals pending, they are applied with this one.
    BaseRenderer* RemoveRenderer(SceneHandle handle);
    // The pending removals, highest handle first so that no removal moves a pending node.
    void ApplyPendingRemovals();

    SceneNode& GetRendererNode(SceneHandle handle) { return m_RendererNodes[handle]; }
    int GetRendererNodeCount() const { return static_cast<int>(m_RendererNodes.size()); }
    const AABB& GetRendererAABB(SceneHandle handle) const { return m_BoundingBoxes[handle]; }
    uint8_t GetVisibilityBits(SceneHandle handle) const { return m_VisibilityBits[handle]; }

    // Stores the bounds and clears the node's stale mark.
    void SetRendererAABB(SceneHandle handle, const AABB& bounds);
    // Queues the node's bounds once for the next RecalculateDirtyBounds.
    void SetDirtyAABB(SceneHandle handle);
    // Asks each queued node's renderer for its world bounds; removed nodes and handles past the
    // end are passed over.
    void RecalculateDirtyBounds();

    // Nests: each true needs a false.
    void SetPreventAddRemoveRenderer(bool prevent);
    bool IsPreventAddRemoveRenderer() const { return m_PreventAddRemove > 0; }

    // Around each on-screen camera: the begin places the occlusion nodes after a load and sets
    // invisible every culled animation that no cull set visible since the previous begin; the
    // end applies the removals deferred meanwhile.
    void BeginCameraRender();
    void EndCameraRender();

    // A cull accepted the node this frame.
    void MarkVisibleThisFrame(SceneHandle handle) { m_VisibilityBits[handle] |= kVisibleThisFrame; }
    // The became-visible calls of the cull that just ended.
    void NotifyVisible();
    // At the start of a frame: the became-invisible calls, then every node's visibility moves
    // into last frame's bit.
    void NotifyInvisible();
    void ResetVisibility();

    // The animation's entry joins the culled animations, not yet seen.
    void AddAnimation(Animation& animation);
    AnimationList& GetCulledAnimations() { return m_CulledAnimations; }

    // Drops the transient draws queued for all cameras.
    void ClearIntermediateRenderers();
    std::vector<IntermediateRenderer*>& GetIntermediateRenderers()
    {
        return m_IntermediateRenderers;
    }

    // One cull: hands the callback every node, then every transient draw (the scene's, then the
    // given camera's) that passes the frustum (or occlusion), layer, LOD and distance tests;
    // marks the accepted nodes seen and makes their became-visible calls. The parameters carry
    // the LOD masks during the cull only.
    void Cull(CullingParameters& parameters, CullFunction* callback, void* userData,
              std::vector<IntermediateRenderer*>* cameraIntermediates);
    // The tests after the frustum: layer in the mask, a live renderer, the LOD level selected,
    // not beyond the layer's distance.
    static bool IsNodeVisible(const SceneNode& node, const AABB& bounds,
                              const CullingParameters& parameters);
    static bool IsLayerDistanceCulled(uint32_t layer, const AABB& bounds,
                                      const CullingParameters& parameters);

    // The number of objects of the occlusion data; their nodes come first once placed.
    int GetOcclusionObjectCount() const;
    // Replaces the occlusion data with the stored bytes; data the kit refuses is reported, and
    // the level is then culled by the frustum alone. Empty bytes: no data.
    void LoadOcclusionData(const std::vector<uint8_t>& bytes);
    // The stored bytes of the data, empty without data.
    void GetOcclusionDataBytes(std::vector<uint8_t>& out) const;
    const OcclusionKit::Data* GetOcclusionData() const { return m_OcclusionData; }
    uint32_t GetQueryMode() const { return m_QueryMode; }
    // The renderers of the data's objects and the portals of its gates, as stored.
    const std::vector<PPtr<Renderer>>& GetPVSObjects() const { return m_PVSObjectsArray; }
    const std::vector<PPtr<OcclusionPortal>>& GetPVSPortals() const { return m_PVSPortalsArray; }
    // Places the baked objects' nodes first (placeholders for renderers that are gone), makes
    // the query and writes the portals' gate states. At the first on-screen camera after a load.
    void InitializePVS();
    // Releases the data, the query and the gate states.
    void CleanupPVS();
    // Releases the query, the gate states and the placeholders, keeping the data.
    void CleanupPVSNodesAndQuery();
    // One gate's bit, read by the next cull; nothing before the nodes are placed or without
    // portals, "Invalid portal index" past the gates.
    void SetOcclusionPortalEnabled(unsigned gate, bool open);
    // One bit per gate (1: open); empty when the query keeps the kit's default states.
    const std::vector<uint8_t>& GetGateStates() const { return m_GateStates; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void CullList(CullFunction* callback, void* userData, CullingParameters& parameters);
    int CullFrustum(int* accepted, int nodeCount, const CullingParameters& parameters) const;
    int CullOcclusion(int* accepted, int nodeCount, CullingParameters& parameters);
    void CullAnimationList(const CullingParameters& parameters);
    static void CullIntermediateObjects(CullFunction* callback, void* userData,
                                        const std::vector<IntermediateRenderer*>& renderers,
                                        const CullingParameters& parameters);
    void TellHandle(BaseRenderer* renderer, SceneHandle handle);
    void SwapNodes(SceneHandle a, SceneHandle b);
    // The level's file, for messages.
    std::string GetLevelName() const;

    std::vector<IntermediateRenderer*> m_IntermediateRenderers;
    std::vector<SceneHandle> m_PendingRemovals;
    std::vector<SceneNode> m_RendererNodes;
    std::vector<AABB> m_BoundingBoxes;
    std::vector<uint8_t> m_VisibilityBits;
    std::vector<SceneHandle> m_DirtyBounds;
    AnimationList m_CulledAnimations;
    OcclusionKit::Data* m_OcclusionData;
    OcclusionKit::Query* m_OcclusionQuery;
    std::vector<uint8_t> m_GateStates;
    uint32_t m_QueryMode;
    std::vector<PPtr<Renderer>> m_PVSObjectsArray;
    std::vector<PPtr<OcclusionPortal>> m_PVSPortalsArray;
    int m_PreventAddRemove;
    bool m_NeedsPVSInit;
};

template <class TransferFunction>
void Scene::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<uint8_t> occlusionData;
    if constexpr (TransferFunction::IsWriting())
        GetOcclusionDataBytes(occlusionData);
    transfer.Transfer(occlusionData, "m_PVSData");
    if constexpr (TransferFunction::IsReading())
        LoadOcclusionData(occlusionData);
    transfer.Transfer(m_QueryMode, "m_QueryMode");
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

// The current level's scene; it must exist.
Scene& GetScene();

// Against the cull's occlusion region when it has one, else against its planes.
bool IsAABBFrustumAndOcclusionVisible(const CullingParameters& parameters, const AABB& bounds);
} // namespace Vektu

// Null while no level has a scene.
Vektu::Scene* GetScenePtr();
