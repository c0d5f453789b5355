#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/PhysicsManager.h"

#include <vector>

// The kit reports the physics manager installs in its scene. They only record, during the step,
// into the manager's queues; the manager sends the messages after the step.

// Records each trigger crossing with the colliders of its two shapes.
class TriggerMessage : public physicskit::TriggerReport
{
public:
    explicit TriggerMessage(std::vector<PhysicsManager::RecordedTrigger>* records)
        : m_Records(records)
    {
    }
    void OnTrigger(physicskit::Shape& triggerShape, physicskit::Shape& otherShape,
                   uint32_t status) override;
    const std::vector<PhysicsManager::RecordedTrigger>* GetRecords() const { return m_Records; }

private:
    std::vector<PhysicsManager::RecordedTrigger>* m_Records;
};

// Records each reported actor pair as a Collision: the bodies and first colliders of its two
// actors, the event bits, the force sums, the relative velocity and every contact point.
class ContactMessage : public physicskit::ContactReport
{
public:
    explicit ContactMessage(std::vector<Collision>* records)
        : m_Records(records)
    {
    }
    void OnContactNotify(const physicskit::ContactPair& pair, uint32_t events) override;

private:
    std::vector<Collision>* m_Records;
};

// Records each broken joint with the load that broke it, and lets its component forget the kit
// joint, which the kit then releases.
class BrokenJointMessage : public physicskit::JointBreakReport
{
public:
    explicit BrokenJointMessage(std::vector<PhysicsManager::RecordedJointBreak>* records)
        : m_Records(records)
    {
    }
    bool OnJointBreak(float load, physicskit::Joint& joint) override;

private:
    std::vector<PhysicsManager::RecordedJointBreak>* m_Records;
};
