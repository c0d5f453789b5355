#pragma once

#include "Platform/PhysicsKit/ContactReport.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

class btDispatcher;
class btPersistentManifold;

namespace physicskit
{
class Scene;

// The actor pairs in touch, found by comparing the simulation's contact manifolds step to step
// (for the kit's own sources only). Only pairs whose actor groups' pair flags ask for an event
// are kept; a pair stays while it touches. A manifold point counts as touching while the shapes
// overlap or the solver pushed them apart in the step. A released shape's shape pairs move to the
// pair's gone list and ride with the pair's next events; a released actor's pairs are dropped.
class ContactTracker
{
public:
    // After a step that advanced time: every pair's events to the report, in the order the pairs
    // began to touch.
    void Update(const Scene& scene, btDispatcher& dispatcher, ContactReport& report);
    void ForgetActor(const Actor& actor);
    void ForgetShape(const Shape& shape);
    size_t GetPairCount() const { return m_Pairs.size(); }

private:
    struct PairRecord
    {
        Actor* actors[2] = {nullptr, nullptr};
        // The step in which the pair last touched.
        uint32_t touchedInStep = 0;
        bool touching = false;
        Vec3 normalImpulse;
        Vec3 frictionImpulse;
        ContactStream stream;
        ContactStream gone;
    };
    typedef std::pair<const Actor*, const Actor*> PairKey;
    struct PairHash
    {
        size_t operator()(const PairKey& key) const
        {
            return std::hash<const void*>()(key.first) * 31u ^ std::hash<const void*>()(key.second);
        }
    };
    typedef std::unordered_map<PairKey, size_t, PairHash, std::equal_to<PairKey>,
                               KitStlAllocator<std::pair<const PairKey, size_t>>>
        PairIndex;

    static PairKey KeyOf(const Actor* actor0, const Actor* actor1);
    void Record(btPersistentManifold& manifold, Actor& actor0, Actor& actor1);
    PairRecord& FindOrAdd(Actor& actor0, Actor& actor1);
    void Report(const Scene& scene, PairRecord& pair, ContactReport& report);
    // Drops the pairs that no longer touch, keeping the order of the others.
    void Compact();

    std::vector<PairRecord, KitStlAllocator<PairRecord>> m_Pairs;
    PairIndex m_Index;
    uint32_t m_Step = 0;
};
} // namespace physicskit
