#include "PlatformDependent/zIzedoRadiru/iPhoneInput.h"

#include "Platform/Shell/Device.h"
#include "Platform/Shell/GLView.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "Runtime/GUI/MouseSimulation.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <vector>

namespace
{
// One finger's slot: the touch handed out, then what follows the system touch.
struct TouchSlot
{
    Touch touch;
    // The system touch followed, compared by identity only; null while the slot is free.
    const shell::Touch* handle;
    // The event frame of the last update.
    unsigned frame;
    // The system time of the last event taken in. Kept in double precision: a float of a system
    // uptime of days steps by milliseconds and spoils the touch's delta time.
    double timestamp;
    // An end (ended or cancelled) held back for the next frame; 0 for none.
    int pendingPhase;
};

TouchSlot gTouches[kMaxTouchCount];
unsigned gEventFrame = 1;
float gInputScaleFactor = 1.0F;

std::vector<Acceleration> gAccelerations;
Vector3f gLastAcceleration;
double gLastAccelerationTimestamp = 0.0;
unsigned gLastAccelerationEventFrame = 0;

bool HasEnded(int phase)
{
    return phase == shell::kTouchPhaseEnded || phase == shell::kTouchPhaseCancelled;
}

void ResetTouches()
{
    for (int index = 0; index < kMaxTouchCount; ++index)
    {
        TouchSlot& slot = gTouches[index];
        slot.touch.fingerId = index;
        slot.touch.phase = shell::kTouchPhaseCancelled;
        slot.handle = nullptr;
        slot.frame = 0;
        slot.pendingPhase = 0;
    }
}

// Keeps the queue's capacity, so that steady sampling allocates nothing.
void ResetAccelerations()
{
    gAccelerations.clear();
    gLastAcceleration = Vector3f();
}

// Slots whose touch ended in an earlier frame, and were reported then, are free again.
void FreeFinishedSlots(unsigned eventFrame)
{
    for (TouchSlot& slot : gTouches)
        if (slot.frame < eventFrame && (slot.handle == nullptr || HasEnded(slot.touch.phase)))
            slot.handle = nullptr;
}

// The slot that follows the system touch, or a free one made to follow it; null when all 16 are
// taken.
TouchSlot* FindSlot(const shell::Touch* touch, unsigned eventFrame)
{
    for (TouchSlot& slot : gTouches)
        if (slot.handle == touch && !HasEnded(slot.pendingPhase) &&
            (slot.frame < eventFrame || !HasEnded(slot.touch.phase)))
            return &slot;
    for (TouchSlot& slot : gTouches)
        if (slot.handle == nullptr)
        {
            slot.handle = touch;
            return &slot;
        }
    return nullptr;
}

void BeginFrameOfSlot(TouchSlot& slot, int phase)
{
    slot.touch.deltaPosition = Vector2f();
    slot.touch.deltaTime = 0.0F;
    slot.touch.tapCount = 0;
    slot.pendingPhase = 0;
    slot.touch.phase = phase;
}

// A further event of the touch within one frame: an end right after the beginning waits for
// the next frame, so that the beginning is reported; a move outweighs standing still.
void MergePhase(TouchSlot& slot, int phase)
{
    if (HasEnded(phase))
    {
        if (slot.touch.phase == shell::kTouchPhaseBegan)
            slot.pendingPhase = phase;
        else
            slot.touch.phase = phase;
    }
    else if (phase == shell::kTouchPhaseMoved && slot.touch.phase == shell::kTouchPhaseStationary)
        slot.touch.phase = shell::kTouchPhaseMoved;
}

Vector2f ToScreenPixels(const shell::TouchPoint& point, float scale, float screenHeight)
{
    return Vector2f(scale * point.x, screenHeight - scale * point.y);
}

void TakeEvent(TouchSlot& slot, const shell::Touch& event, unsigned eventFrame, float scale,
               float screenHeight)
{
    const int phase = event.phase;
    if (phase == shell::kTouchPhaseBegan)
    {
        slot.timestamp = event.timestamp;
        BeginFrameOfSlot(slot, phase);
    }
    else if (slot.frame < eventFrame)
        BeginFrameOfSlot(slot, phase);
    else
        MergePhase(slot, phase);

    const Vector2f position = ToScreenPixels(event.location, scale, screenHeight);
    slot.touch.deltaPosition +=
        position - ToScreenPixels(event.previousLocation, scale, screenHeight);
    slot.touch.position = position;
    slot.touch.tapCount = event.tapCount;
    const double elapsed = std::max(event.timestamp - slot.timestamp, 0.0);
    slot.touch.deltaTime =
        static_cast<float>(std::max(static_cast<double>(slot.touch.deltaTime) + elapsed, 0.0));
    slot.frame = eventFrame;
    slot.timestamp = std::max(event.timestamp, 0.0);
}

bool Contains(const shell::TouchSet& touches, const shell::Touch* touch)
{
    return std::find(touches.begin(), touches.end(), touch) != touches.end();
}

// A live touch that the system no longer lists was lost without an end: it is cancelled.
void CancelStaleTouches(const shell::TouchSet& allTouches)
{
    for (TouchSlot& slot : gTouches)
    {
        if (slot.handle == nullptr || HasEnded(slot.touch.phase) || slot.pendingPhase != 0 ||
            Contains(allTouches, slot.handle))
            continue;
        slot.touch.phase = shell::kTouchPhaseCancelled;
        ErrorString("Stale touch detected!");
    }
}

float ScreenHeight()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0F;
}

bool IsReportedThisFrame(const TouchSlot& slot)
{
    return slot.handle != nullptr && slot.frame + 1 == gEventFrame;
}
} // namespace

void InputInit()
{
    gEventFrame = 1;
    ResetTouches();
    ResetAccelerations();
}

void InputProcess()
{
    const unsigned eventFrame = gEventFrame;
    for (TouchSlot& slot : gTouches)
    {
        if (slot.handle == nullptr || slot.frame >= eventFrame || HasEnded(slot.touch.phase))
            continue;
        if (HasEnded(slot.pendingPhase))
        {
            slot.touch.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
        }
        else
            slot.touch.phase = shell::kTouchPhaseStationary;
        slot.touch.deltaPosition = Vector2f();
        slot.frame = eventFrame;
    }
    ++gEventFrame;
    SimulateMouseInput();
}

void InputShutdown()
{
    ResetTouches();
    ResetAccelerations();
    iphone::ShutdownDeviceOrientation();
}

void ResetInput() {}

void ResetInputAfterPause() {}

unsigned GetTouchCount()
{
    return static_cast<unsigned>(
        std::count_if(std::begin(gTouches), std::end(gTouches), IsReportedThisFrame));
}

bool GetTouch(unsigned index, Touch& out)
{
    for (const TouchSlot& slot : gTouches)
    {
        if (!IsReportedThisFrame(slot))
            continue;
        if (index == 0)
        {
            out = slot.touch;
            return true;
        }
        --index;
    }
    return false;
}

unsigned GetActiveTouchCount()
{
    return static_cast<unsigned>(std::count_if(std::begin(gTouches), std::end(gTouches),
                                               [](const TouchSlot& slot) {
                                                   return slot.handle != nullptr &&
                                                          !HasEnded(slot.touch.phase);
                                               }));
}

unsigned GetAccelerationCount()
{
    return static_cast<unsigned>(gAccelerations.size());
}

bool GetAcceleration(unsigned index, Acceleration& out)
{
    if (index >= gAccelerations.size())
        return false;
    out = gAccelerations[index];
    return true;
}

Vector3f GetAcceleration()
{
    return gLastAcceleration;
}

int GetOrientation()
{
    shell::Device* device = shell::Device::GetCurrent();
    if (device == nullptr)
        return shell::kDeviceOrientationUnknown;
    if (!device->IsGeneratingOrientationNotifications())
        device->BeginGeneratingOrientationNotifications();
    return device->GetOrientation();
}

void SetMultiTouchEnabled(bool enabled)
{
    if (shell::GLView* view = iphone::GetOpenGLESView())
        view->SetMultipleTouchEnabled(enabled);
}

bool IsMultiTouchEnabled()
{
    const shell::GLView* view = iphone::GetOpenGLESView();
    return view != nullptr && view->IsMultipleTouchEnabled();
}

void VektuSetInputScaleFactor(float scale)
{
    gInputScaleFactor = scale;
}

float VektuGetInputScaleFactor()
{
    return gInputScaleFactor;
}

namespace iphone
{
void OnProcessTouchEvents(const shell::TouchSet& touches, const shell::TouchSet& allTouches)
{
    const unsigned eventFrame = gEventFrame;
    FreeFinishedSlots(eventFrame);
    const float scale = VektuGetInputScaleFactor();
    const float screenHeight = ScreenHeight();
    for (const shell::Touch* touch : touches)
        if (TouchSlot* slot = FindSlot(touch, eventFrame))
            TakeEvent(*slot, *touch, eventFrame, scale, screenHeight);
    CancelStaleTouches(allTouches);
}

void OnDidAccelerate(const Vector3f& acceleration, double timestamp)
{
    if (gLastAccelerationEventFrame != gEventFrame)
        ResetAccelerations();
    Acceleration sample;
    sample.acceleration = acceleration;
    sample.deltaTime = gLastAccelerationTimestamp > 0.0
                           ? static_cast<float>(timestamp - gLastAccelerationTimestamp)
                           : 0.0F;
    gAccelerations.push_back(sample);
    gLastAcceleration = acceleration;
    gLastAccelerationTimestamp = timestamp;
    gLastAccelerationEventFrame = gEventFrame;
}

void ShutdownDeviceOrientation()
{
    shell::Device* device = shell::Device::GetCurrent();
    if (device != nullptr && device->IsGeneratingOrientationNotifications())
        device->EndGeneratingOrientationNotifications();
}
} // namespace iphone
