#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Math/Vector2f.h"

// A size factor over a range of particle speeds, applied when the renderer draws; its scalar also
// scales the system's largest size. The range's ends are kept apart at load by moving the lower
// one. Disabled by default.
class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule();

    // sizes[i] = sizes[i] x the curve at particle i's place in the speed range, not below 0.
    void Update(const ParticleSystemParticles& particles, float* sizes) const;
    void UpdateSharedState(ParticleSystemState& state, float time, float dt) const;

    void CheckConsistency() override;
    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    const char* GetName() const override { return GetTypeString(); }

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
    void UpdateTpl(const ParticleSystemParticles& particles, float* sizes) const;

    MinMaxCurve m_Curve;
    Vector2f m_Range;
};
