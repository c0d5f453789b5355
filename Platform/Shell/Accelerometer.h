#pragma once

#include "Platform/Shell/RunLoop.h"

#include <mutex>

namespace shell
{
// One reading of the accelerometer: acceleration in units of gravity on the device's axes
// (x to the right, y to the top of the screen in portrait, z out of the screen) and the time it
// was taken.
struct Acceleration
{
    double x = 0.0;
    double y = 0.0;
    double z = -1.0;
    double timestamp = 0.0;
};

class AccelerometerDelegate
{
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void DidAccelerate(const Acceleration& acceleration) = 0;
};

// The device's shared accelerometer. While it has a delegate it delivers the current reading on
// the run loop's thread once every update interval; without one it delivers nothing. The reading
// is what the desktop keys or the test injector last set: a device lying flat, face up, until
// then.
class Accelerometer : public RunLoopSource
{
public:
    static constexpr double kMinimumUpdateInterval = 0.01;
    static constexpr double kMaximumUpdateInterval = 1.0;

    explicit Accelerometer(RunLoop& loop);
    ~Accelerometer() override;
    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;

    // Setting a delegate starts the deliveries one update interval later; null stops them.
    void SetDelegate(AccelerometerDelegate* delegate);
    AccelerometerDelegate* GetDelegate() const { return m_Delegate; }
    // Clamped to [kMinimumUpdateInterval, kMaximumUpdateInterval].
    void SetUpdateInterval(double seconds);
    double GetUpdateInterval() const { return m_UpdateInterval; }

    // From any thread: the reading delivered from now on.
    void SetReading(double x, double y, double z);
    Acceleration GetReading() const;

    double GetNextFireTime() const override;
    bool Perform(double now) override;

private:
    RunLoop& m_Loop;
    AccelerometerDelegate* m_Delegate = nullptr;
    double m_UpdateInterval = 1.0 / 60.0;
    double m_NextDelivery = kDistantFuture;
    mutable std::mutex m_ReadingMutex;
    Acceleration m_Reading;
};
} // namespace shell
