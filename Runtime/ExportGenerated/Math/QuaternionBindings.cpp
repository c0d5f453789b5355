// Native side of VektuEngine.Quaternion: construction from axes, angles and directions, the
// interpolations, the inverse and the Euler and axis-angle conversions, all in radians except
// AngleAxis. The script Quaternion is the bytes of Quaternionf.
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Not divided by the squared length.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Inverse(const Quaternionf* q)
{
    // Without that division the result is a true inverse for unit quaternions only. For (0, 0, 0,
    // 2) the conjugate is the same value, and the product of the two has w = 4 instead of 1.
    return Inverse(*q);
}

// The clamps let a NaN t through, as the script side expects.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Slerp(const Quaternionf* from, const Quaternionf* to,
                                                  float t)
{
    // The clamp keeps the result between the two ends: t = 1.5 is passed as 1 and t = -0.2 as 0.
    return Slerp(*from, *to, std::clamp(t, 0.0F, 1.0F));
}

// Differs from Slerp above just in the missing clamp: t = 1.5 reaches the native Slerp as 1.5.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_UnclampedSlerp(const Quaternionf* from,
                                                           const Quaternionf* to, float t)
{
    return Slerp(*from, *to, t);
}

Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Lerp(const Quaternionf* from, const Quaternionf* to,
                                                 float t)
{
    // Same clamp as in Slerp, with the same outcome for NaN: both comparisons inside std::clamp
    // are false, so t comes back unchanged.
    return Lerp(*from, *to, std::clamp(t, 0.0F, 1.0F));
}

// Neither direction is normalised here; both go to the native function at the length the script
// gave them.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation(const Vector3f* from, const Vector3f* to)
{
    return FromToQuaternionSafe(*from, *to);
}

// When forward and up are parallel the up vector is dropped and the shortest turn of +z onto
// forward is taken; only a zero forward has no answer.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(const Vector3f* forward,
                                                         const Vector3f* up)
{
    // The return value of LookRotationToQuaternion decides whether result is used. When it is
    // false, the fallback overwrites result or the function returns a fresh identity.
    Quaternionf result = Quaternionf::identity;
    if (LookRotationToQuaternion(*forward, *up, &result))
        return result;
    // Measured once, because the length serves both the zero test and the division below.
    const float length = Magnitude(*forward);
    // Guards the division. A forward no longer than epsilon counts as zero, and a NaN length also
    // fails this comparison and ends in the log message.
    if (length > Vector3f::epsilon)
    {
        Matrix3x3f m;
        // The division makes forward a unit vector: (0, 3, 4) has length 5 and becomes (0, 0.6,
        // 0.8). The up vector plays no part in this branch, so the roll around forward is whatever
        // the shortest turn gives.
        m.SetFromToRotation(Vector3f::zAxis, *forward / length);
        MatrixToQuaternion(m, result);
        return result;
    }
    // Reported as a log line, not raised: the script carries on with the identity rotation.
    LogString("Look rotation viewing vector is zero");
    return Quaternionf::identity;
}

// The one entry here that takes degrees: 180 becomes about 3.14159 before the shared conversion.
// The argument order also turns round, angle first for the script and axis first for the native
// call.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float degrees, const Vector3f* axis)
{
    return AxisAngleToQuaternionSafe(*axis, Deg2Rad(degrees));
}

// Ends in the same native conversion as AngleAxis, but the angle is in radians already and must
// not be converted again.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_AxisAngle(const Vector3f* axis, float radians)
{
    return AxisAngleToQuaternionSafe(*axis, radians);
}

// The three angles are in radians, so any conversion from degrees has to be done before the call.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* euler)
{
    return EulerToQuaternion(*euler);
}

Vector3f Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* q)
{
    // Normalised first, since a script can store a quaternion of any length. Internal_FromEulerRad
    // is the opposite direction.
    return QuaternionToEuler(NormalizeSafe(*q));
}

// There are two results, so both go out through pointers, which must be writable. The quaternion
// is normalised on the way in, as for the Euler angles.
void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToAxisAngleRad(const Quaternionf* q, Vector3f* axis,
                                                             float* radians)
{
    QuaternionToAxisAngle(NormalizeSafe(*q), *axis, *radians);
}

// The first argument is the script class and the second the script method. Together they form the
// Register_ name listed in kRegistrars, so a rename has to be made in both places.
VEKTU_ENGINE_REGISTRAR(Quaternion, INTERNAL_CALL_Inverse, Quaternion_CUSTOM_INTERNAL_CALL_Inverse)
VEKTU_ENGINE_REGISTRAR(Quaternion, INTERNAL_CALL_Slerp, Quaternion_CUSTOM_INTERNAL_CALL_Slerp)
VEKTU_ENGINE_REGISTRAR(Quaternion, INTERNAL_CALL_UnclampedSlerp,
                       Quaternion_CUSTOM_INTERNAL_CALL_UnclampedSlerp)
VEKTU_ENGINE_REGISTRAR(Quaternion, INTERNAL_CALL_Lerp, Quaternion_CUSTOM_INTERNAL_CALL_Lerp)
VEKTU_ENGINE_REGISTRAR(Quaternion, INTERNAL_CALL_FromToRotation,
                       Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation)
VEKTU_ENGINE_REGISTRAR(Quaternion, INTERNAL_CALL_LookRotation,
                       Quaternion_CUSTOM_INTERNAL_CALL_LookRotation)
VEKTU_ENGINE_REGISTRAR(Quaternion, INTERNAL_CALL_AngleAxis,
                       Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis)
VEKTU_ENGINE_REGISTRAR(Quaternion, INTERNAL_CALL_AxisAngle,
                       Quaternion_CUSTOM_INTERNAL_CALL_AxisAngle)
VEKTU_ENGINE_REGISTRAR(Quaternion, INTERNAL_CALL_Internal_FromEulerRad,
                       Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad)
VEKTU_ENGINE_REGISTRAR(Quaternion, INTERNAL_CALL_Internal_ToEulerRad,
                       Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad)
VEKTU_ENGINE_REGISTRAR(Quaternion, INTERNAL_CALL_Internal_ToAxisAngleRad,
                       Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToAxisAngleRad)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Quaternion_INTERNAL_CALL_Inverse,
    Register_VektuEngine_Quaternion_INTERNAL_CALL_Slerp,
    Register_VektuEngine_Quaternion_INTERNAL_CALL_UnclampedSlerp,
    Register_VektuEngine_Quaternion_INTERNAL_CALL_Lerp,
    Register_VektuEngine_Quaternion_INTERNAL_CALL_FromToRotation,
    Register_VektuEngine_Quaternion_INTERNAL_CALL_LookRotation,
    Register_VektuEngine_Quaternion_INTERNAL_CALL_AngleAxis,
    Register_VektuEngine_Quaternion_INTERNAL_CALL_AxisAngle,
    Register_VektuEngine_Quaternion_INTERNAL_CALL_Internal_FromEulerRad,
    Register_VektuEngine_Quaternion_INTERNAL_CALL_Internal_ToEulerRad,
    Register_VektuEngine_Quaternion_INTERNAL_CALL_Internal_ToAxisAngleRad,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
