// Native side of VektuEngine.WheelCollider: every member resolves the wheel collider (the shared
// null-object error when it is gone) and forwards to it. WheelFrictionCurve and JointSpring cross
// in the native layouts; a ground hit crosses as MonoWheelHit, the collider as its twin.
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

#include <cstddef>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// VektuEngine.WheelHit.
struct MonoWheelHit
{
    // The order and types of these fields are the managed struct's memory layout, not a matter of
    // style: script reads the record directly. The four vectors take 12 bytes each and start at 0,
    // 12, 24 and 36.
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    // The three floats follow the vectors without a gap, at 48, 52 and 56.
    float force;
    float forwardSlip;
    float sidewaysSlip;
    // A reference to a managed object, where the native WheelHit has a native collider. This is
    // why the record cannot be filled by one block copy, and why the field is written through the
    // garbage collector's barrier.
    MonoObject* collider;
};
// 4 x 12 = 48, which also shows that no padding crept in between the vectors.
static_assert(offsetof(MonoWheelHit, force) == 48, "four vectors, then the force");
// 48 + 2 x 4 = 56, which leaves exactly one float's room for forwardSlip at 52.
static_assert(offsetof(MonoWheelHit, sidewaysSlip) == 56, "the sideways slip is the last float");
// With 8-byte pointers the collider follows 60 bytes of values, aligned to 8.
static_assert(offsetof(MonoWheelHit, collider) == 64 && sizeof(MonoWheelHit) == 72,
              "the collider closes VektuEngine.WheelHit");
// 5 x 4 = 20 bytes, and a last field at 16 leaves no room for another after it. The friction
// getters and setters pass pointers to this struct without converting, so a mismatch would corrupt
// values in script; the order of the first four fields is not checked.
static_assert(sizeof(WheelFrictionCurve) == 20 &&
                  offsetof(WheelFrictionCurve, stiffnessFactor) == 16,
              "VektuEngine.WheelFrictionCurve is five floats");
// 3 x 4 = 12. Only the size is tested, so a swap of two fields would go unnoticed by the build.
static_assert(sizeof(JointSpring) == 12, "VektuEngine.JointSpring is three floats");

// Struct values such as the center leave through a pointer and are registered with an
// INTERNAL_get_ prefix, while single floats such as the radius are returned directly and
// registered as get_.
void WheelCollider_CUSTOM_INTERNAL_get_center(Reference<WheelCollider> self, Vector3f* value)
{
    *value = self.GetReference().GetCenter();
}

// The vector is only read, and its pointer is not tested for null.
void WheelCollider_CUSTOM_INTERNAL_set_center(Reference<WheelCollider> self, const Vector3f* value)
{
    self.GetReference().SetCenter(*value);
}

float WheelCollider_Get_Custom_PropRadius(Reference<WheelCollider> self)
{
    return self.GetReference().GetRadius();
}

// Like the other float setters here, it checks no range: zero, negative and NaN values go on to
// the collider's own setter.
void WheelCollider_Set_Custom_PropRadius(Reference<WheelCollider> self, float value)
{
    self.GetReference().SetRadius(value);
}

float WheelCollider_Get_Custom_PropSuspensionDistance(Reference<WheelCollider> self)
{
    return self.GetReference().GetSuspensionDistance();
}

void WheelCollider_Set_Custom_PropSuspensionDistance(Reference<WheelCollider> self, float value)
{
    self.GetReference().SetSuspensionDistance(value);
}

// Copies the whole spring out. Script that wants to change one field has to read the record, edit
// it and send it back through the setter.
void WheelCollider_CUSTOM_INTERNAL_get_suspensionSpring(Reference<WheelCollider> self,
                                                        JointSpring* value)
{
    *value = self.GetReference().GetSuspensionSpring();
}

// Replaces all three values together; there is no call for a single one.
void WheelCollider_CUSTOM_INTERNAL_set_suspensionSpring(Reference<WheelCollider> self,
                                                        const JointSpring* value)
{
    self.GetReference().SetSuspensionSpring(*value);
}

float WheelCollider_Get_Custom_PropMass(Reference<WheelCollider> self)
{
    return self.GetReference().GetMass();
}

void WheelCollider_Set_Custom_PropMass(Reference<WheelCollider> self, float value)
{
    self.GetReference().SetMass(value);
}

// Forward and sideways friction are separate curves of the same type, so a mix-up of the two in
// these four functions would compile without a word.
void WheelCollider_CUSTOM_INTERNAL_get_forwardFriction(Reference<WheelCollider> self,
                                                       WheelFrictionCurve* value)
{
    *value = self.GetReference().GetForwardFriction();
}

void WheelCollider_CUSTOM_INTERNAL_set_forwardFriction(Reference<WheelCollider> self,
                                                       const WheelFrictionCurve* value)
{
    self.GetReference().SetForwardFriction(*value);
}

void WheelCollider_CUSTOM_INTERNAL_get_sidewaysFriction(Reference<WheelCollider> self,
                                                        WheelFrictionCurve* value)
{
    *value = self.GetReference().GetSidewaysFriction();
}

void WheelCollider_CUSTOM_INTERNAL_set_sidewaysFriction(Reference<WheelCollider> self,
                                                        const WheelFrictionCurve* value)
{
    self.GetReference().SetSidewaysFriction(*value);
}

float WheelCollider_Get_Custom_PropMotorTorque(Reference<WheelCollider> self)
{
    return self.GetReference().GetMotorTorque();
}

void WheelCollider_Set_Custom_PropMotorTorque(Reference<WheelCollider> self, float value)
{
    self.GetReference().SetMotorTorque(value);
}

float WheelCollider_Get_Custom_PropBrakeTorque(Reference<WheelCollider> self)
{
    return self.GetReference().GetBrakeTorque();
}

void WheelCollider_Set_Custom_PropBrakeTorque(Reference<WheelCollider> self, float value)
{
    self.GetReference().SetBrakeTorque(value);
}

float WheelCollider_Get_Custom_PropSteerAngle(Reference<WheelCollider> self)
{
    return self.GetReference().GetSteerAngle();
}

void WheelCollider_Set_Custom_PropSteerAngle(Reference<WheelCollider> self, float value)
{
    self.GetReference().SetSteerAngle(value);
}

// Read-only for script: the table has no setter for it. It answers the contact question without
// filling a hit record; GetGroundHit does both in one call.
MonoBoolean WheelCollider_Get_Custom_PropIsGrounded(Reference<WheelCollider> self)
{
    return self.GetReference().IsGrounded();
}

// Copies the wheel's contact into the managed record and returns whether there was one. On false,
// out is left exactly as the caller passed it, collider included, so script must test the result
// before it reads the record. SweepTest on the rigidbody differs here: it clears the collider
// first.
MonoBoolean WheelCollider_CUSTOM_GetGroundHit(Reference<WheelCollider> self, MonoWheelHit* out)
{
    // A native record for the collider to fill, so that out is touched only once contact is
    // certain.
    WheelHit hit;
    if (!self.GetReference().GetGroundHit(hit))
        return false;
    // Copied field by field because the two records differ in their last member; a field added to
    // both structs also needs its own line here.
    out->point = hit.point;
    out->normal = hit.normal;
    out->forwardDir = hit.forwardDir;
    out->sidewaysDir = hit.sidewaysDir;
    out->force = hit.force;
    out->forwardSlip = hit.forwardSlip;
    out->sidewaysSlip = hit.sidewaysSlip;
    // The record may lie in a managed object.
    mono_gc_wbarrier_generic_store(&out->collider, ObjectToScriptingObjectImpl(hit.collider));
    // Reached only after every field of out, the collider included, has been written.
    return true;
}

// Has no setter, so script can read it but not assign it.
float WheelCollider_Get_Custom_PropRpm(Reference<WheelCollider> self)
{
    return self.GetReference().GetRpm();
}

// Every function in this part is written by hand, so each needs its own registrar. The middle
// argument is the name script binds to and must match the managed declaration; the C++ name, such
// as WheelCollider_Get_Custom_PropRadius for get_radius, matters only inside this unit.
VEKTU_ENGINE_REGISTRAR(WheelCollider, INTERNAL_get_center, WheelCollider_CUSTOM_INTERNAL_get_center)
VEKTU_ENGINE_REGISTRAR(WheelCollider, INTERNAL_set_center, WheelCollider_CUSTOM_INTERNAL_set_center)
VEKTU_ENGINE_REGISTRAR(WheelCollider, get_radius, WheelCollider_Get_Custom_PropRadius)
VEKTU_ENGINE_REGISTRAR(WheelCollider, set_radius, WheelCollider_Set_Custom_PropRadius)
VEKTU_ENGINE_REGISTRAR(WheelCollider, get_suspensionDistance,
                       WheelCollider_Get_Custom_PropSuspensionDistance)
VEKTU_ENGINE_REGISTRAR(WheelCollider, set_suspensionDistance,
                       WheelCollider_Set_Custom_PropSuspensionDistance)
VEKTU_ENGINE_REGISTRAR(WheelCollider, INTERNAL_get_suspensionSpring,
                       WheelCollider_CUSTOM_INTERNAL_get_suspensionSpring)
VEKTU_ENGINE_REGISTRAR(WheelCollider, INTERNAL_set_suspensionSpring,
                       WheelCollider_CUSTOM_INTERNAL_set_suspensionSpring)
VEKTU_ENGINE_REGISTRAR(WheelCollider, get_mass, WheelCollider_Get_Custom_PropMass)
VEKTU_ENGINE_REGISTRAR(WheelCollider, set_mass, WheelCollider_Set_Custom_PropMass)
VEKTU_ENGINE_REGISTRAR(WheelCollider, INTERNAL_get_forwardFriction,
                       WheelCollider_CUSTOM_INTERNAL_get_forwardFriction)
VEKTU_ENGINE_REGISTRAR(WheelCollider, INTERNAL_set_forwardFriction,
                       WheelCollider_CUSTOM_INTERNAL_set_forwardFriction)
VEKTU_ENGINE_REGISTRAR(WheelCollider, INTERNAL_get_sidewaysFriction,
                       WheelCollider_CUSTOM_INTERNAL_get_sidewaysFriction)
VEKTU_ENGINE_REGISTRAR(WheelCollider, INTERNAL_set_sidewaysFriction,
                       WheelCollider_CUSTOM_INTERNAL_set_sidewaysFriction)
VEKTU_ENGINE_REGISTRAR(WheelCollider, get_motorTorque, WheelCollider_Get_Custom_PropMotorTorque)
VEKTU_ENGINE_REGISTRAR(WheelCollider, set_motorTorque, WheelCollider_Set_Custom_PropMotorTorque)
VEKTU_ENGINE_REGISTRAR(WheelCollider, get_brakeTorque, WheelCollider_Get_Custom_PropBrakeTorque)
VEKTU_ENGINE_REGISTRAR(WheelCollider, set_brakeTorque, WheelCollider_Set_Custom_PropBrakeTorque)
VEKTU_ENGINE_REGISTRAR(WheelCollider, get_steerAngle, WheelCollider_Get_Custom_PropSteerAngle)
VEKTU_ENGINE_REGISTRAR(WheelCollider, set_steerAngle, WheelCollider_Set_Custom_PropSteerAngle)
VEKTU_ENGINE_REGISTRAR(WheelCollider, get_isGrounded, WheelCollider_Get_Custom_PropIsGrounded)
VEKTU_ENGINE_REGISTRAR(WheelCollider, GetGroundHit, WheelCollider_CUSTOM_GetGroundHit)
VEKTU_ENGINE_REGISTRAR(WheelCollider, get_rpm, WheelCollider_Get_Custom_PropRpm)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_WheelCollider_INTERNAL_get_center,
    Register_VektuEngine_WheelCollider_INTERNAL_set_center,
    Register_VektuEngine_WheelCollider_get_radius,
    Register_VektuEngine_WheelCollider_set_radius,
    Register_VektuEngine_WheelCollider_get_suspensionDistance,
    Register_VektuEngine_WheelCollider_set_suspensionDistance,
    Register_VektuEngine_WheelCollider_INTERNAL_get_suspensionSpring,
    Register_VektuEngine_WheelCollider_INTERNAL_set_suspensionSpring,
    Register_VektuEngine_WheelCollider_get_mass,
    Register_VektuEngine_WheelCollider_set_mass,
    Register_VektuEngine_WheelCollider_INTERNAL_get_forwardFriction,
    Register_VektuEngine_WheelCollider_INTERNAL_set_forwardFriction,
    Register_VektuEngine_WheelCollider_INTERNAL_get_sidewaysFriction,
    Register_VektuEngine_WheelCollider_INTERNAL_set_sidewaysFriction,
    Register_VektuEngine_WheelCollider_get_motorTorque,
    Register_VektuEngine_WheelCollider_set_motorTorque,
    Register_VektuEngine_WheelCollider_get_brakeTorque,
    Register_VektuEngine_WheelCollider_set_brakeTorque,
    Register_VektuEngine_WheelCollider_get_steerAngle,
    Register_VektuEngine_WheelCollider_set_steerAngle,
    Register_VektuEngine_WheelCollider_get_isGrounded,
    Register_VektuEngine_WheelCollider_GetGroundHit,
    Register_VektuEngine_WheelCollider_get_rpm,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// The table holds 23 entries: ten get and set pairs, plus the read-only isGrounded and rpm and the
// GetGroundHit call. A registrar that is defined above but not listed there is not handed over
// here.
VEKTU_BINDING_UNIT(kRegistrars);
