#pragma once

#include "Platform/PhysicsKit/KitMemory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

namespace physicskit
{
class Shape;

constexpr int kCollisionGroupCount = 32;

// Which shapes of a scene may touch: a symmetric 32 x 32 table of collision groups (all pairs
// collide at first) and flags kept for single pairs of shapes (kPairIgnore keeps them apart).
class CollisionFilter
{
public:
    CollisionFilter();

    static bool IsValidGroup(int group) { return group >= 0 && group < kCollisionGroupCount; }
    // Groups must be valid.
    void SetGroupFlag(int group1, int group2, bool collide);
    bool GetGroupFlag(int group1, int group2) const
    {
        return (m_GroupRows[group1] >> group2 & 1u) != 0;
    }
    // A pair of two different shapes; flags 0 forgets it.
    void SetPairFlags(const Shape& shape1, const Shape& shape2, uint32_t flags);
    uint32_t GetPairFlags(const Shape& shape1, const Shape& shape2) const;
    void ForgetShape(const Shape& shape);

    // Trigger shapes, and the shapes of an actor whose collision is off, touch nothing: what
    // overlaps triggers is found apart from the contacts.
    bool ShouldCollide(const Shape& shape1, const Shape& shape2) const;
    // Whether a trigger reports its overlap with the shape: as ShouldCollide were the trigger
    // solid, for a shape that is no trigger itself.
    bool ShouldOverlap(const Shape& trigger, const Shape& shape) const;

private:
    typedef std::pair<const Shape*, const Shape*> PairKey;
    struct PairHash
    {
        size_t operator()(const PairKey& key) const
        {
            return std::hash<const void*>()(key.first) * 31u ^ std::hash<const void*>()(key.second);
        }
    };
    typedef std::unordered_map<PairKey, uint32_t, PairHash, std::equal_to<PairKey>,
                               KitStlAllocator<std::pair<const PairKey, uint32_t>>>
        PairFlags;

    static PairKey KeyOf(const Shape& shape1, const Shape& shape2);
    // The groups, the actors' collision switches and the pair's flags.
    bool MayTouch(const Shape& shape1, const Shape& shape2) const;

    uint32_t m_GroupRows[kCollisionGroupCount];
    PairFlags m_PairFlags;
};
} // namespace physicskit
