/*
 * Finds which shapes lie inside trigger shapes after a step and reports entering, staying and
 * leaving. Update collects the triggers, Find narrows the candidates from actors in the broad
 * phase to shapes whose geometry meets, and Note stamps each found pair with m_Step. A pair in
 * m_Overlaps without the current stamp has ended and is dropped once the reports are done. Pairs
 * hold raw shape pointers between steps, so ForgetShape has to run before a shape is destroyed.
 */
#include "Platform/PhysicsKit/TriggerTracker.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace physicskit
{
namespace
{
// The actors whose bounds the broad phase finds in a box.
struct NearbyActors : public btBroadphaseAabbCallback
{
    const Actor& self;
    std::vector<Actor*, KitStlAllocator<Actor*>> found;

    explicit NearbyActors(const Actor& trigger)
        : self(trigger)
    {
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        // upcast gives null for collision objects that are not rigid bodies, which are then
        // skipped.
        const btRigidBody* body =
            btRigidBody::upcast(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        Actor* actor = body != nullptr ? static_cast<Actor*>(body->getUserPointer()) : nullptr;
        if (actor != nullptr && actor != &self)
            found.push_back(actor);
        return true;
    }
};

struct AnyPoint : public btCollisionWorld::ContactResultCallback
{
    bool hit = false;

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        hit = true;
        return 0.0f;
    }
};

bool Overlaps(const Bounds& a, const Bounds& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// The two shapes' own geometry overlaps (touching counts).
bool GeometryOverlaps(btCollisionWorld& world, const Shape& a, const Shape& b)
{
    // Two temporary objects, not added to the world, let Bullet test this one pair of shapes
    // rather than the actors' whole compounds.
    btCollisionObject objectA;
    objectA.setCollisionShape(&a.GetGeometry());
    objectA.setWorldTransform(a.GetWorldTransform());
    btCollisionObject objectB;
    objectB.setCollisionShape(&b.GetGeometry());
    objectB.setWorldTransform(b.GetWorldTransform());
    AnyPoint result;
    world.contactPairTest(&objectA, &objectB, result);
    return result.hit;
}
} // namespace

void TriggerTracker::Update(const Scene& scene, btCollisionWorld& world, TriggerReport& report)
{
    // Stamps are compared for equality only, and pairs kept after an update carry the current one,
    // so wrapping to 0 does no harm.
    ++m_Step;
    m_Triggers.clear();
    for (int a = 0; a < scene.GetActorCount(); ++a)
    {
        const Actor& actor = *scene.GetActor(a);
        for (int s = 0; s < actor.GetShapeCount(); ++s)
            if (actor.GetShape(s)->IsTrigger())
                m_Triggers.push_back(actor.GetShape(s));
    }
    // Without triggers the work still goes on while old overlaps remain, as those have to end.
    if (m_Triggers.empty() && m_Overlaps.empty())
        return;
    // The broad phase still holds the bounds from before the step's motion.
    world.updateAabbs();
    for (Shape* trigger : m_Triggers)
        Find(scene, world, *trigger);
    // The report may only read the scene, so the list stays as it is while it runs.
    for (const Overlap& overlap : m_Overlaps)
    {
        const uint32_t flags = overlap.trigger->GetFlags();
        if (overlap.seenInStep != m_Step)
        {
            if ((flags & kShapeTriggerOnLeave) != 0)
                report.OnTrigger(*overlap.trigger, *overlap.other, kShapeTriggerOnLeave);
        }
        else if (overlap.entered)
        {
            if ((flags & kShapeTriggerOnEnter) != 0)
                report.OnTrigger(*overlap.trigger, *overlap.other, kShapeTriggerOnEnter);
        }
        else if ((flags & kShapeTriggerOnStay) != 0)
            report.OnTrigger(*overlap.trigger, *overlap.other, kShapeTriggerOnStay);
    }
    // Closes the gaps in place, keeping the order: stamps 7, 6, 7 in step 7 leave the first and
    // third entries. Clearing entered makes a pair found again next step count as staying.
    size_t kept = 0;
    for (Overlap& overlap : m_Overlaps)
        if (overlap.seenInStep == m_Step)
        {
            overlap.entered = false;
            m_Overlaps[kept++] = overlap;
        }
    m_Overlaps.resize(kept);
}

void TriggerTracker::Find(const Scene& scene, btCollisionWorld& world, Shape& trigger)
{
    const Actor& actor = trigger.GetActor();
    // Nothing is noted here, so overlaps this trigger had end in this step.
    if (actor.IsCollisionDisabled())
        return;
    const Bounds bounds = trigger.GetWorldBounds();
    NearbyActors nearby(actor);
    world.getBroadphase()->aabbTest(ToBullet(bounds.min), ToBullet(bounds.max), nearby);
    for (Actor* other : nearby.found)
    {
        if (!actor.IsDynamic() && !other->IsDynamic())
            continue;
        for (int s = 0; s < other->GetShapeCount(); ++s)
        {
            Shape& shape = *other->GetShape(s);
            // The broad phase names actors, so a shape's own bounds are checked before the
            // costlier geometry test.
            if (scene.GetFilter().ShouldOverlap(trigger, shape) &&
                Overlaps(bounds, shape.GetWorldBounds()) && GeometryOverlaps(world, trigger, shape))
                Note(trigger, shape);
        }
    }
}

void TriggerTracker::Note(Shape& trigger, Shape& other)
{
    // A pair has one entry at most, so a repeat only renews the stamp and leaves entered as it
    // was.
    for (Overlap& overlap : m_Overlaps)
        if (overlap.trigger == &trigger && overlap.other == &other)
        {
            overlap.seenInStep = m_Step;
            return;
        }
    m_Overlaps.push_back(Overlap{&trigger, &other, m_Step, true});
}

void TriggerTracker::ForgetShape(const Shape& shape)
{
    size_t kept = 0;
    for (const Overlap& overlap : m_Overlaps)
        if (overlap.trigger != &shape && overlap.other != &shape)
            m_Overlaps[kept++] = overlap;
    m_Overlaps.resize(kept);
}
} // namespace physicskit
