// Native side of VektuEngine.CharacterController: every member resolves the controller (the
// shared null-object error when it is gone) and forwards to it.
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The vector arrives by address, so the caller must pass a pointer to a live one; it is read
// during this call and its address is not kept here. The controller is resolved anew on each call
// and no native pointer is held between calls, so one destroyed between two moves is noticed at
// the next.
int CharacterController_CUSTOM_INTERNAL_CALL_Move(Reference<CharacterController> self,
                                                  const Vector3f* motion)
{
    // The native result crosses as a plain int with no remapping, so the numeric values on the
    // native side have to agree with those the script side reads.
    return static_cast<int>(self.GetReference().Move(*motion));
}

// Works like Move, but the answer is a single yes or no in Mono's boolean type instead of an
// integer to be decoded.
MonoBoolean CharacterController_CUSTOM_INTERNAL_CALL_SimpleMove(Reference<CharacterController> self,
                                                                const Vector3f* speed)
{
    return self.GetReference().SimpleMove(*speed);
}

// There is no matching setter or set_ registrar, so scripts can read this state but not write it.
MonoBoolean CharacterController_Get_Custom_PropIsGrounded(Reference<CharacterController> self)
{
    return self.GetReference().IsGrounded();
}

// The vector is written through the caller's pointer instead of being returned, which is why the
// script-side name carries the INTERNAL_ prefix. If resolving the controller raises the error, the
// target is left unwritten.
void CharacterController_CUSTOM_INTERNAL_get_velocity(Reference<CharacterController> self,
                                                      Vector3f* value)
{
    *value = self.GetReference().GetVelocity();
}

// Read-only counterpart of the result of Move: it queries the controller without moving it, and
// uses the same cast to int.
int CharacterController_Get_Custom_PropCollisionFlags(Reference<CharacterController> self)
{
    return static_cast<int>(self.GetReference().GetCollisionFlags());
}

void CharacterController_CUSTOM_INTERNAL_get_center(Reference<CharacterController> self,
                                                    Vector3f* value)
{
    *value = self.GetReference().GetCenter();
}

// The center takes a vector by address, so it is written out by hand with its getter instead of
// going through the property macro below, which passes values directly.
void CharacterController_CUSTOM_INTERNAL_set_center(Reference<CharacterController> self,
                                                    const Vector3f* value)
{
    self.GetReference().SetCenter(*value);
}

// A property of the script type, read by the getter and written by the setter with toNative.
#define VEKTU_DEFINE_CONTROLLER_PROPERTY(property, Name, Type, Getter, Setter, toNative)           \
    Type CharacterController_Get_Custom_Prop##Name(Reference<CharacterController> self)            \
    {                                                                                              \
        return self.GetReference().Getter();                                                       \
    }                                                                                              \
    void CharacterController_Set_Custom_Prop##Name(Reference<CharacterController> self,            \
                                                   Type value)                                     \
    {                                                                                              \
        self.GetReference().Setter(toNative);                                                      \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(CharacterController, get_##property,                                    \
                           CharacterController_Get_Custom_Prop##Name)                              \
    VEKTU_ENGINE_REGISTRAR(CharacterController, set_##property,                                    \
                           CharacterController_Set_Custom_Prop##Name)

// Each use yields two functions and two registrars. For radius these are
// CharacterController_Get_Custom_PropRadius and its Set twin, registered as get_radius and
// set_radius. The last argument is an expression over the setter's parameter, which must therefore
// stay named value: the floats pass it unchanged, while detectCollisions passes value != 0, so a
// MonoBoolean of 2 reaches the controller as true.
VEKTU_DEFINE_CONTROLLER_PROPERTY(radius, Radius, float, GetRadius, SetRadius, value)
VEKTU_DEFINE_CONTROLLER_PROPERTY(height, Height, float, GetHeight, SetHeight, value)
VEKTU_DEFINE_CONTROLLER_PROPERTY(slopeLimit, SlopeLimit, float, GetSlopeLimit, SetSlopeLimit, value)
VEKTU_DEFINE_CONTROLLER_PROPERTY(stepOffset, StepOffset, float, GetStepOffset, SetStepOffset, value)
VEKTU_DEFINE_CONTROLLER_PROPERTY(detectCollisions, DetectCollisions, MonoBoolean,
                                 GetDetectCollisions, SetDetectCollisions, value != 0)

VEKTU_ENGINE_REGISTRAR(CharacterController, INTERNAL_CALL_Move,
                       CharacterController_CUSTOM_INTERNAL_CALL_Move)
VEKTU_ENGINE_REGISTRAR(CharacterController, INTERNAL_CALL_SimpleMove,
                       CharacterController_CUSTOM_INTERNAL_CALL_SimpleMove)
VEKTU_ENGINE_REGISTRAR(CharacterController, get_isGrounded,
                       CharacterController_Get_Custom_PropIsGrounded)
VEKTU_ENGINE_REGISTRAR(CharacterController, INTERNAL_get_velocity,
                       CharacterController_CUSTOM_INTERNAL_get_velocity)
VEKTU_ENGINE_REGISTRAR(CharacterController, get_collisionFlags,
                       CharacterController_Get_Custom_PropCollisionFlags)
VEKTU_ENGINE_REGISTRAR(CharacterController, INTERNAL_get_center,
                       CharacterController_CUSTOM_INTERNAL_get_center)
VEKTU_ENGINE_REGISTRAR(CharacterController, INTERNAL_set_center,
                       CharacterController_CUSTOM_INTERNAL_set_center)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_CharacterController_INTERNAL_CALL_Move,
    Register_VektuEngine_CharacterController_INTERNAL_CALL_SimpleMove,
    Register_VektuEngine_CharacterController_get_isGrounded,
    Register_VektuEngine_CharacterController_INTERNAL_get_velocity,
    Register_VektuEngine_CharacterController_get_collisionFlags,
    Register_VektuEngine_CharacterController_get_radius,
    Register_VektuEngine_CharacterController_set_radius,
    Register_VektuEngine_CharacterController_get_height,
    Register_VektuEngine_CharacterController_set_height,
    Register_VektuEngine_CharacterController_INTERNAL_get_center,
    Register_VektuEngine_CharacterController_INTERNAL_set_center,
    Register_VektuEngine_CharacterController_get_slopeLimit,
    Register_VektuEngine_CharacterController_set_slopeLimit,
    Register_VektuEngine_CharacterController_get_stepOffset,
    Register_VektuEngine_CharacterController_set_stepOffset,
    Register_VektuEngine_CharacterController_get_detectCollisions,
    Register_VektuEngine_CharacterController_set_detectCollisions,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands the table to the registry. Defining a registrar does not put it in the table, so a new
// member needs both its VEKTU_ENGINE_REGISTRAR line and an entry in kRegistrars. The entry's name
// is built from the class and member, as in Register_VektuEngine_CharacterController_get_radius.
VEKTU_BINDING_UNIT(kRegistrars);
