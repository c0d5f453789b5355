/*
 * Describes a vehicle wheel to the physics kit and passes later changes on to it. Create turns the
 * stored settings into a kit wheel, provided a rigid body is found to carry it. After that, each
 * setter stores its value, converts it and hands it to the wheel that GetWheel returns, then wakes
 * the body so that a sleeping vehicle reacts. Torques, steering and contact data are not stored
 * here but read from and written to the kit wheel directly, so they need a live shape.
 */
#include "Runtime/Dynamics/WheelCollider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_HAS_INIT(WheelCollider)
IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

namespace
{
const char* const kRequiresRigidbody = "WheelCollider requires an attached Rigidbody to function.";
// The scene's second extra material, which has no friction.
const int kFrictionlessMaterialIndex = 2;
// The kit's default wake counter: 20 steps of 0.02 s.
const float kWakeUpCounter = 20.0F * 0.02F;
const float kDefaultWheelRadius = 1.0F;
const float kDefaultSuspensionDistance = 0.1F;
// The share of the radius the suspension travels after a fit to bounds.
const float kSuspensionShare = 0.1F;
// Slip 1 gives the peak of 20000 and slip 2 the tail of 10000, at stiffness 1. The curve's own
// member defaults reach the same forces by another split: 0.02 and 0.01 times 1000000.
const WheelFrictionCurve kDefaultFriction{1.0F, 20000.0F, 2.0F, 10000.0F, 1.0F};

// The values are matched by position, so their order must follow the kit structure's members.
physicskit::TireFunctionDescription ToKit(const WheelFrictionCurve& curve)
{
    return physicskit::TireFunctionDescription{curve.extremumSlip, curve.extremumValue,
                                               curve.asymptoteSlip, curve.asymptoteValue,
                                               curve.stiffnessFactor};
}

physicskit::SpringDescription ToKitSuspension(const JointSpring& spring)
{
    return physicskit::SpringDescription{spring.spring, spring.damper, spring.targetPosition};
}
} // namespace

// Compares exactly, without a tolerance. A field added to the curve must be added here too, or a
// change to it alone would go unnoticed.
bool WheelFrictionCurve::operator!=(const WheelFrictionCurve& other) const
{
    return extremumSlip != other.extremumSlip || extremumValue != other.extremumValue ||
           asymptoteSlip != other.asymptoteSlip || asymptoteValue != other.asymptoteValue ||
           stiffnessFactor != other.stiffnessFactor;
}

WheelCollider::WheelCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Center(Vector3f::zero)
    , m_SuspensionSpring{1.0F, 0.0F, 0.0F}
    , m_Radius(kDefaultWheelRadius)
    , m_SuspensionDistance(kDefaultSuspensionDistance)
    , m_Mass(1.0F)
{
}

void WheelCollider::InitializeClass()
{
    // Lets the game object's transform messages reach the collider; the int they carry is the mask
    // of what changed.
    Vektu::GameObject::RegisterMessageHandler(ClassID(WheelCollider), kTransformChanged,
                                              &OnTransformChanged, ClassID(int));
}

// Writes the fields only, unlike SmartReset, which goes through the setters. AwakeFromLoad is what
// carries the stored values to an existing shape.
void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Radius = kDefaultWheelRadius;
    m_SuspensionDistance = kDefaultSuspensionDistance;
    m_SuspensionSpring = JointSpring{1.0F, 0.0F, 0.0F};
    m_Mass = 1.0F;
    m_ForwardFriction = kDefaultFriction;
    m_SidewaysFriction = kDefaultFriction;
}

void WheelCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (GetGameObject() != nullptr && CalculateLocalAABB(*GetGameObject(), &bounds))
    {
        SetCenter(bounds.GetCenter());
        // The wheel stands upright in the box, so half the height is the radius: a box 1 high
        // gives radius 0.5 and a suspension distance of 0.05.
        SetRadius(bounds.GetExtent().y);
        SetSuspensionDistance(bounds.GetExtent().y * kSuspensionShare);
    }
    else
    {
        SetCenter(Vector3f::zero);
        SetRadius(kDefaultWheelRadius);
        SetSuspensionDistance(kDefaultSuspensionDistance);
    }
    SetForwardFriction(kDefaultFriction);
    SetSidewaysFriction(kDefaultFriction);
}

void WheelCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // Each field is passed to its own setter, which stores the same value again but also
        // converts it, scales it where needed and hands it to the kit. SetMass additionally raises
        // a loaded mass that is too small.
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionDistance(m_SuspensionDistance);
        SetSuspensionSpring(m_SuspensionSpring);
        SetForwardFriction(m_ForwardFriction);
        SetSidewaysFriction(m_SidewaysFriction);
        SetMass(m_Mass);
    }
    Super::AwakeFromLoad(mode);
}

// Create puts the same index in the shape description; the two must agree, or the wheel's material
// would depend on which path set it last.
int WheelCollider::GetMaterialIndex() const
{
    return kFrictionlessMaterialIndex;
}

// --- shape ---------------------------------------------------------------------------------

physicskit::Wheel* WheelCollider::GetWheel() const
{
    return m_Shape != nullptr ? m_Shape->GetWheel() : nullptr;
}

void WheelCollider::WakeActor()
{
    if (m_Shape != nullptr)
        m_Shape->GetActor().WakeUp(kWakeUpCounter);
}

void WheelCollider::Create(const Rigidbody* ignoreRigidbody)
{
    // The old shape goes before the search for a body, so a wheel that finds none ends up without
    // a shape rather than with an outdated one.
    if (m_Shape != nullptr)
        Cleanup();
    physicskit::WheelDescription wheel;
    wheel.radius = GetGlobalRadius();
    wheel.suspensionTravel = GetGlobalSuspensionDistance();
    wheel.suspension = ToKitSuspension(m_SuspensionSpring);
    // The kit takes the inverse mass. The limit is repeated here because loading fills m_Mass
    // without SetMass, and a zero would divide by zero; a mass of 20 gives 0.05.
    wheel.inverseWheelMass = 1.0F / std::max(m_Mass, kMinMass);
    wheel.wheelFlags =
        physicskit::kWheelLateralSlipVelocity | physicskit::kWheelLongitudinalSlipVelocity;
    wheel.longitudinalTireFunction = ToKit(m_ForwardFriction);
    wheel.lateralTireFunction = ToKit(m_SidewaysFriction);
    physicskit::ShapeDescription description;
    description.kind = physicskit::kShapeWheel;
    // Only a pointer is stored, so the local wheel description must stay alive until
    // FinalizeCreate has run.
    description.wheel = &wheel;
    description.materialIndex = kFrictionlessMaterialIndex;
    SetIsTrigger(false);
    // Passes over ignoreRigidbody in the search; FinalizeCreate gets the same argument, so that
    // both work from the same choice of body.
    if (FindNewAttachedRigidbody(ignoreRigidbody) != nullptr)
        FinalizeCreate(description, false, ignoreRigidbody);
    else
        ErrorStringObjectID(kRequiresRigidbody, GetInstanceID());
}

float WheelCollider::GetGlobalRadius() const
{
    // Only the y scale counts, by its size: radius 0.5 under a y scale of -2 gives 1, and a y
    // scale of 0 gives kMinSize. The suspension distance follows the same rule.
    return std::max(std::fabs(m_Radius * GetTransform().GetWorldScaleLossy().y), kMinSize);
}

float WheelCollider::GetGlobalSuspensionDistance() const
{
    return std::max(std::fabs(m_SuspensionDistance * GetTransform().GetWorldScaleLossy().y),
                    kMinSize);
}

void WheelCollider::ScaleChanged()
{
    physicskit::Wheel* wheel = GetWheel();
    if (wheel == nullptr)
        return;
    wheel->SetRadius(GetGlobalRadius());
    wheel->SetSuspensionTravel(GetGlobalSuspensionDistance());
    WakeActor();
}

bool WheelCollider::GetRelativeToParentPositionAndRotation(Transform& self, Transform& parent,
                                                           Matrix4x4f& out)
{
    return GetRelativeToParentPositionAndRotationUtility(self, parent, m_Center, out);
}

void WheelCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

void WheelCollider::TransformChanged(int mask)
{
    if (m_Shape == nullptr)
        return;
    // The pose is renewed whatever the mask says, but radius and travel only when the scale bit is
    // set, as they depend on nothing else in the transform.
    PlaceShape();
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
    WakeActor();
}

// --- settings ------------------------------------------------------------------------------

void WheelCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // Stored first, because placing the shape works from the stored centre. Without a shape the
    // call returns at once and the centre waits for Create.
    TransformChanged(kPositionChanged | kRotationChanged);
}

void WheelCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (physicskit::Wheel* wheel = GetWheel())
    {
        wheel->SetRadius(GetGlobalRadius());
        WakeActor();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    m_SuspensionDistance = distance;
    if (physicskit::Wheel* wheel = GetWheel())
    {
        wheel->SetSuspensionTravel(GetGlobalSuspensionDistance());
        WakeActor();
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    if (physicskit::Wheel* wheel = GetWheel())
    {
        wheel->SetSuspension(ToKitSuspension(spring));
        WakeActor();
    }
}

void WheelCollider::SetMass(float mass)
{
    // The limit applies to the stored mass as well, so GetMass can return more than was passed in,
    // and the division below cannot meet a zero.
    m_Mass = std::max(mass, kMinMass);
    if (physicskit::Wheel* wheel = GetWheel())
    {
        wheel->SetInverseWheelMass(1.0F / m_Mass);
        WakeActor();
    }
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    m_ForwardFriction = curve;
    if (physicskit::Wheel* wheel = GetWheel())
    {
        wheel->SetLongitudinalTireFunction(ToKit(curve));
        WakeActor();
    }
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    m_SidewaysFriction = curve;
    if (physicskit::Wheel* wheel = GetWheel())
    {
        wheel->SetLateralTireFunction(ToKit(curve));
        WakeActor();
    }
}

float WheelCollider::GetMotorTorque() const
{
    const physicskit::Wheel* wheel = GetWheel();
    return wheel != nullptr ? wheel->GetMotorTorque() : 0.0F;
}

// No field keeps the torque: without a wheel the value is dropped, and after the shape is created
// again the caller has to set it anew. Brake torque and steer angle behave the same way.
void WheelCollider::SetMotorTorque(float torque)
{
    if (physicskit::Wheel* wheel = GetWheel())
    {
        wheel->SetMotorTorque(torque);
        WakeActor();
    }
}

float WheelCollider::GetBrakeTorque() const
{
    const physicskit::Wheel* wheel = GetWheel();
    return wheel != nullptr ? wheel->GetBrakeTorque() : 0.0F;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (physicskit::Wheel* wheel = GetWheel())
    {
        wheel->SetBrakeTorque(torque);
        WakeActor();
    }
}

float WheelCollider::GetSteerAngle() const
{
    const physicskit::Wheel* wheel = GetWheel();
    return wheel != nullptr ? Rad2Deg(wheel->GetSteerAngle()) : 0.0F;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (physicskit::Wheel* wheel = GetWheel())
    {
        // The kit works in radians: 90 degrees goes in as about 1.571, and GetSteerAngle converts
        // it back.
        wheel->SetSteerAngle(Deg2Rad(degrees));
        WakeActor();
    }
}

// --- contact -------------------------------------------------------------------------------

bool WheelCollider::IsGrounded() const
{
    const physicskit::Wheel* wheel = GetWheel();
    // Only whether there is a contact matters here, so no structure is passed to be filled.
    return wheel != nullptr && wheel->GetContact(nullptr) != nullptr;
}

float WheelCollider::GetRpm() const
{
    const physicskit::Wheel* wheel = GetWheel();
    if (wheel == nullptr)
        return 0.0F;
    // Radians per second, divided by a full turn of two pi and multiplied by 60: an axle speed of
    // 10 gives about 95.5.
    return static_cast<float>(static_cast<double>(wheel->GetAxleSpeed()) / 6.2831854820251465 *
                              60.0);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    const physicskit::Wheel* wheel = GetWheel();
    physicskit::WheelContact contact;
    // Both failures return before the first write to hit, so a caller's earlier values survive a
    // false result.
    if (wheel == nullptr || wheel->GetContact(&contact) == nullptr)
        return false;
    hit.point = FromKit(contact.point);
    hit.normal = FromKit(contact.normal);
    hit.forwardDir = FromKit(contact.longitudinalDirection);
    hit.sidewaysDir = FromKit(contact.lateralDirection);
    hit.force = contact.contactForce;
    hit.forwardSlip = contact.longitudinalSlip;
    hit.sidewaysSlip = contact.lateralSlip;
    // Relies on the ground shape's user data being a Collider pointer; the cast from an untyped
    // pointer cannot check it. The hit only refers to that collider and does not own it.
    hit.collider = static_cast<Collider*>(contact.ground->GetUserData());
    return true;
}
