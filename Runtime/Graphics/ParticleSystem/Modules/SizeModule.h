#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"

// A size factor over a particle's life, applied when the renderer draws; its scalar also scales
// the system's largest size for the bounds. Disabled by default.
class SizeModule : public ParticleSystemModule
{
public:
    SizeModule();

    // sizes[i] = sizes[i] x the curve at particle i's age, a negative or NaN factor counting as 0.
    void Update(const ParticleSystemParticles& particles, float* sizes) const;
    void UpdateSharedState(ParticleSystemState& state, float time, float dt) const;

    static const char* GetTypeString() { return "SizeModule"; }
    const char* GetName() const override { return GetTypeString(); }

    MinMaxCurve& GetCurve() { return m_Curve; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
    }

private:
    template <bool kPolynomial>
    void UpdateTpl(const ParticleSystemParticles& particles, float* sizes) const;

    MinMaxCurve m_Curve;
};

// A size or size factor not below 0, NaN giving 0.
inline float NotNegativeSize(float value)
{
    return value > 0.0F ? value : 0.0F;
}
