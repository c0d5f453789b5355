#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"

// A colour factor over a range of particle speeds, applied when the renderer draws. The range's
// ends are kept apart at load by moving the lower one. Disabled by default.
class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule();

    // colors[i] = colors[i] x the gradient at particle i's place in the speed range.
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors) const;

    void CheckConsistency() override;
    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    const char* GetName() const override { return GetTypeString(); }

    MinMaxGradient& GetGradient() { return m_Gradient; }
    const Vector2f& GetRange() const { return m_Range; }
    void SetRange(const Vector2f& range) { m_Range = range; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Gradient, "gradient");
        transfer.Transfer(m_Range, "range");
    }

private:
    MinMaxGradient m_Gradient;
    // (min, max) speed.
    Vector2f m_Range;
};
