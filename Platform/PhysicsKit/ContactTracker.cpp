/*
 * Turns the contact manifolds of a step into touch events for pairs of actors. Update gathers the
 * touching points of the manifolds into one record per actor pair, reports the records, then drops
 * those that have stopped touching. The records lie densely in m_Pairs, and m_Index maps an actor
 * pair, in either order, to its place there, so the two must change together. ForgetShape sets
 * contacts of a released shape aside for the next report, while ForgetActor drops the actor's
 * records without one.
 */
#include "Platform/PhysicsKit/ContactTracker.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace physicskit
{
namespace
{
const uint32_t kContactEvents =
    kPairNotifyOnStartTouch | kPairNotifyOnEndTouch | kPairNotifyOnTouch;
// Normals this close count as one patch.
const btScalar kSamePatchCosine = 0.9999f;

Actor* ActorOf(const btCollisionObject* object)
{
    const btRigidBody* body = btRigidBody::upcast(object);
    return body != nullptr ? static_cast<Actor*>(body->getUserPointer()) : nullptr;
}

// The contact hook stamps every point with the compound child index of each of its two shapes.
Shape* ShapeAtChild(const Actor& actor, int child)
{
    const btCompoundShape& compound = actor.GetCompound();
    if (child < 0 || child >= compound.getNumChildShapes())
        return nullptr;
    return static_cast<Shape*>(compound.getChildShape(child)->getUserPointer());
}

bool IsTouching(const btManifoldPoint& point)
{
    // A manifold also keeps points that are still slightly apart. Such a point counts only if the
    // solver pushed at it: a distance of 0.01 with no impulse is no touch, with an impulse of 2 it
    // is.
    return point.getDistance() <= 0.0f || point.getAppliedImpulse() > 0.0f;
}

void Add(Vec3& sum, const btVector3& value)
{
    sum.x += value.x();
    sum.y += value.y();
    sum.z += value.z();
}
} // namespace

void ContactStream::Clear()
{
    shapePairs.clear();
    patches.clear();
    points.clear();
}

void ContactStream::AppendFrom(const ContactStream& source, size_t shapePair, size_t firstPatch,
                               size_t firstPoint, uint32_t extraFlags)
{
    // The source must be another stream, since its patches and points are read while this one's
    // arrays grow.
    ContactShapePair copied = source.shapePairs[shapePair];
    copied.flags |= extraFlags;
    shapePairs.push_back(copied);
    size_t point = firstPoint;
    for (int i = 0; i < copied.patchCount; ++i)
    {
        const ContactPatch& patch = source.patches[firstPatch + static_cast<size_t>(i)];
        patches.push_back(patch);
        points.insert(points.end(), source.points.begin() + static_cast<ptrdiff_t>(point),
                      source.points.begin() + static_cast<ptrdiff_t>(point) + patch.pointCount);
        // Patches store counts, not offsets, so the start is carried along: with firstPoint 4 and
        // patches of 2 and 3 points, the ranges copied are 4 to 5 and 6 to 8.
        point += static_cast<size_t>(patch.pointCount);
    }
}

ContactTracker::PairKey ContactTracker::KeyOf(const Actor* actor0, const Actor* actor1)
{
    // std::less orders pointers to unrelated objects, which the built-in comparison does not
    // promise.
    return std::less<const Actor*>()(actor0, actor1) ? PairKey(actor0, actor1)
                                                     : PairKey(actor1, actor0);
}

void ContactTracker::Update(const Scene& scene, btDispatcher& dispatcher, ContactReport& report)
{
    // Advanced before recording, so that a record stamped in the last step reads as untouched
    // until a manifold renews it.
    ++m_Step;
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m)
    {
        btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        if (manifold.getNumContacts() == 0)
            continue;
        Actor* actor0 = ActorOf(manifold.getBody0());
        Actor* actor1 = ActorOf(manifold.getBody1());
        if (actor0 == nullptr || actor1 == nullptr ||
            (scene.GetActorGroupPairFlags(actor0->GetGroup(), actor1->GetGroup()) &
             kContactEvents) == 0)
            continue;
        Record(manifold, *actor0, *actor1);
    }
    // Pairs that got no contact are visited too, as that is how an end of touch is noticed;
    // Compact may drop them only afterwards.
    for (PairRecord& pair : m_Pairs)
        Report(scene, pair, report);
    Compact();
}

ContactTracker::PairRecord& ContactTracker::FindOrAdd(Actor& actor0, Actor& actor1)
{
    // No node is made for a pair already known.
    const std::pair<PairIndex::iterator, bool> found =
        m_Index.try_emplace(KeyOf(&actor0, &actor1), m_Pairs.size());
    if (found.second)
    {
        m_Pairs.emplace_back();
        m_Pairs.back().actors[0] = &actor0;
        m_Pairs.back().actors[1] = &actor1;
    }
    // The reference holds only until the next new pair, which may reallocate m_Pairs.
    return m_Pairs[found.first->second];
}

// Each manifold holds the points of one pair of shapes, one on each of its bodies.
void ContactTracker::Record(btPersistentManifold& manifold, Actor& actor0, Actor& actor1)
{
    // Without a touching point no record is made or renewed. The first one found also supplies the
    // child indices for the whole manifold.
    int first = 0;
    const int count = manifold.getNumContacts();
    while (first < count && !IsTouching(manifold.getContactPoint(first)))
        ++first;
    if (first == count)
        return;
    const btManifoldPoint& stamped = manifold.getContactPoint(first);
    ContactShapePair shapes;
    shapes.shapes[0] = ShapeAtChild(actor0, stamped.m_index0);
    shapes.shapes[1] = ShapeAtChild(actor1, stamped.m_index1);
    // A manifold the simulation no longer updates may outlive its shapes.
    if (shapes.shapes[0] == nullptr || shapes.shapes[1] == nullptr)
        return;
    PairRecord& pair = FindOrAdd(actor0, actor1);
    // The first manifold of the pair in this step clears the last step's data; later ones add to
    // it.
    if (pair.touchedInStep != m_Step)
    {
        pair.touchedInStep = m_Step;
        pair.normalImpulse = Vec3();
        pair.frictionImpulse = Vec3();
        pair.stream.Clear();
    }
    // The record keeps the actor order it was created with, while a later manifold may list the
    // bodies the other way round. Shapes, normals and friction are then all turned, so a normal of
    // (0, 1, 0) becomes (0, -1, 0).
    const bool swapped = pair.actors[0] != &actor0;
    const btScalar sign = swapped ? -1.0f : 1.0f;
    if (swapped)
        std::swap(shapes.shapes[0], shapes.shapes[1]);
    ContactStream& stream = pair.stream;
    stream.shapePairs.push_back(shapes);
    for (int p = first; p < count; ++p)
    {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        if (!IsTouching(point))
            continue;
        const btVector3 normal = point.m_normalWorldOnB * sign;
        ContactShapePair& shapePair = stream.shapePairs.back();
        // Only the latest patch is compared, by its first normal, so the normals up, side, up make
        // three patches. The cosine allows about 0.8 degrees.
        if (shapePair.patchCount == 0 ||
            ToBullet(stream.patches.back().normal).dot(normal) < kSamePatchCosine)
        {
            stream.patches.push_back(ContactPatch{FromBullet(normal), 0});
            ++shapePair.patchCount;
        }
        ++stream.patches.back().pointCount;
        stream.points.push_back(ContactStreamPoint{
            FromBullet((point.m_positionWorldOnA + point.m_positionWorldOnB) * 0.5f),
            point.getDistance()});
        Add(pair.normalImpulse, normal * point.getAppliedImpulse());
        Add(pair.frictionImpulse, (point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                                   point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2) *
                                      sign);
    }
}

void ContactTracker::Report(const Scene& scene, PairRecord& pair, ContactReport& report)
{
    const bool touched = pair.touchedInStep == m_Step;
    if (!touched)
        pair.stream.Clear();
    // Contacts of released shapes follow the live ones, or stand alone when the pair no longer
    // touches. The patch and point counters run on through the flat arrays from one shape pair to
    // the next.
    for (size_t i = 0, patch = 0, point = 0; i < pair.gone.shapePairs.size(); ++i)
    {
        pair.stream.AppendFrom(pair.gone, i, patch, point, 0);
        for (int p = 0; p < pair.gone.shapePairs[i].patchCount; ++p, ++patch)
            point += static_cast<size_t>(pair.gone.patches[patch].pointCount);
    }
    pair.gone.Clear();
    uint32_t events = 0;
    if (touched && !pair.touching)
        events |= kPairNotifyOnStartTouch;
    if (!touched && pair.touching)
        events |= kPairNotifyOnEndTouch;
    if (touched)
        events |= kPairNotifyOnTouch;
    // Stored before the group flags are applied, so the touching state stays right even for pairs
    // whose events nobody asked for.
    pair.touching = touched;
    events &= scene.GetActorGroupPairFlags(pair.actors[0]->GetGroup(), pair.actors[1]->GetGroup());
    if (events == 0)
        return;
    ContactPair reported;
    reported.actors[0] = pair.actors[0];
    reported.actors[1] = pair.actors[1];
    for (int side = 0; side < 2; ++side)
        reported.linearVelocities[side] = pair.actors[side]->GetStepLinearVelocity();
    // After an end of touch the record still holds the impulses of an earlier step, so they are
    // not passed on.
    if (touched)
    {
        reported.sumNormalForce = pair.normalImpulse;
        reported.sumFrictionForce = pair.frictionImpulse;
    }
    // Points into the record, which Compact may move or drop after the reports.
    reported.stream = &pair.stream;
    report.OnContactNotify(reported, events);
}

void ContactTracker::Compact()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_Pairs.size(); ++i)
    {
        if (!m_Pairs[i].touching)
        {
            m_Index.erase(KeyOf(m_Pairs[i].actors[0], m_Pairs[i].actors[1]));
            continue;
        }
        // Kept records slide down in order: of three with the second ended, the third moves from
        // index 2 to 1 and its entry in m_Index is set to 1.
        if (kept != i)
        {
            m_Pairs[kept] = std::move(m_Pairs[i]);
            m_Index[KeyOf(m_Pairs[kept].actors[0], m_Pairs[kept].actors[1])] = kept;
        }
        ++kept;
    }
    m_Pairs.resize(kept);
}

void ContactTracker::ForgetActor(const Actor& actor)
{
    // Clearing the flag makes Compact drop the record, along with any contacts set aside in it.
    for (PairRecord& pair : m_Pairs)
        if (pair.actors[0] == &actor || pair.actors[1] == &actor)
            pair.touching = false;
    Compact();
}

void ContactTracker::ForgetShape(const Shape& shape)
{
    for (PairRecord& pair : m_Pairs)
    {
        ContactStream& stream = pair.stream;
        for (size_t i = 0, patch = 0, point = 0; i < stream.shapePairs.size(); ++i)
        {
            ContactShapePair& shapes = stream.shapePairs[i];
            const uint32_t gone = (shapes.shapes[0] == &shape ? kContactFirstShapeGone : 0u) |
                                  (shapes.shapes[1] == &shape ? kContactSecondShapeGone : 0u);
            if (gone != 0)
            {
                // Copied before the pointers are cleared, so the entry set aside keeps the other
                // shape, the points and the flag telling which side went.
                pair.gone.AppendFrom(stream, i, patch, point, gone);
                ContactShapePair& moved = pair.gone.shapePairs.back();
                for (Shape*& each : moved.shapes)
                    if (each == &shape)
                        each = nullptr;
                // Left in the stream without its shape, so that a second release finds nothing.
                for (Shape*& each : shapes.shapes)
                    if (each == &shape)
                        each = nullptr;
            }
            // Runs for unaffected shape pairs too; skipping one would give later pairs the wrong
            // patches and points.
            for (int p = 0; p < shapes.patchCount; ++p, ++patch)
                point += static_cast<size_t>(stream.patches[patch].pointCount);
        }
    }
}
} // namespace physicskit
