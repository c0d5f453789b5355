/*
 * Adds a velocity taken from three axis curves to each particle's animated velocity. Update
 * chooses between one shared constant, polynomial curves and general curves before any loop
 * starts. Each path asks GetTransformationMatrix whether the curves' space differs from the one
 * the particles are simulated in, and converts the velocity if it does.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/VelocityModule.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"

VelocityModule::VelocityModule()
    : ParticleSystemModule(false)
    , m_InWorldSpace(false)
{
}

void VelocityModule::Update(const ParticleSystemReadOnlyState& readOnlyState,
                            const ParticleSystemState& state, ParticleSystemParticles& particles,
                            size_t fromIndex, size_t toIndex) const
{
    // Tested first because constant axes need no evaluation per particle.
    if (AxesAreConstant(m_X, m_Y, m_Z))
        UpdateConstant(readOnlyState, state, particles, fromIndex, toIndex);
    else if (AxesUsePolynomials(m_X, m_Y, m_Z))
        UpdateTpl<true>(readOnlyState, state, particles, fromIndex, toIndex);
    else
        UpdateTpl<false>(readOnlyState, state, particles, fromIndex, toIndex);
}

template <bool kPolynomial>
void VelocityModule::UpdateTpl(const ParticleSystemReadOnlyState& readOnlyState,
                               const ParticleSystemState& state, ParticleSystemParticles& particles,
                               size_t fromIndex, size_t toIndex) const
{
    Matrix4x4f matrix;
    // The matrix is applied just when this returns true. It is fetched once, since it is the same
    // for the whole range.
    const bool transform = GetTransformationMatrix(
        matrix, !ShouldMoveWithTransform(readOnlyState, state), m_InWorldSpace, state.localToWorld);
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        // One random fraction per axis, so that the three curves can vary independently of each
        // other.
        const Vector3f fractions = MakeTripleRandom(particles, i);
        Vector3f velocity =
            EvaluateAxes<kPolynomial>(m_X, m_Y, m_Z, NormalizedTime(particles, i), fractions);
        if (transform)
            velocity = matrix.MultiplyVector3(velocity);
        // Added rather than assigned, so that what other modules put there in the same step is
        // kept: 1 plus 2 along an axis gives 3.
        particles.animatedVelocity[i] = particles.animatedVelocity[i] + velocity;
    }
}

void VelocityModule::UpdateConstant(const ParticleSystemReadOnlyState& readOnlyState,
                                    const ParticleSystemState& state,
                                    ParticleSystemParticles& particles, size_t fromIndex,
                                    size_t toIndex) const
{
    Matrix4x4f matrix;
    // For a constant curve the scalar is the value itself, so the vector is built and converted
    // once and the loop only adds it.
    Vector3f velocity(m_X.scalar, m_Y.scalar, m_Z.scalar);
    if (GetTransformationMatrix(matrix, !ShouldMoveWithTransform(readOnlyState, state),
                                m_InWorldSpace, state.localToWorld))
        velocity = matrix.MultiplyVector3(velocity);
    for (size_t i = fromIndex; i < toIndex; ++i)
        particles.animatedVelocity[i] = particles.animatedVelocity[i] + velocity;
}

bool VelocityModule::SupportsProcedural() const
{
    // A single axis without polynomials rules it out, since all three are needed for the velocity.
    return m_X.isOptimizedCurve && m_Y.isOptimizedCurve && m_Z.isOptimizedCurve;
}
