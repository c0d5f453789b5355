/*
 * Multiplies each particle's draw size by a curve read at the particle's speed. Update tests the
 * curve's form once per call, so the loop in UpdateTpl carries no such branch. The speed range is
 * turned into an offset and scale before the loop, which CheckConsistency prepares for by keeping
 * its ends apart.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/SizeBySpeedModule.h"

#include "Runtime/Graphics/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"

SizeBySpeedModule::SizeBySpeedModule()
    : ParticleSystemModule(false)
    , m_Range(0.0F, 1.0F)
{
}

void SizeBySpeedModule::Update(const ParticleSystemParticles& particles, float* sizes) const
{
    if (UsesPolynomials(m_Curve))
        UpdateTpl<true>(particles, sizes);
    else
        UpdateTpl<false>(particles, sizes);
}

template <bool kPolynomial>
void SizeBySpeedModule::UpdateTpl(const ParticleSystemParticles& particles, float* sizes) const
{
    const Vector2f offsetScale = CalculateInverseLerpOffsetScale(m_Range);
    const size_t count = particles.array_size();
    for (size_t i = 0; i < count; ++i)
    {
        const float t = SpeedFraction(offsetScale, ParticleSpeed(particles, i));
        // The factor multiplies what is already there: size 2 with factor 0.5 gives 1, with factor
        // -0.5 it gives 0.
        sizes[i] *=
            NotNegativeSize(EvaluateOnPath<kPolynomial>(m_Curve, t, particles.randomValue[i]));
    }
}

void SizeBySpeedModule::UpdateSharedState(ParticleSystemState& state, float, float) const
{
    state.maxSize *= m_Curve.scalar;
}

void SizeBySpeedModule::CheckConsistency()
{
    // Equal ends would leave the inverse lerp a range of zero width.
    SeparateSpeedRangeBelow(m_Range);
}
