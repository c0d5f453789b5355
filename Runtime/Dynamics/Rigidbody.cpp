#include "Runtime/Dynamics/Rigidbody.h"

// Left empty until the rigid body lands.
int Rigidbody::GetCollisionDetectionMode() const
{
    return 0;
}

void Rigidbody::Create(bool) {}

physicskit::Actor* Rigidbody::GetActor() const
{
    return nullptr;
}

float Rigidbody::GetMass() const
{
    return 0.0F;
}

void Rigidbody::UpdateMassDistribution() {}
