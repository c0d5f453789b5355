#pragma once

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace physicskit
{
class RevoluteJoint;

// The solver's side of a revolute joint (for the kit's own sources only): three rows hold the
// anchors together and two the axes in line; two one-sided rows keep the angle within the limits,
// one drives the motor and one applies the spring, as the joint's flags ask. The settings are read
// from the joint at every step.
// Its memory and alignment come from the simulation's constraint base.
class RevoluteConstraint : public btTypedConstraint
{
public:
    // Frames in the bodies' frames: the anchor at the origin, the axis along x and the normal
    // along y.
    RevoluteConstraint(btRigidBody& bodyA, btRigidBody& bodyB, const btTransform& frameA,
                       const btTransform& frameB, const RevoluteJoint& joint);
    void SetFrames(const btTransform& frameA, const btTransform& frameB);
    btScalar GetAngle() const;
    btScalar GetVelocity() const;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    // The joint's settings are its own; the solver's parameters are the world's.
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0.0f; }

private:
    // The Jacobian of a row about the hinge's axis and how much a unit impulse of it changes
    // the angular velocity about the axis.
    struct AxisRow
    {
        btVector3 linearA;
        btVector3 angularA;
        btVector3 linearB;
        btVector3 angularB;
        btScalar inverseMass;
    };

    btTransform WorldFrameA() const;
    btTransform WorldFrameB() const;
    AxisRow MakeAxisRow(const btVector3& axis, const btVector3& armA, const btVector3& armB) const;
    static void SetAxisRow(btConstraintInfo2& info, int row, const AxisRow& axisRow);
    // The rows of one limit: the low one pushes the angle up, the high one down.
    void SetLimitRow(btConstraintInfo2& info, int row, bool low, btScalar angle, btScalar velocity,
                     const AxisRow& axisRow);

    btTransform m_FrameA;
    btTransform m_FrameB;
    const RevoluteJoint& m_Joint;
    // The speed each limit (low, high) gives back in the next step, having been met in this one.
    btScalar m_Bounce[2];
};
} // namespace physicskit
