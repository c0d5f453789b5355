#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>

// The start values of new particles (lifetime, speed, colour, size, rotation), gravity, the share
// of the emitter's velocity new particles inherit and the particle limit. Always runs, whatever
// its enabled flag. Each new particle takes one random fraction that all its start values use.
class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();

    // Fills the start values of the particles from fromIndex to the end of the store. matrix is
    // the emission matrix, time the system time at the end of the step.
    void Start(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
               ParticleSystemParticles& particles, const Matrix4x4f& matrix, size_t fromIndex,
               float time);
    // The first pre-simulation step of [fromIndex, toIndex): clears the animated and angular
    // velocities and adds gravity.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex,
                float dt) const;
    // The physics gravity times the modifier, in simulation space.
    Vector3f GetGravity(const ParticleSystemReadOnlyState& readOnlyState,
                        const ParticleSystemState& state) const;
    // Multiplies the state's size factor by the start size's scalar.
    void UpdateSharedState(ParticleSystemState& state, float time, float dt) const;
    // Seeds the generator with the stored seed, or the next seed of this class's counter.
    void AwakeFromLoad(const ParticleSystemReadOnlyState& readOnlyState);

    void CheckConsistency() override;
    static const char* GetTypeString() { return "InitialModule"; }
    const char* GetName() const override { return GetTypeString(); }
    bool SupportsProcedural() const override;

    MinMaxCurve& GetLifeTimeCurve() { return m_Lifetime; }
    MinMaxCurve& GetSpeedCurve() { return m_Speed; }
    MinMaxGradient& GetColor() { return m_Color; }
    MinMaxCurve& GetSizeCurve() { return m_Size; }
    MinMaxCurve& GetRotationCurve() { return m_Rotation; }
    const MinMaxCurve& GetLifeTimeCurve() const { return m_Lifetime; }
    const MinMaxCurve& GetSpeedCurve() const { return m_Speed; }
    const MinMaxGradient& GetColor() const { return m_Color; }
    const MinMaxCurve& GetSizeCurve() const { return m_Size; }
    const MinMaxCurve& GetRotationCurve() const { return m_Rotation; }
    float GetGravityModifier() const { return m_GravityModifier; }
    void SetGravityModifier(float value) { m_GravityModifier = value; }
    float GetInheritVelocity() const { return m_InheritVelocity; }
    void SetInheritVelocity(float value) { m_InheritVelocity = value; }
    int GetMaxNumParticles() const { return m_MaxNumParticles; }
    void SetMaxNumParticles(int value) { m_MaxNumParticles = value; }
    const Rand& GetRandom() const { return m_Random; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Lifetime, "startLifetime");
        transfer.Transfer(m_Speed, "startSpeed");
        transfer.Transfer(m_Color, "startColor");
        transfer.Transfer(m_Size, "startSize");
        transfer.Transfer(m_Rotation, "startRotation");
        transfer.Transfer(m_GravityModifier, "gravityModifier");
        transfer.Transfer(m_InheritVelocity, "inheritVelocity");
        transfer.Transfer(m_MaxNumParticles, "maxNumParticles");
        if constexpr (TransferFunction::IsReading())
        {
            RepairNonFinite(m_GravityModifier, 0.0F);
            RepairNonFinite(m_InheritVelocity, 0.0F);
        }
    }

private:
    MinMaxCurve m_Lifetime;
    MinMaxCurve m_Speed;
    MinMaxGradient m_Color;
    MinMaxCurve m_Size;
    MinMaxCurve m_Rotation;
    float m_GravityModifier;
    float m_InheritVelocity;
    int32_t m_MaxNumParticles;
    Rand m_Random;
};
