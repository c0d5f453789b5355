/*
 * Holds what every joint type shares: the kit joint's lifetime, its bodies, its frames and its
 * break limits. Activation leads to the derived class's Create, whose description
 * FinalizeCreateImpl completes with actors and, where needed, frames; deactivation and destruction
 * release the kit joint. CalculateGlobalHingeSpace turns the stored anchor and axis into a global
 * frame, which SetupAxes then expresses relative to each side. The transforms are the source of
 * these frames, so the actors' poses are fetched from them first.
 */
#include "Runtime/Dynamics/Joint.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Graphics/Transform.h"

#include <cmath>
#include <limits>

namespace
{
// The kit takes the largest finite float where the joint never breaks.
float KitMaximum(float maximum)
{
    // Only positive infinity is replaced; finite limits pass through unchanged.
    return std::isinf(maximum) && maximum > 0.0F ? physicskit::kUnbreakable : maximum;
}

physicskit::Actor* ActorOf(Rigidbody* body)
{
    if (body == nullptr)
        return nullptr;
    // The actor must exist and stand where the transform is before it is joined, because SetupAxes
    // measures the frames from the transforms.
    body->Create(true);
    body->FetchPoseFromTransform();
    return body->GetActor();
}
} // namespace

Vector3f GlobalToLocalUnscaledSpace(const Transform& transform, const Vector3f& point)
{
    // The position is subtracted first because only the difference is turned, as a direction: for
    // an unrotated transform at (1, 0, 0), the point (3, 0, 0) becomes (2, 0, 0).
    return transform.InverseTransformDirection(point - transform.GetPosition());
}

namespace Vektu
{
IMPLEMENT_ABSTRACT_CLASS(Joint)

Joint::Joint(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_Joint(nullptr)
    , m_Anchor(Vector3f::zero)
    , m_Axis(1.0F, 0.0F, 0.0F)
    , m_DidSetupAxes(false)
    , m_BreakForce(std::numeric_limits<float>::infinity())
    , m_BreakTorque(std::numeric_limits<float>::infinity())
{
}

Joint::~Joint()
{
    Cleanup();
}

Transform& Joint::GetTransform() const
{
    return GetGameObject()->GetComponentT<Transform>();
}

void Joint::Reset()
{
    Super::Reset();
    AABB bounds;
    // The default anchor is at the height of the top of the object's bounds: a centre at y 0.5
    // with extent 1 gives (0, 1.5, 0).
    if (GetGameObject() != nullptr && CalculateLocalAABB(*GetGameObject(), &bounds))
        m_Anchor = Vector3f(0.0F, bounds.GetCenter().y + bounds.GetExtent().y, 0.0F);
    else
        m_Anchor = Vector3f::zero;
    m_Axis = Vector3f(1.0F, 0.0F, 0.0F);
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* gameObject = GetGameObject();
    Rigidbody* own = gameObject != nullptr ? gameObject->QueryComponentT<Rigidbody>() : nullptr;
    // A body cannot be joined to itself, so such a connection is dropped. If both are null, the
    // assignment changes nothing.
    if (own == static_cast<Rigidbody*>(m_ConnectedBody))
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActive())
        Create();
    else
        Cleanup();
}

void Joint::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Joint::Cleanup()
{
    if (m_Joint == nullptr)
        return;
    // Released through the joint's own scene. Clearing the pointer makes a second call harmless,
    // as when the destructor follows Deactivate.
    m_Joint->GetScene().ReleaseJoint(*m_Joint);
    m_Joint = nullptr;
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    // The kit takes both limits in one call, so the unchanged torque is passed again.
    if (m_Joint != nullptr)
        m_Joint->SetBreakable(KitMaximum(m_BreakForce), KitMaximum(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_Joint != nullptr)
        m_Joint->SetBreakable(KitMaximum(m_BreakForce), KitMaximum(m_BreakTorque));
}

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    m_ConnectedBody = body;
    if (IsActive())
        Create();
}

void Joint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& transform = GetTransform();
    Vector3f direction = m_Axis;
    // An axis of almost no length has no direction to normalise, so the x axis is used.
    if (SqrMagnitude(direction) < Vector3f::epsilon)
        direction = Vector3f(1.0F, 0.0F, 0.0F);
    anchor = transform.TransformPoint(m_Anchor);
    // The normal is perpendicular to the axis and to the line from the anchor to the origin:
    // anchor (0, 1, 0) and axis (1, 0, 0) give (0, 0, 1).
    Vector3f across = Cross(-m_Anchor, direction);
    OrthoNormalize(&direction, &across);
    axis = transform.TransformDirection(direction);
    normal = transform.TransformDirection(across);
}

// Side 0 always holds the own body's frame, side 1 the connected body's or the world's, whichever
// actors the description's sides get.
void Joint::SetupAxes(physicskit::JointDescription& description, int flags) const
{
    Vector3f anchor, axis, normal;
    CalculateGlobalHingeSpace(anchor, axis, normal);
    const Transform& own = GetTransform();
    Rigidbody* connected = m_ConnectedBody;
    const Transform* other = connected != nullptr && connected->GetGameObject() != nullptr
                                 ? &connected->GetGameObject()->GetComponentT<Transform>()
                                 : nullptr;
    // Bit 2 writes the anchors and bit 1 the axes and normals; 3 writes all. Without a connected
    // body, side 1 keeps the global values.
    if ((flags & 2) != 0)
    {
        description.localAnchor[0] = ToKit(GlobalToLocalUnscaledSpace(own, anchor));
        description.localAnchor[1] =
            ToKit(other != nullptr ? GlobalToLocalUnscaledSpace(*other, anchor) : anchor);
    }
    if ((flags & 1) != 0)
    {
        description.localNormal[0] = ToKit(own.InverseTransformDirection(normal));
        description.localAxis[0] = ToKit(own.InverseTransformDirection(axis));
        description.localAxis[1] =
            ToKit(other != nullptr ? other->InverseTransformDirection(axis) : axis);
        description.localNormal[1] =
            ToKit(other != nullptr ? other->InverseTransformDirection(normal) : normal);
    }
}

bool Joint::FinalizeCreateImpl(physicskit::JointDescription& description, bool swapBodies)
{
    description.maxForce = KitMaximum(m_BreakForce);
    description.maxTorque = KitMaximum(m_BreakTorque);
    description.userData = this;

    GameObject* gameObject = GetGameObject();
    physicskit::Actor* own = ActorOf(gameObject->QueryComponentT<Rigidbody>());
    const int ownSide = swapBodies ? 1 : 0;
    // Noted before the actor is overwritten. A kit joint made for another actor cannot be kept, so
    // a change on either side releases it below.
    const bool changed = description.actors[ownSide] != own;
    description.actors[ownSide] = own;

    Rigidbody* connected = m_ConnectedBody;
    physicskit::Actor* other =
        connected != nullptr && connected->IsActive() ? ActorOf(connected) : nullptr;
    const int otherSide = swapBodies ? 0 : 1;
    if (description.actors[otherSide] != other)
    {
        description.actors[otherSide] = other;
        Cleanup();
    }
    else if (changed)
        Cleanup();

    // A joint that kept both actors also keeps its frames, so moving the bodies does not shift
    // their rest pose. After a Cleanup above m_Joint is null, and the frames are worked out anew
    // from the current transforms.
    if (m_DidSetupAxes && m_Joint != nullptr)
        return false;
    SetupAxes(description, 3);
    m_DidSetupAxes = true;
    return true;
}
} // namespace Vektu
