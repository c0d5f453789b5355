// Native side of VektuEngine.ConstantForce: its four vectors, copied out and in.
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Each expansion produces four things: a getter, a setter and one registrar for each of them. The
// first argument is the script-side name and is pasted into the function and registrar names,
// while the native accessor names are passed separately because their spelling differs. With force
// it yields ConstantForce_CUSTOM_INTERNAL_get_force and, for the table below,
// Register_VektuEngine_ConstantForce_INTERNAL_get_force. Vectors cross by pointer, so value must
// point to a real Vector3f in both directions.
#define VEKTU_DEFINE_CONSTANT_FORCE_VECTOR(property, Getter, Setter)                               \
    void ConstantForce_CUSTOM_INTERNAL_get_##property(MonoObject* self, Vector3f* value)           \
    {                                                                                              \
        *value = Reference<ConstantForce>(self).GetReference().Getter();                           \
    }                                                                                              \
    void ConstantForce_CUSTOM_INTERNAL_set_##property(MonoObject* self, const Vector3f* value)     \
    {                                                                                              \
        Reference<ConstantForce>(self).GetReference().Setter(*value);                              \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(ConstantForce, INTERNAL_get_##property,                                 \
                           ConstantForce_CUSTOM_INTERNAL_get_##property)                           \
    VEKTU_ENGINE_REGISTRAR(ConstantForce, INTERNAL_set_##property,                                 \
                           ConstantForce_CUSTOM_INTERNAL_set_##property)

// The expansions have to stand before kRegistrars, since the table refers to registrars that only
// these lines declare. Another vector needs one expansion here and two entries there, a get and a
// set.
VEKTU_DEFINE_CONSTANT_FORCE_VECTOR(force, GetForce, SetForce)
VEKTU_DEFINE_CONSTANT_FORCE_VECTOR(relativeForce, GetRelativeForce, SetRelativeForce)
VEKTU_DEFINE_CONSTANT_FORCE_VECTOR(torque, GetTorque, SetTorque)
VEKTU_DEFINE_CONSTANT_FORCE_VECTOR(relativeTorque, GetRelativeTorque, SetRelativeTorque)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_ConstantForce_INTERNAL_get_force,
    Register_VektuEngine_ConstantForce_INTERNAL_set_force,
    Register_VektuEngine_ConstantForce_INTERNAL_get_relativeForce,
    Register_VektuEngine_ConstantForce_INTERNAL_set_relativeForce,
    Register_VektuEngine_ConstantForce_INTERNAL_get_torque,
    Register_VektuEngine_ConstantForce_INTERNAL_set_torque,
    Register_VektuEngine_ConstantForce_INTERNAL_get_relativeTorque,
    Register_VektuEngine_ConstantForce_INTERNAL_set_relativeTorque,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Only what is listed in kRegistrars is handed over here; declaring a registrar above does not add
// it to the table.
VEKTU_BINDING_UNIT(kRegistrars);
