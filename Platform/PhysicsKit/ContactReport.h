#pragma once

#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>
#include <vector>

namespace physicskit
{
class Actor;
class Shape;

// The flags of a shape pair in a contact stream: its first or its second shape was released since
// the last step, so its pointer is null; the pair's last points are still reported.
enum ContactShapeFlag : uint32_t
{
    kContactFirstShapeGone = 8,
    kContactSecondShapeGone = 16,
};

struct ContactStreamPoint
{
    Vec3 position;
    // Negative while the shapes overlap.
    float separation = 0.0f;
};

// Points that share one normal, which points from the second shape towards the first.
struct ContactPatch
{
    Vec3 normal;
    int pointCount = 0;
};

struct ContactShapePair
{
    // The first shape is on the pair's first actor.
    Shape* shapes[2] = {nullptr, nullptr};
    uint32_t flags = 0;
    int patchCount = 0;
};

// The contacts of an actor pair, flat: each shape pair owns the next patchCount patches, each
// patch the next pointCount points.
struct ContactStream
{
    std::vector<ContactShapePair, KitStlAllocator<ContactShapePair>> shapePairs;
    std::vector<ContactPatch, KitStlAllocator<ContactPatch>> patches;
    std::vector<ContactStreamPoint, KitStlAllocator<ContactStreamPoint>> points;

    void Clear();
    bool Empty() const { return shapePairs.empty(); }
    // Appends the shape pair with its patches and points, which start at the indices given.
    void AppendFrom(const ContactStream& source, size_t shapePair, size_t firstPatch,
                    size_t firstPoint, uint32_t extraFlags);
};

// One pair of actors whose contacts a report receives.
struct ContactPair
{
    Actor* actors[2] = {nullptr, nullptr};
    // The impulses the solver applied at the pair's points in the step, pushing the first actor
    // away from the second (normal) and along the surfaces (friction).
    Vec3 sumNormalForce;
    Vec3 sumFrictionForce;
    // Each actor's linear velocity as the contact met it: at the start of the step's last
    // sub-step, before the solver pushed the actors apart; zero for a static actor.
    Vec3 linearVelocities[2];
    const ContactStream* stream = nullptr;
};

// Told, at the end of every step that advanced time, of each actor pair whose actor groups'
// pair flags ask for one of the events that happened: kPairNotifyOnStartTouch when the actors
// began to touch, kPairNotifyOnEndTouch when they stopped (a released shape stops touching too),
// kPairNotifyOnTouch while they touch. Called on the stepping thread; the scene must not be
// changed from inside.
class ContactReport
{
public:
    virtual ~ContactReport() = default;
    virtual void OnContactNotify(const ContactPair& pair, uint32_t events) = 0;
};

// Told, at the end of every step that advanced time, of each trigger shape and solid shape of
// another actor whose overlap began (kShapeTriggerOnEnter), goes on (kShapeTriggerOnStay) or
// ended (kShapeTriggerOnLeave), as far as the trigger's flags ask. Two static actors never
// overlap; a released shape leaves without a report. Called on the stepping thread; the scene
// must not be changed from inside.
class TriggerReport
{
public:
    virtual ~TriggerReport() = default;
    virtual void OnTrigger(Shape& triggerShape, Shape& otherShape, uint32_t status) = 0;
};
} // namespace physicskit
