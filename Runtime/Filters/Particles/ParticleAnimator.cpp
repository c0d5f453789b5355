/*
 * Takes the emitter's particle array through one time step and decides when the game object has
 * outlived its particles. The entry point gets the array and the shared PrivateParticleInfo,
 * handles an empty list and a stopped simulation first, then runs the particle pass and derives
 * the largest possible size. The pass works in the particles' own space, so the rotation axes are
 * converted once before the loop. It rebuilds the bounds from the survivors and draws its random
 * pushes from a generator shared by all animators.
 */
#include "Runtime/Filters/Particles/ParticleAnimator.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Particles/ParticleStoredValues.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"

#include <cmath>

IMPLEMENT_CLASS(ParticleAnimator)
IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

Rand gParticleAnimRand(2);

namespace
{
// At the next point where delayed calls run.
constexpr float kDestroyAtNextDelayedCalls = -100.0F;
// Just below 4, so the truncated key is at most 3 and the key after it is still inside the
// five-entry table.
constexpr float kLastKeyPosition = 4.0F - 1e-5F;

// The position in the reversed key table: 4 at birth, towards 0 at death. A start energy of 0 or a
// non-finite energy gives no position between keys, so it is kept on them.
float KeyPosition(const Particle& particle)
{
    // With a start energy of 3, a remaining 2.625 gives 3.5, halfway between the first two keys of
    // the animation. A newborn may hold more than its start energy, which the upper limit absorbs.
    const float position = particle.energy * 4.0F / particle.startEnergy;
    if (!(position >= 0.0F))
        return 0.0F;
    return position > kLastKeyPosition ? kLastKeyPosition : position;
}
} // namespace

ParticleAnimator::ParticleAnimator(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_DoesAnimateColor(true)
    , m_ColorAnimation{ColorRGBA32(255, 255, 255, 10), ColorRGBA32(255, 255, 255, 180),
                       ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 180),
                       ColorRGBA32(255, 255, 255, 10)}
    , m_WorldRotationAxis(Vector3f::zero)
    , m_LocalRotationAxis(Vector3f::zero)
    , m_SizeGrow(0.0F)
    , m_RndForce(Vector3f::zero)
    , m_Force(Vector3f::zero)
    , m_Damping(1.0F)
    , m_StopSimulation(false)
    , m_AutodestructState(kAutodestructOff)
{
}

ParticleAnimator::~ParticleAnimator() = default;

void ParticleAnimator::UpdateAnimator(ParticleArray& particles, PrivateParticleInfo& info,
                                      float deltaTime)
{
    if (particles.empty())
    {
        // The destruction is delayed because the emitter's update that called this goes on using
        // the game object afterwards.
        if (WillAutoDestructIfNoParticles(info))
            DestroyObjectDelayed(GetGameObject(), kDestroyAtNextDelayedCalls);
        return;
    }
    // Recorded before the stop check, so a stopped animator still remembers that particles
    // existed.
    if (m_AutodestructState == kAutodestructArmed)
        m_AutodestructState = kAutodestructHadParticles;
    if (m_StopSimulation)
        return;
    // Emptied first because the pass only extends the box; otherwise it would keep covering places
    // the particles have left.
    info.aabb.Init();
    UpdateParticles(particles, info, deltaTime);
    info.maxParticleSize = info.maxEmitterParticleSize;
    // Growth compounds per second over the longest life: size 0.1, growth 1 and 3 seconds give 0.1
    // * 2^3 = 0.8. Shrinking particles are largest at birth, so the emitter's maximum stands.
    if (m_SizeGrow >= 0.0F)
        info.maxParticleSize *= std::pow(1.0F + m_SizeGrow, info.maxEnergy);
}

bool ParticleAnimator::WillAutoDestructIfNoParticles(const PrivateParticleInfo& info) const
{
    if (m_AutodestructState == kAutodestructOff || !IsWorldPlaying())
        return false;
    if (m_AutodestructState == kAutodestructHadParticles)
        return true;
    // While still armed, an empty list counts as finished only if emission was on at some time and
    // is off now. An emitter that has yet to produce its first particle therefore keeps its
    // object.
    return info.hadEverEmitOn && !info.isEmitOn;
}

void ParticleAnimator::UpdateParticles(ParticleArray& particles, PrivateParticleInfo& info,
                                       float deltaTime) const
{
    const Vector3f forceStep = m_Force * deltaTime;
    const Transform& transform = GetGameObject()->GetComponentT<Transform>();
    const Vector3f axis =
        info.useWorldSpace
            ? m_WorldRotationAxis + transform.TransformDirection(m_LocalRotationAxis)
            : transform.InverseTransformDirection(m_WorldRotationAxis) + m_LocalRotationAxis;
    const Vector3f rotationStep = axis * deltaTime;
    // Damping is the share of velocity kept per second, so the power makes the loss independent of
    // the frame rate: 0.25 over half a second keeps 0.5.
    const float damping = std::pow(m_Damping, deltaTime);
    const Vector3f randomForce = m_RndForce * deltaTime;
    const float sizeFactor = std::pow(1.0F + m_SizeGrow, deltaTime);
    const ColorRGBA32 keys[kColorKeys] = {m_ColorAnimation[4], m_ColorAnimation[3],
                                          m_ColorAnimation[2], m_ColorAnimation[1],
                                          m_ColorAnimation[0]};
    // Kept in locals so that the stores into the particles do not force them to be reloaded.
    const bool animateColor = m_DoesAnimateColor;
    MinMaxAABB bounds = info.aabb;

    for (size_t i = 0; i < particles.size();)
    {
        Particle& particle = particles[i];
        particle.energy -= deltaTime;
        if (!(particle.energy > 0.0F))
        {
            // The index stays put because the last particle, not yet updated, now fills this slot.
            KillParticle(particles, static_cast<int>(i));
            continue;
        }
        if (animateColor)
        {
            const float position = KeyPosition(particle);
            const unsigned key = static_cast<unsigned>(position);
            const int weight =
                static_cast<int>((position - static_cast<float>(key)) * 255.0F + 0.5F);
            particle.color = Lerp(keys[key], keys[key + 1], weight);
        }
        particle.velocity = particle.velocity * damping + forceStep;
        // Three separate statements fix the order of the draws; constructor arguments would have
        // no guaranteed order.
        const float pushX = RangedRandom(gParticleAnimRand, -randomForce.x, randomForce.x);
        const float pushY = RangedRandom(gParticleAnimRand, -randomForce.y, randomForce.y);
        const float pushZ = RangedRandom(gParticleAnimRand, -randomForce.z, randomForce.z);
        particle.velocity += Vector3f(pushX, pushY, pushZ);
        // A first-order turn: the cross product adds the sideways change for this step, after
        // damping and forces have been applied.
        particle.velocity += Cross(rotationStep, particle.velocity);
        particle.position += particle.velocity * deltaTime;
        particle.size *= sizeFactor;
        bounds.Encapsulate(particle.position);
        particle.rotation += particle.angularVelocity * deltaTime;
        ++i;
    }
    info.aabb = bounds;
}

void ParticleAnimator::GetColorAnimation(ColorRGBAf out[kColorKeys]) const
{
    for (int key = 0; key < kColorKeys; ++key)
        out[key] = m_ColorAnimation[key];
}

void ParticleAnimator::SetColorAnimation(const ColorRGBAf in[kColorKeys])
{
    // Index 0 is the colour at birth and 4 the one at death; the pass reverses them for its
    // lookup.
    for (int key = 0; key < kColorKeys; ++key)
        m_ColorAnimation[key] = ColorRGBA32(in[key]);
}

void ParticleAnimator::RepairStoredValues()
{
    // Reached after a reading transfer. The fallbacks equal the constructor's defaults.
    RepairStoredVector(*this, "worldRotationAxis", m_WorldRotationAxis, Vector3f::zero);
    RepairStoredVector(*this, "localRotationAxis", m_LocalRotationAxis, Vector3f::zero);
    RepairStoredFloat(*this, "sizeGrow", m_SizeGrow, 0.0F, true);
    RepairStoredVector(*this, "rndForce", m_RndForce, Vector3f::zero);
    RepairStoredVector(*this, "force", m_Force, Vector3f::zero);
    RepairStoredFloat(*this, "damping", m_Damping, 1.0F, true);
}
