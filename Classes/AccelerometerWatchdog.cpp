/*
 * Decides on which frames the accelerometer is registered again, and turns its frequency into a
 * sample interval.
 */
#include "Classes/AccelerometerWatchdog.h"

bool AccelerometerWatchdog::Step(int accelerometerFrequency, bool accelerometerIsActive,
                                 bool hasDelegate)
{
    if (accelerometerFrequency <= 0)
        return false;
    if (accelerometerIsActive && hasDelegate)
        return false;
    bool force = false;
    // The first counted call finds 0, forces and leaves 89, so call 91 forces next.
    if (m_FrameCounter <= 0)
    {
        force = true;
        m_FrameCounter = kFrames;
    }
    --m_FrameCounter;
    return force;
}

bool ShouldRegisterAccelerometer(int accelerometerFrequency)
{
    return accelerometerFrequency >= 1;
}

double AccelerometerUpdateInterval(int accelerometerFrequency)
{
    return 1.0 / static_cast<double>(static_cast<float>(accelerometerFrequency));
}
