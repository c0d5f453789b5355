#include "Runtime/Camera/Scene.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SafeListIterator.h"

#include <algorithm>

namespace Vektu
{
IMPLEMENT_CLASS(Scene)
IMPLEMENT_OBJECT_SERIALIZE(Scene)

Scene::Scene(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
    , m_OcclusionData(nullptr)
    , m_OcclusionQuery(nullptr)
    , m_QueryMode(1)
    , m_PreventAddRemove(0)
    , m_NeedsPVSInit(false)
{
}

Scene::~Scene()
{
    ClearIntermediateRenderers();
    CleanupPVS();
    // Nothing may hold the removals back now, or the loop below would never end.
    m_PreventAddRemove = 0;
    m_PendingRemovals.clear();
    bool droppedLiveRenderers = false;
    while (!m_RendererNodes.empty())
    {
        // A node removed while held back may belong to a renderer that is gone; it leaves now,
        // its pending removal dropped above.
        const bool live = !m_RendererNodes[0].removed;
        m_RendererNodes[0].removed = false;
        BaseRenderer* renderer = RemoveRenderer(0);
        if (renderer != nullptr && live)
        {
            TellHandle(renderer, kInvalidSceneHandle);
            droppedLiveRenderers = true;
        }
    }
    if (droppedLiveRenderers)
        ErrorString("Scene is being destroyed while there are hidden renderers that are using it. "
                    "This is likely an editor script creating objects with hideFlags and leaving "
                    "them enabled.");
    m_CulledAnimations.clear();
}

void Scene::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_NeedsPVSInit = true;
}

// Only renderer components are added through here, so a node's renderer can be told its handle.
void Scene::TellHandle(BaseRenderer* renderer, SceneHandle handle)
{
    static_cast<Renderer*>(renderer)->NotifySceneHandleChange(handle);
}

// --- nodes -----------------------------------------------------------------------------------

SceneHandle Scene::AddRenderer(Renderer& renderer)
{
    if (m_PreventAddRemove > 0)
        return kInvalidSceneHandle;
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    return AddRendererInternal(&renderer, renderer.GetLayer(), bounds);
}

SceneHandle Scene::AddRendererInternal(BaseRenderer* renderer, int layer, const AABB& bounds)
{
    const SceneHandle handle = static_cast<SceneHandle>(m_RendererNodes.size());
    SceneNode node;
    node.renderer = renderer;
    node.layer = static_cast<uint32_t>(layer);
    m_RendererNodes.push_back(node);
    m_BoundingBoxes.push_back(bounds);
    m_VisibilityBits.push_back(0);
    return handle;
}

BaseRenderer* Scene::RemoveRenderer(SceneHandle handle)
{
    if (handle < 0 || handle >= GetRendererNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    SceneNode& node = m_RendererNodes[handle];
    BaseRenderer* renderer = node.renderer;
    // A node already leaving waits for its pending removal; removing it again would remove the
    // node that has moved into its place by then.
    if (node.removed)
        return nullptr;
    // Held back, or with removals pending: an immediate removal would move a pending node (whose
    // renderer may be gone) and leave its handle in the pending list pointing elsewhere.
    if (m_PreventAddRemove > 0 || !m_PendingRemovals.empty())
    {
        m_PendingRemovals.push_back(handle);
        node.removed = true;
        if (m_PreventAddRemove == 0)
            ApplyPendingRemovals();
        return renderer;
    }
    // An occlusion object keeps its place, so the data's order holds.
    if (handle < GetOcclusionObjectCount())
    {
        m_VisibilityBits[handle] = 0;
        node.renderer = nullptr;
        node.boundsDirty = false;
        return renderer;
    }
    const SceneHandle last = GetRendererNodeCount() - 1;
    if (handle != last)
    {
        m_RendererNodes[handle] = m_RendererNodes[last];
        m_BoundingBoxes[handle] = m_BoundingBoxes[last];
        m_VisibilityBits[handle] = m_VisibilityBits[last];
        const SceneNode& moved = m_RendererNodes[handle];
        if (moved.boundsDirty)
            m_DirtyBounds.push_back(handle);
        if (moved.renderer != nullptr)
            TellHandle(moved.renderer, handle);
    }
    // A stale handle left in the dirty list is passed over by its range test.
    m_RendererNodes.pop_back();
    m_BoundingBoxes.pop_back();
    m_VisibilityBits.pop_back();
    return renderer;
}

void Scene::ApplyPendingRemovals()
{
    if (m_PendingRemovals.empty())
        return;
    std::vector<SceneHandle> pending;
    pending.swap(m_PendingRemovals);
    std::sort(pending.begin(), pending.end());
    for (auto handle = pending.rbegin(); handle != pending.rend(); ++handle)
    {
        m_RendererNodes[*handle].removed = false;
        RemoveRenderer(*handle);
    }
}

// --- bounds ----------------------------------------------------------------------------------

void Scene::SetRendererAABB(SceneHandle handle, const AABB& bounds)
{
    m_BoundingBoxes[handle] = bounds;
    m_RendererNodes[handle].boundsDirty = false;
}

void Scene::SetDirtyAABB(SceneHandle handle)
{
    SceneNode& node = m_RendererNodes[handle];
    if (node.boundsDirty)
        return;
    m_DirtyBounds.push_back(handle);
    node.boundsDirty = true;
}

void Scene::RecalculateDirtyBounds()
{
    for (SceneHandle handle : m_DirtyBounds)
    {
        if (handle >= GetRendererNodeCount())
            continue;
        SceneNode& node = m_RendererNodes[handle];
        // A removed node's renderer may be gone.
        if (!node.boundsDirty || node.removed || node.renderer == nullptr)
            continue;
        node.renderer->GetWorldAABB(m_BoundingBoxes[handle]);
        node.boundsDirty = false;
    }
    m_DirtyBounds.clear();
}

void Scene::SetPreventAddRemoveRenderer(bool prevent)
{
    m_PreventAddRemove += prevent ? 1 : -1;
}

// --- cameras ---------------------------------------------------------------------------------

void Scene::BeginCameraRender()
{
    if (m_NeedsPVSInit)
    {
        m_NeedsPVSInit = false;
        InitializePVS();
    }
    SafeListIterator<Animation> animations(m_CulledAnimations);
    while (animations.Next())
    {
        AnimationSceneEntry& entry = static_cast<AnimationSceneEntry&>(*animations);
        if (!entry.wasVisibleThisPass)
            entry.GetData()->SetVisibleBounds(false);
    }
    for (ListNode<Animation>& node : m_CulledAnimations)
        static_cast<AnimationSceneEntry&>(node).wasVisibleThisPass = false;
}

void Scene::EndCameraRender()
{
    ApplyPendingRemovals();
}

// --- visibility ------------------------------------------------------------------------------

void Scene::NotifyVisible()
{
    SetPreventAddRemoveRenderer(true);
    const int count = GetRendererNodeCount();
    for (int handle = 0; handle < count; ++handle)
    {
        // A node removed by an earlier callback may belong to a renderer destroyed since.
        if (m_VisibilityBits[handle] != kVisibleThisFrame || m_RendererNodes[handle].removed)
            continue;
        m_RendererNodes[handle].renderer->RendererBecameVisible();
        m_VisibilityBits[handle] |= kBecameVisibleCalled;
    }
    SetPreventAddRemoveRenderer(false);
}

void Scene::NotifyInvisible()
{
    // A callback may remove renderers, which shortens the arrays.
    for (int handle = 0; handle < GetRendererNodeCount(); ++handle)
    {
        const SceneNode& node = m_RendererNodes[handle];
        if (m_VisibilityBits[handle] == kVisiblePreviousFrame && !node.removed &&
            node.renderer != nullptr)
            node.renderer->RendererBecameInvisible();
        if (handle < GetRendererNodeCount())
            m_VisibilityBits[handle] =
                (m_VisibilityBits[handle] & kVisibleThisFrame) != 0 ? kVisiblePreviousFrame : 0;
    }
}

void Scene::ResetVisibility()
{
    std::fill(m_VisibilityBits.begin(), m_VisibilityBits.end(), 0);
}

// --- animations and transient draws ----------------------------------------------------------

void Scene::AddAnimation(Animation& animation)
{
    AnimationSceneEntry& entry = animation.GetSceneEntry();
    entry.wasVisibleThisPass = false;
    entry.SetData(&animation);
    m_CulledAnimations.push_back(entry);
}

void Scene::ClearIntermediateRenderers()
{
    ClearIntermediateRendererList(m_IntermediateRenderers, 0);
}

Scene& GetScene()
{
    return *GetScenePtr();
}
} // namespace Vektu

Vektu::Scene* GetScenePtr()
{
    return static_cast<Vektu::Scene*>(GetManagerPtrFromContext(ManagerContext::kScene));
}
