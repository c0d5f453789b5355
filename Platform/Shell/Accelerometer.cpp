/*
 * Hands the stored reading to a delegate at a steady interval, driven by the run loop. SetDelegate
 * and SetUpdateInterval schedule the next delivery, GetNextFireTime tells the loop when it is due,
 * and Perform makes it. The mutex guards the reading alone, so the delegate and the schedule
 * belong to the loop's thread.
 */
#include "Platform/Shell/Accelerometer.h"

#include <algorithm>

namespace shell
{
Accelerometer::Accelerometer(RunLoop& loop)
    : m_Loop(loop)
{
    m_Loop.AddSource(this);
}

Accelerometer::~Accelerometer()
{
    m_Loop.RemoveSource(this);
}

void Accelerometer::SetDelegate(AccelerometerDelegate* delegate)
{
    m_Delegate = delegate;
    m_NextDelivery = delegate ? m_Loop.GetClock().Now() + m_UpdateInterval : kDistantFuture;
}

void Accelerometer::SetUpdateInterval(double seconds)
{
    // The positive minimum also lets the catch-up loop in Perform end.
    m_UpdateInterval = std::clamp(seconds, kMinimumUpdateInterval, kMaximumUpdateInterval);
    if (m_Delegate)
        m_NextDelivery = m_Loop.GetClock().Now() + m_UpdateInterval;
}

void Accelerometer::SetReading(double x, double y, double z)
{
    std::lock_guard<std::mutex> lock(m_ReadingMutex);
    m_Reading.x = x;
    m_Reading.y = y;
    m_Reading.z = z;
}

Acceleration Accelerometer::GetReading() const
{
    std::lock_guard<std::mutex> lock(m_ReadingMutex);
    return m_Reading;
}

double Accelerometer::GetNextFireTime() const
{
    return m_NextDelivery;
}

bool Accelerometer::Perform(double now)
{
    if (m_Delegate == nullptr || now < m_NextDelivery)
        return false;
    // Deliveries that fell behind are not repeated: a sample is the reading at its time.
    while (m_NextDelivery <= now)
        m_NextDelivery += m_UpdateInterval;
    // GetReading releases the lock before the delegate runs, so DidAccelerate may itself call
    // SetReading.
    Acceleration sample = GetReading();
    sample.timestamp = now;
    m_Delegate->DidAccelerate(sample);
    return true;
}
} // namespace shell
