#pragma once

#include "Platform/Shell/ShellClock.h"

#include <atomic>

namespace shell
{
// A clock that moves only when told: Advance and SetNow move it, and a wait for a finite deadline
// jumps straight to that deadline instead of blocking, so a run loop driven by it runs frames
// back to back in simulated time. A wait without a deadline still blocks until it is woken.
// Safe to read and advance from several threads.
class ManualShellClock : public ShellClock
{
public:
    explicit ManualShellClock(double start = 0.0)
        : m_Now(start)
    {
    }

    double Now() const override { return m_Now.load(std::memory_order_acquire); }
    void WaitUntil(double deadline, std::condition_variable& wake,
                   std::unique_lock<std::mutex>& lock) override;
    void Sleep(double seconds) override;

    void Advance(double seconds);
    // Never moves the clock backwards.
    void SetNow(double seconds);

private:
    std::atomic<double> m_Now;
};
} // namespace shell
