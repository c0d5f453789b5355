#pragma once

#include "Platform/PhysicsKit/Joint.h"

#include <cstdint>

namespace physicskit
{
enum RevoluteJointFlag : uint32_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4,
    kRevoluteKnownFlags = 7,
};

struct RevoluteJointDescription : public JointDescription
{
    JointLimitPairDescription limit;
    MotorDescription motor;
    // The target value is the angle the spring pulls towards.
    SpringDescription spring;
    // Kept for the caller: the only projection is kJointProjectionNone.
    float projectionDistance = 1.0f;
    float projectionAngle = 0.0872f;
    int projectionMode = kJointProjectionNone;
    uint32_t flags = 0;

    // A valid base, limit pair, motor and spring; a projection distance not negative, an angle
    // of at least 0.02 and no projection; flags the kit knows.
    bool IsValid() const;
};

// A hinge: the anchors meet, the axes line up and the two actors turn about the axis. The angle
// is that of frame 0's normal from frame 1's about the axis, in -pi to pi, positive by the right
// hand; the velocity is its rate. The limit pair keeps the angle within it (a limit met gives
// back its restitution of the speed), the motor drives the velocity towards its target with at
// most its force (as a torque), and the spring pulls the angle towards its target, each while
// its flag is set. Setters refuse what a description could not hold, with a report.
class RevoluteJoint : public Joint
{
public:
    void SaveToDescription(RevoluteJointDescription* description) const;
    // Refused, with a report, when not valid.
    bool LoadFromDescription(const RevoluteJointDescription& description);

    void SetLimits(const JointLimitPairDescription& limits);
    const JointLimitPairDescription& GetLimits() const { return m_Limits; }
    void SetMotor(const MotorDescription& motor);
    const MotorDescription& GetMotor() const { return m_Motor; }
    void SetSpring(const SpringDescription& spring);
    const SpringDescription& GetSpring() const { return m_Spring; }
    void SetFlags(uint32_t flags);
    uint32_t GetFlags() const { return m_Flags; }

    // In radians and radians per second; 0 while unbound.
    float GetAngle() const;
    float GetVelocity() const;

private:
    friend class Joint;
    friend class Scene;

    explicit RevoluteJoint(Scene& scene);
    btTypedConstraint* MakeConstraint(btRigidBody& bodyA, btRigidBody& bodyB,
                                      const btTransform& frameA,
                                      const btTransform& frameB) override;
    void SetConstraintFrames(const btTransform& frameA, const btTransform& frameB) override;
    // False, with a report, for a setting that is not valid.
    bool TakesSetting(bool valid, const char* setting) const;

    JointLimitPairDescription m_Limits;
    MotorDescription m_Motor;
    SpringDescription m_Spring;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
    int m_ProjectionMode;
    uint32_t m_Flags;
};
} // namespace physicskit
