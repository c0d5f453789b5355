#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Filters/Particles/Particle.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Utilities/LinkedList.h"

// The most particles one emitter holds.
constexpr int kMaxParticleCount = 16250;

// Draws the emission counts of every legacy emitter; reseeded with 5 at every level switch.
extern Rand gEmitterRand;

// The hub of the legacy particles (class 88, abstract): owns its game object's particle list and
// is the one component of them the engine updates; its update emits, then lets the animator, the
// world collider and the renderer of the same game object do their parts, in that order. The
// concrete emitters decide where new particles start (SetupParticles). Main thread only.
class ParticleEmitter : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(ParticleEmitter, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef ListNode<ParticleEmitter> EmitterListNode;

    ParticleEmitter(MemLabelId label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    // Every emitter in the active list, once a frame; nothing when the frame is shorter than
    // 1e-4 s. An update may take any emitter out of the list.
    static void UpdateAllParticleSystems();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    // One emitter's update: emission, then the animator, collider and renderer.
    void UpdateParticleSystem(float deltaTime);
    // Appends up to count particles (never beyond the cap) set up by the concrete emitter.
    void Emit(unsigned count, float invDeltaTime);
    // Appends one particle as given, in the particles' space.
    void Emit(const Vector3f& position, const Vector3f& velocity, float size, float energy,
              const ColorRGBA32& color, float rotationDegrees, float angularVelocityDegrees);
    void ClearParticles();
    // Puts the previous and present emitter positions where the emitter is now, so that the next
    // emission spreads nothing along a path.
    void ResetEmitterPos();

    // Copies particles out; an error and nothing copied when the range leaves the list.
    void ReadParticles(SimpleParticle* out, int first, int count) const;
    // Replaces every particle by the live, finite ones of the input, in input order.
    void WriteParticles(const SimpleParticle* in, int count);

    void SetEmit(bool emit);
    bool IsEmitting() const { return m_Emit; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetEnabled() const { return m_Enabled; }

    const ParticleArray& GetParticles() const { return m_Particles; }
    ParticleArray& GetParticles() { return m_Particles; }
    const PrivateParticleInfo& GetPrivateInfo() const { return m_PrivateInfo; }
    PrivateParticleInfo& GetPrivateInfo() { return m_PrivateInfo; }
    bool IsInActiveList() const { return m_EmittersListNode.IsInList(); }

    float GetMinSize() const { return m_MinSize; }
    void SetMinSize(float value) { m_MinSize = value; }
    float GetMaxSize() const { return m_MaxSize; }
    void SetMaxSize(float value) { m_MaxSize = value; }
    float GetMinEnergy() const { return m_MinEnergy; }
    void SetMinEnergy(float value) { m_MinEnergy = value; }
    float GetMaxEnergy() const { return m_MaxEnergy; }
    void SetMaxEnergy(float value) { m_MaxEnergy = value; }
    float GetMinEmission() const { return m_MinEmission; }
    void SetMinEmission(float value) { m_MinEmission = value; }
    float GetMaxEmission() const { return m_MaxEmission; }
    void SetMaxEmission(float value) { m_MaxEmission = value; }
    const Vector3f& GetWorldVelocity() const { return m_WorldVelocity; }
    void SetWorldVelocity(const Vector3f& value) { m_WorldVelocity = value; }
    const Vector3f& GetLocalVelocity() const { return m_LocalVelocity; }
    void SetLocalVelocity(const Vector3f& value) { m_LocalVelocity = value; }
    const Vector3f& GetRndVelocity() const { return m_RndVelocity; }
    void SetRndVelocity(const Vector3f& value) { m_RndVelocity = value; }
    float GetEmitterVelocityScale() const { return m_EmitterVelocityScale; }
    void SetEmitterVelocityScale(float value) { m_EmitterVelocityScale = value; }
    const Vector3f& GetTangentVelocity() const { return m_TangentVelocity; }
    void SetTangentVelocity(const Vector3f& value) { m_TangentVelocity = value; }
    float GetAngularVelocity() const { return m_AngularVelocity; }
    void SetAngularVelocity(float value) { m_AngularVelocity = value; }
    float GetRndAngularVelocity() const { return m_RndAngularVelocity; }
    void SetRndAngularVelocity(float value) { m_RndAngularVelocity = value; }
    bool GetRndRotation() const { return m_RndRotation; }
    void SetRndRotation(bool value) { m_RndRotation = value; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool value) { m_UseWorldSpace = value; }
    bool GetOneShot() const { return m_OneShot; }
    void SetOneShot(bool value) { m_OneShot = value; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    // Sets up every particle from firstIndex to the end with the velocity and rotation shared by
    // one emission; leaves the list shorter when it can set up none of them.
    virtual void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset,
                                const Matrix3x3f& rotation, int firstIndex) = 0;

    // A new particle's life from the energy range; one frame and a little more to live through
    // its first update.
    void InitParticleEnergy(Rand& rand, Particle& particle, float deltaTime) const;
    // The start point of a new particle before its shape offset: along its own initial motion and
    // the path the emitter took this frame.
    Vector3f SpawnPosition(Rand& rand, const Vector3f& velocityOffset, float deltaTime) const;
    // A new particle's start rotation, spin, colour (opaque white) and size, drawn in that order.
    void InitParticleLook(Rand& rand, Particle& particle) const;

    Vector3f m_EmitterPos;
    Vector3f m_PrevEmitterPos;
    PrivateParticleInfo m_PrivateInfo;

private:
    void TimedEmit(float deltaTime);
    unsigned ReserveCapacity();
    void CalcOffsets(Vector3f* velocityOffset, Matrix3x3f* rotation, float invDeltaTime);
    Vector3f CurrentEmitterPos() const;
    void UpdateManagerState(bool active);
    void RepairStoredValues();

    ParticleArray m_Particles;
    float m_EmissionFraction;
    bool m_FirstFrame;
    EmitterListNode m_EmittersListNode;

    bool m_Enabled;
    bool m_Emit;
    float m_MinSize;
    float m_MaxSize;
    float m_MinEnergy;
    float m_MaxEnergy;
    float m_MinEmission;
    float m_MaxEmission;
    Vector3f m_WorldVelocity;
    Vector3f m_LocalVelocity;
    Vector3f m_RndVelocity;
    float m_EmitterVelocityScale;
    Vector3f m_TangentVelocity;
    float m_AngularVelocity;
    float m_RndAngularVelocity;
    bool m_RndRotation;
    bool m_UseWorldSpace;
    bool m_OneShot;
};

template <class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden);
    transfer.Transfer(m_Emit, "m_Emit", kMetaSimpleView);
    transfer.Align();
    transfer.Transfer(m_MinSize, "minSize", kMetaSimpleView);
    transfer.Transfer(m_MaxSize, "maxSize", kMetaSimpleView);
    transfer.Transfer(m_MinEnergy, "minEnergy", kMetaSimpleView);
    transfer.Transfer(m_MaxEnergy, "maxEnergy", kMetaSimpleView);
    transfer.Transfer(m_MinEmission, "minEmission", kMetaSimpleView);
    transfer.Transfer(m_MaxEmission, "maxEmission", kMetaSimpleView);
    transfer.Transfer(m_WorldVelocity, "worldVelocity", kMetaSimpleView);
    transfer.Transfer(m_LocalVelocity, "localVelocity", kMetaSimpleView);
    transfer.Transfer(m_RndVelocity, "rndVelocity", kMetaSimpleView);
    transfer.Transfer(m_EmitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(m_TangentVelocity, "tangentVelocity");
    transfer.Transfer(m_AngularVelocity, "angularVelocity", kMetaSimpleView);
    transfer.Transfer(m_RndAngularVelocity, "rndAngularVelocity", kMetaSimpleView);
    transfer.Transfer(m_RndRotation, "rndRotation", kMetaSimpleView);
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
    if (transfer.IsReading())
        RepairStoredValues();
}
