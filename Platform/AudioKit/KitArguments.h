#pragma once

#include "Platform/AudioKit/AudioKit.h"

#include <cmath>

namespace audiokit
{
namespace detail
{
// Checks of values that enter through the kit's calls.
inline bool IsFinite(float value)
{
    return std::isfinite(value);
}

inline bool IsFinite(const Vector3* value)
{
    return value == nullptr ||
           (std::isfinite(value->x) && std::isfinite(value->y) && std::isfinite(value->z));
}

inline float Clamped(float value, float minimum, float maximum)
{
    return value < minimum ? minimum : (value > maximum ? maximum : value);
}

// Copies text into a buffer of a length, cut to fit; false for no buffer.
bool CopyName(const char* text, char* name, int nameLength);
} // namespace detail
} // namespace audiokit
