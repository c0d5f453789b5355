/*
 * Collects finger events between two dispatches and reports them to the delegate grouped by phase.
 * The finger methods edit the entry that m_Fingers holds for a finger number and mark it changed;
 * Dispatch then sends the marked touches, clears the marks and drops the fingers that ended or
 * were cancelled. Such a finger therefore stays in the list until a dispatch. Some finger events
 * dispatch early themselves, when one touch could not carry both the old change and the new.
 */
#include "Platform/Shell/TouchTracker.h"

#include <algorithm>
#include <cmath>

namespace shell
{
TouchTracker::TouchTracker() = default;
TouchTracker::~TouchTracker() = default;

bool TouchTracker::FingerDown(int finger, float x, float y, double timestamp)
{
    // A number that lifted since the last dispatch still holds its ended entry; dispatching
    // reports it and frees the number for the new landing.
    if (FindFinger(finger) != nullptr && !IsFingerDown(finger))
        Dispatch();
    if (FindFinger(finger) != nullptr)
        return false;
    if (!m_MultipleTouchEnabled && !m_Fingers.empty())
        return false;
    std::unique_ptr<Touch> touch = std::make_unique<Touch>();
    touch->identifier = m_NextIdentifier++;
    touch->phase = kTouchPhaseBegan;
    touch->location = {x, y};
    touch->previousLocation = {x, y};
    touch->tapCount = CountTaps(x, y, timestamp);
    touch->timestamp = timestamp;
    // The touch lives on the heap, so pointers to it handed to the delegate stay the same when
    // this vector grows or shifts.
    m_Fingers.push_back({finger, std::move(touch), true});
    return true;
}

bool TouchTracker::FingerMove(int finger, float x, float y, double timestamp)
{
    Finger* found = FindFinger(finger);
    if (found == nullptr)
        return false;
    Touch& touch = *found->touch;
    // A finger that lands and moves before a dispatch is still reported as landing.
    const bool landingUnreported = found->changed && touch.phase == kTouchPhaseBegan;
    // Only the first change since a dispatch sets the previous location, so it spans the whole
    // step: from x 10, moves to 12 and 15 are reported as 10 to 15.
    if (!found->changed)
        touch.previousLocation = touch.location;
    touch.location = {x, y};
    touch.timestamp = timestamp;
    if (!landingUnreported)
        touch.phase = kTouchPhaseMoved;
    found->changed = true;
    return true;
}

bool TouchTracker::FingerUp(int finger, float x, float y, double timestamp)
{
    // One touch has one phase, so a landing must go out before the lift overwrites it.
    DispatchIfLandingUnreported(finger);
    if (!FingerMove(finger, x, y, timestamp))
        return false;
    Finger* found = FindFinger(finger);
    found->touch->phase = kTouchPhaseEnded;
    // Kept for CountTaps at the next landing; a cancelled finger records nothing here.
    m_LastTapLocation = {x, y};
    m_LastTapTime = timestamp;
    m_LastTapCount = found->touch->tapCount;
    return true;
}

bool TouchTracker::FingerCancel(int finger, double timestamp)
{
    DispatchIfLandingUnreported(finger);
    Finger* found = FindFinger(finger);
    if (found == nullptr)
        return false;
    if (!found->changed)
        found->touch->previousLocation = found->touch->location;
    found->touch->phase = kTouchPhaseCancelled;
    found->touch->timestamp = timestamp;
    found->changed = true;
    return true;
}

void TouchTracker::CancelAll(double timestamp)
{
    for (Finger& finger : m_Fingers)
    {
        if (finger.touch->phase != kTouchPhaseEnded)
            FingerCancel(finger.number, timestamp);
    }
}

void TouchTracker::Dispatch()
{
    // The touches that the previous dispatch reported are freed here, even when this one has
    // nothing to deliver.
    m_Reported.clear();
    TouchSet all;
    for (Finger& finger : m_Fingers)
    {
        if (!finger.changed)
            finger.touch->phase = kTouchPhaseStationary;
        all.push_back(finger.touch.get());
    }
    const bool anyChanged = std::any_of(m_Fingers.begin(), m_Fingers.end(),
                                        [](const Finger& finger) { return finger.changed; });
    if (anyChanged)
    {
        Deliver(kTouchPhaseBegan, all);
        Deliver(kTouchPhaseMoved, all);
        Deliver(kTouchPhaseEnded, all);
        Deliver(kTouchPhaseCancelled, all);
    }
    for (auto it = m_Fingers.begin(); it != m_Fingers.end();)
    {
        it->changed = false;
        const TouchPhase phase = it->touch->phase;
        if (phase == kTouchPhaseEnded || phase == kTouchPhaseCancelled)
        {
            m_Reported.push_back(std::move(it->touch));
            it = m_Fingers.erase(it);
        }
        else
            ++it;
    }
}

size_t TouchTracker::GetActiveTouchCount() const
{
    // A finger that lifted still counts until the next dispatch removes it.
    return m_Fingers.size();
}

bool TouchTracker::IsFingerDown(int finger) const
{
    const Finger* found = FindFinger(finger);
    if (found == nullptr)
        return false;
    return found->touch->phase != kTouchPhaseEnded && found->touch->phase != kTouchPhaseCancelled;
}

void TouchTracker::DispatchIfLandingUnreported(int finger)
{
    const Finger* found = FindFinger(finger);
    // The phase alone is not enough: it stays Began after the landing was sent, and the changed
    // mark tells that it is still to be reported.
    if (found != nullptr && found->changed && found->touch->phase == kTouchPhaseBegan)
        Dispatch();
}

TouchTracker::Finger* TouchTracker::FindFinger(int finger)
{
    for (Finger& candidate : m_Fingers)
    {
        if (candidate.number == finger)
            return &candidate;
    }
    return nullptr;
}

const TouchTracker::Finger* TouchTracker::FindFinger(int finger) const
{
    return const_cast<TouchTracker*>(this)->FindFinger(finger);
}

int TouchTracker::CountTaps(float x, float y, double timestamp) const
{
    // The time runs from the last lift to this landing, and a negative one means no lift yet.
    // After a lift at 10.0, a landing at 10.3 that is 12 across and 16 down lies exactly 20 away,
    // which still counts, so a count of 1 becomes 2.
    if (m_LastTapTime < 0.0 || timestamp - m_LastTapTime > kMultipleTapInterval)
        return 1;
    const float dx = x - m_LastTapLocation.x;
    const float dy = y - m_LastTapLocation.y;
    if (std::sqrt(dx * dx + dy * dy) > kMultipleTapDistance)
        return 1;
    return m_LastTapCount + 1;
}

void TouchTracker::Deliver(TouchPhase phase, const TouchSet& all)
{
    TouchSet changed;
    for (const Finger& finger : m_Fingers)
    {
        if (finger.changed && finger.touch->phase == phase)
            changed.push_back(finger.touch.get());
    }
    if (changed.empty() || m_Delegate == nullptr)
        return;
    switch (phase)
    {
    case kTouchPhaseBegan:
        m_Delegate->TouchesBegan(changed, all);
        break;
    case kTouchPhaseMoved:
        m_Delegate->TouchesMoved(changed, all);
        break;
    case kTouchPhaseEnded:
        m_Delegate->TouchesEnded(changed, all);
        break;
    case kTouchPhaseCancelled:
        m_Delegate->TouchesCancelled(changed, all);
        break;
    case kTouchPhaseStationary:
        break;
    }
}
} // namespace shell
