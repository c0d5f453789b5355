// Native side of VektuEngine.OcclusionArea: its centre and size, stored and nothing else; the
// area is input to the occlusion bake only.
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// One macro writes the whole path for a vector property of an OcclusionArea: a getter and a setter
// that resolve the managed object and copy a Vector3f through the caller's pointer, plus the
// registrars for both. The property name is pasted into function and registrar names, so it must
// be the managed name exactly. It is used for the centre and the size, and the table then lists
// the four registrars that result.
#define VEKTU_DEFINE_OCCLUSION_AREA_VECTOR(property, Getter, Setter)                               \
    void OcclusionArea_CUSTOM_INTERNAL_get_##property(MonoObject* self, Vector3f* value)           \
    {                                                                                              \
        *value = Reference<OcclusionArea>(self).GetReference().Getter();                           \
    }                                                                                              \
    void OcclusionArea_CUSTOM_INTERNAL_set_##property(MonoObject* self, const Vector3f* value)     \
    {                                                                                              \
        Reference<OcclusionArea>(self).GetReference().Setter(*value);                              \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(OcclusionArea, INTERNAL_get_##property,                                 \
                           OcclusionArea_CUSTOM_INTERNAL_get_##property)                           \
    VEKTU_ENGINE_REGISTRAR(OcclusionArea, INTERNAL_set_##property,                                 \
                           OcclusionArea_CUSTOM_INTERNAL_set_##property)

// Produces Register_VektuEngine_OcclusionArea_INTERNAL_get_center and its set counterpart, the
// names the table refers to.
VEKTU_DEFINE_OCCLUSION_AREA_VECTOR(center, GetCenter, SetCenter)
VEKTU_DEFINE_OCCLUSION_AREA_VECTOR(size, GetSize, SetSize)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_OcclusionArea_INTERNAL_get_center,
    Register_VektuEngine_OcclusionArea_INTERNAL_set_center,
    Register_VektuEngine_OcclusionArea_INTERNAL_get_size,
    Register_VektuEngine_OcclusionArea_INTERNAL_set_size,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Comes after the namespace is closed but still sees kRegistrars, which is declared inside it.
VEKTU_BINDING_UNIT(kRegistrars);
