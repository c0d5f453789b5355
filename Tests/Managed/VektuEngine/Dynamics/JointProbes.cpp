// Native sides of VektuTests.Dynamics.JointProbe: what the kit joint behind a joint component
// holds, which scripts cannot see, and the hinge's hardness values, which they only carry.
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

namespace
{
// Reads the hinge's state back from the physics kit rather than from the component. Without a
// native hinge or a kit joint the description keeps its default values, so a caller that must tell
// the two cases apart asks HasKitJoint first.
physicskit::RevoluteJointDescription KitHinge(MonoObject* hinge)
{
    physicskit::RevoluteJointDescription description;
    Vektu::HingeJoint* native = Reference<Vektu::HingeJoint>(hinge).GetPtr();
    // The cast is unchecked and relies on a HingeJoint's kit joint being a revolute joint.
    if (native != nullptr && native->GetKitJoint() != nullptr)
        static_cast<physicskit::RevoluteJoint*>(native->GetKitJoint())
            ->SaveToDescription(&description);
    return description;
}

MonoBoolean HasKitJoint(MonoObject* joint)
{
    Vektu::Joint* native = Reference<Vektu::Joint>(joint).GetPtr();
    return native != nullptr && native->GetKitJoint() != nullptr;
}

// Whether the kit joint ties the own body to the body given, or to the world for null.
MonoBoolean KitJointTies(MonoObject* joint, MonoObject* body)
{
    Vektu::Joint* native = Reference<Vektu::Joint>(joint).GetPtr();
    Rigidbody* other = Reference<Rigidbody>(body).GetPtr();
    // With no kit joint there is nothing to compare, and the answer is false even when the body
    // given is null.
    if (native == nullptr || native->GetKitJoint() == nullptr)
        return false;
    // Null stands for the world on both sides of the comparison, so a null body matches a joint
    // whose actor 1 is null.
    const physicskit::Actor* expected = other != nullptr ? other->GetActor() : nullptr;
    return native->GetKitJoint()->GetActor(1) == expected;
}

float KitLowLimit(MonoObject* hinge)
{
    return KitHinge(hinge).limit.low.value;
}

// Goes through GetReference and has no null branch, unlike the kit joint probes, so the hinge must
// have its native object.
int NativeFreeSpin(MonoObject* hinge)
{
    return Reference<Vektu::HingeJoint>(hinge).GetReference().GetMotor().freeSpin;
}

void SetNativeFreeSpin(MonoObject* hinge, int freeSpin)
{
    Vektu::HingeJoint& native = Reference<Vektu::HingeJoint>(hinge).GetReference();
    // Changes a copy and hands it back through SetMotor, so the motor's other values stay as they
    // were and the component sees the change as it would any new motor.
    JointMotor motor = native.GetMotor();
    motor.freeSpin = freeSpin;
    native.SetMotor(motor);
}

float NativeHardness(MonoObject* hinge, MonoBoolean high)
{
    const JointLimits& limits = Reference<Vektu::HingeJoint>(hinge).GetReference().GetLimits();
    return high ? limits.maxHardness : limits.minHardness;
}

void SetNativeHardness(MonoObject* hinge, float low, float high)
{
    Vektu::HingeJoint& native = Reference<Vektu::HingeJoint>(hinge).GetReference();
    // Starts from the current limits so that only the two hardness values change.
    JointLimits limits = native.GetLimits();
    limits.minHardness = low;
    limits.maxHardness = high;
    native.SetLimits(limits);
}

// Binds a function under its own name and defines the Register_VektuTests_Dynamics_JointProbe_
// function that the array below lists. A new probe needs both a line here and an entry in that
// array.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Dynamics, JointProbe, member, member)

VEKTU_PROBE_REGISTRAR(HasKitJoint)
VEKTU_PROBE_REGISTRAR(KitJointTies)
VEKTU_PROBE_REGISTRAR(KitLowLimit)
VEKTU_PROBE_REGISTRAR(NativeFreeSpin)
VEKTU_PROBE_REGISTRAR(SetNativeFreeSpin)
VEKTU_PROBE_REGISTRAR(NativeHardness)
VEKTU_PROBE_REGISTRAR(SetNativeHardness)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kJointProbesRegistrars[] = {
    Register_VektuTests_Dynamics_JointProbe_HasKitJoint,
    Register_VektuTests_Dynamics_JointProbe_KitJointTies,
    Register_VektuTests_Dynamics_JointProbe_KitLowLimit,
    Register_VektuTests_Dynamics_JointProbe_NativeFreeSpin,
    Register_VektuTests_Dynamics_JointProbe_SetNativeFreeSpin,
    Register_VektuTests_Dynamics_JointProbe_NativeHardness,
    Register_VektuTests_Dynamics_JointProbe_SetNativeHardness,
};
const BindingUnit kJointProbeUnit = {"JointProbes", kJointProbesRegistrars,
                                     std::size(kJointProbesRegistrars)};
// A namespace-scope object, so its constructor runs during static initialisation. It must stay
// below the unit it takes, since objects in one source file are initialised in order of
// definition.
const ManagedTestBindingUnit gJointProbes(kJointProbeUnit);
} // namespace
