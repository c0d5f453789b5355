#pragma once

#include <cstdint>

typedef uint64_t ProfileTimeFormat;

// Reads the system clock's timebase once; GetProfileTime calls it on first use.
void InitTime();
// A value of the system's absolute clock converted to nanoseconds.
ProfileTimeFormat GetProfileTime(ProfileTimeFormat ticks);
// The conversion itself, in unsigned 64-bit arithmetic.
ProfileTimeFormat TicksToNanoseconds(ProfileTimeFormat ticks, uint32_t numerator,
                                     uint32_t denominator);
