#pragma once

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"

#include <initializer_list>

// A store of particles at rest at the origin with the given lifetimes (start lifetime 10), each
// particle's rotation its index, so tests can tell which particle a slot holds.
inline ParticleSystemParticles StoreWithLifetimes(std::initializer_list<float> lifetimes)
{
    ParticleSystemParticles particles;
    particles.array_resize(lifetimes.size());
    size_t i = 0;
    for (float lifetime : lifetimes)
    {
        particles.position[i] = Vector3f::zero;
        particles.velocity[i] = Vector3f::zero;
        particles.animatedVelocity[i] = Vector3f::zero;
        particles.rotation[i] = static_cast<float>(i);
        particles.angularVelocity[i] = 0.0F;
        particles.size[i] = 1.0F;
        particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        particles.randomValue[i] = 0.5F;
        particles.lifetime[i] = lifetime;
        particles.startLifetime[i] = 10.0F;
        ++i;
    }
    return particles;
}

// Appends count new particles to be started, as the component's emission does.
inline size_t AddParticles(ParticleSystemParticles& particles, size_t count)
{
    const size_t from = particles.array_size();
    particles.array_resize(from + count);
    return from;
}
