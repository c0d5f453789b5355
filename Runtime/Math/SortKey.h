#pragma once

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
