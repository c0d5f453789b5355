#pragma once

#include "Platform/PhysicsKit/Joint.h"

#include <cstdint>

namespace physicskit
{
// How a six-axis joint treats one of its six motions.
enum SixAxisMotion
{
    kSixAxisLocked = 0,
    kSixAxisLimited = 1,
    kSixAxisFree = 2,
};

// One limit of a six-axis joint: where it lies (a distance for the linear limit, an angle for the
// others), the share of the speed a hard limit gives back when it is met (restitution), and a
// spring with its damping. With a spring above 0 the limit is soft: the motion may pass it, and
// the spring and damping pull it back; restitution then plays no part.
struct SoftLimitDescription
{
    float value = 0.0f;
    float restitution = 0.0f;
    float spring = 0.0f;
    float damping = 0.0f;

    // Finite, restitution in 0 to 1, spring and damping not negative.
    bool IsValid() const;
};

struct SoftLimitPairDescription
{
    SoftLimitDescription low;
    SoftLimitDescription high;
};

// What a drive follows: its position target with its spring, its velocity target with its
// damping; 0 drives nothing.
enum SixAxisDriveType
{
    kSixAxisDrivePosition = 1,
    kSixAxisDriveVelocity = 2,
};

// A drive of one motion (or of the swing, or of the whole turn): a spring pulling towards the
// position target (while driveType holds kSixAxisDrivePosition) and a damping pulling the velocity
// towards the velocity target (0 unless driveType holds kSixAxisDriveVelocity), together never
// more than the force limit (a torque for a turning drive). Damping acts whenever the drive does.
struct SixAxisDriveDescription
{
    int driveType = 0;
    float spring = 0.0f;
    float damping = 0.0f;
    float forceLimit = kUnbreakable;

    // A known type; spring and damping finite and not negative, the force limit not negative.
    bool IsValid() const;
};

enum SixAxisJointFlag : uint32_t
{
    // The slerp drive turns the joint towards its target orientation the shortest way, in place
    // of the twist and swing drives.
    kSixAxisSlerpDrive = 1,
    kSixAxisKnownFlags = 1,
};

// Everything a six-axis joint holds besides its actors and frames. The motions are those of
// frame 0 in frame 1: moving along frame 0's x (the axis), y (the normal) and z, and turning:
// the twist about frame 0's own axis, and the two swings that turn that axis, about y (swing 1)
// and about z (swing 2). The turn of frame 0 in frame 1 is the twist, then swing 1, then swing 2
// (R = Rz(swing 2) Ry(swing 1) Rx(twist)); the position is that of frame 1's anchor from frame 0's,
// along frame 0's axes.
//
// A limited linear motion keeps the anchors within the linear limit's distance over every limited
// linear axis together (a segment, a disc or a ball). A limited twist stays between the pair's
// low and high angle; a limited swing within its angle either way, and with both swings limited
// the two stay within the ellipse of the two angles.
//
// The drives pull the motions that are not locked towards the targets: the position target of
// frame 1's anchor from frame 0's (along frame 0's axes), and the orientation target, which is
// the turn of frame 1 in frame 0 (the inverse of frame 0's turn in frame 1); the velocity targets
// are the rates of the two, the angular one along frame 0's axes. The x, y and z drives act along
// the linear axes; the twist drive turns the twist and the swing drive both swings towards the
// target's; with the slerp flag the slerp drive turns the whole joint along the shortest turn
// from where it is to the target, with one force limit for its whole torque.
//
// Projection: after each step of the simulation, a joint that drifted apart by more than the
// projection distance (or, with kJointProjectionDistanceAndAngle, turned past its locked or
// limited angles by more than the projection angle) is put back: actor 0 is moved onto what the
// joint allows (actor 1 when actor 0 is not a body the simulation moves), its velocities kept.
struct SixAxisJointSettings
{
    int xMotion = kSixAxisFree;
    int yMotion = kSixAxisFree;
    int zMotion = kSixAxisFree;
    int swing1Motion = kSixAxisFree;
    int swing2Motion = kSixAxisFree;
    int twistMotion = kSixAxisFree;

    SoftLimitDescription linearLimit;
    SoftLimitDescription swing1Limit;
    SoftLimitDescription swing2Limit;
    SoftLimitPairDescription twistLimit;

    SixAxisDriveDescription xDrive;
    SixAxisDriveDescription yDrive;
    SixAxisDriveDescription zDrive;
    SixAxisDriveDescription swingDrive;
    SixAxisDriveDescription twistDrive;
    SixAxisDriveDescription slerpDrive;

    Vec3 drivePosition;
    Quat driveOrientation;
    Vec3 driveLinearVelocity;
    Vec3 driveAngularVelocity;

    int projectionMode = kJointProjectionNone;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872f;
    uint32_t flags = 0;

    // Known motions; valid limits, the linear one not negative, the swing ones in 0 to pi and the
    // twist pair in -pi to pi with the low one not above the high one; valid drives; finite targets
    // with an orientation of some length; a known projection mode with a distance and an angle
    // not negative; known flags.
    bool IsValid() const;
};

struct SixAxisJointDescription : public JointDescription, public SixAxisJointSettings
{
    bool IsValid() const;
};

// A joint that locks, limits or frees each of the six motions of frame 0 in frame 1 and drives
// them (see SixAxisJointSettings); with all of them locked it welds its two actors in the relative
// pose they have when it binds. The targets change on the live joint; every other setting comes
// with a description.
class SixAxisJoint : public Joint
{
public:
    void SaveToDescription(SixAxisJointDescription* description) const;
    // Refused, with a report, when not valid.
    bool LoadFromDescription(const SixAxisJointDescription& description);

    // Refused with a report when not finite (an orientation of no length too). The orientation
    // need not be of unit length: the joint aims for its direction.
    void SetDrivePosition(const Vec3& position);
    void SetDriveOrientation(const Quat& orientation);
    void SetDriveLinearVelocity(const Vec3& velocity);
    void SetDriveAngularVelocity(const Vec3& velocity);

    // For the kit's own parts.
    const SixAxisJointSettings& GetSettings() const { return m_Settings; }

private:
    friend class Joint;
    friend class Scene;

    explicit SixAxisJoint(Scene& scene);
    btTypedConstraint* MakeConstraint(btRigidBody& bodyA, btRigidBody& bodyB,
                                      const btTransform& frameA,
                                      const btTransform& frameB) override;
    void SetConstraintFrames(const btTransform& frameA, const btTransform& frameB) override;
    void AfterSubstep() override;
    // False, with a report, for a target that is not valid.
    bool TakesTarget(bool valid, const char* target) const;

    SixAxisJointSettings m_Settings;
};
} // namespace physicskit
