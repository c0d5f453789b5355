#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/BaseClasses/DestructionWatch.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Utilities/LinkedList.h"

#include <set>
#include <string>
#include <vector>

class Animation;
class AnimationClip;
class AnimationState;
class Renderer;

// What an animation that culls itself by its bounds keeps for the scene's list of culled
// animations: the link with the animation as its data, and whether a cull saw it since the last
// on-screen camera began. Unlinks itself when the animation goes.
struct AnimationSceneEntry : public ListNode<Animation>
{
    bool wasVisibleThisPass = false;
};

// The animation component (class 111): the clips its game object may play, one state per clip,
// built on first use, and the queue of plays waiting for others to end. It plays, cross-fades,
// blends, queues, stops and rewinds states by name, clip or pointer, adds and removes clips
// (copying a clip that is added under another name or cut to frames), and plays its default
// clip when it wakes in play mode. It owns its states; a state released while one of its states
// fires events is deleted when that walk ends. Misuse by scripts (a name no state has, a state
// of another component) is reported against the component and changes nothing. Advancing the
// states, binding and sampling their curves, the manager lists and culling by visibility are
// not part of it yet: states advance only when driven, and nothing is written into transforms.
// Main thread only.
class Animation : public Behaviour
{
    REGISTER_DERIVED_CLASS(Animation, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum CullingType
    {
        kCullAlwaysAnimate = 0,
        kCullByRenderers = 1,
        kCullByClipBounds = 2,
        kCullByUserBounds = 3,
    };
    // Play modes: bit 4 stops the states of every layer; 1 asks Play for a queued play.
    enum PlayMode
    {
        kStopSameLayer = 0,
        kQueuedPlay = 1,
        kStopAll = 4,
    };
    // The most states the optimised blend tracks by mask.
    static const int kMaxActiveStates = 32;
    enum QueueMode
    {
        kCompleteOthers = 0,
        kPlayNow = 1,
    };
    // A queued play: the clone state it starts, with the play mode and fade it starts with.
    struct QueuedAnimation
    {
        int mode;
        int queue;
        float fadeTime;
        AnimationState* state;
    };
    typedef std::vector<AnimationState*, stl_allocator<AnimationState*, kMemAnimation>>
        AnimationStates;
    typedef std::vector<PPtr<AnimationClip>, stl_allocator<PPtr<AnimationClip>, kMemAnimation>>
        Animations;
    typedef std::vector<QueuedAnimation, stl_allocator<QueuedAnimation, kMemAnimation>>
        QueuedAnimations;

    Animation(MemLabelId label, ObjectCreationMode mode);
    ~Animation() override;

    // Installs the states' clip callback and reads the old names of two stored fields.
    static void InitializeClass();
    static void CleanupClass() {}

    // Plays the default clip when asked to play automatically, in play mode, on an active
    // object that was loaded, made or activated.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Stops every state, except while a level load deactivates kept objects for a moment.
    void Deactivate(DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // --- states --------------------------------------------------------------------------------
    // Each builds the states first.
    AnimationState* GetState(const std::string& name);
    AnimationState* GetState(AnimationClip* clip);
    // The state when it is one of this component's, else null.
    AnimationState* GetState(AnimationState* state);
    const AnimationStates& GetAnimationStates() const { return m_States; }
    const QueuedAnimations& GetQueuedAnimations() const { return m_QueuedAnimations; }

    // --- playing -------------------------------------------------------------------------------
    void Play(AnimationState& state, int mode);
    // Always true: a missing state is reported.
    bool Play(const std::string& name, int mode);
    // The default clip; false without one, logged when it is not among the clips.
    bool Play(int mode);
    void CrossFade(AnimationState& state, float fadeLength, int mode, bool stopQueued);
    void CrossFade(const std::string& name, float fadeLength, int mode);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    // The clone that will play, or null.
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode,
                                   int mode);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode,
                                   int mode);
    AnimationState* CloneAnimation(AnimationState* source);
    // Starts the queued plays whose time has come; sets needsSample when one started.
    void UpdateQueuedAnimations(bool& needsSample);

    // --- stopping and time ---------------------------------------------------------------------
    void Stop();
    // The named states and the clones of that name; their queued plays are dropped.
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    void Rewind(AnimationState& state);
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;
    bool IsPlayingLayer(int layer) const;

    // --- clips ---------------------------------------------------------------------------------
    // The whole clip under the name; a copy when the name is not the clip's.
    void AddClip(AnimationClip& clip, const std::string& name);
    // A copy cut to the frames (INT_MIN and INT_MAX: the clip's own ends) when the frames,
    // a loop frame or the name ask for one; replaces the clip and state of that name.
    void AddClip(AnimationClip& clip, const std::string& name, int firstFrame, int lastFrame,
                 bool addLoopFrame);
    void RemoveClip(AnimationClip& clip);
    void RemoveClip(const std::string& name);
    // Null entries included.
    int GetClipCount() const { return static_cast<int>(m_Animations.size()); }
    const Animations& GetClips() const { return m_Animations; }
    void SetClips(const Animations& clips) { m_Animations = clips; }
    void SetClip(PPtr<AnimationClip> clip) { m_Animation = clip; }
    AnimationClip* GetClip() const;
    // Overrides the wrap mode of every existing state.
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    int GetCullingType() const { return m_CullingType; }
    const AABB& GetUserAABB() const { return m_UserAABB; }
    int GetDirtyMask() const { return m_DirtyMask; }

    // States for every clip that resolves, unless they exist or there are no clips.
    void BuildAnimationStates();
    void ReleaseAnimationStates();

    // --- event walks ---------------------------------------------------------------------------
    // States fire events between these; deleting a state waits for the outermost end.
    void BeginEventWalk() { ++m_EventWalkDepth; }
    void EndEventWalk();
    DestructionWatch& GetDestructionWatch() { return m_DestructionWatch; }

    // --- culling (seams of the culling by visibility) ------------------------------------------
    // The world bounds used for culling: its bounds for its culling type moved by its transform.
    void GetWorldAABB(AABB& result) const;
    // The layer of its game object.
    int GetLayer() const;
    // Visibility from the scene's cull (bounds) and from the watched renderers. Becoming
    // visible brings the states up to date at once, or, inside a scene's cull, when it ends.
    void SetVisibleBounds(bool visible) { SetVisibleInternal(visible); }
    void SetVisibleRenderers(bool visible) { SetVisibleInternal(visible); }
    bool GetVisibleBounds() const { return m_Visible; }
    bool GetVisible() const { return m_Visible; }
    AnimationSceneEntry& GetSceneEntry() { return m_SceneEntry; }
    // Visible while any watched renderer is visible in the scene.
    void CheckRendererVisibleState();
    // A watched renderer that goes; visibility is not looked at again.
    void RemoveContainedRenderer(Renderer* renderer);
    const std::vector<Renderer*>& GetContainedRenderers() const { return m_ContainedRenderers; }
    void SetCullingType(CullingType type);
    void SetAnimatePhysics(bool animatePhysics);
    void SetUserAABB(const AABB& bounds) { m_UserAABB = bounds; }
    const AABB& GetClipBounds() const { return m_ClipBounds; }
    // The union of the clips' bounds, in local space; the zero box without any.
    AABB CalculateClipBounds() const;
    void RecalculateBounds();
    // Watches the renderers of its hierarchy, falling back to always animating when another
    // animation watches one of them.
    void RecomputeContainedRenderers();
    void ClearContainedRenderers();
    ListNode<Animation>& GetManagerNode() { return m_ManagerNode; }

    // Holds back the catch-up of animations that become visible until the outermost scope ends
    // (the scene's cull), so that their events run outside the scene's walks.
    class DeferCatchUp
    {
    public:
        DeferCatchUp();
        ~DeferCatchUp();
        DeferCatchUp(const DeferCatchUp&) = delete;
        DeferCatchUp& operator=(const DeferCatchUp&) = delete;
    };

    // --- sampling ------------------------------------------------------------------------------
    // Advances the states to time (firing their events), starts queued plays and writes the
    // blended pose when anything is seen.
    void UpdateAnimation(double time);
    // Writes the states' pose at their current times; no time passes and no event fires.
    void Sample();
    // Runs the enabled states of the layer at one normalised time and speed from now on.
    void SyncLayer(int layer) { m_SyncedLayers.insert(layer); }
    void SyncLayerTime(int layer);
    // Higher layers first; within a layer, names in descending order.
    void SortAnimationStates();

    // --- binding -------------------------------------------------------------------------------
    // Binds every state's clip curves into one table, lazily at the next sample.
    void RebuildStateForEverything();
    // Drops the bindings; the next sample binds again.
    void CleanupBoundCurves();
    static void DidDestroyObjectNotification(Object* destroyed, void* component);
    const BoundCurves& GetBoundCurves() const { return m_BoundCurves; }
    const BoundMaterials& GetBoundMaterials() const { return m_BoundMaterials; }
    const TransformRoots& GetCachedTransformRoots() const { return m_CachedTransformRoots; }
    int GetTransformChangeMask() const { return m_TransformChangeMask; }

protected:
    // Joins the update list it qualifies for (enabled, active, with states, and seen unless it
    // always animates), or stays out of both.
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // The first state that matches, after building the states.
    template <class Matches>
    AnimationState* FindState(Matches matches);
    // Erases the matching clip entries and, when there were any, the matching states.
    template <class EntryMatches, class StateMatches>
    void RemoveClipsAndStates(EntryMatches entryMatches, StateMatches stateMatches);
    bool IsOnLayer(const AnimationState& state, int layer, int mode) const;
    // Deletes at once, or releases it until the event walk ends.
    void DeleteState(AnimationState* state);
    // Stops the clone of a queued play that will never start and has it deleted.
    static void CancelQueuedClone(AnimationState& clone);
    AnimationState* NewState(const std::string& name, AnimationClip& clip);
    void ReportNotFound(const std::string& name) const;
    void ReportWrongState(const AnimationState& state) const;
    // The times left to the ends of the non-looping enabled states, of all layers and of one.
    void GetQueueTimes(int layer, float& allTime, float& layerTime) const;
    void UpdateAnimationInternal(double time);
    // Walks the states, advancing the enabled ones; fills stopped and says whether any shows.
    // False when an event handler destroyed the component.
    bool AdvanceStates(double time, AnimationStates& stopped, bool& needsSample);
    void SampleInternal();
    // Collects the blending states into the mask cache; false when more than the cache holds.
    bool RebuildBoundStateMask();
    void BlendGeneric();
    void BlendOptimized();
    void BlendAdditive();
    void SendTransformChangedToCachedTransform();

    void SetVisibleInternal(bool visible);
    // The scene's culling list and the watched renderers set up again for the culling type.
    void SetupCulling();
    void LeaveSceneList();

    PPtr<AnimationClip> m_Animation;
    Animations m_Animations;
    int m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    int m_CullingType;
    AABB m_UserAABB;

    AnimationStates m_States;
    QueuedAnimations m_QueuedAnimations;
    AnimationStates m_ReleasedStates;
    int m_DirtyMask;
    int m_EventWalkDepth;
    bool m_Visible;
    std::vector<Renderer*> m_ContainedRenderers;
    AABB m_ClipBounds;
    ListNode<Animation> m_ManagerNode;
    AnimationSceneEntry m_SceneEntry;
    DestructionWatch m_DestructionWatch;

    BoundCurves m_BoundCurves;
    BoundMaterials m_BoundMaterials;
    TransformRoots m_CachedTransformRoots;
    int m_TransformChangeMask;
    // The blend-mask cache: the states that blend, in list order.
    AnimationState* m_ActiveStates[kMaxActiveStates];
    int m_ActiveStateCount;
    std::set<int> m_SyncedLayers;
};

template <class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kMetaSimpleView);
    transfer.Transfer(m_Animations, "m_Animations", kMetaSimpleView);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kMetaSimpleView);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    transfer.Transfer(m_UserAABB, "m_UserAABB");
}
