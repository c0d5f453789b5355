/*
 * Defines a four-float value type with indexing, exact comparison, field transfer and a dot
 * product. Its layout is fixed by compile-time checks, so the fields can also be read as four
 * consecutive floats.
 */
#pragma once

#include "Runtime/Math/Vector3f.h"

#include <cstddef>

// Four-component float vector (matrix rows, homogeneous points, shader values). A plain value
// with the same bytes as the script Vector4. Comparison is exact, component by component.
// Default construction gives the zero vector.
struct Vector4f
{
    float x;
    float y;
    float z;
    float w;

    constexpr Vector4f()
        : x(0.0F)
        , y(0.0F)
        , z(0.0F)
        , w(0.0F)
    {
    }
    constexpr Vector4f(float inX, float inY, float inZ, float inW)
        : x(inX)
        , y(inY)
        , z(inZ)
        , w(inW)
    {
    }
    // By the usual homogeneous convention, inW is 1 for a point and 0 for a direction.
    constexpr Vector4f(const Vector3f& v, float inW)
        : x(v.x)
        , y(v.y)
        , z(v.z)
        , w(inW)
    {
    }

    // The index is not checked and must lie in 0 to 3.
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

    // No tolerance is applied, and a NaN in any component makes the vector unequal to itself.
    bool operator==(const Vector4f& v) const
    {
        return x == v.x && y == v.y && z == v.z && w == v.w;
    }
    bool operator!=(const Vector4f& v) const { return !(*this == v); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
    static const char* GetTypeString() { return "Vector4f"; }

private:
    // The order must match the fields, so that v[i] and GetPtr()[i] name the same component.
    static constexpr float Vector4f::*kComponents[4] = {&Vector4f::x, &Vector4f::y, &Vector4f::z,
                                                        &Vector4f::w};
};

static_assert(sizeof(Vector4f) == 16, "Vector4f is shared with the script Vector4");
// With w at 12, the three floats before it fill their 12 bytes without padding.
static_assert(offsetof(Vector4f, w) == 12);

inline float Dot(const Vector4f& a, const Vector4f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
