#include "Platform/PhysicsKit/RevoluteConstraint.h"

#include "Platform/PhysicsKit/ConstraintRows.h"
#include "Platform/PhysicsKit/RevoluteJoint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <cmath>

namespace physicskit
{
namespace
{
// Three rows hold the anchors together, two the axes in line.
const int kAnchorRows = 3;
const int kFixedRows = 5;

using constraintrows::SetAngularRow;
using constraintrows::SetRowTarget;

bool TurnsFreely(const btRigidBody& body)
{
    const btVector3& inertia = body.getInvInertiaDiagLocal();
    return body.getInvMass() > 0.0f && inertia.x() > 0.0f && inertia.y() > 0.0f &&
           inertia.z() > 0.0f && body.getLinearFactor() == btVector3(1, 1, 1) &&
           body.getAngularFactor() == btVector3(1, 1, 1);
}
} // namespace

// When the joint cannot move one body, the row's impulse turns the other about the anchor with
// the anchor still: the limits and the motor then stop and drive the body's whole motion about
// the hinge at once, rather than its turning about its centre of mass alone, which the anchor's
// rows would have to catch up with. On the joint's constraints the row still reads the relative
// angular velocity about the axis, carried along by the still body's own motion. With both
// bodies free to move (or either held in part), it is the plain angular row.
RevoluteConstraint::AxisRow RevoluteConstraint::MakeAxisRow(const btVector3& axis,
                                                            const btVector3& armA,
                                                            const btVector3& armB) const
{
    const btRigidBody& bodyA = getRigidBodyA();
    const btRigidBody& bodyB = getRigidBodyB();
    AxisRow plain;
    plain.linearA = plain.linearB = btVector3(0, 0, 0);
    plain.angularA = axis;
    plain.angularB = -axis;
    plain.inverseMass = constraintrows::AngularInverseMass(bodyA, bodyB, axis);
    const bool aMoves = bodyA.getInvMass() > 0.0f;
    const bool bMoves = bodyB.getInvMass() > 0.0f;
    if (aMoves == bMoves)
        return plain;
    const btRigidBody& moving = aMoves ? bodyA : bodyB;
    if (!TurnsFreely(moving))
        return plain;
    const btVector3& arm = aMoves ? armA : armB;
    const btVector3& stillArm = aMoves ? armB : armA;
    const btScalar mass = 1.0f / moving.getInvMass();
    const btMatrix3x3& basis = moving.getCenterOfMassTransform().getBasis();
    const btVector3& inverse = moving.getInvInertiaDiagLocal();
    const btMatrix3x3 inertia =
        basis.scaled(btVector3(1.0f / inverse.x(), 1.0f / inverse.y(), 1.0f / inverse.z())) *
        basis.transpose();
    const btVector3 around = arm.cross(axis);
    const btVector3 spin = inertia * axis;
    const btScalar hingeInertia = mass * around.length2() + axis.dot(spin);
    if (!(hingeInertia > SIMD_EPSILON))
        return plain;
    const btScalar k = 1.0f / hingeInertia;
    const btVector3 linear = around * (k * mass);
    const btVector3 angular = spin * k;
    // What the still body's motion adds to the moving one's reading.
    const btVector3 stillLinear = -linear;
    const btVector3 stillAngular =
        -(stillArm.cross(around) + around.cross(arm)) * (k * mass) - angular;
    AxisRow row;
    const btScalar sign = aMoves ? 1.0f : -1.0f;
    row.linearA = (aMoves ? linear : stillLinear) * sign;
    row.angularA = (aMoves ? angular : stillAngular) * sign;
    row.linearB = (aMoves ? stillLinear : linear) * sign;
    row.angularB = (aMoves ? stillAngular : angular) * sign;
    row.inverseMass = k;
    return row;
}

void RevoluteConstraint::SetAxisRow(btConstraintInfo2& info, int row, const AxisRow& axisRow)
{
    constraintrows::SetRow(info, row, axisRow.linearA, axisRow.angularA, axisRow.linearB,
                           axisRow.angularB);
}

// The simulation's own kinds of constraint have none for the kit's.
RevoluteConstraint::RevoluteConstraint(btRigidBody& bodyA, btRigidBody& bodyB,
                                       const btTransform& frameA, const btTransform& frameB,
                                       const RevoluteJoint& joint)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, bodyA, bodyB)
    , m_FrameA(frameA)
    , m_FrameB(frameB)
    , m_Joint(joint)
    , m_Bounce{0.0f, 0.0f}
{
}

void RevoluteConstraint::SetFrames(const btTransform& frameA, const btTransform& frameB)
{
    m_FrameA = frameA;
    m_FrameB = frameB;
}

btTransform RevoluteConstraint::WorldFrameA() const
{
    return getRigidBodyA().getCenterOfMassTransform() * m_FrameA;
}

btTransform RevoluteConstraint::WorldFrameB() const
{
    return getRigidBodyB().getCenterOfMassTransform() * m_FrameB;
}

btScalar RevoluteConstraint::GetAngle() const
{
    const btMatrix3x3 a = WorldFrameA().getBasis();
    const btVector3 normalA = a.getColumn(1);
    const btVector3 normalB = WorldFrameB().getBasis().getColumn(1);
    return std::atan2(normalB.cross(normalA).dot(a.getColumn(0)), normalB.dot(normalA));
}

btScalar RevoluteConstraint::GetVelocity() const
{
    const btVector3 axis = WorldFrameA().getBasis().getColumn(0);
    return (getRigidBodyA().getAngularVelocity() - getRigidBodyB().getAngularVelocity()).dot(axis);
}

void RevoluteConstraint::getInfo1(btConstraintInfo1* info)
{
    const uint32_t flags = m_Joint.GetFlags();
    info->m_numConstraintRows = kFixedRows + ((flags & kRevoluteLimitEnabled) != 0 ? 2 : 0) +
                                ((flags & kRevoluteMotorEnabled) != 0 ? 1 : 0) +
                                ((flags & kRevoluteSpringEnabled) != 0 ? 1 : 0);
    info->nub = kFixedRows;
}

void RevoluteConstraint::SetLimitRow(btConstraintInfo2& info, int row, bool low, btScalar angle,
                                     btScalar velocity, const AxisRow& axisRow)
{
    const JointLimitDescription& limit = low ? m_Joint.GetLimits().low : m_Joint.GetLimits().high;
    const btScalar gap = low ? angle - limit.value : limit.value - angle;
    const btScalar approach = low ? -velocity : velocity;
    const btScalar allowed =
        constraintrows::LimitSpeed(info, gap, approach, limit.restitution, &m_Bounce[low ? 0 : 1]);
    SetAxisRow(info, row, axisRow);
    if (low)
        SetRowTarget(info, row, -allowed, 0.0f, SIMD_INFINITY);
    else
        SetRowTarget(info, row, allowed, -SIMD_INFINITY, 0.0f);
}

// The rows about the free axis come first and the rows that hold the joint together last, so
// that the solver's last word in each iteration keeps the anchors and the axes together.
void RevoluteConstraint::getInfo2(btConstraintInfo2* info)
{
    const btTransform a = WorldFrameA();
    const btTransform b = WorldFrameB();
    const btRigidBody& bodyA = getRigidBodyA();
    const btRigidBody& bodyB = getRigidBodyB();
    const btScalar h = 1.0f / info->fps;
    const btScalar correction = info->fps * info->erp;
    const btVector3 axis = a.getBasis().getColumn(0);
    const btVector3 armA = a.getOrigin() - bodyA.getCenterOfMassPosition();
    const btVector3 armB = b.getOrigin() - bodyB.getCenterOfMassPosition();

    const uint32_t flags = m_Joint.GetFlags();
    const btScalar angle = GetAngle();
    const btScalar velocity = GetVelocity();
    const AxisRow axisRow = MakeAxisRow(axis, armA, armB);
    int row = 0;
    if ((flags & kRevoluteLimitEnabled) != 0)
    {
        SetLimitRow(*info, row++, true, angle, velocity, axisRow);
        SetLimitRow(*info, row++, false, angle, velocity, axisRow);
    }
    if ((flags & kRevoluteMotorEnabled) != 0)
    {
        // A free-spinning motor only pushes towards its target's direction.
        const MotorDescription& motor = m_Joint.GetMotor();
        const btScalar impulse = motor.maxForce * h;
        const bool free = motor.freeSpin != 0;
        const btScalar lower = free && motor.velocityTarget >= 0.0f ? 0.0f : -impulse;
        const btScalar upper = free && motor.velocityTarget <= 0.0f ? 0.0f : impulse;
        SetAxisRow(*info, row, axisRow);
        SetRowTarget(*info, row++, motor.velocityTarget, lower, upper);
    }
    if ((flags & kRevoluteSpringEnabled) != 0)
    {
        // The spring works on the velocity the step's torques lead to.
        const SpringDescription& spring = m_Joint.GetSpring();
        const btScalar inverseMass = axisRow.inverseMass;
        const btScalar offset = constraintrows::WrapAngle(angle - spring.targetValue);
        const btScalar predicted = (constraintrows::PredictedAngularVelocity(bodyA, h) -
                                    constraintrows::PredictedAngularVelocity(bodyB, h))
                                       .dot(axis);
        const btScalar impulse =
            inverseMass > 0.0f ? constraintrows::SpringImpulse(spring.spring, spring.damper, offset,
                                                               predicted, inverseMass, h)
                               : 0.0f;
        SetAxisRow(*info, row, axisRow);
        SetRowTarget(*info, row++, 0.0f, impulse, impulse);
    }

    const btVector3 separation = b.getOrigin() - a.getOrigin();
    for (int i = 0; i < kAnchorRows; ++i, ++row)
    {
        btVector3 direction(0, 0, 0);
        direction[i] = 1.0f;
        constraintrows::SetPointRow(*info, row, direction, armA, armB);
        SetRowTarget(*info, row, correction * separation[i], -SIMD_INFINITY, SIMD_INFINITY);
    }
    const btVector3 turn = axis.cross(b.getBasis().getColumn(0));
    for (int i = 1; i <= 2; ++i, ++row)
    {
        const btVector3 across = a.getBasis().getColumn(i);
        SetAngularRow(*info, row, across);
        SetRowTarget(*info, row, correction * turn.dot(across), -SIMD_INFINITY, SIMD_INFINITY);
    }
}
} // namespace physicskit
