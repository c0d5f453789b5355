/*
 * Simulates a wheel as a ray cast from its shape, with impulses on the body it belongs to and on
 * the ground it meets. For a sub-step Suspend comes first: it clears m_Contact, looks for ground
 * and pushes the body up. Grip then reads that contact, turns the axle by motor and brake, and
 * applies the tire's rolling and sideways impulses. m_AxleSpeed carries over between sub-steps.
 * Tire and damper impulses are capped at what stops the motion they act on, so a stiff setting
 * does not reverse it.
 */
#include "Platform/PhysicsKit/Wheel.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <cmath>
#include <limits>

namespace physicskit
{
namespace
{
// Slip ratio and slip angle are taken against at least this ground speed (m/s), so they stay
// finite on a wheel at rest.
const float kLowestSlipSpeed = 0.1f;
// A rolling direction this close to the ground's normal lies on no ground: the axle gives it.
const float kSmallestSquaredLength = 1e-10f;

bool IsNotNegative(float value)
{
    return std::isfinite(value) && value >= 0.0f;
}

// The impulse that brings the speed at a point to 0, for the point's impulse denominator;
// unbounded where nothing can move.
float StoppingImpulse(float speed, float denominator)
{
    if (denominator <= 0.0f)
        return std::numeric_limits<float>::infinity();
    return speed / denominator;
}

float ClampSize(float value, float limit)
{
    // Taking the size keeps the lower bound from passing the upper one: value -50 with limit -20
    // gives -20. An infinite limit leaves the value alone.
    const float size = std::fabs(limit);
    return std::clamp(value, -size, size);
}

// The nearest shape the wheel's ray meets of those its shape collides with.
struct GroundRay : public RaycastReport
{
    const Shape& wheel;
    const CollisionFilter& filter;
    Shape* ground = nullptr;
    RaycastHit hit;

    GroundRay(const Shape& wheelShape, const CollisionFilter& sceneFilter)
        : wheel(wheelShape)
        , filter(sceneFilter)
    {
    }

    bool OnHit(const RaycastHit& candidate, Shape& shape) override
    {
        // The ray is cast at all shapes, so what the wheel may stand on is decided here.
        const bool touches = &shape.GetActor() != &wheel.GetActor() && !shape.IsTrigger() &&
                             shape.GetKind() != kShapeWheel &&
                             !shape.GetActor().IsCollisionDisabled() &&
                             filter.GetGroupFlag(wheel.GetGroup(), shape.GetGroup()) &&
                             (filter.GetPairFlags(wheel, shape) & kPairIgnore) == 0;
        if (touches && (ground == nullptr || candidate.distance < hit.distance))
        {
            ground = &shape;
            hit = candidate;
        }
        return true;
    }
};

// The wheel's body and the ground's, pushed apart at the contact point.
struct WheelOnGround
{
    btRigidBody& body;
    // Null when impulses cannot move the ground; groundVelocity then stands in for its motion.
    // Otherwise velocities are read from the bodies at each call, so they include earlier pushes.
    btRigidBody* ground;
    btVector3 point;
    btVector3 groundVelocity;

    btVector3 RelativeVelocity() const
    {
        const btVector3 own = body.getVelocityInLocalPoint(point - body.getCenterOfMassPosition());
        if (ground == nullptr)
            return own - groundVelocity;
        return own - ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition());
    }

    float Denominator(const btVector3& direction) const
    {
        // The speed change at the point for a unit impulse along a unit direction. Both bodies
        // yield, so the shares add: 0.001 + 0.004 = 0.005.
        const float own = body.computeImpulseDenominator(point, direction);
        return ground != nullptr ? own + ground->computeImpulseDenominator(point, direction) : own;
    }

    void Push(const btVector3& impulse) const
    {
        // A zero impulse returns before activate, so a wheel that passes no force does not keep a
        // sleeping ground awake.
        if (impulse.isZero())
            return;
        body.applyImpulse(impulse, point - body.getCenterOfMassPosition());
        if (ground == nullptr)
            return;
        ground->activate();
        ground->applyImpulse(-impulse, point - ground->getCenterOfMassPosition());
    }
};

WheelOnGround OnGround(Actor& actor, Shape& ground, const Vec3& point)
{
    Actor& groundActor = ground.GetActor();
    const bool moves = groundActor.IsDynamic() && !groundActor.IsKinematic();
    return WheelOnGround{actor.GetBody(), moves ? &groundActor.GetBody() : nullptr, ToBullet(point),
                         ToBullet(groundActor.GetPointVelocity(point))};
}
} // namespace

bool WheelDescription::IsValid() const
{
    return IsNotNegative(radius) && IsNotNegative(suspensionTravel) && suspension.IsValid() &&
           IsNotNegative(inverseWheelMass) && longitudinalTireFunction.IsValid() &&
           lateralTireFunction.IsValid() && std::isfinite(motorTorque) &&
           IsNotNegative(brakeTorque) && std::isfinite(steerAngle);
}

Wheel::Wheel(Shape& shape, const WheelDescription& description)
    : m_Shape(shape)
    , m_Settings(description)
    , m_AxleSpeed(0.0f)
{
}

void Wheel::SaveToDescription(WheelDescription* description) const
{
    *description = m_Settings;
}

bool Wheel::Accepts(bool holds, const char* what) const
{
    if (!holds)
        KIT_ERROR(&m_Shape.GetActor().GetScene().GetSdk().GetMessages(), kErrorInvalidParameter,
                  "%s", what);
    return holds;
}

void Wheel::SetRadius(float radius)
{
    if (Accepts(IsNotNegative(radius), "a wheel's radius is finite and not negative"))
        m_Settings.radius = radius;
}

void Wheel::SetSuspensionTravel(float travel)
{
    if (Accepts(IsNotNegative(travel), "a wheel's suspension travel is finite and not negative"))
        m_Settings.suspensionTravel = travel;
}

void Wheel::SetSuspension(const SpringDescription& suspension)
{
    if (Accepts(suspension.IsValid(), "a suspension is finite, its spring and damper not negative"))
        m_Settings.suspension = suspension;
}

void Wheel::SetInverseWheelMass(float inverseMass)
{
    if (Accepts(IsNotNegative(inverseMass), "a wheel's inverse mass is finite and not negative"))
        m_Settings.inverseWheelMass = inverseMass;
}

void Wheel::SetLongitudinalTireFunction(const TireFunctionDescription& function)
{
    if (Accepts(function.IsValid(), "a tire function's values are finite"))
        m_Settings.longitudinalTireFunction = function;
}

void Wheel::SetLateralTireFunction(const TireFunctionDescription& function)
{
    if (Accepts(function.IsValid(), "a tire function's values are finite"))
        m_Settings.lateralTireFunction = function;
}

void Wheel::SetMotorTorque(float torque)
{
    if (Accepts(std::isfinite(torque), "a motor torque is finite"))
        m_Settings.motorTorque = torque;
}

void Wheel::SetBrakeTorque(float torque)
{
    if (Accepts(IsNotNegative(torque), "a brake torque is finite and not negative"))
        m_Settings.brakeTorque = torque;
}

void Wheel::SetSteerAngle(float radians)
{
    if (Accepts(std::isfinite(radians), "a steer angle is finite"))
        m_Settings.steerAngle = radians;
}

void Wheel::SetAxleSpeed(float speed)
{
    if (Accepts(std::isfinite(speed), "an axle speed is finite"))
        m_AxleSpeed = speed;
}

// A null ground means the wheel is in the air. The slips and directions are filled in by Grip, so
// between Suspend and Grip they hold their defaults.
Shape* Wheel::GetContact(WheelContact* contact) const
{
    if (contact != nullptr)
        *contact = m_Contact;
    return m_Contact.ground;
}

void Wheel::ForgetGround(const Shape& shape)
{
    // Without this, Grip or a caller of GetContact could follow a pointer to a shape that is gone.
    // The wheel counts as airborne until Suspend finds ground again.
    if (m_Contact.ground == &shape)
        m_Contact = WheelContact();
}

float Wheel::LongitudinalSlip(float slipVelocity, float groundSpeed) const
{
    if ((m_Settings.wheelFlags & kWheelLongitudinalSlipVelocity) != 0)
        return slipVelocity;
    // Slip velocity 1 gives 0.05 at ground speed 20 and 10 at rest, where the floor of 0.1
    // applies.
    return slipVelocity / std::max(std::fabs(groundSpeed), kLowestSlipSpeed);
}

float Wheel::LateralSlip(float sidewaysVelocity, float groundSpeed) const
{
    if ((m_Settings.wheelFlags & kWheelLateralSlipVelocity) != 0)
        return sidewaysVelocity;
    // The second argument is above 0, so the angle stays within a quarter turn either way,
    // whichever way the wheel rolls: 1 sideways at speed 10 gives about 0.1.
    return std::atan2(sidewaysVelocity, std::max(std::fabs(groundSpeed), kLowestSlipSpeed));
}

void Wheel::TurnAxle(float torque, float substep)
{
    // The inverse mass acts as an inverse moment of inertia; at 0 no torque changes the axle's
    // speed.
    m_AxleSpeed += torque * m_Settings.inverseWheelMass * substep;
}

void Wheel::ApplyBrake(float substep)
{
    const float drop = m_Settings.brakeTorque * m_Settings.inverseWheelMass * substep;
    // A brake stops the axle but does not turn it back: with drop 0.5, 0.3 becomes 0 and -3
    // becomes -2.5.
    m_AxleSpeed =
        std::fabs(m_AxleSpeed) <= drop ? 0.0f : m_AxleSpeed - std::copysign(drop, m_AxleSpeed);
}

void Wheel::Suspend(float substep)
{
    if (substep <= 0.0f)
        return;
    // Cleared first, so that the return without ground leaves the wheel in the air.
    m_Contact = WheelContact();
    Actor& actor = m_Shape.GetActor();
    Scene& scene = actor.GetScene();
    const btTransform pose = m_Shape.GetWorldTransform();
    const btVector3 down = -pose.getBasis().getColumn(1);
    GroundRay ray(m_Shape, scene.GetFilter());
    const float radius = m_Settings.radius;
    const float travel = m_Settings.suspensionTravel;
    if (!actor.IsCollisionDisabled())
        scene.RaycastAllShapes(FromBullet(pose.getOrigin()), FromBullet(down), ray, kAllShapes,
                               0xFFFFFFFFu, radius + travel);
    if (ray.ground == nullptr)
        return;
    m_Contact.ground = ray.ground;
    m_Contact.point = ray.hit.point;
    m_Contact.normal = FromBullet(ToBullet(ray.hit.normal).normalized());

    // The suspension pushes along the wheel's up axis, never pulls.
    const WheelOnGround pair = OnGround(actor, *ray.ground, ray.hit.point);
    // With radius 0.5 and travel 0.3, a hit at 0.6 leaves 0.1 of extension and a compression of
    // 0.2; a hit nearer than the radius counts as the full 0.3.
    const float compression = travel - std::min(std::max(0.0f, ray.hit.distance - radius), travel);
    const float closing = pair.RelativeVelocity().dot(down);
    const SpringDescription& suspension = m_Settings.suspension;
    // The spring rests at the share targetValue of the travel: 0.5 of 0.3 rests at compression
    // 0.15, and below that the impulse turns negative.
    const float springImpulse =
        suspension.spring * (compression - suspension.targetValue * travel) * substep;
    // closing is positive while the suspension compresses. The cap keeps a strong damper from
    // reversing that speed within one sub-step.
    const float damperImpulse = ClampSize(suspension.damper * closing * substep,
                                          StoppingImpulse(closing, pair.Denominator(down)));
    const float suspensionImpulse = std::max(0.0f, springImpulse + damperImpulse);
    pair.Push(-down * suspensionImpulse);
    m_Contact.contactForce = suspensionImpulse / substep;
}

void Wheel::Grip(float substep)
{
    if (substep <= 0.0f)
        return;
    // Ahead of the contact test, so the motor also spins a wheel in the air.
    TurnAxle(m_Settings.motorTorque, substep);
    if (m_Contact.ground == nullptr)
    {
        ApplyBrake(substep);
        return;
    }
    const WheelOnGround pair = OnGround(m_Shape.GetActor(), *m_Contact.ground, m_Contact.point);
    const btVector3 normal = ToBullet(m_Contact.normal);
    const btMatrix3x3 frame = m_Shape.GetWorldTransform().getBasis() *
                              btMatrix3x3(btQuaternion(btVector3(0, 1, 0), m_Settings.steerAngle));
    btVector3 longitudinal = frame.getColumn(2) - normal * normal.dot(frame.getColumn(2));
    if (longitudinal.length2() < kSmallestSquaredLength)
        longitudinal = frame.getColumn(0).cross(normal);
    longitudinal.normalize();
    const btVector3 lateral = normal.cross(longitudinal);

    // Rolling: a brake that can hold the axle against the locked tire's force locks it;
    // otherwise it acts in full against the tire, which then drives axle and body towards the
    // same speed.
    const float radius = m_Settings.radius;
    const float inverseMass = m_Settings.inverseWheelMass;
    const float brake = m_Settings.brakeTorque * substep;
    const float groundSpeed = pair.RelativeVelocity().dot(longitudinal);
    const TireFunctionDescription& rolling = m_Settings.longitudinalTireFunction;
    // First tries a locked wheel, whose rim stands still, so the slip is the ground speed
    // reversed.
    float slipVelocity = -groundSpeed;
    float rollingImpulse =
        ClampSize(rolling.Evaluate(LongitudinalSlip(slipVelocity, groundSpeed)) * substep,
                  StoppingImpulse(slipVelocity, pair.Denominator(longitudinal)));
    bool locked = false;
    // The division below needs an inverse mass above 0.
    if (inverseMass > 0.0f && brake > 0.0f)
    {
        // The angular impulse the brake must supply to bring the axle to 0 against the tire. With
        // radius 0.5, rolling impulse -40, axle speed 10 and inverse mass 0.5 it is -20 - 20 =
        // -40: a brake of 50 locks the axle, one of 10 slows it to 5.
        const float holding = rollingImpulse * radius - m_AxleSpeed / inverseMass;
        locked = std::fabs(holding) <= brake;
        m_AxleSpeed = locked ? 0.0f : m_AxleSpeed + std::copysign(brake, holding) * inverseMass;
    }
    if (!locked)
    {
        slipVelocity = m_AxleSpeed * radius - groundSpeed;
        // The impulse changes the axle's speed as well as the body's, so the axle's share joins
        // the denominator: 0.001 + 0.5 * 0.5 * 0.04 = 0.011, and with slip velocity 2.2 the cap is
        // 200.
        rollingImpulse =
            ClampSize(rolling.Evaluate(LongitudinalSlip(slipVelocity, groundSpeed)) * substep,
                      StoppingImpulse(slipVelocity, pair.Denominator(longitudinal) +
                                                        radius * radius * inverseMass));
        // The tire's reaction turns the axle against the push, closing the slip from both sides.
        m_AxleSpeed -= rollingImpulse * radius * inverseMass;
    }
    pair.Push(longitudinal * rollingImpulse);

    // Measured after the rolling push, which may have changed the sideways speed; groundSpeed is
    // still the one from before it.
    const float sideways = pair.RelativeVelocity().dot(lateral);
    const float lateralSlip = LateralSlip(sideways, groundSpeed);
    const float sidewaysImpulse =
        ClampSize(m_Settings.lateralTireFunction.Evaluate(lateralSlip) * substep,
                  StoppingImpulse(sideways, pair.Denominator(lateral)));
    pair.Push(-lateral * sidewaysImpulse);

    m_Contact.longitudinalDirection = FromBullet(longitudinal);
    m_Contact.lateralDirection = FromBullet(lateral);
    m_Contact.longitudinalSlip = LongitudinalSlip(slipVelocity, groundSpeed);
    m_Contact.lateralSlip = lateralSlip;
}
} // namespace physicskit
