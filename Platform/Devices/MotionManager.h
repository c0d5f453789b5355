#pragma once

#include <memory>

namespace platform
{
struct MotionVector
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct MotionAttitude
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

// One reading of the device's fused motion sensors.
struct DeviceMotion
{
    MotionAttitude attitude;
    MotionVector rotationRate;
    MotionVector gravity;
    MotionVector userAcceleration;
};

// The device's motion sensors: a gyroscope and the fused device motion, read by polling their
// latest values. Updates run only between their start and stop; intervals are in seconds.
class MotionManager
{
public:
    virtual ~MotionManager() = default;

    virtual bool IsGyroAvailable() const = 0;
    virtual void StartGyroUpdates() = 0;
    virtual void StopGyroUpdates() = 0;
    virtual void StartDeviceMotionUpdates() = 0;
    virtual void StopDeviceMotionUpdates() = 0;
    virtual void StopAccelerometerUpdates() = 0;
    virtual void SetGyroUpdateInterval(double seconds) = 0;
    virtual void SetDeviceMotionUpdateInterval(double seconds) = 0;
    // The latest values; false while there are none yet.
    virtual bool GetGyroRotationRate(MotionVector* rate) const = 0;
    virtual bool GetDeviceMotion(DeviceMotion* motion) const = 0;
};

typedef std::unique_ptr<MotionManager> (*MotionManagerFactory)();

// A new manager of this machine's motion sensors; null where the machine has no motion services
// (the default: a desktop has none). Tests and device layers install a factory.
std::unique_ptr<MotionManager> CreateMotionManager();
// Null restores the default.
void SetMotionManagerFactory(MotionManagerFactory factory);
} // namespace platform
