/*
 * Implements the shell's clock on the platform's tick counter and turns absolute deadlines into
 * relative waits.
 */
#include "Platform/Shell/ShellClock.h"

#include "Platform/System/Clock.h"
#include "Runtime/Threads/Thread.h"

#include <chrono>

namespace shell
{
double SystemShellClock::Now() const
{
    uint32_t numerator = 1;
    uint32_t denominator = 1;
    platform::GetAbsoluteTimebase(&numerator, &denominator);
    // With a timebase of 125/3, for example, 24 ticks are 1000 ns, returned as 0.000001 s.
    const double nanoseconds = static_cast<double>(platform::GetAbsoluteTicks()) *
                               static_cast<double>(numerator) / static_cast<double>(denominator);
    return nanoseconds * 1e-9;
}

void SystemShellClock::WaitUntil(double deadline, std::condition_variable& wake,
                                 std::unique_lock<std::mutex>& lock)
{
    // An infinite duration does not fit the integer ticks of a timed wait.
    if (deadline == kDistantFuture)
    {
        wake.wait(lock);
        return;
    }
    const double remaining = deadline - Now();
    if (remaining <= 0.0)
        return;
    // This can also end early without a notification.
    wake.wait_for(lock, std::chrono::duration<double>(remaining));
}

void SystemShellClock::Sleep(double seconds)
{
    if (seconds > 0.0)
        Thread::Sleep(seconds);
}
} // namespace shell
