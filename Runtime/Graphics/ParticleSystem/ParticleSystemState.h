#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// The timing settings of a particle system, stored inline in the component's record.
struct ParticleSystemReadOnlyState
{
    float lengthInSec = 5.0F;
    float startDelay = 0.0F;
    float speed = 1.0F;
    // 0: each module takes the next seed of its own counter.
    uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    // Particles live in the system's local space; otherwise in world space.
    bool moveWithTransform = true;

    // The cycle at least 0.1 s, the delay and the speed not negative; NaN counts as too small,
    // infinity takes the default.
    void CheckConsistency();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    }
};

// The run-time progress of a particle system; never stored. Between a frame's capture and the end
// of its update job only that system's job touches it.
struct ParticleSystemState
{
    static constexpr int kNumSubEmitterSlots = 3;
    enum
    {
        kSubEmitterBirth = 0,
        kSubEmitterDeath = 1,
        kSubEmitterCollision = 2,
    };

    // The commands of this frame's job, in a slice of one block the update owns; the buffer never
    // owns it. Callers check count < capacity before adding.
    struct SubEmitterCommandBuffer
    {
        SubEmitterEmitCommand* commands = nullptr;
        int32_t commandCount = 0;
        int32_t maxCommandCount = 0;

        void Setup(SubEmitterEmitCommand* inCommands, int32_t count, int32_t capacity);
        // Writes the next command, its time alive 0.
        void AddCommand(const ParticleSystemEmissionState& emissionState, const Vector3f& position,
                        const Vector3f& velocity, int32_t subEmitterIndex, int32_t particlesToEmit,
                        int32_t particlesToEmitContinuous, float time, float deltaTime);
    };

    float accumulatedDt = 0.0F;
    float delayT = 0.0F;
    bool playing = false;
    bool needRestart = true;
    bool stopEmitting = false;
    bool isSubEmitter = false;
    bool emitByDistance = false;
    int32_t emitCount = 0;
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    Vector3f emitterVelocity = Vector3f::zero;
    Vector3f emitterScale = Vector3f::one;
    MinMaxAABB minMaxAABB = MinMaxAABB(Vector3f::zero, Vector3f::zero);
    float t = 0.0F;
    Vector3f oldPosition = Vector3f::zero;
    int32_t stepOffset = 0;
    bool supportsProcedural = true;
    float maxSize = 1.0F;
    int32_t numTilesX = 1;
    int32_t numTilesY = 1;
    int32_t sortMode = 0;
    SubEmitterCommandBuffer subEmitterCommandBuffer;
    ParticleSystemEmissionData subEmitterEmissionData[kNumSubEmitterSlots];
    float birthSubEmitterDelay = 0.0F;
    float birthSubEmitterDuration = 0.0F;
    float birthSubEmitterLifetime = 0.0F;
    bool hasSubEmitter[kNumSubEmitterSlots] = {false, false, false};
    ParticleSystemEmissionState emissionState;

    // Forgets the frame's commands, sub-emitter copies and birth sub-emitter fields.
    void ClearSubEmitterCommandBuffer();
};
