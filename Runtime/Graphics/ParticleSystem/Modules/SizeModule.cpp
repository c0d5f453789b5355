/*
 * Multiplies each particle's draw size by a curve read at its normalized age. Update tests the
 * curve's form once and runs the matching loop, while UpdateSharedState scales the shared largest
 * size.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/SizeModule.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"

SizeModule::SizeModule()
    : ParticleSystemModule(false)
{
}

void SizeModule::Update(const ParticleSystemParticles& particles, float* sizes) const
{
    if (UsesPolynomials(m_Curve))
        UpdateTpl<true>(particles, sizes);
    else
        UpdateTpl<false>(particles, sizes);
}

template <bool kPolynomial>
void SizeModule::UpdateTpl(const ParticleSystemParticles& particles, float* sizes) const
{
    const size_t count = particles.array_size();
    for (size_t i = 0; i < count; ++i)
    {
        const float factor = EvaluateOnPath<kPolynomial>(m_Curve, NormalizedTime(particles, i),
                                                         particles.randomValue[i]);
        // Sizes are scaled in place, so the caller must have filled the array first.
        sizes[i] *= NotNegativeSize(factor);
    }
}

void SizeModule::UpdateSharedState(ParticleSystemState& state, float, float) const
{
    // With maxSize 2 and scalar 1.5 the shared maximum becomes 3.
    state.maxSize *= m_Curve.scalar;
}
