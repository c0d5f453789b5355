#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Filters/Particles/Particle.h"
#include "Runtime/Math/BitField.h"

// Bounces the legacy particles of its game object's emitter off the physics scene (class 76):
// one ray per moving particle along the step it just took, called by the emitter's update after
// the animator. It has no update of its own. Main thread only; scripts answering the collision
// message run in the middle of the pass.
class WorldParticleCollider : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(WorldParticleCollider, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    WorldParticleCollider(MemLabelId label, ObjectCreationMode mode);
    ~WorldParticleCollider() override;

    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The frame's pass. Stops early when a script answering a message destroyed this collider or
    // the emitter, or shortened the list below the particle it was at.
    void UpdateParticleCollider(ParticleArray& particles, PrivateParticleInfo& info,
                                float deltaTime);

    float GetBounceFactor() const { return m_BounceFactor; }
    void SetBounceFactor(float value) { m_BounceFactor = value; }
    float GetCollisionEnergyLoss() const { return m_CollisionEnergyLoss; }
    void SetCollisionEnergyLoss(float value) { m_CollisionEnergyLoss = value; }
    uint32_t GetCollidesWith() const { return m_CollidesWith.m_Bits; }
    void SetCollidesWith(uint32_t layers) { m_CollidesWith.m_Bits = layers; }
    bool GetSendCollisionMessage() const { return m_SendCollisionMessage; }
    void SetSendCollisionMessage(bool value) { m_SendCollisionMessage = value; }
    float GetMinKillVelocity() const { return m_MinKillVelocity; }
    void SetMinKillVelocity(float value) { m_MinKillVelocity = value; }

private:
    // Both collision messages; false when the pass must stop because a receiver destroyed this
    // collider or the emitter.
    bool SendCollisionMessages(Vektu::GameObject& other, int emitterID);
    bool IsPassAlive(int emitterID) const;

    float m_BounceFactor;
    float m_CollisionEnergyLoss;
    BitField m_CollidesWith;
    bool m_SendCollisionMessage;
    float m_MinKillVelocity;
};

template <class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(m_CollidesWith, "m_CollidesWith");
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}
