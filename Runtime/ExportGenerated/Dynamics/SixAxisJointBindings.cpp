// Native side of VektuEngine.CharacterJoint and VektuEngine.ConfigurableJoint: every member
// resolves the joint (the shared null-object error when it is gone) and reads a stored value or
// calls the joint's setter, converting nothing. SoftJointLimit and JointDrive cross as the native
// records.
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

#include <cstddef>

namespace VEKTU_BINDING_UNIT_LOCAL
{
using Vektu::CharacterJoint;
using Vektu::ConfigurableJoint;

// The record macro below passes pointers to this struct straight between script and the joint, so
// both sides must agree on its bytes: 4 floats of 4 bytes make 16. A fifth float would make it 20
// and stop the build here. Without the check, an INTERNAL_get_ call would copy the larger native
// record into the smaller space that the managed side provides.
static_assert(sizeof(SoftJointLimit) == 16, "VektuEngine.SoftJointLimit is four floats");
// Size alone would not reveal a reordering, so the position of the last field is pinned as well:
// three floats before it take 3 x 4 = 12 bytes. The check covers only this field; swapping two of
// the first three would still pass and would silently exchange their values in script, so keep
// their order equal to that of the managed struct.
static_assert(offsetof(SoftJointLimit, damper) == 12, "the damper is the fourth float");
// One 4-byte int plus three 4-byte floats again gives 16, with no padding because all the fields
// share the same alignment. The sum would be the same if the int became a float, so a change of
// type is not caught here and has to be matched by hand on the managed side.
static_assert(sizeof(JointDrive) == 16, "VektuEngine.JointDrive is an int and three floats");
// Offset 12 plus 4 bytes reaches the total of 16, which proves that nothing follows the force
// limit. As with the damper, the order of the fields before it is not checked. All the drive
// properties of both joints, from rotationDrive to slerpDrive, depend on this one layout.
static_assert(offsetof(JointDrive, maximumForce) == 12, "the force limit is the last field");

// A value-type property: INTERNAL_get_ copies the stored value out, INTERNAL_set_ hands the
// record to the setter.
#define VEKTU_DEFINE_JOINT_RECORD(Class, property, Type, Get, Set)                                 \
    void Class##_CUSTOM_INTERNAL_get_##property(Reference<Class> self, Type* value)                \
    {                                                                                              \
        *value = self.GetReference().Get();                                                        \
    }                                                                                              \
    void Class##_CUSTOM_INTERNAL_set_##property(Reference<Class> self, const Type* value)          \
    {                                                                                              \
        self.GetReference().Set(*value);                                                           \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Class, INTERNAL_get_##property, Class##_CUSTOM_INTERNAL_get_##property) \
    VEKTU_ENGINE_REGISTRAR(Class, INTERNAL_set_##property, Class##_CUSTOM_INTERNAL_set_##property)

// An enumeration, float or bool property: get_ and set_ are the internal calls.
#define VEKTU_DEFINE_JOINT_PROPERTY(Class, property, Name, Type, ToNative)                         \
    Type Class##_Get_Custom_Prop##Name(Reference<Class> self)                                      \
    {                                                                                              \
        return self.GetReference().Get##Name();                                                    \
    }                                                                                              \
    void Class##_Set_Custom_Prop##Name(Reference<Class> self, Type value)                          \
    {                                                                                              \
        self.GetReference().Set##Name(ToNative(value));                                            \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Class, get_##property, Class##_Get_Custom_Prop##Name)                   \
    VEKTU_ENGINE_REGISTRAR(Class, set_##property, Class##_Set_Custom_Prop##Name)

// Fills the ToNative slot of the property macro when the setter takes the value in the type that
// script sends. T is deduced at each use: int for xMotion and the other motion and mode
// properties, float for projectionDistance and projectionAngle. Enumerations therefore reach the
// joint's setters as plain ints, and a number outside the enumeration is not stopped here. The
// macro needs something it can call, which is why the slot is not simply left empty.
template <class T>
T AsItIs(T value)
{
    // Hands the argument back with the same type and value, so the setter sees exactly what script
    // passed, including a negative or NaN projection distance; any clamping has to happen in the
    // joint.
    return value;
}

// The ToNative choice for the two flag properties, configuredInWorldSpace and swapBodies. Only the
// setter direction needs it: in the getters the return statement converts the joint's result to
// MonoBoolean implicitly. Like AsItIs, it must be declared ahead of the macro uses below, because
// the setters they generate call it by name.
bool AsBool(MonoBoolean value)
{
    // Zero is false and every other value is true, so 1 and 2 both arrive as true. The explicit
    // comparison gives the setter a real bool instead of the raw number.
    return value != 0;
}

// --- the character joint -------------------------------------------------------------------

VEKTU_DEFINE_JOINT_RECORD(CharacterJoint, swingAxis, Vector3f, GetSwingAxis, SetSwingAxis)
VEKTU_DEFINE_JOINT_RECORD(CharacterJoint, lowTwistLimit, SoftJointLimit, GetLowTwistLimit,
                          SetLowTwistLimit)
VEKTU_DEFINE_JOINT_RECORD(CharacterJoint, highTwistLimit, SoftJointLimit, GetHighTwistLimit,
                          SetHighTwistLimit)
VEKTU_DEFINE_JOINT_RECORD(CharacterJoint, swing1Limit, SoftJointLimit, GetSwing1Limit,
                          SetSwing1Limit)
VEKTU_DEFINE_JOINT_RECORD(CharacterJoint, swing2Limit, SoftJointLimit, GetSwing2Limit,
                          SetSwing2Limit)
VEKTU_DEFINE_JOINT_RECORD(CharacterJoint, targetRotation, Quaternionf, GetTargetRotation,
                          SetTargetRotation)
VEKTU_DEFINE_JOINT_RECORD(CharacterJoint, targetAngularVelocity, Vector3f, GetTargetAngularVelocity,
                          SetTargetAngularVelocity)
VEKTU_DEFINE_JOINT_RECORD(CharacterJoint, rotationDrive, JointDrive, GetRotationDrive,
                          SetRotationDrive)

// --- the configurable joint ----------------------------------------------------------------

VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, secondaryAxis, Vector3f, GetSecondaryAxis,
                          SetSecondaryAxis)
VEKTU_DEFINE_JOINT_PROPERTY(ConfigurableJoint, xMotion, XMotion, int, AsItIs)
VEKTU_DEFINE_JOINT_PROPERTY(ConfigurableJoint, yMotion, YMotion, int, AsItIs)
VEKTU_DEFINE_JOINT_PROPERTY(ConfigurableJoint, zMotion, ZMotion, int, AsItIs)
VEKTU_DEFINE_JOINT_PROPERTY(ConfigurableJoint, angularXMotion, AngularXMotion, int, AsItIs)
VEKTU_DEFINE_JOINT_PROPERTY(ConfigurableJoint, angularYMotion, AngularYMotion, int, AsItIs)
VEKTU_DEFINE_JOINT_PROPERTY(ConfigurableJoint, angularZMotion, AngularZMotion, int, AsItIs)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, linearLimit, SoftJointLimit, GetLinearLimit,
                          SetLinearLimit)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, lowAngularXLimit, SoftJointLimit, GetLowAngularXLimit,
                          SetLowAngularXLimit)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, highAngularXLimit, SoftJointLimit,
                          GetHighAngularXLimit, SetHighAngularXLimit)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, angularYLimit, SoftJointLimit, GetAngularYLimit,
                          SetAngularYLimit)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, angularZLimit, SoftJointLimit, GetAngularZLimit,
                          SetAngularZLimit)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, targetPosition, Vector3f, GetTargetPosition,
                          SetTargetPosition)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, targetVelocity, Vector3f, GetTargetVelocity,
                          SetTargetVelocity)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, xDrive, JointDrive, GetXDrive, SetXDrive)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, yDrive, JointDrive, GetYDrive, SetYDrive)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, zDrive, JointDrive, GetZDrive, SetZDrive)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, targetRotation, Quaternionf, GetTargetRotation,
                          SetTargetRotation)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, targetAngularVelocity, Vector3f,
                          GetTargetAngularVelocity, SetTargetAngularVelocity)
VEKTU_DEFINE_JOINT_PROPERTY(ConfigurableJoint, rotationDriveMode, RotationDriveMode, int, AsItIs)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, angularXDrive, JointDrive, GetAngularXDrive,
                          SetAngularXDrive)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, angularYZDrive, JointDrive, GetAngularYZDrive,
                          SetAngularYZDrive)
VEKTU_DEFINE_JOINT_RECORD(ConfigurableJoint, slerpDrive, JointDrive, GetSlerpDrive, SetSlerpDrive)
VEKTU_DEFINE_JOINT_PROPERTY(ConfigurableJoint, projectionMode, ProjectionMode, int, AsItIs)
VEKTU_DEFINE_JOINT_PROPERTY(ConfigurableJoint, projectionDistance, ProjectionDistance, float,
                            AsItIs)
VEKTU_DEFINE_JOINT_PROPERTY(ConfigurableJoint, projectionAngle, ProjectionAngle, float, AsItIs)
VEKTU_DEFINE_JOINT_PROPERTY(ConfigurableJoint, configuredInWorldSpace, ConfiguredInWorldSpace,
                            MonoBoolean, AsBool)
VEKTU_DEFINE_JOINT_PROPERTY(ConfigurableJoint, swapBodies, SwapBodies, MonoBoolean, AsBool)

#define VEKTU_RECORD_REGISTRARS(Class, property)                                                   \
    Register_VektuEngine_##Class##_INTERNAL_get_##property,                                        \
        Register_VektuEngine_##Class##_INTERNAL_set_##property
#define VEKTU_PROPERTY_REGISTRARS(Class, property)                                                 \
    Register_VektuEngine_##Class##_get_##property, Register_VektuEngine_##Class##_set_##property

const InternalCallRegistrar kRegistrars[] = {
    VEKTU_RECORD_REGISTRARS(CharacterJoint, swingAxis),
    VEKTU_RECORD_REGISTRARS(CharacterJoint, lowTwistLimit),
    VEKTU_RECORD_REGISTRARS(CharacterJoint, highTwistLimit),
    VEKTU_RECORD_REGISTRARS(CharacterJoint, swing1Limit),
    VEKTU_RECORD_REGISTRARS(CharacterJoint, swing2Limit),
    VEKTU_RECORD_REGISTRARS(CharacterJoint, targetRotation),
    VEKTU_RECORD_REGISTRARS(CharacterJoint, targetAngularVelocity),
    VEKTU_RECORD_REGISTRARS(CharacterJoint, rotationDrive),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, secondaryAxis),
    VEKTU_PROPERTY_REGISTRARS(ConfigurableJoint, xMotion),
    VEKTU_PROPERTY_REGISTRARS(ConfigurableJoint, yMotion),
    VEKTU_PROPERTY_REGISTRARS(ConfigurableJoint, zMotion),
    VEKTU_PROPERTY_REGISTRARS(ConfigurableJoint, angularXMotion),
    VEKTU_PROPERTY_REGISTRARS(ConfigurableJoint, angularYMotion),
    VEKTU_PROPERTY_REGISTRARS(ConfigurableJoint, angularZMotion),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, linearLimit),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, lowAngularXLimit),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, highAngularXLimit),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, angularYLimit),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, angularZLimit),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, targetPosition),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, targetVelocity),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, xDrive),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, yDrive),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, zDrive),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, targetRotation),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, targetAngularVelocity),
    VEKTU_PROPERTY_REGISTRARS(ConfigurableJoint, rotationDriveMode),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, angularXDrive),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, angularYZDrive),
    VEKTU_RECORD_REGISTRARS(ConfigurableJoint, slerpDrive),
    VEKTU_PROPERTY_REGISTRARS(ConfigurableJoint, projectionMode),
    VEKTU_PROPERTY_REGISTRARS(ConfigurableJoint, projectionDistance),
    VEKTU_PROPERTY_REGISTRARS(ConfigurableJoint, projectionAngle),
    VEKTU_PROPERTY_REGISTRARS(ConfigurableJoint, configuredInWorldSpace),
    VEKTU_PROPERTY_REGISTRARS(ConfigurableJoint, swapBodies),
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Passes on the table for both joint classes at once. Each line in it expands to a get and a set
// entry, so the 8 lines for CharacterJoint and the 28 for ConfigurableJoint give 72 registrars.
// The list macro has to match the one that defined the member: records are registered as
// INTERNAL_get_ and INTERNAL_set_, simple properties as get_ and set_. Listing xMotion as a record
// would name a registrar that does not exist and fail to compile, whereas a property missing from
// the table raises no compile error here.
VEKTU_BINDING_UNIT(kRegistrars);
