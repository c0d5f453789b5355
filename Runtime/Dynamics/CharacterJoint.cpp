/*
 * Runs a six-axis kit joint whose three linear motions are locked and whose twist and two swings
 * are limited, with a drive towards a target rotation. Create fills a description from the stored
 * fields; afterwards most setters store their field and let Rewrite read the running joint's
 * description, change one part and load it back. The drive target is expressed in the joint frame
 * that CalculateGlobalHingeSpace records, so that method has to run before the target is worked
 * out.
 */
#include "Runtime/Dynamics/CharacterJoint.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Math/ScalarMath.h"

#include <algorithm>

namespace
{
const SoftJointLimit kLowTwistLimit{-20.0F, 0.0F, 0.0F, 0.0F};
const SoftJointLimit kHighTwistLimit{70.0F, 0.0F, 0.0F, 0.0F};
const SoftJointLimit kSwing1Limit{40.0F, 0.0F, 0.0F, 0.0F};
const SoftJointLimit kSwing2Limit{0.0F, 0.0F, 0.0F, 0.0F};

void SetRotationDriveValues(JointDrive* drive)
{
    drive->positionSpring = 50.0F;
    drive->positionDamper = 5.0F;
    drive->maximumForce = 20.0F;
}

void LimitAngularMotions(physicskit::SixAxisJointSettings& settings)
{
    // A limit of 0, like the default kSwing2Limit, is thus still a limited motion and not a locked
    // one.
    settings.swing1Motion = settings.swing2Motion = settings.twistMotion =
        physicskit::kSixAxisLimited;
}

void ClampLimit(SoftJointLimit* limit, float low, float high)
{
    limit->limit = std::clamp(limit->limit, low, high);
}
} // namespace

namespace Vektu
{
IMPLEMENT_CLASS(CharacterJoint)
IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

// The drive starts from the reset values: it is not stored, so a joint read from a file has no
// other.
CharacterJoint::CharacterJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
    , m_TargetRotation(Quaternionf::identity)
    , m_TargetAngularVelocity(Vector3f::zero)
    , m_ConfigurationSpace(Quaternionf::identity)
    , m_ConfigurationRotation(Quaternionf::identity)
    , m_SwingAxis(0.0F, 1.0F, 0.0F)
    , m_LowTwistLimit(kLowTwistLimit)
    , m_HighTwistLimit(kHighTwistLimit)
    , m_Swing1Limit(kSwing1Limit)
    , m_Swing2Limit(kSwing2Limit)
{
    SetRotationDriveValues(&m_RotationDrive);
}

void CharacterJoint::Reset()
{
    Super::Reset();
    SetRotationDriveValues(&m_RotationDrive);
    m_LowTwistLimit = kLowTwistLimit;
    m_HighTwistLimit = kHighTwistLimit;
    m_Swing1Limit = kSwing1Limit;
    m_Swing2Limit = kSwing2Limit;
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    // Twist limits carry a sign, as the defaults -20 and 70 show; a swing limit is a plain size,
    // so -10 becomes 0 and 200 becomes 180.
    ClampLimit(&m_LowTwistLimit, -180.0F, 180.0F);
    ClampLimit(&m_HighTwistLimit, -180.0F, 180.0F);
    ClampLimit(&m_Swing1Limit, 0.0F, 180.0F);
    ClampLimit(&m_Swing2Limit, 0.0F, 180.0F);
}

void CharacterJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis,
                                               Vector3f& normal) const
{
    Vector3f direction = m_Axis;
    // An axis of almost no length gives no direction to normalise, so x is used. The swing axis
    // then loses its part along the axis: (1, 0, 0) with swing (1, 1, 0) gives (0, 1, 0).
    if (SqrMagnitude(direction) < Vector3f::epsilon)
        direction = Vector3f(1.0F, 0.0F, 0.0F);
    Vector3f swing = m_SwingAxis;
    OrthoNormalize(&direction, &swing);
    const Transform& transform = GetTransform();
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(direction);
    normal = transform.TransformDirection(swing);

    Matrix3x3f frame;
    // Although const, the method records the frame for UpdateTargetRotation: m_ConfigurationSpace
    // turns world directions into the joint frame, and the body's rotation is taken at the same
    // moment. The two belong together; refreshing only one would shift the drive target.
    frame.SetOrthoNormalBasisInverse(axis, normal, Cross(axis, normal));
    MatrixToQuaternion(frame, m_ConfigurationSpace);
    m_ConfigurationRotation = transform.GetRotation();
}

void CharacterJoint::WriteTwistLimits(physicskit::SixAxisJointSettings& settings) const
{
    // The kit setting is built from both ends at once, so a change to either twist limit writes
    // both.
    settings.twistLimit = ToKitTwist(m_LowTwistLimit, m_HighTwistLimit);
}

void CharacterJoint::WriteDrives(physicskit::SixAxisJointSettings& settings) const
{
    const physicskit::SixAxisDriveDescription drive = ToKit(m_RotationDrive);
    settings.swingDrive = settings.twistDrive = settings.slerpDrive = drive;
}

void CharacterJoint::Create()
{
    physicskit::SixAxisJointDescription description;
    // Comes first so that the settings below win over whatever it fills in.
    ReadRunningJoint<physicskit::SixAxisJoint>(&description);
    description.xMotion = description.yMotion = description.zMotion = physicskit::kSixAxisLocked;
    WriteTwistLimits(description);
    description.swing1Limit = ToKitAngle(m_Swing1Limit);
    description.swing2Limit = ToKitAngle(m_Swing2Limit);
    LimitAngularMotions(description);
    description.flags = physicskit::kSixAxisSlerpDrive;
    WriteDrives(description);
    description.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
    CreateKitJoint<physicskit::SixAxisJoint>(description, false);
    // Comes last, because without m_Joint the call does nothing. When the frame was recorded at
    // this same rotation, start and target cancel out and the drive orientation is the identity,
    // so a new joint aims at its present pose.
    SetTargetRotation(GetTransform().GetRotation());
}

template <class Change>
void CharacterJoint::Rewrite(Change change)
{
    // Without a simulating joint only the stored field has changed, and the next Create reads it
    // from there.
    if (m_Joint == nullptr || m_Joint->GetState() != physicskit::kJointSimulating)
        return;
    physicskit::SixAxisJointDescription description;
    // Starting from the joint's own description lets the settings that are not being changed keep
    // their values.
    GetSixAxis()->SaveToDescription(&description);
    LimitAngularMotions(description);
    change(description);
    GetSixAxis()->LoadFromDescription(description);
}

void CharacterJoint::Reframe(int flags)
{
    // The setters pass 1 for a changed axis and 2 for a changed anchor.
    if (IsActive())
        Rewrite([&](physicskit::SixAxisJointDescription& description)
                { SetupAxes(description, flags); });
}

void CharacterJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    Reframe(1);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    Reframe(1);
}

void CharacterJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    Reframe(2);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = limit;
    Rewrite([&](physicskit::SixAxisJointSettings& settings) { WriteTwistLimits(settings); });
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    Rewrite([&](physicskit::SixAxisJointSettings& settings) { WriteTwistLimits(settings); });
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    Rewrite([&](physicskit::SixAxisJointSettings& settings)
            { settings.swing1Limit = ToKitAngle(m_Swing1Limit); });
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    Rewrite([&](physicskit::SixAxisJointSettings& settings)
            { settings.swing2Limit = ToKitAngle(m_Swing2Limit); });
}

void CharacterJoint::SetRotationDrive(const JointDrive& drive)
{
    m_RotationDrive = drive;
    Rewrite([&](physicskit::SixAxisJointSettings& settings) { WriteDrives(settings); });
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    // Without a joint the rotation is dropped, not kept, as Create aims at the body's own rotation
    // anyway. SetTargetAngularVelocity differs: it stores its value for Create to read.
    if (m_Joint == nullptr)
        return;
    m_TargetRotation = NormalizeSafe(rotation);
    UpdateTargetRotation();
}

// The drive aims for frame 1's turn in frame 0 when the body stands at the target: the turn the
// body makes from where it stood when the frame was made to the target, taken back into the
// frame.
void CharacterJoint::UpdateTargetRotation()
{
    if (m_Joint == nullptr)
        return;
    // With the frame along the world axes and the body unturned at the start, a target of 30
    // degrees about x gives -30 degrees about x, since the target enters inverted.
    const Quaternionf orientation = m_ConfigurationSpace * m_ConfigurationRotation *
                                    Inverse(m_TargetRotation) * Inverse(m_ConfigurationSpace);
    GetSixAxis()->SetDriveOrientation(ToKit(orientation));
}

void CharacterJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    if (m_Joint != nullptr)
        GetSixAxis()->SetDriveAngularVelocity(ToKit(m_TargetAngularVelocity));
}
} // namespace Vektu
