// The linear sweep of a whole actor: each of its solid convex shapes swept through the scene.
#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/SimulationWorld.h"
#include "Platform/PhysicsKit/SweepShapes.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <vector>

namespace physicskit
{
namespace
{
// Every shape one swept shape meets, the earliest meeting of each.
struct SweepCollector : public btCollisionWorld::ConvexResultCallback
{
    const Actor& self;
    Shape& swept;
    uint32_t flags;
    // Shared by the collectors of all the actor's swept shapes in one LinearSweep call, so Keep
    // compares meetings across those shapes and not just within one sweep.
    std::vector<SweepHit>& hits;

    SweepCollector(const Actor& actor, Shape& sweptShape, uint32_t sweepFlags,
                   std::vector<SweepHit>& found)
        : self(actor)
        , swept(sweptShape)
        , flags(sweepFlags)
        , hits(found)
    {
    }

    // Replaces the base callback's group and mask test. It works per body, so it can only rule out
    // the actor itself, objects that carry no actor and the kind the flags leave out; shape pairs
    // are judged in addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object == &self.GetBody())
            return false;
        const Actor* other = static_cast<const Actor*>(object->getUserPointer());
        if (other == nullptr)
            return false;
        return (flags & (other->IsDynamic() ? kSweepDynamics : kSweepStatics)) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override
    {
        const Actor& other =
            *static_cast<const Actor*>(result.m_hitCollisionObject->getUserPointer());
        SweepHit hit;
        hit.shape = SweptShapeOf(other, result.m_localShapeInfo, &hit.faceIndex);
        // A pair the filter rejects leaves the fraction as it was, so a shape that does not
        // collide cannot hide one that lies behind it.
        if (hit.shape == nullptr || !self.GetScene().GetFilter().ShouldCollide(swept, *hit.shape))
            return m_closestHitFraction;
        // The share of the motion covered at the meeting: 0.25 of a motion 4 long is a hit after
        // 1.
        hit.t = result.m_hitFraction;
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        hit.normal = FromBullet(normal.length2() > 0.0f ? normal.normalized() : normal);
        hit.point = FromBullet(result.m_hitPointLocal);
        Keep(hit);
        // Lowering the fraction makes the world drop later meetings farther along; for all hits it
        // stays at its start value so that those still arrive.
        if ((flags & kSweepAllHits) == 0)
            m_closestHitFraction = result.m_hitFraction;
        return m_closestHitFraction;
    }

    // Keeps one entry per shape: after 0.6, a meeting at 0.3 replaces it; after 0.3, one at 0.6 is
    // dropped.
    void Keep(const SweepHit& hit)
    {
        for (SweepHit& known : hits)
            if (known.shape == hit.shape)
            {
                if (hit.t < known.t)
                    known = hit;
                return;
            }
        hits.push_back(hit);
    }
};
} // namespace

int Actor::LinearSweep(const Vec3& motion, uint32_t flags, SweepHit* hits, int capacity) const
{
    if (!IsFinite(motion) || capacity < 0 || (capacity > 0 && hits == nullptr))
    {
        ReportInvalid("a sweep needs a finite motion and room for its hits");
        return 0;
    }
    std::vector<SweepHit> found;
    const btVector3 move = ToBullet(motion);
    const btCollisionWorld& world = m_Scene.GetWorld().world;
    for (Shape* shape : m_Shapes)
    {
        // The cast to a convex shape below relies on this test.
        if (shape->IsTrigger() || !shape->GetGeometry().isConvex())
            continue;
        const btTransform from = GetActorTransform() * ToBullet(shape->GetLocalPose());
        btTransform to = from;
        to.setOrigin(from.getOrigin() + move);
        // A fresh collector starts with the full motion ahead, so one shape's first hit does not
        // shorten the sweep of the next.
        SweepCollector collector(*this, *shape, flags, found);
        world.convexSweepTest(static_cast<const btConvexShape*>(&shape->GetGeometry()), from, to,
                              collector);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const SweepHit& a, const SweepHit& b) { return a.t < b.t; });
    // Several swept shapes may have met the same shape; the earliest meeting counts.
    std::vector<SweepHit> unique;
    for (const SweepHit& hit : found)
        if (std::none_of(unique.begin(), unique.end(),
                         [&hit](const SweepHit& kept) { return kept.shape == hit.shape; }))
            unique.push_back(hit);
    // With three shapes met and a capacity of 8, all hits give min(8, 3) = 3 and the first hit
    // alone gives 1; a capacity of 0 gives 0, so a null array is not written to.
    const int wanted = (flags & kSweepAllHits) != 0 ? capacity : std::min(capacity, 1);
    const int count = std::min(wanted, static_cast<int>(unique.size()));
    std::copy(unique.begin(), unique.begin() + count, hits);
    return count;
}
} // namespace physicskit
