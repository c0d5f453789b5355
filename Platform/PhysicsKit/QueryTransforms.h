#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <LinearMath/btTransform.h>

namespace physicskit
{
class Shape;

// The world transforms of the shapes an overlap query found, kept on the query's thread for the
// checks its report makes of them, so that each is worked out once (for the kit's own sources
// only). A transform is handed back only while the body and the poses it came from are the same
// bit for bit: a report that moves a shape before checking it gets the new transform.
class QueryTransforms
{
public:
    static QueryTransforms& OfThisThread();

    // Starts a query: nothing remembered.
    void Clear();
    // Keeps the shape's world transform; beyond the room, the shape is simply not kept.
    void Remember(const Shape& shape, const btTransform& world);
    // The shape's world transform: the one kept, if it still holds, or worked out anew.
    btTransform Recall(const Shape& shape);

private:
    struct Entry
    {
        const Shape* shape;
        btTransform body;
        Pose massFrame;
        Pose localPose;
        btTransform world;
    };

    // More than a sphere query among the engine's objects finds; the rest are worked out again.
    static constexpr int kCapacity = 32;

    // Whether the entry was kept from the shape as it stands.
    static bool Holds(const Entry& entry, const Shape& shape);
    const Entry* Find(const Shape& shape);

    Entry m_Entries[kCapacity];
    int m_Count = 0;
    // Where the next check is looked for first: the report checks in the order found.
    int m_Next = 0;
};
} // namespace physicskit
