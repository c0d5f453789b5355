#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"

#include <cstddef>

// Limits a particle's movement speed over its life, per axis or as a magnitude, removing the
// fraction dampen of the excess: its velocity is set so that velocity and animated velocity
// together obey the limit, the animated velocity itself untouched. Disabled by default.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule();

    // The limit does not depend on dt.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex,
                float dt) const;

    // Dampen within 0..1 (1 when not finite); each limit's scalar not below 0.
    void CheckConsistency() override;
    static const char* GetTypeString() { return "ClampVelocityModule"; }
    const char* GetName() const override { return GetTypeString(); }
    bool SupportsProcedural() const override { return false; }

    MinMaxCurve& GetX() { return m_X; }
    MinMaxCurve& GetY() { return m_Y; }
    MinMaxCurve& GetZ() { return m_Z; }
    MinMaxCurve& GetMagnitude() { return m_Magnitude; }
    bool GetSeparateAxis() const { return m_SeparateAxis; }
    void SetSeparateAxis(bool separate) { m_SeparateAxis = separate; }
    float GetDampen() const { return m_Dampen; }
    void SetDampen(float dampen) { m_Dampen = dampen; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_X, "x");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
        transfer.Transfer(m_Magnitude, "magnitude");
        transfer.Transfer(m_SeparateAxis, "separateAxis");
        transfer.Align();
        transfer.Transfer(m_Dampen, "dampen");
    }

private:
    template <bool kPolynomial>
    void UpdateAxes(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const;
    template <bool kPolynomial>
    void UpdateMagnitude(ParticleSystemParticles& particles, size_t fromIndex,
                         size_t toIndex) const;

    MinMaxCurve m_X;
    MinMaxCurve m_Y;
    MinMaxCurve m_Z;
    MinMaxCurve m_Magnitude;
    bool m_SeparateAxis;
    float m_Dampen;
};
