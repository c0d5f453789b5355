/*
 * Runs the clock of one playing clip: its time, wrapping, fades and events, along with its curve
 * array and the transforms it is limited to. UpdateAnimationState advances the unwrapped m_Time
 * and the m_WrappedTime used for sampling, fires the events in between through a cursor into the
 * clip's event list, then moves the fade on and reports whether the state stopped. Handlers may
 * change or release nearly everything, so after each call the walk asks StopWalk before reading
 * on. A cursor set to kCursorSeek is searched anew from m_WrappedTime at the next firing.
 */
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <limits>

namespace
{
const char kStateFile[] = "Runtime/Animation/AnimationState";
// Fades of this length or less happen at once; target weights this close are the same.
const float kFadeEpsilon = 0.001F;
const float kWeightEpsilon = 1e-4F;
const float kImmediateFadeRate = 100000.0F;
// Just above the weight below which a state counts as absent.
const float kUnstoppedWeight = 0.0001001F;

// Takes whole cycle numbers, also negative ones: fmod(-3, 2) is -1, which is not zero, so -3
// counts as odd.
bool IsOdd(double cycle)
{
    return std::fmod(cycle, 2.0) != 0.0;
}
} // namespace

// The owner of an event walk: when it is an animation component, its states are deleted only
// after the walk and its destruction by a handler ends the walk at once.
struct AnimationState::EventWalk
{
    explicit EventWalk(Vektu::Component& component)
        : owner(component)
        , animation(component.IsDerivedFrom(ClassID(Animation))
                        ? static_cast<Animation*>(&component)
                        : nullptr)
    {
    }

    // There is a guard only when the owner is an animation component; any other owner counts as
    // present.
    bool OwnerGone() const { return guard != nullptr && guard->IsDestroyed(); }

    Vektu::Component& owner;
    Animation* animation;
    // Points to a local of UpdateWithEventsOfComponent, so the walk must not be queried once that
    // method has returned.
    DestructionWatch::Guard* guard = nullptr;
};

AnimationState::AnimationState()
    : m_Curves(nullptr)
    , m_CurveCount(0)
    , m_Weight(0.0F)
    , m_WrappedTime(0.0F)
    , m_Time(0.0)
    , m_LastGlobalTime(0.0)
    , m_Layer(0)
    , m_Speed(1.0F)
    , m_SyncedSpeed(1.0F)
    , m_StopTime(0.0F)
    , m_FadeOutLength(0.0F)
    , m_TargetWeight(0.0F)
    , m_FadeRate(0.0F)
    , m_SavedTime(0.0F)
    , m_SavedWeight(0.0F)
    , m_Range(0.0F, 0.0F)
    , m_WrapMode(kWrapDefault)
    , m_Flags(0)
    , m_CloneAndCursor(kCursorSeek)
    , m_Clip(nullptr)
    , m_ClipNode(this)
    , m_EventIndex(-1)
    , m_DirtyMask(0)
    , m_BlendMode(kBlend)
{
}

// The node has to leave the clip's list, or the clip's next change would reach a dead state.
AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    m_Name.clear();
    CleanupCurves();
    m_ClipNode.RemoveFromList();
}

// Registers the callback through which states learn that their clip changed or went away.
void AnimationState::InitializeClass()
{
    AnimationClip::SetDidModifyClipCallback(&AnimationState::DidModifyAnimationClip);
}

// Resets the state for a clip, which may be null. Range and speed must be set before SetWrapMode,
// which derives the stop time from them. Both dirty bits are set, so the component binds and sorts
// the state before it next blends.
void AnimationState::Init(const std::string& name, AnimationClip* clip, double now, int wrapMode,
                          bool isClone)
{
    m_CloneAndCursor = isClone ? kIsClone : 0;
    m_Clip = clip;
    m_Flags &= ~kHasEvents;
    m_Name = name;
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        clip->GetAnimationStateList().push_back(m_ClipNode);
        RecomputeHasEvents();
    }
    m_EventIndex = -1;
    SetCursorState(kCursorSeek);
    m_Time = 0.0;
    m_BlendMode = kBlend;
    m_Layer = 0;
    m_LastGlobalTime = now;
    m_Speed = m_SyncedSpeed = 1.0F;
    // Drops enabling, fading and clean-up flags. kOwnsCurves must survive, or the array still held
    // would never be freed; kHasEvents was worked out just above.
    m_Flags &= kOwnsCurves | kHasEvents;
    m_Weight = 0.0F;
    m_FadeOutLength = 0.0F;
    m_WrappedTime = 0.0F;
    SetWrapMode(wrapMode);
    SetTime(0.0F);
    m_DirtyMask = kRebuildBindings | kResortStates;
}

void AnimationState::SetFlag(int flag, bool set)
{
    if (set)
        m_Flags |= static_cast<unsigned char>(flag);
    else
        m_Flags &= static_cast<unsigned char>(~flag);
}

// Replaces the cursor bits only, as the same byte also holds the clone and released marks.
void AnimationState::SetCursorState(int state)
{
    m_CloneAndCursor = static_cast<unsigned char>((m_CloneAndCursor & ~kCursorMask) | state);
}

void AnimationState::MarkReleased()
{
    m_CloneAndCursor |= kReleased;
}

// Caches whether there are events, so that an update can take the short path without asking the
// clip.
void AnimationState::RecomputeHasEvents()
{
    SetFlag(kHasEvents, m_Clip != nullptr && !m_Clip->GetEvents().empty());
}

int AnimationState::EventCount() const
{
    return m_Clip != nullptr ? static_cast<int>(m_Clip->GetEvents().size()) : 0;
}

// --- time, speed and wrapping ----------------------------------------------------------------

void AnimationState::SetTime(float time)
{
    // m_Time keeps the full time while m_WrappedTime lies in the range: 5 in a looping range of 0
    // to 2 gives 5 and 1. Events jumped over do not fire. The seek request also tells FireEvents
    // that a handler moved the time.
    m_Time = time;
    m_WrappedTime = WrapTime(time, m_Range, m_WrapMode);
    SetCursorState(kCursorSeek);
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(static_cast<float>(m_Time), m_Range, mode);
    SetupStopTime();
}

// The time at which playback ends in its direction. With a range of 0 to 2, a state that plays
// once stops at 2 going forward and at 0 going backward; the other modes have no end. Depends on
// speed, range and wrap mode.
void AnimationState::SetupStopTime()
{
    const bool forward = m_Speed >= 0.0F;
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = forward ? m_Range.second : m_Range.first;
    else
        m_StopTime = forward ? kFloatInfinity : -kFloatInfinity;
}

void AnimationState::SetSpeed(float speed)
{
    int direction = SpeedDirection(speed);
    // The cursor still names the event that paused the state and has already fired, so it is moved
    // one on in the direction of travel; otherwise that event would fire again.
    if (GetCursorState() == kCursorPausedByEvent && direction != 0)
    {
        const double length = m_Range.second - m_Range.first;
        // In odd ping-pong cycles the wrapped time runs against the speed. With a range of 0 to 2
        // and a time of 3 the cycle is 1, so a positive speed heads for the previous event.
        if (m_WrapMode == kWrapPingPong && length > 0.0 &&
            IsOdd(std::floor((m_Time - m_Range.first) / length)))
            direction = -direction;
        m_EventIndex += direction > 0 ? 1 : -1;
        SetCursorState(kCursorValid);
    }
    else if (GetCursorState() != kCursorPausedByEvent && SpeedDirection(m_Speed) != direction)
        SetCursorState(kCursorSeek);
    m_Speed = m_SyncedSpeed = speed;
    SetupStopTime();
}

// Counts whole cycles too: a time of 5 with a length of 2 gives 2.5. An empty clip gives 0.
float AnimationState::GetNormalizedTime() const
{
    const float length = GetLength();
    return length != 0.0F ? static_cast<float>(m_Time / length) : 0.0F;
}

float AnimationState::GetNormalizedSpeed() const
{
    const float length = GetLength();
    return length != 0.0F ? m_Speed / length : 0.0F;
}

void AnimationState::SetNormalizedSpeed(float speed)
{
    m_Speed = m_SyncedSpeed = speed * GetLength();
}

void AnimationState::SetNormalizedTime(float time)
{
    SetTime(time * GetLength());
}

void AnimationState::SetLayer(int layer)
{
    // States are kept sorted by layer, so the component has to sort again.
    m_Layer = layer;
    m_DirtyMask |= kResortStates;
}

// --- enabling, stopping, weights and fading --------------------------------------------------

void AnimationState::SetEnabled(bool enabled)
{
    // Restarts the clock, so the time spent disabled is not played: a state enabled at 15 after
    // stopping at 10 does not jump by 5 seconds.
    if (enabled && !GetEnabled())
        m_LastGlobalTime = GetTimeManager().GetCurTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::Stop()
{
    // Tested before kEnabled is cleared, so only a state that was running is marked. AdvanceStates
    // removes and deletes marked states.
    if (GetEnabled() && HasFlag(kAutoCleanup))
        m_Flags |= kDeleteWhenStopped;
    m_Flags &= ~kEnabled;
    SetTime(0.0F);
    m_Flags &= ~(kFading | kStopWhenFaded);
}

// Starts a fade at the rate that covers the distance in the given length: from 1 to 0 in 0.5 s is
// -2 per second. The weight itself moves only in UpdateBlendingWeight.
void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    const float rate = length > kFadeEpsilon ? (target - m_Weight) / length
                                             : (target - m_Weight) * kImmediateFadeRate;
    // A faster fade already heading for the same target keeps its rate. Otherwise a caller
    // repeating the request every frame would stretch the remaining distance over the full length
    // each time, and the fade would hardly finish.
    const bool sameTarget = HasFlag(kFading) && std::abs(m_TargetWeight - target) < kWeightEpsilon;
    if (!(sameTarget && std::abs(m_FadeRate) > std::abs(rate)))
        m_FadeRate = rate;
    m_TargetWeight = target;
    m_Flags |= kFading;
    SetFlag(kStopWhenFaded, stopWhenFaded);
    m_Flags &= ~kAutoFadeStarted;
    // With a rate of zero the weight would never pass the target, and a requested stop would never
    // happen. The large positive rate overshoots at the next step, which ends the fade on the
    // target.
    if (std::abs(m_FadeRate) < kWeightEpsilon)
        m_FadeRate = kImmediateFadeRate;
}

void AnimationState::SetWeightTargetImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    SetFlag(kStopWhenFaded, stopWhenFaded);
    m_Flags &= ~(kFading | kAutoFadeStarted);
}

// Moves the weight by one step and returns true only if the finished fade stopped the state. A
// fade ends once the weight has passed its target, so landing on it exactly takes one more step;
// the weight is then set to the target.
bool AnimationState::UpdateBlendingWeight(float dt, bool immediate)
{
    m_Weight += dt * m_FadeRate;
    const bool finished = immediate || (m_FadeRate > 0.0F && m_Weight > m_TargetWeight) ||
                          (m_FadeRate <= 0.0F && m_Weight < m_TargetWeight);
    if (!finished)
        return false;
    m_Weight = m_TargetWeight;
    m_Flags &= ~(kFading | kAutoFadeStarted);
    if (!HasFlag(kStopWhenFaded))
        return false;
    // Has to precede Stop, which rewinds to 0. SetupUnstoppedState uses the saved time for the
    // last sample.
    m_SavedTime = m_WrappedTime;
    Stop();
    return true;
}

// The update that begins the automatic fade-out catches up by the overshoot only, so the fade
// follows its schedule to the end time exactly.
bool AnimationState::UpdateFading(float dt)
{
    if (!HasFlag(kAutoFadeStarted) && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        // How far the time is past the start of the fade-out. With a stop time of 2, a fade of
        // 0.5, speed 1 and a time of 1.6 it is 0.1; at weight 1 the rate is -2, so this update
        // leaves 0.8 and the weight reaches 0 at time 2.
        const double over = m_Speed >= 0.0F ? m_Time - (m_StopTime - m_FadeOutLength)
                                            : (m_StopTime + m_FadeOutLength) - m_Time;
        if (over > 0.0)
        {
            SetWeightTarget(0.0F, m_FadeOutLength, true);
            // Set after SetWeightTarget, which clears it. It keeps the following updates from
            // starting the fade again.
            m_Flags |= kAutoFadeStarted;
            return UpdateBlendingWeight(static_cast<float>(over), m_FadeOutLength == 0.0F);
        }
    }
    if (HasFlag(kFading))
        return UpdateBlendingWeight(dt, false);
    return false;
}

// --- the update and its events ---------------------------------------------------------------

bool AnimationState::UpdateAnimationState(double now, Vektu::Component& owner)
{
    const float dt = static_cast<float>(now - m_LastGlobalTime);
    m_LastGlobalTime = now;
    const float step = dt * m_SyncedSpeed;
    if (step != 0.0F)
    {
        const double previousTime = m_Time;
        m_Time += step;
        if (!HasFlag(kHasEvents))
        {
            // Without events no handler can have set the time.
            float w = m_WrappedTime + step;
            WrapStep(w);
            m_WrappedTime = w;
        }
        else
        {
            EventWalk walk(owner);
            if (walk.animation != nullptr)
                return UpdateWithEventsOfComponent(previousTime, step, dt, walk);
            AdvanceAndWrap(previousTime, step, walk);
        }
    }
    return UpdateFading(dt);
}

// The walk holds back the component's deletion of states until its end, which may delete this
// state: nothing of it is touched after.
bool AnimationState::UpdateWithEventsOfComponent(double previousTime, float step, float dt,
                                                 EventWalk& walk)
{
    Animation& animation = *walk.animation;
    DestructionWatch::Guard guard(animation.GetDestructionWatch());
    walk.guard = &guard;
    animation.BeginEventWalk();
    AdvanceAndWrap(previousTime, step, walk);
    // Neither the walk nor the fade can be finished here, as the component and possibly this state
    // no longer exist.
    if (guard.IsDestroyed())
        return false;
    const bool stopped = !IsReleased() && UpdateFading(dt);
    animation.EndEventWalk();
    return stopped;
}

// The wrapped time a handler set stands.
void AnimationState::AdvanceAndWrap(double previousTime, float step, EventWalk& walk)
{
    const float w0 = m_WrappedTime;
    float w = w0 + step;
    // m_WrappedTime keeps its old value while events fire: a seek searches from it, and a
    // difference afterwards shows that a handler set the time.
    Advance(previousTime, w, walk);
    if (StopWalk(walk))
        return;
    if (m_WrappedTime == w0)
        m_WrappedTime = w;
}

// Kept apart from the events, so that the update of a state without events needs no call.
inline void AnimationState::WrapStep(float& w) const
{
    const float start = m_Range.first;
    const float end = m_Range.second;
    switch (m_WrapMode)
    {
    case kWrapLoop:
        // An empty range has no cycle to repeat and would divide by zero, so the time stays at its
        // start.
        if (!(end - start > 0.0F))
            w = start;
        else if (w >= end || w < start)
            w = static_cast<float>(RepeatD(m_Time, start, end));
        break;
    case kWrapPingPong:
        w = end - start > 0.0F ? start + PingPong(static_cast<float>(m_Time) - start, end - start)
                               : start;
        break;
    case kWrapClampForever:
    case kWrapOnce:
        // Only the wrapped time is clamped. m_Time runs on, and UpdateFading measures the
        // overshoot from it.
        w = static_cast<float>(m_Time < start ? start : (m_Time > end ? end : m_Time));
        break;
    case kWrapDefault:
        break;
    default:
        DebugStringToFile("Unknown wrapMode", 0, kStateFile, __LINE__, kError, 0);
        break;
    }
}

void AnimationState::Advance(double previousTime, float& w, EventWalk& walk)
{
    const float start = m_Range.first;
    const float end = m_Range.second;
    // Both tests must come before WrapStep, which brings w back into the range and hides the
    // crossing.
    const bool pastEnd = w >= end;
    const bool beforeStart = w < start;
    WrapStep(w);
    switch (m_WrapMode)
    {
    case kWrapLoop:
    case kWrapPingPong:
        if (!(end - start > 0.0F))
            FireClamped(walk);
        else if (m_WrapMode == kWrapLoop)
            FireLoopEvents(pastEnd, beforeStart, w, walk);
        else
            FirePingPongEvents(previousTime, w, walk);
        break;
    case kWrapClampForever:
    case kWrapOnce:
        FireClamped(walk);
        break;
    case kWrapDefault:
        FireEvents(w, m_SyncedSpeed >= 0.0F, walk, start, start, false);
        break;
    default:
        break;
    }
}

// Fires up to the unclamped time, so events at the very end of the range are reached. Once the
// cursor has passed the last event, further updates fire nothing.
void AnimationState::FireClamped(EventWalk& walk)
{
    FireEvents(static_cast<float>(m_Time), m_SyncedSpeed >= 0.0F, walk, m_Range.first,
               m_Range.first, false);
}

// Only the end of the old cycle and the start of the new one are visited: the events of whole
// cycles a long step skips are not fired.
void AnimationState::FireLoopEvents(bool pastEnd, bool beforeStart, float w, EventWalk& walk)
{
    const float start = m_Range.first;
    const float end = m_Range.second;
    const float length = end - start;
    const bool forward = m_SyncedSpeed >= 0.0F;
    // The full time at which the current cycle began, from which a position in the cycle is turned
    // back into m_Time. With a range of 0 to 2, a time of 6.3 and w of 0.3 it is 6, and the cycle
    // just left began at 4.
    const float timeBase = static_cast<float>(m_Time - (w - start));
    if (pastEnd)
    {
        if (!FireEvents(end, forward, walk, start, timeBase - length, false) || StopWalk(walk))
            return;
        // The new cycle starts at its first event, even if the old one had none ahead.
        m_EventIndex = 0;
        SetCursorState(kCursorValid);
    }
    else if (beforeStart)
    {
        if (!FireEvents(start, forward, walk, start, static_cast<float>(m_Time + (end - w)),
                        false) ||
            StopWalk(walk))
            return;
        // Going backward, the previous cycle is entered at its end, so its last event comes first.
        m_EventIndex = EventCount() - 1;
        SetCursorState(kCursorValid);
    }
    FireEvents(w, forward, walk, start, timeBase, false);
}

void AnimationState::FirePingPongEvents(double previousTime, float w, EventWalk& walk)
{
    const float start = m_Range.first;
    const float end = m_Range.second;
    const float length = end - start;
    const bool speedForward = m_SyncedSpeed >= 0.0F;
    const double cycleBefore = std::floor((previousTime - start) / length);
    const double cycleAfter = std::floor((m_Time - start) / length);
    // The direction of the wrapped time after the step: even cycles follow the speed, odd ones run
    // against it.
    const bool forward = speedForward != IsOdd(cycleAfter);
    if (cycleBefore == cycleAfter)
    {
        FireEvents(w, forward, walk, start, static_cast<float>(m_Time - (w - start)), false);
        return;
    }
    if (forward)
    {
        // Turned at the start.
        const float timeBase =
            static_cast<float>(speedForward ? m_Time - (w - start) : m_Time + (w - start));
        if (!FireEvents(start, false, walk, start, timeBase, speedForward) || StopWalk(walk))
            return;
        // An event exactly at the turning point was fired by the leg that led there, so the way
        // back starts behind it and does not fire it twice.
        const bool firstAtStart = EventCount() > 0 && m_Clip->GetEvents().front().time == start;
        m_EventIndex = firstAtStart ? 1 : 0;
        SetCursorState(kCursorValid);
        FireEvents(w, true, walk, end, timeBase, !speedForward);
        return;
    }
    // Turned at the end.
    const float timeBase =
        static_cast<float>(speedForward ? m_Time - (end - w) : m_Time + (end - w));
    if (!FireEvents(end, true, walk, end, timeBase, !speedForward) || StopWalk(walk))
        return;
    const int last = EventCount() - 1;
    const bool lastAtEnd = last >= 0 && m_Clip->GetEvents()[last].time == end;
    m_EventIndex = lastAtEnd ? last - 1 : last;
    SetCursorState(kCursorValid);
    FireEvents(w, false, walk, start, timeBase, speedForward);
}

bool AnimationState::StopWalk(const EventWalk& walk) const
{
    // The owner is asked about first, so that no member of this state is read after the owner is
    // gone.
    return walk.OwnerGone() || IsReleased() || m_Clip == nullptr;
}

// Finds the nearest event in the direction of travel, which relies on the events being sorted by
// time. An event exactly at the current time counts as ahead: with events at 0.5, 1.0 and 1.5,
// time 1.0 finds index 1 either way, while 1.2 finds 2 forward and 1 backward.
void AnimationState::SeekEventCursor(bool forward)
{
    const AnimationClip::Events& events = m_Clip->GetEvents();
    const int count = static_cast<int>(events.size());
    int found = -1;
    if (forward)
    {
        for (int i = 0; i < count && found < 0; ++i)
            if (events[i].time >= m_WrappedTime)
                found = i;
    }
    else
    {
        for (int i = count - 1; i >= 0 && found < 0; --i)
            if (events[i].time <= m_WrappedTime)
                found = i;
    }
    m_EventIndex = found;
    SetCursorState(found >= 0 ? kCursorValid : kCursorNoEventAhead);
}

// Handlers may move the cursor, seek, reverse or pause, add events, and remove or destroy the
// clip, the state or its owner: the event is copied before its call and everything is re-read
// after it. After a seek that found no event ahead nothing fires until the next wrap or seek.
bool AnimationState::FireEvents(float endTime, bool forward, EventWalk& walk, float rangeBase,
                                float timeBase, bool reverse)
{
    if (m_Clip == nullptr)
        return false;
    const float t0 = m_WrappedTime;
    const int direction0 = SpeedDirection(m_SyncedSpeed);
    if (GetCursorState() == kCursorSeek)
        SeekEventCursor(forward);
    if (GetCursorState() == kCursorNoEventAhead)
        return true;
    for (;;)
    {
        // An index past either end is the normal state after the last event and lasts until a wrap
        // or seek resets it.
        if (m_EventIndex < 0 || m_EventIndex >= EventCount())
            return true;
        AnimationEvent event = m_Clip->GetEvents()[m_EventIndex];
        // An event exactly at the end time still fires; the cursor then moves past it, so the next
        // step does not repeat it.
        if (forward ? event.time > endTime : event.time < endTime)
            return true;
        FireEvent(event, *this, walk.owner);
        if (StopWalk(walk))
            return false;
        // A handler set the time or changed direction, so the rest of this step no longer applies.
        // If the time is untouched, the state is placed at the event; otherwise the next update
        // searches from the new time.
        if (GetCursorState() == kCursorSeek)
        {
            const int direction = SpeedDirection(m_SyncedSpeed);
            if (direction != direction0 && m_WrappedTime == t0)
                ResumeAfterReversal(event.time, forward, direction, rangeBase, timeBase, reverse);
            return false;
        }
        m_EventIndex += forward ? 1 : -1;
    }
}

// A handler that changed only the speed: the state stands at the event, paused on it or heading
// for its neighbour the other way.
void AnimationState::ResumeAfterReversal(float eventTime, bool forward, int direction,
                                         float rangeBase, float timeBase, bool reverse)
{
    m_WrappedTime = eventTime;
    const float x = reverse ? -(eventTime - rangeBase) : eventTime - rangeBase;
    // Places the full time at the event: in a loop over 0 to 2 whose cycle began at 4, an event at
    // 1.5 gives 5.5.
    m_Time = x + timeBase;
    if (direction == 0)
    {
        // The index stays on the event just fired, and SetSpeed moves it on when the state
        // resumes.
        SetCursorState(kCursorPausedByEvent);
        return;
    }
    m_EventIndex += forward ? -1 : 1;
    SetCursorState(kCursorValid);
}

// --- mixing transforms -----------------------------------------------------------------------

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    // Kept by instance ID, not by pointer, so an entry may outlive its transform.
    m_MixingTransforms.insert(std::make_pair(transform.GetInstanceID(), recursive));
    m_DirtyMask |= kRebuildBindings;
}

void AnimationState::RemoveMixingTransform(Transform& transform)
{
    if (m_MixingTransforms.erase(transform.GetInstanceID()) == 0)
    {
        const std::string message = Format(
            "RemoveMixingTransform couldn't find transform '%s' in a list of mixing transforms. "
            "You can only remove transforms that have been added through AddMixingTransform",
            transform.GetName());
        DebugStringToFile(message, 0, kStateFile, __LINE__, kError, 0);
    }
    m_DirtyMask |= kRebuildBindings;
}

// An empty list admits every transform. A recursive entry covers its transform and all below it,
// others only the transform itself. A recursive entry whose object is gone matches nothing but
// still counts, so a list of such entries admits none.
bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const MixingTransforms::value_type& entry : m_MixingTransforms)
    {
        if (!entry.second)
        {
            if (entry.first == transform.GetInstanceID())
                return true;
            continue;
        }
        Object* object = Object::IDToPointer(entry.first);
        if (object != nullptr && object->IsDerivedFrom(ClassID(Transform)) &&
            IsChildOrSameTransform(transform, *static_cast<Transform*>(object)))
            return true;
    }
    return false;
}

// --- curves ----------------------------------------------------------------------------------

void AnimationState::AllocateCurves(int count)
{
    CleanupCurves();
    m_Flags |= kOwnsCurves;
    m_CurveCount = count;
    // The slots start as null, which the blending reads as no curve for this binding.
    m_Curves = count > 0 ? new void*[count]() : nullptr;
}

void AnimationState::CleanupCurves()
{
    // Frees the array, not the curves it points to. A borrowed array is only let go.
    if (HasFlag(kOwnsCurves))
        delete[] m_Curves;
    m_Curves = nullptr;
    m_CurveCount = 0;
}

// Borrows the array of the source, which must keep it for as long as this state uses it. The
// clean-up has to run before the ownership flag is cleared, or an array of its own would leak.
void AnimationState::SetClonedCurves(AnimationState& source)
{
    CleanupCurves();
    m_Flags &= ~kOwnsCurves;
    m_Curves = source.m_Curves;
    m_CurveCount = source.m_CurveCount;
}

// --- sampling a stopped state once more ------------------------------------------------------

void AnimationState::SetupUnstoppedState()
{
    // Swaps the time of the stop in and the rewound time out. CleanupUnstoppedState swaps them
    // back, so the two calls must come in pairs.
    std::swap(m_SavedTime, m_WrappedTime);
    m_SavedWeight = m_Weight;
    m_Weight = kUnstoppedWeight;
    m_Flags |= kEnabled;
}

void AnimationState::CleanupUnstoppedState()
{
    std::swap(m_SavedTime, m_WrappedTime);
    m_Weight = m_SavedWeight;
    m_Flags &= ~kEnabled;
}

// A null clip means that it is going away: its states let go of it, which also ends an event walk
// in progress, and their nodes leave the list. Otherwise range and events are read again.
void AnimationState::DidModifyAnimationClip(AnimationClip* clip,
                                            List<ListNode<AnimationState>>& states)
{
    for (ListNode<AnimationState>& node : states)
    {
        AnimationState& state = *node.GetData();
        if (clip != nullptr)
        {
            state.m_Range = clip->GetRange();
            state.RecomputeHasEvents();
        }
        else
        {
            state.m_Clip = nullptr;
            state.m_Flags &= ~kHasEvents;
        }
        state.m_DirtyMask |= kRebuildBindings;
    }
    if (clip == nullptr)
        states.clear();
}

// --- free functions --------------------------------------------------------------------------

float WrapTime(float t, const AnimationState::Range& range, int wrapMode)
{
    const float start = range.first;
    const float end = range.second;
    // The end lies outside the range, so a loop over 0 to 2 turns 2 into 0. For a range of 1 to 3,
    // a time of 6 loops to 2 and a time of 4 ping-pongs to 2.
    if (!(t >= end || t < start))
        return t;
    switch (wrapMode)
    {
    case kWrapLoop:
        return end - start > 0.0F ? start + Repeat(t - start, end - start) : start;
    case kWrapOnce:
    case kWrapClampForever:
        return t >= end ? end : start;
    case kWrapPingPong:
        return end - start > 0.0F ? start + PingPong(t - start, end - start) : start;
    default:
        return t;
    }
}

double RepeatD(double t, double length)
{
    // Rounding down keeps the result in the range for negative times too: -0.5 with length 2 gives
    // 1.5. The length must not be zero.
    return t - std::floor(t / length) * length;
}

double RepeatD(double t, double start, double end)
{
    return RepeatD(t - start, end - start) + start;
}

// Zero has a value of its own, so that pausing counts as a change of direction in SetSpeed and
// FireEvents.
int SpeedDirection(float speed)
{
    if (speed == 0.0F)
        return 0;
    return speed > 0.0F ? 1 : -1;
}
