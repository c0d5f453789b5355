#pragma once

#include <cstdint>
#include <cstring>

// A total order of float sort keys, as std::sort needs one: numbers by value, ascending or
// descending, and NaN (a renderer with non-finite bounds, a light of no range at an object's
// centre) after every number and equal to every NaN. < 0 when a comes first, > 0 when b does.
inline int CompareSortKeys(float a, float b, bool descending)
{
    const bool aIsNaN = a != a;
    const bool bIsNaN = b != b;
    if (aIsNaN || bIsNaN)
        return aIsNaN == bIsNaN ? 0 : (aIsNaN ? 1 : -1);
    if (a == b)
        return 0;
    return (a < b) != descending ? -1 : 1;
}

// The sort key as an unsigned number in the order CompareSortKeys gives it, so that a sort of
// many keys compares plain integers: equal keys, and only those, map to equal numbers.
inline uint32_t OrderedSortKey(float key, bool descending)
{
    if (key != key)
        return 0xFFFFFFFFU;
    // Minus zero equals zero.
    const float value = key == 0.0F ? 0.0F : key;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t ascending = (bits & 0x80000000U) != 0 ? ~bits : bits | 0x80000000U;
    return descending ? ~ascending : ascending;
}
