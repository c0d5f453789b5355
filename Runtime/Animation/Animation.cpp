/*
 * Keeps one playing state per attached clip and turns requests by name, clip or pointer into
 * weight, enable and time changes on those states. Lookups go through FindState, which builds the
 * states on first need, and the play calls end in CrossFade, or in the queue that
 * UpdateQueuedAnimations later drains into CrossFade. Adding or removing clips and destroyed
 * targets only set bits in m_DirtyMask; RebuildStateForEverything then binds the curves of all
 * states into one shared table. While event walks are open, released states are parked instead of
 * deleted, until the outermost EndEventWalk.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <climits>
#include <limits>

IMPLEMENT_CLASS_HAS_INIT(Animation)
IMPLEMENT_OBJECT_SERIALIZE(Animation)

namespace
{
const char kAnimationFile[] = "Runtime/Animation/Animation";
// Takes the name twice, so ReportNotFound passes it twice; the number of placeholders and
// arguments must stay equal.
const char kAnimationNotFoundError[] =
    "The animation state %s could not be played because it couldn't be found!\nPlease attach an "
    "animation clip with the name '%s' or call this function only for existing animations.";
const char kWrongStateError[] =
    "The animation state %s could not be played because it is not attached to the animation "
    "component!\nYou have to provide an animation state that is attached to the same animation "
    "component.";
// The suffix keeps a clone from being found under its source's name: a clone of "walk" is called
// "walk - Queued Clone".
const char kQueuedCloneSuffix[] = " - Queued Clone";
// Fades of this length or shorter switch weights at once instead of over time: 0.0005 switches,
// 0.3 fades.
const float kInstantFade = 0.001F;
// Any one of these bits in the awake mode is enough to start automatic play.
const int kPlayAwakeModes =
    kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad;

// Tests the bit rather than the whole value, so a mode of 4 or 5 covers every layer, while 0 and 1
// do not.
bool StopsAllLayers(int mode)
{
    return (mode & Animation::kStopAll) != 0;
}

// The reference resolves to a clip of that name.
bool IsClipNamed(const PPtr<AnimationClip>& reference, const std::string& name)
{
    AnimationClip* clip = reference;
    return clip != nullptr && name == clip->GetName();
}

double CurrentTime()
{
    return GetTimeManager().GetCurTime();
}
} // namespace

Animation::Animation(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_WrapMode(0)
    , m_PlayAutomatically(true)
    , m_AnimatePhysics(false)
    , m_CullingType(kCullAlwaysAnimate)
    , m_UserAABB(AABB::zero)
    , m_DirtyMask(0)
    , m_EventWalkDepth(0)
    , m_Visible(false)
    , m_ClipBounds(AABB::zero)
    , m_TransformChangeMask(0)
    , m_ActiveStates()
    , m_ActiveStateCount(0)
{
    // Both list nodes point back at this animation, which is how code walking a list gets from a
    // node to its component.
    m_SceneEntry.SetData(this);
    m_ManagerNode.SetData(this);
}

Animation::~Animation()
{
    // During an event walk this only parks the states in m_ReleasedStates, so that list has to be
    // emptied here as well. Destruction does not wait for the walk to end.
    ReleaseAnimationStates();
    for (AnimationState* state : m_ReleasedStates)
        delete state;
    m_ReleasedStates.clear();
    // Removes the observer too, so that no destroyed-component notification is delivered to an
    // animation that is gone.
    CleanupBoundCurves();
    ClearContainedRenderers();
    LeaveSceneList();
    // The node is a member, so it must be unlinked before its memory goes.
    m_ManagerNode.RemoveFromList();
}

void Animation::InitializeClass()
{
    AnimationState::InitializeClass();
    // Data stored under the first field name is read into the field that Transfer now calls
    // m_AnimatePhysics.
    RegisterAllowNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterAllowNameConversion("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetupCulling();
    if (m_PlayAutomatically && (mode & kPlayAwakeModes) != 0 && IsActive() && IsWorldPlaying())
        Play(kStopAll);
}

// The behaviour leaves its managers too, so that an inactive object's animation is not updated.
void Animation::Deactivate(DeactivateOperation operation)
{
    if (operation != kDeactivateForLevelLoad)
    {
        // Stopping also cancels the queued plays, so nothing is left to start by itself after a
        // later activation. Dropping the bindings flags a rebuild for the next use.
        Stop();
        CleanupBoundCurves();
    }
    Super::Deactivate(operation);
}

// --- states ----------------------------------------------------------------------------------

template <class Matches>
AnimationState* Animation::FindState(Matches matches)
{
    // Every lookup may therefore create states and join the manager. Callers that must not cause
    // this walk m_States directly, as Stop and IsPlaying do.
    BuildAnimationStates();
    auto found = std::find_if(m_States.begin(), m_States.end(), matches);
    return found != m_States.end() ? *found : nullptr;
}

AnimationState* Animation::GetState(const std::string& name)
{
    return FindState([&name](const AnimationState* state) { return state->GetName() == name; });
}

AnimationState* Animation::GetState(AnimationClip* clip)
{
    return FindState([clip](const AnimationState* state) { return state->GetClip() == clip; });
}

// A membership test by address: the pointer is only compared, so null or a state of another
// component simply is not found.
AnimationState* Animation::GetState(AnimationState* state)
{
    return FindState([state](const AnimationState* listed) { return listed == state; });
}

AnimationClip* Animation::GetClip() const
{
    return m_Animation;
}

AnimationState* Animation::NewState(const std::string& name, AnimationClip& clip)
{
    AnimationState* state = new AnimationState();
    m_States.push_back(state);
    // The clip's own wrap mode wins and the component's fills in for 0: a clip with 0 under a
    // component with 2 gets 2, a clip with 1 keeps 1.
    const int wrapMode = clip.GetWrapMode() != 0 ? clip.GetWrapMode() : m_WrapMode;
    state->Init(name, &clip, CurrentTime(), wrapMode, false);
    return state;
}

void Animation::BuildAnimationStates()
{
    // Existing states are kept as they are. If no reference resolves, the list stays empty and the
    // next lookup tries again.
    if (!m_States.empty() || m_Animations.empty())
        return;
    ReleaseAnimationStates();
    m_States.reserve(m_Animations.size());
    for (const PPtr<AnimationClip>& reference : m_Animations)
        if (AnimationClip* clip = reference)
            NewState(clip->GetName(), *clip);
    if (m_CullingType == kCullByRenderers)
        RecomputeContainedRenderers();
    // New states have no curve slots yet, so the table has to be bound again. AddToManager comes
    // last because joining depends on there being states.
    m_DirtyMask |= AnimationState::kRebuildBindings;
    AddToManager();
}

void Animation::ReleaseAnimationStates()
{
    // The list is swapped out first, so m_States is already empty while the states are being
    // deleted.
    AnimationStates states;
    states.swap(m_States);
    for (AnimationState* state : states)
        DeleteState(state);
}

// Does not touch m_States: callers take the state off the list first, or the list would keep a
// pointer to a deleted state.
void Animation::DeleteState(AnimationState* state)
{
    if (m_EventWalkDepth == 0)
    {
        delete state;
        return;
    }
    // A walk further up the call stack may still be using this state, so it is marked and kept
    // alive until EndEventWalk.
    state->MarkReleased();
    m_ReleasedStates.push_back(state);
}

void Animation::EndEventWalk()
{
    // Walks nest. With a depth of 2 the inner end lowers it to 1 and returns; the outer end
    // reaches 0 and deletes the parked states.
    if (--m_EventWalkDepth > 0)
        return;
    AnimationStates released;
    released.swap(m_ReleasedStates);
    for (AnimationState* state : released)
        delete state;
}

// --- binding ---------------------------------------------------------------------------------

namespace
{
void StopObservingTargets(Animation& animation)
{
    if (NotificationManager* notifications = GetNotificationManagerPtr())
        notifications->RemoveObserver(kDestroyedComponentNotification, &animation);
}

// Enters the ID of each curve of the clip into the lookup that is handed to the binder. No curve
// is skipped here for having too few keys; AssignBoundCurve makes that test later.
void InsertClipCurves(AnimationClip& clip, CurveIDLookup& lookup, int& count)
{
    for (AnimationClip::QuaternionCurve& curve : clip.GetRotationCurves())
    {
        CurveID id(curve.path.c_str(), 4, nullptr, "m_LocalRotation", curve.hash);
        // The hash is stored back in the clip's curve, so that the ID AssignClipCurves builds for
        // the same curve is given it.
        curve.hash = id.hash;
        InsertCurveIDIntoLookup(id, lookup, count);
    }
    for (AnimationClip::Vector3Curve& curve : clip.GetPositionCurves())
    {
        CurveID id(curve.path.c_str(), 4, nullptr, "m_LocalPosition", curve.hash);
        curve.hash = id.hash;
        InsertCurveIDIntoLookup(id, lookup, count);
    }
    for (AnimationClip::Vector3Curve& curve : clip.GetScaleCurves())
    {
        CurveID id(curve.path.c_str(), 4, nullptr, "m_LocalScale", curve.hash);
        curve.hash = id.hash;
        InsertCurveIDIntoLookup(id, lookup, count);
    }
    for (AnimationClip::FloatCurve& curve : clip.GetFloatCurves())
    {
        CurveID id(curve.path.c_str(), curve.classID, curve.script, curve.attribute.c_str(),
                   curve.hash);
        curve.hash = id.hash;
        InsertCurveIDIntoLookup(id, lookup, count);
    }
}

// The state's entry for the curve, unless the curve has fewer than two keys, is not bound, or
// moves a transform the state does not mix.
template <class Curve>
void AssignBoundCurve(const CurveIDLookup& lookup, const CurveID& id, Curve& curve,
                      const BoundCurves& bound, AnimationState& state)
{
    if (curve.GetKeyCount() < 2)
        return;
    // The lookup maps an ID to an index that serves both the bound table and the state's slots.
    // Two clips that move the same property on the same path find the same index, so their states
    // line up slot by slot.
    auto found = lookup.find(id);
    if (found == lookup.end())
        return;
    const BoundCurve& target = bound[found->second];
    // The bind type must be tested first, because the cast to Transform holds only for transform
    // bindings.
    if (IsTransformBinding(target.bindType) &&
        !state.ShouldMixTransform(*static_cast<Transform*>(target.targetObject)))
        return;
    // The slot holds the address of the clip's own curve, not a copy. It is good only while the
    // clip keeps that curve in place, which is why a change of clips asks for a rebuild.
    state.GetCurves()[found->second] = &curve;
}

// The IDs must be built from the same path, class, script and attribute as in InsertClipCurves. If
// the two differ, the lookup misses and the curve is silently left out.
void AssignClipCurves(AnimationClip& clip, const CurveIDLookup& lookup, const BoundCurves& bound,
                      AnimationState& state)
{
    for (AnimationClip::QuaternionCurve& curve : clip.GetRotationCurves())
        AssignBoundCurve(lookup,
                         CurveID(curve.path.c_str(), 4, nullptr, "m_LocalRotation", curve.hash),
                         curve.curve, bound, state);
    for (AnimationClip::Vector3Curve& curve : clip.GetPositionCurves())
        AssignBoundCurve(lookup,
                         CurveID(curve.path.c_str(), 4, nullptr, "m_LocalPosition", curve.hash),
                         curve.curve, bound, state);
    for (AnimationClip::Vector3Curve& curve : clip.GetScaleCurves())
        AssignBoundCurve(lookup,
                         CurveID(curve.path.c_str(), 4, nullptr, "m_LocalScale", curve.hash),
                         curve.curve, bound, state);
    for (AnimationClip::FloatCurve& curve : clip.GetFloatCurves())
        AssignBoundCurve(lookup,
                         CurveID(curve.path.c_str(), curve.classID, curve.script,
                                 curve.attribute.c_str(), curve.hash),
                         curve.curve, bound, state);
}
} // namespace

void Animation::RebuildStateForEverything()
{
    CurveIDLookup lookup;
    int count = 0;
    // Observers are added per bound curve, so an empty table has none to remove. The old ones go
    // before the table is overwritten, while a filled table still tells that they exist.
    if (!m_BoundCurves.empty())
        StopObservingTargets(*this);
    Transform* root =
        GetGameObject() != nullptr ? GetGameObject()->QueryComponentT<Transform>() : nullptr;
    // Without a root transform nothing can be bound. The tables are emptied and the flag is still
    // cleared below, so binding is not tried again until something sets the flag anew.
    if (root == nullptr)
    {
        m_BoundCurves.clear();
        m_BoundMaterials.clear();
        m_CachedTransformRoots.clear();
        m_TransformChangeMask = 0;
    }
    else
    {
        // All clips go into the lookup before binding, because the table is shared by every state
        // and its size must be final before slots are allocated.
        for (AnimationState* state : m_States)
            if (state->GetClip() != nullptr)
                InsertClipCurves(*state->GetClip(), lookup, count);
        GetAnimationBinder().BindCurves(lookup, *root, m_BoundCurves, m_BoundMaterials,
                                        m_CachedTransformRoots, m_TransformChangeMask);
        // A bound target may be destroyed while the table points at it; the notification drops the
        // bindings before they are used again.
        if (NotificationManager* notifications = GetNotificationManagerPtr())
            for (const BoundCurve& bound : m_BoundCurves)
                notifications->AddObserver(kDestroyedComponentNotification,
                                           DidDestroyObjectNotification, this, *bound.targetObject);
        for (AnimationState* state : m_States)
        {
            // Old slots were numbered for the previous table, so they are thrown away and
            // allocated again with one slot per bound curve. Curves that are not assigned leave
            // their slot as allocated.
            state->CleanupCurves();
            state->AllocateCurves(static_cast<int>(m_BoundCurves.size()));
            if (state->GetClip() != nullptr)
                AssignClipCurves(*state->GetClip(), lookup, m_BoundCurves, *state);
        }
    }
    // The cached list of blending states was made for the old bindings and has to be collected
    // again. Only the rebuild bit is cleared below, so a pending re-sort survives.
    m_ActiveStateCount = 0;
    m_DirtyMask &= ~AnimationState::kRebuildBindings;
}

void Animation::CleanupBoundCurves()
{
    // With an empty table there are no observers or bindings to drop, and the rebuild flag stays
    // as it is.
    if (m_BoundCurves.empty())
        return;
    StopObservingTargets(*this);
    m_BoundCurves.clear();
    m_BoundMaterials.clear();
    m_DirtyMask |= AnimationState::kRebuildBindings;
}

// One destroyed target drops the whole table, not just its own entry, since removing a single
// entry would shift the indices the states' slots rely on.
void Animation::DidDestroyObjectNotification(Object*, void* component)
{
    static_cast<Animation*>(component)->CleanupBoundCurves();
}

// --- playing ---------------------------------------------------------------------------------

void Animation::ReportNotFound(const std::string& name) const
{
    DebugStringToFile(Format(kAnimationNotFoundError, name.c_str(), name.c_str()), 0,
                      kAnimationFile, __LINE__, kError, GetInstanceID());
}

void Animation::ReportWrongState(const AnimationState& state) const
{
    DebugStringToFile(Format(kWrongStateError, state.GetName().c_str()), 0, kAnimationFile,
                      __LINE__, kError, GetInstanceID());
}

void Animation::Play(AnimationState& state, int mode)
{
    // The mode is compared as a whole here, so only exactly 1 queues. The queued play has no fade,
    // replaces its own layer and waits for the states there to end.
    if (mode == kQueuedPlay)
        QueueCrossFade(state, 0.0F, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(state, 0.0F, mode, true);
}

bool Animation::Play(const std::string& name, int mode)
{
    if (AnimationState* state = GetState(name))
        Play(*state, mode);
    else
        ReportNotFound(name);
    return true;
}

bool Animation::Play(int mode)
{
    // Resolved once, as the default clip and the clip list are stored apart: a default clip may
    // exist without having a state.
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    AnimationState* state = GetState(clip);
    if (state == nullptr)
    {
        DebugStringToFile("Default clip could not be found in attached animations list.", 0,
                          kAnimationFile, __LINE__, kLog, 0);
        return false;
    }
    Play(*state, mode);
    return true;
}

bool Animation::IsOnLayer(const AnimationState& state, int layer, int mode) const
{
    return StopsAllLayers(mode) || state.GetLayer() == layer;
}

// Brings the target to full weight and the other states in reach of the mode to zero. Reach means
// the target's layer, or every layer with the stop-all bit: a target on layer 1 leaves layer 0
// running under mode 0 but not under mode 4. With stopQueued, queued plays in the same reach are
// cancelled too.
void Animation::CrossFade(AnimationState& target, float fadeLength, int mode, bool stopQueued)
{
    bool found = false;
    const int layer = target.GetLayer();
    for (AnimationState* state : m_States)
    {
        if (!IsOnLayer(*state, layer, mode))
            continue;
        if (state == &target)
        {
            state->SetEnabled(true);
            if (fadeLength > kInstantFade)
                state->SetWeightTarget(1.0F, fadeLength, false);
            else
                state->SetWeightTargetImmediate(1.0F, false);
            state->SetupFadeout(fadeLength);
            found = true;
        }
        else if (fadeLength > kInstantFade)
            state->SetWeightTarget(0.0F, fadeLength, true);
        else
        {
            state->Stop();
            state->SetWeight(0.0F);
        }
    }
    if (stopQueued)
    {
        // A clone played at once by QueueCrossFade is not in this list, so it does not cancel
        // itself. The iterator moves on only through the increment or the result of erase.
        for (auto queued = m_QueuedAnimations.begin(); queued != m_QueuedAnimations.end();)
        {
            if (!IsOnLayer(*queued->state, layer, mode))
            {
                ++queued;
                continue;
            }
            CancelQueuedClone(*queued->state);
            queued = m_QueuedAnimations.erase(queued);
        }
    }
    if (!found)
        ReportWrongState(target);
}

void Animation::CrossFade(const std::string& name, float fadeLength, int mode)
{
    if (AnimationState* state = GetState(name))
        CrossFade(*state, fadeLength, mode, true);
    else
        ReportNotFound(name);
}

void Animation::Blend(AnimationState& target, float targetWeight, float fadeLength)
{
    // Membership is checked before anything is changed, and without building states. Unlike
    // CrossFade, the other states keep their weights, so several blended states can run together.
    if (std::find(m_States.begin(), m_States.end(), &target) == m_States.end())
    {
        ReportWrongState(target);
        return;
    }
    target.SetEnabled(true);
    target.SetWeightTarget(targetWeight, fadeLength, false);
    target.SetupFadeout(fadeLength);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    if (AnimationState* state = GetState(name))
        Blend(*state, targetWeight, fadeLength);
    else
        ReportNotFound(name);
}

// Makes a second state for the same clip, so that it can be played again while the source is still
// running. A source that is not attached gives null.
AnimationState* Animation::CloneAnimation(AnimationState* source)
{
    if (GetState(source) == nullptr)
        return nullptr;
    AnimationState* clone = new AnimationState();
    clone->Init(source->GetName() + kQueuedCloneSuffix, source->GetClip(), CurrentTime(),
                source->GetWrapMode(), true);
    // The parent name lets Stop and IsPlaying find the clone under the source's name.
    clone->SetParentName(source->GetName());
    clone->SetLayer(source->GetLayer());
    // The clone takes its curves from the source instead of having them bound, so only a re-sort
    // is asked for below and the table stays valid.
    clone->SetClonedCurves(*source);
    clone->ClearDirtyMask();
    m_States.push_back(clone);
    m_DirtyMask |= AnimationState::kResortStates;
    return clone;
}

AnimationState* Animation::QueueCrossFade(AnimationState& source, float fadeLength, int queueMode,
                                          int mode)
{
    AnimationState* clone = CloneAnimation(&source);
    if (clone == nullptr)
    {
        ReportWrongState(source);
        return nullptr;
    }
    // Lets the clone be cleaned up after its play, as it exists for this one play only.
    clone->SetFlag(AnimationState::kAutoCleanup, true);
    // Any queue mode other than kCompleteOthers starts at once and cancels the queued plays in its
    // reach.
    if (queueMode != kCompleteOthers)
        CrossFade(*clone, fadeLength, mode, true);
    else
        m_QueuedAnimations.push_back({mode, kCompleteOthers, fadeLength, clone});
    return clone;
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode,
                                          int mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name);
        return nullptr;
    }
    return QueueCrossFade(*state, fadeLength, queueMode, mode);
}

// Finds how long the longest running state still needs, over all layers and on one layer. Take a
// layer 0 state of length 2 at time 1.5 and a looping state on layer 1: for layer 0, layerTime is
// 0.5 and allTime is infinite.
void Animation::GetQueueTimes(int layer, float& allTime, float& layerTime) const
{
    allTime = 0.0F;
    layerTime = 0.0F;
    for (const AnimationState* state : m_States)
    {
        if (!state->GetEnabled())
            continue;
        const int wrapMode = state->GetWrapMode();
        // Wrap modes other than 0 and 1 count as never ending, so such a state holds back the
        // queue until it is disabled.
        const bool ends = wrapMode == 0 || wrapMode == 1;
        const float remaining =
            ends ? state->GetLength() - static_cast<float>(state->GetTime()) : kFloatInfinity;
        // Starting from 0 keeps the result from going negative when a state is past its length.
        // UpdateQueuedAnimations needs this, as it uses negative values for times not yet
        // computed.
        allTime = std::max(allTime, remaining);
        if (state->GetLayer() == layer)
            layerTime = std::max(layerTime, remaining);
    }
}

void Animation::UpdateQueuedAnimations(bool& needsSample)
{
    // The times are kept between entries, so that a run of plays on one layer walks the states
    // once. Negative means not computed.
    float allTime = -1.0F;
    float layerTime = -1.0F;
    int cachedLayer = -1;
    for (auto queued = m_QueuedAnimations.begin(); queued != m_QueuedAnimations.end();)
    {
        const int layer = queued->state->GetLayer();
        float time;
        if (StopsAllLayers(queued->mode))
        {
            // The time over all layers does not depend on cachedLayer, so it can be used again for
            // an entry on another layer.
            if (allTime < 0.0F)
            {
                GetQueueTimes(layer, allTime, layerTime);
                cachedLayer = layer;
            }
            time = allTime;
        }
        else if (cachedLayer == layer && layerTime >= 0.0F)
            time = layerTime;
        else
        {
            GetQueueTimes(layer, allTime, layerTime);
            cachedLayer = layer;
            time = layerTime;
        }
        // A play starts once the time left is no longer than its fade, so the fade overlaps the
        // end of the others. With a fade of 0.3 it waits at 0.5 left and starts at 0.2. With
        // nothing running the time is 0 and it starts at once.
        if (queued->fadeTime < time)
        {
            ++queued;
            continue;
        }
        // Without stopQueued the cross-fade leaves the queue alone.
        CrossFade(*queued->state, queued->fadeTime, queued->mode, false);
        // The entry goes only after the cross-fade has used it. Its clone stays in m_States and is
        // now played like any other state.
        queued = m_QueuedAnimations.erase(queued);
        needsSample = true;
        // The start has enabled one state and faded or stopped others, so the kept times no longer
        // hold. The next entry measures again and normally waits for the play just started.
        allTime = -1.0F;
        layerTime = -1.0F;
    }
}

// --- stopping and time -----------------------------------------------------------------------

void Animation::CancelQueuedClone(AnimationState& clone)
{
    clone.Stop();
    clone.SetFlag(AnimationState::kAutoCleanup | AnimationState::kDeleteWhenStopped, true);
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    // The clones are in m_States and have been stopped already; this pass adds the deletion flags,
    // without which they would stay in the list unused.
    for (const QueuedAnimation& queued : m_QueuedAnimations)
        CancelQueuedClone(*queued.state);
    m_QueuedAnimations.clear();
}

// An unknown name does nothing and is not reported, and no states are built.
void Animation::Stop(const std::string& name)
{
    for (AnimationState* state : m_States)
    {
        const bool named =
            state->IsClone() ? state->GetParentName() == name : state->GetName() == name;
        if (named)
            state->Stop();
    }
    for (auto queued = m_QueuedAnimations.begin(); queued != m_QueuedAnimations.end();)
    {
        if (queued->state->GetParentName() != name)
        {
            ++queued;
            continue;
        }
        CancelQueuedClone(*queued->state);
        queued = m_QueuedAnimations.erase(queued);
    }
}

void Animation::Rewind()
{
    for (AnimationState* state : m_States)
        state->SetTime(0.0F);
}

void Animation::Rewind(const std::string& name)
{
    // Without states there is nothing to rewind, so the lookup that would build them is skipped.
    if (m_States.empty())
        return;
    // Looks at the states' own names, so clones of the named state keep their time.
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0F);
}

void Animation::Rewind(AnimationState& state)
{
    state.SetTime(0.0F);
}

bool Animation::IsPlaying() const
{
    // Enabled is the only test; weight is not looked at, so a state that is fading out counts
    // until it is disabled.
    for (const AnimationState* state : m_States)
        if (state->GetEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name) const
{
    for (const AnimationState* state : m_States)
    {
        if (!state->GetEnabled())
            continue;
        // Wider than the match in Stop: a clone is found under its own name as well as its
        // parent's.
        if (state->GetName() == name || (state->IsClone() && state->GetParentName() == name))
            return true;
    }
    return false;
}

bool Animation::IsPlayingLayer(int layer) const
{
    for (const AnimationState* state : m_States)
        if (state->GetEnabled() && state->GetLayer() == layer)
            return true;
    return false;
}

// --- clips -----------------------------------------------------------------------------------

void Animation::AddClip(AnimationClip& clip, const std::string& name)
{
    AddClip(clip, name, INT_MIN, INT_MAX, false);
}

void Animation::AddClip(AnimationClip& source, const std::string& name, int firstFrame,
                        int lastFrame, bool addLoopFrame)
{
    AnimationClip* clip = &source;
    const bool cut = addLoopFrame || firstFrame != INT_MIN || lastFrame != INT_MAX;
    // A shared clip must not be renamed or cut, so either need makes a copy. Adding "walk" whole
    // as "walk" stores the source itself; adding it as "run", or with frames 0 to 10, stores a
    // copy.
    if (cut || name != source.GetName())
    {
        clip = static_cast<AnimationClip*>(
            Object::Produce(ClassID(AnimationClip), 0, kMemBaseObject, kCreateOnMainThread));
        CopySerialized(source, *clip);
        clip->SetName(name.c_str());
        // The cut is made before the copy is woken, so AwakeFromLoad sees the final name and
        // curves.
        if (cut)
            ClipAnimation(*clip, firstFrame, lastFrame, addLoopFrame);
        clip->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    // Replacing in place keeps the entry's position. References that do not resolve never match
    // and stay in the list.
    auto entry = std::find_if(m_Animations.begin(), m_Animations.end(),
                              [&name](const PPtr<AnimationClip>& reference)
                              { return IsClipNamed(reference, name); });
    if (entry != m_Animations.end())
        *entry = clip;
    else
        m_Animations.push_back(clip);
    // With no states yet, the new entry is picked up when they are first built. Otherwise its
    // state must be made here, because BuildAnimationStates leaves a filled list alone.
    if (!m_States.empty())
    {
        m_DirtyMask |= AnimationState::kRebuildBindings;
        auto named =
            std::find_if(m_States.begin(), m_States.end(),
                         [&name](AnimationState* state) { return state->GetName() == name; });
        if (named != m_States.end())
        {
            AnimationState* replaced = *named;
            // Off the list before DeleteState, which may free it at once.
            m_States.erase(named);
            DeleteState(replaced);
        }
        NewState(name, *clip);
    }
    if (m_CullingType == kCullByClipBounds)
        RecalculateBounds();
}

template <class EntryMatches, class StateMatches>
void Animation::RemoveClipsAndStates(EntryMatches entryMatches, StateMatches stateMatches)
{
    const size_t before = m_Animations.size();
    m_Animations.erase(std::remove_if(m_Animations.begin(), m_Animations.end(), entryMatches),
                       m_Animations.end());
    // Without a matching clip entry no state is removed either, and bindings and bounds stay as
    // they are.
    if (m_Animations.size() == before)
        return;
    // Runs from the back so that an erase moves only entries already visited. With three states i
    // takes 2, 1 and 0, and the test before the decrement keeps the unsigned index from wrapping.
    for (size_t i = m_States.size(); i-- > 0;)
    {
        if (m_States[i] == nullptr || !stateMatches(*m_States[i]))
            continue;
        AnimationState* removed = m_States[i];
        m_States.erase(m_States.begin() + static_cast<std::ptrdiff_t>(i));
        DeleteState(removed);
    }
    if (m_CullingType == kCullByClipBounds)
        RecalculateBounds();
    // The removed states' curves still have places in the shared table, so it is bound again from
    // the clips that remain.
    m_DirtyMask |= AnimationState::kRebuildBindings;
}

void Animation::RemoveClip(AnimationClip& clip)
{
    // Entries are compared by instance ID, which needs no resolving of the reference.
    RemoveClipsAndStates([&clip](const PPtr<AnimationClip>& reference)
                         { return reference.GetInstanceID() == clip.GetInstanceID(); },
                         [&clip](const AnimationState& state) { return state.GetClip() == &clip; });
}

void Animation::RemoveClip(const std::string& name)
{
    RemoveClipsAndStates([&name](const PPtr<AnimationClip>& reference)
                         { return IsClipNamed(reference, name); },
                         [&name](const AnimationState& state) { return state.GetName() == name; });
}

void Animation::SetWrapMode(int mode)
{
    // Kept for states made later, where it applies only to clips whose own mode is 0. After
    // setting 2, an existing state of a clip with mode 1 has 2, but one built afterwards gets 1.
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

// --- culling ---------------------------------------------------------------------------------

// Without culling by visibility there are no bounds.
int Animation::GetLayer() const
{
    // This is the game object's layer, unrelated to the state layers that CrossFade and
    // IsPlayingLayer compare. It is 0 while there is no game object.
    Vektu::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}
