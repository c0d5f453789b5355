/*
 * Keeps the latest motion readings in file-level variables that UpdateGyroData refreshes from the
 * motion manager, while the getters just return the stored copies. The sensors count as on exactly
 * while sMotionManager holds an object: CoreMotionCreate sets it and SetGyroEnabled(false)
 * releases it. The interval a script asked for is kept apart from the one in force, so it survives
 * switching off and on. Nothing here is locked, so all calls belong on one thread.
 */
#include "PlatformDependent/zIzedoRadiru/Gyroscope.h"

#include "Platform/Devices/MotionManager.h"

#include <algorithm>
#include <memory>

bool gEnableGyroscope = false;

namespace
{
const float kMinimumUpdateInterval = 1.0F / 60.0F;
const float kMaximumUpdateInterval = 1.0F;
const double kStoppedUpdateInterval = 1.0;

std::unique_ptr<platform::MotionManager> sMotionManager;
// Once set it stays set, so later attempts to enable the gyroscope return at once.
bool sInitFailed = false;
// The requested interval and, below it, the one in force. Asking for 0.1 while off changes just
// the first, and GetGyroUpdateInterval still returns 0; enabling then copies 0.1 to the second.
float sUserUpdateInterval = 1.0F / 30.0F;
float sUpdateInterval = 0.0F;
Vector3f sRotationRate = Vector3f::zero;
Vector3f sRotationRateUnbiased = Vector3f::zero;
Vector3f sGravity = Vector3f::zero;
Vector3f sUserAcceleration = Vector3f::zero;
Quaternionf sAttitude = Quaternionf::identity;

Vector3f ToVector3f(const platform::MotionVector& v)
{
    return Vector3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

void StopAllUpdates(platform::MotionManager& manager)
{
    manager.StopGyroUpdates();
    manager.StopDeviceMotionUpdates();
    manager.StopAccelerometerUpdates();
}

// Leaves out the accelerometer, whose updates are not started here.
void SetManagerIntervals(platform::MotionManager& manager, double seconds)
{
    manager.SetGyroUpdateInterval(seconds);
    manager.SetDeviceMotionUpdateInterval(seconds);
}

// Resets the four values that come from a device-motion sample. The raw rotation rate is not among
// them because it is read separately.
void ClearDeviceMotion()
{
    sRotationRateUnbiased = Vector3f::zero;
    sGravity = Vector3f::zero;
    sUserAcceleration = Vector3f::zero;
    sAttitude = Quaternionf::identity;
}
} // namespace

void CoreMotionCreate()
{
    if (sMotionManager || sInitFailed)
        return;
    std::unique_ptr<platform::MotionManager> manager = platform::CreateMotionManager();
    if (!manager)
    {
        sInitFailed = true;
        return;
    }
    if (!manager->IsGyroAvailable())
    {
        StopAllUpdates(*manager);
        sInitFailed = true;
        return;
    }
    sUpdateInterval = sUserUpdateInterval;
    manager->StartGyroUpdates();
    manager->StartDeviceMotionUpdates();
    // Accelerometer samples come from the app shell.
    manager->StopAccelerometerUpdates();
    SetManagerIntervals(*manager, sUpdateInterval);
    // Stored last, after everything has started, so a failed attempt leaves sMotionManager null
    // and the gyroscope reads as off.
    sMotionManager = std::move(manager);
}

// Reads two independent sources. If there is no device-motion sample, the raw rotation rate just
// read is kept and the other four values are reset. Switching off does not touch the readings;
// they go back to zero at the next call.
void UpdateGyroData()
{
    if (!sMotionManager)
    {
        sRotationRate = Vector3f::zero;
        ClearDeviceMotion();
        return;
    }
    platform::MotionVector rate;
    sRotationRate = sMotionManager->GetGyroRotationRate(&rate) ? ToVector3f(rate) : Vector3f::zero;
    platform::DeviceMotion motion;
    if (!sMotionManager->GetDeviceMotion(&motion))
    {
        ClearDeviceMotion();
        return;
    }
    sAttitude =
        Quaternionf(static_cast<float>(motion.attitude.x), static_cast<float>(motion.attitude.y),
                    static_cast<float>(motion.attitude.z), static_cast<float>(motion.attitude.w));
    sRotationRateUnbiased = ToVector3f(motion.rotationRate);
    sUserAcceleration = ToVector3f(motion.userAcceleration);
    sGravity = ToVector3f(motion.gravity);
}

bool IsGyroAvailable(int)
{
    return sMotionManager && sMotionManager->IsGyroAvailable();
}

bool IsGyroEnabled(int)
{
    return sMotionManager != nullptr;
}

void SetGyroEnabled(int, bool enabled)
{
    if (enabled)
    {
        CoreMotionCreate();
        return;
    }
    if (!sMotionManager)
        return;
    // Slowed down and stopped while the manager still exists; after the reset there is nothing
    // left to stop.
    SetManagerIntervals(*sMotionManager, kStoppedUpdateInterval);
    StopAllUpdates(*sMotionManager);
    sMotionManager.reset();
    sUpdateInterval = 0.0F;
}

void SetGyroUpdateInterval(int, float seconds)
{
    // A request for 0.001 becomes 1/60 and one for 5 becomes 1. The result is stored even while
    // off, for CoreMotionCreate to pick up.
    sUserUpdateInterval = std::clamp(seconds, kMinimumUpdateInterval, kMaximumUpdateInterval);
    if (!sMotionManager)
        return;
    sUpdateInterval = sUserUpdateInterval;
    SetManagerIntervals(*sMotionManager, sUpdateInterval);
}

float GetGyroUpdateInterval(int)
{
    return sUpdateInterval;
}

Vector3f GetGyroRotationRate(int)
{
    return sRotationRate;
}

Vector3f GetGyroRotationRateUnbiased(int)
{
    return sRotationRateUnbiased;
}

Vector3f GetGravity(int)
{
    return sGravity;
}

Vector3f GetUserAcceleration(int)
{
    return sUserAcceleration;
}

Quaternionf GetAttitude(int)
{
    return sAttitude;
}

int GetGyro()
{
    return 0;
}
