/*
 * Repairs the timing settings of a particle system and handles the list of sub-emitter commands
 * that its job fills. Setup points the buffer at a slice of memory, AddCommand appends to it, and
 * ClearSubEmitterCommandBuffer detaches it again once the commands have been played.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

#include <cmath>

void ParticleSystemReadOnlyState::CheckConsistency()
{
    // The negated comparison is also true for NaN, which a plain "less than" test would let
    // through.
    if (!(lengthInSec >= 0.1F))
        lengthInSec = 0.1F;
    if (!(startDelay >= 0.0F))
        startDelay = 0.0F;
    if (!(speed >= 0.0F))
        speed = 0.0F;
    // An infinite cycle, delay or speed would spread into every time; the defaults stand in.
    const ParticleSystemReadOnlyState defaults;
    // Negative infinity was already replaced above, so this catches the positive one.
    if (std::isinf(lengthInSec))
        lengthInSec = defaults.lengthInSec;
    if (std::isinf(startDelay))
        startDelay = defaults.startDelay;
    if (std::isinf(speed))
        speed = defaults.speed;
}

void ParticleSystemState::SubEmitterCommandBuffer::Setup(SubEmitterEmitCommand* inCommands,
                                                         int32_t count, int32_t capacity)
{
    commands = inCommands;
    commandCount = count;
    maxCommandCount = capacity;
}

void ParticleSystemState::SubEmitterCommandBuffer::AddCommand(
    const ParticleSystemEmissionState& emissionState, const Vector3f& position,
    const Vector3f& velocity, int32_t subEmitterIndex, int32_t particlesToEmit,
    int32_t particlesToEmitContinuous, float time, float deltaTime)
{
    SubEmitterEmitCommand& command = commands[commandCount++];
    command.emissionState = emissionState;
    command.position = position;
    command.velocity = velocity;
    command.subEmitterIndex = subEmitterIndex;
    command.particlesToEmit = particlesToEmit;
    command.particlesToEmitContinuous = particlesToEmitContinuous;
    command.deltaTime = deltaTime;
    command.time = time;
    // ParticleSystem::Tick adds the later steps of the same job to this, and playback uses the sum
    // to catch the new particles up.
    command.timeAlive = 0.0F;
}

void ParticleSystemState::ClearSubEmitterCommandBuffer()
{
    // Drops the pointer without freeing anything, as the memory belongs to the block in
    // UpdateList.
    subEmitterCommandBuffer.Setup(nullptr, 0, 0);
    for (ParticleSystemEmissionData& data : subEmitterEmissionData)
        data = ParticleSystemEmissionData();
    birthSubEmitterDelay = 0.0F;
    birthSubEmitterDuration = 0.0F;
    birthSubEmitterLifetime = 0.0F;
    for (bool& has : hasSubEmitter)
        has = false;
}
