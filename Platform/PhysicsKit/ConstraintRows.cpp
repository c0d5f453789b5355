/*
 * Fills rows of Bullet's btConstraintInfo2 and works out the numbers that go with them: inverse
 * masses, velocities predicted for the end of the step, spring impulses and limit speeds. A row's
 * axes and its target are set by separate calls, which both find the row at row * rowskip. Nothing
 * here keeps state; the bounce that LimitSpeed carries between steps belongs to its caller.
 */
#include "Platform/PhysicsKit/ConstraintRows.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <cmath>

namespace physicskit
{
namespace constraintrows
{
namespace
{
void SetVector(btScalar* row, const btVector3& value)
{
    row[0] = value.x();
    row[1] = value.y();
    row[2] = value.z();
}
} // namespace

void SetPointRow(btTypedConstraint::btConstraintInfo2& info, int row, const btVector3& direction,
                 const btVector3& armA, const btVector3& armB)
{
    const int at = row * info.rowskip;
    SetVector(info.m_J1linearAxis + at, direction);
    // A point moves at v + w x arm, and the part of that along the direction is v . direction + w
    // . (arm x direction). Swapping the cross product would flip the sign of the turning part.
    SetVector(info.m_J1angularAxis + at, armA.cross(direction));
    SetVector(info.m_J2linearAxis + at, -direction);
    SetVector(info.m_J2angularAxis + at, -armB.cross(direction));
}

void SetAngularRow(btTypedConstraint::btConstraintInfo2& info, int row, const btVector3& direction)
{
    const int at = row * info.rowskip;
    SetVector(info.m_J1linearAxis + at, btVector3(0, 0, 0));
    SetVector(info.m_J1angularAxis + at, direction);
    SetVector(info.m_J2linearAxis + at, btVector3(0, 0, 0));
    SetVector(info.m_J2angularAxis + at, -direction);
}

void SetRow(btTypedConstraint::btConstraintInfo2& info, int row, const btVector3& linearA,
            const btVector3& angularA, const btVector3& linearB, const btVector3& angularB)
{
    const int at = row * info.rowskip;
    SetVector(info.m_J1linearAxis + at, linearA);
    SetVector(info.m_J1angularAxis + at, angularA);
    SetVector(info.m_J2linearAxis + at, linearB);
    SetVector(info.m_J2angularAxis + at, angularB);
}

void SetRowTarget(btTypedConstraint::btConstraintInfo2& info, int row, btScalar target,
                  btScalar lowerImpulse, btScalar upperImpulse)
{
    const int at = row * info.rowskip;
    info.m_constraintError[at] = target;
    info.m_lowerLimit[at] = lowerImpulse;
    info.m_upperLimit[at] = upperImpulse;
}

btScalar AngularInverseMass(const btRigidBody& bodyA, const btRigidBody& bodyB,
                            const btVector3& axis)
{
    return axis.dot(bodyA.getInvInertiaTensorWorld() * axis) +
           axis.dot(bodyB.getInvInertiaTensorWorld() * axis);
}

btScalar PointInverseMass(const btRigidBody& bodyA, const btRigidBody& bodyB,
                          const btVector3& direction, const btVector3& armA, const btVector3& armB)
{
    const btVector3 turnA = armA.cross(direction);
    const btVector3 turnB = armB.cross(direction);
    return bodyA.getInvMass() + bodyB.getInvMass() +
           turnA.dot(bodyA.getInvInertiaTensorWorld() * turnA) +
           turnB.dot(bodyB.getInvInertiaTensorWorld() * turnB);
}

btVector3 PredictedLinearVelocity(const btRigidBody& body, btScalar h)
{
    return body.getLinearVelocity() + body.getTotalForce() * (body.getInvMass() * h);
}

btVector3 PredictedAngularVelocity(const btRigidBody& body, btScalar h)
{
    return body.getAngularVelocity() + body.getInvInertiaTensorWorld() * body.getTotalTorque() * h;
}

// The spring and damper act at the end of the step: with v' = v + m P the impulse is
// P = h (-k (x + h v') - c v').
btScalar SpringImpulse(btScalar spring, btScalar damper, btScalar offset, btScalar velocity,
                       btScalar inverseMass, btScalar h)
{
    // Solved for P with s = h k + c, the impulse is h (-k x - s v) / (1 + h m s). For k = 100, c =
    // 0, x = 1, v = 0, m = 1 and h = 0.1, s is 10 and P is -10 / 2 = -5.
    const btScalar stiffness = h * spring + damper;
    return h * (-spring * offset - stiffness * velocity) / (1.0f + h * inverseMass * stiffness);
}

btScalar LimitSpeed(const btTypedConstraint::btConstraintInfo2& info, btScalar gap,
                    btScalar approach, btScalar restitution, btScalar* bounce)
{
    btScalar allowed = gap >= 0.0f ? gap * info.fps : gap * info.fps * info.erp;
    // A negative speed moves away from the limit, so the minimum keeps the faster of bounce and
    // error correction.
    if (*bounce > 0.0f && gap * info.fps < *bounce)
        allowed = std::min(allowed, -*bounce);
    *bounce = 0.0f;
    // With restitution 0.5, approach 3 and a gap of 0.02 at 60 steps per second, 3 >= 1.2 stores
    // 1.5; at gap 0 the next call returns -1.5.
    if (restitution > 0.0f && approach > 0.0f && approach >= gap * info.fps)
        *bounce = restitution * approach;
    return allowed;
}

btScalar WrapAngle(btScalar angle)
{
    return std::atan2(std::sin(angle), std::cos(angle));
}
} // namespace constraintrows
} // namespace physicskit
