#pragma once

#include <condition_variable>
#include <limits>
#include <mutex>

namespace shell
{
// A deadline that never comes: a wait for it ends only when it is woken.
constexpr double kDistantFuture = std::numeric_limits<double>::infinity();

// The timeline that the run loop, the display link, the accelerometer and the frame pumps run on,
// in seconds. The shell takes it from its owner so that tests drive time by hand; every wait
// goes through it, so nothing in the shell sleeps on the wall clock behind its back.
class ShellClock
{
public:
    virtual ~ShellClock() = default;

    virtual double Now() const = 0;
    // Blocks until Now() reaches `deadline` or `wake` is notified (the caller holds `lock` on the
    // mutex that guards what the waker changes, and rechecks it afterwards).
    virtual void WaitUntil(double deadline, std::condition_variable& wake,
                           std::unique_lock<std::mutex>& lock) = 0;
    // Blocks the calling thread for `seconds`; nothing for zero or less.
    virtual void Sleep(double seconds) = 0;
};

// The system's monotonic clock; waits are real.
class SystemShellClock : public ShellClock
{
public:
    double Now() const override;
    void WaitUntil(double deadline, std::condition_variable& wake,
                   std::unique_lock<std::mutex>& lock) override;
    void Sleep(double seconds) override;
};
} // namespace shell
