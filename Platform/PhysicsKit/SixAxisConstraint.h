#pragma once

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace physicskit
{
class SixAxisJoint;
struct SixAxisJointSettings;

// The solver's side of a six-axis joint (for the kit's own sources only), over the simulation's
// six-degree-of-freedom constraint: that one locks and frees the motions. The kit's own rows
// follow its rows: the linear limit over every limited linear axis at once, the twist limit, the
// ellipse of two limited swings or the limit of each swing, and the drives, the slerp drive among
// them. They read the joint's targets at every step.
// Its memory and alignment come from the simulation's constraint.
class SixAxisConstraint : public btGeneric6DofSpring2Constraint
{
public:
    // Frames in the bodies' frames: the anchor at the origin, the axis along x and the normal
    // along y. The motions and limits are those of the joint's settings when it is made.
    SixAxisConstraint(btRigidBody& bodyA, btRigidBody& bodyB, const btTransform& frameA,
                      const btTransform& frameB, const SixAxisJoint& joint);

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;

    // The world frame of the centre of mass of one body (0 the first, 1 the second) that puts the
    // joint back onto what it allows, as its projection mode says; false while the joint is within
    // its projection distance and angle.
    bool Projection(int body, btTransform* centreOfMass);

private:
    // The joint as the solver sees it at the start of the step.
    struct Reading
    {
        btTransform frameA;
        btTransform frameB;
        btVector3 armA;
        btVector3 armB;
        // Frame 1's anchor from frame 0's, along frame 0's axes.
        btVector3 position;
        // Twist, swing 1, swing 2 of frame 0 in frame 1.
        btVector3 angles;
        // World directions whose products with the angular velocity of the first body against
        // the second give the rates of the three angles.
        btVector3 rateAxes[3];
        // What the step's forces lead to: of the first body against the second, the angular
        // velocity, and the velocity of frame 1's anchor against frame 0's.
        btVector3 angularVelocity;
        btVector3 linearVelocity;
        // The current (not predicted) angular velocity, for the speed a limit is met at.
        btVector3 currentAngularVelocity;
        btVector3 currentLinearVelocity;
        btScalar h;
    };

    // The groups of the kit's own rows, in the order they are written.
    enum RowGroup
    {
        kLinearLimitRow,
        kTwistLimitRow,
        kSwingEllipseRow,
        kSwing1LimitRow,
        kSwing2LimitRow,
        kXDriveRow,
        kYDriveRow,
        kZDriveRow,
        kTwistDriveRow,
        kSwingDriveRows,
        kSlerpDriveRows,
        kRowGroupCount,
    };

    void Configure(const SixAxisJointSettings& settings);
    void PlanRows();
    Reading Read(const btConstraintInfo2& info) const;
    int WriteGroup(btConstraintInfo2& info, int row, RowGroup group, const Reading& reading);
    // A one-sided row keeping a coordinate on its side of a limit: below it for an upper limit,
    // above it for a lower one. The row's Jacobian is set; value and rates are the coordinate's.
    void SetLimitTarget(btConstraintInfo2& info, int row, bool upper, btScalar value,
                        btScalar bound, btScalar rate, btScalar predictedRate, btScalar inverseMass,
                        btScalar h, btScalar spring, btScalar damping, btScalar restitution,
                        btScalar* bounce) const;
    int WriteLinearDrive(btConstraintInfo2& info, int row, int axis, const Reading& reading);
    int WriteSwingDrive(btConstraintInfo2& info, int row, const Reading& reading);
    int WriteSlerpDrive(btConstraintInfo2& info, int row, const Reading& reading);

    const SixAxisJoint& m_Joint;
    int m_SimulationRows;
    int m_GroupRows[kRowGroupCount];
    // The speed each of the kit's hard limit rows gives back in the next step: linear, twist low,
    // twist high, ellipse, swing 1, swing 2.
    btScalar m_Bounce[6];
};
} // namespace physicskit
