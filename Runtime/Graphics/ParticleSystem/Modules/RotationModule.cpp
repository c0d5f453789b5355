/*
 * Adds the module's curve, read at each particle's normalised time, to its angular velocity; a
 * constant curve skips the per-particle evaluation.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/RotationModule.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"

RotationModule::RotationModule()
    : ParticleSystemModule(false)
{
}

void RotationModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
                            ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex,
                            float) const
{
    // The initial module clears the sum each step, so a constant of 2 contributes 2 every step and
    // does not build up.
    if (m_Curve.minMaxState == kMinMaxConstant)
    {
        // A constant needs neither the age nor the fraction of a particle.
        for (size_t i = fromIndex; i < toIndex; ++i)
            particles.angularVelocity[i] += m_Curve.scalar;
    }
    else if (UsesPolynomials(m_Curve))
        UpdateTpl<true>(particles, fromIndex, toIndex);
    else
        UpdateTpl<false>(particles, fromIndex, toIndex);
}

// kPolynomial is fixed before the loop starts, so the choice of path is not repeated for each
// particle.
template <bool kPolynomial>
void RotationModule::UpdateTpl(ParticleSystemParticles& particles, size_t fromIndex,
                               size_t toIndex) const
{
    for (size_t i = fromIndex; i < toIndex; ++i)
        particles.angularVelocity[i] += EvaluateOnPath<kPolynomial>(
            m_Curve, NormalizedTime(particles, i), particles.randomValue[i]);
}
