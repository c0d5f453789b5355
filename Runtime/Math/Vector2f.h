/*
 * Defines a two-float value type with its arithmetic, constants and free helper functions. The
 * memory layout is part of its contract and is checked at compile time. Lengths and the three
 * normalising functions all rest on Dot; those three differ in how they treat short vectors, so
 * the choice between them matters where input may be zero.
 */
#pragma once

#include "Runtime/Math/ScalarMath.h"

#include <cmath>
#include <cstddef>
#include <limits>

// Two-component float vector. A plain value with the same bytes as the script Vector2: x then y,
// no other state. Default construction gives the zero vector.
struct Vector2f
{
    float x;
    float y;

    constexpr Vector2f()
        : x(0.0F)
        , y(0.0F)
    {
    }
    constexpr Vector2f(float inX, float inY)
        : x(inX)
        , y(inY)
    {
    }

    // Goes through a table of member pointers instead of stepping past x in memory. The index is
    // not checked and must be 0 or 1.
    float& operator[](int i) { return this->*kComponents[i]; }
    const float& operator[](int i) const { return this->*kComponents[i]; }
    // Gives access to two consecutive floats; the layout assertions below guarantee that y
    // directly follows x.
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    void Set(float inX, float inY)
    {
        x = inX;
        y = inY;
    }

    Vector2f& operator+=(const Vector2f& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2f& operator-=(const Vector2f& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vector2f& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2f& operator/=(float s)
    {
        // There is no check for zero: dividing by 0 gives infinities, or NaN for a zero component.
        x /= s;
        y /= s;
        return *this;
    }
    Vector2f operator-() const { return Vector2f(-x, -y); }

    // Exact comparison: 0 equals -0, and a vector holding NaN differs even from itself.
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
    static const char* GetTypeString() { return "Vector2f"; }

    static constexpr float epsilon = 0.00001F;
    static constexpr float infinity = std::numeric_limits<float>::infinity();
    // Declared here and defined below the struct, because a constexpr object needs its type to be
    // complete.
    static const Vector2f infinityVec;
    static const Vector2f zero;
    static const Vector2f xAxis;
    static const Vector2f yAxis;

private:
    // The order of this table fixes what index 0 and 1 mean.
    static constexpr float Vector2f::*kComponents[2] = {&Vector2f::x, &Vector2f::y};
};

inline constexpr Vector2f Vector2f::infinityVec{Vector2f::infinity, Vector2f::infinity};
inline constexpr Vector2f Vector2f::zero{0.0F, 0.0F};
inline constexpr Vector2f Vector2f::xAxis{1.0F, 0.0F};
inline constexpr Vector2f Vector2f::yAxis{0.0F, 1.0F};

// An added field, a virtual method or padding would break the shared layout, and these checks then
// stop the build.
static_assert(sizeof(Vector2f) == 8, "Vector2f is shared with the script Vector2");
static_assert(offsetof(Vector2f, y) == 4);

inline Vector2f operator+(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x + b.x, a.y + b.y);
}
inline Vector2f operator-(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}
inline Vector2f operator*(const Vector2f& v, float s)
{
    return Vector2f(v.x * s, v.y * s);
}
inline Vector2f operator*(float s, const Vector2f& v)
{
    return Vector2f(v.x * s, v.y * s);
}
inline Vector2f operator/(const Vector2f& v, float s)
{
    return Vector2f(v.x / s, v.y / s);
}

inline float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}
inline float SqrMagnitude(const Vector2f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector2f& v)
{
    // The squares overflow to infinity for components above about 1.8e19.
    return std::sqrt(Dot(v, v));
}
inline Vector2f Scale(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x * b.x, a.y * b.y);
}
inline Vector2f Abs(const Vector2f& v)
{
    return Vector2f(std::abs(v.x), std::abs(v.y));
}
inline Vector2f min(const Vector2f& a, const Vector2f& b)
{
    // Works per component, so the result may equal neither argument: (1, 5) and (3, 2) give (1,
    // 2).
    return Vector2f(std::min(a.x, b.x), std::min(a.y, b.y));
}
inline Vector2f max(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(std::max(a.x, b.x), std::max(a.y, b.y));
}
inline Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t)
{
    // t is not clamped, so values outside [0, 1] extrapolate. From 2 to 6, t = 0.25 gives 1.5 +
    // 1.5 = 3 and t = 1.5 gives 8.
    return a * (1.0F - t) + b * t;
}
inline Vector2f Inverse(const Vector2f& v)
{
    // A zero component gives an infinity.
    return Vector2f(1.0F / v.x, 1.0F / v.y);
}

// No check: a zero vector gives non-finite components.
inline Vector2f Normalize(const Vector2f& v)
{
    return v / Magnitude(v);
}
// The zero vector when the length is not above epsilon.
inline Vector2f NormalizeSafe(const Vector2f& v)
{
    const float length = Magnitude(v);
    return length > Vector2f::epsilon ? v / length : Vector2f::zero;
}
// The zero vector stays zero.
inline Vector2f NormalizeFast(const Vector2f& v)
{
    // Unlike NormalizeSafe there is no epsilon, so a vector of length 1e-6 still becomes a unit
    // vector.
    return v * FastInvSqrt(Dot(v, v));
}
