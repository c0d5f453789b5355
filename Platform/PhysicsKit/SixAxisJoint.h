#pragma once

#include "Platform/PhysicsKit/Joint.h"

namespace physicskit
{
// How a six-axis joint treats one of its six motions.
enum SixAxisMotion
{
    kSixAxisLocked = 0,
    kSixAxisLimited = 1,
    kSixAxisFree = 2,
};

// The motions of frame 0 in frame 1: moving along its x (the axis), y (the normal) and z, and
// turning about them (twist about x, the swings about y and z). A motion is locked or free.
struct SixAxisJointDescription : public JointDescription
{
    int xMotion = kSixAxisFree;
    int yMotion = kSixAxisFree;
    int zMotion = kSixAxisFree;
    int swing1Motion = kSixAxisFree;
    int swing2Motion = kSixAxisFree;
    int twistMotion = kSixAxisFree;

    // A valid base and each motion locked or free.
    bool IsValid() const;
};

// A joint that locks or frees each of the six motions of frame 0 in frame 1; with all of them
// locked it welds its two actors in the relative pose they have when it binds.
class SixAxisJoint : public Joint
{
public:
    void SaveToDescription(SixAxisJointDescription* description) const;
    // Refused, with a report, when not valid.
    bool LoadFromDescription(const SixAxisJointDescription& description);

private:
    friend class Joint;
    friend class Scene;

    explicit SixAxisJoint(Scene& scene);
    btTypedConstraint* MakeConstraint(btRigidBody& bodyA, btRigidBody& bodyB,
                                      const btTransform& frameA,
                                      const btTransform& frameB) override;
    void SetConstraintFrames(const btTransform& frameA, const btTransform& frameB) override;

    // x, y, z, twist, swing 1, swing 2: the order of the simulation's axes.
    int m_Motions[6];
};
} // namespace physicskit
