#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/Component.h"

// Seam of the rigid body (class 54), whose code is not in the player yet. Until it lands no rigid
// body can exist, so nothing here is reached: colliders find no body and get static actors.
class Rigidbody : public Vektu::Component
{
public:
    using Component::Component;

    // 0 discrete, 1 continuous, 2 continuous against moving bodies too.
    int GetCollisionDetectionMode() const;
    // Makes sure the body's actor exists in the active scene.
    void Create(bool checkForCollider);
    // The body's dynamic actor, or null.
    physicskit::Actor* GetActor() const;
    float GetMass() const;
    // Recomputes the centre of mass and inertia from the actor's shapes.
    void UpdateMassDistribution();
};
