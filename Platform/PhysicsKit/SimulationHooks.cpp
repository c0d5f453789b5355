#include "Platform/PhysicsKit/SimulationHooks.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Cloth.h"
#include "Platform/PhysicsKit/ContactMaterials.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <utility>

namespace physicskit
{
namespace
{
const btScalar kSimulationDeactivationTime = 2.0f;

// Every actor's shapes are the children of its compound; their geometry points to the shape.
const Shape* ShapeOf(const btCollisionShape* geometry)
{
    return geometry != nullptr ? static_cast<const Shape*>(geometry->getUserPointer()) : nullptr;
}

// The shape a contact lies on, and the wrapper that places it: contacts on a triangle mesh come
// from a wrapper of one triangle below the mesh's own.
const btCollisionObjectWrapper* ShapeWrapperOf(const btCollisionObjectWrapper* wrapper)
{
    for (; wrapper != nullptr; wrapper = wrapper->m_parent)
        if (ShapeOf(wrapper->getCollisionShape()) != nullptr)
            return wrapper;
    return nullptr;
}

bool ShouldChildrenCollide(const btCollisionShape* geometry0, const btCollisionShape* geometry1)
{
    const Shape* shape1 = ShapeOf(geometry1);
    if (geometry0 != nullptr && shape1 != nullptr &&
        geometry0->getShapeType() == SOFTBODY_SHAPE_PROXYTYPE)
        return Cloth::Collides(*geometry0, *shape1);
    const Shape* shape0 = ShapeOf(geometry0);
    if (shape0 == nullptr || shape1 == nullptr)
        return true;
    return shape0->GetActor().GetScene().GetFilter().ShouldCollide(*shape0, *shape1);
}

// The world-space anisotropy direction of a side, or null when its material has none in use.
const btVector3* AnisotropyDirection(const Material& material,
                                     const btCollisionObjectWrapper& wrapper, btVector3* out)
{
    if ((material.GetFlags() & kMaterialAnisotropic) == 0)
        return nullptr;
    const Vec3 local = material.GetAnisotropyDirection();
    const btVector3 direction(local.x, local.y, local.z);
    if (direction.length2() < 0.25f)
        return nullptr;
    *out = wrapper.getWorldTransform().getBasis() * direction.normalized();
    return out;
}

void SwapSides(btManifoldPoint& point)
{
    std::swap(point.m_localPointA, point.m_localPointB);
    std::swap(point.m_positionWorldOnA, point.m_positionWorldOnB);
    point.m_normalWorldOnB = -point.m_normalWorldOnB;
}

// A contact of a smoothed static triangle mesh near an inner edge of the triangle takes the
// normal the neighbouring triangles agree on. The edge utility expects the mesh as the point's
// second side and finds the mesh's tree through the object of the wrapper it is given.
void SmoothMeshContact(btManifoldPoint& point, const btCollisionObjectWrapper& triangle,
                       const btCollisionObjectWrapper& side, const btCollisionObjectWrapper& other,
                       int partId, int index, bool meshIsSecond)
{
    const Shape& shape = *ShapeOf(side.getCollisionShape());
    if (&triangle == &side || shape.GetKind() != kShapeTriangleMesh ||
        (shape.GetMeshFlags() & kMeshSmoothSphereCollisions) == 0 || shape.GetActor().IsDynamic())
        return;
    btCollisionObject meshObject;
    meshObject.setCollisionShape(const_cast<btCollisionShape*>(side.getCollisionShape()));
    const btCollisionObjectWrapper placed(&side, triangle.getCollisionShape(), &meshObject,
                                          triangle.getWorldTransform(), partId, index);
    if (!meshIsSecond)
        SwapSides(point);
    btAdjustInternalEdgeContacts(point, &placed, &other, partId, index);
    if (!meshIsSecond)
        SwapSides(point);
}

bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int part0,
                    int triangle0, const btCollisionObjectWrapper* wrapper1, int part1,
                    int triangle1)
{
    const btCollisionObjectWrapper* side0 = ShapeWrapperOf(wrapper0);
    const btCollisionObjectWrapper* side1 = ShapeWrapperOf(wrapper1);
    if (side0 == nullptr || side1 == nullptr)
        return false;
    SmoothMeshContact(point, *wrapper0, *side0, *wrapper1, part0, triangle0, false);
    SmoothMeshContact(point, *wrapper1, *side1, *wrapper0, part1, triangle1, true);
    // The contact reports find the point's shapes by their child index in each actor's compound;
    // the triangle index the simulation put there is of no use once the edges are smoothed.
    point.m_index0 = side0->m_index;
    point.m_index1 = side1->m_index;
    const Shape& shape0 = *ShapeOf(side0->getCollisionShape());
    const Shape& shape1 = *ShapeOf(side1->getCollisionShape());
    const Scene& scene = shape0.GetActor().GetScene();
    const int index0 = shape0.GetContactMaterialIndex();
    const int index1 = shape1.GetContactMaterialIndex();
    const Material& material0 = scene.GetMaterialOrDefault(index0);
    const Material& material1 = scene.GetMaterialOrDefault(index1);
    btVector3 world0, world1;
    const btVector3* direction0 = AnisotropyDirection(material0, *side0, &world0);
    const btVector3* direction1 = AnisotropyDirection(material1, *side1, &world1);
    // Every point the narrow phase finds is refreshed before the solve; only an anisotropic one
    // needs its values now, to keep the direction it was found with.
    if (direction0 == nullptr && direction1 == nullptr)
        contactmaterials::Remember(point, index0, index1);
    else
        contactmaterials::Apply(point, *wrapper0->getCollisionObject(),
                                *wrapper1->getCollisionObject(), material0, index0, material1,
                                index1, direction0, direction1);
    return true;
}
} // namespace

void simulationhooks::Install()
{
    // A body falls asleep after being slow for its wake-up counter, not the simulation's 2 s.
    gDeactivationTime = kDefaultWakeUpCounter;
    gContactAddedCallback = OnContactAdded;
    gCompoundChildShapePairCallback = ShouldChildrenCollide;
    gCompoundCompoundChildShapePairCallback = ShouldChildrenCollide;
}

void simulationhooks::Uninstall()
{
    gDeactivationTime = kSimulationDeactivationTime;
    gContactAddedCallback = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
}
} // namespace physicskit
