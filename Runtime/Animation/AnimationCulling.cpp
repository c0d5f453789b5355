/*
 * Decides when an animation is updated, by linking it into or out of the manager's update lists as
 * its visibility, activity and culling type change. Visibility comes either from the renderers
 * below the object, each holding a pointer back to its animation, or from bounds registered with
 * the scene. Both routes set m_Visible, and AddToManager then decides whether to list the
 * animation. One that has just become listed is brought up to the current time at once, or when
 * the last DeferCatchUp ends.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
const char kCullingLogFile[] = "Runtime/Animation/Animation";
const char kSharedHierarchyMessage[] =
    "Multiple visibility culling animations in the same hierarchy, animation culling for "
    "animation component in %s will be turned off.";
const int kCulledRendererClassID = 25;

// A counter rather than a flag, so deferrals can nest: catch-ups wait until the outermost one
// ends.
int gCatchUpDeferrals = 0;
// Instance IDs: an animation may go before the deferral ends.
std::vector<int> gPendingCatchUps;

bool UsesSceneList(int cullingType)
{
    return cullingType == Animation::kCullByClipBounds ||
           cullingType == Animation::kCullByUserBounds;
}
} // namespace

// --- the manager's lists ---------------------------------------------------------------------

void Animation::AddToManager()
{
    // Unlinking first makes this a full re-evaluation: it can be called after any change, never
    // lists the animation twice, and leaves it out when a condition no longer holds.
    m_ManagerNode.RemoveFromList();
    AnimationManager* manager = GetAnimationManagerPtr();
    if (manager == nullptr)
        return;
    // Outside play only activity counts: visibility, states and the physics flag are ignored, and
    // the ordinary update list is used.
    if (!IsWorldPlaying())
    {
        if (IsActive())
            manager->GetUpdateList().push_back(m_ManagerNode);
        return;
    }
    if (!GetEnabled() || (!m_Visible && m_CullingType != kCullAlwaysAnimate) || !IsActive() ||
        m_States.empty())
        return;
    (m_AnimatePhysics ? manager->GetFixedUpdateList() : manager->GetUpdateList())
        .push_back(m_ManagerNode);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.RemoveFromList();
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    AnimationManager* manager = GetAnimationManagerPtr();
    // An unlisted animation only remembers the flag; AddToManager reads it when it next picks a
    // list.
    if (!m_ManagerNode.IsInList() || manager == nullptr)
        return;
    (m_AnimatePhysics ? manager->GetFixedUpdateList() : manager->GetUpdateList())
        .push_back(m_ManagerNode);
}

// --- visibility ------------------------------------------------------------------------------

void Animation::SetVisibleInternal(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    // Has to be read before AddToManager, which unlinks and relinks the node. Only a change from
    // unlisted to listed calls for a catch-up; without one the object would come into view in the
    // pose it had when it was last updated.
    const bool wasListed = m_ManagerNode.IsInList();
    AddToManager();
    if (wasListed || !m_ManagerNode.IsInList())
        return;
    if (gCatchUpDeferrals > 0)
        gPendingCatchUps.push_back(GetInstanceID());
    else
        UpdateAnimation(GetTimeManager().GetCurTime());
}

Animation::DeferCatchUp::DeferCatchUp()
{
    ++gCatchUpDeferrals;
}

Animation::DeferCatchUp::~DeferCatchUp()
{
    if (--gCatchUpDeferrals > 0)
        return;
    std::vector<int> pending;
    // The list is emptied before any update runs. An update that opens a deferral of its own then
    // adds to the fresh list, not to the one being walked here.
    pending.swap(gPendingCatchUps);
    for (int instanceID : pending)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || !object->IsDerivedFrom(ClassID(Animation)))
            continue;
        Animation& animation = *static_cast<Animation*>(object);
        // The animation may have been hidden or disabled again since it was queued; it then has no
        // place in a list and needs no catch-up.
        if (animation.m_ManagerNode.IsInList())
            animation.UpdateAnimation(GetTimeManager().GetCurTime());
    }
}

void Animation::CheckRendererVisibleState()
{
    // One visible renderer is enough. With no renderers at all the answer is false, so such an
    // animation counts as invisible.
    const bool visible =
        std::any_of(m_ContainedRenderers.begin(), m_ContainedRenderers.end(),
                    [](const Renderer* renderer) { return renderer->IsVisibleInScene(); });
    SetVisibleRenderers(visible);
}

// --- culling types ---------------------------------------------------------------------------

void Animation::LeaveSceneList()
{
    m_SceneEntry.RemoveFromList();
}

void Animation::SetCullingType(CullingType type)
{
    if (type == m_CullingType)
        return;
    // The old type's links are undone while m_CullingType still names it; after the assignment
    // nothing would tell which ones to release.
    if (m_CullingType == kCullByRenderers)
        ClearContainedRenderers();
    if (UsesSceneList(m_CullingType))
        LeaveSceneList();
    // Set before the renderers are collected, because RecomputeContainedRenderers reads the type
    // and may itself switch it to kCullAlwaysAnimate.
    m_CullingType = type;
    if (type == kCullByRenderers && !m_States.empty())
        RecomputeContainedRenderers();
    if (type == kCullByClipBounds)
        RecalculateBounds();
    if (UsesSceneList(type) && !m_SceneEntry.IsInList())
        if (Vektu::Scene* scene = GetScenePtr())
            scene->AddAnimation(*this);
}

void Animation::SetupCulling()
{
    // Drops both kinds of link whatever the type, then builds the ones the current type needs.
    // Unlike SetCullingType it does not stop when the type is unchanged, so it can restore links
    // that were lost.
    ClearContainedRenderers();
    LeaveSceneList();
    if (UsesSceneList(m_CullingType))
    {
        if (m_CullingType == kCullByClipBounds)
            RecalculateBounds();
        if (Vektu::Scene* scene = GetScenePtr())
            scene->AddAnimation(*this);
    }
    else if (m_CullingType == kCullByRenderers && !m_States.empty())
        RecomputeContainedRenderers();
}

// --- renderers -------------------------------------------------------------------------------

void Animation::ClearContainedRenderers()
{
    // Each renderer must forget the animation before the list is emptied. A pointer left behind
    // would make CollectRenderers take the renderer for one already watched and refuse the whole
    // hierarchy.
    for (Renderer* renderer : m_ContainedRenderers)
        renderer->SetAnimation(nullptr);
    m_ContainedRenderers.clear();
}

namespace
{
// False when a renderer of the hierarchy is watched by another animation.
bool CollectRenderers(Transform& transform, Animation& animation, std::vector<Renderer*>& renderers)
{
    Vektu::GameObject* gameObject = transform.GetGameObject();
    Renderer* renderer = gameObject != nullptr
                             ? static_cast<Renderer*>(
                                   gameObject->QueryComponentImplementation(kCulledRendererClassID))
                             : nullptr;
    if (renderer != nullptr)
    {
        // Gives up at the first renderer already taken. Those claimed so far stay in the list with
        // their pointers set, so the caller has to release them.
        if (renderer->GetAnimation() != nullptr)
            return false;
        renderer->SetAnimation(&animation);
        renderers.push_back(renderer);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            if (!CollectRenderers(*child, animation, renderers))
                return false;
    return true;
}
} // namespace

void Animation::RecomputeContainedRenderers()
{
    // Needed before collecting, since this animation's own earlier claims would otherwise look
    // like those of another one.
    ClearContainedRenderers();
    Transform* transform =
        GetGameObject() != nullptr ? GetGameObject()->QueryComponentT<Transform>() : nullptr;
    if (transform != nullptr && !CollectRenderers(*transform, *this, m_ContainedRenderers))
        m_CullingType = kCullAlwaysAnimate;
    // Tests the member again because a failed collection has just changed it. Below this point the
    // partial claims are released, and AddToManager can list the animation even while it is
    // unseen.
    if (m_CullingType == kCullByRenderers)
    {
        CheckRendererVisibleState();
        return;
    }
    ClearContainedRenderers();
    DebugStringToFile(Format(kSharedHierarchyMessage, GetName()), 0, kCullingLogFile, __LINE__,
                      kLog, GetInstanceID());
    AddToManager();
}

void Animation::RemoveContainedRenderer(Renderer* renderer)
{
    auto found = std::find(m_ContainedRenderers.begin(), m_ContainedRenderers.end(), renderer);
    if (found == m_ContainedRenderers.end())
        return;
    *found = m_ContainedRenderers.back();
    // The last entry fills the gap, so removal moves one element and order is not kept: A, B, C
    // without A becomes C, B. The renderer's pointer back is not cleared here.
    m_ContainedRenderers.pop_back();
}

// --- bounds ----------------------------------------------------------------------------------

void Animation::GetWorldAABB(AABB& result) const
{
    // Culling types that use no bounds get the zero box, which still goes through the transform
    // and ends up at the object's position.
    const AABB& local = m_CullingType == kCullByClipBounds   ? m_ClipBounds
                        : m_CullingType == kCullByUserBounds ? m_UserAABB
                                                             : AABB::zero;
    Transform* transform =
        GetGameObject() != nullptr ? GetGameObject()->QueryComponentT<Transform>() : nullptr;
    if (transform == nullptr)
    {
        // With no transform there is no world space to convert to, so the local box is returned as
        // it is.
        result = local;
        return;
    }
    Matrix4x4f matrix;
    transform->CalculateTransformMatrix(matrix);
    TransformAABB(local, matrix, result);
}

AABB Animation::CalculateClipBounds() const
{
    MinMaxAABB box;
    for (const PPtr<AnimationClip>& reference : m_Animations)
        if (AnimationClip* clip = reference)
            box.Encapsulate(clip->GetBounds());
    // Empty references are skipped, and with no clip left the box was never widened and is not
    // valid, hence the zero box. Clips spanning -1 to 1 and 0 to 3 on an axis give -1 to 3.
    return box.IsValid() ? AABB::FromMinMaxAABB(box) : AABB::zero;
}

void Animation::RecalculateBounds()
{
    // A stored result: GetWorldAABB reads it without looking at the clips, so it has to be
    // refreshed when the clips or their bounds change.
    m_ClipBounds = CalculateClipBounds();
}
