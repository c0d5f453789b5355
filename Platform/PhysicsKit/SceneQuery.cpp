// The scene's rays, sweeps and overlaps: the broad phase finds the actors near the query, and
// each of their shapes that the query looks at is tested on its own, so the shape's group, kind
// and flags decide as they do in the simulation.
#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/QueryGeometry.h"
#include "Platform/PhysicsKit/QueryTransforms.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/SimulationWorld.h"

#include <algorithm>

namespace physicskit
{
namespace
{
// A ray is cut to the bounds of everything in the scene grown by this much, so that a ray of any
// length reaches the broad phase as a finite segment.
const btScalar kWorldClipMargin = 1.0f;

// Cloth shares the broad phase with the actors, so a proxy may stand for something other than a
// rigid body; those give null. The type check must come before the cast: the user pointer is
// untyped, and only a rigid body's is taken to hold an Actor.
const Actor* ActorOf(const btBroadphaseProxy* proxy)
{
    const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getInternalType() != btCollisionObject::CO_RIGID_BODY)
        return nullptr;
    return static_cast<const Actor*>(object->getUserPointer());
}

// The shift binds tighter than the mask, so the group's bit is brought down to bit 0 and then
// tested: group 3 with groups 0x8 gives 1, with groups 0x7 gives 0. The group has to stay below 32
// for the shift to be defined.
bool Selects(const Shape& shape, int shapesType, uint32_t groups)
{
    const int kind = shape.GetActor().IsDynamic() ? kDynamicShapes : kStaticShapes;
    return (shapesType & kind) != 0 && (groups >> shape.GetGroup() & 1u) != 0;
}

// Calls visit(shape) for every shape the query looks at on the actor the proxy stands for, until
// visit returns false.
template <class Visit>
bool VisitShapes(const btBroadphaseProxy* proxy, int shapesType, uint32_t groups, Visit& visit)
{
    const Actor* actor = ActorOf(proxy);
    // True means go on: a proxy without an actor is passed over and does not end the query.
    if (actor == nullptr)
        return true;
    for (int i = 0; i < actor->GetShapeCount(); ++i)
    {
        Shape& shape = *actor->GetShape(i);
        if (Selects(shape, shapesType, groups) && !visit(shape))
            return false;
    }
    return true;
}

// Hands each proxy whose bounds overlap the query box to VisitShapes. It holds the visitor by
// reference, so the callable must outlive the broad phase call.
template <class Visit>
struct BoundsVisitor : public btBroadphaseAabbCallback
{
    int shapesType;
    uint32_t groups;
    Visit& visit;
    bool stopped = false;

    BoundsVisitor(int type, uint32_t mask, Visit& onShape)
        : shapesType(type)
        , groups(mask)
        , visit(onShape)
    {
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        // Once a visit has asked to stop, further proxies are ignored even if the broad phase goes
        // on calling. The capsule sweep depends on this: another visit after its hit array is full
        // would write past the end.
        if (!stopped)
            stopped = !VisitShapes(proxy, shapesType, groups, visit);
        return !stopped;
    }
};

// The ray counterpart of BoundsVisitor. The base class fields filled in the constructor are what
// the broad phase reads to test boxes along the ray, so they must be set before rayTest runs.
template <class Visit>
struct RayVisitor : public btBroadphaseRayCallback
{
    int shapesType;
    uint32_t groups;
    Visit& visit;
    bool stopped = false;

    RayVisitor(const btVector3& from, const btVector3& to, int type, uint32_t mask, Visit& onShape)
        : shapesType(type)
        , groups(mask)
        , visit(onShape)
    {
        // The two ends must differ, since a zero-length segment cannot be normalized; VisitRay
        // sends that case to VisitBounds instead.
        const btVector3 along = (to - from).normalized();
        for (int axis = 0; axis < 3; ++axis)
        {
            // An axis the ray does not move along gets a huge inverse in place of a division by
            // zero. For a direction of (0.6, -0.8, 0) the inverses are about 1.67, -1.25 and
            // BT_LARGE_FLOAT, and the signs 0, 1 and 0.
            m_rayDirectionInverse[axis] = along[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / along[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0.0f;
        }
        // With a unit direction this is the segment's length, the furthest distance at which a box
        // still counts.
        m_lambda_max = along.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        if (!stopped)
            stopped = !VisitShapes(proxy, shapesType, groups, visit);
        return !stopped;
    }
};

template <class Visit>
void VisitBounds(SimulationWorld& world, const btVector3& min, const btVector3& max, int shapesType,
                 uint32_t groups, Visit visit)
{
    BoundsVisitor<Visit> visitor(shapesType, groups, visit);
    world.broadphase.aabbTest(min, max, visitor);
}

// A NaN distance fails the comparison and is refused, while 0 and infinity pass: VisitRay cuts the
// one to the scene's bounds and handles the other as a point.
bool IsValidRay(const Vec3& origin, const Vec3& direction, float maxDistance)
{
    return IsFinite(origin) && IsFinite(direction) && maxDistance >= 0.0f &&
           (direction.x != 0.0f || direction.y != 0.0f || direction.z != 0.0f);
}

// Calls visit(shape, reach) for the shapes near the ray, reach being the ray's distance cut to
// the scene's bounds; nothing when the ray misses them.
template <class Visit>
void VisitRay(SimulationWorld& world, const Vec3& origin, const Vec3& direction, float maxDistance,
              int shapesType, uint32_t groups, Visit visit)
{
    if (!IsValidRay(origin, direction, maxDistance))
        return;
    btVector3 min, max;
    world.broadphase.getBroadphaseAabb(min, max);
    const btVector3 margin(kWorldClipMargin, kWorldClipMargin, kWorldClipMargin);
    const btVector3 from = ToBullet(origin);
    const btVector3 along = ToBullet(direction);
    btScalar enter = 0.0f;
    btScalar leave = maxDistance;
    // On entry the range is 0 to maxDistance; clipping narrows it to the part inside the grown
    // bounds. With bounds from -10 to 10 on x, a ray from x = -50 along +x for 1000 keeps
    // distances 39 to 61, so the broad phase sees x = -11 to 11.
    if (!ClipToBounds(from, along, min - margin, max + margin, &enter, &leave))
        return;
    const btVector3 start = from + along * enter;
    const btVector3 end = from + along * leave;
    // A ray of length 0, or one whose clipped part shrinks to a point, has no direction to
    // normalize. It is looked up as a box of no size, so shapes around that point are still
    // visited.
    if (start == end)
    {
        VisitBounds(world, start, end, shapesType, groups, visit);
        return;
    }
    RayVisitor<Visit> visitor(start, end, shapesType, groups, visit);
    world.broadphase.rayTest(start, end, visitor);
}

// The first touch of a swept volume with one geometry.
struct FirstTouch : public btCollisionWorld::ConvexResultCallback
{
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    btMatrix3x3 basis;

    // Storing the fraction in the base class narrows the search: later candidates must come
    // earlier in the motion to be reported. The normal is turned to world space by basis when it
    // arrives in the shape's space, so basis must be set before each sweep.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override
    {
        m_closestHitFraction = result.m_hitFraction;
        point = result.m_hitPointLocal;
        normal = normalInWorldSpace ? result.m_hitNormalLocal : basis * result.m_hitNormalLocal;
        triangle =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }

    SweepHit ToHit(Shape& shape) const
    {
        SweepHit hit;
        hit.point = FromBullet(point);
        // A zero normal is passed on as it is, because normalizing it would divide by zero.
        hit.normal = FromBullet(normal.length2() > 0.0f ? normal.normalized() : normal);
        hit.faceIndex = shape.GetKind() == kShapeTriangleMesh && triangle >= 0
                            ? static_cast<uint32_t>(triangle)
                            : 0;
        // The fraction of the motion, not a distance: 0.25 of a motion 4 long is a touch after 1.
        hit.t = m_closestHitFraction;
        hit.shape = &shape;
        return hit;
    }
};

// Whether the sphere reaches into the box.
bool SphereTouchesBox(const btVector3& centre, btScalar radius, const btVector3& min,
                      const btVector3& max)
{
    // The box's nearest point to the centre; a centre inside the box is its own nearest point. For
    // a centre at x = 3, radius 2 and a box from -1 to 1, that point is x = 1, and 4 <= 4 counts
    // as touching.
    const btVector3 clamped(std::clamp(centre.x(), min.x(), max.x()),
                            std::clamp(centre.y(), min.y(), max.y()),
                            std::clamp(centre.z(), min.z(), max.z()));
    return (clamped - centre).length2() <= radius * radius;
}
} // namespace

bool Scene::RaycastAnyShape(const Vec3& origin, const Vec3& direction, int shapesType,
                            uint32_t groups, float maxDistance) const
{
    bool found = false;
    RaycastHit hit;
    VisitRay(*m_World, origin, direction, maxDistance, shapesType, groups,
             [&](Shape& shape)
             {
                 if ((shape.GetFlags() & kShapeSkipSceneRaycasts) != 0)
                     return true;
                 // The shape is tested with the caller's whole ray, not the clipped segment, which
                 // only chooses the candidates. The first hit ends the search, so found keeps its
                 // value.
                 found = shape.Raycast(origin, direction, maxDistance, &hit);
                 return !found;
             });
    return found;
}

Shape* Scene::RaycastClosestShape(const Vec3& origin, const Vec3& direction, int shapesType,
                                  RaycastHit* hit, uint32_t groups, float maxDistance) const
{
    Shape* closest = nullptr;
    float reach = maxDistance;
    RaycastHit candidate;
    VisitRay(*m_World, origin, direction, maxDistance, shapesType, groups,
             [&](Shape& shape)
             {
                 // Each hit shortens reach, so later shapes are tested only up to the nearest hit
                 // so far. The first hit is taken even at exactly maxDistance, which the strict
                 // comparison alone would refuse; between equal distances the shape found first
                 // stays.
                 if ((shape.GetFlags() & kShapeSkipSceneRaycasts) == 0 &&
                     shape.Raycast(origin, direction, reach, &candidate) &&
                     (closest == nullptr || candidate.distance < reach))
                 {
                     closest = &shape;
                     *hit = candidate;
                     reach = candidate.distance;
                 }
                 return true;
             });
    return closest;
}

int Scene::RaycastAllShapes(const Vec3& origin, const Vec3& direction, RaycastReport& report,
                            int shapesType, uint32_t groups, float maxDistance) const
{
    int count = 0;
    RaycastHit hit;
    VisitRay(*m_World, origin, direction, maxDistance, shapesType, groups,
             [&](Shape& shape)
             {
                 if ((shape.GetFlags() & kShapeSkipSceneRaycasts) != 0 ||
                     !shape.Raycast(origin, direction, maxDistance, &hit))
                     return true;
                 ++count;
                 // The report can end the query by returning false; the hit it was just given is
                 // already counted.
                 return report.OnHit(hit, shape);
             });
    return count;
}

int Scene::LinearCapsuleSweep(const CapsuleVolume& capsule, const Vec3& motion, uint32_t flags,
                              SweepHit* hits, int maxHits, uint32_t groups) const
{
    if (!IsValid(capsule) || !IsFinite(motion) || hits == nullptr || maxHits < 1)
        return 0;
    const QueryVolume volume(capsule);
    const btConvexShape& geometry = volume.GetGeometry();
    const btTransform from = volume.GetPose();
    // The capsule keeps its orientation and only moves, so the box around its start and end bounds
    // covers the whole path.
    const btTransform to(from.getBasis(), from.getOrigin() + ToBullet(motion));
    btVector3 min, max, toMin, toMax;
    geometry.getAabb(from, min, max);
    geometry.getAabb(to, toMin, toMax);
    min.setMin(toMin);
    max.setMax(toMax);
    const bool allHits = (flags & kSweepAllHits) != 0;
    // The sweep's flags are used directly as a shapes type, so kSweepStatics and kSweepDynamics
    // must keep the same bits as kStaticShapes and kDynamicShapes.
    const int shapesType = static_cast<int>(flags & kAllShapes);
    int count = 0;
    FirstTouch first;
    VisitBounds(*m_World, min, max, shapesType, groups,
                [&](Shape& shape)
                {
                    const btTransform world = shape.GetWorldTransform();
                    const auto sweep = [&](FirstTouch& touch)
                    {
                        touch.basis = world.getBasis();
                        btCollisionWorld::objectQuerySingle(
                            &geometry, from, to, &shape.GetActor().GetBody(), &shape.GetGeometry(),
                            world, touch, 0.0f);
                    };
                    if (!allHits)
                    {
                        // All shapes share one callback here, so its fraction only falls. Touches
                        // at 0.6, 0.3 and 0.5 in turn write hits[0] twice and leave the one at
                        // 0.3. Without the comparison, a shape that was not touched would be
                        // credited with the previous shape's hit.
                        const btScalar before = first.m_closestHitFraction;
                        sweep(first);
                        if (first.m_closestHitFraction < before)
                        {
                            hits[0] = first.ToHit(shape);
                            count = 1;
                        }
                        return true;
                    }
                    // A fresh callback for each shape, so that an earlier shape's touch does not
                    // hide a later one.
                    FirstTouch own;
                    sweep(own);
                    if (own.hasHit())
                        hits[count++] = own.ToHit(shape);
                    // Checked after the write, which is in range because maxHits is at least 1 and
                    // the visit stops as soon as the array is full.
                    return count < maxHits;
                });
    return count;
}

int Scene::OverlapSphereShapes(const Vec3& centre, float radius, int shapesType,
                               ShapesReport& report, uint32_t groups) const
{
    if (!IsValid(CapsuleVolume{centre, centre, radius}))
        return 0;
    const btVector3 middle = ToBullet(centre);
    const btVector3 reach(radius, radius, radius);
    m_QueryShapes.clear();
    // The report checks the shapes found against the sphere: they take the transforms the
    // bounds were worked out from.
    QueryTransforms& transforms = QueryTransforms::OfThisThread();
    transforms.Clear();
    VisitBounds(*m_World, middle - reach, middle + reach, shapesType, groups,
                [&](Shape& shape)
                {
                    const btTransform world = shape.GetWorldTransform();
                    btVector3 min, max;
                    shape.GetGeometry().getAabb(world, min, max);
                    // The broad phase was asked with a cube around the sphere, whose corners lie
                    // outside it: for radius 1 at the origin, a box whose nearest point is (0.9,
                    // 0.9, 0) is in the cube, but 1.62 > 1 drops it.
                    if (!SphereTouchesBox(middle, radius, min, max))
                        return true;
                    m_QueryShapes.push_back(&shape);
                    transforms.Remember(shape, world);
                    return true;
                });
    const int count = static_cast<int>(m_QueryShapes.size());
    // The report is not called for an empty result. The array it gets is the scene's own buffer,
    // which the next overlap query clears.
    if (count > 0)
        report.OnEvent(count, m_QueryShapes.data());
    return count;
}

bool Scene::CheckOverlapSphere(const Vec3& centre, float radius, int shapesType,
                               uint32_t groups) const
{
    // A capsule with both ends at the centre is a sphere.
    return CheckOverlapCapsule(CapsuleVolume{centre, centre, radius}, shapesType, groups);
}

bool Scene::CheckOverlapCapsule(const CapsuleVolume& capsule, int shapesType, uint32_t groups) const
{
    if (!IsValid(capsule))
        return false;
    const QueryVolume volume(capsule);
    btVector3 min, max;
    volume.GetGeometry().getAabb(volume.GetPose(), min, max);
    bool found = false;
    VisitBounds(*m_World, min, max, shapesType, groups,
                [&](Shape& shape)
                {
                    // The capsule's bounds only pick candidates; the shape's own geometry decides.
                    // Stopping at the first overlap keeps a later shape from overwriting the
                    // answer.
                    found = shape.CheckOverlapCapsule(capsule);
                    return !found;
                });
    return found;
}
} // namespace physicskit
