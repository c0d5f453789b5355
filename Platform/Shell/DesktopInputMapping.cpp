/*
 * Translates mouse and key events into finger events, accelerometer readings and device turns. A
 * press decides whether a mirror finger joins in, and moves and the lift then go through
 * MoveFingers, which treats both fingers alike. Arrow keys are kept as held flags from which the
 * whole tilt is recomputed on each change. SetViewSize must have supplied the view's size before
 * mirrored positions mean anything.
 */
#include "Platform/Shell/DesktopInputMapping.h"

#include <cmath>

namespace shell
{
namespace
{
// sin(30 degrees): the share of gravity that a 30 degree tilt moves onto an axis.
const double kTilt = 0.5;
} // namespace

DesktopInputMapping::DesktopInputMapping(TouchTracker& touches, Accelerometer& accelerometer,
                                         Device& device)
    : m_Touches(touches)
    , m_Accelerometer(accelerometer)
    , m_Device(device)
{
}

void DesktopInputMapping::SetViewSize(float width, float height)
{
    m_ViewWidth = width;
    m_ViewHeight = height;
}

void DesktopInputMapping::LeftButtonDown(float x, float y, bool alt, double timestamp)
{
    // A refused pointer finger ends the event: no mirror goes down and nothing is dispatched.
    if (!m_Touches.FingerDown(kPointerFinger, x, y, timestamp))
        return;
    // Decided once per press, so pressing or releasing Alt during a drag changes nothing.
    m_Mirroring = alt && m_Touches.IsMultipleTouchEnabled();
    if (m_Mirroring)
    {
        const TouchPoint mirror = Mirror(x, y);
        m_Touches.FingerDown(kMirrorFinger, mirror.x, mirror.y, timestamp);
    }
    m_Touches.Dispatch();
}

void DesktopInputMapping::PointerMoved(float x, float y, double timestamp)
{
    MoveFingers(&TouchTracker::FingerMove, x, y, timestamp);
}

void DesktopInputMapping::LeftButtonUp(float x, float y, double timestamp)
{
    MoveFingers(&TouchTracker::FingerUp, x, y, timestamp);
    // Reset after MoveFingers, which needs the flag to lift the mirror finger too.
    m_Mirroring = false;
}

void DesktopInputMapping::MoveFingers(FingerEvent event, float x, float y, double timestamp)
{
    if (!(m_Touches.*event)(kPointerFinger, x, y, timestamp))
        return;
    if (m_Mirroring)
    {
        const TouchPoint mirror = Mirror(x, y);
        (m_Touches.*event)(kMirrorFinger, mirror.x, mirror.y, timestamp);
    }
    m_Touches.Dispatch();
}

void DesktopInputMapping::CancelPointer(double timestamp)
{
    m_Touches.CancelAll(timestamp);
    m_Mirroring = false;
    m_Touches.Dispatch();
}

bool DesktopInputMapping::ArrowDown(Arrow arrow, bool ctrl)
{
    if (ctrl)
    {
        if (arrow != kArrowLeft && arrow != kArrowRight)
            return false;
        m_Device.SetOrientation(
            RotateDeviceOrientation(m_Device.GetOrientation(), arrow == kArrowLeft ? 1 : -1));
        return true;
    }
    m_ArrowHeld[arrow] = true;
    UpdateTilt();
    return true;
}

void DesktopInputMapping::ArrowUp(Arrow arrow)
{
    m_ArrowHeld[arrow] = false;
    UpdateTilt();
}

TouchPoint DesktopInputMapping::Mirror(float x, float y) const
{
    // In a 320 by 480 view, (100, 100) mirrors to (220, 380).
    return {m_ViewWidth - x, m_ViewHeight - y};
}

void DesktopInputMapping::UpdateTilt()
{
    const double x =
        kTilt * ((m_ArrowHeld[kArrowRight] ? 1 : 0) - (m_ArrowHeld[kArrowLeft] ? 1 : 0));
    // Opposite arrows cancel out. z completes the vector to length 1: one arrow gives z of about
    // -0.866, two perpendicular ones about -0.707.
    const double y = kTilt * ((m_ArrowHeld[kArrowUp] ? 1 : 0) - (m_ArrowHeld[kArrowDown] ? 1 : 0));
    m_Accelerometer.SetReading(x, y, -std::sqrt(1.0 - x * x - y * y));
}
} // namespace shell
