#pragma once

#include <cstdint>

// Bit tricks on unsigned 32-bit words.

// The smallest power of two at or above v: 0 gives 0, a power of two gives itself, and anything
// above 2^31 wraps to 0.
// 0 counts as a power of two.
inline bool IsPowerOfTwo(uint32_t v)
{
    return (v & (v - 1)) == 0;
}

inline uint32_t NextPowerOfTwo(uint32_t v)
{
    v -= 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}

// The index of the highest set bit; -1 for 0.
inline int HighestBit(uint32_t value)
{
    int bit = -1;
    while (value != 0)
    {
        ++bit;
        value >>= 1;
    }
    return bit;
}
