#pragma once

#include <cstdint>
#include <vector>

namespace shell
{
// The numbers are the touch phases the engine stores.
enum TouchPhase
{
    kTouchPhaseBegan = 0,
    kTouchPhaseMoved = 1,
    kTouchPhaseStationary = 2,
    kTouchPhaseEnded = 3,
    kTouchPhaseCancelled = 4,
};

struct TouchPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

// One finger on the screen from the moment it lands until it lifts. Positions are in the GL
// view's points, origin top left. The object keeps its address for the finger's whole life, so
// receivers may use the pointer as the finger's identity.
struct Touch
{
    uint64_t identifier = 0; // never reused within the process
    TouchPhase phase = kTouchPhaseBegan;
    TouchPoint location;
    TouchPoint previousLocation;
    int tapCount = 1;
    double timestamp = 0.0;
};

typedef std::vector<const Touch*> TouchSet;

// Receives the fingers that changed, grouped by their new phase, together with every finger of
// the event (changed or not). A call is made only for a phase that has fingers.
class TouchDelegate
{
public:
    virtual ~TouchDelegate() = default;
    virtual void TouchesBegan(const TouchSet& touches, const TouchSet& allTouches) = 0;
    virtual void TouchesMoved(const TouchSet& touches, const TouchSet& allTouches) = 0;
    virtual void TouchesEnded(const TouchSet& touches, const TouchSet& allTouches) = 0;
    virtual void TouchesCancelled(const TouchSet& touches, const TouchSet& allTouches) = 0;
};
} // namespace shell
