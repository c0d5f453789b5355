#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>

class ParticleSystem;

// The sub-emitters a system's particles spawn at birth, at death and on collision. Holds only its
// stored "enabled" flag until the sub-emitter references land; until then no slot holds a system.
class SubModule : public ParticleSystemModule
{
public:
    static constexpr int kNumSlots = 3;

    SubModule()
        : ParticleSystemModule(false)
    {
    }

    // The systems of the birth, death and collision slots; null where a slot is empty.
    void GetSubEmitterPtrs(ParticleSystem* subEmitters[kNumSlots]) const
    {
        for (int i = 0; i < kNumSlots; ++i)
            subEmitters[i] = nullptr;
    }
    bool IsUsingSubEmitter(int) const { return false; }
    // Records the birth sub-emitter's emissions of [fromIndex, toIndex).
    void Update(const ParticleSystemReadOnlyState&, ParticleSystemState&,
                const ParticleSystemParticles&, size_t, size_t, float) const
    {
    }

    static const char* GetTypeString() { return "SubModule"; }
    const char* GetName() const override { return GetTypeString(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }
};
