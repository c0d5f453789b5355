/*
 * Wraps a Bullet rigid body and its compound shape as one actor, static or dynamic, and keeps the
 * kit's own copy of mass, damping, sleep and flag settings. The Bullet body stands at the actor's
 * mass frame, not at its pose: body transform = actor pose * mass frame, and compound children are
 * stored relative to that frame. Create builds the whole body before adding it to the world; later
 * setters check their input, store it and push it to Bullet through the Apply methods. Kinematic
 * targets and smoothed impulses wait in members until BeforeStep hands them over. BeforeSubstep
 * then caps and damps the velocities, records them and runs the wheels.
 */
#include "Platform/PhysicsKit/Actor.h"

#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/CcdSkeleton.h"
#include "Platform/PhysicsKit/Joint.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/SimulationWorld.h"
#include "Platform/PhysicsKit/Wheel.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <cmath>
#include <new>

namespace physicskit
{
namespace
{
bool IsValidGroup(int group)
{
    return group >= 0 && group < kActorGroupCount;
}

constexpr size_t AlignedSize(size_t size)
{
    // Rounds up to the next multiple of 16: 16 stays 16, while 20 becomes 35 and, with the low
    // four bits cleared, 32.
    return (size + 15) & ~size_t(15);
}

// Where an actor's compound and body stand in its block.
constexpr size_t kCompoundOffset = AlignedSize(sizeof(Actor));
// Each part starts where the rounded part before it ends. If Actor took 200 bytes and the compound
// 100, the compound would stand at 208 and the body at 208 + 112 = 320.
constexpr size_t kBodyOffset = kCompoundOffset + AlignedSize(sizeof(btCompoundShape));
static_assert(alignof(btRigidBody) <= 16 && alignof(btCompoundShape) <= 16,
              "the kit's blocks are 16-aligned");
} // namespace

bool ActorDescription::IsValid() const
{
    // The free function needs its namespace here, because the member of the same name hides it. A
    // count above zero needs an array; a count of zero may come with a null one.
    if (!physicskit::IsValid(pose) || !IsValidGroup(group) || shapeCount < 0 ||
        (shapeCount > 0 && shapes == nullptr))
        return false;
    // A body description takes precedence: when one is given, the description's own mass and
    // dynamic flag are not checked. The negated test also turns away a NaN mass, which fails every
    // comparison.
    if (body != nullptr ? !body->IsValid() : dynamic && !(std::isfinite(mass) && mass > 0.0f))
        return false;
    // The simulation's height fields are static only.
    const bool moves = body != nullptr || dynamic;
    for (int i = 0; i < shapeCount; ++i)
        if (!shapes[i].IsValid() || (moves && shapes[i].kind == kShapeHeightField))
            return false;
    return true;
}

Actor* Actor::Create(Scene& scene, const ActorDescription& description)
{
    // Checked before anything is allocated, so a refused description leaves neither memory nor a
    // world entry behind.
    if (!description.IsValid())
    {
        KIT_ERROR(&scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "the actor description is not valid");
        return nullptr;
    }
    // One block: the step walks an actor's record, compound and body together.
    void* block = kitmemory::Allocate(kBodyOffset + sizeof(btRigidBody));
    Actor* actor = nullptr;
    if (block != nullptr)
    {
        char* const bytes = static_cast<char*>(block);
        actor =
            ::new (block) Actor(scene, description, bytes + kCompoundOffset, bytes + kBodyOffset);
    }
    if (actor == nullptr)
    {
        KIT_ERROR(&scene.GetSdk().GetMessages(), kErrorOutOfMemory,
                  "the physics kit has no memory for an actor");
        return nullptr;
    }
    for (int i = 0; i < description.shapeCount; ++i)
        if (!actor->AddShape(description.shapes[i]))
        {
            // The body has not been added to the world yet. The destructor checks for that, and it
            // frees the shapes added before the failing one.
            delete actor;
            return nullptr;
        }
    // Runs after the shapes are in, since TakeBody moves the mass frame and with it the children
    // already placed in the compound.
    if (description.body != nullptr)
        actor->TakeBody(*description.body);
    else if (description.dynamic)
    {
        btVector3 inertia(0, 0, 0);
        // Bullet estimates a compound's inertia from its bounding box. The mass frame is left
        // where it was; UpdateMassFromShapes works out a real centre and axes.
        actor->m_Compound->calculateLocalInertia(description.mass, inertia);
        actor->m_Mass = description.mass;
        actor->m_MassSpaceInertia = FromBullet(inertia);
    }
    // All of this precedes addRigidBody: the world files the body by the kind its mass and flags
    // give it, and it would hand world gravity to a body that does not yet carry the flag against
    // it.
    actor->ApplyMassProperties();
    actor->ApplyFrozenAxes();
    actor->ApplyGravitySwitch();
    actor->ApplySleepThresholds();
    actor->UpdateContinuousCollision();
    scene.GetWorld().world.addRigidBody(actor->m_Body);
    if (description.body != nullptr)
    {
        // Velocities come after ApplyMassProperties, which zeroes them on a kinematic body.
        actor->m_Body->setLinearVelocity(ToBullet(description.body->linearVelocity));
        actor->m_Body->setAngularVelocity(ToBullet(description.body->angularVelocity));
        // Called a second time for its last step: it strips the motion along frozen axes from the
        // velocities just set.
        actor->ApplyFrozenAxes();
        // Without a positive counter the body starts asleep, and PutToSleep then zeroes the
        // velocities set above. A kinematic body is left as it is by either call.
        if (description.body->wakeUpCounter > 0.0f)
            actor->WakeUp(description.body->wakeUpCounter);
        else
            actor->PutToSleep();
    }
    return actor;
}

// The compound and body arguments are raw memory inside the actor's own block, so both objects are
// built in place. The three sleep values and the maximum spin start at -1; for the velocities
// among them, OwnOrSdk reads a negative value as "take the SDK's".
Actor::Actor(Scene& scene, const ActorDescription& description, void* compound, void* body)
    : m_Scene(scene)
    , m_UserData(description.userData)
    , m_Flags(0)
    , m_Mass(0.0f)
    , m_SleepLinearVelocity(-1.0f)
    , m_SleepAngularVelocity(-1.0f)
    , m_SleepEnergyThreshold(-1.0f)
    , m_SolverIterationCount(BodyDescription().solverIterationCount)
    , m_Group(description.group)
    , m_Dynamic(description.dynamic || description.body != nullptr)
    , m_HasKinematicTarget(false)
    , m_BodyFlags(BodyDescription().flags)
    , m_LinearDamping(0.0f)
    , m_AngularDamping(0.0f)
    , m_MaxAngularVelocity(-1.0f)
    , m_WheelCount(0)
    , m_Compound(new (compound) btCompoundShape(true, description.shapeCount))
    , m_Body(nullptr)
{
    // Every body starts with zero mass and so as a static one; ApplyMassProperties turns it into a
    // dynamic or kinematic body later. Bullet's own damping stays at its default of zero, as
    // BeforeSubstep does the damping.
    btRigidBody::btRigidBodyConstructionInfo construction(0.0f, nullptr, m_Compound);
    m_Body = new (body) btRigidBody(construction);
    m_Body->setWorldTransform(ToBullet(description.pose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    // Bullet calls its contact-added callback just for objects that carry this flag.
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() |
                              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Leads from a Bullet object back to its actor.
    m_Body->setUserPointer(this);
}

void Actor::TakeBody(const BodyDescription& body)
{
    // Copies the settings without pushing them to Bullet; Create calls the Apply methods
    // afterwards. Only the mass frame takes effect at once.
    m_Mass = body.mass;
    m_MassSpaceInertia = body.massSpaceInertia;
    m_BodyFlags = body.flags;
    m_LinearDamping = body.linearDamping;
    m_AngularDamping = body.angularDamping;
    m_MaxAngularVelocity = body.maxAngularVelocity;
    m_SleepLinearVelocity = body.sleepLinearVelocity;
    m_SleepAngularVelocity = body.sleepAngularVelocity;
    m_SleepEnergyThreshold = body.sleepEnergyThreshold;
    m_SolverIterationCount = body.solverIterationCount;
    SetMassFrame(body.massLocalPose);
}

Actor::~Actor()
{
    // Create can delete an actor that never reached the world, hence the test. Body and compound
    // get explicit destructor calls because they live in the actor's block and were not allocated
    // on their own. The shapes go last, as the compound points at their geometry until it is gone.
    if (m_Body->isInWorld())
        m_Scene.GetWorld().world.removeRigidBody(m_Body);
    m_Body->~btRigidBody();
    m_Compound->~btCompoundShape();
    for (Shape* shape : m_Shapes)
        delete shape;
}

void Actor::ReportInvalid(const char* what) const
{
    KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter, "%s", what);
}

bool Actor::RequireBody(const char* operation) const
{
    // Kinematic actors pass too, since they are dynamic ones with a flag. The operation text
    // completes the error sentence.
    if (m_Dynamic)
        return true;
    KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidOperation,
              "a static actor has no body to %s", operation);
    return false;
}

btTransform Actor::MassFrame() const
{
    return ToBullet(m_MassLocalPose);
}

btTransform Actor::ToBodyFrame(const btTransform& localPose) const
{
    // Takes a pose from the actor's frame to the body's: with the mass frame at (0, 1, 0) and
    // unrotated, a shape at (0, 3, 0) becomes a child at (0, 2, 0).
    return MassFrame().inverseTimes(localPose);
}

void Actor::DetachJoint(Joint& joint)
{
    // Takes the joint off the list without deleting it; a joint that is not listed changes
    // nothing.
    m_Joints.erase(std::remove(m_Joints.begin(), m_Joints.end(), &joint), m_Joints.end());
}

btTransform Actor::GetActorTransform() const
{
    // Undoes body = actor * mass frame by multiplying with the inverse on the right.
    return m_Body->getWorldTransform() * MassFrame().inverse();
}

bool Actor::AddShape(const ShapeDescription& description)
{
    // The actor owns the shape from here on and deletes it in ReleaseShape or the destructor. On
    // failure the actor's list, compound and wheel count are unchanged. Bounds and swept sphere
    // are left to the caller, so that Create can refresh them once for all shapes.
    Shape* shape = Shape::Create(*this, description);
    if (shape == nullptr)
        return false;
    m_Compound->addChildShape(ToBodyFrame(ToBullet(description.localPose)), &shape->GetGeometry());
    m_Shapes.push_back(shape);
    if (shape->GetWheel() != nullptr)
        ++m_WheelCount;
    return true;
}

Shape* Actor::CreateShape(const ShapeDescription& description)
{
    // A height field is refused on a moving actor here as in ActorDescription::IsValid, because
    // this path does not go through that check.
    if (!description.IsValid() || (IsDynamic() && description.kind == kShapeHeightField))
    {
        ReportInvalid("the shape description is not valid on this actor");
        return nullptr;
    }
    if (!AddShape(description))
        return nullptr;
    // The new shape may have the smallest swept sphere, and it may reach outside the old bounds.
    // Mass and inertia are not taken anew.
    UpdateContinuousCollision();
    UpdateBounds();
    return m_Shapes.back();
}

void Actor::ReleaseShape(Shape& shape)
{
    std::vector<Shape*, KitStlAllocator<Shape*>>::iterator found =
        std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (found == m_Shapes.end())
    {
        KIT_ASSERT_VIOLATION(&m_Scene.GetSdk().GetMessages(),
                             "a shape of another actor was to be released");
        return;
    }
    // Contacts kept for the released geometry would still be read (and reported) by its child
    // index, which another shape may take.
    m_Scene.DropContacts(this, nullptr);
    // The compound must let go of the geometry before the shape is deleted, since it keeps a plain
    // pointer to it.
    m_Compound->removeChildShape(&shape.GetGeometry());
    m_Shapes.erase(found);
    if (shape.GetWheel() != nullptr)
        --m_WheelCount;
    delete &shape;
    UpdateContinuousCollision();
    UpdateBounds();
}

int Actor::FindChild(const btCollisionShape& geometry) const
{
    // Searches by address because child indices do not follow m_Shapes: on removal Bullet moves
    // the last child into the free place. An index is therefore good only until the next removal.
    for (int i = 0; i < m_Compound->getNumChildShapes(); ++i)
        if (m_Compound->getChildShape(i) == &geometry)
            return i;
    return -1;
}

void Actor::UpdateBounds()
{
    // A body outside the world has no broadphase entry to update, which is the case while Create
    // is still building the actor.
    if (m_Body->isInWorld())
        m_Scene.GetWorld().world.updateSingleAabb(m_Body);
}

void Actor::ReplaceGeometry(btCollisionShape& old, btCollisionShape& replacement,
                            const btTransform& localPose)
{
    // The contacts kept for the old geometry would outlive it.
    m_Scene.DropContacts(this, nullptr);
    // Neither geometry is freed here. The replacement joins at the end of the compound, so the
    // child index of this shape can change.
    m_Scene.ForgetGeometry(old);
    m_Compound->removeChildShape(&old);
    m_Compound->addChildShape(ToBodyFrame(localPose), &replacement);
    UpdateBounds();
}

void Actor::MoveGeometry(btCollisionShape& geometry, const btTransform& localPose)
{
    const int child = FindChild(geometry);
    if (child < 0)
        return;
    // The pose comes in the actor's frame, as for AddShape. Geometry that is not in the compound
    // is ignored without a report.
    m_Compound->updateChildTransform(child, ToBodyFrame(localPose));
    UpdateBounds();
}

void Actor::UpdateContinuousCollision()
{
    // Takes the smallest positive radius of all shapes, so the sphere is no larger than any
    // skeleton allows: 0.5 and 0.2 give 0.2. Zero stays when the actor is static, the SDK switch
    // is off or no shape has a skeleton, and a zero threshold turns Bullet's sweep off.
    float radius = 0.0f;
    if (m_Dynamic && m_Scene.GetSdk().GetParameter(kParameterContinuousCollision) != 0.0f)
        for (const Shape* shape : m_Shapes)
        {
            const CcdSkeleton* skeleton = shape->GetCcdSkeleton();
            const float own = skeleton != nullptr ? skeleton->GetSweptSphereRadius() : 0.0f;
            if (own > 0.0f && (radius == 0.0f || own < radius))
                radius = own;
        }
    // A body moving farther than its swept sphere in one step is swept.
    m_Body->setCcdSweptSphereRadius(radius);
    m_Body->setCcdMotionThreshold(radius);
}

float Actor::GetContinuousCollisionRadius() const
{
    return m_Body->getCcdSweptSphereRadius();
}

void Actor::SetGroup(int group)
{
    if (!IsValidGroup(group))
    {
        ReportInvalid("an actor group lies between 0 and 31");
        return;
    }
    m_Group = group;
}

void Actor::RaiseActorFlag(uint32_t flag)
{
    m_Flags |= flag;
    // Contacts found before the flag was raised would otherwise stay in place.
    if ((flag & kActorDisableCollision) != 0)
        m_Scene.DropContacts(this, nullptr);
}

void Actor::ClearActorFlag(uint32_t flag)
{
    m_Flags &= ~flag;
}

// --- pose ----------------------------------------------------------------------------------

Pose Actor::GetGlobalPose() const
{
    return FromBullet(GetActorTransform());
}

void Actor::SetGlobalPose(const Pose& pose)
{
    if (!IsValid(pose))
    {
        ReportInvalid("an actor's pose must be finite with a unit rotation");
        return;
    }
    m_Body->setWorldTransform(ToBullet(pose) * MassFrame());
    // Bullet works out a kinematic body's velocity from the distance between these two transforms.
    // Setting both makes this a jump without speed, unlike the move in BeforeStep.
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    if (m_Dynamic)
    {
        // The inertia tensor is kept in world axes, so it has to follow the new rotation.
        m_Body->updateInertiaTensor();
        if (!IsKinematic())
            m_Body->activate(true);
    }
    m_Scene.GetWorld().world.updateSingleAabb(m_Body);
}

void Actor::SetGlobalPosition(const Vec3& position)
{
    SetGlobalPose(Pose{position, GetGlobalPose().rotation});
}

void Actor::SetGlobalOrientation(const Quat& rotation)
{
    SetGlobalPose(Pose{GetGlobalPose().position, rotation});
}

void Actor::SetKinematicTarget(const Pose& actorPose)
{
    // Stores without a check; MoveGlobalPose does the checking. A second target before the next
    // step replaces the first.
    m_KinematicTarget = actorPose;
    m_HasKinematicTarget = true;
}

void Actor::MoveGlobalPose(const Pose& pose)
{
    if (!RequireBody("move"))
        return;
    if (!IsKinematic() || !IsValid(pose))
    {
        ReportInvalid(
            "only a kinematic body moves to a target, a finite pose with a unit rotation");
        return;
    }
    SetKinematicTarget(pose);
}

void Actor::MoveGlobalPosition(const Vec3& position)
{
    // Builds on a target that is still waiting, so that a position and an orientation set before
    // the same step add up to one pose. Starting from the current pose would lose the earlier
    // call.
    const Pose from = m_HasKinematicTarget ? m_KinematicTarget : GetGlobalPose();
    MoveGlobalPose(Pose{position, from.rotation});
}

void Actor::MoveGlobalOrientation(const Quat& rotation)
{
    const Pose from = m_HasKinematicTarget ? m_KinematicTarget : GetGlobalPose();
    MoveGlobalPose(Pose{from.position, rotation});
}

// --- body ----------------------------------------------------------------------------------

void Actor::SaveBodyToDescription(BodyDescription* body) const
{
    if (!RequireBody("save"))
        return;
    // Sleep, damping and spin limits are saved as stored, not as resolved by OwnOrSdk, so a
    // negative "take the SDK's" survives a round trip through Create. On a static actor the
    // description is left untouched.
    body->massLocalPose = m_MassLocalPose;
    body->massSpaceInertia = m_MassSpaceInertia;
    body->mass = m_Mass;
    body->linearVelocity = GetLinearVelocity();
    body->angularVelocity = GetAngularVelocity();
    // The reverse of WakeUp: the time left until the body may sleep. With gDeactivationTime at 2
    // and 0.5 s already spent slow, 1.5 is saved; a sleeping body saves 0.
    body->wakeUpCounter =
        IsSleeping() ? 0.0f : std::max(gDeactivationTime - m_Body->getDeactivationTime(), 0.0f);
    body->linearDamping = m_LinearDamping;
    body->angularDamping = m_AngularDamping;
    body->maxAngularVelocity = m_MaxAngularVelocity;
    body->sleepLinearVelocity = m_SleepLinearVelocity;
    body->sleepAngularVelocity = m_SleepAngularVelocity;
    body->sleepEnergyThreshold = m_SleepEnergyThreshold;
    body->solverIterationCount = m_SolverIterationCount;
    body->flags = m_BodyFlags;
}

void Actor::RaiseBodyFlag(uint32_t flag)
{
    if (!RequireBody("flag"))
        return;
    const uint32_t before = m_BodyFlags;
    m_BodyFlags |= flag;
    if (m_BodyFlags == before)
        return;
    // Mass properties are redone only when the kinematic bit itself changed, as that can take the
    // body out of the world and back in.
    if (((before ^ m_BodyFlags) & kBodyKinematic) != 0)
        ApplyMassProperties();
    ApplyFrozenAxes();
    ApplyGravitySwitch();
}

void Actor::ClearBodyFlag(uint32_t flag)
{
    if (!RequireBody("flag"))
        return;
    const uint32_t before = m_BodyFlags;
    m_BodyFlags &= ~flag;
    if (m_BodyFlags == before)
        return;
    if (((before ^ m_BodyFlags) & kBodyKinematic) != 0)
        ApplyMassProperties();
    // Thawing an axis lets the body move along it again but does not bring back the velocity
    // removed when it froze.
    ApplyFrozenAxes();
    ApplyGravitySwitch();
}

// A kinematic body hands the solver no mass, so contacts never move it; the simulation files a
// body by its kind when it is added to the world, so a body that changes kind is added anew.
void Actor::ApplyMassProperties()
{
    if (!m_Dynamic)
    {
        // Zero mass is what makes a body static to Bullet.
        m_Body->setMassProps(0.0f, btVector3(0, 0, 0));
        return;
    }
    const bool wasInWorld = m_Body->isInWorld();
    // Compares Bullet's flag with the kit's, so it must be read before the flags below are
    // changed. While the kind stays the same, as in SetMass, the body keeps its place in the
    // world.
    const bool kindChanges = m_Body->isKinematicObject() != IsKinematic();
    btSoftRigidDynamicsWorld& world = m_Scene.GetWorld().world;
    if (wasInWorld && kindChanges)
        world.removeRigidBody(m_Body);
    int flags = m_Body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (IsKinematic())
    {
        m_Body->setMassProps(0.0f, btVector3(0, 0, 0));
        // A zero mass makes Bullet raise its static flag, so the flags are read again after
        // setMassProps and that bit is taken out. Otherwise the body would count as static and
        // kinematic at once.
        flags = (m_Body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT;
        m_Body->setCollisionFlags(flags);
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body must not fall asleep, or its moves would stop reaching what it touches.
        m_Body->setActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        m_Body->setCollisionFlags(flags);
        // The kinematic flag is already gone at this point, and a positive mass makes Bullet clear
        // the static one.
        m_Body->setMassProps(m_Mass, ToBullet(m_MassSpaceInertia));
        // Bullet's plain setActivationState does not leave DISABLE_DEACTIVATION, so the state a
        // kinematic body was given has to be forced away.
        if (m_Body->getActivationState() == DISABLE_DEACTIVATION)
            m_Body->forceActivationState(ACTIVE_TAG);
    }
    m_Body->updateInertiaTensor();
    if (wasInWorld && kindChanges)
    {
        world.addRigidBody(m_Body);
        // Adding a body can overwrite its gravity with the world's, so the switch is applied
        // again.
        ApplyGravitySwitch();
    }
}

void Actor::ApplyFrozenAxes()
{
    if (!m_Dynamic)
        return;
    const auto factor = [this](uint32_t flag) { return (m_BodyFlags & flag) != 0 ? 0.0f : 1.0f; };
    const btVector3 linear(factor(kBodyFrozenPositionX), factor(kBodyFrozenPositionY),
                           factor(kBodyFrozenPositionZ));
    const btVector3 angular(factor(kBodyFrozenRotationX), factor(kBodyFrozenRotationY),
                            factor(kBodyFrozenRotationZ));
    // A factor of 0 freezes an axis and 1 leaves it free, with the linear factors along the
    // world's axes.
    m_Body->setLinearFactor(linear);
    m_Body->setAngularFactor(angular);
    // The simulation scales what acts on the body by the factors, not the motion it has.
    m_Body->setLinearVelocity(m_Body->getLinearVelocity() * linear);
    m_Body->setAngularVelocity(m_Body->getAngularVelocity() * angular);
}

void Actor::ApplyGravitySwitch()
{
    if (!m_Dynamic || IsKinematic())
        return;
    if ((m_BodyFlags & kBodyDisableGravity) != 0)
    {
        // With the flag set, the world leaves this body's gravity alone when the body is added or
        // the world's gravity changes. The flag does not remove gravity already given, hence the
        // zero below.
        m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(m_Scene.GetWorld().world.getGravity());
    }
}

void Actor::ApplySleepThresholds()
{
    // Hands over the values as they resolve now. A later change of the SDK's sleep parameters
    // reaches the body when this runs again.
    if (m_Dynamic)
        m_Body->setSleepingThresholds(GetSleepLinearVelocity(), GetSleepAngularVelocity());
}

float Actor::GetMass() const
{
    return m_Dynamic ? m_Mass : 0.0f;
}

void Actor::SetMass(float mass)
{
    if (!RequireBody("weigh"))
        return;
    if (!(std::isfinite(mass) && mass > 0.0f))
    {
        ReportInvalid("a body's mass must be positive and finite");
        return;
    }
    // The inertia is not scaled with the mass; SetMassSpaceInertiaTensor or UpdateMassFromShapes
    // changes it.
    m_Mass = mass;
    ApplyMassProperties();
}

void Actor::SetMassFrame(const Pose& massLocalPose)
{
    // Read with the old mass frame, before it is replaced, so that the actor's pose can be kept.
    // For an unrotated actor at the origin, a new frame at (0, 1, 0) moves the body to (0, 1, 0)
    // and a shape from (0, 0, 0) to child position (0, -1, 0): in the world the shape has not
    // moved.
    const btTransform actor = GetActorTransform();
    m_MassLocalPose = massLocalPose;
    for (const Shape* shape : m_Shapes)
    {
        const int child = FindChild(shape->GetGeometry());
        // The false puts off the bounds of the compound, which are recalculated once after the
        // loop and not for each child.
        if (child >= 0)
            m_Compound->updateChildTransform(child, ToBodyFrame(ToBullet(shape->GetLocalPose())),
                                             false);
    }
    m_Compound->recalculateLocalAabb();
    m_Body->setWorldTransform(actor * MassFrame());
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    m_Body->updateInertiaTensor();
    UpdateBounds();
    // Joints are told last, when the body already stands at its new frame.
    for (Joint* joint : m_Joints)
        joint->UpdateFrames();
}

namespace
{
// The volume a solid shape's share of the mass follows; a hull counts with its bounding box.
btScalar VolumeOf(const Shape& shape)
{
    const btScalar pi = SIMD_PI;
    switch (shape.GetKind())
    {
    case kShapeBox:
    {
        const Vec3 half = shape.GetDimensions();
        // The box's dimensions are half extents, hence the 8: halves of 1, 1 and 1 make a volume
        // of 8.
        return 8.0f * half.x * half.y * half.z;
    }
    case kShapeSphere:
        return 4.0f / 3.0f * pi * shape.GetRadius() * shape.GetRadius() * shape.GetRadius();
    case kShapeCapsule:
    {
        const btScalar r = shape.GetRadius();
        // A cylinder plus two half spheres, the height being that of the cylinder alone. Radius 1
        // and height 2 give about 6.28 + 4.19 = 10.47.
        return pi * r * r * shape.GetHeight() + 4.0f / 3.0f * pi * r * r * r;
    }
    default:
    {
        btVector3 min, max;
        shape.GetGeometry().getAabb(btTransform::getIdentity(), min, max);
        const btVector3 size = max - min;
        return size.x() * size.y() * size.z();
    }
    }
}
} // namespace

void Actor::UpdateMassFromShapes(float density, float totalMass)
{
    if (!RequireBody("weigh"))
        return;
    // One of the two may be zero but not both. Where both are given, the total mass wins and the
    // density is not used.
    if (!(std::isfinite(density) && density >= 0.0f) ||
        !(std::isfinite(totalMass) && totalMass >= 0.0f) || (density == 0.0f && totalMass == 0.0f))
    {
        ReportInvalid("a body's mass comes from a positive finite density or total mass");
        return;
    }
    // A temporary compound in the actor's frame, so that the principal frame found below can serve
    // directly as the mass frame. Triggers and wheels add no mass. It borrows the geometries and
    // frees none of them.
    btCompoundShape solid(false, GetShapeCount());
    btAlignedObjectArray<btScalar> volumes;
    btScalar totalVolume = 0.0f;
    for (const Shape* shape : m_Shapes)
        if (!shape->IsTrigger() && shape->GetKind() != kShapeWheel)
        {
            solid.addChildShape(ToBullet(shape->GetLocalPose()), &shape->GetGeometry());
            volumes.push_back(VolumeOf(*shape));
            totalVolume += volumes[volumes.size() - 1];
        }
    const float mass = totalMass > 0.0f ? totalMass : density * totalVolume;
    if (!(std::isfinite(totalVolume) && totalVolume > 0.0f && mass > 0.0f && std::isfinite(mass)))
    {
        // Without solids of any size there is no distribution to take.
        if (totalMass > 0.0f)
            SetMass(totalMass);
        return;
    }
    btAlignedObjectArray<btScalar> masses;
    // Each solid gets its share by volume: volumes of 8 and 24 with a total mass of 4 give 1 and
    // 3.
    for (int i = 0; i < volumes.size(); ++i)
        masses.push_back(mass * volumes[i] / totalVolume);
    btTransform principal;
    btVector3 inertia;
    // Gives the common centre of mass and principal axes as a transform, and the inertia along
    // those axes. At least one mass exists here, because the total volume is above zero.
    solid.calculatePrincipalAxisTransform(&masses[0], principal, inertia);
    m_Mass = mass;
    m_MassSpaceInertia = FromBullet(inertia);
    // The frame goes first, so that ApplyMassProperties turns the new inertia into world axes with
    // the new rotation.
    SetMassFrame(FromBullet(principal));
    ApplyMassProperties();
}

void Actor::SetCMassOffsetLocalPosition(const Vec3& position)
{
    if (!RequireBody("weigh"))
        return;
    if (!IsFinite(position))
    {
        ReportInvalid("a centre of mass must be finite");
        return;
    }
    SetMassFrame(Pose{position, m_MassLocalPose.rotation});
}

void Actor::SetCMassOffsetLocalOrientation(const Quat& rotation)
{
    if (!RequireBody("weigh"))
        return;
    const Pose pose{m_MassLocalPose.position, rotation};
    if (!IsValid(pose))
    {
        ReportInvalid("the axes of inertia need a finite unit rotation");
        return;
    }
    SetMassFrame(pose);
}

Vec3 Actor::GetCMassGlobalPosition() const
{
    // The body's origin is the mass frame's, so no offset has to be added.
    return FromBullet(m_Body->getWorldTransform().getOrigin());
}

void Actor::SetMassSpaceInertiaTensor(const Vec3& inertia)
{
    if (!RequireBody("weigh"))
        return;
    // Zero is allowed: Bullet takes it as an inverse inertia of zero, so torque does not turn the
    // body about that axis.
    if (!IsFinite(inertia) || inertia.x < 0.0f || inertia.y < 0.0f || inertia.z < 0.0f)
    {
        ReportInvalid("an inertia tensor must be finite and not negative");
        return;
    }
    m_MassSpaceInertia = inertia;
    ApplyMassProperties();
}

// --- motion --------------------------------------------------------------------------------

Vec3 Actor::GetLinearVelocity() const
{
    return FromBullet(m_Body->getLinearVelocity());
}

void Actor::SetLinearVelocity(const Vec3& velocity)
{
    if (!m_Dynamic || !IsFinite(velocity))
    {
        ReportInvalid("a velocity must be finite, and only a dynamic actor takes one");
        return;
    }
    // The factor drops the part along frozen axes, which Bullet would not do for a velocity that
    // is set directly.
    m_Body->setLinearVelocity(ToBullet(velocity) * m_Body->getLinearFactor());
    if (!IsKinematic())
        m_Body->activate(true);
}

Vec3 Actor::GetAngularVelocity() const
{
    return FromBullet(m_Body->getAngularVelocity());
}

void Actor::SetAngularVelocity(const Vec3& velocity)
{
    if (!m_Dynamic || !IsFinite(velocity))
    {
        ReportInvalid("a velocity must be finite, and only a dynamic actor takes one");
        return;
    }
    m_Body->setAngularVelocity(ToBullet(velocity) * m_Body->getAngularFactor());
    if (!IsKinematic())
        m_Body->activate(true);
}

Vec3 Actor::GetPointVelocity(const Vec3& worldPoint) const
{
    if (!IsFinite(worldPoint))
        return Vec3();
    // Bullet expects the offset from the centre of mass in world axes, whatever its method name
    // suggests. A spin of (0, 0, 2) at an offset of (3, 0, 0) adds (0, 6, 0) to the linear
    // velocity.
    return FromBullet(m_Body->getVelocityInLocalPoint(ToBullet(worldPoint) -
                                                      m_Body->getWorldTransform().getOrigin()));
}

Vec3 Actor::GetLocalPointVelocity(const Vec3& localPoint) const
{
    return GetPointVelocity(FromBullet(GetActorTransform() * ToBullet(localPoint)));
}

namespace
{
bool IsDampingOrLimit(float value)
{
    return std::isfinite(value) && value >= 0.0f;
}
} // namespace

bool Actor::TakesSetting(float value, const char* setting) const
{
    if (!RequireBody("set up"))
        return false;
    if (IsDampingOrLimit(value))
        return true;
    KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
              "a body's %s must be finite and not negative", setting);
    return false;
}

float Actor::OwnOrSdk(float own, SdkParameter parameter) const
{
    // Zero counts as a value of its own; only a negative one falls back to the SDK. As
    // TakesSetting refuses negatives, the setters cannot bring the fallback back.
    if (own >= 0.0f)
        return own;
    const float value = m_Scene.GetSdk().GetParameter(parameter);
    // The SDK keeps the sleep velocities squared.
    return parameter == kParameterMaxAngularVelocity ? value : std::sqrt(value);
}

void Actor::SetLinearDamping(float damping)
{
    // Nothing is passed to Bullet, since BeforeSubstep reads the member each time.
    if (TakesSetting(damping, "damping"))
        m_LinearDamping = damping;
}

void Actor::SetAngularDamping(float damping)
{
    if (TakesSetting(damping, "damping"))
        m_AngularDamping = damping;
}

float Actor::GetMaxAngularVelocity() const
{
    return OwnOrSdk(m_MaxAngularVelocity, kParameterMaxAngularVelocity);
}

void Actor::SetMaxAngularVelocity(float maximum)
{
    if (TakesSetting(maximum, "maximum angular velocity"))
        m_MaxAngularVelocity = maximum;
}

float Actor::GetSleepLinearVelocity() const
{
    return OwnOrSdk(m_SleepLinearVelocity, kParameterSleepLinearVelocitySquared);
}

void Actor::SetSleepLinearVelocity(float velocity)
{
    if (!TakesSetting(velocity, "sleep velocity"))
        return;
    m_SleepLinearVelocity = velocity;
    ApplySleepThresholds();
}

float Actor::GetSleepAngularVelocity() const
{
    return OwnOrSdk(m_SleepAngularVelocity, kParameterSleepAngularVelocitySquared);
}

void Actor::SetSleepAngularVelocity(float velocity)
{
    if (!TakesSetting(velocity, "sleep velocity"))
        return;
    m_SleepAngularVelocity = velocity;
    ApplySleepThresholds();
}

// The simulation puts a body to sleep once it has been slow for the kit's wake-up time; a
// counter longer or shorter than that starts the body's slow time earlier or later.
void Actor::WakeUp(float wakeUpCounter)
{
    if (!TakesSetting(wakeUpCounter, "wake-up counter") || IsKinematic())
        return;
    // activate also resets the slow time, so the counter has to be set after it. With
    // gDeactivationTime at 2, a counter of 0.5 sets the slow time to 1.5 and leaves 0.5 s.
    m_Body->activate(true);
    m_Body->setDeactivationTime(gDeactivationTime - wakeUpCounter);
}

void Actor::PutToSleep()
{
    if (!RequireBody("put to sleep") || IsKinematic())
        return;
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    // Forces already added and smoothed impulses still waiting are dropped, or the next step would
    // find them on a body put to rest.
    m_Body->clearForces();
    m_SmoothForce = Vec3();
    m_SmoothTorque = Vec3();
    m_Body->setActivationState(ISLAND_SLEEPING);
}

bool Actor::IsSleeping() const
{
    return m_Dynamic && !m_Body->isActive();
}

void Actor::SetSolverIterationCount(int count)
{
    if (!RequireBody("solve"))
        return;
    if (count < 1)
    {
        ReportInvalid("a body needs at least one solver iteration");
        return;
    }
    m_SolverIterationCount = count;
}

// --- forces --------------------------------------------------------------------------------

bool Actor::AcceptsForce(const Vec3& value, bool wakeUp)
{
    if (!RequireBody("push"))
        return false;
    if (!IsFinite(value))
    {
        ReportInvalid("a force must be finite");
        return false;
    }
    // Refused without a report, since a push on a kinematic body is no misuse, just without
    // effect.
    if (IsKinematic())
        return false;
    // Waking comes after all refusals, so a refused force does not disturb a sleeping body.
    if (wakeUp)
        WakeUp(kDefaultWakeUpCounter);
    return true;
}

btVector3 Actor::WorldInertiaTimes(const btVector3& vector) const
{
    // The inertia is stored along the mass frame's axes, so the vector is turned into that frame,
    // scaled per axis and turned back. Unrotated, inertia (1, 2, 3) times (0, 0, 2) is (0, 0, 6).
    const btMatrix3x3& basis = m_Body->getWorldTransform().getBasis();
    const btVector3 local = basis.transpose() * vector;
    return basis * (local * ToBullet(m_MassSpaceInertia));
}

void Actor::ApplyLinear(const btVector3& force, const btVector3* offset, ForceMode mode)
{
    const bool byMass = mode == kForceModeVelocityChange ||
                        mode == kForceModeSmoothVelocityChange || mode == kForceModeAcceleration;
    // Bullet divides by the mass, so modes that ask for a change of motion are multiplied by it
    // first: a velocity change of 2 on a mass of 5 becomes an impulse of 10.
    const btVector3 scaled = byMass ? force * m_Mass : force;
    switch (mode)
    {
    case kForceModeForce:
    case kForceModeAcceleration:
        if (offset != nullptr)
            m_Body->applyForce(scaled, *offset);
        else
            m_Body->applyCentralForce(scaled);
        break;
    case kForceModeImpulse:
    case kForceModeVelocityChange:
        if (offset != nullptr)
            m_Body->applyImpulse(scaled, *offset);
        else
            m_Body->applyCentralImpulse(scaled);
        break;
    case kForceModeSmoothImpulse:
    case kForceModeSmoothVelocityChange:
        // Adds up until BeforeStep. The linear factor goes in before the cross product, as Bullet
        // does for its own offset forces, so a push along a frozen axis adds no torque either.
        m_SmoothForce = FromBullet(ToBullet(m_SmoothForce) + scaled * m_Body->getLinearFactor());
        if (offset != nullptr)
            m_SmoothTorque = FromBullet(ToBullet(m_SmoothTorque) +
                                        offset->cross(scaled * m_Body->getLinearFactor()));
        break;
    }
}

void Actor::ApplyAngular(const btVector3& torque, ForceMode mode)
{
    const bool byInertia = mode == kForceModeVelocityChange ||
                           mode == kForceModeSmoothVelocityChange || mode == kForceModeAcceleration;
    // The counterpart of the mass in ApplyLinear: the torque that gives the wanted change of spin
    // depends on the axis.
    const btVector3 scaled = byInertia ? WorldInertiaTimes(torque) : torque;
    switch (mode)
    {
    case kForceModeForce:
    case kForceModeAcceleration:
        m_Body->applyTorque(scaled);
        break;
    case kForceModeImpulse:
    case kForceModeVelocityChange:
        m_Body->applyTorqueImpulse(scaled);
        break;
    case kForceModeSmoothImpulse:
    case kForceModeSmoothVelocityChange:
        m_SmoothTorque = FromBullet(ToBullet(m_SmoothTorque) + scaled);
        break;
    }
}

namespace
{
bool IsForceMode(ForceMode mode)
{
    // Relies on the order of the enumeration: a new mode has to lie between these two to be
    // accepted.
    return mode >= kForceModeForce && mode <= kForceModeAcceleration;
}
} // namespace

void Actor::AddForce(const Vec3& force, ForceMode mode, bool wakeUp)
{
    if (!IsForceMode(mode))
        ReportInvalid("the force mode is not known");
    else if (AcceptsForce(force, wakeUp))
        ApplyLinear(ToBullet(force), nullptr, mode);
}

void Actor::AddTorque(const Vec3& torque, ForceMode mode, bool wakeUp)
{
    if (!IsForceMode(mode))
        ReportInvalid("the force mode is not known");
    else if (AcceptsForce(torque, wakeUp))
        ApplyAngular(ToBullet(torque), mode);
}

void Actor::AddLocalForce(const Vec3& force, ForceMode mode, bool wakeUp)
{
    // Turns the force by the actor's axes, not by those of the mass frame. A value that is not
    // finite goes on unturned, and AddForce reports it.
    if (IsFinite(force))
        AddForce(FromBullet(GetActorTransform().getBasis() * ToBullet(force)), mode, wakeUp);
    else
        AddForce(force, mode, wakeUp);
}

void Actor::AddLocalTorque(const Vec3& torque, ForceMode mode, bool wakeUp)
{
    if (IsFinite(torque))
        AddTorque(FromBullet(GetActorTransform().getBasis() * ToBullet(torque)), mode, wakeUp);
    else
        AddTorque(torque, mode, wakeUp);
}

void Actor::AddForceAtPos(const Vec3& force, const Vec3& position, ForceMode mode, bool wakeUp)
{
    // Mode and point are checked before AcceptsForce, because that call may already wake the body.
    if (!IsForceMode(mode))
    {
        ReportInvalid("the force mode is not known");
        return;
    }
    if (!IsFinite(position))
    {
        ReportInvalid("a force's point must be finite");
        return;
    }
    if (!AcceptsForce(force, wakeUp))
        return;
    // The lever arm runs from the centre of mass, in world axes.
    const btVector3 offset = ToBullet(position) - m_Body->getWorldTransform().getOrigin();
    ApplyLinear(ToBullet(force), &offset, mode);
}

// --- stepping ------------------------------------------------------------------------------

void Actor::BeforeStep(float elapsed)
{
    // With no time elapsed, the target and the smoothed impulses stay for a later step; this also
    // keeps the divisions below from a zero divisor.
    if (!m_Dynamic || elapsed <= 0.0f)
        return;
    if (m_HasKinematicTarget)
    {
        // The simulation takes the move from the last pose to this one as the step's velocity.
        m_HasKinematicTarget = false;
        if (IsKinematic())
        {
            m_Body->setWorldTransform(ToBullet(m_KinematicTarget) * MassFrame());
            UpdateBounds();
        }
    }
    const btVector3 smoothForce = ToBullet(m_SmoothForce);
    const btVector3 smoothTorque = ToBullet(m_SmoothTorque);
    if (!smoothForce.isZero() || !smoothTorque.isZero())
    {
        // The smoothed impulses act as forces over the whole step.
        m_Body->applyCentralForce(smoothForce / elapsed);
        m_Body->applyTorque(smoothTorque / elapsed);
        m_SmoothForce = Vec3();
        m_SmoothTorque = Vec3();
    }
}

void Actor::BeforeSubstep(float substep)
{
    if (!IsKinematic() && m_Body->isActive())
    {
        const btVector3& spin = m_Body->getAngularVelocity();
        const btScalar speed = spin.length();
        const float maximum = GetMaxAngularVelocity();
        // Shortens the spin and keeps its axis: at a speed of 14 with a maximum of 7 it is halved.
        // The second test avoids a division by zero.
        if (speed > maximum && speed > 0.0f)
            m_Body->setAngularVelocity(spin * (maximum / speed));
        if (substep > 0.0f)
        {
            // Damping of 0.5 over 0.02 s leaves 0.99 of the velocity. Without the lower bound,
            // strong damping such as 60 would give -0.2 and turn the motion round.
            m_Body->setLinearVelocity(m_Body->getLinearVelocity() *
                                      std::max(0.0f, 1.0f - m_LinearDamping * substep));
            m_Body->setAngularVelocity(m_Body->getAngularVelocity() *
                                       std::max(0.0f, 1.0f - m_AngularDamping * substep));
        }
    }
    // Recorded after the cap and the damping but before the wheels act. Sleeping and kinematic
    // bodies are recorded too.
    m_StepLinearVelocity = FromBullet(m_Body->getLinearVelocity());
    m_StepAngularVelocity = FromBullet(m_Body->getAngularVelocity());
    // The count spares actors without wheels two passes over their shapes.
    if (m_WheelCount == 0 || !m_Body->isActive())
        return;
    // Two passes, so that Suspend has run on every wheel before the first one grips.
    for (Shape* shape : m_Shapes)
        if (Wheel* wheel = shape->GetWheel())
            wheel->Suspend(substep);
    for (Shape* shape : m_Shapes)
        if (Wheel* wheel = shape->GetWheel())
            wheel->Grip(substep);
}
} // namespace physicskit
