/*
 * Decides whether two shapes may touch. ShouldCollide and ShouldOverlap differ in how they treat
 * triggers and both end in MayTouch, which combines the group table, the actors' switches and the
 * pair flags. Pair entries are keyed by shape address, so a shape must be forgotten before its
 * address can be used by another.
 */
#include "Platform/PhysicsKit/CollisionFilter.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"

namespace physicskit
{
CollisionFilter::CollisionFilter()
{
    for (uint32_t& row : m_GroupRows)
        row = 0xFFFFFFFFu;
}

void CollisionFilter::SetGroupFlag(int group1, int group2, bool collide)
{
    if (collide)
    {
        // Both rows are written to keep the table symmetric: groups 1 and 3 use bit 3 of row 1 and
        // bit 1 of row 3.
        m_GroupRows[group1] |= 1u << group2;
        m_GroupRows[group2] |= 1u << group1;
    }
    else
    {
        m_GroupRows[group1] &= ~(1u << group2);
        m_GroupRows[group2] &= ~(1u << group1);
    }
}

CollisionFilter::PairKey CollisionFilter::KeyOf(const Shape& shape1, const Shape& shape2)
{
    // Ordering the addresses gives both argument orders one key; std::less orders unrelated
    // pointers, which a plain < does not promise.
    return std::less<const Shape*>()(&shape1, &shape2) ? PairKey(&shape1, &shape2)
                                                       : PairKey(&shape2, &shape1);
}

void CollisionFilter::SetPairFlags(const Shape& shape1, const Shape& shape2, uint32_t flags)
{
    if (flags == 0)
        m_PairFlags.erase(KeyOf(shape1, shape2));
    else
        m_PairFlags[KeyOf(shape1, shape2)] = flags;
}

uint32_t CollisionFilter::GetPairFlags(const Shape& shape1, const Shape& shape2) const
{
    PairFlags::const_iterator found = m_PairFlags.find(KeyOf(shape1, shape2));
    return found == m_PairFlags.end() ? 0 : found->second;
}

void CollisionFilter::ForgetShape(const Shape& shape)
{
    for (PairFlags::iterator pair = m_PairFlags.begin(); pair != m_PairFlags.end();)
    {
        if (pair->first.first == &shape || pair->first.second == &shape)
            pair = m_PairFlags.erase(pair);
        else
            ++pair;
    }
}

bool CollisionFilter::ShouldCollide(const Shape& shape1, const Shape& shape2) const
{
    return !shape1.IsTrigger() && !shape2.IsTrigger() && MayTouch(shape1, shape2);
}

bool CollisionFilter::ShouldOverlap(const Shape& trigger, const Shape& shape) const
{
    return !shape.IsTrigger() && MayTouch(trigger, shape);
}

bool CollisionFilter::MayTouch(const Shape& shape1, const Shape& shape2) const
{
    if (!GetGroupFlag(shape1.GetGroup(), shape2.GetGroup()) ||
        shape1.GetActor().IsCollisionDisabled() || shape2.GetActor().IsCollisionDisabled())
        return false;
    // An empty map skips the hash lookup.
    return m_PairFlags.empty() || (GetPairFlags(shape1, shape2) & kPairIgnore) == 0;
}
} // namespace physicskit
