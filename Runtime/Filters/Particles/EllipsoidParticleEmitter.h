#pragma once

#include "Runtime/Filters/Particles/ParticleEmitter.h"

// Draws the placement of every ellipsoid emitter; reseeded with 3 at every level switch.
extern Rand gEllipsoidEmitterRand;

// The legacy emitter (class 15) that starts particles in an ellipsoid, or the shell between it and
// an inner ellipsoid, around its game object, white, with a random velocity from an ellipsoid and
// a velocity relative to the shape (around the up axis, along it, straight outwards).
class EllipsoidParticleEmitter : public ParticleEmitter
{
    REGISTER_DERIVED_CLASS(EllipsoidParticleEmitter, ParticleEmitter)
    DECLARE_OBJECT_SERIALIZE()

public:
    EllipsoidParticleEmitter(MemLabelId label, ObjectCreationMode mode);
    ~EllipsoidParticleEmitter() override;

    const Vector3f& GetEllipsoid() const { return m_Ellipsoid; }
    void SetEllipsoid(const Vector3f& halfAxes) { m_Ellipsoid = halfAxes; }
    float GetMinEmitterRange() const { return m_MinEmitterRange; }
    void SetMinEmitterRange(float range) { m_MinEmitterRange = range; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset,
                        const Matrix3x3f& rotation, int firstIndex) override;

private:
    void SetupParticle(Particle& particle, const Vector3f& velocityOffset,
                       const Matrix3x3f& rotation, float deltaTime) const;

    Vector3f m_Ellipsoid;
    float m_MinEmitterRange;
};

template <class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", kMetaSimpleView);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}
