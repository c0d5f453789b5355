#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"

#include <cstddef>

// An angular velocity (radians per second) over a particle's life, added every step to the
// angular velocity the initial module clears. Disabled by default.
class RotationModule : public ParticleSystemModule
{
public:
    RotationModule();

    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex,
                float dt) const;

    static const char* GetTypeString() { return "RotationModule"; }
    const char* GetName() const override { return GetTypeString(); }
    // The curve was optimised into polynomials.
    bool SupportsProcedural() const override { return m_Curve.isOptimizedCurve; }

    MinMaxCurve& GetCurve() { return m_Curve; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
    }

private:
    template <bool kPolynomial>
    void UpdateTpl(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const;

    MinMaxCurve m_Curve;
};
