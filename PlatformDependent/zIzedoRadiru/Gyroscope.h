#pragma once

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

// The gyroscope of the input script API, over the device's motion sensors: off until a script
// enables it (or start-up does, with gEnableGyroscope), polled once per frame before input
// processing, and given up for good once the device turned out to have no motion services or no
// gyroscope. Every function takes the gyroscope's index, which is ignored: there is one, 0.
// Main thread only.

// Whether start-up turns the gyroscope on; the process entry leaves it off.
extern bool gEnableGyroscope;

// Makes the motion manager and starts its gyroscope and device-motion updates, unless one exists
// or an earlier attempt failed.
void CoreMotionCreate();
// Copies the latest readings; zeros and the identity attitude while the gyroscope is off.
void UpdateGyroData();

bool IsGyroAvailable(int index);
bool IsGyroEnabled(int index);
void SetGyroEnabled(int index, bool enabled);
// Clamped to [1/60, 1] seconds; remembered while the gyroscope is off and applied when it starts.
void SetGyroUpdateInterval(int index, float seconds);
// The interval in force: 0 while the gyroscope is off.
float GetGyroUpdateInterval(int index);
Vector3f GetGyroRotationRate(int index);
Vector3f GetGyroRotationRateUnbiased(int index);
Vector3f GetGravity(int index);
Vector3f GetUserAcceleration(int index);
Quaternionf GetAttitude(int index);
int GetGyro();
