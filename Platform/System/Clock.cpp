/*
 * Reads the monotonic clock as a single nanosecond count, which setting the wall clock does not
 * move.
 */
#include "Platform/System/Clock.h"

#include <ctime>

namespace platform
{
uint64_t GetAbsoluteTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 2 s and 5 ns give 2000000005.
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

// Ticks are nanoseconds already.
void GetAbsoluteTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
}
} // namespace platform
