/*
 * Keeps up to 32 shape transforms for each thread in a flat array. Clear empties it, Remember
 * appends in the order found, and Recall compares the inputs stored with an entry against the
 * shape's present ones before it trusts the result.
 */
#include "Platform/PhysicsKit/QueryTransforms.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Shape.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <cstring>

namespace physicskit
{
namespace
{
template <class T>
bool SameBits(const T& a, const T& b)
{
    // Bits, not values: 0 and -0 count as different, which costs only a fresh computation.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

QueryTransforms& QueryTransforms::OfThisThread()
{
    thread_local QueryTransforms transforms;
    return transforms;
}

void QueryTransforms::Clear()
{
    m_Count = 0;
    m_Next = 0;
}

void QueryTransforms::Remember(const Shape& shape, const btTransform& world)
{
    if (m_Count == kCapacity)
        return;
    const Actor& actor = shape.GetActor();
    m_Entries[m_Count++] = Entry{&shape, actor.GetBody().getWorldTransform(),
                                 actor.GetCMassLocalPose(), shape.GetLocalPose(), world};
}

bool QueryTransforms::Holds(const Entry& entry, const Shape& shape)
{
    const Actor& actor = shape.GetActor();
    return SameBits(entry.body, actor.GetBody().getWorldTransform()) &&
           SameBits(entry.massFrame, actor.GetCMassLocalPose()) &&
           SameBits(entry.localPose, shape.GetLocalPose());
}

const QueryTransforms::Entry* QueryTransforms::Find(const Shape& shape)
{
    for (int step = 0; step < m_Count; ++step)
    {
        // With three entries and m_Next at 3, the search wraps to entry 0. An empty cache skips
        // the loop and so the modulo by zero.
        const int index = (m_Next + step) % m_Count;
        if (m_Entries[index].shape == &shape)
        {
            m_Next = index + 1;
            return &m_Entries[index];
        }
    }
    return nullptr;
}

btTransform QueryTransforms::Recall(const Shape& shape)
{
    // The stored pointer is only a key; Holds reads through the caller's shape.
    const Entry* entry = Find(shape);
    if (entry != nullptr && Holds(*entry, shape))
        return entry->world;
    return shape.GetWorldTransform();
}
} // namespace physicskit
