// Native side of VektuEngine.Joint and of the hinge, spring and fixed joints: every member
// resolves the joint (the shared null-object error when it is gone) and forwards to it. The
// connected body is taken by instance ID, null meaning the world; the motor's free-spin switch
// crosses as a 16-bit field.
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

#include <cstddef>

namespace VEKTU_BINDING_UNIT_LOCAL
{
using Vektu::HingeJoint;
using Vektu::Joint;
using Vektu::SpringJoint;

// VektuEngine.JointMotor: the two floats, then the free-spin switch in 16 bits.
struct ScriptJointMotor
{
    // The field order is part of the contract with the script struct: the floats sit at offsets 0
    // and 4 and the switch at 8. Scripts pass a pointer to their own struct, so moving a field
    // here would make both sides read each other's values wrongly.
    float targetVelocity;
    float force;
    // This is narrower than the native switch, which is why the motor is copied field by field
    // below and not assigned whole as the limits and spring are.
    int16_t freeSpin;
};
// The fields take 4 + 4 + 2 = 10 bytes, and the float alignment of 4 rounds that up to 12. A
// 32-bit switch would also give 12, so this check does not notice a change in the width of
// freeSpin.
static_assert(sizeof(ScriptJointMotor) == 12, "VektuEngine.JointMotor is 12 bytes");
// The size alone would not catch a reordering: with the switch first, it would take bytes 0 to 1,
// the floats would move to 4 and 8, and the total would still be 12.
static_assert(offsetof(ScriptJointMotor, freeSpin) == 8, "freeSpin follows the two floats");
// VektuEngine.JointSpring and VektuEngine.JointLimits share the native layouts.
static_assert(sizeof(JointSpring) == 12, "VektuEngine.JointSpring is three floats");
// The limits are copied as one block in both directions, so a field added to the native struct
// would write past the end of the script's struct. This check stops the build instead.
static_assert(sizeof(JointLimits) == 24, "VektuEngine.JointLimits is six floats");
// Three floats of 4 bytes come before max, which gives 12. The size check would still pass if max
// moved next to the lower limit at offset 4, so the position is pinned as well.
static_assert(offsetof(JointLimits, max) == 12, "the upper limit is the fourth float");

// --- the base ------------------------------------------------------------------------------

MonoObject* Joint_Get_Custom_PropConnectedBody(Reference<Joint> self)
{
    // The getter starts from the native body pointer and asks for its script object, whereas the
    // setter below goes the other way through the instance ID.
    Rigidbody* body = self.GetReference().GetConnectedBody();
    return ObjectToScriptingObjectImpl(body);
}

void Joint_Set_Custom_PropConnectedBody(Reference<Joint> self, MonoObject* value)
{
    // The joint is resolved before value is looked at, so a joint that is gone raises its error
    // before any instance ID is read.
    Joint& joint = self.GetReference();
    // The PPtr is built from the ID alone, with no Rigidbody pointer resolved here. Null is tested
    // first, so GetScriptingObjectInstanceID is called only with a real object, and 0 stands for
    // no body.
    joint.SetConnectedBody(
        PPtr<Rigidbody>(value != nullptr ? GetScriptingObjectInstanceID(value) : 0));
}

// self is already typed as a Reference, so the body needs no wrapping step. The axis is returned
// through value because it is a struct; single floats such as the break force are returned
// directly.
void Joint_CUSTOM_INTERNAL_get_axis(Reference<Joint> self, Vector3f* value)
{
    *value = self.GetReference().GetAxis();
}

void Joint_CUSTOM_INTERNAL_set_axis(Reference<Joint> self, const Vector3f* value)
{
    // The vector is forwarded as it came, neither made unit nor checked for zero length. Any such
    // rule belongs to Joint and not to this layer.
    self.GetReference().SetAxis(*value);
}

void Joint_CUSTOM_INTERNAL_get_anchor(Reference<Joint> self, Vector3f* value)
{
    *value = self.GetReference().GetAnchor();
}

void Joint_CUSTOM_INTERNAL_set_anchor(Reference<Joint> self, const Vector3f* value)
{
    self.GetReference().SetAnchor(*value);
}

float Joint_Get_Custom_PropBreakForce(Reference<Joint> self)
{
    // Number properties come back as the function result, so the script calls this under the plain
    // name get_breakForce, without the INTERNAL_ prefix.
    return self.GetReference().GetBreakForce();
}

void Joint_Set_Custom_PropBreakForce(Reference<Joint> self, float value)
{
    // No range is applied here: negative, infinite and NaN values all reach SetBreakForce
    // unchanged.
    self.GetReference().SetBreakForce(value);
}

float Joint_Get_Custom_PropBreakTorque(Reference<Joint> self)
{
    return self.GetReference().GetBreakTorque();
}

void Joint_Set_Custom_PropBreakTorque(Reference<Joint> self, float value)
{
    self.GetReference().SetBreakTorque(value);
}

// The second argument is the name the script side binds to, and it has to match the script
// declaration exactly. Accessors that pass a struct by pointer carry the INTERNAL_ prefix; those
// that return or take the value directly do not. These are registered under Joint, while the hinge
// and spring members further down are registered under their own classes.
VEKTU_ENGINE_REGISTRAR(Joint, get_connectedBody, Joint_Get_Custom_PropConnectedBody)
VEKTU_ENGINE_REGISTRAR(Joint, set_connectedBody, Joint_Set_Custom_PropConnectedBody)
VEKTU_ENGINE_REGISTRAR(Joint, INTERNAL_get_axis, Joint_CUSTOM_INTERNAL_get_axis)
VEKTU_ENGINE_REGISTRAR(Joint, INTERNAL_set_axis, Joint_CUSTOM_INTERNAL_set_axis)
VEKTU_ENGINE_REGISTRAR(Joint, INTERNAL_get_anchor, Joint_CUSTOM_INTERNAL_get_anchor)
VEKTU_ENGINE_REGISTRAR(Joint, INTERNAL_set_anchor, Joint_CUSTOM_INTERNAL_set_anchor)
VEKTU_ENGINE_REGISTRAR(Joint, get_breakForce, Joint_Get_Custom_PropBreakForce)
VEKTU_ENGINE_REGISTRAR(Joint, set_breakForce, Joint_Set_Custom_PropBreakForce)
VEKTU_ENGINE_REGISTRAR(Joint, get_breakTorque, Joint_Get_Custom_PropBreakTorque)
VEKTU_ENGINE_REGISTRAR(Joint, set_breakTorque, Joint_Set_Custom_PropBreakTorque)

// --- the hinge -----------------------------------------------------------------------------

// The script side keeps only the low 16 bits of the switch; they come back widened by sign.
void HingeJoint_CUSTOM_INTERNAL_get_motor(Reference<HingeJoint> self, ScriptJointMotor* value)
{
    const JointMotor& motor = self.GetReference().GetMotor();
    value->targetVelocity = motor.targetVelocity;
    value->force = motor.force;
    // Values from -32768 to 32767 pass unchanged. Beyond that the upper bits are lost: 65536 reads
    // as 0 and 40000 reads as -25536.
    value->freeSpin = static_cast<int16_t>(motor.freeSpin);
}

void HingeJoint_CUSTOM_INTERNAL_set_motor(Reference<HingeJoint> self, const ScriptJointMotor* value)
{
    HingeJoint& hinge = self.GetReference();
    // The native motor is built in a local and handed over in one call, so the joint never sees a
    // motor with only some fields updated. Each field must be filled here; one added to JointMotor
    // later would keep whatever its default initialisation leaves in it.
    JointMotor motor;
    motor.targetVelocity = value->targetVelocity;
    motor.force = value->force;
    // Widening keeps the sign, so a script value of -1 arrives as -1 and not as 65535.
    motor.freeSpin = value->freeSpin;
    hinge.SetMotor(motor);
}

// The whole struct is assigned at once, which is right only as long as the size and offset checks
// at the top hold.
void HingeJoint_CUSTOM_INTERNAL_get_limits(Reference<HingeJoint> self, JointLimits* value)
{
    *value = self.GetReference().GetLimits();
}

void HingeJoint_CUSTOM_INTERNAL_set_limits(Reference<HingeJoint> self, const JointLimits* value)
{
    // The limits are not compared here, so a lower limit above the upper one is passed on as it
    // is.
    self.GetReference().SetLimits(*value);
}

// The spring is copied like the limits, relying on the 12-byte check above. That check covers the
// size only, so the order of the three floats has to be kept in step with the script struct by
// hand.
void HingeJoint_CUSTOM_INTERNAL_get_spring(Reference<HingeJoint> self, JointSpring* value)
{
    *value = self.GetReference().GetSpring();
}

void HingeJoint_CUSTOM_INTERNAL_set_spring(Reference<HingeJoint> self, const JointSpring* value)
{
    self.GetReference().SetSpring(*value);
}

// Name serves twice, in the function names and in the native accessors: useMotor with UseMotor
// gives GetUseMotor and SetUseMotor, registered as get_useMotor and set_useMotor. The setter
// compares with 0 before forwarding, so a script byte of 2 counts as true just as 1 does.
#define VEKTU_DEFINE_HINGE_SWITCH(property, Name)                                                  \
    MonoBoolean HingeJoint_Get_Custom_Prop##Name(Reference<HingeJoint> self)                       \
    {                                                                                              \
        return self.GetReference().Get##Name();                                                    \
    }                                                                                              \
    void HingeJoint_Set_Custom_Prop##Name(Reference<HingeJoint> self, MonoBoolean value)           \
    {                                                                                              \
        self.GetReference().Set##Name(value != 0);                                                 \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(HingeJoint, get_##property, HingeJoint_Get_Custom_Prop##Name)           \
    VEKTU_ENGINE_REGISTRAR(HingeJoint, set_##property, HingeJoint_Set_Custom_Prop##Name)

// The switches are separate from the values they belong to: setting a motor, limits or spring
// above does not touch its switch here, and turning a switch off does not clear the values.
VEKTU_DEFINE_HINGE_SWITCH(useMotor, UseMotor)
VEKTU_DEFINE_HINGE_SWITCH(useLimits, UseLimits)
VEKTU_DEFINE_HINGE_SWITCH(useSpring, UseSpring)

float HingeJoint_Get_Custom_PropVelocity(Reference<HingeJoint> self)
{
    // Velocity and angle have getters only, since they are read from the joint and no setter is
    // registered for them.
    return self.GetReference().GetVelocity();
}

float HingeJoint_Get_Custom_PropAngle(Reference<HingeJoint> self)
{
    return self.GetReference().GetAngle();
}

// The switch registrars are already declared by their macro, so only the hand-written hinge
// accessors are listed here.
VEKTU_ENGINE_REGISTRAR(HingeJoint, INTERNAL_get_motor, HingeJoint_CUSTOM_INTERNAL_get_motor)
VEKTU_ENGINE_REGISTRAR(HingeJoint, INTERNAL_set_motor, HingeJoint_CUSTOM_INTERNAL_set_motor)
VEKTU_ENGINE_REGISTRAR(HingeJoint, INTERNAL_get_limits, HingeJoint_CUSTOM_INTERNAL_get_limits)
VEKTU_ENGINE_REGISTRAR(HingeJoint, INTERNAL_set_limits, HingeJoint_CUSTOM_INTERNAL_set_limits)
VEKTU_ENGINE_REGISTRAR(HingeJoint, INTERNAL_get_spring, HingeJoint_CUSTOM_INTERNAL_get_spring)
VEKTU_ENGINE_REGISTRAR(HingeJoint, INTERNAL_set_spring, HingeJoint_CUSTOM_INTERNAL_set_spring)
VEKTU_ENGINE_REGISTRAR(HingeJoint, get_velocity, HingeJoint_Get_Custom_PropVelocity)
VEKTU_ENGINE_REGISTRAR(HingeJoint, get_angle, HingeJoint_Get_Custom_PropAngle)

// --- the spring joint ----------------------------------------------------------------------

#define VEKTU_DEFINE_SPRING_JOINT_PROPERTY(property, Name)                                         \
    float SpringJoint_Get_Custom_Prop##Name(Reference<SpringJoint> self)                           \
    {                                                                                              \
        return self.GetReference().Get##Name();                                                    \
    }                                                                                              \
    void SpringJoint_Set_Custom_Prop##Name(Reference<SpringJoint> self, float value)               \
    {                                                                                              \
        self.GetReference().Set##Name(value);                                                      \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(SpringJoint, get_##property, SpringJoint_Get_Custom_Prop##Name)         \
    VEKTU_ENGINE_REGISTRAR(SpringJoint, set_##property, SpringJoint_Set_Custom_Prop##Name)

VEKTU_DEFINE_SPRING_JOINT_PROPERTY(spring, Spring)
VEKTU_DEFINE_SPRING_JOINT_PROPERTY(damper, Damper)
VEKTU_DEFINE_SPRING_JOINT_PROPERTY(minDistance, MinDistance)
VEKTU_DEFINE_SPRING_JOINT_PROPERTY(maxDistance, MaxDistance)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Joint_get_connectedBody,
    Register_VektuEngine_Joint_set_connectedBody,
    Register_VektuEngine_Joint_INTERNAL_get_axis,
    Register_VektuEngine_Joint_INTERNAL_set_axis,
    Register_VektuEngine_Joint_INTERNAL_get_anchor,
    Register_VektuEngine_Joint_INTERNAL_set_anchor,
    Register_VektuEngine_Joint_get_breakForce,
    Register_VektuEngine_Joint_set_breakForce,
    Register_VektuEngine_Joint_get_breakTorque,
    Register_VektuEngine_Joint_set_breakTorque,
    Register_VektuEngine_HingeJoint_INTERNAL_get_motor,
    Register_VektuEngine_HingeJoint_INTERNAL_set_motor,
    Register_VektuEngine_HingeJoint_INTERNAL_get_limits,
    Register_VektuEngine_HingeJoint_INTERNAL_set_limits,
    Register_VektuEngine_HingeJoint_INTERNAL_get_spring,
    Register_VektuEngine_HingeJoint_INTERNAL_set_spring,
    Register_VektuEngine_HingeJoint_get_useMotor,
    Register_VektuEngine_HingeJoint_set_useMotor,
    Register_VektuEngine_HingeJoint_get_useLimits,
    Register_VektuEngine_HingeJoint_set_useLimits,
    Register_VektuEngine_HingeJoint_get_useSpring,
    Register_VektuEngine_HingeJoint_set_useSpring,
    Register_VektuEngine_HingeJoint_get_velocity,
    Register_VektuEngine_HingeJoint_get_angle,
    Register_VektuEngine_SpringJoint_get_spring,
    Register_VektuEngine_SpringJoint_set_spring,
    Register_VektuEngine_SpringJoint_get_damper,
    Register_VektuEngine_SpringJoint_set_damper,
    Register_VektuEngine_SpringJoint_get_minDistance,
    Register_VektuEngine_SpringJoint_set_minDistance,
    Register_VektuEngine_SpringJoint_get_maxDistance,
    Register_VektuEngine_SpringJoint_set_maxDistance,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// The single table covers the Joint, HingeJoint and SpringJoint calls together. A property added
// through one of the macros above still needs its get and set entries there by hand.
VEKTU_BINDING_UNIT(kRegistrars);
