#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Math/Vector2f.h"

#include <cstddef>

// An angular velocity over a range of particle speeds, added every step. The range's ends are
// kept apart at load by moving the upper one. Disabled by default.
class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule();

    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex,
                float dt) const;

    void CheckConsistency() override;
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    const char* GetName() const override { return GetTypeString(); }
    bool SupportsProcedural() const override { return false; }

    MinMaxCurve& GetCurve() { return m_Curve; }
    const Vector2f& GetRange() const { return m_Range; }
    void SetRange(const Vector2f& range) { m_Range = range; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
        transfer.Transfer(m_Range, "range");
    }

private:
    template <bool kPolynomial>
    void UpdateTpl(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const;

    MinMaxCurve m_Curve;
    Vector2f m_Range;
};
