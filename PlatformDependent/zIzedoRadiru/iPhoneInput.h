#pragma once

#include "Platform/Shell/Touch.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

// The touch and accelerometer intake: the app shell's touch events and accelerometer samples
// turned into the state of one frame, which the engine and the scripts read. Touches live in 16
// slots whose index is the finger ID; a slot follows one system touch from its first event until
// it has ended and been reported once, with one phase per frame (several events of a frame are
// merged; an end right after the beginning is held back to the next frame). Positions are screen
// pixels, origin bottom left. Accelerometer samples are queued per event frame. The event frame
// the app shell's events belong to is closed by InputProcess, once before every player-loop
// frame; what is read during the frame is the closed one. Main thread only; no allocation per
// touch or per frame.

// One finger in the current frame; the same bytes as the script Touch.
struct Touch
{
    // The slot, 0 to kMaxTouchCount - 1.
    int fingerId;
    Vector2f position;
    // The movement over this frame's events.
    Vector2f deltaPosition;
    // Seconds from the touch's last event of an earlier frame to its last event of this one.
    float deltaTime;
    // The system's count.
    int tapCount;
    // A shell::TouchPhase.
    int phase;
};
static_assert(sizeof(Touch) == 32, "the script Touch has the same bytes");

// One accelerometer sample, in units of gravity on the device's axes; the same bytes as the
// script AccelerationEvent.
struct Acceleration
{
    Vector3f acceleration;
    // Seconds since the sample before it; 0 for the first sample ever.
    float deltaTime;
};
static_assert(sizeof(Acceleration) == 16, "the script AccelerationEvent has the same bytes");

enum
{
    kMaxTouchCount = 16,
};

// Event frame 1, every slot and the sample queue reset.
void InputInit();
// Closes the event frame: touches without an event in it become stationary, held-back ends take
// effect; then the GUI turns the touches into the mouse.
void InputProcess();
// Resets the touches and samples and stops following the device orientation.
void InputShutdown();
// Nothing is to reset on this platform after a load or a pause.
void ResetInput();
void ResetInputAfterPause();

// The touches of the closed frame, in slot order.
unsigned GetTouchCount();
// False when index is not below the touch count.
bool GetTouch(unsigned index, Touch& out);
// Touches that have not ended, whatever their frame.
unsigned GetActiveTouchCount();

// The samples of the latest event frame that received any; they stay until a later frame's
// first sample.
unsigned GetAccelerationCount();
// False when index is not below the count.
bool GetAcceleration(unsigned index, Acceleration& out);
// The last sample; zero before the first one.
Vector3f GetAcceleration();

// How the device is held (a shell::DeviceOrientation; 0 without a device). Asking starts the
// device's orientation notifications.
int GetOrientation();
// Whether the GL view follows more than one finger; false without a view.
void SetMultiTouchEnabled(bool enabled);
bool IsMultiTouchEnabled();

namespace iphone
{
// The fingers that changed and every finger of the event, in view points; positions are scaled
// by the input scale factor and flipped over the screen manager's height.
void OnProcessTouchEvents(const shell::TouchSet& touches, const shell::TouchSet& allTouches);
// A sample at a system time in seconds.
void OnDidAccelerate(const Vector3f& acceleration, double timestamp);
void ShutdownDeviceOrientation();
} // namespace iphone
