/*
 * Turns the physics kit's callbacks during a step into plain records. Each report object holds a
 * pointer to one of the manager's queues and appends one entry per callback, translating kit
 * shapes, actors and joints into the engine objects stored in their user data. Contacts also
 * unpack the kit's compressed stream of patches and points. Breaking a joint is the one callback
 * that changes a component as well as the queue.
 */
#include "Runtime/Dynamics/CollisionReports.h"

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/KitConversions.h"

namespace
{
Collider* ColliderOf(const physicskit::Shape* shape)
{
    // The cast is unchecked: whatever is stored as a shape's user data must be a Collider pointer.
    return shape != nullptr ? static_cast<Collider*>(shape->GetUserData()) : nullptr;
}

Collider* FirstColliderOf(const physicskit::Actor& actor)
{
    return actor.GetShapeCount() != 0 ? ColliderOf(actor.GetShape(0)) : nullptr;
}

void AppendContacts(const physicskit::ContactStream& stream, std::vector<ContactPoint>& contacts)
{
    // Both indices run on across shape pairs, because the stream keeps its patches and points in
    // flat arrays. If the first pair has two patches of 3 and 1 points, it uses points 0 to 3, and
    // the next pair starts at patch 2, point 4.
    size_t patch = 0;
    size_t point = 0;
    for (const physicskit::ContactShapePair& shapes : stream.shapePairs)
    {
        ContactPoint contact;
        // The flag is tested before the shape is read, so a released shape is never dereferenced.
        contact.colliderA = (shapes.flags & physicskit::kContactFirstShapeGone) != 0
                                ? nullptr
                                : ColliderOf(shapes.shapes[0]);
        contact.colliderB = (shapes.flags & physicskit::kContactSecondShapeGone) != 0
                                ? nullptr
                                : ColliderOf(shapes.shapes[1]);
        for (int p = 0; p < shapes.patchCount; ++p, ++patch)
        {
            const physicskit::ContactPatch& contactPatch = stream.patches[patch];
            contact.normal = FromKit(contactPatch.normal);
            for (int i = 0; i < contactPatch.pointCount; ++i, ++point)
            {
                contact.point = FromKit(stream.points[point].position);
                contacts.push_back(contact);
            }
        }
    }
}
} // namespace

void TriggerMessage::OnTrigger(physicskit::Shape& triggerShape, physicskit::Shape& otherShape,
                               uint32_t status)
{
    m_Records->push_back(PhysicsManager::RecordedTrigger{
        static_cast<int>(status), ColliderOf(&triggerShape), ColliderOf(&otherShape)});
}

void ContactMessage::OnContactNotify(const physicskit::ContactPair& pair, uint32_t events)
{
    const physicskit::Actor& actorA = *pair.actors[0];
    const physicskit::Actor& actorB = *pair.actors[1];
    m_Records->emplace_back();
    // Filled in place, so the contact list is built inside the queue. The reference holds only
    // until the queue next grows.
    Collision& collision = m_Records->back();
    collision.status = static_cast<int>(events);
    collision.rigidbodyA = static_cast<Rigidbody*>(actorA.GetUserData());
    collision.rigidbodyB = static_cast<Rigidbody*>(actorB.GetUserData());
    collision.colliderA = FirstColliderOf(actorA);
    collision.colliderB = FirstColliderOf(actorB);
    collision.impactForceSum = FromKit(pair.sumNormalForce);
    collision.frictionForceSum = FromKit(pair.sumFrictionForce);
    // As the actors met: after the solver, a landing body would already be still.
    collision.relativeVelocity =
        FromKit(pair.linearVelocities[0]) - FromKit(pair.linearVelocities[1]);
    AppendContacts(*pair.stream, collision.contacts);
}

// A kit joint of no component is released all the same.
bool BrokenJointMessage::OnJointBreak(float load, physicskit::Joint& joint)
{
    Vektu::Joint* owner = static_cast<Vektu::Joint*>(joint.GetUserData());
    if (owner == nullptr)
        return true;
    // The component lets go before true is returned, since the kit then releases the joint and a
    // kept pointer would dangle.
    owner->ForgetKitJoint();
    m_Records->push_back(PhysicsManager::RecordedJointBreak{load, PPtr<Vektu::Joint>(owner)});
    return true;
}
