#pragma once

#include "Platform/Shell/Accelerometer.h"
#include "Platform/Shell/Device.h"
#include "Platform/Shell/TouchTracker.h"

namespace shell
{
// Turns a desktop's mouse and keys into what a phone user does with the device:
// - the left mouse button is one finger (finger 0) at the pointer;
// - with Alt held when the button goes down, a second finger (finger 1) mirrors the first about
//   the view's centre, for pinching and twisting;
// - the arrow keys tilt the device 30 degrees towards the arrow (the accelerometer reading);
// - Ctrl+Left and Ctrl+Right turn the device a quarter turn counter-clockwise and clockwise.
// Positions are in view points. Each event is dispatched to the view's touches at once.
class DesktopInputMapping
{
public:
    enum Arrow
    {
        kArrowLeft,
        kArrowRight,
        kArrowUp,
        kArrowDown,
    };

    static constexpr int kPointerFinger = 0;
    static constexpr int kMirrorFinger = 1;

    DesktopInputMapping(TouchTracker& touches, Accelerometer& accelerometer, Device& device);

    void SetViewSize(float width, float height);

    void LeftButtonDown(float x, float y, bool alt, double timestamp);
    void PointerMoved(float x, float y, double timestamp);
    void LeftButtonUp(float x, float y, double timestamp);
    // The window lost the pointer or the focus: every finger is cancelled.
    void CancelPointer(double timestamp);

    // Returns whether the key was one of the mapping's.
    bool ArrowDown(Arrow arrow, bool ctrl);
    void ArrowUp(Arrow arrow);

private:
    typedef bool (TouchTracker::*FingerEvent)(int finger, float x, float y, double timestamp);

    // Applies a move or a lift to the pointer's finger and its mirror, then dispatches.
    void MoveFingers(FingerEvent event, float x, float y, double timestamp);
    TouchPoint Mirror(float x, float y) const;
    void UpdateTilt();

    TouchTracker& m_Touches;
    Accelerometer& m_Accelerometer;
    Device& m_Device;
    float m_ViewWidth = 0.0f;
    float m_ViewHeight = 0.0f;
    bool m_Mirroring = false;
    bool m_ArrowHeld[4] = {};
};
} // namespace shell
