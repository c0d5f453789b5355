/*
 * Reflects particles at a small set of planes in two stages. UpdateCachedPlanes turns the
 * transform references into unit-normal planes in simulation space, and Update later reads just
 * that cache, so the cache must be filled first. Update works on particles already moved this
 * step: it rebuilds each previous position from the velocity, finds crossings, and rewrites
 * position and velocity. Kills lower a local count, and the store is resized once at the end.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionModule.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// A collision counts its sub-emitter's bursts at time 0 of a unit cycle.
const float kCollisionEmissionInterval = 0.0001F;
const float kCollisionEmissionLength = 1.0F;

// Needs a unit n. For x = (1, -1, 0) and n = (0, 1, 0) the dot product is -1, which gives (1, 1,
// 0).
Vector3f Reflect(const Vector3f& x, const Vector3f& n)
{
    return x - 2.0F * Dot(x, n) * n;
}

float Clamp(float value, float low, float high)
{
    return value > low ? (value < high ? value : high) : low;
}
} // namespace

// Dampen 0 with bounce 1 makes a lossless mirror reflection.
CollisionModule::CollisionModule()
    : ParticleSystemModule(false)
    , m_Type(kTypePlanes)
    , m_Dampen(0.0F)
    , m_Bounce(1.0F)
    , m_EnergyLossOnCollision(0.0F)
    , m_MinKillSpeed(0.0F)
    , m_NumPlanes(0)
{
    ClearPlanes();
}

void CollisionModule::ClearPlanes()
{
    m_NumPlanes = 0;
    for (Plane& plane : m_CachedPlanes)
    {
        plane.normal = Vector3f::zero;
        plane.distance = 0.0F;
    }
}

void CollisionModule::CheckConsistency()
{
    // NaN clamps to the low end, so no stored value reaches a particle unbounded.
    m_Dampen = Clamp(m_Dampen, 0.0F, 2.0F);
    m_Bounce = Clamp(m_Bounce, 0.0F, 2.0F);
    m_EnergyLossOnCollision = Clamp(m_EnergyLossOnCollision, 0.0F, 1.0F);
}

void CollisionModule::UpdateCachedPlanes(const ParticleSystemReadOnlyState& readOnlyState,
                                         const ParticleSystemState& state)
{
    ClearPlanes();
    Matrix4x4f worldToLocal;
    if (!InvertMatrix4x4_General3D(state.localToWorld.GetPtr(), worldToLocal.GetPtr()))
        worldToLocal = Matrix4x4f::identity;
    // Empty references are skipped and the rest packed together, so a cached index can differ from
    // the index of its reference.
    for (const PPtr<Transform>& reference : m_Planes)
    {
        const Transform* transform = reference;
        if (transform == nullptr)
            continue;
        Vector3f point = transform->GetPosition();
        Vector3f normal = transform->TransformDirection(Vector3f::yAxis);
        // Particles that move with the transform are stored in local space, so the plane has to be
        // brought there too. With a matrix that cannot be inverted the identity leaves it in world
        // space.
        if (readOnlyState.moveWithTransform)
        {
            point = worldToLocal.MultiplyPoint3(point);
            normal = worldToLocal.MultiplyVector3(normal);
        }
        Plane& plane = m_CachedPlanes[m_NumPlanes++];
        plane.SetNormalAndPosition(normal, point);
        // The matrix can change the normal's length, while the distances and Reflect in Update
        // rely on length 1.
        plane.NormalizeRobust();
    }
}

void CollisionModule::Update(const ParticleSystemReadOnlyState& readOnlyState,
                             ParticleSystemState& state, ParticleSystemParticles& particles,
                             size_t fromIndex, size_t& toIndex, float dt) const
{
    if (m_Type != kTypePlanes)
        return;
    size_t count = particles.array_size();
    toIndex = std::min(toIndex, count);
    const float minKillSpeedSquared = m_MinKillSpeed * m_MinKillSpeed;
    const ParticleSystemState::SubEmitterCommandBuffer& buffer = state.subEmitterCommandBuffer;
    for (int p = 0; p < m_NumPlanes; ++p)
    {
        const Plane& plane = m_CachedPlanes[p];
        for (size_t i = fromIndex; i < toIndex; ++i)
        {
            const Vector3f position = particles.position[i];
            // Both velocities moved the particle, so both are needed to step back to where it was.
            const Vector3f velocity = particles.velocity[i] + particles.animatedVelocity[i];
            const Vector3f previous = position - dt * velocity;
            const float dp = plane.GetDistanceToPoint(position);
            const float dq = plane.GetDistanceToPoint(previous);
            // Acts on crossings in either direction. A distance of exactly 0 counts as the
            // positive side, so past this test one distance is strictly negative and the division
            // below cannot be by zero.
            if ((dp < 0.0F) == (dq < 0.0F))
                continue;
            // Fraction of the way back from the current position to the plane: dp = -1 and dq = 3
            // give 0.25.
            const float s = std::abs(dp) / (std::abs(dp) + std::abs(dq));
            const Vector3f hit = position + (previous - position) * s;
            const Vector3f n = dp < 0.0F ? -plane.normal : plane.normal;
            const Vector3f offset = Reflect(position - hit, n) * (1.0F - m_Dampen);
            const Vector3f reflected = Reflect(velocity, n) * (1.0F - m_Dampen);
            // Dampen scales the whole vector, bounce then only its part along n: 0 removes that
            // part, 1 keeps it. Velocity (3, -4, 0) on a floor with both at 0.5 reflects to (3, 4,
            // 0), is damped to (1.5, 2, 0) and ends as (1.5, 1, 0).
            particles.position[i] = hit + offset - (1.0F - m_Bounce) * Dot(offset, n) * n;
            // The animated part is subtracted so that the sum of both velocities equals the
            // reflected one.
            particles.velocity[i] = reflected - (1.0F - m_Bounce) * Dot(reflected, n) * n -
                                    particles.animatedVelocity[i];
            if (state.hasSubEmitter[ParticleSystemState::kSubEmitterCollision] &&
                buffer.commandCount < buffer.maxCommandCount)
            {
                // A new state for each collision carries no fraction over from another. Recording
                // comes before the kill below, while index i still refers to this particle.
                ParticleSystemEmissionState fresh;
                RecordEmit(fresh, readOnlyState, state, particles,
                           ParticleSystemState::kSubEmitterCollision, i, 0.0F,
                           kCollisionEmissionInterval, kCollisionEmissionLength);
            }
            // The loss is a share of the starting lifetime, not of what remains: 0.25 of a 4
            // second life costs 1 second per hit.
            particles.lifetime[i] -= m_EnergyLossOnCollision * particles.startLifetime[i];
            const Vector3f after = particles.velocity[i] + particles.animatedVelocity[i];
            // Both comparisons are strict, so a minimum kill speed of 0 kills nothing for being
            // slow.
            if (particles.lifetime[i] < 0.0F || SqrMagnitude(after) < minKillSpeedSquared)
            {
                KillParticle(readOnlyState, state, particles, i, count);
                toIndex = std::min(count, toIndex);
            }
        }
    }
    particles.array_resize(count);
}
