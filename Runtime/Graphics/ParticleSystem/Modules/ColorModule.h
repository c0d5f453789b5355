#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Math/ColorRGBA32.h"

// A colour factor over a particle's life, applied when the renderer draws: the stored particles
// keep their colour. Disabled by default.
class ColorModule : public ParticleSystemModule
{
public:
    ColorModule();

    // colors[i] = colors[i] x the gradient at particle i's age, in 8 bits, for every particle.
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors) const;

    static const char* GetTypeString() { return "ColorModule"; }
    const char* GetName() const override { return GetTypeString(); }

    MinMaxGradient& GetGradient() { return m_Gradient; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Gradient, "gradient");
    }

private:
    MinMaxGradient m_Gradient;
};
