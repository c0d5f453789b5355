/*
 * Handles one particle at a time, addressed by its index into parallel arrays, and adds some plain
 * arithmetic on speeds and ranges. A death runs through several functions here: KillParticle calls
 * RecordEmit, which takes the particle's world position and velocity, gets a count through
 * EmitFromData and appends a command to the buffer held in ParticleSystemState.
 * CalculateInverseLerpOffsetScale divides by a range's width, so the range's ends must already
 * differ, which the two Separate functions see to.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"

#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Math/Rand.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
// A dying particle's sub-emitter is counted over the first ten-thousandth of a unit cycle.
const float kDeathEmissionInterval = 0.0001F;
const float kDeathEmissionLength = 1.0F;
const float kSpeedRangeGap = 0.001F;
// Parts range ends where 0.001 vanishes in rounding.
const float kRelativeSpeedRangeGap = 1e-6F;

// Moves end away from fixed by the gap, or by a step relative to fixed's size where the gap
// vanishes; direction -1 moves below, +1 above.
float PartedEnd(float fixed, float direction)
{
    const float end = fixed + direction * kSpeedRangeGap;
    // Near 100000 neighbouring floats lie about 0.008 apart, so 0.001 rounds away and the relative
    // step of 0.1 is used instead.
    if (end != fixed)
        return end;
    return fixed + direction * std::abs(fixed) * kRelativeSpeedRangeGap;
}

void RepairNonFiniteRange(Vector2f& range)
{
    // One bad end discards both, because PartedEnd would turn an infinite end into NaN by
    // subtracting infinity from infinity.
    if (!std::isfinite(range.x) || !std::isfinite(range.y))
        range = Vector2f(0.0F, 1.0F);
}
} // namespace

bool ShouldMoveWithTransform(const ParticleSystemReadOnlyState& readOnlyState,
                             const ParticleSystemState&)
{
    return readOnlyState.moveWithTransform;
}

void CalculatePositionAndVelocity(Vector3f& position, Vector3f& velocity,
                                  const ParticleSystemReadOnlyState& readOnlyState,
                                  const ParticleSystemState& state,
                                  const ParticleSystemParticles& particles, size_t i)
{
    position = particles.position[i];
    velocity = particles.velocity[i] + particles.animatedVelocity[i];
    if (ShouldMoveWithTransform(readOnlyState, state))
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
}

bool GetTransformationMatrix(Matrix4x4f& matrix, bool systemInWorld, bool valuesInWorld,
                             const Matrix4x4f& localToWorld)
{
    if (systemInWorld == valuesInWorld)
    {
        matrix = Matrix4x4f::identity;
        return false;
    }
    // The flags differ here, so a world-space system has local values and needs localToWorld,
    // while a local one has world values and needs the inverse.
    if (systemInWorld)
        matrix = localToWorld;
    else if (!InvertMatrix4x4_General3D(localToWorld.GetPtr(), matrix.GetPtr()))
        matrix = Matrix4x4f::identity;
    return true;
}

void KillParticle(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                  ParticleSystemParticles& particles, size_t i, size_t& count)
{
    const ParticleSystemState::SubEmitterCommandBuffer& buffer = state.subEmitterCommandBuffer;
    // With a full buffer the particle still dies; only its emission is dropped.
    if (state.hasSubEmitter[ParticleSystemState::kSubEmitterDeath] &&
        buffer.commandCount < buffer.maxCommandCount)
    {
        // A new state for each death keeps one particle's emission progress out of the next one's
        // count.
        ParticleSystemEmissionState fresh;
        RecordEmit(fresh, readOnlyState, state, particles, ParticleSystemState::kSubEmitterDeath, i,
                   0.0F, kDeathEmissionInterval, kDeathEmissionLength);
    }
    // This must follow RecordEmit, which still reads particle i. With i = 2 and count = 5, slot 4
    // moves into slot 2 and count becomes 4, so a loop going forward has to visit index 2 again.
    // Count must be at least 1, or the subtraction wraps.
    particles.element_assign(i, count - 1);
    --count;
}

void RecordEmit(ParticleSystemEmissionState& emissionState,
                const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                const ParticleSystemParticles& particles, int subEmitterIndex, size_t i, float t,
                float dt, float length)
{
    Vector3f position;
    Vector3f velocity;
    CalculatePositionAndVelocity(position, velocity, readOnlyState, state, particles, i);
    size_t numContinuous = 0;
    const size_t count =
        EmitFromData(emissionState, numContinuous, state.subEmitterEmissionData[subEmitterIndex],
                     velocity, t, t + dt, dt, length);
    if (count == 0)
        return;
    state.subEmitterCommandBuffer.AddCommand(emissionState, position, velocity, subEmitterIndex,
                                             static_cast<int32_t>(count),
                                             static_cast<int32_t>(numContinuous), t, dt);
}

size_t EmitFromData(ParticleSystemEmissionState& emissionState, size_t& numContinuous,
                    const ParticleSystemEmissionData& emissionData, const Vector3f& velocity,
                    float fromTime, float toTime, float dt, float length)
{
    size_t amount = 0;
    EmissionModule::Emit(emissionState, amount, numContinuous, emissionData, velocity, fromTime,
                         toTime, dt, length);
    return amount;
}

Vector3f MakeTripleRandom(const ParticleSystemParticles& particles, size_t i)
{
    const float x = particles.randomValue[i];
    // Seeding from the bits keeps different fractions apart; converting the number itself would
    // turn every value below 1 into seed 0.
    Rand rand(std::bit_cast<uint32_t>(x));
    const float y = Random01(rand);
    const float z = Random01(rand);
    return Vector3f(x, y, z);
}

float DampenOutsideLimit(float value, float limit, float dampen)
{
    const float sign = value < 0.0F ? -1.0F : 1.0F;
    float magnitude = std::abs(value);
    // Value -10 with limit 4 and dampen 0.25 keeps 4 + 6 x 0.75 = 8.5 and returns -8.5; dampen 1
    // cuts to the limit.
    if (magnitude > limit)
        magnitude = limit + (magnitude - limit) * (1.0F - dampen);
    return magnitude * sign;
}

Vector2f CalculateInverseLerpOffsetScale(const Vector2f& range)
{
    // Range (2, 6) gives scale 0.25 and offset -0.5, so speed 3 maps to 0.25.
    const float scale = 1.0F / (range.y - range.x);
    return Vector2f(-range.x * scale, scale);
}

void SeparateSpeedRangeBelow(Vector2f& range)
{
    RepairNonFiniteRange(range);
    const float lowest = PartedEnd(range.y, -1.0F);
    // The upper end stays fixed: (5, 5) and the inverted (7, 5) both become (4.999, 5).
    if (!(range.x <= lowest))
        range.x = lowest;
}

void SeparateSpeedRangeAbove(Vector2f& range)
{
    RepairNonFiniteRange(range);
    const float highest = PartedEnd(range.x, 1.0F);
    // Here the lower end stays fixed, so (3, 1) becomes (3, 3.001).
    if (!(range.y > highest))
        range.y = highest;
}
