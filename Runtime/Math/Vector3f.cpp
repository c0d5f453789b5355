/*
 * Implements the vector operations that need branches for degenerate input: robust normalising,
 * limited steps, turning and orthonormal bases. Slerp and RotateTowards follow one pattern: they
 * fall back to straight-line motion for very short or nearly parallel vectors, and otherwise
 * rotate a unit vector and apply a separately computed length. OrthoNormalVectorFast supplies a
 * perpendicular wherever a cross product or a projection leaves no usable direction.
 */
#include "Runtime/Math/Vector3f.h"

#include "Runtime/Math/Matrix3x3f.h"

namespace
{
// Beyond this cosine two directions count as parallel (or opposite) for the rotation helpers.
const float kParallelCosine = 0.99999F;
// Components of smaller magnitude than this are treated as zero by NormalizeRobust.
const float kRobustZero = 1e-5F;

// Index of the component with the largest magnitude; ties go to the earlier component.
int LargestComponent(const Vector3f& a)
{
    // Values are compared with their sign, so the caller has to pass magnitudes. (3, 5, 5) gives
    // 1.
    int largest = 0;
    if (a.y > a[largest])
        largest = 1;
    if (a.z > a[largest])
        largest = 2;
    return largest;
}

// The callers pass a unit axis and a unit v, then scale the result themselves.
Vector3f RotateAbout(const Vector3f& axis, float angle, const Vector3f& v)
{
    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    return rotation.MultiplyVector3(v);
}
} // namespace

Vector3f NormalizeRobust(const Vector3f& v, float& invScale, float& maxComponent)
{
    Vector3f value = v;
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(value[i]) < kRobustZero)
            value[i] = 0.0F;
    }
    const Vector3f magnitudes = Abs(value);
    const int chosen = LargestComponent(magnitudes);
    const float largest = magnitudes[chosen];
    if (largest == 0.0F)
    {
        // Scale 0 with maximum 1 lets the overload below divide them and get 0 instead of 0/0.
        invScale = 0.0F;
        maxComponent = 1.0F;
        return Vector3f::yAxis;
    }
    const int first = (chosen + 1) % 3;
    const int second = (chosen + 2) % 3;
    // The quotients lie in [-1, 1], so the sum under the root stays between 1 and 3. For (0, 3, 4)
    // they are 0 and 0.75, r is 0.8, and the result is (0, 0.6, 0.8).
    const float a = value[first] / largest;
    const float b = value[second] / largest;
    const float r = InvSqrt(1.0F + a * a + b * b);

    Vector3f result;
    // The largest component divided by itself is 1, so it becomes r with its original sign
    // restored.
    result[chosen] = value[chosen] < 0.0F ? -r : r;
    result[first] = a * r;
    result[second] = b * r;
    invScale = r;
    maxComponent = largest;
    return result;
}

Vector3f NormalizeRobust(const Vector3f& v, float& invLength)
{
    float invScale;
    float maxComponent;
    const Vector3f result = NormalizeRobust(v, invScale, maxComponent);
    // For (0, 3, 4) this is 0.8 / 4 = 0.2, the inverse of length 5.
    invLength = invScale / maxComponent;
    return result;
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    const Vector3f delta = target - current;
    const float sqrDistance = Dot(delta, delta);
    // Comparing squares avoids the root when the target is within reach.
    if (sqrDistance > maxDistance * maxDistance)
    {
        const float distance = std::sqrt(sqrDistance);
        // Reached with a tiny distance when maxDistance is smaller still; staying put avoids
        // dividing by almost nothing.
        if (distance > Vector3f::epsilon)
            return current + delta / distance * maxDistance;
        return current;
    }
    return target;
}

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    const float kInvSqrt2 = 0.70710677F;
    // For a unit n, either y and z or x and y have squares summing to at least about one half, so
    // neither root below comes near zero. (0, 0, 1) gives (0, -1, 0).
    if (std::abs(n.z) > kInvSqrt2)
    {
        const float k = 1.0F / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0F, -n.z * k, n.y * k);
    }
    const float k = 1.0F / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0F);
}

Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    if (lengthA < Vector3f::epsilon || lengthB < Vector3f::epsilon)
        return Lerp(a, b, t);
    const float cosine = Dot(a, b) / (lengthA * lengthB);
    // The cross product of nearly parallel vectors is too short to give a reliable axis.
    if (cosine > kParallelCosine)
        return Lerp(a, b, t);

    const float length = lengthA * (1.0F - t) + lengthB * t;
    const Vector3f unitA = a / lengthA;
    // Opposite vectors define no single plane, so a perpendicular axis is picked and t covers a
    // half turn.
    if (cosine < -kParallelCosine)
        return RotateAbout(OrthoNormalVectorFast(unitA), t * kPI, unitA) * length;
    // From (1, 0, 0) to (0, 2, 0) with t = 0.5 the angle is a quarter of pi and the length 1.5.
    const float angle = std::acos(cosine) * t;
    return RotateAbout(Normalize(Cross(a, b)), angle, unitA) * length;
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta,
                       float maxMagnitudeDelta)
{
    const float lengthCurrent = Magnitude(current);
    const float lengthTarget = Magnitude(target);
    if (lengthCurrent <= Vector3f::epsilon || lengthTarget <= Vector3f::epsilon)
        return MoveTowards(current, target, maxMagnitudeDelta);

    const Vector3f unitCurrent = current / lengthCurrent;
    const Vector3f unitTarget = target / lengthTarget;
    const float cosine = Dot(unitCurrent, unitTarget);
    if (cosine > kParallelCosine)
        return MoveTowards(current, target, maxMagnitudeDelta);

    Vector3f axis;
    float angle;
    if (cosine < -kParallelCosine)
    {
        axis = OrthoNormalVectorFast(unitCurrent);
        angle = maxRadiansDelta;
    }
    else
    {
        axis = Normalize(Cross(unitCurrent, unitTarget));
        // Taking the smaller angle stops the turn at the target's direction.
        angle = std::min(std::acos(cosine), maxRadiansDelta);
    }
    // The length moves independently of the angle: from 2 toward 5 by at most 1 it becomes 3.
    const float length = ClampedMove(lengthCurrent, lengthTarget, maxMagnitudeDelta);
    return RotateAbout(axis, angle, unitCurrent) * length;
}

namespace
{
void NormalizeFirst(Vector3f* u)
{
    const float length = Magnitude(*u);
    if (length > Vector3f::epsilon)
        *u /= length;
    else
        *u = Vector3f::xAxis;
}
} // namespace

void OrthoNormalize(Vector3f* u, Vector3f* v)
{
    // u must be unit length before its share is subtracted from v, or the projection would be
    // scaled wrongly.
    NormalizeFirst(u);
    *v -= *u * Dot(*u, *v);
    const float length = Magnitude(*v);
    if (length >= Vector3f::epsilon)
        *v /= length;
    else
        *v = OrthoNormalVectorFast(*u);
}

void OrthoNormalize(Vector3f* u, Vector3f* v, Vector3f* w)
{
    NormalizeFirst(u);
    *v -= *u * Dot(*u, *v);
    const float lengthV = Magnitude(*v);
    if (lengthV > Vector3f::epsilon)
        *v /= lengthV;
    else
        *v = OrthoNormalVectorFast(*u);

    // Both projections are measured before w changes. As u and v are already perpendicular units,
    // they can be removed together.
    const float alongV = Dot(*w, *v);
    const float alongU = Dot(*w, *u);
    *w -= *v * alongV + *u * alongU;
    // A w with a usable remainder keeps its side of the u-v plane, so handedness is not forced;
    // the fallback is the cross product, which is already a unit vector.
    const float lengthW = Magnitude(*w);
    if (lengthW > Vector3f::epsilon)
        *w /= lengthW;
    else
        *w = Cross(*u, *v);
}
