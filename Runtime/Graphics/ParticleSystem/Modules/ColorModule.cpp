/*
 * Multiplies the caller's colours by a gradient sampled at each particle's normalized age.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"

ColorModule::ColorModule()
    : ParticleSystemModule(false)
{
}

void ColorModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors) const
{
    const size_t count = particles.array_size();
    for (size_t i = 0; i < count; ++i)
    {
        // Reusing the stored random value gives a particle the same random pick on every call, so
        // it does not flicker.
        const ColorRGBAf factor =
            m_Gradient.Evaluate(NormalizedTime(particles, i), particles.randomValue[i]);
        colors[i] = colors[i] * ColorRGBA32(factor);
    }
}
