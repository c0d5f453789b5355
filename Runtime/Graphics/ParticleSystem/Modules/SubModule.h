#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>

class ParticleSystem;

// The sub-emitters a system's particles spawn: one emitting along each living particle's life
// (birth), one where a particle dies, one where it collides. Emissions are recorded as commands
// during the update job and played back into the sub-emitters afterwards on the main thread.
class SubModule : public ParticleSystemModule
{
public:
    static constexpr int kNumSlots = 3;

    SubModule();

    // The systems of the birth, death and collision slots; null where a slot does not resolve.
    void GetSubEmitterPtrs(ParticleSystem* subEmitters[kNumSlots]) const;
    bool IsUsingSubEmitter(int slot) const;
    // Clears every slot that a later slot repeats, so that each system occurs once.
    static void RemoveDuplicatePtrs(ParticleSystem* subEmitters[kNumSlots]);
    // The birth pass over [fromIndex, toIndex): each particle's emission over the step.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex,
                float dt) const;

    static const char* GetTypeString() { return "SubModule"; }
    const char* GetName() const override { return GetTypeString(); }

    PPtr<ParticleSystem>& GetSubEmitter(int slot) { return m_SubEmitters[slot]; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_SubEmitters[0], "subEmitterBirth");
        transfer.Transfer(m_SubEmitters[1], "subEmitterDeath");
        transfer.Transfer(m_SubEmitters[2], "subEmitterCollision");
    }

private:
    PPtr<ParticleSystem> m_SubEmitters[kNumSlots];
};
