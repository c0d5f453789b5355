// Native side of VektuEngine.GeometryUtility: planes cross as the bytes of the native Plane
// (asserted in its header), matrices and bounds as those of Matrix4x4f and AABB.
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
const int kFrustumPlaneCount = 6;

// The managed side always hands over six elements; anything shorter is refused rather than
// written past.
void GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes(MonoArray* planes,
                                                                 const Matrix4x4f* matrix)
{
    if (mono_array_length_safe(planes) < static_cast<size_t>(kFrustumPlaneCount))
        RaiseNullException("(null)");
    ExtractProjectionPlanes(*matrix, ScriptingArrayElements<Plane>(planes));
}

// Null or empty: no plane is tested.
MonoBoolean GeometryUtility_CUSTOM_INTERNAL_CALL_TestPlanesAABB(MonoArray* planes,
                                                                const AABB* bounds)
{
    const size_t count = mono_array_length_safe(planes);
    if (count == 0)
        return true;
    return TestPlanesAABB(ScriptingArrayElements<Plane>(planes), static_cast<int>(count), *bounds);
}

VEKTU_ENGINE_REGISTRAR(GeometryUtility, INTERNAL_CALL_Internal_ExtractPlanes,
                       GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes)
VEKTU_ENGINE_REGISTRAR(GeometryUtility, INTERNAL_CALL_TestPlanesAABB,
                       GeometryUtility_CUSTOM_INTERNAL_CALL_TestPlanesAABB)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes,
    Register_VektuEngine_GeometryUtility_INTERNAL_CALL_TestPlanesAABB,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
