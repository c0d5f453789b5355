#include "Platform/PhysicsKit/Shape.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/ConvexMesh.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/TriangleMesh.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <cmath>

namespace physicskit
{
namespace
{
// The simulation keeps convex shapes apart by a thin margin; hulls get one this thin, and a box
// none thicker than its thinnest half extent.
const btScalar kHullMargin = 0.01f;
const btScalar kLargestBoxMargin = 0.04f;

bool IsSize(float value)
{
    return std::isfinite(value) && value >= 0.0f;
}

btCollisionShape* MakeGeometry(const ShapeDescription& description)
{
    switch (description.kind)
    {
    case kShapeBox:
    {
        const Vec3& half = description.halfExtents;
        btBoxShape* box = new btBoxShape(ToBullet(half));
        box->setMargin(std::min({kLargestBoxMargin, half.x, half.y, half.z}));
        return box;
    }
    case kShapeSphere:
        return new btSphereShape(description.radius);
    case kShapeConvexMesh:
    {
        const ConvexMesh& mesh = *description.convexMesh;
        btConvexHullShape* hull =
            new btConvexHullShape(&mesh.GetVertices()[0].x, mesh.GetVertexCount(), sizeof(Vec3));
        hull->setMargin(kHullMargin);
        return hull;
    }
    case kShapeTriangleMesh:
        // Each shape has a geometry of its own over the shared tree, to point back to the shape.
        return new btScaledBvhTriangleMeshShape(&description.triangleMesh->GetTree(),
                                                btVector3(1, 1, 1));
    }
    return nullptr;
}
} // namespace

bool ShapeDescription::IsValid() const
{
    if (!physicskit::IsValid(localPose) || group < 0 || group > 31 || materialIndex < 0 ||
        materialIndex > 0xFFFF)
        return false;
    switch (kind)
    {
    case kShapeBox:
        return IsSize(halfExtents.x) && IsSize(halfExtents.y) && IsSize(halfExtents.z);
    case kShapeSphere:
        return IsSize(radius);
    case kShapeConvexMesh:
        return convexMesh != nullptr;
    case kShapeTriangleMesh:
        return triangleMesh != nullptr;
    }
    return false;
}

Shape* Shape::Create(Actor& actor, const ShapeDescription& description)
{
    Shape* shape = new Shape(actor, description, MakeGeometry(description));
    if (shape == nullptr)
    {
        KIT_ERROR(&actor.GetScene().GetSdk().GetMessages(), kErrorOutOfMemory,
                  "the physics kit has no memory for a shape");
        return nullptr;
    }
    shape->SetMaterialIndex(description.materialIndex);
    return shape;
}

Shape::Shape(Actor& actor, const ShapeDescription& description, btCollisionShape* geometry)
    : m_Actor(actor)
    , m_Kind(description.kind)
    , m_Geometry(geometry)
    , m_ConvexMesh(description.kind == kShapeConvexMesh ? description.convexMesh : nullptr)
    , m_TriangleMesh(description.kind == kShapeTriangleMesh ? description.triangleMesh : nullptr)
    , m_LocalPose(description.localPose)
    , m_Group(description.group)
    , m_MaterialIndex(0)
    , m_UserData(description.userData)
{
    m_Geometry->setUserPointer(this);
    if (m_ConvexMesh != nullptr)
        m_ConvexMesh->AddReference();
    if (m_TriangleMesh != nullptr)
        m_TriangleMesh->AddReference();
}

Shape::~Shape()
{
    m_Actor.GetScene().ForgetShape(*this);
    delete m_Geometry;
    if (m_ConvexMesh != nullptr)
        m_ConvexMesh->RemoveReference();
    if (m_TriangleMesh != nullptr)
        m_TriangleMesh->RemoveReference();
}

void Shape::SetGroup(int group)
{
    if (group < 0 || group > 31)
    {
        KIT_ERROR(&m_Actor.GetScene().GetSdk().GetMessages(), kErrorInvalidParameter,
                  "collision group %d is not between 0 and 31", group);
        return;
    }
    if (group == m_Group)
        return;
    m_Group = group;
    m_Actor.GetScene().DropContacts(&m_Actor, nullptr);
}

void Shape::SetMaterialIndex(int index)
{
    MessageSink* messages = &m_Actor.GetScene().GetSdk().GetMessages();
    if (index < 0 || index > 0xFFFF)
    {
        KIT_ERROR(messages, kErrorInvalidParameter, "material index %d is not a 16-bit index",
                  index);
        return;
    }
    if (m_Actor.GetScene().GetMaterialFromIndex(index) == nullptr)
        KIT_ERROR(messages, kErrorDebugWarning,
                  "material index %d names no material of the scene; material 0 stands in", index);
    m_MaterialIndex = index;
}

Pose Shape::GetGlobalPose() const
{
    return FromBullet(m_Actor.GetBody().getWorldTransform() * ToBullet(m_LocalPose));
}

Bounds Shape::GetWorldBounds() const
{
    btVector3 min, max;
    m_Geometry->getAabb(m_Actor.GetBody().getWorldTransform() * ToBullet(m_LocalPose), min, max);
    return Bounds{FromBullet(min), FromBullet(max)};
}
} // namespace physicskit
