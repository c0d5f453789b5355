#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rand.h"

#include <cstddef>

// An acceleration per axis over a particle's life, integrated into its velocity. The curves are
// in the system's local space or in world space; with per-frame randomness each step draws new
// fractions from the module's own generator (seeded 0, never reseeded), else each particle keeps
// its own. Disabled by default.
class ForceModule : public ParticleSystemModule
{
public:
    ForceModule();

    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt);

    static const char* GetTypeString() { return "ForceModule"; }
    const char* GetName() const override { return GetTypeString(); }
    // Without per-frame randomness and with all three axis curves optimised.
    bool SupportsProcedural() const override;

    MinMaxCurve& GetX() { return m_X; }
    MinMaxCurve& GetY() { return m_Y; }
    MinMaxCurve& GetZ() { return m_Z; }
    bool GetInWorldSpace() const { return m_InWorldSpace; }
    void SetInWorldSpace(bool inWorldSpace) { m_InWorldSpace = inWorldSpace; }
    bool GetRandomizePerFrame() const { return m_RandomizePerFrame; }
    void SetRandomizePerFrame(bool randomize) { m_RandomizePerFrame = randomize; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_X, "x");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Transfer(m_RandomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

private:
    // Constant axes with fixed fractions: one step for every particle.
    void UpdateConstant(const Matrix4x4f* matrix, ParticleSystemParticles& particles,
                        size_t fromIndex, size_t toIndex, float dt) const;
    template <bool kPolynomial>
    void UpdateTpl(const Matrix4x4f* matrix, ParticleSystemParticles& particles, size_t fromIndex,
                   size_t toIndex, float dt);

    MinMaxCurve m_X;
    MinMaxCurve m_Y;
    MinMaxCurve m_Z;
    bool m_InWorldSpace;
    bool m_RandomizePerFrame;
    Rand m_Random;
};
