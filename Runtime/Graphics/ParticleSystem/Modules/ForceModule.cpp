/*
 * Adds a per-axis acceleration to particle velocities. Update first works out whether the curves'
 * space differs from the simulation space, then picks one of three loops: a single shared step for
 * constants, or per-particle evaluation with polynomial or general curves. Per-frame randomness
 * draws from m_Random, which makes Update non-const and its results dependent on earlier calls.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ForceModule.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"

ForceModule::ForceModule()
    : ParticleSystemModule(false)
    , m_InWorldSpace(false)
    , m_RandomizePerFrame(false)
    , m_Random(0)
{
}

void ForceModule::Update(const ParticleSystemReadOnlyState& readOnlyState,
                         const ParticleSystemState& state, ParticleSystemParticles& particles,
                         size_t fromIndex, size_t toIndex, float dt)
{
    Matrix4x4f matrix;
    const bool transform = GetTransformationMatrix(
        matrix, !ShouldMoveWithTransform(readOnlyState, state), m_InWorldSpace, state.localToWorld);
    // A null matrix tells the loops that the force is already in simulation space.
    const Matrix4x4f* conversion = transform ? &matrix : nullptr;
    // Per-frame draws advance the generator, so only fixed fractions let constants skip them.
    if (!m_RandomizePerFrame && AxesAreConstant(m_X, m_Y, m_Z))
        UpdateConstant(conversion, particles, fromIndex, toIndex, dt);
    else if (AxesUsePolynomials(m_X, m_Y, m_Z))
        UpdateTpl<true>(conversion, particles, fromIndex, toIndex, dt);
    else
        UpdateTpl<false>(conversion, particles, fromIndex, toIndex, dt);
}

// The curve kind is a template argument, so it is settled once per call and not tested for each
// particle.
template <bool kPolynomial>
void ForceModule::UpdateTpl(const Matrix4x4f* matrix, ParticleSystemParticles& particles,
                            size_t fromIndex, size_t toIndex, float dt)
{
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        Vector3f fractions;
        if (m_RandomizePerFrame)
        {
            // Three draws per particle per step, in x, y, z order; changing their order or number
            // alters every later result.
            fractions.x = Random01(m_Random);
            fractions.y = Random01(m_Random);
            fractions.z = Random01(m_Random);
        }
        else
        {
            // Derived from the particle, so its fractions stay the same through its life.
            fractions = MakeTripleRandom(particles, i);
        }
        Vector3f force =
            EvaluateAxes<kPolynomial>(m_X, m_Y, m_Z, NormalizedTime(particles, i), fractions);
        if (matrix != nullptr)
            force = matrix->MultiplyVector3(force);
        // The force acts as an acceleration, with no mass involved: 10 over a dt of 0.5 adds 5 to
        // the velocity.
        particles.velocity[i] = particles.velocity[i] + force * dt;
    }
}

void ForceModule::UpdateConstant(const Matrix4x4f* matrix, ParticleSystemParticles& particles,
                                 size_t fromIndex, size_t toIndex, float dt) const
{
    // On constant axes the scalar alone is the value, so conversion and dt are applied once,
    // outside the loop.
    Vector3f force(m_X.scalar, m_Y.scalar, m_Z.scalar);
    if (matrix != nullptr)
        force = matrix->MultiplyVector3(force);
    const Vector3f step = force * dt;
    for (size_t i = fromIndex; i < toIndex; ++i)
        particles.velocity[i] = particles.velocity[i] + step;
}

bool ForceModule::SupportsProcedural() const
{
    // Redrawn fractions depend on the generator's history and cannot be recomputed from a
    // particle's age.
    return !m_RandomizePerFrame && m_X.isOptimizedCurve && m_Y.isOptimizedCurve &&
           m_Z.isOptimizedCurve;
}
