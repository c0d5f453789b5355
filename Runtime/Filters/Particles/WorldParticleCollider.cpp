/*
 * Casts a ray for each moving particle and, on a hit, reflects and scales its velocity, lifts it
 * off the surface, then takes energy from it and may kill it. The geometry is done in world space
 * and written back in the space of the particle list. Message handlers may destroy objects or
 * change that list, so after sending, the pass looks objects up again by ID and indexes the
 * particle afresh.
 */
#include "Runtime/Filters/Particles/WorldParticleCollider.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Transform.h"

#include <cmath>

IMPLEMENT_CLASS(WorldParticleCollider)
IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)

namespace
{
// The normal must have unit length. For v (1, -2, 0) and normal (0, 1, 0) the dot product is -2,
// so (0, -4, 0) is subtracted and (1, 2, 0) results.
Vector3f Reflect(const Vector3f& v, const Vector3f& normal)
{
    return v - normal * (2.0F * Dot(v, normal));
}
} // namespace

WorldParticleCollider::WorldParticleCollider(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_BounceFactor(0.5F)
    , m_CollisionEnergyLoss(0.0F)
    , m_CollidesWith(0xFFFFFFFFu)
    , m_SendCollisionMessage(false)
    , m_MinKillVelocity(0.0F)
{
}

WorldParticleCollider::~WorldParticleCollider() = default;

void WorldParticleCollider::Reset()
{
    Super::Reset();
    m_BounceFactor = 0.5F;
    m_CollisionEnergyLoss = 0.0F;
    m_CollidesWith.m_Bits = 0xFFFFFFFFu;
    m_SendCollisionMessage = false;
    m_MinKillVelocity = 0.0F;
}

bool WorldParticleCollider::IsPassAlive(int emitterID) const
{
    // ID 0 means the pass began without an emitter, so there is none whose loss could end it.
    return emitterID == 0 || Object::IDToPointer(emitterID) != nullptr;
}

bool WorldParticleCollider::SendCollisionMessages(Vektu::GameObject& other, int emitterID)
{
    // IDs are taken before the first send, since its handler may destroy either object and leave
    // the pointers dangling.
    const int selfID = GetInstanceID();
    const int otherID = other.GetInstanceID();
    Vektu::GameObject* self = GetGameObject();
    self->SendMessage(kParticleCollisionEvent, &other, ClassID(GameObject));
    if (Object::IDToPointer(selfID) == nullptr || !IsPassAlive(emitterID))
        return false;
    // If the first handler destroyed the other object, its message is skipped and the pass still
    // goes on.
    if (Vektu::GameObject* receiver = static_cast<Vektu::GameObject*>(Object::IDToPointer(otherID)))
        receiver->SendMessage(kParticleCollisionEvent, GetGameObject(), ClassID(GameObject));
    return Object::IDToPointer(selfID) != nullptr && IsPassAlive(emitterID);
}

void WorldParticleCollider::UpdateParticleCollider(ParticleArray& particles,
                                                   PrivateParticleInfo& info, float deltaTime)
{
    PhysicsManager* physics = GetPhysicsManagerPtr();
    Vektu::GameObject* gameObject = GetGameObject();
    if (physics == nullptr || gameObject == nullptr)
        return;
    const ParticleEmitter* emitter = gameObject->QueryComponentT<ParticleEmitter>();
    const int emitterID = emitter != nullptr ? emitter->GetInstanceID() : 0;
    const bool worldSpace = info.useWorldSpace;
    const Matrix4x4f toWorld =
        worldSpace ? Matrix4x4f::identity
                   : gameObject->GetComponentT<Transform>().GetLocalToWorldMatrixNoScale();
    const float minKillSquared = m_MinKillVelocity * m_MinKillVelocity;
    const int layers = static_cast<int>(m_CollidesWith.m_Bits);

    for (size_t i = 0; i < particles.size();)
    {
        Particle& particle = particles[i];
        const Vector3f position = toWorld.MultiplyPoint3(particle.position);
        const Vector3f step = toWorld.MultiplyVector3(particle.velocity * deltaTime);
        // The lower limit also keeps the division by length below away from zero.
        const float length = Magnitude(step);
        // A non-finite particle would cast a NaN ray.
        if (!(length >= 1e-5F) || !std::isfinite(length) || !IsFinite(position))
        {
            ++i;
            continue;
        }
        RaycastHit hit;
        // The ray starts one step back and reaches half the particle's size beyond its present
        // position: a step of 0.2 with size 0.1 gives a length of 0.25.
        const Ray ray(position - step, step / length);
        if (!physics->Raycast(ray, length + particle.size * 0.5F, hit, layers) ||
            hit.collider == nullptr)
        {
            ++i;
            continue;
        }
        const Vector3f velocity =
            Reflect(toWorld.MultiplyVector3(particle.velocity) * m_BounceFactor, hit.normal);
        // Slightly more than half the size leaves a small gap to the surface: 0.01 for a particle
        // of size 1.
        const Vector3f resting = hit.point + hit.normal * (particle.size * 0.51F);
        // Both results are stored before any message goes out, because a handler may change the
        // list and leave this reference invalid.
        particle.velocity = toWorld.InverseMultiplyVector3Affine(velocity);
        particle.position = toWorld.InverseMultiplyPoint3Affine(resting);

        if (m_SendCollisionMessage)
        {
            Vektu::GameObject* other = hit.collider->GetGameObject();
            if (other != nullptr && !SendCollisionMessages(*other, emitterID))
                return;
            // A receiver may have changed the list: carry on with what is now in the slot.
            if (i >= particles.size())
                return;
        }
        Particle& bounced = particles[i];
        bounced.energy -= m_CollisionEnergyLoss;
        // The negated test also kills a particle whose energy is NaN. The speed test is strict, so
        // a minimum of 0 kills nothing.
        if (!(bounced.energy > 0.0F) || SqrMagnitude(bounced.velocity) < minKillSquared)
        {
            // The index stays put, so that whatever particle now fills the slot gets its own test.
            KillParticle(particles, static_cast<int>(i));
            continue;
        }
        // The bounce moved the particle, so it may now lie outside the bounds.
        info.aabb.Encapsulate(bounced.position);
        ++i;
    }
}
