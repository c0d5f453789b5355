#include "Runtime/Math/Quaternionf.h"

#include "Runtime/Math/RotationConversion.h"

#include <algorithm>

Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    const Quaternionf towards = Dot(a, b) < 0.0F ? -b : b;
    return Normalize(a + t * (towards - a));
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float cosine = Dot(a, b);
    Quaternionf towards = b;
    if (cosine < 0.0F)
    {
        cosine = -cosine;
        towards = -b;
    }
    // Close rotations: the sine below would lose its precision.
    if (cosine >= 0.95F)
        return Lerp(a, towards, t);
    const float angle = std::acos(cosine);
    return (a * std::sin((1.0F - t) * angle) + towards * std::sin(t * angle)) / std::sin(angle);
}

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    return m.MultiplyVector3(v);
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    const float halfAngle = angle * 0.5F;
    const Vector3f v = axis * std::sin(halfAngle);
    return Quaternionf(v.x, v.y, v.z, std::cos(halfAngle));
}

Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float angle)
{
    const float length = Magnitude(axis);
    if (!(length > 0.000001F))
        return Quaternionf::identity;
    const float halfAngle = angle * 0.5F;
    const Vector3f v = axis * std::sin(halfAngle) / length;
    return Quaternionf(v.x, v.y, v.z, std::cos(halfAngle));
}

void QuaternionToAxisAngle(const Quaternionf& q, Vector3f& axis, float& angle)
{
    // Rounding can push the scalar part of a normalised quaternion just past 1, where acos has no
    // value; and w = -1 (no rotation, written the other way round) leaves no sine to divide by.
    const float w = std::clamp(q.w, -1.0F, 1.0F);
    angle = 2.0F * std::acos(w);
    const float sine = std::sqrt(1.0F - w * w);
    if (std::abs(angle) < 0.000001F || sine == 0.0F)
        axis = Vector3f::xAxis;
    else
        axis = Vector3f(q.x, q.y, q.z) / sine;
}
