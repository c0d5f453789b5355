#include "Platform/PhysicsKit/Actor.h"

#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/CcdSkeleton.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/SimulationWorld.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <cmath>

namespace physicskit
{
namespace
{
bool IsValidGroup(int group)
{
    return group >= 0 && group < kActorGroupCount;
}
} // namespace

bool ActorDescription::IsValid() const
{
    if (!physicskit::IsValid(pose) || !IsValidGroup(group) || shapeCount < 0 ||
        (shapeCount > 0 && shapes == nullptr))
        return false;
    if (dynamic && !(std::isfinite(mass) && mass > 0.0f))
        return false;
    for (int i = 0; i < shapeCount; ++i)
        if (!shapes[i].IsValid() || (dynamic && shapes[i].kind == kShapeTriangleMesh))
            return false;
    return true;
}

Actor* Actor::Create(Scene& scene, const ActorDescription& description)
{
    if (!description.IsValid())
    {
        KIT_ERROR(&scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "the actor description is not valid");
        return nullptr;
    }
    Actor* actor = new Actor(scene, description);
    if (actor == nullptr)
    {
        KIT_ERROR(&scene.GetSdk().GetMessages(), kErrorOutOfMemory,
                  "the physics kit has no memory for an actor");
        return nullptr;
    }
    for (int i = 0; i < description.shapeCount; ++i)
        if (!actor->AddShape(description.shapes[i]))
        {
            delete actor;
            return nullptr;
        }
    btVector3 inertia(0, 0, 0);
    const float mass = description.dynamic ? description.mass : 0.0f;
    if (description.dynamic)
        actor->m_Compound->calculateLocalInertia(mass, inertia);
    actor->m_Body->setMassProps(mass, inertia);
    actor->m_Body->updateInertiaTensor();
    actor->UpdateContinuousCollision();
    scene.GetWorld().world.addRigidBody(actor->m_Body);
    return actor;
}

Actor::Actor(Scene& scene, const ActorDescription& description)
    : m_Scene(scene)
    , m_Dynamic(description.dynamic)
    , m_UserData(description.userData)
    , m_Group(description.group)
    , m_Compound(new btCompoundShape(true, description.shapeCount))
    , m_Body(nullptr)
{
    btRigidBody::btRigidBodyConstructionInfo construction(0.0f, nullptr, m_Compound);
    m_Body = new btRigidBody(construction);
    m_Body->setWorldTransform(ToBullet(description.pose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() |
                              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    m_Body->setUserPointer(this);
    const Sdk& sdk = scene.GetSdk();
    m_Body->setSleepingThresholds(
        std::sqrt(sdk.GetParameter(kParameterSleepLinearVelocitySquared)),
        std::sqrt(sdk.GetParameter(kParameterSleepAngularVelocitySquared)));
}

Actor::~Actor()
{
    if (m_Body->isInWorld())
        m_Scene.GetWorld().world.removeRigidBody(m_Body);
    delete m_Body;
    delete m_Compound;
    for (Shape* shape : m_Shapes)
        delete shape;
}

void Actor::ReportInvalid(const char* what) const
{
    KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter, "%s", what);
}

bool Actor::AddShape(const ShapeDescription& description)
{
    Shape* shape = Shape::Create(*this, description);
    if (shape == nullptr)
        return false;
    m_Compound->addChildShape(ToBullet(description.localPose), &shape->GetGeometry());
    m_Shapes.push_back(shape);
    return true;
}

Shape* Actor::CreateShape(const ShapeDescription& description)
{
    if (!description.IsValid() || (m_Dynamic && description.kind == kShapeTriangleMesh))
    {
        ReportInvalid("the shape description is not valid on this actor");
        return nullptr;
    }
    if (!AddShape(description))
        return nullptr;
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
    m_Compound->removeChildShape(&shape.GetGeometry());
    m_Shapes.erase(found);
    delete &shape;
    UpdateContinuousCollision();
    UpdateBounds();
}

int Actor::FindChild(const btCollisionShape& geometry) const
{
    for (int i = 0; i < m_Compound->getNumChildShapes(); ++i)
        if (m_Compound->getChildShape(i) == &geometry)
            return i;
    return -1;
}

void Actor::UpdateBounds()
{
    if (m_Body->isInWorld())
        m_Scene.GetWorld().world.updateSingleAabb(m_Body);
}

void Actor::ReplaceGeometry(btCollisionShape& old, btCollisionShape& replacement,
                            const btTransform& localPose)
{
    // The contacts kept for the old geometry would outlive it.
    m_Scene.DropContacts(this, nullptr);
    m_Compound->removeChildShape(&old);
    m_Compound->addChildShape(localPose, &replacement);
    UpdateBounds();
}

void Actor::MoveGeometry(btCollisionShape& geometry, const btTransform& localPose)
{
    const int child = FindChild(geometry);
    if (child < 0)
        return;
    m_Compound->updateChildTransform(child, localPose);
    UpdateBounds();
}

void Actor::UpdateContinuousCollision()
{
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

Pose Actor::GetGlobalPose() const
{
    return FromBullet(m_Body->getWorldTransform());
}

void Actor::SetGlobalPose(const Pose& pose)
{
    if (!IsValid(pose))
    {
        ReportInvalid("an actor's pose must be finite with a unit rotation");
        return;
    }
    m_Body->setWorldTransform(ToBullet(pose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    if (m_Dynamic)
        m_Body->activate(true);
    m_Scene.GetWorld().world.updateSingleAabb(m_Body);
}

float Actor::GetMass() const
{
    const btScalar inverse = m_Body->getInvMass();
    return inverse > 0.0f ? 1.0f / inverse : 0.0f;
}

void Actor::UpdateMassFromShapes(float mass)
{
    if (!m_Dynamic || !(std::isfinite(mass) && mass > 0.0f))
    {
        ReportInvalid("only a dynamic actor takes a mass, and only a positive finite one");
        return;
    }
    btCompoundShape solid(false, GetShapeCount());
    for (const Shape* shape : m_Shapes)
        if (!shape->IsTrigger())
            solid.addChildShape(ToBullet(shape->GetLocalPose()), &shape->GetGeometry());
    btVector3 inertia(0, 0, 0);
    if (solid.getNumChildShapes() > 0)
        solid.calculateLocalInertia(mass, inertia);
    m_Body->setMassProps(mass, inertia);
    m_Body->updateInertiaTensor();
}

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
    m_Body->setLinearVelocity(ToBullet(velocity));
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
    m_Body->setAngularVelocity(ToBullet(velocity));
    m_Body->activate(true);
}

bool Actor::IsSleeping() const
{
    return m_Dynamic && !m_Body->isActive();
}

void Actor::RememberStepVelocities()
{
    m_StepLinearVelocity = FromBullet(m_Body->getLinearVelocity());
    m_StepAngularVelocity = FromBullet(m_Body->getAngularVelocity());
}

void Actor::LimitAngularVelocity(float maximum)
{
    const btVector3& spin = m_Body->getAngularVelocity();
    const btScalar speed = spin.length();
    if (speed > maximum && speed > 0.0f)
        m_Body->setAngularVelocity(spin * (maximum / speed));
}
} // namespace physicskit
