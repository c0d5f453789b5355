/*
 * Gives new particles their starting values and begins each simulation step for existing ones.
 * Start fills the slots from fromIndex to the end of the store, so the store must have been
 * enlarged before the call. Update then applies gravity and clears the per-step velocities.
 * AwakeFromLoad seeds the generator that Start draws from, and CheckConsistency repairs the
 * settings both rely on.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/InitialModule.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

namespace
{
const float kMinStartLifetime = 0.05F;
// Shared by all instances in the process and handed to NextModuleSeed with each system's own seed.
uint32_t gInitialModuleSeedCounter = kFirstModuleSeedCounter;

// Not below 0; NaN gives 0, so that no particle lives forever.
float NotNegative(float value)
{
    return value > 0.0F ? value : 0.0F;
}
} // namespace

InitialModule::InitialModule()
    : ParticleSystemModule(true)
    , m_GravityModifier(0.0F)
    , m_InheritVelocity(0.0F)
    , m_MaxNumParticles(1000)
    , m_Random(0)
{
}

// The system length divides the time and so must not be 0. The matrix supplies the position and z
// direction that every new particle gets.
void InitialModule::Start(const ParticleSystemReadOnlyState& readOnlyState,
                          const ParticleSystemState&, ParticleSystemParticles& particles,
                          const Matrix4x4f& matrix, size_t fromIndex, float time)
{
    // Every new particle is started at the same system time: only the fraction varies.
    const float t = time / readOnlyState.lengthInSec;
    const MinMaxCurveAtTime lifetimeAtT(m_Lifetime, t);
    const MinMaxCurveAtTime sizeAtT(m_Size, t);
    const MinMaxCurveAtTime rotationAtT(m_Rotation, t);
    // Only these two modes depend on the random fraction; in the others one colour is evaluated
    // once and shared by all new particles.
    const bool colorVaries = m_Color.minMaxState == kMinMaxRandomBetweenColors ||
                             m_Color.minMaxState == kMinMaxRandomBetweenGradients;
    const ColorRGBA32 fixedColor(m_Color.Evaluate(t, 0.0F));
    const Vector3f direction = matrix.MultiplyVector3(Vector3f::zAxis);
    const Vector3f origin = matrix.GetPosition();
    const size_t count = particles.array_size();
    for (size_t i = fromIndex; i < count; ++i)
    {
        // One draw serves lifetime, size, rotation and colour, so these vary together, and it is
        // stored as the particle's lasting random value. Extra draws here would change the
        // sequence for later particles.
        const float r = Random01(m_Random);
        const float lifetime = NotNegative(lifetimeAtT.Evaluate(r));
        particles.position[i] = origin;
        // Only the direction is set; no start speed is applied here.
        particles.velocity[i] = direction;
        particles.animatedVelocity[i] = Vector3f::zero;
        particles.lifetime[i] = lifetime;
        particles.startLifetime[i] = lifetime;
        particles.size[i] = NotNegative(sizeAtT.Evaluate(r));
        particles.rotation[i] = rotationAtT.Evaluate(r);
        particles.angularVelocity[i] = 0.0F;
        particles.color[i] = colorVaries ? ColorRGBA32(m_Color.Evaluate(t, r)) : fixedColor;
        particles.randomValue[i] = r;
        // Optional arrays are written only when the store says they are in use.
        if (particles.usesAxisOfRotation)
            particles.axisOfRotation[i] = Vector3f::zAxis;
        if (particles.usesEmitAccumulator)
            particles.emitAccumulator[i] = 0.0F;
    }
}

Vector3f InitialModule::GetGravity(const ParticleSystemReadOnlyState& readOnlyState,
                                   const ParticleSystemState& state) const
{
    // Without a physics manager gravity is zero.
    const PhysicsManager* physics = GetPhysicsManagerPtr();
    const Vector3f gravity = physics != nullptr ? physics->GetGravity() : Vector3f::zero;
    const Vector3f scaled = gravity * m_GravityModifier;
    // World-space particles can use the vector as it is; local ones need it turned into their
    // space. If the matrix cannot be inverted, the world vector is used unchanged.
    if (!readOnlyState.moveWithTransform)
        return scaled;
    Matrix4x4f worldToLocal;
    if (!InvertMatrix4x4_General3D(state.localToWorld.GetPtr(), worldToLocal.GetPtr()))
        return scaled;
    return worldToLocal.MultiplyVector3(scaled);
}

void InitialModule::Update(const ParticleSystemReadOnlyState& readOnlyState,
                           const ParticleSystemState& state, ParticleSystemParticles& particles,
                           size_t fromIndex, size_t toIndex, float dt) const
{
    const Vector3f gravityStep = GetGravity(readOnlyState, state) * dt;
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        // Wipes whatever the last step left, so anything that contributes to animated or angular
        // velocity must run after this. The stored velocity is kept and accumulates gravity.
        particles.animatedVelocity[i] = Vector3f::zero;
        particles.velocity[i] = particles.velocity[i] + gravityStep;
        particles.angularVelocity[i] = 0.0F;
    }
}

void InitialModule::UpdateSharedState(ParticleSystemState& state, float, float) const
{
    // Multiplies into the existing value, so the caller has to set a starting value first.
    state.maxSize *= m_Size.scalar;
}

void InitialModule::AwakeFromLoad(const ParticleSystemReadOnlyState& readOnlyState)
{
    m_Random.SetSeed(NextModuleSeed(readOnlyState.randomSeed, gInitialModuleSeedCounter));
}

void InitialModule::CheckConsistency()
{
    // Written as a negated comparison so that NaN is replaced as well. This bounds the scalar
    // only; Start still guards the evaluated lifetime.
    if (!(m_Lifetime.scalar > kMinStartLifetime))
        m_Lifetime.scalar = kMinStartLifetime;
    if (!(m_Size.scalar > 0.0F))
        m_Size.scalar = 0.0F;
    // A negative limit would make the store's size wrap around.
    if (m_MaxNumParticles < 0)
        m_MaxNumParticles = 0;
    m_Lifetime.BuildOptimizedCurve();
    m_Size.BuildOptimizedCurve();
}

bool InitialModule::SupportsProcedural() const
{
    // Modes that pick a random lifetime per particle are refused.
    return m_Lifetime.minMaxState == kMinMaxConstant || m_Lifetime.minMaxState == kMinMaxCurve;
}
