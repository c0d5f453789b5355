/*
 * Adds to each particle's angular velocity a curve value looked up by that particle's current
 * speed, with the evaluation path chosen once per call.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/RotationBySpeedModule.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"

RotationBySpeedModule::RotationBySpeedModule()
    : ParticleSystemModule(false)
    , m_Range(0.0F, 1.0F)
{
}

void RotationBySpeedModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
                                   ParticleSystemParticles& particles, size_t fromIndex,
                                   size_t toIndex, float) const
{
    if (UsesPolynomials(m_Curve))
        UpdateTpl<true>(particles, fromIndex, toIndex);
    else
        UpdateTpl<false>(particles, fromIndex, toIndex);
}

template <bool kPolynomial>
void RotationBySpeedModule::UpdateTpl(ParticleSystemParticles& particles, size_t fromIndex,
                                      size_t toIndex) const
{
    // Depends only on the range, so it is worked out once, before the loop.
    const Vector2f offsetScale = CalculateInverseLerpOffsetScale(m_Range);
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const float t = SpeedFraction(offsetScale, ParticleSpeed(particles, i));
        // Adding keeps what other modules have already put there in this step.
        particles.angularVelocity[i] +=
            EvaluateOnPath<kPolynomial>(m_Curve, t, particles.randomValue[i]);
    }
}

void RotationBySpeedModule::CheckConsistency()
{
    // Equal ends would leave no width to map a speed onto.
    SeparateSpeedRangeAbove(m_Range);
}
