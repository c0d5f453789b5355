/*
 * Limits particle velocity per axis or by its length, with limits that follow curves over the
 * particle's lifetime. Update picks the loop and the kind of curve evaluation once per call, so
 * the loops are free of that choice. Both loops dampen the sum of velocity and animatedVelocity
 * but write only velocity, leaving the animated part as it is. CheckConsistency brings the
 * settings into the range the loops work with.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ClampVelocityModule.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"

#include <cmath>

namespace
{
const float kDefaultDampen = 1.0F;

void KeepScalarNotNegative(MinMaxCurve& curve)
{
    // The negated comparison also catches NaN, which would pass a plain test for less than zero.
    // The optimized curve is rebuilt afterwards so that it reflects the corrected scalar.
    if (!(curve.scalar > 0.0F))
        curve.scalar = 0.0F;
    curve.BuildOptimizedCurve();
}
} // namespace

ClampVelocityModule::ClampVelocityModule()
    : ParticleSystemModule(false)
    , m_SeparateAxis(false)
    , m_Dampen(kDefaultDampen)
{
}

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
                                 ParticleSystemParticles& particles, size_t fromIndex,
                                 size_t toIndex, float) const
{
    if (m_SeparateAxis)
    {
        if (AxesUsePolynomials(m_X, m_Y, m_Z))
            UpdateAxes<true>(particles, fromIndex, toIndex);
        else
            UpdateAxes<false>(particles, fromIndex, toIndex);
    }
    else if (UsesPolynomials(m_Magnitude))
    {
        UpdateMagnitude<true>(particles, fromIndex, toIndex);
    }
    else
    {
        UpdateMagnitude<false>(particles, fromIndex, toIndex);
    }
}

template <bool kPolynomial>
void ClampVelocityModule::UpdateAxes(ParticleSystemParticles& particles, size_t fromIndex,
                                     size_t toIndex) const
{
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const Vector3f animated = particles.animatedVelocity[i];
        const Vector3f total = particles.velocity[i] + animated;
        const Vector3f limit = EvaluateAxes<kPolynomial>(
            m_X, m_Y, m_Z, NormalizedTime(particles, i), MakeTripleRandom(particles, i));
        // Subtracting the animated part makes the sum come out at the dampened value: with
        // velocity 3 and animated 2, a total of 5 dampened to 4 stores 2.
        particles.velocity[i] =
            Vector3f(DampenOutsideLimit(total.x, limit.x, m_Dampen) - animated.x,
                     DampenOutsideLimit(total.y, limit.y, m_Dampen) - animated.y,
                     DampenOutsideLimit(total.z, limit.z, m_Dampen) - animated.z);
    }
}

template <bool kPolynomial>
void ClampVelocityModule::UpdateMagnitude(ParticleSystemParticles& particles, size_t fromIndex,
                                          size_t toIndex) const
{
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const Vector3f animated = particles.animatedVelocity[i];
        const Vector3f total = particles.velocity[i] + animated;
        const float limit = EvaluateOnPath<kPolynomial>(m_Magnitude, NormalizedTime(particles, i),
                                                        particles.randomValue[i]);
        const float length = DampenOutsideLimit(Magnitude(total), limit, m_Dampen);
        // Scaling the unit vector keeps the direction: a total of (3, 4, 0) whose length 5 is
        // dampened to 2.5 becomes (1.5, 2, 0).
        particles.velocity[i] = NormalizeSafe(total) * length - animated;
    }
}

void ClampVelocityModule::CheckConsistency()
{
    // This comes before the clamp, which would turn NaN into 0 and so switch damping off instead
    // of restoring the default.
    if (!std::isfinite(m_Dampen))
        m_Dampen = kDefaultDampen;
    m_Dampen = m_Dampen > 0.0F ? (m_Dampen < 1.0F ? m_Dampen : 1.0F) : 0.0F;
    KeepScalarNotNegative(m_X);
    KeepScalarNotNegative(m_Y);
    KeepScalarNotNegative(m_Z);
    KeepScalarNotNegative(m_Magnitude);
}
