// Native side of VektuEngine.Bounds: the inside test, the squared distance and the ray test.
// The script Bounds and Ray are the bytes of AABB and Ray.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/InternalCallRegistry.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
MonoBoolean Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains(const AABB* box, const Vector3f* point)
{
    return box->IsInside(*point);
}

float Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance(const AABB* box, const Vector3f* point)
{
    return CalculateSqrDistance(*point, *box);
}

// The distance is written only on a hit.
MonoBoolean Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay(const Ray* ray, const AABB* box,
                                                              float* distance)
{
    return IntersectRayAABB(*ray, *box, distance);
}

VEKTU_ENGINE_REGISTRAR(Bounds, INTERNAL_CALL_Internal_Contains,
                       Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains)
VEKTU_ENGINE_REGISTRAR(Bounds, INTERNAL_CALL_Internal_SqrDistance,
                       Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance)
VEKTU_ENGINE_REGISTRAR(Bounds, INTERNAL_CALL_Internal_IntersectRay,
                       Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Bounds_INTERNAL_CALL_Internal_Contains,
    Register_VektuEngine_Bounds_INTERNAL_CALL_Internal_SqrDistance,
    Register_VektuEngine_Bounds_INTERNAL_CALL_Internal_IntersectRay,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
