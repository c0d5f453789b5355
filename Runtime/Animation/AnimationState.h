#pragma once

#include "Runtime/Scripting/TrackedReference.h"
#include "Runtime/Utilities/LinkedList.h"

#include <map>
#include <string>
#include <utility>

class AnimationClip;
class Transform;
struct AnimationEvent;
namespace Vektu
{
class Component;
}

// The playback of one clip inside an animation component: an unwrapped play time advanced by
// the frame's delta times the speed, the time inside the clip that the wrap mode makes of it, a
// weight that fades towards a target, the layer and blend mode, the mixing transforms that limit
// it to part of the hierarchy, and a cursor over the clip's events, which fire into the owner's
// scripts as the time crosses them. A state stops itself at the end of a default or once clip
// and when a fade that asked for it completes. Its clip tells it of every change and of its
// destruction, after which the state keeps its range and plays nothing. Event handlers may
// change the time, the speed, the clip and the owner: the walk re-reads everything it uses after
// each call and ends when the owner or the clip went. Main thread only.
class AnimationState : public TrackedReferenceBase
{
public:
    enum Flags
    {
        kFading = 1,
        kEnabled = 2,
        kStopWhenFaded = 4,
        kAutoCleanup = 8,
        kOwnsCurves = 0x10,
        kAutoFadeStarted = 0x20,
        kDeleteWhenStopped = 0x40,
        kHasEvents = 0x80,
    };
    // The second flag byte: the clone flag and the event cursor's state.
    enum CloneAndCursorFlags
    {
        kIsClone = 1,
        kCursorMask = 6,
        // Released by its component during an event walk; deleted at the walk's end.
        kReleased = 8,
    };
    enum CursorState
    {
        kCursorValid = 0,
        kCursorSeek = 2,
        kCursorNoEventAhead = 4,
        kCursorPausedByEvent = 6,
    };
    enum DirtyBits
    {
        kRebuildBindings = 1,
        kResortStates = 2,
    };
    enum BlendMode
    {
        kBlend = 0,
        kAdditive = 1,
    };
    // Transform instance ID to whether the entry includes all descendants.
    typedef std::map<int, bool> MixingTransforms;
    typedef std::pair<float, float> Range;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Installs DidModifyAnimationClip as the clips' change callback.
    static void InitializeClass();

    void Init(const std::string& name, AnimationClip* clip, double now, int wrapMode, bool isClone);

    // --- time, speed and wrapping ----------------------------------------------------------------
    // Seeks the event cursor.
    void SetTime(float time);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    // A paused event cursor resumes past the event that paused it; a reversed one seeks.
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    float GetSyncedSpeed() const { return m_SyncedSpeed; }
    // The layer synchronisation's override of the advancing speed.
    void SetSyncedSpeed(float speed) { m_SyncedSpeed = speed; }
    float GetStopTime() const { return m_StopTime; }
    // Length is the range's end: clips start at 0.
    float GetLength() const { return m_Range.second; }
    const Range& GetRange() const { return m_Range; }
    float GetNormalizedTime() const;
    float GetNormalizedSpeed() const;
    // The script API's normalised speed: the speed scaled by the length, nothing else.
    void SetNormalizedSpeed(float speed);
    void SetNormalizedTime(float time);

    // --- enabling, stopping, weights and fading ------------------------------------------------
    // Enabling starts counting from now: time spent disabled is not played.
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    // Disables and rewinds; the weight stays.
    void Stop();
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetFadeRate() const { return m_FadeRate; }
    float GetFadeOutLength() const { return m_FadeOutLength; }
    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    void SetWeightTargetImmediate(float weight, bool stopWhenFaded);
    void SetupFadeout(float length) { m_FadeOutLength = length; }
    // Advances the fade by dt (at once when immediate); true when the fade stopped the state.
    bool UpdateBlendingWeight(float dt, bool immediate);
    // Starts the automatic fade-out before the end of a default or once state, or advances the
    // running fade; true when the state stopped.
    bool UpdateFading(float dt);

    // Advances to now, fires the events crossed and fades; true when the state stopped.
    bool UpdateAnimationState(double now, Vektu::Component& owner);
    // Calls the event's method on every script component of the owner's game object that has
    // it; false when the game object is inactive.
    static bool FireEvent(AnimationEvent& event, AnimationState& state, Vektu::Component& owner);

    // --- flags, layer, blending and names ------------------------------------------------------
    bool HasFlag(int flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(int flag, bool set);
    bool IsClone() const { return (m_CloneAndCursor & kIsClone) != 0; }
    int GetCursorState() const { return m_CloneAndCursor & kCursorMask; }
    bool IsReleased() const { return (m_CloneAndCursor & kReleased) != 0; }
    void MarkReleased();
    int GetEventIndex() const { return m_EventIndex; }
    int GetLayer() const { return m_Layer; }
    // Asks the component to re-sort its states.
    void SetLayer(int layer);
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }
    int GetDirtyMask() const { return m_DirtyMask; }
    void SetDirtyMask(int mask) { m_DirtyMask = mask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }

    // --- mixing transforms ---------------------------------------------------------------------
    void AddMixingTransform(Transform& transform, bool recursive);
    void RemoveMixingTransform(Transform& transform);
    bool ShouldMixTransform(Transform& transform) const;
    const MixingTransforms& GetMixingTransforms() const { return m_MixingTransforms; }

    // --- curves --------------------------------------------------------------------------------
    // One pointer per bound curve of the component: this state's clip curve bound there, or
    // null; its type follows the bound curve's kind.
    void AllocateCurves(int count);
    void CleanupCurves();
    // Shares the source's array, which the source keeps owning.
    void SetClonedCurves(AnimationState& source);
    void** GetCurves() const { return m_Curves; }
    int GetCurveCount() const { return m_CurveCount; }

    // --- sampling a stopped state once more ----------------------------------------------------
    void SetupUnstoppedState();
    void CleanupUnstoppedState();
    float GetSavedTime() const { return m_SavedTime; }
    float GetSavedWeight() const { return m_SavedWeight; }

    // The clip's change callback: a changed clip's range and events are re-read, a destroyed
    // one is forgotten; either way the bindings must be rebuilt.
    static void DidModifyAnimationClip(AnimationClip* clip, List<ListNode<AnimationState>>& states);

private:
    struct EventWalk;

    bool UpdateWithEventsOfComponent(double previousTime, float step, float dt, EventWalk& walk);
    void AdvanceAndWrap(double previousTime, float step, EventWalk& walk);
    // Wraps w, the wrapped time before the step plus the step, by the wrap mode.
    void WrapStep(float& w) const;
    // WrapStep, then fires the events the step crossed.
    void Advance(double previousTime, float& w, EventWalk& walk);
    // pastEnd and beforeStart tell where the step left the range before w was wrapped.
    void FireLoopEvents(bool pastEnd, bool beforeStart, float w, EventWalk& walk);
    void FirePingPongEvents(double previousTime, float w, EventWalk& walk);
    void FireClamped(EventWalk& walk);
    // The walk over the events between the wrapped time and endTime; true when it ran through.
    // rangeBase, timeBase and reverse place a handler's reversal of the speed on the play time.
    bool FireEvents(float endTime, bool forward, EventWalk& walk, float rangeBase, float timeBase,
                    bool reverse);
    void ResumeAfterReversal(float eventTime, bool forward, int direction, float rangeBase,
                             float timeBase, bool reverse);
    // The owner or the clip went, or the component released the state.
    bool StopWalk(const EventWalk& walk) const;
    // Seeks the cursor from the wrapped time in the direction.
    void SeekEventCursor(bool forward);
    void SetCursorState(int state);
    void SetupStopTime();
    void RecomputeHasEvents();
    int EventCount() const;

    void** m_Curves;
    int m_CurveCount;
    float m_Weight;
    float m_WrappedTime;
    double m_Time;
    double m_LastGlobalTime;
    int m_Layer;
    float m_Speed;
    float m_SyncedSpeed;
    float m_StopTime;
    float m_FadeOutLength;
    float m_TargetWeight;
    float m_FadeRate;
    float m_SavedTime;
    float m_SavedWeight;
    Range m_Range;
    // Beside the other fields every update reads.
    int m_WrapMode;
    unsigned char m_Flags;
    unsigned char m_CloneAndCursor;
    AnimationClip* m_Clip;
    ListNode<AnimationState> m_ClipNode;
    std::string m_Name;
    std::string m_ParentName;
    MixingTransforms m_MixingTransforms;
    int m_EventIndex;
    int m_DirtyMask;
    int m_BlendMode;
};

// t wrapped into the range by the wrap mode; default and unknown modes leave it as it is. A
// looping or ping-pong range of no length keeps the time at its start.
float WrapTime(float t, const AnimationState::Range& range, int wrapMode);
double RepeatD(double t, double length);
double RepeatD(double t, double start, double end);
// 0 for 0, 1 for positive, -1 otherwise.
int SpeedDirection(float speed);
