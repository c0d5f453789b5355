/*
 * Ties a game object's rigidbody to an actor in the physics kit, keeping stored settings,
 * transform and actor in step. AwakeFromLoad creates the actor, pushes the settings, takes the
 * pose from the transform and lists the body with the manager; Deactivate moves the actor to the
 * inactive scene. Mass, drag, gravity and the like have a member that outlives the actor, while
 * velocities, sleep limits and center of mass live in the actor alone, and setting them without
 * one does nothing. m_TransformDrivesPose notes whether a kinematic body's pose last came from its
 * transform or from a call.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/InterpolationInfo.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_CLASS_HAS_INIT(Rigidbody)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

namespace
{
const float kDefaultAngularDrag = 0.05F;
const float kDefaultMass = 1.0F;
const char kMassNotFinite[] = "A rigidbody's mass must be a finite number";
// A sweep of unlimited distance goes this far.
const float kLongestSweep = 1000000.0F;
// The transform-changed bit of a change made by an animation that animates physics.
const int kAnimatePhysicsChange = 0x10;
// Colliders of one body gathered on the stack when there are no more of them.
const int kCollidersOnStack = 64;

// The cast goes through Object first: a void pointer may only be turned back into the type it was
// made from, and the receiver is taken to be an Object pointer.
Rigidbody& BodyOf(void* receiver)
{
    return *static_cast<Rigidbody*>(static_cast<Object*>(receiver));
}

Collider* ColliderOf(const physicskit::Shape& shape)
{
    return static_cast<Collider*>(shape.GetUserData());
}

// False for NaN and infinity as well as for small masses. A mass equal to kMinimumMass also fails,
// which does no harm because callers then put kMinimumMass in its place.
bool IsStoredMass(float mass)
{
    return std::isfinite(mass) && mass > Rigidbody::kMinimumMass;
}

float StoredDrag(float drag, float defaultDrag)
{
    // The finite test has to come first: std::max(NaN, 0) gives back NaN and an infinity would
    // pass unchanged. A drag of -2 becomes 0, NaN becomes the default.
    if (!std::isfinite(drag))
        return defaultDrag;
    return std::max(drag, 0.0F);
}

bool IsInterpolationMode(int mode)
{
    return mode >= kNoInterpolation && mode <= kExtrapolate;
}

bool IsCollisionDetectionMode(int mode)
{
    return mode >= 0 && mode <= 2;
}
} // namespace

// No actor is made here; Create does that later. Until then the members hold the settings and the
// getters answer from them or from fixed defaults.
Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_SortedNode(this)
    , m_Actor(nullptr)
    , m_Mass(kDefaultMass)
    , m_Drag(0.0F)
    , m_AngularDrag(kDefaultAngularDrag)
    , m_ActiveScene(false)
    , m_ImplicitMassDistribution(true)
    , m_UseGravity(true)
    , m_IsKinematic(false)
    , m_Constraints(0)
    , m_CollisionDetection(0)
    , m_AppliedCollisionDetection(0)
    , m_Interpolate(kNoInterpolation)
    , m_TransformDrivesPose(0)
    , m_InterpolationInfo(nullptr)
{
}

// The colliders lose their shapes together with the actor but are not recreated, since there is no
// body left for them to join.
Rigidbody::~Rigidbody()
{
    CleanupInternal(false);
    m_SortedNode.RemoveFromList();
}

void Rigidbody::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(Rigidbody), kTransformChanged,
                                              &Rigidbody::OnTransformChanged, ClassID(int));
}

void Rigidbody::OnTransformChanged(void* receiver, int, MessageData& data)
{
    BodyOf(receiver).TransformChanged(data.GetData<int>());
}

Transform& Rigidbody::GetTransform() const
{
    return GetGameObject()->GetComponentT<Transform>();
}

// --- stored values -------------------------------------------------------------------------

void Rigidbody::SanitizeStoredValues()
{
    // Non-finite masses are handled before the minimum, because IsStoredMass rejects them too and
    // would turn them into kMinimumMass without a message. So NaN ends as 1 with an error, while 0
    // or -3 ends as kMinimumMass silently.
    if (!std::isfinite(m_Mass))
    {
        ErrorStringObjectID(kMassNotFinite, GetInstanceID());
        m_Mass = kDefaultMass;
    }
    if (!IsStoredMass(m_Mass))
        m_Mass = kMinimumMass;
    m_Drag = StoredDrag(m_Drag, 0.0F);
    m_AngularDrag = StoredDrag(m_AngularDrag, kDefaultAngularDrag);
    if (!IsInterpolationMode(m_Interpolate))
        m_Interpolate = kNoInterpolation;
    // Bits outside the mask are dropped, as the constraints are later handed to the kit as body
    // flags and a stray bit would switch on some other flag.
    m_Constraints &= kConstraintMask;
    if (!IsCollisionDetectionMode(m_CollisionDetection))
        m_CollisionDetection = 0;
}

void Rigidbody::Reset()
{
    Super::Reset();
    // With an actor the setters are used so that the kit's copy changes along with the member;
    // without one there is only the member to write.
    if (m_Actor != nullptr)
    {
        SetMass(kDefaultMass);
        SetAngularDrag(kDefaultAngularDrag);
        SetDrag(0.0F);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = kDefaultMass;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_AngularDrag = kDefaultAngularDrag;
        m_Drag = 0.0F;
        m_UseGravity = true;
        m_CollisionDetection = 0;
        m_AppliedCollisionDetection = 0;
    }
    m_Interpolate = kNoInterpolation;
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    SanitizeStoredValues();
}

// --- the actor -----------------------------------------------------------------------------

void Rigidbody::FillNewBody(physicskit::BodyDescription& body) const
{
    // The actor is created before it has shapes to derive an inertia from, so it starts with a
    // unit tensor. UpdateMassDistribution uses the same value for a body without shapes that carry
    // mass.
    body.massSpaceInertia = physicskit::Vec3{1.0F, 1.0F, 1.0F};
    // The values are bounded again here, so the kit gets usable numbers even when the members have
    // not been through SanitizeStoredValues.
    body.mass = IsStoredMass(m_Mass) ? m_Mass : kMinimumMass;
    body.linearDamping = StoredDrag(m_Drag, 0.0F);
    body.angularDamping = StoredDrag(m_AngularDrag, kDefaultAngularDrag);
    if (!m_UseGravity)
        body.flags |= physicskit::kBodyDisableGravity;
    if (m_IsKinematic)
        body.flags |= physicskit::kBodyKinematic;
    // The constraint bits are the kit's own body flag bits, with no translation between them.
    // SetConstraints and GetConstraints rely on the same match.
    body.flags |= static_cast<uint32_t>(m_Constraints & kConstraintMask);
}

void Rigidbody::Create(bool activate)
{
    // Nothing to do when the actor already sits in the wanted scene. Otherwise the actor is
    // released and a new one made in the other scene, so actor pointers held from before this call
    // are no longer valid.
    if (m_Actor != nullptr && m_ActiveScene == activate)
        return;
    physicskit::Scene* scene = activate ? GetDynamicsScene() : GetInactiveDynamicsScene();
    // Checked before the old actor is touched, so a missing scene leaves the body as it was.
    if (scene == nullptr)
        return;
    physicskit::BodyDescription body;
    body.wakeUpCounter = kWakeUpCounter;
    if (const PhysicsManager* manager = GetPhysicsManagerPtr())
        body.solverIterationCount = manager->GetSolverIterationCount();
    if (m_Actor != nullptr)
    {
        // The state must be saved before CleanupInternal releases the actor. Taking it from the
        // actor and not from the members carries over what only the kit knows.
        m_Actor->SaveBodyToDescription(&body);
        CleanupInternal(true);
    }
    else
        FillNewBody(body);
    physicskit::ActorDescription description;
    description.body = &body;
    description.userData = this;
    m_Actor = scene->CreateActor(description);
    m_ActiveScene = activate;
    // The actor description carries no contact report group, so a new actor gets its group from
    // the messages the game object supports. This needs m_Actor to be set already.
    if (m_Actor != nullptr && activate)
        SupportedMessagesDidChange(GetGameObject()->GetSupportedMessagesRecalculate());
    // CleanupInternal deleted the interpolation record of the old actor; this makes a new one if
    // the body is active and still wants it.
    UpdateInterpolationNode();
}

void Rigidbody::CleanupInternal(bool recreateColliders)
{
    if (m_Actor != nullptr)
    {
        // The local pointer keeps the actor reachable for the release below after m_Actor has been
        // cleared.
        physicskit::Actor* actor = m_Actor;
        const int count = actor->GetShapeCount();
        Collider* onStack[kCollidersOnStack];
        std::vector<Collider*> onHeap;
        Collider** colliders = onStack;
        if (count > kCollidersOnStack)
        {
            onHeap.resize(static_cast<size_t>(count));
            colliders = onHeap.data();
        }
        // The colliders are copied out first because their Cleanup gives up shapes, which would
        // shift the actor's shape list under an index still walking it.
        for (int i = 0; i < count; ++i)
            colliders[i] = ColliderOf(*actor->GetShape(i));
        // Without the actor the colliders' releases do not weigh a body that is going away.
        m_Actor = nullptr;
        for (int i = 0; i < count; ++i)
            colliders[i]->Cleanup();
        actor->GetScene().ReleaseActor(*actor);
        if (recreateColliders)
            for (int i = 0; i < count; ++i)
                colliders[i]->RecreateCollider(this);
        if (m_InterpolationInfo != nullptr)
        {
            // The record is a node of the manager's list, so it is unlinked before it is deleted;
            // otherwise the list would keep a dangling node.
            m_InterpolationInfo->RemoveFromList();
            delete m_InterpolationInfo;
            m_InterpolationInfo = nullptr;
        }
        // With the shapes gone nothing uses the earlier mode any more, so the stored one counts as
        // applied.
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    m_SortedNode.RemoveFromList();
}

void Rigidbody::UpdateMassDistribution()
{
    // Once a script has set the center of mass or the inertia, the flag is false and the
    // distribution is left alone.
    if (!m_ImplicitMassDistribution || m_Actor == nullptr)
        return;
    for (int i = 0; i < m_Actor->GetShapeCount(); ++i)
    {
        const physicskit::Shape& shape = *m_Actor->GetShape(i);
        const Collider* collider = ColliderOf(shape);
        // One shape that carries mass is enough to let the kit compute the distribution. Triggers
        // and raycast colliders do not count; a shape without a collider does.
        if (!shape.IsTrigger() &&
            (collider == nullptr || collider->GetClassID() != ClassID(RaycastCollider)))
        {
            // A density of 0 with a given mass makes the kit scale the shapes' distribution to
            // m_Mass. SetDensity uses the same call the other way round, with a density and a mass
            // of 0.
            m_Actor->UpdateMassFromShapes(0.0F, m_Mass);
            return;
        }
    }
    // No shape carries mass, so there is nothing to compute from: the mass is set directly, with
    // its center at the body's origin and a unit inertia.
    m_Actor->SetMass(m_Mass);
    m_Actor->SetCMassOffsetLocalPosition(physicskit::Vec3());
    m_Actor->SetMassSpaceInertiaTensor(physicskit::Vec3{1.0F, 1.0F, 1.0F});
}

// --- life ----------------------------------------------------------------------------------

void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Create(IsActive());
    // After a load from disk the new actor has just been filled from the members by FillNewBody.
    // In other cases the actor may have existed already while the members changed, so each setting
    // is pushed again through its setter.
    if ((mode & kDidLoadFromDisk) == 0)
    {
        // This has to run before FetchPoseFromTransform: it clears m_TransformDrivesPose, which
        // the fetch sets again for a kinematic body, and the fetch asks the actor whether it is
        // kinematic.
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationNode();
    if (IsActive())
        FetchPoseFromTransform();
    if (!m_IsKinematic)
        m_TransformDrivesPose = 0;
    if ((mode & kActivateAwakeFromLoad) != 0)
    {
        // The message needs no value; it asks the colliders that receive it to build their shapes
        // again now that the body is active.
        MessageData none;
        GetTransform().BroadcastMessageAny(kForceRecreateCollider, none);
    }
    // Comes last because Create may have replaced the actor, and CleanupInternal takes the body
    // out of the sorted list when it does.
    UpdateSortedBody();
}

void Rigidbody::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // The actor moves to the inactive scene so that its state survives until the next activation.
    // When the game object is being destroyed the move would be wasted, as the destructor releases
    // the actor.
    if (operation != kDeactivateForGameObjectDestroy)
        Create(false);
    m_SortedNode.RemoveFromList();
}

void Rigidbody::SupportedMessagesDidChange(int mask)
{
    if (m_Actor != nullptr)
        m_Actor->SetGroup(ContactReportGroup(mask));
}

void Rigidbody::UpdateInterpolationNode()
{
    // A record exists exactly while all three conditions hold, apart from the case of no manager.
    // The body owns it, so each change to one of them has to be followed by a call of this method,
    // as Create and SetInterpolation do.
    const bool wanted = m_Interpolate != kNoInterpolation && m_ActiveScene && m_Actor != nullptr;
    if (wanted && m_InterpolationInfo == nullptr)
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager == nullptr)
            return;
        m_InterpolationInfo = new InterpolationInfo();
        m_InterpolationInfo->body = this;
        manager->GetInterpolatedBodies().push_back(*m_InterpolationInfo);
    }
    else if (!wanted && m_InterpolationInfo != nullptr)
    {
        m_InterpolationInfo->RemoveFromList();
        delete m_InterpolationInfo;
        m_InterpolationInfo = nullptr;
    }
}

void Rigidbody::UpdateSortedBody()
{
    // Unlinked first, so a repeated call moves the node to the list for the current depth and
    // cannot enter it twice. A body that is inactive or has no actor stays out.
    m_SortedNode.RemoveFromList();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_ActiveScene && m_Actor != nullptr && manager != nullptr)
        manager->AddBody(GetTransformDepth(GetTransform()), m_SortedNode);
}

// --- transform and actor -------------------------------------------------------------------

void Rigidbody::FetchPoseFromTransform()
{
    if (m_Actor == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetTransform().GetPositionAndRotation(position, rotation);
    // The rotation is normalized because the kit works with unit quaternions, and one read through
    // a transform hierarchy may have drifted from unit length.
    const physicskit::Pose pose{ToKit(position), ToKit(NormalizeSafe(rotation))};
    m_Actor->SetGlobalPose(pose);
    if (m_Actor->IsKinematic())
    {
        // A kinematic body also gets the pose as its move target, so that an older target does not
        // pull it away again.
        m_Actor->MoveGlobalPose(pose);
        m_TransformDrivesPose = 1;
    }
}

void Rigidbody::SuspendInterpolation()
{
    if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->disabled = 1;
}

void Rigidbody::TransformChanged(int mask)
{
    if (m_Actor == nullptr)
        return;
    const bool kinematic = m_Actor->IsKinematic();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // While the manager has transform messages disabled, an awake dynamic body ignores the change
    // and keeps the simulation's pose. Kinematic and sleeping bodies still follow their transform.
    if (manager != nullptr && !manager->IsTransformMessageEnabled() && !kinematic &&
        !m_Actor->IsSleeping())
        return;
    // A change of scale counts as a change of both, even when neither of the other bits is set.
    // The three cases exclude each other, so an unchanged position or rotation is not written to
    // the actor.
    const bool both = ((mask & kPositionChanged) != 0 && (mask & kRotationChanged) != 0) ||
                      (mask & kScaleChanged) != 0;
    const bool rotationOnly = !both && (mask & kRotationChanged) != 0;
    const bool positionOnly = !both && !rotationOnly && (mask & kPositionChanged) != 0;
    if (!both && !rotationOnly && !positionOnly)
        return;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    GetTransform().GetPositionAndRotation(worldPosition, worldRotation);
    const physicskit::Vec3 position = ToKit(worldPosition);
    const physicskit::Quat rotation = ToKit(NormalizeSafe(worldRotation));
    const auto teleport = [&]()
    {
        if (both)
            m_Actor->SetGlobalPose(physicskit::Pose{position, rotation});
        else if (rotationOnly)
            m_Actor->SetGlobalOrientation(rotation);
        else
            m_Actor->SetGlobalPosition(position);
    };
    if (!kinematic)
    {
        teleport();
        // The jump did not come from the simulation, so interpolating between the old pose and the
        // new one would show a movement that never took place.
        SuspendInterpolation();
        return;
    }
    // An animation that animates physics only sets the move target, so the kinematic body travels
    // there in the simulation and can push what it meets. Other changes place the body at once and
    // then set the same target.
    if ((mask & kAnimatePhysicsChange) == 0)
        teleport();
    if (both)
        m_Actor->MoveGlobalPose(physicskit::Pose{position, rotation});
    else if (rotationOnly)
        m_Actor->MoveGlobalOrientation(rotation);
    else
        m_Actor->MoveGlobalPosition(position);
    m_TransformDrivesPose = 1;
}

// --- settings ------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass)
{
    // A bad value is refused and the old mass kept, unlike a finite one that is too small, which
    // is raised to kMinimumMass.
    if (!std::isfinite(mass))
    {
        ErrorStringObjectID(kMassNotFinite, GetInstanceID());
        return;
    }
    m_Mass = IsStoredMass(mass) ? mass : kMinimumMass;
    if (m_Actor == nullptr)
        return;
    // An implicit distribution has to be computed anew, as the inertia depends on the mass. One
    // set by a script stays, and just the mass changes.
    if (m_ImplicitMassDistribution)
        UpdateMassDistribution();
    else
        m_Actor->SetMass(m_Mass);
}

float Rigidbody::GetMass() const
{
    // The actor's value comes first because SetDensity changes the mass there without writing
    // m_Mass.
    return m_Actor != nullptr ? m_Actor->GetMass() : m_Mass;
}

void Rigidbody::SetDensity(float density)
{
    if (m_Actor == nullptr)
        return;
    if (!std::isfinite(density) || density <= 0.0F)
    {
        ErrorStringObjectID("A rigidbody's density must be a positive number", GetInstanceID());
        return;
    }
    m_Actor->UpdateMassFromShapes(density, 0.0F);
}

void Rigidbody::SetDrag(float drag)
{
    if (!std::isfinite(drag))
    {
        ErrorStringObjectID("A rigidbody's drag must be a finite number", GetInstanceID());
        return;
    }
    m_Drag = std::max(drag, 0.0F);
    if (m_Actor != nullptr)
        m_Actor->SetLinearDamping(m_Drag);
}

float Rigidbody::GetDrag() const
{
    return m_Actor != nullptr ? m_Actor->GetLinearDamping() : m_Drag;
}

void Rigidbody::SetAngularDrag(float drag)
{
    if (!std::isfinite(drag))
    {
        ErrorStringObjectID("A rigidbody's angular drag must be a finite number", GetInstanceID());
        return;
    }
    m_AngularDrag = std::max(drag, 0.0F);
    if (m_Actor != nullptr)
        m_Actor->SetAngularDamping(m_AngularDrag);
}

float Rigidbody::GetAngularDrag() const
{
    return m_Actor != nullptr ? m_Actor->GetAngularDamping() : m_AngularDrag;
}

void Rigidbody::SetUseGravity(bool use)
{
    if (m_Actor != nullptr)
    {
        if (use)
        {
            m_Actor->ClearBodyFlag(physicskit::kBodyDisableGravity);
            // A sleeping body is not simulated and would hang in place when gravity comes back, so
            // it is woken. Switching gravity off needs no wake.
            m_Actor->WakeUp(kWakeUpCounter);
        }
        else
            m_Actor->RaiseBodyFlag(physicskit::kBodyDisableGravity);
    }
    m_UseGravity = use;
}

bool Rigidbody::GetUseGravity() const
{
    if (m_Actor == nullptr)
        return m_UseGravity;
    return (m_Actor->GetBodyFlags() & physicskit::kBodyDisableGravity) == 0;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_Actor != nullptr)
    {
        if (kinematic)
            m_Actor->RaiseBodyFlag(physicskit::kBodyKinematic);
        else
            m_Actor->ClearBodyFlag(physicskit::kBodyKinematic);
    }
    m_IsKinematic = kinematic;
    UpdateInterpolationNode();
    // The change of mode ends the transform's hold on the pose until FetchPoseFromTransform or
    // TransformChanged sets it again.
    m_TransformDrivesPose = 0;
}

bool Rigidbody::GetIsKinematic() const
{
    return m_Actor != nullptr ? m_Actor->IsKinematic() : m_IsKinematic;
}

void Rigidbody::SetConstraints(int constraints)
{
    const int applied = constraints & kConstraintMask;
    if (m_Actor != nullptr)
    {
        // Raising a flag only adds bits, so the old constraints are cleared first; otherwise going
        // from one frozen axis to another would leave both frozen.
        m_Actor->ClearBodyFlag(kConstraintMask);
        m_Actor->RaiseBodyFlag(static_cast<uint32_t>(applied));
    }
    m_Constraints = applied;
}

int Rigidbody::GetConstraints() const
{
    if (m_Actor == nullptr)
        return m_Constraints;
    return static_cast<int>(m_Actor->GetBodyFlags()) & kConstraintMask;
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    const int constraints = GetConstraints();
    // The other constraint bits are kept, so frozen positions survive a change of the rotation.
    SetConstraints(freeze ? constraints | kFreezeRotation : constraints & ~kFreezeRotation);
}

bool Rigidbody::GetFreezeRotation() const
{
    // Every bit of kFreezeRotation has to be set; a body with just part of them frozen reports
    // false.
    return (GetConstraints() & kFreezeRotation) == kFreezeRotation;
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    if (!IsCollisionDetectionMode(mode))
    {
        ErrorStringObjectID(Format("Collision detection mode %d is not known", mode),
                            GetInstanceID());
        return;
    }
    // The comparison is with the applied mode because AwakeFromLoad passes m_CollisionDetection
    // itself, and comparing with that member would never see a change.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    // The colliders are gathered before the first ReCreate, since recreating one replaces its
    // shape in the actor's list while the loop would still be reading it.
    std::vector<Collider*> colliders;
    for (int i = 0; i < m_Actor->GetShapeCount(); ++i)
        colliders.push_back(ColliderOf(*m_Actor->GetShape(i)));
    for (Collider* collider : colliders)
        collider->ReCreate();
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation mode)
{
    m_Interpolate = static_cast<uint8_t>(IsInterpolationMode(mode) ? mode : kNoInterpolation);
    UpdateInterpolationNode();
}

// --- motion --------------------------------------------------------------------------------

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetLinearVelocity(ToKit(velocity));
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetLinearVelocity()) : Vector3f::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetAngularVelocity(ToKit(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetAngularVelocity()) : Vector3f::zero;
}

void Rigidbody::SetMaxAngularVelocity(float maximum)
{
    if (m_Actor != nullptr)
        m_Actor->SetMaxAngularVelocity(maximum);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetMaxAngularVelocity() : 0.0F;
}

void Rigidbody::SetSolverIterationCount(int count)
{
    // At least one iteration is kept: a count of 0 or -4 becomes 1.
    if (m_Actor != nullptr)
        m_Actor->SetSolverIterationCount(std::max(count, 1));
}

int Rigidbody::GetSolverIterationCount() const
{
    return m_Actor != nullptr ? m_Actor->GetSolverIterationCount() : 0;
}

void Rigidbody::SetSleepVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetSleepLinearVelocity(velocity);
}

float Rigidbody::GetSleepVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetSleepLinearVelocity() : 0.0F;
}

void Rigidbody::SetSleepAngularVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetSleepAngularVelocity(velocity);
}

float Rigidbody::GetSleepAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetSleepAngularVelocity() : 0.0F;
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (m_Actor == nullptr)
        return;
    m_Actor->SetCMassOffsetLocalPosition(ToKit(center));
    // From here on UpdateMassDistribution returns early, so a later change of mass or shapes does
    // not move the center a script has chosen. The two inertia setters clear the flag for the same
    // reason.
    m_ImplicitMassDistribution = false;
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetCMassLocalPose().position) : Vector3f::zero;
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    if (m_Actor == nullptr)
        return GetTransform().GetPosition();
    return FromKit(m_Actor->GetCMassGlobalPosition());
}

void Rigidbody::SetInertiaTensor(const Vector3f& inertia)
{
    if (m_Actor == nullptr)
        return;
    m_ImplicitMassDistribution = false;
    m_Actor->SetMassSpaceInertiaTensor(ToKit(inertia));
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetMassSpaceInertiaTensor()) : Vector3f::zero;
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    m_ImplicitMassDistribution = false;
    m_Actor->SetCMassOffsetLocalOrientation(ToKit(NormalizeSafe(rotation)));
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    if (m_Actor == nullptr)
        return Quaternionf::identity;
    return FromKit(m_Actor->GetCMassLocalPose().rotation);
}

// --- poses ---------------------------------------------------------------------------------

Vector3f Rigidbody::GetPosition() const
{
    if (m_Actor == nullptr)
        return GetTransform().GetPosition();
    // This is the simulation's pose, which can differ from the transform's while the transform
    // shows an interpolated one.
    return FromKit(m_Actor->GetGlobalPose().position);
}

Quaternionf Rigidbody::GetRotation() const
{
    if (m_Actor == nullptr)
        return GetTransform().GetRotation();
    return FromKit(m_Actor->GetGlobalPose().rotation);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (m_Actor->IsKinematic())
    {
        // The body is placed and its target set to the same point, so that a target from an
        // earlier MovePosition does not carry it off again. The pose now comes from the call and
        // no longer from the transform.
        m_Actor->SetGlobalPosition(ToKit(position));
        m_Actor->MoveGlobalPosition(ToKit(position));
        m_TransformDrivesPose = 0;
        return;
    }
    // A dynamic body jumps, so interpolation is suspended to keep it from being drawn on the way
    // between the two places.
    SuspendInterpolation();
    m_Actor->SetGlobalPosition(ToKit(position));
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    const physicskit::Quat kitRotation = ToKit(NormalizeSafe(rotation));
    if (m_Actor->IsKinematic())
    {
        m_Actor->SetGlobalOrientation(kitRotation);
        m_Actor->MoveGlobalOrientation(kitRotation);
        m_TransformDrivesPose = 0;
        return;
    }
    SuspendInterpolation();
    m_Actor->SetGlobalOrientation(kitRotation);
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (m_Actor->IsKinematic())
    {
        // Unlike SetPosition this sets the target alone, so a kinematic body travels to the point.
        // A dynamic one is placed at once, but its interpolation goes on and smooths the change.
        m_Actor->MoveGlobalPosition(ToKit(position));
        m_TransformDrivesPose = 0;
    }
    else
        m_Actor->SetGlobalPosition(ToKit(position));
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    const physicskit::Quat kitRotation = ToKit(NormalizeSafe(rotation));
    if (m_Actor->IsKinematic())
    {
        m_Actor->MoveGlobalOrientation(kitRotation);
        m_TransformDrivesPose = 0;
    }
    else
        m_Actor->SetGlobalOrientation(kitRotation);
}

// --- forces --------------------------------------------------------------------------------

bool Rigidbody::IsPushable() const
{
    // Every force method asks this first, so forces on a kinematic body or on one without an actor
    // are dropped without a message.
    return m_Actor != nullptr && !m_Actor->IsKinematic();
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // The mode is cast unchecked, here and in the other force methods, so callers must pass a
    // value of the kit's ForceMode.
    if (IsPushable())
        m_Actor->AddForce(ToKit(force), static_cast<physicskit::ForceMode>(mode));
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (IsPushable())
        m_Actor->AddLocalForce(ToKit(force), static_cast<physicskit::ForceMode>(mode));
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (IsPushable())
        m_Actor->AddTorque(ToKit(torque), static_cast<physicskit::ForceMode>(mode));
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (IsPushable())
        m_Actor->AddLocalTorque(ToKit(torque), static_cast<physicskit::ForceMode>(mode));
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (IsPushable())
        m_Actor->AddForceAtPos(ToKit(force), ToKit(position),
                               static_cast<physicskit::ForceMode>(mode));
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius,
                                  float upwardsModifier, int mode)
{
    // Lowering the point the push comes from tilts the push upwards. With the explosion at the
    // origin, a modifier of 2 and the closest point at (3, 0, 0), the direction is (3, 2, 0)
    // before it is normalized.
    const Vector3f modified(position.x, position.y - upwardsModifier, position.z);
    Vector3f closest;
    float squaredDistance = 0.0F;
    if (upwardsModifier != 0.0F)
    {
        Vector3f unused;
        // The distance is measured from the real position and the point of attack from the lowered
        // one, so the modifier changes the direction but not the falloff.
        ClosestPointOnBounds(position, unused, squaredDistance);
        float unusedDistance = 0.0F;
        ClosestPointOnBounds(modified, closest, unusedDistance);
    }
    else
        ClosestPointOnBounds(position, closest, squaredDistance);
    float falloff = 1.0F;
    // The force fades linearly to 0 at the radius: a squared distance of 9 with radius 10 leaves 1
    // - 3 / 10 = 0.7 of it. A radius of about zero means no falloff, and also avoids the division.
    if (radius > Vector3f::epsilon)
        falloff = 1.0F - std::clamp(std::sqrt(squaredDistance) / radius, 0.0F, 1.0F);
    Vector3f direction = closest - modified;
    const float length = Magnitude(direction);
    // When the closest point coincides with the source there is no direction to normalize, so the
    // body is pushed straight up.
    direction = length > Vector3f::epsilon ? direction / length : Vector3f::yAxis;
    AddForceAtPosition(direction * (force * falloff), closest, mode);
}

void Rigidbody::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest,
                                     float& squaredDistance) const
{
    // With no shapes there are no bounds to search, and the center of mass stands in for them, or
    // the transform's position when there is no actor.
    if (m_Actor == nullptr || m_Actor->GetShapeCount() == 0)
    {
        closest = GetWorldCenterOfMass();
        squaredDistance = SqrMagnitude(closest - point);
        return;
    }
    // Starting at infinity lets the first shape win whatever its distance. The comparison below is
    // strict, so of two equally near shapes the earlier one is kept.
    squaredDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < m_Actor->GetShapeCount(); ++i)
    {
        const physicskit::Bounds bounds = m_Actor->GetShape(i)->GetWorldBounds();
        const Vector3f min = FromKit(bounds.min);
        const Vector3f max = FromKit(bounds.max);
        Vector3f candidate;
        float candidateDistance = 0.0F;
        // AABB takes a center and half sizes, while the kit gives corners: 2 to 6 on an axis
        // becomes center 4 and extent 2.
        CalculateClosestPoint(point, AABB((min + max) * 0.5F, (max - min) * 0.5F), candidate,
                              candidateDistance);
        if (candidateDistance < squaredDistance)
        {
            closest = candidate;
            squaredDistance = candidateDistance;
        }
    }
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetPointVelocity(ToKit(worldPoint)))
                              : Vector3f::zero;
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& localPoint) const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetLocalPointVelocity(ToKit(localPoint)))
                              : Vector3f::zero;
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->PutToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        m_Actor->WakeUp(kWakeUpCounter);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->IsSleeping();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    // The flag lives in the actor alone, so a call without one is lost and GetDetectCollisions
    // goes on answering true.
    if (m_Actor == nullptr)
        return;
    if (detect)
        m_Actor->ClearActorFlag(physicskit::kActorDisableCollision);
    else
        m_Actor->RaiseActorFlag(physicskit::kActorDisableCollision);
}

bool Rigidbody::GetDetectCollisions() const
{
    return m_Actor == nullptr || !m_Actor->IsCollisionDisabled();
}

void Rigidbody::SetUseConeFriction(bool use)
{
    if (m_Actor == nullptr)
        return;
    if (use)
        m_Actor->ClearActorFlag(physicskit::kActorForceConeFriction);
    else
        m_Actor->RaiseActorFlag(physicskit::kActorForceConeFriction);
}

bool Rigidbody::GetUseConeFriction() const
{
    return m_Actor == nullptr || (m_Actor->GetFlags() & physicskit::kActorForceConeFriction) == 0;
}

// --- sweeps --------------------------------------------------------------------------------

namespace
{
float SweptDistance(float distance)
{
    // An infinite distance times a zero component of the direction would be NaN, so it is cut to a
    // finite length. Callers use the same function when they scale the hits.
    return distance == std::numeric_limits<float>::infinity() ? kLongestSweep : distance;
}

} // namespace

int Rigidbody::SweepActor(const Vector3f& direction, float distance, uint32_t flags,
                          physicskit::SweepHit* hits, int capacity)
{
    if (m_Actor == nullptr)
        return 0;
    // The direction's length multiplies the motion, so it has to be a unit vector for hit
    // distances to be in world units.
    return m_Actor->LinearSweep(ToKit(direction * SweptDistance(distance)), flags, hits, capacity);
}

bool Rigidbody::SweepTest(const Vector3f& direction, float distance, RaycastHit& hit)
{
    physicskit::SweepHit kitHit;
    // With room for one hit and no kSweepAllHits flag, the kit reports at most one. When it
    // reports none, the caller's hit stays untouched.
    if (SweepActor(direction, distance, physicskit::kSweepStatics | physicskit::kSweepDynamics,
                   &kitHit, 1) == 0)
        return false;
    KitToRaycastHit(kitHit, SweptDistance(distance), hit);
    return true;
}

const std::vector<RaycastHit>& Rigidbody::SweepTestAll(const Vector3f& direction, float distance)
{
    // The list is shared by all bodies and refilled by each call, so the returned reference holds
    // its hits only until the next SweepTestAll on any body. Callers who need them longer must
    // copy them.
    static std::vector<RaycastHit> hits;
    physicskit::SweepHit kitHits[physicskit::kMaxSweepHits];
    const int count = SweepActor(direction, distance,
                                 physicskit::kSweepStatics | physicskit::kSweepDynamics |
                                     physicskit::kSweepAllHits,
                                 kitHits, physicskit::kMaxSweepHits);
    // Without an actor the count is 0, and this empties the list of the hits from an earlier call.
    hits.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        KitToRaycastHit(kitHits[i], SweptDistance(distance), hits[static_cast<size_t>(i)]);
    return hits;
}
