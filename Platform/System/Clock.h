#pragma once

#include <cstdint>

// The system's absolute clock: monotonic ticks and the timebase that turns them into nanoseconds
// (nanoseconds = ticks * numerator / denominator).
namespace platform
{
uint64_t GetAbsoluteTicks();
void GetAbsoluteTimebase(uint32_t* numerator, uint32_t* denominator);
} // namespace platform
