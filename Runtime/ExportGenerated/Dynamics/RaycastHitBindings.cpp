// Native side of VektuEngine.RaycastHit: the texture coordinate at a hit.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The collider may be null or destroyed: the coordinate is then (0, 0).
Vector2f RaycastHit_CUSTOM_INTERNAL_CALL_CalculateRaycastTexCoord(Reference<Collider> collider,
                                                                  const Vector2f* uv,
                                                                  const Vector3f* point, int face,
                                                                  int channel)
{
    return CalculateRaycastTexcoord(collider.GetPtr(), *uv, *point, static_cast<uint32_t>(face),
                                    channel);
}

VEKTU_ENGINE_REGISTRAR(RaycastHit, INTERNAL_CALL_CalculateRaycastTexCoord,
                       RaycastHit_CUSTOM_INTERNAL_CALL_CalculateRaycastTexCoord)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
