/*
 * Converts rotations between quaternions, matrices, Euler angles and direction pairs.
 * QuaternionToEuler, FromToQuaternion and LookRotationToQuaternion each build a Matrix3x3f first
 * and read the answer from it, while EulerToQuaternion multiplies quaternions directly. The
 * elements WriteRotation fills must therefore agree in layout and sign with those
 * MatrixToQuaternion and MatrixToEuler read.
 */
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Math/ScalarMath.h"

namespace
{
// Writes the rotation of q into a column-major matrix whose columns are `stride` floats apart.
void WriteRotation(const Quaternionf& q, float* m, int stride)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    // Element (0, 1) is float 3 at stride 3 but float 4 at stride 4.
    const auto at = [m, stride](int row, int column) -> float& { return m[row + column * stride]; };
    at(0, 0) = 1.0F - 2.0F * (y * y + z * z);
    at(1, 0) = 2.0F * (x * y + z * w);
    at(2, 0) = 2.0F * (x * z - y * w);
    at(0, 1) = 2.0F * (x * y - z * w);
    at(1, 1) = 1.0F - 2.0F * (x * x + z * z);
    at(2, 1) = 2.0F * (y * z + x * w);
    at(0, 2) = 2.0F * (x * z + y * w);
    at(1, 2) = 2.0F * (y * z - x * w);
    at(2, 2) = 1.0F - 2.0F * (x * x + y * y);
}

const float kMakePositiveMargin = 0.0001F;
const float kGimbalLimit = 0.999F;
} // namespace

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    WriteRotation(q, m.GetPtr(), 3);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    WriteRotation(q, m.GetPtr(), 4);
    // WriteRotation leaves the fourth row and column alone, so they are filled here.
    m.Get(3, 0) = m.Get(3, 1) = m.Get(3, 2) = 0.0F;
    m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.0F;
    m.Get(3, 3) = 1.0F;
}

// Shoemake's method: the trace when it is positive, otherwise the largest diagonal element.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0F)
    {
        // For a rotation, trace + 1 is 4w², so s is 2|w| and above 1 in this branch. The identity
        // has trace 3, giving s = 2 and w = 1.
        const float s = std::sqrt(trace + 1.0F);
        q.w = 0.5F * s;
        const float f = 0.5F / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * f;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * f;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * f;
    }
    else
    {
        static const int kNext[3] = {1, 2, 0};
        // The largest diagonal element marks the largest of x, y and z; s is then twice its size,
        // at least 1 for a rotation, so the division holds. A half turn about y has diagonal (-1,
        // 1, -1): i = 1, s = 2 and q.y = 1.
        int i = m.Get(0, 0) < m.Get(1, 1) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];
        const float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0F);
        q[i] = 0.5F * s;
        const float f = 0.5F / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * f;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * f;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * f;
    }
    q = Normalize(q);
}

Vector3f MakePositive(const Vector3f& euler)
{
    Vector3f result = euler;
    for (int i = 0; i < 3; ++i)
    {
        // The margin keeps rounding noise around zero from jumping by a turn: -0.00005 stays, -0.5
        // becomes about 5.783. Only one turn is added, so -7 ends at about -0.717.
        if (result[i] < -kMakePositiveMargin)
            result[i] += kTwoPI;
        else if (result[i] > kTwoPI - kMakePositiveMargin)
            result[i] -= kTwoPI;
    }
    return result;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    // In Ry·Rx·Rz this element is -sin(x). The pairs given to atan2 in the regular case share a
    // factor cos(x), which cancels there but vanishes at the poles.
    const float s = m.Get(1, 2);
    bool regular = false;
    if (s < kGimbalLimit && s > -kGimbalLimit)
    {
        euler.x = std::asin(-s);
        euler.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        euler.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
        regular = true;
    }
    else if (s <= -kGimbalLimit)
    {
        euler.x = kPI * 0.5F;
        // With x at a quarter turn only y - z can be recovered, so y takes it all; at the other
        // pole it is y + z.
        euler.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        euler.z = 0.0F;
    }
    else
    {
        euler.x = -kPI * 0.5F;
        euler.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        euler.z = 0.0F;
    }
    euler = MakePositive(euler);
    return regular;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Vector3f euler;
    // The result can be ignored, since the angles are filled in at the poles too.
    MatrixToEuler(m, euler);
    return euler;
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    const float hx = euler.x * 0.5F;
    const float hy = euler.y * 0.5F;
    const float hz = euler.z * 0.5F;
    const Quaternionf qx(std::sin(hx), 0.0F, 0.0F, std::cos(hx));
    const Quaternionf qy(0.0F, std::sin(hy), 0.0F, std::cos(hy));
    const Quaternionf qz(0.0F, 0.0F, std::sin(hz), std::cos(hz));
    // The rightmost factor acts first, which gives the order MatrixToEuler undoes.
    return (qy * qx) * qz;
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f m;
    m.SetFromToRotation(from, to);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

Quaternionf FromToQuaternionSafe(const Vector3f& from, const Vector3f& to)
{
    const float lengthFrom = Magnitude(from);
    const float lengthTo = Magnitude(to);
    if (lengthFrom < Vector3f::epsilon || lengthTo < Vector3f::epsilon)
        return Quaternionf::identity;
    return FromToQuaternion(from / lengthFrom, to / lengthTo);
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* m)
{
    const float lengthZ = Magnitude(view);
    if (lengthZ < Vector3f::epsilon)
        return false;
    const Vector3f z = view / lengthZ;

    // The operand order sets the handedness: view (0, 0, 2) with up (0, 1, 0) gives x = (1, 0, 0),
    // then y = (0, 1, 0). An up parallel to view gives zero length and fails below.
    Vector3f x = Cross(up, z);
    const float lengthX = Magnitude(x);
    if (lengthX < Vector3f::epsilon)
        return false;
    x /= lengthX;

    const Vector3f y = Cross(z, x);
    // Negated so that a NaN, which passes the length checks above, fails here before *m is
    // written.
    if (!(std::abs(SqrMagnitude(y) - 1.0F) < 1e-6F))
        return false;
    m->SetOrthoNormalBasis(x, y, z);
    return true;
}

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, &m))
        return false;
    MatrixToQuaternion(m, *q);
    return true;
}
