#pragma once

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>

struct ParticleSystemEmissionData;

// Operations the particle system's modules share over the store and the two state records.

// Whether the system simulates in its own local space.
bool ShouldMoveWithTransform(const ParticleSystemReadOnlyState& readOnlyState,
                             const ParticleSystemState& state);

// Particle i's world position and its world velocity (velocity plus animated velocity).
void CalculatePositionAndVelocity(Vector3f& position, Vector3f& velocity,
                                  const ParticleSystemReadOnlyState& readOnlyState,
                                  const ParticleSystemState& state,
                                  const ParticleSystemParticles& particles, size_t i);

// The matrix from a module's space (world when valuesInWorld) into the simulation space (world
// when systemInWorld); false, with the identity, when they are the same space. A local-to-world
// matrix that cannot be inverted gives the identity too, but still answers true.
bool GetTransformationMatrix(Matrix4x4f& matrix, bool systemInWorld, bool valuesInWorld,
                             const Matrix4x4f& localToWorld);

// Removes particle i of the first count particles: the last of them takes its slot and count
// drops by one; the store keeps its length for the caller to cut. A death sub-emitter's emission
// is recorded first while the command buffer has room.
void KillParticle(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                  ParticleSystemParticles& particles, size_t i, size_t& count);

// Counts sub-emitter slot's emission for particle i over [t, t + dt) of a cycle of length and
// records it when it is not empty. The caller has checked that the buffer has room.
void RecordEmit(ParticleSystemEmissionState& emissionState,
                const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                const ParticleSystemParticles& particles, int subEmitterIndex, size_t i, float t,
                float dt, float length);

// The count EmissionModule::Emit gives for the emission settings.
size_t EmitFromData(ParticleSystemEmissionState& emissionState, size_t& numContinuous,
                    const ParticleSystemEmissionData& emissionData, const Vector3f& velocity,
                    float fromTime, float toTime, float dt, float length);

// Three random fractions of particle i for the x, y and z axes, the same every step: its random
// value, then two draws of a generator seeded with that value's bits.
Vector3f MakeTripleRandom(const ParticleSystemParticles& particles, size_t i);

// Particle i's age as a fraction of its life: 0 at birth, 1 at death; 1 for a particle born
// without a life.
inline float NormalizedTime(const ParticleSystemParticles& particles, size_t i)
{
    const float start = particles.startLifetime[i];
    return start > 0.0F ? (start - particles.lifetime[i]) / start : 1.0F;
}

// Particle i's speed: the length of its velocity and animated velocity together.
inline float ParticleSpeed(const ParticleSystemParticles& particles, size_t i)
{
    return Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
}

// The value with the part of its magnitude above limit reduced by the fraction dampen.
float DampenOutsideLimit(float value, float limit, float dampen);

// (offset, scale) that map a speed range (min, max) onto [0, 1] as offset + speed x scale.
Vector2f CalculateInverseLerpOffsetScale(const Vector2f& range);

// A speed as a fraction of the range given by (offset, scale), clamped to [0, 1].
inline float SpeedFraction(const Vector2f& offsetScale, float speed)
{
    const float t = offsetScale.x + speed * offsetScale.y;
    return t > 0.0F ? (t < 1.0F ? t : 1.0F) : 0.0F;
}

// Keeps a stored speed range's ends apart after loading: a non-finite range becomes (0, 1); then
// the lower end moves to 0.001 below the upper one when it lies above that (or the upper end to
// 0.001 above the lower one), and ends the 0.001 cannot part, being large, are parted by a step
// relative to their size.
void SeparateSpeedRangeBelow(Vector2f& range);
void SeparateSpeedRangeAbove(Vector2f& range);
