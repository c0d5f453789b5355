/*
 * Holds simulated time in one atomic number that waits and sleeps push forward instead of
 * blocking.
 */
#include "Platform/Shell/ManualShellClock.h"

namespace shell
{
void ManualShellClock::WaitUntil(double deadline, std::condition_variable& wake,
                                 std::unique_lock<std::mutex>& lock)
{
    if (deadline == kDistantFuture)
    {
        // The wait releases the caller's lock, so another thread can post work and wake it.
        wake.wait(lock);
        return;
    }
    SetNow(deadline);
}

void ManualShellClock::Sleep(double seconds)
{
    if (seconds > 0.0)
        Advance(seconds);
}

void ManualShellClock::Advance(double seconds)
{
    double now = m_Now.load(std::memory_order_acquire);
    // A failed exchange reloads now, so advances made at once by two threads both count.
    while (!m_Now.compare_exchange_weak(now, now + seconds, std::memory_order_acq_rel))
    {
    }
}

void ManualShellClock::SetNow(double seconds)
{
    double now = m_Now.load(std::memory_order_acquire);
    while (now < seconds && !m_Now.compare_exchange_weak(now, seconds, std::memory_order_acq_rel))
    {
    }
}
} // namespace shell
