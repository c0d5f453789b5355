/*
 * Keeps the settings of a six-axis joint and carries them into the kit joint in three ways. Create
 * and the rebuild path build a full description of bodies, frames and settings. The keeping
 * setters and Reframe read a simulating joint's description back, overwrite part of it and load it
 * again. The target setters call the kit joint directly. Each setter stores its value first, so
 * one made without a kit joint takes effect at the next Create. With swapped bodies the frames sit
 * in the kit in exchanged order, which the create and reframe paths must respect.
 */
#include "Runtime/Dynamics/ConfigurableJoint.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"

#include <limits>
#include <utility>

namespace
{
const JointDrive kNoDrive{0, 0.0F, 0.0F, std::numeric_limits<float>::max()};

// The frames of the two sides exchanged (flag 1 the axes and normals, 2 the anchors), from the own
// body's order into the swapped actors' order.
void ExchangeFrames(physicskit::JointDescription& description, int flags)
{
    // The flags are bits, so 3 exchanges both. Axis and normal move together because they describe
    // one orientation.
    if ((flags & 1) != 0)
    {
        std::swap(description.localAxis[0], description.localAxis[1]);
        std::swap(description.localNormal[0], description.localNormal[1]);
    }
    if ((flags & 2) != 0)
        std::swap(description.localAnchor[0], description.localAnchor[1]);
}
} // namespace

namespace Vektu
{
IMPLEMENT_CLASS_HAS_INIT(ConfigurableJoint)
IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

// Starts from the reset values, so that a joint made without Reset hands the kit defined ones.
ConfigurableJoint::ConfigurableJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
{
    SetDefaults();
}

void ConfigurableJoint::Reset()
{
    Super::Reset();
    SetDefaults();
}

// The int, float and bool members have no initialisers in the class, so a new one needs a value
// here. The axis and anchor belong to the base class and are not touched.
void ConfigurableJoint::SetDefaults()
{
    m_XMotion = m_YMotion = m_ZMotion = physicskit::kSixAxisFree;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = physicskit::kSixAxisFree;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = SoftJointLimit();
    m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    m_XDrive = m_YDrive = m_ZDrive = kNoDrive;
    m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = kNoDrive;
    m_ProjectionMode = physicskit::kJointProjectionNone;
    m_ProjectionDistance = 0.1F;
    m_ProjectionAngle = 5.0F;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = Vector3f::zero;
    m_TargetRotation = Quaternionf::identity;
    m_TargetVelocity = Vector3f::zero;
    m_TargetAngularVelocity = Vector3f::zero;
    m_SecondaryAxis = Vector3f(0.0F, 1.0F, 0.0F);
}

void ConfigurableJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis,
                                                  Vector3f& normal) const
{
    Vector3f direction = m_Axis;
    // An axis of nearly zero length has no direction to normalise, so the x axis stands in for it.
    if (SqrMagnitude(direction) < Vector3f::epsilon)
        direction = Vector3f(1.0F, 0.0F, 0.0F);
    Vector3f secondary = m_SecondaryAxis;
    // Keeps the direction of the axis and bends the secondary axis to be perpendicular to it: (0,
    // 0, 2) and (0, 1, 1) become (0, 0, 1) and (0, 1, 0).
    OrthoNormalize(&direction, &secondary);
    const Transform& transform = GetTransform();
    // The anchor is in local space even when the axes are configured in world space.
    anchor = transform.TransformPoint(m_Anchor);
    axis = m_ConfiguredInWorldSpace ? direction : transform.TransformDirection(direction);
    normal = m_ConfiguredInWorldSpace ? secondary : transform.TransformDirection(secondary);
}

void ConfigurableJoint::SetupSixAxisSettings(physicskit::SixAxisJointSettings& settings) const
{
    // Fills only motions, limits, drives, projection and targets; bodies and frames in the
    // description stay as the caller left them. The kit names the angular motions by role: twist
    // is angular x, swing 1 is angular y and swing 2 is angular z. Limits and drives below must
    // follow the same pairing.
    settings.xMotion = m_XMotion;
    settings.yMotion = m_YMotion;
    settings.zMotion = m_ZMotion;
    settings.swing1Motion = m_AngularYMotion;
    settings.swing2Motion = m_AngularZMotion;
    settings.twistMotion = m_AngularXMotion;
    settings.linearLimit = ToKit(m_LinearLimit);
    settings.swing1Limit = ToKitAngle(m_AngularYLimit);
    settings.swing2Limit = ToKitAngle(m_AngularZLimit);
    settings.twistLimit = ToKitTwist(m_LowAngularXLimit, m_HighAngularXLimit);
    settings.xDrive = ToKit(m_XDrive);
    settings.yDrive = ToKit(m_YDrive);
    settings.zDrive = ToKit(m_ZDrive);
    settings.swingDrive = ToKit(m_AngularYZDrive);
    settings.twistDrive = ToKit(m_AngularXDrive);
    settings.slerpDrive = ToKit(m_SlerpDrive);
    settings.projectionMode = m_ProjectionMode;
    settings.projectionDistance = m_ProjectionDistance;
    // Stored in degrees, handed over in radians: the default 5 becomes about 0.087.
    settings.projectionAngle = Deg2Rad(m_ProjectionAngle);
    // Assigned, not merged, so going back to mode 0 also clears a slerp bit read back from a live
    // joint.
    settings.flags = m_RotationDriveMode != 0 ? uint32_t{physicskit::kSixAxisSlerpDrive} : 0U;
    // Targets are included so that a newly made kit joint starts with the ones set before it
    // existed.
    settings.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
    settings.driveOrientation = ToKit(m_TargetRotation);
    settings.driveLinearVelocity = ToKit(m_TargetVelocity);
    settings.drivePosition = ToKit(m_TargetPosition);
}

void ConfigurableJoint::Create()
{
    physicskit::SixAxisJointDescription description;
    // Read first, so that the component's own settings overwrite those of a kept kit joint.
    ReadRunningJoint<physicskit::SixAxisJoint>(&description);
    SetupSixAxisSettings(description);
    FinalizeCreateSixAxis(description);
}

// Frames read back from a kept kit joint are already in the actors' order: only new ones are
// exchanged.
void ConfigurableJoint::FinalizeCreateSixAxis(physicskit::SixAxisJointDescription& description)
{
    // The call must stay the left operand: it has to run whether or not the bodies are swapped.
    // The 3 exchanges axes and anchors together.
    if (FinalizeCreateImpl(description, m_SwapBodies) && m_SwapBodies)
        ExchangeFrames(description, 3);
    if (m_Joint != nullptr)
    {
        // A kept kit joint takes the description in place, and the work ends there unless it is
        // broken. A broken one is cleaned up and a new one is made from the same description
        // below.
        GetSixAxis()->LoadFromDescription(description);
        if (m_Joint->GetState() != physicskit::kJointBroken)
            return;
        Cleanup();
    }
    // Without a scene no kit joint is made and the component just keeps its settings.
    if (physicskit::Scene* scene = GetDynamicsScene())
        m_Joint = scene->CreateJoint(description);
}

// A broken or unbound kit joint is left alone: the next Create binds a new one.
void ConfigurableJoint::ApplyKeepConfigurationSpace()
{
    if (m_Joint == nullptr || m_Joint->GetState() != physicskit::kJointSimulating)
        return;
    physicskit::SixAxisJointDescription description;
    // The description is read back because the settings cover neither bodies nor frames; loading a
    // fresh one would replace those with its default values.
    GetSixAxis()->SaveToDescription(&description);
    SetupSixAxisSettings(description);
    GetSixAxis()->LoadFromDescription(description);
}

void ConfigurableJoint::ApplyRebuildConfigurationSpace()
{
    // Cleanup comes first, or Create would find the old kit joint and update it in place, with
    // frames still in the order of the previous swap setting. An inactive joint is left without a
    // kit joint.
    Cleanup();
    if (IsActive())
        Create();
}

void ConfigurableJoint::Reframe(int flags)
{
    if (!IsActive() || m_Joint == nullptr || m_Joint->GetState() != physicskit::kJointSimulating)
        return;
    physicskit::SixAxisJointDescription description;
    GetSixAxis()->SaveToDescription(&description);
    SetupAxes(description, flags);
    // Only the frames just recomputed are exchanged. After SetAnchor, with flag 2, the anchors are
    // new and in the own body's order, while the axes read back are already in the actors' order
    // and exchanging them would turn them round.
    if (m_SwapBodies)
        ExchangeFrames(description, flags);
    GetSixAxis()->LoadFromDescription(description);
}

void ConfigurableJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    Reframe(1);
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    // Flag 1 as for the main axis: the two are orthonormalised together, so a change to either can
    // change the whole frame.
    Reframe(1);
}

void ConfigurableJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    Reframe(2);
}

// Stores the value, then reloads all settings into a simulating kit joint. Each call makes its own
// round trip through a description, so setting several values in a row repeats it.
#define CONFIGURABLE_JOINT_KEEPING_SETTER(NAME, TYPE, FIELD)                                       \
    void ConfigurableJoint::NAME(TYPE value)                                                       \
    {                                                                                              \
        FIELD = value;                                                                             \
        ApplyKeepConfigurationSpace();                                                             \
    }

CONFIGURABLE_JOINT_KEEPING_SETTER(SetXMotion, int, m_XMotion)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetYMotion, int, m_YMotion)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetZMotion, int, m_ZMotion)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetAngularXMotion, int, m_AngularXMotion)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetAngularYMotion, int, m_AngularYMotion)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetAngularZMotion, int, m_AngularZMotion)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetLinearLimit, const SoftJointLimit&, m_LinearLimit)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetLowAngularXLimit, const SoftJointLimit&, m_LowAngularXLimit)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetHighAngularXLimit, const SoftJointLimit&, m_HighAngularXLimit)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetAngularYLimit, const SoftJointLimit&, m_AngularYLimit)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetAngularZLimit, const SoftJointLimit&, m_AngularZLimit)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetXDrive, const JointDrive&, m_XDrive)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetYDrive, const JointDrive&, m_YDrive)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetZDrive, const JointDrive&, m_ZDrive)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetAngularXDrive, const JointDrive&, m_AngularXDrive)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetAngularYZDrive, const JointDrive&, m_AngularYZDrive)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetSlerpDrive, const JointDrive&, m_SlerpDrive)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetRotationDriveMode, int, m_RotationDriveMode)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetProjectionMode, int, m_ProjectionMode)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetProjectionDistance, float, m_ProjectionDistance)
CONFIGURABLE_JOINT_KEEPING_SETTER(SetProjectionAngle, float, m_ProjectionAngle)
#undef CONFIGURABLE_JOINT_KEEPING_SETTER

void ConfigurableJoint::SetSwapBodies(bool swap)
{
    // Stored before the rebuild, because Create reads it to order the actors and frames.
    m_SwapBodies = swap;
    ApplyRebuildConfigurationSpace();
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool world)
{
    m_ConfiguredInWorldSpace = world;
    ApplyRebuildConfigurationSpace();
}

void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = position;
    // The target setters ask only whether a kit joint exists, not for its state, and skip the
    // round trip through a description.
    if (m_Joint != nullptr)
        GetSixAxis()->SetDrivePosition(ToKit(m_TargetPosition));
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = rotation;
    if (m_Joint != nullptr)
        GetSixAxis()->SetDriveOrientation(ToKit(m_TargetRotation));
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = velocity;
    if (m_Joint != nullptr)
        GetSixAxis()->SetDriveLinearVelocity(ToKit(m_TargetVelocity));
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    if (m_Joint != nullptr)
        GetSixAxis()->SetDriveAngularVelocity(ToKit(m_TargetAngularVelocity));
}
} // namespace Vektu
