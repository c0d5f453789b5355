#pragma once

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// The running state of one emission count: the spacing of continuously emitted particles over a
// step, as a fraction of the step, and the fractional particles carried to the next count.
struct ParticleSystemEmissionState
{
    float particleSpacing = 0.0F;
    float toEmitAccumulator = 0.0F;
};

// One particle as scripts read and write it: 80 bytes, no padding, the layout of the script
// particle value type.
struct ParticleSystemParticle
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f axisOfRotation;
    float rotation;
    float angularVelocity;
    float size;
    ColorRGBA32 color;
    float randomValue;
    float lifetime;
    float startLifetime;
    float emitAccumulator;
};

static_assert(sizeof(ParticleSystemParticle) == 80, "shared with the script particle");
static_assert(offsetof(ParticleSystemParticle, velocity) == 12 &&
              offsetof(ParticleSystemParticle, animatedVelocity) == 24 &&
              offsetof(ParticleSystemParticle, axisOfRotation) == 36 &&
              offsetof(ParticleSystemParticle, rotation) == 48 &&
              offsetof(ParticleSystemParticle, angularVelocity) == 52 &&
              offsetof(ParticleSystemParticle, size) == 56 &&
              offsetof(ParticleSystemParticle, color) == 60 &&
              offsetof(ParticleSystemParticle, randomValue) == 64 &&
              offsetof(ParticleSystemParticle, lifetime) == 68 &&
              offsetof(ParticleSystemParticle, startLifetime) == 72 &&
              offsetof(ParticleSystemParticle, emitAccumulator) == 76);

// One emission of a sub-emitter, recorded by the parent's update job and played back on the main
// thread after all jobs.
struct SubEmitterEmitCommand
{
    ParticleSystemEmissionState emissionState;
    Vector3f position;
    Vector3f velocity;
    int32_t subEmitterIndex;
    int32_t particlesToEmit;
    int32_t particlesToEmitContinuous;
    float deltaTime;
    float time;
    float timeAlive;
};

// The particles of one modular system as parallel arrays of one attribute each, all of the
// particle count. Removal moves the last particle into the hole, so order is not kept. The axis
// and emit accumulator arrays exist only once asked for, and stay from then on.
class ParticleSystemParticles
{
public:
    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotation;
    dynamic_array<float> angularVelocity;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<float> randomValue;
    dynamic_array<float> lifetime;
    dynamic_array<float> startLifetime;
    dynamic_array<float> emitAccumulator;
    bool usesAxisOfRotation = false;
    bool usesEmitAccumulator = false;

    // The bytes of one packed particle: a block of n times this holds n particles.
    static size_t GetParticleSize() { return sizeof(ParticleSystemParticle); }

    size_t array_size() const { return position.size(); }
    // New entries are not initialised; growth allocates exactly n, with no spare room.
    void array_resize(size_t n);
    void element_assign(size_t dst, size_t src);
    void element_swap(size_t a, size_t b);

    // Sets the flag and fills the whole array with (0, 1, 0), or 0, again on every call.
    void SetUsesAxisOfRotation();
    void SetUsesEmitAccumulator();

    // Particles 0 to n - 1 to and from n records; n is cut to the particle count. An optional
    // array the store does not keep is written as its fill value and not read.
    void CopyToArrayAOS(ParticleSystemParticle* records, size_t n) const;
    void CopyFromArrayAOS(const ParticleSystemParticle* records, size_t n);
    // Particle i, which must exist, from one record; inline for loops that do more per record.
    void CopyFromRecord(size_t i, const ParticleSystemParticle& record)
    {
        position[i] = record.position;
        velocity[i] = record.velocity;
        animatedVelocity[i] = record.animatedVelocity;
        if (usesAxisOfRotation)
            axisOfRotation[i] = record.axisOfRotation;
        rotation[i] = record.rotation;
        angularVelocity[i] = record.angularVelocity;
        size[i] = record.size;
        color[i] = record.color;
        randomValue[i] = record.randomValue;
        lifetime[i] = record.lifetime;
        startLifetime[i] = record.startLifetime;
        if (usesEmitAccumulator)
            emitAccumulator[i] = record.emitAccumulator;
    }

    // Makes the arrays views of a caller's block of n particles, array after array: position,
    // velocity, animatedVelocity, rotation, angularVelocity, size, color, randomValue, lifetime,
    // startLifetime, then axisOfRotation and emitAccumulator while kept. The block is neither
    // freed nor grown through the store; growing copies into storage of the store's own.
    void array_assign_external(void* block, size_t n);
    // Copies other's particles over this store's from offset on, as many as fit. Optional arrays
    // this store keeps and other does not get their fill values.
    void array_merge_preallocated(const ParticleSystemParticles& other, size_t offset);
};
