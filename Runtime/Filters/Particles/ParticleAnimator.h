#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Filters/Particles/Particle.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

// Draws the random forces of every animator; reseeded with 2 at every level switch.
extern Rand gParticleAnimRand;

// Moves the legacy particles of its game object's emitter through their life (class 12): ages and
// kills them, fades them through five colour keys, damps, pushes and turns their velocity, moves,
// grows and spins them and recomputes the bounds. It has no update of its own: the emitter's
// update calls it. With autodestruct on it destroys its game object once the particles are gone.
class ParticleAnimator : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(ParticleAnimator, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kColorKeys = 5;

    ParticleAnimator(MemLabelId label, ObjectCreationMode mode);
    ~ParticleAnimator() override;

    // Once per emitter update.
    void UpdateAnimator(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime);
    // The pass over the particles: one step of life, colour, motion, size and rotation.
    void UpdateParticles(ParticleArray& particles, PrivateParticleInfo& info,
                         float deltaTime) const;
    // Whether an empty list now destroys the game object.
    bool WillAutoDestructIfNoParticles(const PrivateParticleInfo& info) const;

    void GetColorAnimation(ColorRGBAf out[kColorKeys]) const;
    void SetColorAnimation(const ColorRGBAf in[kColorKeys]);
    const ColorRGBA32& GetColorKey(int index) const { return m_ColorAnimation[index]; }
    void SetColorKey(int index, const ColorRGBA32& color) { m_ColorAnimation[index] = color; }

    bool GetDoesAnimateColor() const { return m_DoesAnimateColor; }
    void SetDoesAnimateColor(bool value) { m_DoesAnimateColor = value; }
    const Vector3f& GetWorldRotationAxis() const { return m_WorldRotationAxis; }
    void SetWorldRotationAxis(const Vector3f& value) { m_WorldRotationAxis = value; }
    const Vector3f& GetLocalRotationAxis() const { return m_LocalRotationAxis; }
    void SetLocalRotationAxis(const Vector3f& value) { m_LocalRotationAxis = value; }
    float GetSizeGrow() const { return m_SizeGrow; }
    void SetSizeGrow(float value) { m_SizeGrow = value; }
    const Vector3f& GetRndForce() const { return m_RndForce; }
    void SetRndForce(const Vector3f& value) { m_RndForce = value; }
    const Vector3f& GetForce() const { return m_Force; }
    void SetForce(const Vector3f& value) { m_Force = value; }
    float GetDamping() const { return m_Damping; }
    void SetDamping(float value) { m_Damping = value; }
    bool GetStopSimulation() const { return m_StopSimulation; }
    void SetStopSimulation(bool value) { m_StopSimulation = value; }
    bool GetAutodestruct() const { return m_AutodestructState != kAutodestructOff; }
    void SetAutodestruct(bool value)
    {
        m_AutodestructState = value ? kAutodestructArmed : kAutodestructOff;
    }
    int GetAutodestructState() const { return m_AutodestructState; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    enum AutodestructState
    {
        kAutodestructOff = 0,
        // No particle has existed since it was armed.
        kAutodestructArmed = 1,
        kAutodestructHadParticles = 2,
    };

    void RepairStoredValues();

    bool m_DoesAnimateColor;
    ColorRGBA32 m_ColorAnimation[kColorKeys];
    Vector3f m_WorldRotationAxis;
    Vector3f m_LocalRotationAxis;
    float m_SizeGrow;
    Vector3f m_RndForce;
    Vector3f m_Force;
    float m_Damping;
    bool m_StopSimulation;
    int m_AutodestructState;
};

template <class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kColorKeys] = {"colorAnimation[0]", "colorAnimation[1]",
                                                      "colorAnimation[2]", "colorAnimation[3]",
                                                      "colorAnimation[4]"};
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    for (int key = 0; key < kColorKeys; ++key)
        transfer.Transfer(m_ColorAnimation[key], kKeyNames[key], kMetaSimpleView);
    transfer.Transfer(m_WorldRotationAxis, "worldRotationAxis");
    transfer.Transfer(m_LocalRotationAxis, "localRotationAxis");
    transfer.Transfer(m_SizeGrow, "sizeGrow", kMetaSimpleView);
    transfer.Transfer(m_RndForce, "rndForce", kMetaSimpleView);
    transfer.Transfer(m_Force, "force", kMetaSimpleView);
    transfer.Transfer(m_Damping, "damping", kMetaSimpleView);
    transfer.Transfer(m_StopSimulation, "stopSimulation", kMetaHidden);
    bool autodestruct = GetAutodestruct();
    transfer.Transfer(autodestruct, "autodestruct");
    if (transfer.IsReading())
    {
        if (!autodestruct)
            m_AutodestructState = kAutodestructOff;
        else if (m_AutodestructState == kAutodestructOff)
            m_AutodestructState = kAutodestructArmed;
        RepairStoredValues();
    }
}
