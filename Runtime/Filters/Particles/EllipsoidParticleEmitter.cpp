/*
 * Places new particles in an ellipsoid around the object. For each one it draws energy, spawn
 * position, offset, velocity and look from one generator that all these emitters share, so adding
 * or reordering a draw changes what a seed produces for the later particles too. The offset is
 * kept in the object's own axes until the end, because the shape-relative velocities are derived
 * from it.
 */
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Particles/EmitterRandom.h"
#include "Runtime/Filters/Particles/ParticleStoredValues.h"
#include "Runtime/Input/TimeManager.h"

IMPLEMENT_CLASS(EllipsoidParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

Rand gEllipsoidEmitterRand(3);

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : ParticleEmitter(label, mode)
    , m_Ellipsoid(1.0F, 1.0F, 1.0F)
    , m_MinEmitterRange(0.0F)
{
}

EllipsoidParticleEmitter::~EllipsoidParticleEmitter() = default;

void EllipsoidParticleEmitter::SetupParticles(ParticleArray& particles,
                                              const Vector3f& velocityOffset,
                                              const Matrix3x3f& rotation, int firstIndex)
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    // Entries before firstIndex belong to earlier emissions and are left alone. The box is only
    // enlarged, so it goes on covering them.
    for (size_t i = firstIndex; i < particles.size(); ++i)
    {
        SetupParticle(particles[i], velocityOffset, rotation, deltaTime);
        m_PrivateInfo.aabb.Encapsulate(particles[i].position);
    }
}

void EllipsoidParticleEmitter::SetupParticle(Particle& particle, const Vector3f& velocityOffset,
                                             const Matrix3x3f& rotation, float deltaTime) const
{
    Rand& rand = gEllipsoidEmitterRand;
    InitParticleEnergy(rand, particle, deltaTime);
    const Vector3f spawn = SpawnPosition(rand, velocityOffset, deltaTime);
    const Vector3f offset = RandomPointBetweenEllipsoid(rand, m_Ellipsoid, m_MinEmitterRange);
    particle.position = spawn + rotation.MultiplyVector3(offset);
    // The random part is drawn in the object's axes and turned with it, while velocityOffset is
    // added as it stands.
    particle.velocity = velocityOffset + rotation.MultiplyVector3(
                                             RandomPointInsideEllipsoid(rand, GetRndVelocity()));
    InitParticleLook(rand, particle);

    // Around the up axis, along (x, 0, -y), and straight away from the centre; most emitters
    // have none, and their three normalisations would cost a third of the particle.
    const Vector3f& tangent = GetTangentVelocity();
    if (tangent == Vector3f::zero)
        return;
    // An offset of (1, 0, 0) gives (0, 0, -1) around the axis. An offset on the up axis, such as
    // (0, 2, 0), leaves a zero vector here, hence NormalizeSafe.
    const Vector3f around = NormalizeSafe(Vector3f(offset.z, 0.0F, -offset.x));
    const Vector3f along = NormalizeSafe(Vector3f(offset.x, 0.0F, -offset.y));
    const Vector3f outwards = NormalizeSafe(offset);
    particle.velocity += rotation.MultiplyVector3(around * tangent.x);
    particle.velocity += rotation.MultiplyVector3(along * tangent.y);
    particle.velocity += rotation.MultiplyVector3(outwards * tangent.z);
}
