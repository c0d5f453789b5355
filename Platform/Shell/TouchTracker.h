#pragma once

#include "Platform/Shell/Touch.h"

#include <memory>
#include <vector>

namespace shell
{
// Turns finger events (from the mouse, from the injector) into touches, as the phone's touch
// screen reports them: each finger keeps one Touch for its life, a finger that lands close to
// where the last one lifted, soon after, counts the taps up, and every Dispatch sends what changed
// since the last one in one event. Without multiple touch only the first finger down is followed.
// Finger numbers are the caller's; a number that is down cannot land again until it lifts. A
// finger that lands and lifts between two dispatches is still reported as landing first.
class TouchTracker
{
public:
    // A tap follows the previous one when it lands within this time and distance.
    static constexpr double kMultipleTapInterval = 0.35;
    static constexpr float kMultipleTapDistance = 20.0f;

    TouchTracker();
    ~TouchTracker();
    TouchTracker(const TouchTracker&) = delete;
    TouchTracker& operator=(const TouchTracker&) = delete;

    void SetDelegate(TouchDelegate* delegate) { m_Delegate = delegate; }
    TouchDelegate* GetDelegate() const { return m_Delegate; }
    void SetMultipleTouchEnabled(bool enabled) { m_MultipleTouchEnabled = enabled; }
    bool IsMultipleTouchEnabled() const { return m_MultipleTouchEnabled; }

    // Each returns false when the event does not apply (the finger is already down, or not down).
    bool FingerDown(int finger, float x, float y, double timestamp);
    bool FingerMove(int finger, float x, float y, double timestamp);
    bool FingerUp(int finger, float x, float y, double timestamp);
    bool FingerCancel(int finger, double timestamp);
    // Cancels every finger that is down (the window lost the input, the application resigned).
    void CancelAll(double timestamp);
    // Delivers the changes since the last dispatch.
    void Dispatch();

    size_t GetActiveTouchCount() const;
    bool IsFingerDown(int finger) const;

private:
    struct Finger
    {
        int number;
        std::unique_ptr<Touch> touch;
        bool changed;
    };

    void DispatchIfLandingUnreported(int finger);
    Finger* FindFinger(int finger);
    const Finger* FindFinger(int finger) const;
    int CountTaps(float x, float y, double timestamp) const;
    void Deliver(TouchPhase phase, const TouchSet& all);

    TouchDelegate* m_Delegate = nullptr;
    bool m_MultipleTouchEnabled = true;
    uint64_t m_NextIdentifier = 1;
    std::vector<Finger> m_Fingers;
    // Touches that ended or were cancelled stay alive until the dispatch after the one that
    // reported them, so a receiver's pointer never names freed memory while it can still look.
    std::vector<std::unique_ptr<Touch>> m_Reported;
    TouchPoint m_LastTapLocation;
    double m_LastTapTime = -1.0;
    int m_LastTapCount = 0;
};
} // namespace shell
