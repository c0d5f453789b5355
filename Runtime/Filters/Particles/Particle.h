#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"

#include <vector>

// One live legacy particle, in the emitter's particle space (world or the emitter's unscaled
// local space).
struct Particle
{
    Vector3f position;
    Vector3f velocity;
    // Full edge length of the drawn quad.
    float size;
    // Radians.
    float rotation;
    // Radians per second.
    float angularVelocity;
    // Remaining life in seconds; dead once no longer above 0.
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};

typedef std::vector<Particle, stl_allocator<Particle, kMemParticles>> ParticleArray;

// What an emitter's update shares with the animator, collider and renderer of its game object.
struct PrivateParticleInfo
{
    // Bounds of the particle positions, in the particles' space.
    MinMaxAABB aabb;
    float maxEmitterParticleSize = 0.0F;
    // The largest size a particle may reach; the renderer pads the bounds by it.
    float maxParticleSize = 0.0F;
    float maxEnergy = 0.0F;
    bool useWorldSpace = false;
    bool hadEverEmitOn = false;
    bool isEmitOn = false;
};

// The record exchanged with scripts: rotations in degrees, the colour as floats.
struct SimpleParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBAf color;
};

static_assert(sizeof(SimpleParticle) == 15 * sizeof(float));

// Removes a particle by moving the last one into its slot; the order of the rest is not kept.
inline void KillParticle(ParticleArray& particles, int index)
{
    particles[index] = particles.back();
    particles.pop_back();
}
