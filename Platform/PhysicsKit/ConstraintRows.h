#pragma once

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace physicskit
{
// The rows the kit's own constraints hand the simulation's solver (for the kit's own sources
// only). A row asks that the relative velocity of the first body against the second, along its
// direction, be the row's target, with the impulse kept between the row's bounds; a positive
// impulse pushes the first body along the direction.
namespace constraintrows
{
// The velocity of the first body's point at armA (from its centre of mass) against that of the
// second body's point at armB, along the world direction.
void SetPointRow(btTypedConstraint::btConstraintInfo2& info, int row, const btVector3& direction,
                 const btVector3& armA, const btVector3& armB);
// The angular velocity of the first body against the second's about the world direction.
void SetAngularRow(btTypedConstraint::btConstraintInfo2& info, int row, const btVector3& direction);
// A row of any Jacobian: the linear and angular parts for the first body, then the second.
void SetRow(btTypedConstraint::btConstraintInfo2& info, int row, const btVector3& linearA,
            const btVector3& angularA, const btVector3& linearB, const btVector3& angularB);
void SetRowTarget(btTypedConstraint::btConstraintInfo2& info, int row, btScalar target,
                  btScalar lowerImpulse, btScalar upperImpulse);

// How much a unit impulse of an angular row about the axis, or of a point row, changes the
// relative velocity.
btScalar AngularInverseMass(const btRigidBody& bodyA, const btRigidBody& bodyB,
                            const btVector3& axis);
btScalar PointInverseMass(const btRigidBody& bodyA, const btRigidBody& bodyB,
                          const btVector3& direction, const btVector3& armA, const btVector3& armB);

// The velocities the body would have at the end of the step of length h under the forces and
// torques applied to it (gravity among them) and no constraint: what the solver starts from.
btVector3 PredictedLinearVelocity(const btRigidBody& body, btScalar h);
btVector3 PredictedAngularVelocity(const btRigidBody& body, btScalar h);

// The impulse over a step of length h of a spring that pulls the offset back to 0 and a damper
// against the velocity, for a motion whose inverse mass is given. The spring is taken at the end
// of the step, so a stiff one settles rather than overshooting.
btScalar SpringImpulse(btScalar spring, btScalar damper, btScalar offset, btScalar velocity,
                       btScalar inverseMass, btScalar h);

// The speed at which a one-sided limit row lets the gap to its limit (negative beyond it) close
// within the step: the whole gap short of the limit, and beyond it the share of the overshoot the
// error correction asks back. A limit met within the step stops the motion on it and gives back
// its restitution of the speed of approach in the next step, from the limit itself; *bounce
// carries that speed from one step to the next.
btScalar LimitSpeed(const btTypedConstraint::btConstraintInfo2& info, btScalar gap,
                    btScalar approach, btScalar restitution, btScalar* bounce);

// The angle in -pi to pi that differs from it by whole turns.
btScalar WrapAngle(btScalar angle);
} // namespace constraintrows
} // namespace physicskit
