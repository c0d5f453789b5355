// The physics manager's rays, sweeps and overlaps over the kit scene's queries.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"

#include <limits>

namespace
{
// What +infinity becomes: the kit's rays reach as far as a float goes, sweeps this far.
const float kLargestRayDistance = std::numeric_limits<float>::max();
// The limit has to be finite because a sweep multiplies its direction by the length: a zero
// component times infinity would be NaN, while (0, 0, 1) times this gives (0, 0, 1000000).
const float kInfiniteSweepDistance = 1000000.0F;
const uint32_t kSweepFirstTouch = physicskit::kSweepStatics | physicskit::kSweepDynamics;
const uint32_t kSweepEveryTouch = kSweepFirstTouch | physicskit::kSweepAllHits;

float RayDistance(float distance)
{
    // Equality catches positive infinity alone; a finite 25 stays 25, and a negative or NaN
    // distance is passed on as it came.
    return distance == std::numeric_limits<float>::infinity() ? kLargestRayDistance : distance;
}

float SweepDistance(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? kInfiniteSweepDistance : distance;
}

uint32_t Groups(int layerMask)
{
    // The cast keeps the bit pattern, so a mask of -1 becomes 0xFFFFFFFF with each of the 32 bits
    // set.
    return static_cast<uint32_t>(layerMask);
}

physicskit::CapsuleVolume KitCapsule(const Vector3f& p0, const Vector3f& p1, float radius)
{
    return physicskit::CapsuleVolume{ToKit(p0), ToKit(p1), radius};
}

// Appends every hit of a ray to the vector.
class RaycastCollector : public physicskit::RaycastReport
{
public:
    explicit RaycastCollector(std::vector<RaycastHit>& hits)
        : m_Hits(hits)
    {
    }

    bool OnHit(const physicskit::RaycastHit& kitHit, physicskit::Shape& shape) override
    {
        // The record is appended first and filled in place, so the vector holds the hits in the
        // order in which they are reported.
        m_Hits.emplace_back();
        KitToRaycastHit(kitHit, shape, m_Hits.back());
        return true;
    }

private:
    // Held by reference: the caller's vector must outlive the collector, which is why both live
    // within a single query call.
    std::vector<RaycastHit>& m_Hits;
};

// Of the shapes whose bounds reach into the sphere, keeps the colliders of those that overlap it.
class CollideShapesReport : public physicskit::ShapesReport
{
public:
    CollideShapesReport(const Vector3f& center, float radius, std::vector<Collider*>& colliders)
        : m_Center(ToKit(center))
        , m_Radius(radius)
        , m_Colliders(colliders)
    {
    }

    bool OnEvent(int count, physicskit::Shape* const* shapes) override
    {
        // The shapes can come in several batches, so the room is counted from what is already
        // stored: 3 colliders plus a batch of 5 reserve 8, even if fewer pass the test.
        m_Colliders.reserve(m_Colliders.size() + static_cast<size_t>(count));
        // Bounds are larger than most shapes, so each candidate is tested against the sphere
        // itself. The cast relies on the user data of a shape being its Collider. A collider with
        // two overlapping shapes is added twice, as nothing here removes duplicates.
        for (int i = 0; i < count; ++i)
            if (shapes[i]->CheckOverlapSphere(m_Center, m_Radius))
                m_Colliders.push_back(static_cast<Collider*>(shapes[i]->GetUserData()));
        return true;
    }

private:
    physicskit::Vec3 m_Center;
    float m_Radius;
    std::vector<Collider*>& m_Colliders;
};
} // namespace

bool PhysicsManager::RaycastTest(const Ray& ray, float maxDistance, int layerMask)
{
    const physicskit::Scene* scene = GetDynamicsScene();
    // Without a scene the test short-circuits to false, the same answer as a ray that meets
    // nothing.
    return scene != nullptr &&
           scene->RaycastAnyShape(ToKit(ray.origin), ToKit(ray.direction), physicskit::kAllShapes,
                                  Groups(layerMask), RayDistance(maxDistance));
}

bool PhysicsManager::PhysicsRaycastTest(const Ray& ray, float maxDistance, int layerMask)
{
    return RaycastTest(ray, maxDistance, layerMask);
}

bool PhysicsManager::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, int layerMask)
{
    const physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    physicskit::RaycastHit kitHit;
    // The closest shape decides the result. On a miss the function returns before the conversion,
    // so the caller's hit keeps its old contents and may be read only after true.
    const physicskit::Shape* shape =
        scene->RaycastClosestShape(ToKit(ray.origin), ToKit(ray.direction), physicskit::kAllShapes,
                                   &kitHit, Groups(layerMask), RayDistance(maxDistance));
    if (shape == nullptr)
        return false;
    KitToRaycastHit(kitHit, *shape, hit);
    return true;
}

const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, float maxDistance,
                                                          int layerMask)
{
    // One vector serves every call: the returned reference shows the new hits after the next
    // RaycastAll, so a caller that needs them longer must copy them.
    static std::vector<RaycastHit> hits;
    // Cleared before the scene check, so that a missing scene yields an empty list and not the
    // hits of the previous call.
    hits.clear();
    const physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return hits;
    RaycastCollector collector(hits);
    scene->RaycastAllShapes(ToKit(ray.origin), ToKit(ray.direction), collector,
                            physicskit::kAllShapes, Groups(layerMask), RayDistance(maxDistance));
    return hits;
}

bool PhysicsManager::CapsuleCast(const Vector3f& p0, const Vector3f& p1, float radius,
                                 const Vector3f& direction, float distance, RaycastHit& hit,
                                 int layerMask)
{
    const physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    // The direction is expected to be of unit length. With (0, 0, 1) and a distance of 10 the kit
    // sweeps (0, 0, 10), and the same 10 goes to the conversion below; a longer direction would
    // make the two disagree.
    const float length = SweepDistance(distance);
    physicskit::SweepHit kitHit;
    // Room for a single hit is enough with the first-touch flags. A count of zero is a miss and
    // leaves the caller's hit untouched.
    if (scene->LinearCapsuleSweep(KitCapsule(p0, p1, radius), ToKit(direction * length),
                                  kSweepFirstTouch, &kitHit, 1, Groups(layerMask)) == 0)
        return false;
    KitToRaycastHit(kitHit, length, hit);
    return true;
}

const std::vector<RaycastHit>& PhysicsManager::CapsuleCastAll(const Vector3f& p0,
                                                              const Vector3f& p1, float radius,
                                                              const Vector3f& direction,
                                                              float distance, int layerMask)
{
    // Shared by every call like the vector of RaycastAll, but separate from it, so a ray query
    // does not disturb the results of a sweep.
    static std::vector<RaycastHit> outHits;
    outHits.clear();
    const physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return outHits;
    const float length = SweepDistance(distance);
    // The kit writes into a fixed array on the stack, whose size is also passed as the capacity,
    // so no more than kMaxSweepHits hits can come back.
    physicskit::SweepHit kitHits[physicskit::kMaxSweepHits];
    const int count = scene->LinearCapsuleSweep(
        KitCapsule(p0, p1, radius), ToKit(direction * length), kSweepEveryTouch, kitHits,
        physicskit::kMaxSweepHits, Groups(layerMask));
    // Sized to the count first, so that each record can be converted into its own slot in the
    // kit's order; a count of zero leaves the list empty.
    outHits.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        KitToRaycastHit(kitHits[i], length, outHits[static_cast<size_t>(i)]);
    return outHits;
}

const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& center, float radius,
                                                            int layerMask)
{
    // The results live in the manager: the reference stays meaningful until the next
    // OverlapSphere, which empties the list before anything else.
    m_OverlapResults.clear();
    const physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return m_OverlapResults;
    // The report gets the same centre and radius as the query, since it repeats the overlap test
    // for each shape the kit offers.
    CollideShapesReport report(center, radius, m_OverlapResults);
    scene->OverlapSphereShapes(ToKit(center), radius, physicskit::kAllShapes, report,
                               Groups(layerMask));
    return m_OverlapResults;
}

bool PhysicsManager::SphereTest(const Vector3f& center, float radius, int layerMask)
{
    const physicskit::Scene* scene = GetDynamicsScene();
    // Only a yes or no is needed, so no colliders are gathered; a missing scene counts as no
    // overlap.
    return scene != nullptr && scene->CheckOverlapSphere(ToKit(center), radius,
                                                         physicskit::kAllShapes, Groups(layerMask));
}

bool PhysicsManager::CapsuleTest(const Vector3f& p0, const Vector3f& p1, float radius,
                                 int layerMask)
{
    const physicskit::Scene* scene = GetDynamicsScene();
    return scene != nullptr &&
           scene->CheckOverlapCapsule(KitCapsule(p0, p1, radius), physicskit::kAllShapes,
                                      Groups(layerMask));
}
