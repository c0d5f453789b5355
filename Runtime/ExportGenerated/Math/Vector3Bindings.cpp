// Native side of VektuEngine.Vector3: spherical interpolation, turning toward a direction and
// ortho-normalisation. The script Vector3 is the bytes of Vector3f.
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/InternalCallRegistry.h"

#include <algorithm>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// std::clamp lets a NaN t through, as the script side expects.
Vector3f Vector3_CUSTOM_INTERNAL_CALL_Slerp(const Vector3f* from, const Vector3f* to, float t)
{
    // With the clamp, t = 2 gives the same result as t = 1, and t = -1 the same as t = 0.
    return Slerp(*from, *to, std::clamp(t, 0.0F, 1.0F));
}

// The turn and the change of length have separate limits, the first in radians. Neither is clamped
// or checked for sign here.
Vector3f Vector3_CUSTOM_INTERNAL_CALL_RotateTowards(const Vector3f* current, const Vector3f* target,
                                                    float maxRadiansDelta, float maxMagnitudeDelta)
{
    return RotateTowards(*current, *target, maxRadiansDelta, maxMagnitudeDelta);
}

// The pointers are both input and output: the script's own vectors are overwritten with the
// ortho-normal pair.
void Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize2(Vector3f* normal, Vector3f* tangent)
{
    OrthoNormalize(normal, tangent);
}

// The three-vector form, with a name of its own on the script side; the number of arguments picks
// the native overload. All three vectors are updated in place.
void Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize3(Vector3f* normal, Vector3f* tangent,
                                                           Vector3f* binormal)
{
    OrthoNormalize(normal, tangent, binormal);
}

// The numbered names keep the two OrthoNormalize forms apart, as an entry here is identified by
// class and method name.
VEKTU_ENGINE_REGISTRAR(Vector3, INTERNAL_CALL_Slerp, Vector3_CUSTOM_INTERNAL_CALL_Slerp)
VEKTU_ENGINE_REGISTRAR(Vector3, INTERNAL_CALL_RotateTowards,
                       Vector3_CUSTOM_INTERNAL_CALL_RotateTowards)
VEKTU_ENGINE_REGISTRAR(Vector3, INTERNAL_CALL_Internal_OrthoNormalize2,
                       Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize2)
VEKTU_ENGINE_REGISTRAR(Vector3, INTERNAL_CALL_Internal_OrthoNormalize3,
                       Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize3)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Vector3_INTERNAL_CALL_Slerp,
    Register_VektuEngine_Vector3_INTERNAL_CALL_RotateTowards,
    Register_VektuEngine_Vector3_INTERNAL_CALL_Internal_OrthoNormalize2,
    Register_VektuEngine_Vector3_INTERNAL_CALL_Internal_OrthoNormalize3,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Passes the table on from outside the namespace; a registrar missing from kRegistrars is not
// passed on with it.
VEKTU_BINDING_UNIT(kRegistrars);
