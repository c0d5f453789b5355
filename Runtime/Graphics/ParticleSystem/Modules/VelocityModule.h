#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"

#include <cstddef>

// A velocity per axis over a particle's life, added to its animated velocity for one step (the
// initial module clears that every step), so it does not accumulate. The curves are in the
// system's local space or in world space. Disabled by default.
class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule();

    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const;

    static const char* GetTypeString() { return "VelocityModule"; }
    const char* GetName() const override { return GetTypeString(); }
    // All three axis curves were optimised into polynomials.
    bool SupportsProcedural() const override;

    MinMaxCurve& GetX() { return m_X; }
    MinMaxCurve& GetY() { return m_Y; }
    MinMaxCurve& GetZ() { return m_Z; }
    bool GetInWorldSpace() const { return m_InWorldSpace; }
    void SetInWorldSpace(bool inWorldSpace) { m_InWorldSpace = inWorldSpace; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_X, "x");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Align();
    }

private:
    // Constant axes: one value for every particle.
    void UpdateConstant(const ParticleSystemReadOnlyState& readOnlyState,
                        const ParticleSystemState& state, ParticleSystemParticles& particles,
                        size_t fromIndex, size_t toIndex) const;
    template <bool kPolynomial>
    void UpdateTpl(const ParticleSystemReadOnlyState& readOnlyState,
                   const ParticleSystemState& state, ParticleSystemParticles& particles,
                   size_t fromIndex, size_t toIndex) const;

    MinMaxCurve m_X;
    MinMaxCurve m_Y;
    MinMaxCurve m_Z;
    bool m_InWorldSpace;
};
