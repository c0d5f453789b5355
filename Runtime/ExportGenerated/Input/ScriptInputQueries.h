#pragma once

// What the input script classes and their older device-specific twins answer alike: touches and
// accelerometer samples by index, checked against the frame's counts, and the last location with
// its notice. A bad index raises the script exception; these never return then.
#include "PlatformDependent/zIzedoRadiru/LocationService.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneInput.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>

// The script Touch, iPhoneTouch, AccelerationEvent and iPhoneAccelerationEvent copy these bytes.
static_assert(offsetof(Touch, position) == 4 && offsetof(Touch, deltaPosition) == 12 &&
                  offsetof(Touch, deltaTime) == 20 && offsetof(Touch, tapCount) == 24 &&
                  offsetof(Touch, phase) == 28,
              "the script Touch's field offsets");
static_assert(offsetof(Acceleration, deltaTime) == 12,
              "the script AccelerationEvent's field offsets");

inline Touch GetTouchForScripts(int index)
{
    if (index < 0 || static_cast<unsigned>(index) >= GetTouchCount())
        RaiseMonoException("Index out of bounds.");
    Touch touch;
    if (!GetTouch(static_cast<unsigned>(index), touch))
        RaiseMonoException("Internal error.");
    return touch;
}

inline Acceleration GetAccelerationForScripts(int index)
{
    Acceleration sample;
    if (index < 0 || !GetAcceleration(static_cast<unsigned>(index), sample))
        RaiseMonoException("Index out of bounds.");
    return sample;
}

// Answered whatever the status; outside running updates the console says why it may be stale.
inline LocationInfo GetLastLocationForScripts()
{
    if (LocationService::GetLocationStatus() != kLocationServiceRunning)
        printf_console("Location service updates are not enabled. Check "
                       "Handheld.locationServiceStatus before querying last location.\n");
    return LocationService::GetLastLocation();
}
