/*
 * Creates legacy particles, owns their array and drives their yearly-independent frame step.
 */
#include "Runtime/Filters/Particles/ParticleEmitter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleStoredValues.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SafeListIterator.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_ABSTRACT_CLASS(ParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)

Rand gEmitterRand(5);

namespace
{
// Holds the emitters the frame walk visits; UpdateManagerState adds them and takes them out.
List<ParticleEmitter::EmitterListNode> gActiveEmitters;

// Keeps a drawn life finite, so that the animator's multiplication by 4 cannot overflow.
constexpr float kMaxParticleEnergy = 1e20F;
constexpr float kMinUpdateDeltaTime = 1e-4F;

float ClampEnergy(float energy)
{
    return std::clamp(energy, 0.0F, kMaxParticleEnergy);
}
} // namespace

ParticleEmitter::ParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_EmitterPos(Vector3f::zero)
    , m_PrevEmitterPos(Vector3f::zero)
    , m_EmissionFraction(0.0F)
    , m_FirstFrame(true)
    , m_EmittersListNode(this)
    , m_Enabled(true)
    , m_Emit(true)
    , m_MinSize(0.1F)
    , m_MaxSize(0.1F)
    , m_MinEnergy(3.0F)
    , m_MaxEnergy(3.0F)
    , m_MinEmission(50.0F)
    , m_MaxEmission(50.0F)
    , m_WorldVelocity(Vector3f::zero)
    , m_LocalVelocity(Vector3f::zero)
    , m_RndVelocity(Vector3f::zero)
    , m_EmitterVelocityScale(0.05F)
    , m_TangentVelocity(Vector3f::zero)
    , m_AngularVelocity(0.0F)
    , m_RndAngularVelocity(0.0F)
    , m_RndRotation(false)
    , m_UseWorldSpace(true)
    , m_OneShot(false)
{
}

ParticleEmitter::~ParticleEmitter()
{
    // The node is a member of the emitter, so the list must let go of it before the memory does.
    m_EmittersListNode.RemoveFromList();
}

void ParticleEmitter::UpdateAllParticleSystems()
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    // Skips frames shorter than a tenth of a millisecond, a paused one with 0 included; the
    // negated test also rejects NaN.
    if (!(deltaTime >= kMinUpdateDeltaTime))
        return;
    // Any emitter may leave the list during any update, the next one included.
    SafeListIterator<ParticleEmitter> walk(gActiveEmitters);
    while (walk.Next())
        walk->GetData()->UpdateParticleSystem(deltaTime);
}

void ParticleEmitter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Both positions start at the object's present place, so the first emission is not smeared
    // from the constructor's origin.
    if (IsActive())
        ResetEmitterPos();
    // A one-shot emitter bursts only into an empty list, so clearing makes it ready to fire again.
    if (m_OneShot)
        ClearParticles();
    UpdateManagerState(IsActive());
}

void ParticleEmitter::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // An armed animator then waits for emission to be switched on again before an empty list
    // counts as finished.
    m_PrivateInfo.hadEverEmitOn = false;
    UpdateManagerState(false);
}

void ParticleEmitter::UpdateParticleSystem(float deltaTime)
{
    // A disabled emitter stays in the list, but its particles neither age nor move.
    if (!IsActive() || !m_Enabled)
        return;
    // Filled before the other components run, because they read it. Without an animator, or with a
    // stopped one, the largest size remains the emitter's own maximum.
    m_PrivateInfo.maxEmitterParticleSize = m_MaxSize;
    m_PrivateInfo.maxParticleSize = m_MaxSize;
    m_PrivateInfo.maxEnergy = ClampEnergy(m_MaxEnergy);
    m_PrivateInfo.useWorldSpace = m_UseWorldSpace;
    if (m_Emit)
        m_PrivateInfo.hadEverEmitOn = true;
    m_PrivateInfo.isEmitOn = m_Emit;

    Vektu::GameObject& gameObject = *GetGameObject();
    ParticleAnimator* animator = gameObject.QueryComponentT<ParticleAnimator>();
    if (m_Emit)
    {
        // Once a one-shot burst has died out, a new one would refill the list before the animator
        // could see it empty, and the object would never be destroyed. The first burst passes,
        // since an armed animator does not report an end while emission is on.
        const bool burstWouldOutliveObject = animator != nullptr && m_OneShot &&
                                             m_Particles.empty() &&
                                             animator->WillAutoDestructIfNoParticles(m_PrivateInfo);
        if (!burstWouldOutliveObject)
            TimedEmit(deltaTime);
    }
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, m_PrivateInfo, deltaTime);
    if (WorldParticleCollider* collider = gameObject.QueryComponentT<WorldParticleCollider>())
    {
        // Scripts answering a collision may destroy this emitter.
        const int instanceID = GetInstanceID();
        // The ID is taken beforehand because a destroyed emitter can no longer be asked for it.
        // After such a destruction neither the members nor the game object may be touched, hence
        // the early return.
        collider->UpdateParticleCollider(m_Particles, m_PrivateInfo, deltaTime);
        if (Object::IDToPointer(instanceID) == nullptr)
            return;
    }
    if (Renderer* renderer = static_cast<Renderer*>(
            gameObject.QueryComponentImplementation(ClassID(ParticleRenderer))))
        renderer->UpdateManagerState(true);
}

// Reserves the expected peak of the list, never shrinking it; the cap keeps a non-finite or
// negative stored range from asking for an undefined or huge capacity.
unsigned ParticleEmitter::ReserveCapacity()
{
    const float emission = std::isfinite(m_MaxEmission) ? std::max(m_MaxEmission, 0.0F) : 0.0F;
    const float energy = std::isfinite(m_MaxEnergy) ? std::max(m_MaxEnergy, 0.0F) : 0.0F;
    // A one-shot needs room for one burst, rounded to nearest as TimedEmit does. Continuous
    // emission needs rate times life, rounded up: 2.5 a second living 1 second reserve 3.
    const float peak =
        m_OneShot
            ? std::min(emission, static_cast<float>(kMaxParticleCount)) + 0.5F
            : std::min(emission * energy, static_cast<float>(kMaxParticleCount)) + 0.99999994F;
    const unsigned capacity = std::isfinite(peak) ? static_cast<unsigned>(peak) : 0u;
    m_Particles.reserve(capacity);
    return capacity;
}

void ParticleEmitter::TimedEmit(float deltaTime)
{
    const unsigned capacity = ReserveCapacity();
    float rate = RangedRandom(gEmitterRand, m_MinEmission, m_MaxEmission);
    // Also true for a NaN rate. Together with the floor of 0 below, it keeps the later conversions
    // to unsigned in range.
    if (!(rate <= static_cast<float>(capacity)))
        rate = static_cast<float>(capacity);
    rate = std::max(rate, 0.0F);

    unsigned count = 0;
    if (!m_OneShot)
    {
        // The fraction carries over between frames, so slow rates are not lost to rounding: 10 a
        // second over 0.25 s makes 2.5, which emits 2 and keeps 0.5, and an equal next frame emits
        // 3.
        m_EmissionFraction += rate * deltaTime;
        const float whole = std::floor(m_EmissionFraction);
        count = static_cast<unsigned>(whole);
        m_EmissionFraction -= whole;
    }
    else if (m_Particles.empty())
        count = static_cast<unsigned>(rate + 0.5F);
    // Growth stays within the reserved memory. Particles that do not fit are dropped, not saved
    // for a later frame.
    count = std::min<unsigned>(count, m_Particles.capacity() - m_Particles.size());

    // The positions advance even when nothing is emitted, so that a later newborn is spread over
    // the last step only and not over all the frames since the previous emission.
    if (m_UseWorldSpace)
    {
        m_PrevEmitterPos = m_EmitterPos;
        m_EmitterPos = CurrentEmitterPos();
    }
    else
        m_EmitterPos = m_PrevEmitterPos = Vector3f::zero;

    if (count > 0)
        Emit(count, CalcInvDeltaTime(deltaTime));
}

void ParticleEmitter::Emit(unsigned count, float invDeltaTime)
{
    if (count == 0)
        return;
    // Collapses the path to a point, so the first particles get neither a trail nor a velocity
    // from a stale earlier position.
    if (m_FirstFrame)
    {
        ResetEmitterPos();
        m_FirstFrame = false;
    }
    const size_t oldSize = m_Particles.size();
    // The list never passes the maximum count; a request that goes over it is cut to what fits.
    // The old size tells SetupParticles where the new, still unset entries begin.
    const size_t newSize =
        std::min<size_t>(oldSize + count, static_cast<size_t>(kMaxParticleCount));
    if (newSize == oldSize)
        return;
    m_Particles.resize(newSize);
    Vector3f velocityOffset;
    Matrix3x3f rotation;
    CalcOffsets(&velocityOffset, &rotation, invDeltaTime);
    SetupParticles(m_Particles, velocityOffset, rotation, static_cast<int>(oldSize));
}

void ParticleEmitter::Emit(const Vector3f& position, const Vector3f& velocity, float size,
                           float energy, const ColorRGBA32& color, float rotationDegrees,
                           float angularVelocityDegrees)
{
    // A single particle with everything given by the caller; at the limit it is silently ignored.
    // Its energy gets no extra time added, unlike that of a particle set up through
    // InitParticleEnergy.
    if (m_Particles.size() >= static_cast<size_t>(kMaxParticleCount))
        return;
    Particle particle;
    particle.position = position;
    particle.velocity = velocity;
    particle.size = size;
    particle.rotation = Deg2Rad(rotationDegrees);
    particle.angularVelocity = Deg2Rad(angularVelocityDegrees);
    particle.energy = energy;
    particle.startEnergy = energy;
    particle.color = color;
    m_Particles.push_back(particle);
    // Added here so that the bounds include the particle before the next animator pass rebuilds
    // them.
    m_PrivateInfo.aabb.Encapsulate(position);
    UpdateManagerState(IsActive());
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateManagerState(IsActive());
}

// Works out the motion common to one emission. In world space the object's rotation turns the
// local velocity, and part of the emitter's own speed is added: 1 unit in 0.1 s is 10 a second, of
// which the default scale of 0.05 passes on 0.5. In local space the world velocity is turned into
// the object's axes instead, and the rotation is the identity.
void ParticleEmitter::CalcOffsets(Vector3f* velocityOffset, Matrix3x3f* rotation,
                                  float invDeltaTime)
{
    const Transform& transform = GetGameObject()->GetComponentT<Transform>();
    if (m_UseWorldSpace)
    {
        m_EmitterPos = transform.GetPosition();
        QuaternionToMatrix(transform.GetRotation(), *rotation);
        *velocityOffset = rotation->MultiplyVector3(m_LocalVelocity) + m_WorldVelocity +
                          (m_EmitterPos - m_PrevEmitterPos) * invDeltaTime * m_EmitterVelocityScale;
    }
    else
    {
        *rotation = Matrix3x3f::identity;
        *velocityOffset = m_LocalVelocity + transform.InverseTransformDirection(m_WorldVelocity);
    }
}

void ParticleEmitter::InitParticleEnergy(Rand& rand, Particle& particle, float deltaTime) const
{
    const float energy = ClampEnergy(RangedRandom(rand, m_MinEnergy, m_MaxEnergy));
    particle.startEnergy = energy;
    // The animator subtracts the frame's time in the same update, so it is added in advance. The
    // extra 0.001 lets even a life of 0 survive that pass: 0 + 0.02 + 0.001 - 0.02 leaves 0.001.
    particle.energy = energy + deltaTime + 0.001F;
}

Vector3f ParticleEmitter::SpawnPosition(Rand& rand, const Vector3f& velocityOffset,
                                        float deltaTime) const
{
    // Two independent draws hide the frame steps: one moves the particle as if it had been born at
    // some moment within the frame, the other picks a point on the emitter's path. In local space
    // both emitter positions are zero, so only the first has an effect.
    Vector3f position = m_PrevEmitterPos + velocityOffset * RangedRandom(rand, 0.0F, deltaTime);
    return position + (m_EmitterPos - m_PrevEmitterPos) * Random01(rand);
}

void ParticleEmitter::InitParticleLook(Rand& rand, Particle& particle) const
{
    // The draw happens only with random rotation on, so switching it shifts the sequence for all
    // later draws from this generator.
    particle.rotation = m_RndRotation ? RangedRandom(rand, 0.0F, 6.2831855F) : 0.0F;
    particle.angularVelocity = Deg2Rad(
        m_AngularVelocity + RangedRandom(rand, -m_RndAngularVelocity, m_RndAngularVelocity));
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = RangedRandom(rand, m_MinSize, m_MaxSize);
}

Vector3f ParticleEmitter::CurrentEmitterPos() const
{
    return m_UseWorldSpace ? GetGameObject()->GetComponentT<Transform>().GetPosition()
                           : Vector3f::zero;
}

void ParticleEmitter::ResetEmitterPos()
{
    m_EmitterPos = m_PrevEmitterPos = CurrentEmitterPos();
}

void ParticleEmitter::SetEmit(bool emit)
{
    // An unchanged value must not reset the positions, or a moving emitter would lose the path of
    // the current step.
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    // Depends on the object being active and not on emission, so particles already alive go on
    // ageing after emission stops.
    UpdateManagerState(IsActive());
    if (emit)
        ResetEmitterPos();
}

void ParticleEmitter::UpdateManagerState(bool active)
{
    // Makes repeated calls harmless: a node already in the wanted state is neither added twice nor
    // removed again.
    if (active == m_EmittersListNode.IsInList())
        return;
    if (active)
        gActiveEmitters.push_back(m_EmittersListNode);
    else
        m_EmittersListNode.RemoveFromList();
}

void ParticleEmitter::ReadParticles(SimpleParticle* out, int first, int count) const
{
    // The sum is taken in 64 bits, because a large first index plus count could overflow an int
    // and pass the test. On failure the output is left untouched.
    if (first < 0 || count < 0 ||
        static_cast<int64_t>(first) + count > static_cast<int64_t>(m_Particles.size()))
    {
        ErrorStringObjectID("Reading out of bounds particles", GetInstanceID());
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const Particle& particle = m_Particles[first + i];
        SimpleParticle& simple = out[i];
        simple.position = particle.position;
        simple.velocity = particle.velocity;
        simple.size = particle.size;
        simple.rotation = Rad2Deg(particle.rotation);
        simple.angularVelocity = Rad2Deg(particle.angularVelocity);
        simple.energy = particle.energy;
        simple.startEnergy = particle.startEnergy;
        simple.color = particle.color;
    }
}

namespace
{
// A record a script made may hold anything; a non-finite place, motion or size would spread into
// the bounds and the drawn quads. An endless life is kept: the animator's colour keys allow it.
bool IsFiniteRecord(const SimpleParticle& simple)
{
    return IsFinite(simple.position) && IsFinite(simple.velocity) && std::isfinite(simple.size) &&
           std::isfinite(simple.rotation) && std::isfinite(simple.angularVelocity);
}
} // namespace

void ParticleEmitter::WriteParticles(const SimpleParticle* in, int count)
{
    if (count > kMaxParticleCount)
    {
        ErrorStringObjectID(Format("You are assigning more than %d particles", kMaxParticleCount),
                            GetInstanceID());
        count = kMaxParticleCount;
    }
    // A negative count is treated as 0 and empties the list.
    count = std::max(count, 0);
    m_PrivateInfo.aabb.Init();
    m_Particles.resize(count);
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const SimpleParticle& simple = in[i];
        Particle& particle = m_Particles[kept];
        particle.position = simple.position;
        m_PrivateInfo.aabb.Encapsulate(simple.position);
        particle.velocity = simple.velocity;
        particle.size = simple.size;
        particle.rotation = Deg2Rad(simple.rotation);
        particle.angularVelocity = Deg2Rad(simple.angularVelocity);
        particle.energy = simple.energy;
        // Keeps the energy from exceeding the start energy, so the animator's key position begins
        // at 4 or lower.
        particle.startEnergy = std::max(simple.startEnergy, simple.energy);
        particle.color = ColorRGBA32(simple.color);
        // A rejected record does not advance the slot, so the next one overwrites it. With the
        // second of three records dead, the third lands in slot 1 and the list ends with 2. NaN
        // energy fails the comparison and is dropped too.
        if (particle.energy > 0.0F && IsFiniteRecord(simple))
            ++kept;
    }
    m_Particles.resize(kept);
}

void ParticleEmitter::RepairStoredValues()
{
    // The fallbacks are the constructor's defaults, so a repaired field behaves like that of a new
    // emitter.
    RepairStoredFloat(*this, "minSize", m_MinSize, 0.1F, false);
    RepairStoredFloat(*this, "maxSize", m_MaxSize, 0.1F, false);
    RepairStoredFloat(*this, "minEnergy", m_MinEnergy, 3.0F, false);
    RepairStoredFloat(*this, "maxEnergy", m_MaxEnergy, 3.0F, false);
    RepairStoredFloat(*this, "minEmission", m_MinEmission, 50.0F, false);
    RepairStoredFloat(*this, "maxEmission", m_MaxEmission, 50.0F, false);
    RepairStoredVector(*this, "worldVelocity", m_WorldVelocity, Vector3f::zero);
    RepairStoredVector(*this, "localVelocity", m_LocalVelocity, Vector3f::zero);
    RepairStoredVector(*this, "rndVelocity", m_RndVelocity, Vector3f::zero);
    RepairStoredFloat(*this, "emitterVelocityScale", m_EmitterVelocityScale, 0.05F, true);
    RepairStoredVector(*this, "tangentVelocity", m_TangentVelocity, Vector3f::zero);
    RepairStoredFloat(*this, "angularVelocity", m_AngularVelocity, 0.0F, true);
    RepairStoredFloat(*this, "rndAngularVelocity", m_RndAngularVelocity, 0.0F, true);
}
