/*
 * Turns a joint with three linear motions, one twist and two swings into rows for Bullet's
 * constraint solver. The base constraint supplies the rows of the locked motions, and the rows for
 * limits and drives are appended after them. In a step getInfo1 has to run before getInfo2: it
 * stores where the added rows begin and how many belong to a group, and getInfo2 measures the
 * joint once and fills the groups in that same order. Springs and drives are worked out here as
 * finished impulses, while hard limits are left to the solver as one-sided speed bounds, with
 * their bounce speeds carried between steps. Projection stands apart from the rows and computes a
 * corrected pose for one body.
 */
#include "Platform/PhysicsKit/SixAxisConstraint.h"

#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/ConstraintRows.h"
#include "Platform/PhysicsKit/SixAxisJoint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <cmath>

namespace physicskit
{
namespace
{
using constraintrows::SetAngularRow;
using constraintrows::SetPointRow;
using constraintrows::SetRowTarget;

// A swing limit this small, with the other swing limited too, is held by two limits of their own
// rather than as an ellipse that thin.
const btScalar kSmallestEllipseSwing = 1e-3f;
// Shorter offsets give no direction to push along.
const btScalar kSmallestOffset = 1e-6f;
// Near a swing 1 of a quarter turn the twist and swing 2 turn about one axis: their rates are
// kept from growing without bound there.
const btScalar kSmallestRateDeterminant = 1e-3f;

// Indexes m_Bounce, so the number of slots must match that array's size. Twist has a slot for
// either end because its low and high limits carry separate restitutions, while a swing has one
// limit value for both sides.
enum BounceSlot
{
    kLinearBounce,
    kTwistLowBounce,
    kTwistHighBounce,
    kEllipseBounce,
    kSwing1Bounce,
    kSwing2Bounce,
};

bool IsLimited(int motion)
{
    return motion == kSixAxisLimited;
}

bool HasLinearLimit(const SixAxisJointSettings& settings)
{
    return IsLimited(settings.xMotion) || IsLimited(settings.yMotion) ||
           IsLimited(settings.zMotion);
}

// Both limits must lie strictly above the threshold, because the ellipse code divides by them and
// by their squares. PlanRows and Projection share this test, so the rows and the projected pose
// agree on the shape of the swing limit.
bool HasSwingEllipse(const SixAxisJointSettings& settings)
{
    return IsLimited(settings.swing1Motion) && IsLimited(settings.swing2Motion) &&
           settings.swing1Limit.value > kSmallestEllipseSwing &&
           settings.swing2Limit.value > kSmallestEllipseSwing;
}

// A locked motion is held by the base constraint's row, so a drive on it gets no row.
bool Drives(const SixAxisDriveDescription& drive, int motion)
{
    return drive.driveType != 0 && motion != kSixAxisLocked;
}

int LinearMotion(const SixAxisJointSettings& settings, int axis)
{
    const int motions[3] = {settings.xMotion, settings.yMotion, settings.zMotion};
    return motions[axis];
}

// Twist, swing 1, swing 2.
int AngularMotion(const SixAxisJointSettings& settings, int angle)
{
    const int motions[3] = {settings.twistMotion, settings.swing1Motion, settings.swing2Motion};
    return motions[angle];
}

// Returns a reference into the settings, valid only as long as they are. The array holds pointers
// so that no description is copied.
const SixAxisDriveDescription& LinearDrive(const SixAxisJointSettings& settings, int axis)
{
    const SixAxisDriveDescription* drives[3] = {&settings.xDrive, &settings.yDrive,
                                                &settings.zDrive};
    return *drives[axis];
}

// Expects 1 or 2. The one value bounds the swing on both sides, from its negative to its positive.
const SoftLimitDescription& SwingLimit(const SixAxisJointSettings& settings, int swing)
{
    return swing == 1 ? settings.swing1Limit : settings.swing2Limit;
}

// Axis 0, 1 or 2 is x, y or z, and the angle is in radians.
btMatrix3x3 Turn(int axis, btScalar angle)
{
    btVector3 direction(0, 0, 0);
    direction[axis] = 1.0f;
    return btMatrix3x3(btQuaternion(direction, angle));
}

// The angles of a turn R = Rz(swing 2) Ry(swing 1) Rx(twist).
btVector3 AnglesOf(const btMatrix3x3& turn)
{
    // For this order of turns the entry [2][0] is minus the sine of swing 1. Rounding can push it
    // slightly past 1 in size, where asin would return NaN, hence the clamp. Swing 1 therefore
    // comes out within a quarter turn either way, while twist and swing 2 cover the full circle.
    const btScalar sine = std::clamp(-turn[2][0], btScalar(-1.0f), btScalar(1.0f));
    return btVector3(std::atan2(turn[2][1], turn[2][2]), std::asin(sine),
                     std::atan2(turn[1][0], turn[0][0]));
}

// Inverse of AnglesOf: the factors must keep this order, or a pose taken apart and put together
// again would come out turned differently.
btMatrix3x3 TurnOf(const btVector3& angles)
{
    return Turn(2, angles.z()) * Turn(1, angles.y()) * Turn(0, angles.x());
}

// Inside the ellipse of the two swing limits, or scaled back onto it.
btVector3 WithinEllipse(const btVector3& angles, btScalar swing1, btScalar swing2)
{
    // A reach of 1 lies on the ellipse. With limits 0.5 and 1.0, swings of 0.6 and 1.6 give the
    // ratios 1.2 and 1.6 and a reach of 2, so they are halved to 0.3 and 0.8, whose ratios 0.6 and
    // 0.8 have a reach of 1. Twist passes through unchanged.
    const btScalar reach = std::hypot(angles.y() / swing1, angles.z() / swing2);
    if (reach <= 1.0f)
        return angles;
    return btVector3(angles.x(), angles.y() / reach, angles.z() / reach);
}

// The impulse of a drive over the step, on a coordinate at the offset from its position target
// and moving at the velocity; unclamped.
btScalar DriveImpulse(const SixAxisDriveDescription& drive, btScalar offset, btScalar velocity,
                      btScalar targetVelocity, btScalar inverseMass, btScalar h)
{
    // Written as a negated comparison so that NaN ends here too. With no inverse mass, neither
    // body can be moved along this coordinate and no impulse would help.
    if (!(inverseMass > 0.0f))
        return 0.0f;
    // The two bits of the drive type work separately. Without the position bit the spring drops
    // out. Without the velocity bit the damping still acts, but towards rest instead of the target
    // velocity.
    const btScalar spring = (drive.driveType & kSixAxisDrivePosition) != 0 ? drive.spring : 0.0f;
    const btScalar target = (drive.driveType & kSixAxisDriveVelocity) != 0 ? targetVelocity : 0.0f;
    return constraintrows::SpringImpulse(spring, drive.damping, offset, velocity - target,
                                         inverseMass, h);
}

// Scales the impulses down to the limit of their length together.
void ClampImpulses(btScalar* impulses, int count, btScalar limit)
{
    btScalar squared = 0.0f;
    for (int i = 0; i < count; ++i)
        squared += impulses[i] * impulses[i];
    // Comparing squares avoids the root in the common case, and it also returns early when the
    // impulses and the limit are all zero, which would otherwise divide zero by zero.
    if (squared <= limit * limit)
        return;
    // One common factor keeps the direction of the combined impulse. Impulses 3 and 4 have length
    // 5, so a limit of 2.5 scales them to 1.5 and 2.
    const btScalar scale = limit / std::sqrt(squared);
    for (int i = 0; i < count; ++i)
        impulses[i] *= scale;
}

btQuaternion TargetTurn(const SixAxisJointSettings& settings)
{
    const Quat& q = settings.driveOrientation;
    // The orientation target is frame 1's turn in frame 0; the joint's turn is frame 0's in 1.
    return btQuaternion(q.x, q.y, q.z, q.w).normalized().inverse();
}

// A row that applies nothing this step.
void SetIdleRow(btTypedConstraint::btConstraintInfo2& info, int row, const btVector3& direction)
{
    // The direction is still written because getInfo1 has already counted the row and the solver
    // will read it. With both impulse bounds at zero it has no effect.
    SetAngularRow(info, row, direction);
    SetRowTarget(info, row, 0.0f, 0.0f, 0.0f);
}

btVector3 PointVelocity(const btVector3& linear, const btVector3& angular, const btVector3& arm)
{
    return linear + angular.cross(arm);
}
} // namespace

// Holds the joint by reference, so the joint must outlive this constraint. The bounce speeds start
// at zero, as no limit has been met yet.
SixAxisConstraint::SixAxisConstraint(btRigidBody& bodyA, btRigidBody& bodyB,
                                     const btTransform& frameA, const btTransform& frameB,
                                     const SixAxisJoint& joint)
    : btGeneric6DofSpring2Constraint(bodyA, bodyB, frameA, frameB, RO_ZYX)
    , m_Joint(joint)
    , m_SimulationRows(0)
    , m_GroupRows{}
    , m_Bounce{}
{
    // The locks are handed to the base constraint once, here, whereas the limit and drive rows are
    // planned from the settings again in every step.
    Configure(joint.GetSettings());
}

// The simulation frees an axis whose lower limit is above its upper one and locks one whose limits
// are equal. Its angles are those of frame 1 in frame 0, the inverse of the kit's turn, so every
// limit is held by the kit's own rows, in the kit's angles.
void SixAxisConstraint::Configure(const SixAxisJointSettings& settings)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // Equal limits of 0 lock the axis. The pair 1 and -1 has its lower limit above its upper
        // one and so frees it. A limited motion is freed here as well, since its limit gets a row
        // from PlanRows.
        if (LinearMotion(settings, axis) == kSixAxisLocked)
            setLimit(axis, 0.0f, 0.0f);
        else
            setLimit(axis, 1.0f, -1.0f);
        if (AngularMotion(settings, axis) == kSixAxisLocked)
            setLimit(3 + axis, 0.0f, 0.0f);
        else
            setLimit(3 + axis, 1.0f, -1.0f);
    }
}

// Decides the row count of every group before anything is measured, so it may depend only on the
// settings. The counts must match what WriteGroup and its helpers write, or later rows would land
// in the wrong place or stay unfilled.
void SixAxisConstraint::PlanRows()
{
    const SixAxisJointSettings& settings = m_Joint.GetSettings();
    const bool ellipse = HasSwingEllipse(settings);
    m_GroupRows[kLinearLimitRow] = HasLinearLimit(settings) ? 1 : 0;
    m_GroupRows[kTwistLimitRow] = IsLimited(settings.twistMotion) ? 1 : 0;
    m_GroupRows[kSwingEllipseRow] = ellipse ? 1 : 0;
    // The ellipse row replaces the two single swing rows. They come into use when just one swing
    // is limited or when one of the limits is too small for an ellipse.
    m_GroupRows[kSwing1LimitRow] = !ellipse && IsLimited(settings.swing1Motion) ? 1 : 0;
    m_GroupRows[kSwing2LimitRow] = !ellipse && IsLimited(settings.swing2Motion) ? 1 : 0;
    for (int axis = 0; axis < 3; ++axis)
        m_GroupRows[kXDriveRow + axis] =
            Drives(LinearDrive(settings, axis), LinearMotion(settings, axis)) ? 1 : 0;
    // The slerp drive takes the place of the twist and swing drives, so with this flag set their
    // groups stay empty.
    const bool slerp = (settings.flags & kSixAxisSlerpDrive) != 0;
    m_GroupRows[kTwistDriveRow] =
        !slerp && Drives(settings.twistDrive, settings.twistMotion) ? 1 : 0;
    // Zero to two rows, one for each swing that is not locked. WriteSwingDrive skips locked swings
    // by the same rule, which keeps the two counts equal.
    m_GroupRows[kSwingDriveRows] =
        slerp ? 0
              : (Drives(settings.swingDrive, settings.swing1Motion) ? 1 : 0) +
                    (Drives(settings.swingDrive, settings.swing2Motion) ? 1 : 0);
    const bool turns = settings.twistMotion != kSixAxisLocked ||
                       settings.swing1Motion != kSixAxisLocked ||
                       settings.swing2Motion != kSixAxisLocked;
    // Three rows as soon as any angular motion is not locked, because this drive works along the
    // three axes of frame 0 and not along the joint's angles.
    m_GroupRows[kSlerpDriveRows] = slerp && settings.slerpDrive.driveType != 0 && turns ? 3 : 0;
}

void SixAxisConstraint::getInfo1(btConstraintInfo1* info)
{
    btGeneric6DofSpring2Constraint::getInfo1(info);
    // The base constraint's count is also the index of the first added row, so it has to be saved
    // before the groups are added to it.
    m_SimulationRows = info->m_numConstraintRows;
    PlanRows();
    for (int rows : m_GroupRows)
        info->m_numConstraintRows += rows;
}

// Gathers in one place what the row writers need, so that they all work from the same pose and
// velocities. It relies on the world frames the base constraint has calculated for this step.
SixAxisConstraint::Reading SixAxisConstraint::Read(const btConstraintInfo2& info) const
{
    Reading reading;
    reading.frameA = m_calculatedTransformA;
    reading.frameB = m_calculatedTransformB;
    const btRigidBody& bodyA = getRigidBodyA();
    const btRigidBody& bodyB = getRigidBodyB();
    // The arms run from the centres of mass, about which the bodies turn, to the anchors in world
    // axes.
    reading.armA = reading.frameA.getOrigin() - bodyA.getCenterOfMassPosition();
    reading.armB = reading.frameB.getOrigin() - bodyB.getCenterOfMassPosition();
    const btMatrix3x3& basisA = reading.frameA.getBasis();
    const btMatrix3x3& basisB = reading.frameB.getBasis();
    reading.position =
        basisA.transpose() * (reading.frameB.getOrigin() - reading.frameA.getOrigin());
    // The turn is frame 0 as seen from frame 1, the opposite sense to the position above, which is
    // frame 1's anchor seen from frame 0.
    reading.angles = AnglesOf(basisB.transpose() * basisA);

    // The turn's angular velocity is the twist's rate about the twist axis (turned by both
    // swings), swing 1's about y turned by swing 2, and swing 2's about z; the rates are read off
    // with the dual directions of those three.
    const btVector3 twistAxis =
        basisB * (Turn(2, reading.angles.z()) * Turn(1, reading.angles.y()) * btVector3(1, 0, 0));
    const btVector3 swing1Axis = basisB * (Turn(2, reading.angles.z()) * btVector3(0, 1, 0));
    const btVector3 swing2Axis = basisB.getColumn(2);
    // Equals the cosine of swing 1, as the other two axes are perpendicular unit vectors. It
    // vanishes at a quarter turn, so its size is held at 0.001 or more with its sign kept, and the
    // dual axes stay at most about 1000 long.
    btScalar determinant = twistAxis.dot(swing1Axis.cross(swing2Axis));
    if (std::fabs(determinant) < kSmallestRateDeterminant)
        determinant = determinant < 0.0f ? -kSmallestRateDeterminant : kSmallestRateDeterminant;
    // Each dual axis is perpendicular to the other two turning axes, so its product with the
    // angular velocity picks out one angle's rate and none of the others. Away from the floor on
    // the determinant this is exact.
    reading.rateAxes[0] = swing1Axis.cross(swing2Axis) / determinant;
    reading.rateAxes[1] = swing2Axis.cross(twistAxis) / determinant;
    reading.rateAxes[2] = twistAxis.cross(swing1Axis) / determinant;

    reading.h = 1.0f / info.fps;
    // Springs and drives use these predicted velocities, so they answer to the forces of this
    // step. The current velocities further down serve the bounce, which depends on the speed at
    // which a limit is really met.
    const btVector3 linearA = constraintrows::PredictedLinearVelocity(bodyA, reading.h);
    const btVector3 angularA = constraintrows::PredictedAngularVelocity(bodyA, reading.h);
    const btVector3 linearB = constraintrows::PredictedLinearVelocity(bodyB, reading.h);
    const btVector3 angularB = constraintrows::PredictedAngularVelocity(bodyB, reading.h);
    // First body against second for the angular velocity, but second against first for the linear
    // one, matching the senses of the angles and the position. Row directions and target
    // velocities depend on these signs.
    reading.angularVelocity = angularA - angularB;
    reading.linearVelocity = PointVelocity(linearB, angularB, reading.armB) -
                             PointVelocity(linearA, angularA, reading.armA);
    reading.currentAngularVelocity = bodyA.getAngularVelocity() - bodyB.getAngularVelocity();
    reading.currentLinearVelocity =
        PointVelocity(bodyB.getLinearVelocity(), bodyB.getAngularVelocity(), reading.armB) -
        PointVelocity(bodyA.getLinearVelocity(), bodyA.getAngularVelocity(), reading.armA);
    return reading;
}

void SixAxisConstraint::getInfo2(btConstraintInfo2* info)
{
    // The base constraint fills its own rows first, from index 0. The added ones start at the
    // saved index.
    btGeneric6DofSpring2Constraint::getInfo2(info);
    const Reading reading = Read(*info);
    int row = m_SimulationRows;
    // The groups must be visited in enum order with the row index handed on from one to the next,
    // as an empty group takes up no row.
    for (int group = 0; group < kRowGroupCount; ++group)
        if (m_GroupRows[group] > 0)
            row = WriteGroup(*info, row, static_cast<RowGroup>(group), reading);
}

// A soft limit passed pulls back with its spring, from the velocity the step's forces lead to; a
// hard one lets the coordinate reach it within the step and pushes back what went beyond.
void SixAxisConstraint::SetLimitTarget(btConstraintInfo2& info, int row, bool upper, btScalar value,
                                       btScalar bound, btScalar rate, btScalar predictedRate,
                                       btScalar inverseMass, btScalar h, btScalar spring,
                                       btScalar damping, btScalar restitution,
                                       btScalar* bounce) const
{
    // Mirrors a lower limit so that both kinds can be treated as an upper one. For a lower bound
    // of -0.5 and a value of -0.7 the sign is -1 and the coordinate is 0.2 beyond, and positive
    // always means past the limit.
    const btScalar sign = upper ? 1.0f : -1.0f;
    const btScalar beyond = sign * (value - bound);
    if (spring > 0.0f)
    {
        *bounce = 0.0f;
        // Stays zero inside the limit. Past it, the impulse is capped at zero from above so that
        // damping cannot drag the coordinate further out while it is already returning quickly.
        btScalar impulse = 0.0f;
        if (beyond > 0.0f && inverseMass > 0.0f)
            impulse = std::min(btScalar(0.0f),
                               constraintrows::SpringImpulse(spring, damping, beyond,
                                                             sign * predictedRate, inverseMass, h));
        // Equal lower and upper bounds leave the solver no choice: the row applies exactly this
        // impulse.
        SetRowTarget(info, row, 0.0f, sign * impulse, sign * impulse);
        return;
    }
    // Works on the mirrored coordinate: the gap left to the limit is positive inside it, and the
    // result is the outward speed still allowed.
    const btScalar allowed =
        constraintrows::LimitSpeed(info, -beyond, sign * rate, restitution, bounce);
    // An upper limit may only push the coordinate down and a lower one only up, so one impulse
    // bound is zero and the other is open. The lower case turns the speed back to the coordinate's
    // own sign.
    if (upper)
        SetRowTarget(info, row, allowed, -SIMD_INFINITY, 0.0f);
    else
        SetRowTarget(info, row, -allowed, 0.0f, SIMD_INFINITY);
}

int SixAxisConstraint::WriteGroup(btConstraintInfo2& info, int row, RowGroup group,
                                  const Reading& reading)
{
    const SixAxisJointSettings& settings = m_Joint.GetSettings();
    const btRigidBody& bodyA = getRigidBodyA();
    const btRigidBody& bodyB = getRigidBodyB();
    const btScalar h = reading.h;
    switch (group)
    {
    case kLinearLimitRow:
    {
        // Only limited axes count towards the reach, which makes the limit round: a sphere for
        // three axes, a circle for two. With two limited axes, offsets of 3 and 4 give a reach of
        // 5.
        btVector3 limited = reading.position;
        for (int axis = 0; axis < 3; ++axis)
            if (!IsLimited(LinearMotion(settings, axis)))
                limited[axis] = 0.0f;
        const btScalar reach = limited.length();
        // At the centre there is no outward direction and the division below would fail, so the
        // counted row is filled as idle.
        if (reach < kSmallestOffset)
        {
            SetIdleRow(info, row, reading.frameA.getBasis().getColumn(0));
            return row + 1;
        }
        // Outwards, from frame 0's anchor to frame 1's.
        const btVector3 out = reading.frameA.getBasis() * (limited / reach);
        // The direction is negated because the linear coordinate is measured as the second body
        // against the first. The angular rows are measured the other way round and pass their axes
        // as they are.
        SetPointRow(info, row, -out, reading.armA, reading.armB);
        const SoftLimitDescription& limit = settings.linearLimit;
        SetLimitTarget(
            info, row, true, reach, limit.value, out.dot(reading.currentLinearVelocity),
            out.dot(reading.linearVelocity),
            constraintrows::PointInverseMass(bodyA, bodyB, out, reading.armA, reading.armB), h,
            limit.spring, limit.damping, limit.restitution, &m_Bounce[kLinearBounce]);
        return row + 1;
    }
    case kTwistLimitRow:
    {
        const btScalar twist = reading.angles.x();
        const SoftLimitPairDescription& pair = settings.twistLimit;
        // One row serves both ends by taking the nearer one. For limits of -0.2 and 0.6 the middle
        // is 0.2, so a twist of 0.3 is held against the high limit and one of 0.1 against the low.
        const bool upper = twist > 0.5f * (pair.low.value + pair.high.value);
        const SoftLimitDescription& limit = upper ? pair.high : pair.low;
        const btVector3& axis = reading.rateAxes[0];
        SetAngularRow(info, row, axis);
        SetLimitTarget(info, row, upper, twist, limit.value,
                       axis.dot(reading.currentAngularVelocity), axis.dot(reading.angularVelocity),
                       constraintrows::AngularInverseMass(bodyA, bodyB, axis), h, limit.spring,
                       limit.damping, limit.restitution,
                       &m_Bounce[upper ? kTwistHighBounce : kTwistLowBounce]);
        return row + 1;
    }
    case kSwingEllipseRow:
    {
        const btScalar swing1 = settings.swing1Limit.value;
        const btScalar swing2 = settings.swing2Limit.value;
        const btScalar reach = std::hypot(reading.angles.y() / swing1, reading.angles.z() / swing2);
        // With both swings near zero no way across the ellipse is defined, and the next lines
        // divide by the reach.
        if (reach < kSmallestOffset)
        {
            SetIdleRow(info, row, reading.rateAxes[1]);
            return row + 1;
        }
        // Outwards across the ellipse; the gap to it along that way, to first order.
        const btScalar along1 = reading.angles.y() / (swing1 * swing1 * reach);
        const btScalar along2 = reading.angles.z() / (swing2 * swing2 * reach);
        // The two values above are the slopes of the reach in each swing, and their length turns a
        // difference in reach into an angle. With limits 0.5 and 1.0 and swings 0.6 and 0, the
        // reach is 1.2 and the gradient 2, so the gap is -0.2 / 2 = -0.1, meaning 0.1 radians
        // beyond.
        const btScalar gradient = std::hypot(along1, along2);
        const btScalar weight1 = along1 / gradient;
        const btScalar weight2 = along2 / gradient;
        const btVector3 axis = reading.rateAxes[1] * weight1 + reading.rateAxes[2] * weight2;
        // The weights form a unit vector, so their squares add up to 1 and blend the two limits'
        // settings. Weights of 0.6 and 0.8 take 36 percent from swing 1 and 64 percent from swing
        // 2.
        const btScalar share1 = weight1 * weight1;
        const btScalar share2 = weight2 * weight2;
        const SoftLimitDescription& limit1 = settings.swing1Limit;
        const SoftLimitDescription& limit2 = settings.swing2Limit;
        SetAngularRow(info, row, axis);
        // The value is passed as 0 and the gap as its bound, since the row's coordinate is the
        // distance moved outwards from the present swings.
        SetLimitTarget(info, row, true, 0.0f, (1.0f - reach) / gradient,
                       axis.dot(reading.currentAngularVelocity), axis.dot(reading.angularVelocity),
                       constraintrows::AngularInverseMass(bodyA, bodyB, axis), h,
                       share1 * limit1.spring + share2 * limit2.spring,
                       share1 * limit1.damping + share2 * limit2.damping,
                       share1 * limit1.restitution + share2 * limit2.restitution,
                       &m_Bounce[kEllipseBounce]);
        return row + 1;
    }
    case kSwing1LimitRow:
    case kSwing2LimitRow:
    {
        const int swing = group == kSwing1LimitRow ? 1 : 2;
        const btScalar angle = reading.angles[swing];
        const SoftLimitDescription& limit = SwingLimit(settings, swing);
        // The limit is symmetric, so the sign of the angle tells which side is nearer, and a lower
        // bound is the negated value.
        const bool upper = angle >= 0.0f;
        const btVector3& axis = reading.rateAxes[swing];
        SetAngularRow(info, row, axis);
        SetLimitTarget(info, row, upper, angle, upper ? limit.value : -limit.value,
                       axis.dot(reading.currentAngularVelocity), axis.dot(reading.angularVelocity),
                       constraintrows::AngularInverseMass(bodyA, bodyB, axis), h, limit.spring,
                       limit.damping, limit.restitution,
                       &m_Bounce[swing == 1 ? kSwing1Bounce : kSwing2Bounce]);
        return row + 1;
    }
    case kXDriveRow:
    case kYDriveRow:
    case kZDriveRow:
        // Turns the group into axis 0, 1 or 2, which needs the three drive groups to stay next to
        // each other in the enum.
        return WriteLinearDrive(info, row, group - kXDriveRow, reading);
    case kTwistDriveRow:
    {
        const btVector3& axis = reading.rateAxes[0];
        const btVector3 target = AnglesOf(btMatrix3x3(TargetTurn(settings)));
        // The target is given in frame 0's axes for the second body against the first. The minus
        // sign turns it into the sense of the reading's angular velocity.
        const btVector3 targetVelocity =
            -(reading.frameA.getBasis() * ToBullet(settings.driveAngularVelocity));
        const SixAxisDriveDescription& drive = settings.twistDrive;
        btScalar impulse =
            DriveImpulse(drive, constraintrows::WrapAngle(reading.angles.x() - target.x()),
                         axis.dot(reading.angularVelocity), axis.dot(targetVelocity),
                         constraintrows::AngularInverseMass(bodyA, bodyB, axis), h);
        // The force limit times the step length is the largest impulse the drive may give in this
        // step.
        ClampImpulses(&impulse, 1, drive.forceLimit * h);
        SetAngularRow(info, row, axis);
        SetRowTarget(info, row, 0.0f, impulse, impulse);
        return row + 1;
    }
    case kSwingDriveRows:
        return WriteSwingDrive(info, row, reading);
    case kSlerpDriveRows:
        return WriteSlerpDrive(info, row, reading);
    // Not a group, and the loop in getInfo2 stops before it. The case only completes the switch.
    case kRowGroupCount:
        break;
    }
    return row;
}

int SixAxisConstraint::WriteLinearDrive(btConstraintInfo2& info, int row, int axis,
                                        const Reading& reading)
{
    const SixAxisJointSettings& settings = m_Joint.GetSettings();
    const SixAxisDriveDescription& drive = LinearDrive(settings, axis);
    // The coordinate grows as frame 1's anchor moves along frame 0's axis.
    const btVector3 direction = reading.frameA.getBasis().getColumn(axis);
    // The offset is position minus target, so a coordinate past its target is pulled back by the
    // spring.
    btScalar impulse = DriveImpulse(
        drive, reading.position[axis] - ToBullet(settings.drivePosition)[axis],
        direction.dot(reading.linearVelocity), ToBullet(settings.driveLinearVelocity)[axis],
        constraintrows::PointInverseMass(getRigidBodyA(), getRigidBodyB(), direction, reading.armA,
                                         reading.armB),
        reading.h);
    ClampImpulses(&impulse, 1, drive.forceLimit * reading.h);
    SetPointRow(info, row, -direction, reading.armA, reading.armB);
    SetRowTarget(info, row, 0.0f, impulse, impulse);
    return row + 1;
}

int SixAxisConstraint::WriteSwingDrive(btConstraintInfo2& info, int row, const Reading& reading)
{
    const SixAxisJointSettings& settings = m_Joint.GetSettings();
    const SixAxisDriveDescription& drive = settings.swingDrive;
    const btVector3 target = AnglesOf(btMatrix3x3(TargetTurn(settings)));
    const btVector3 targetVelocity =
        -(reading.frameA.getBasis() * ToBullet(settings.driveAngularVelocity));
    btScalar impulses[2];
    int swings[2];
    int count = 0;
    // The impulses of both swings have to be known before a row is written, because the force
    // limit applies to their combined length. Hence one loop to compute and a second to write.
    for (int swing = 1; swing <= 2; ++swing)
    {
        if (AngularMotion(settings, swing) == kSixAxisLocked)
            continue;
        const btVector3& axis = reading.rateAxes[swing];
        swings[count] = swing;
        impulses[count++] = DriveImpulse(
            drive, constraintrows::WrapAngle(reading.angles[swing] - target[swing]),
            axis.dot(reading.angularVelocity), axis.dot(targetVelocity),
            constraintrows::AngularInverseMass(getRigidBodyA(), getRigidBodyB(), axis), reading.h);
    }
    ClampImpulses(impulses, count, drive.forceLimit * reading.h);
    for (int i = 0; i < count; ++i, ++row)
    {
        SetAngularRow(info, row, reading.rateAxes[swings[i]]);
        SetRowTarget(info, row, 0.0f, impulses[i], impulses[i]);
    }
    return row;
}

// The shortest turn from where frame 0 stands in frame 1 to the target, as a rotation vector in
// the world; the drive pulls each of its parts along frame 0's axes towards 0 with one spring and
// damping, and its torque together stays within the force limit.
int SixAxisConstraint::WriteSlerpDrive(btConstraintInfo2& info, int row, const Reading& reading)
{
    const SixAxisJointSettings& settings = m_Joint.GetSettings();
    const SixAxisDriveDescription& drive = settings.slerpDrive;
    btQuaternion turn;
    (reading.frameB.getBasis().transpose() * reading.frameA.getBasis()).getRotation(turn);
    // What is left to turn, expressed in frame 1, which is why the rotation vector is later taken
    // to the world with frame 1's basis.
    btQuaternion toTarget = TargetTurn(settings) * turn.inverse();
    // A quaternion and its negative are the same turn, and the one with a non-negative w stays
    // within half a turn. For 270 degrees w is about -0.71, and after the flip the drive turns 90
    // degrees the other way.
    if (toTarget.w() < 0.0f)
        toTarget = -toTarget;
    const btVector3 part(toTarget.x(), toTarget.y(), toTarget.z());
    const btScalar sine = part.length();
    const btVector3 rotation =
        sine > kSmallestOffset
            ? reading.frameB.getBasis() * (part * (2.0f * std::atan2(sine, toTarget.w()) / sine))
            : btVector3(0, 0, 0);
    const btVector3 targetVelocity = ToBullet(settings.driveAngularVelocity);
    btScalar impulses[3];
    for (int k = 0; k < 3; ++k)
    {
        // The three axes of frame 0 are perpendicular, so the parts of the remaining turn along
        // them are independent. Remaining turn is target minus position, hence the minus sign on
        // the offset.
        const btVector3 axis = reading.frameA.getBasis().getColumn(k);
        impulses[k] = DriveImpulse(
            drive, -rotation.dot(axis), axis.dot(reading.angularVelocity), -targetVelocity[k],
            constraintrows::AngularInverseMass(getRigidBodyA(), getRigidBodyB(), axis), reading.h);
    }
    ClampImpulses(impulses, 3, drive.forceLimit * reading.h);
    for (int k = 0; k < 3; ++k, ++row)
    {
        SetAngularRow(info, row, reading.frameA.getBasis().getColumn(k));
        SetRowTarget(info, row, 0.0f, impulses[k], impulses[k]);
    }
    return row;
}

// Finds the nearest pose by taking the joint's offset and angles apart, bringing them within the
// locks and limits, and rebuilding one body's frame from the other's. The output is written only
// when the result is true.
bool SixAxisConstraint::Projection(int body, btTransform* centreOfMass)
{
    const SixAxisJointSettings& settings = m_Joint.GetSettings();
    if (settings.projectionMode == kJointProjectionNone)
        return false;
    // The frames are calculated afresh, as the bodies may have moved since the solver's rows were
    // set up.
    calculateTransforms();
    const btTransform& frameA = m_calculatedTransformA;
    const btTransform& frameB = m_calculatedTransformB;
    const btVector3 position =
        frameA.getBasis().transpose() * (frameB.getOrigin() - frameA.getOrigin());
    const btMatrix3x3 turn = frameB.getBasis().transpose() * frameA.getBasis();

    btVector3 allowed = position;
    btVector3 limited(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis)
    {
        const int motion = LinearMotion(settings, axis);
        if (motion == kSixAxisLocked)
            allowed[axis] = 0.0f;
        else if (motion == kSixAxisLimited)
            limited[axis] = position[axis];
    }
    const btScalar reach = limited.length();
    // Shortens the limited part to the limit and keeps its direction. With a reach of 5 and a
    // limit of 2 the factor is 0.6, leaving 2. Free axes keep their offset, and locked ones have
    // been set to zero.
    if (reach > settings.linearLimit.value)
        allowed -= limited * (1.0f - settings.linearLimit.value / reach);
    // The distance and the angle decide only whether to act. Once either is exceeded, the joint
    // goes all the way back to what it allows, not just to within the tolerance.
    bool project = (position - allowed).length() > settings.projectionDistance;

    // Stays the current turn when the mode projects distance alone, so the body keeps its
    // orientation relative to the other one.
    btMatrix3x3 allowedTurn = turn;
    if (settings.projectionMode == kJointProjectionDistanceAndAngle)
    {
        const btVector3 angles = AnglesOf(turn);
        btVector3 within = angles;
        if (settings.twistMotion == kSixAxisLocked)
            within.setX(0.0f);
        else if (IsLimited(settings.twistMotion))
            within.setX(std::clamp(angles.x(), btScalar(settings.twistLimit.low.value),
                                   btScalar(settings.twistLimit.high.value)));
        if (HasSwingEllipse(settings))
            within = WithinEllipse(within, settings.swing1Limit.value, settings.swing2Limit.value);
        else
            for (int swing = 1; swing <= 2; ++swing)
            {
                const int motion = AngularMotion(settings, swing);
                const btScalar limit = SwingLimit(settings, swing).value;
                if (motion == kSixAxisLocked)
                    within[swing] = 0.0f;
                else if (motion == kSixAxisLimited)
                    within[swing] = std::clamp(within[swing], -limit, limit);
            }
        allowedTurn = TurnOf(within);
        btQuaternion from, to;
        turn.getRotation(from);
        allowedTurn.getRotation(to);
        // Measures one angle between the current and the allowed turn, so small errors in twist
        // and both swings add up to a single test.
        project = project || from.angleShortestPath(to) > settings.projectionAngle;
    }
    if (!project)
        return false;
    if (body == 0)
    {
        // Solves the definitions of turn and position for frame 0 while frame 1 stays put. Undoing
        // the joint's frame in the body then gives the centre of mass.
        const btMatrix3x3 basis = frameB.getBasis() * allowedTurn;
        const btTransform frame(basis, frameB.getOrigin() - basis * allowed);
        *centreOfMass = frame * m_frameInA.inverse();
    }
    else
    {
        // The same relations solved for frame 1. The transpose is the inverse turn, since the
        // allowed turn is that of frame 0 in frame 1.
        const btMatrix3x3 basis = frameA.getBasis() * allowedTurn.transpose();
        const btTransform frame(basis, frameA.getOrigin() + frameA.getBasis() * allowed);
        *centreOfMass = frame * m_frameInB.inverse();
    }
    return true;
}
} // namespace physicskit
