#pragma once

#include "Runtime/Math/Vector3f.h"

#include <cstddef>

// Rotation quaternion: x, y, z, then the scalar part w. A plain value with the same bytes as the
// script Quaternion. Products, sums and scalings do not normalise; the rotation helpers expect
// unit quaternions. Default construction gives (0, 0, 0, 0), not the identity.
struct Quaternionf
{
    float x;
    float y;
    float z;
    float w;

    constexpr Quaternionf()
        : x(0.0F)
        , y(0.0F)
        , z(0.0F)
        , w(0.0F)
    {
    }
    constexpr Quaternionf(float inX, float inY, float inZ, float inW)
        : x(inX)
        , y(inY)
        , z(inZ)
        , w(inW)
    {
    }

    float& operator[](int i) { return this->*kComponents[i]; }
    const float& operator[](int i) const { return this->*kComponents[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    void Set(float inX, float inY, float inZ, float inW)
    {
        x = inX;
        y = inY;
        z = inZ;
        w = inW;
    }

    // this = this × q: q is applied first.
    Quaternionf& operator*=(const Quaternionf& q);
    Quaternionf& operator+=(const Quaternionf& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        w += q.w;
        return *this;
    }
    Quaternionf& operator-=(const Quaternionf& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        w -= q.w;
        return *this;
    }
    Quaternionf& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Quaternionf& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
    static const char* GetTypeString() { return "Quaternionf"; }

    static const Quaternionf identity;

private:
    static constexpr float Quaternionf::*kComponents[4] = {&Quaternionf::x, &Quaternionf::y,
                                                           &Quaternionf::z, &Quaternionf::w};
};

inline constexpr Quaternionf Quaternionf::identity{0.0F, 0.0F, 0.0F, 1.0F};

static_assert(sizeof(Quaternionf) == 16, "Quaternionf is shared with the script Quaternion");
static_assert(offsetof(Quaternionf, x) == 0 && offsetof(Quaternionf, w) == 12);

// Hamilton product; applied to a vector, a × b applies b first.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
inline Quaternionf& Quaternionf::operator*=(const Quaternionf& q)
{
    *this = *this * q;
    return *this;
}
inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Quaternionf operator*(float s, const Quaternionf& q)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
inline Quaternionf operator*(const Quaternionf& q, float s)
{
    return s * q;
}
inline Quaternionf operator/(const Quaternionf& q, float s)
{
    return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s);
}

inline float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float SqrMagnitude(const Quaternionf& q)
{
    return Dot(q, q);
}
inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(Dot(q, q));
}
// The conjugate; the inverse rotation of a unit quaternion.
inline Quaternionf Inverse(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}
// No check: a zero quaternion gives non-finite components.
inline Quaternionf Normalize(const Quaternionf& q)
{
    return q / Magnitude(q);
}
// The identity when the length is below Vector3f::epsilon.
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < Vector3f::epsilon ? Quaternionf::identity : q / length;
}

// Normalised linear interpolation along the shorter arc; t is not clamped.
Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t);
// Spherical interpolation along the shorter arc, falling back to Lerp for close rotations;
// t is not clamped and the result is not normalised.
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);

// v rotated by the unit quaternion q.
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);

// Rotation by angle about a unit axis.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);
// As above for an axis of any length; the identity when the axis is (nearly) zero.
Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float angle);
// Axis and angle of a unit quaternion; a rotation by (almost) nothing gives the x axis.
void QuaternionToAxisAngle(const Quaternionf& q, Vector3f& axis, float& angle);
