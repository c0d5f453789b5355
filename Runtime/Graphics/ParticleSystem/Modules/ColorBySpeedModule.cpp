/*
 * Tints the caller's colour array by each particle's speed, mapped through m_Range to a gradient
 * position.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ColorBySpeedModule.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"

ColorBySpeedModule::ColorBySpeedModule()
    : ParticleSystemModule(false)
    , m_Range(0.0F, 1.0F)
{
}

void ColorBySpeedModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors) const
{
    const Vector2f offsetScale = CalculateInverseLerpOffsetScale(m_Range);
    const size_t count = particles.array_size();
    for (size_t i = 0; i < count; ++i)
    {
        const float t = SpeedFraction(offsetScale, ParticleSpeed(particles, i));
        // The particle's stored random value keeps its gradient choice steady between calls.
        colors[i] = colors[i] * ColorRGBA32(m_Gradient.Evaluate(t, particles.randomValue[i]));
    }
}

void ColorBySpeedModule::CheckConsistency()
{
    // Update's inverse lerp divides by the width of the range, so the ends must not meet.
    SeparateSpeedRangeBelow(m_Range);
}
