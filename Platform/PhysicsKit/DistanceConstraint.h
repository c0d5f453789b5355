#pragma once

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace physicskit
{
class DistanceJoint;

// The solver's side of a distance joint (for the kit's own sources only): one one-sided row
// along the line between the anchors for each enabled bound, rigid, or the spring's impulse while
// the bound is passed. The settings are read from the joint at every step. Its memory and
// alignment come from the simulation's constraint base.
class DistanceConstraint : public btTypedConstraint
{
public:
    // The anchors in the bodies' frames.
    DistanceConstraint(btRigidBody& bodyA, btRigidBody& bodyB, const btVector3& anchorA,
                       const btVector3& anchorB, const DistanceJoint& joint);
    void SetAnchors(const btVector3& anchorA, const btVector3& anchorB);

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    // The joint's settings are its own; the solver's parameters are the world's.
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0.0f; }

private:
    // The row of one bound: the maximum pulls the anchors together, the minimum pushes them
    // apart.
    void SetBoundRow(btConstraintInfo2& info, int row, bool maximum, btScalar distance,
                     btScalar velocity, btScalar inverseMass) const;

    btVector3 m_AnchorA;
    btVector3 m_AnchorB;
    // The line between the anchors; the last one while they meet.
    btVector3 m_Direction;
    const DistanceJoint& m_Joint;
};
} // namespace physicskit
