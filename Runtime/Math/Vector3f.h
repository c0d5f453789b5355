#pragma once

#include "Runtime/Math/ScalarMath.h"

#include <cmath>
#include <cstddef>
#include <limits>

// Three-component float vector: positions, directions, scales and Euler angles. A plain value
// with the same bytes as the script Vector3: x, y, z, no other state. Default construction gives
// the zero vector.
struct Vector3f
{
    float x;
    float y;
    float z;

    constexpr Vector3f()
        : x(0.0F)
        , y(0.0F)
        , z(0.0F)
    {
    }
    constexpr Vector3f(float inX, float inY, float inZ)
        : x(inX)
        , y(inY)
        , z(inZ)
    {
    }
    explicit Vector3f(const float* values)
        : x(values[0])
        , y(values[1])
        , z(values[2])
    {
    }

    float& operator[](int i) { return this->*kComponents[i]; }
    const float& operator[](int i) const { return this->*kComponents[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    void Set(float inX, float inY, float inZ)
    {
        x = inX;
        y = inY;
        z = inZ;
    }

    Vector3f& operator+=(const Vector3f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
    static const char* GetTypeString() { return "Vector3f"; }

    // The tolerance of safe normalisation, safe inverses and the rotation builders.
    static constexpr float epsilon = 0.00001F;
    static constexpr float infinity = std::numeric_limits<float>::infinity();
    static const Vector3f infinityVec;
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;

private:
    static constexpr float Vector3f::*kComponents[3] = {&Vector3f::x, &Vector3f::y, &Vector3f::z};
};

inline constexpr Vector3f Vector3f::infinityVec{Vector3f::infinity, Vector3f::infinity,
                                                Vector3f::infinity};
inline constexpr Vector3f Vector3f::zero{0.0F, 0.0F, 0.0F};
inline constexpr Vector3f Vector3f::one{1.0F, 1.0F, 1.0F};
inline constexpr Vector3f Vector3f::xAxis{1.0F, 0.0F, 0.0F};
inline constexpr Vector3f Vector3f::yAxis{0.0F, 1.0F, 0.0F};
inline constexpr Vector3f Vector3f::zAxis{0.0F, 0.0F, 1.0F};

static_assert(sizeof(Vector3f) == 12, "Vector3f is shared with the script Vector3");
static_assert(offsetof(Vector3f, y) == 4 && offsetof(Vector3f, z) == 8);

inline Vector3f operator+(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vector3f operator-(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vector3f operator*(const Vector3f& v, float s)
{
    return Vector3f(v.x * s, v.y * s, v.z * s);
}
inline Vector3f operator*(float s, const Vector3f& v)
{
    return Vector3f(v.x * s, v.y * s, v.z * s);
}
inline Vector3f operator/(const Vector3f& v, float s)
{
    return Vector3f(v.x / s, v.y / s, v.z / s);
}

inline bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline float Dot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrMagnitude(const Vector3f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector3f& v)
{
    return std::sqrt(Dot(v, v));
}
inline Vector3f Scale(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}
inline Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::abs(v.x), std::abs(v.y), std::abs(v.z));
}
inline Vector3f min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}
inline Vector3f max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}
// t is not clamped.
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    return a * (1.0F - t) + b * t;
}
inline Vector3f Inverse(const Vector3f& v)
{
    return Vector3f(1.0F / v.x, 1.0F / v.y, 1.0F / v.z);
}
// Per component 1/c, or 0 where |c| is not above epsilon.
inline Vector3f InverseSafe(const Vector3f& v)
{
    const auto inverse = [](float c) { return std::abs(c) > Vector3f::epsilon ? 1.0F / c : 0.0F; };
    return Vector3f(inverse(v.x), inverse(v.y), inverse(v.z));
}
inline Vector3f ReflectVector(const Vector3f& v, const Vector3f& normal)
{
    return v - normal * (2.0F * Dot(v, normal));
}

// No check: a zero vector gives non-finite components.
inline Vector3f Normalize(const Vector3f& v)
{
    return v / Magnitude(v);
}
// The zero vector when the length is not above epsilon.
inline Vector3f NormalizeSafe(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > Vector3f::epsilon ? v / length : Vector3f::zero;
}
// The zero vector stays zero.
inline Vector3f NormalizeFast(const Vector3f& v)
{
    return v * FastInvSqrt(Dot(v, v));
}

// Unit vector of v computed without squaring large or tiny components: components below 1e-5
// are dropped and the largest one scales the others. A zero vector gives (0, 1, 0).
// invScale receives the final scale of the quotients, maxComponent the largest magnitude.
Vector3f NormalizeRobust(const Vector3f& v, float& invScale, float& maxComponent);
// As above; invLength receives 1/|v| (0 for a zero vector).
Vector3f NormalizeRobust(const Vector3f& v, float& invLength);

// Steps from current toward target by at most maxDistance; target when it is within reach.
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance);
// A unit vector perpendicular to the unit vector n.
Vector3f OrthoNormalVectorFast(const Vector3f& n);
// Spherical interpolation of direction and linear interpolation of length; t is not clamped.
Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t);
// Turns current toward target by at most maxRadiansDelta and changes its length by at most
// maxMagnitudeDelta. Opposite vectors turn about a perpendicular axis by the whole delta.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta,
                       float maxMagnitudeDelta);
// Gram-Schmidt in place: unit, mutually perpendicular vectors, with fallbacks for degenerate input.
void OrthoNormalize(Vector3f* u, Vector3f* v);
void OrthoNormalize(Vector3f* u, Vector3f* v, Vector3f* w);
