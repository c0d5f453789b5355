/*
 * Reads a steady clock, which changes to the system time do not move, and puts the calling thread
 * to sleep.
 */
#include "Platform/NetKit/NetClock.h"

#include <chrono>
#include <thread>

namespace NetKit
{
uint64_t GetTime()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Sleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
} // namespace NetKit
