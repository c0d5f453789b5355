#pragma once

#include "Platform/PhysicsKit/ContactReport.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>
#include <vector>

class btCollisionWorld;

namespace physicskit
{
class Scene;

// The overlaps of trigger shapes with solid shapes of other actors, found after each step by
// testing each trigger's geometry against the shapes the broad phase finds near it, and compared
// with the last step's (for the kit's own sources only). A pair overlaps when the collision
// filter would let the two shapes touch were the trigger solid, and one of the actors is dynamic.
class TriggerTracker
{
public:
    // After a step that advanced time: entered and staying overlaps in the order they began,
    // then those that ended.
    void Update(const Scene& scene, btCollisionWorld& world, TriggerReport& report);
    // Drops the shape's overlaps without a report.
    void ForgetShape(const Shape& shape);
    size_t GetOverlapCount() const { return m_Overlaps.size(); }

private:
    struct Overlap
    {
        Shape* trigger;
        Shape* other;
        uint32_t seenInStep;
        bool entered;
    };

    void Find(const Scene& scene, btCollisionWorld& world, Shape& trigger);
    void Note(Shape& trigger, Shape& other);

    std::vector<Overlap, KitStlAllocator<Overlap>> m_Overlaps;
    // Kept between steps for its memory only.
    std::vector<Shape*, KitStlAllocator<Shape*>> m_Triggers;
    uint32_t m_Step = 0;
};
} // namespace physicskit
