/*
 * Lets GoogleTest print the math types as lists of floats and compares them in three ways.
 * FloatsNear works element by element within a tolerance and uses the printers for its failure
 * text, SameRotation builds on it for quaternions, and SameBits compares raw memory. The templates
 * treat a value as a plain run of floats, so they suit only types without other members.
 */
#pragma once

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>

// Readable failure messages and tolerant comparisons for the float value types.

inline void PrintFloats(const float* values, int count, std::ostream* os)
{
    *os << "(";
    for (int i = 0; i < count; ++i)
        *os << (i == 0 ? "" : ", ") << values[i];
    *os << ")";
}

// GoogleTest finds PrintTo by the argument's type, so these overloads must stay in the namespace
// of the math types.
inline void PrintTo(const Vector2f& v, std::ostream* os)
{
    PrintFloats(v.GetPtr(), 2, os);
}
inline void PrintTo(const Vector3f& v, std::ostream* os)
{
    PrintFloats(v.GetPtr(), 3, os);
}
inline void PrintTo(const Vector4f& v, std::ostream* os)
{
    PrintFloats(v.GetPtr(), 4, os);
}
inline void PrintTo(const Quaternionf& q, std::ostream* os)
{
    PrintFloats(q.GetPtr(), 4, os);
}
inline void PrintTo(const Matrix3x3f& m, std::ostream* os)
{
    PrintFloats(m.GetPtr(), 9, os);
}
inline void PrintTo(const Matrix4x4f& m, std::ostream* os)
{
    PrintFloats(m.GetPtr(), 16, os);
}

// Every float of expected and actual (value types made only of floats) within tolerance.
template <class T>
::testing::AssertionResult FloatsNear(const T& expected, const T& actual, float tolerance)
{
    // Refuses types whose size is no whole number of floats; a Vector3f of 12 bytes gives a count
    // of 3.
    static_assert(sizeof(T) % sizeof(float) == 0);
    const int count = static_cast<int>(sizeof(T) / sizeof(float));
    const float* e = reinterpret_cast<const float*>(&expected);
    const float* a = reinterpret_cast<const float*>(&actual);
    for (int i = 0; i < count; ++i)
    {
        // Written as a negated <= so that a NaN on either side, for which each comparison is
        // false, counts as a failure.
        if (!(std::abs(e[i] - a[i]) <= tolerance))
        {
            ::testing::AssertionResult failure = ::testing::AssertionFailure();
            failure << "element " << i << ": expected " << ::testing::PrintToString(expected)
                    << ", got " << ::testing::PrintToString(actual) << " (tolerance " << tolerance
                    << ")";
            return failure;
        }
    }
    return ::testing::AssertionSuccess();
}

// The same rotation: q and -q are equal rotations.
inline ::testing::AssertionResult SameRotation(const Quaternionf& expected,
                                               const Quaternionf& actual, float tolerance)
{
    if (FloatsNear(expected, actual, tolerance))
        return ::testing::AssertionSuccess();
    // The failure text of this second try shows the negated expected value, not the one passed in.
    return FloatsNear(-expected, actual, tolerance);
}

// Bit-for-bit equality of two float value types (NaN payloads included).
template <class T>
bool SameBits(const T& a, const T& b)
{
    // Stricter than ==: 0.0 and -0.0 differ here, while two NaNs with the same bits are equal.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
