/*
 * Resolves the sub-emitter slots and records what living particles emit into the birth slot.
 * Update runs over a range of particles, finds where each one stands in the birth sub-emitter's
 * delay and duration, and passes the step to RecordEmit together with that particle's own
 * accumulator.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"

#include <algorithm>

SubModule::SubModule()
    : ParticleSystemModule(false)
{
}

void SubModule::GetSubEmitterPtrs(ParticleSystem* subEmitters[kNumSlots]) const
{
    for (int i = 0; i < kNumSlots; ++i)
        subEmitters[i] = m_SubEmitters[i];
}

bool SubModule::IsUsingSubEmitter(int slot) const
{
    // The range test comes first, so a slot outside it does not index the array.
    return slot >= 0 && slot < kNumSlots && static_cast<ParticleSystem*>(m_SubEmitters[slot]);
}

void SubModule::RemoveDuplicatePtrs(ParticleSystem* subEmitters[kNumSlots])
{
    // The last occurrence survives: A, A, B becomes null, A, B, and three times A leaves the last
    // slot alone.
    for (int i = 0; i < kNumSlots; ++i)
        for (int j = i + 1; j < kNumSlots; ++j)
            if (subEmitters[i] != nullptr && subEmitters[i] == subEmitters[j])
                subEmitters[i] = nullptr;
}

void SubModule::Update(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                       ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex,
                       float dt) const
{
    // The loop indexes emitAccumulator, so it must not run while that array is not in use.
    if (!state.hasSubEmitter[ParticleSystemState::kSubEmitterBirth] ||
        state.birthSubEmitterLifetime < state.accumulatedDt || !particles.usesEmitAccumulator)
        return;
    const ParticleSystemState::SubEmitterCommandBuffer& buffer = state.subEmitterCommandBuffer;
    toIndex = std::min(toIndex, particles.array_size());
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        // Lifetime counts down: start 5, remaining 3.75 and dt 0.25 give age 1, and a result below
        // 0 counts as 0.
        const float age = std::max(particles.startLifetime[i] - particles.lifetime[i] - dt, 0.0F);
        const float t0 = age - state.birthSubEmitterDelay;
        // Written as negated comparisons so that a NaN time is skipped too.
        if (!(t0 >= 0.0F) || !(t0 < state.birthSubEmitterDuration) ||
            buffer.commandCount >= buffer.maxCommandCount)
            continue;
        ParticleSystemEmissionState emissionState;
        emissionState.toEmitAccumulator = particles.emitAccumulator[i];
        RecordEmit(emissionState, readOnlyState, state, particles,
                   ParticleSystemState::kSubEmitterBirth, i, t0, dt, state.birthSubEmitterDuration);
        // Stored back so that the particle's unfinished emission carries over to its next step.
        particles.emitAccumulator[i] = emissionState.toEmitAccumulator;
    }
}
