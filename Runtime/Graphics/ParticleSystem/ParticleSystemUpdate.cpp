// The per-frame update of the particle systems: capture on the main thread, one simulation job
// per system, then the sub-emitter playback and the retirement of finished systems.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemSort.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/SafeListIterator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// A shorter frame is not simulated, and the value also keeps the division by dt in Update0 away
// from zero.
const float kMinFrameDeltaTime = 0.0001F;
const float kMaxStepLength = 0.03F;
const float kMinStepLength = 0.00001F;
// Limits the commands of one system in one frame, and with them its share of the block in
// UpdateList.
const int kMaxSubEmitterCommands = 1024;
// Beyond these a frame is cut short: a stored or scripted speed of 1e9 would otherwise make one
// frame billions of steps, and a float too large for the step to change it would never count
// down.
const float kMaxStepsPerFrame = 1000.0F;
const int kMaxStepsPerUpdate = 20000;
const JobScheduler::Priority kParticleJobPriority = 1;
// Multiplied by the largest particle size to pad the bounds: size 2 adds 1.42. Half the diagonal
// of a square is about 0.707 of its side, so 0.71 just covers a square particle at whatever angle
// it is turned.
const float kBoundsPadding = 1.42F * 0.5F;

size_t Size(const ParticleSystemParticles& particles)
{
    return particles.array_size();
}

// Null when the system has no game object or the object has no renderer; callers must check for
// it.
ParticleSystemRenderer* FindRenderer(const ParticleSystem& system)
{
    const Vektu::GameObject* gameObject = system.GetGameObject();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<ParticleSystemRenderer*>(
        gameObject->QueryComponentImplementation(ClassID(ParticleSystemRenderer)));
}
} // namespace

// --- frame -----------------------------------------------------------------------------------

void ParticleSystem::UpdateAll()
{
    const float dt = GetTimeManager().GetDeltaTime();
    // Written as a negation so that a NaN delta time leaves here too.
    if (!(dt >= kMinFrameDeltaTime))
        return;
    if (JobScheduler* scheduler = GetJobScheduler())
        UpdateList(GetUpdateList(), dt, false, *scheduler);
    else
    {
        // Before the scheduler exists (tools, tests) every job runs on the main thread.
        JobScheduler mainThreadOnly(0, 1, -1);
        UpdateList(GetUpdateList(), dt, false, mainThreadOnly);
    }
}

// Runs one frame for the list in fixed phases: size the command slices, capture and submit one job
// per system, wait, play the sub-emitter commands back, then retire finished systems and update
// bounds. Jobs touch their own system alone, so work that crosses systems has to stay before the
// submit loop or after the wait.
void ParticleSystem::UpdateList(SystemList& systems, float dt, bool fixedTimeStep,
                                JobScheduler& scheduler)
{
    if (!(dt >= kMinFrameDeltaTime))
    {
        // No simulation for a frame this short, but bounds and retirement still follow the
        // transform and the flags. Update2 can take the current system off the list, hence the
        // iterator that tolerates removal.
        SafeListIterator<ParticleSystem> walk(systems);
        while (walk.Next())
        {
            ParticleSystem& system = *walk->GetData();
            if (Update0(system, dt))
                Update2(system);
        }
        return;
    }

    int64_t total = 0;
    // This pass must finish for the whole list before the first job starts, because sizing one
    // system also writes flags into the states of its sub-emitters.
    for (SystemNode& node : systems)
    {
        ParticleSystem& system = *node.GetData();
        const int capacity = std::min(
            CalculateMaximumSubEmitterEmitCount(system, dt, fixedTimeStep), kMaxSubEmitterCommands);
        system.m_State->subEmitterCommandBuffer.maxCommandCount = capacity;
        total += capacity;
    }
    // Allocated once at its full size, before pointers into it are handed out; growing it later
    // could move the commands away from under running jobs.
    dynamic_array<SubEmitterEmitCommand> block(kMemParticles);
    block.resize_initialized(static_cast<size_t>(total), SubEmitterEmitCommand());

    const int group = scheduler.BeginGroup(kParticleJobPriority);
    size_t used = 0;
    for (SystemNode& node : systems)
    {
        ParticleSystem& system = *node.GetData();
        ParticleSystemState& state = *system.m_State;
        if (!Update0(system, dt))
            continue;
        const int capacity = state.subEmitterCommandBuffer.maxCommandCount;
        // Slices lie end to end: capacities 10, 0 and 20 give offset 0, a null pointer and offset
        // 10. An inactive system was skipped above and takes no room, so the offsets stay within
        // the total.
        state.subEmitterCommandBuffer.Setup(capacity > 0 ? block.data() + used : nullptr, 0,
                                            capacity);
        used += static_cast<size_t>(capacity);
        // The job function receives one pointer, so its other arguments travel in the system and
        // must be set before the submit.
        system.m_JobDeltaTime = dt;
        system.m_JobFixedTimeStep = fixedTimeStep;
        // A refused job (every group taken) is logged by the scheduler; the system skips a frame.
        scheduler.SubmitJob(static_cast<unsigned long>(group), &UpdateFunction, &system, nullptr);
    }
    // Playback writes into the particle stores of other systems, and the block is a local of this
    // function, so no job may still be running beyond this point.
    if (group >= 0)
        scheduler.WaitForGroup(static_cast<unsigned long>(group));

    for (SystemNode& node : systems)
    {
        ParticleSystem& system = *node.GetData();
        if (system.m_State->subEmitterCommandBuffer.commandCount > 0)
            PlaybackSubEmitterCommandBuffer(system, fixedTimeStep);
        // Done for systems without commands as well, so that their buffers do not keep pointing
        // into the block after it is freed.
        system.m_State->ClearSubEmitterCommandBuffer();
    }
    // A second walk, as Update2 should see the particles that playback has just added before it
    // decides that a system is finished.
    SafeListIterator<ParticleSystem> walk(systems);
    while (walk.Next())
        Update2(*walk->GetData());
}

// Splits dt into equal steps of at most 0.03 s, so no short remainder is left over: 0.1 s gives
// ceil(3.33) = 4 steps of 0.025 s. The cap on the number of steps takes precedence over the step
// length, so 60 s becomes 1000 steps of 0.06 s rather than 2000 of 0.03 s.
float ParticleSystem::GetTimeStep(float dt, bool fixedTimeStep)
{
    if (fixedTimeStep)
        return GetTimeManager().GetFixedDeltaTime();
    if (!(dt > kMaxStepLength))
        return dt;
    return dt / std::min(std::ceil(dt / kMaxStepLength), kMaxStepsPerFrame);
}

// Uses up the delay first and leaves only the time beyond it for simulation. A delay of 0.05 with
// 0.08 accumulated ends as delay 0 and 0.03 to simulate; a delay of 1 with 0.02 accumulated ends
// as 0.98 and nothing to simulate.
void ParticleSystem::ApplyStartDelay(float& delayT, float& accumulatedDt)
{
    if (delayT > 0.0F)
    {
        delayT -= accumulatedDt;
        accumulatedDt = std::max(-delayT, 0.0F);
        delayT = std::max(delayT, 0.0F);
    }
}

// --- main thread, before the jobs --------------------------------------------------------------

bool ParticleSystem::Update0(ParticleSystem& system, float dt)
{
    // Copies what the job needs from the transform and the renderer into the state, so that the
    // job itself need not read those components. A false result means that no job is submitted for
    // the system.
    if (!system.IsActive())
        return false;
    ParticleSystemState& state = *system.m_State;
    state.emitByDistance = system.m_EmissionModule.GetEmissionData().type ==
                           ParticleSystemEmissionData::kEmissionTypeDistance;
    const Transform& transform = system.GetGameObject()->GetComponentT<Transform>();
    state.localToWorld = transform.GetLocalToWorldMatrixNoScale();
    state.emitterScale = Vector3f::one;
    // Velocity is the distance moved since the last capture over the unscaled frame time: 0.5
    // units in 0.02 s is 25 units per second. The old position is renewed only together with the
    // velocity, so movement during a skipped frame counts in the next one. Particles in local
    // space already follow the transform and get zero.
    if (state.playing && dt > kMinFrameDeltaTime)
    {
        const Vector3f position = transform.GetPosition();
        state.emitterVelocity = system.m_ReadOnlyState->moveWithTransform
                                    ? Vector3f::zero
                                    : (position - state.oldPosition) / dt;
        state.oldPosition = position;
    }
    if (system.m_CollisionModule->GetEnabled())
        system.m_CollisionModule->UpdateCachedPlanes(*system.m_ReadOnlyState, state);
    // Reset first, so that a system without a renderer is not sorted by a mode left from an
    // earlier frame.
    state.sortMode = kParticleSortNone;
    if (const ParticleSystemRenderer* renderer = FindRenderer(system))
    {
        state.sortMode = renderer->GetSortMode();
        if (renderer->GetRenderMode() == kParticleRenderMesh)
            ParticleSystemRenderer::SetUsesAxisOfRotationRec(system, true);
    }
    if (system.m_SubModule->GetEnabled() &&
        system.m_SubModule->IsUsingSubEmitter(ParticleSystemState::kSubEmitterBirth))
        system.SetUsesEmitAccumulator();
    return true;
}

// Estimates how many commands the coming job may write by rehearsing its emission steps. It also
// has lasting effects: it fills the sub-emitter copies in the state and marks the sub-emitters as
// driven by this system, so it has to run even when the number itself is of no interest.
int ParticleSystem::CalculateMaximumSubEmitterEmitCount(ParticleSystem& system, float dt,
                                                        bool fixedTimeStep)
{
    ParticleSystem* subEmitters[ParticleSystemState::kNumSubEmitterSlots];
    system.GetSubEmitterPtrs(subEmitters);
    if (!system.m_SubModule->GetEnabled())
        return 0;
    ParticleSystemState& state = *system.m_State;
    const ParticleSystemReadOnlyState& readOnlyState = *system.m_ReadOnlyState;
    int64_t used = 0;
    for (int slot = 0; slot < ParticleSystemState::kNumSubEmitterSlots; ++slot)
    {
        ParticleSystem* sub = subEmitters[slot];
        if (sub == nullptr)
            continue;
        state.hasSubEmitter[slot] = true;
        // Copied while no job runs, because the sub-emitter may be simulated on another thread at
        // the same time as this system.
        state.subEmitterEmissionData[slot] = sub->m_EmissionModule.GetEmissionData();
        // Makes Update1Incremental pass false for emission, so the steps of the sub-emitter do not
        // add particles from its own emission module.
        sub->m_State->stopEmitting = true;
        sub->m_State->isSubEmitter = true;
        ++used;
    }
    if (ParticleSystem* birth = subEmitters[ParticleSystemState::kSubEmitterBirth])
    {
        state.birthSubEmitterDelay = birth->m_ReadOnlyState->startDelay;
        // A looping sub-emitter has no end, which the largest float stands for.
        state.birthSubEmitterDuration = birth->m_ReadOnlyState->looping
                                            ? std::numeric_limits<float>::max()
                                            : birth->m_ReadOnlyState->lengthInSec;
        state.birthSubEmitterLifetime = birth->GetStartLifeTime();
    }
    if (used == 0)
        return 0;

    const float step = GetTimeStep(dt, fixedTimeStep);
    const float length = readOnlyState.lengthInSec;
    // In 64 bits and clamped early: large emission counts would overflow 32 bits.
    const int64_t limit = kMaxSubEmitterCommands;
    // count follows the particles alive after a step and sum adds it up over the steps, allowing
    // one command per particle, step and occupied slot, plus a margin. With 2 slots, 10 particles
    // and 3 steps of one new particle, sum is 11 + 12 + 13 = 36 and the result 2 x (36 + 13 + 5) =
    // 108.
    int64_t count = static_cast<int64_t>(system.GetParticleCount());
    int64_t sum = 0;
    float previous = state.t;
    float rest = dt;
    for (int steps = 0; rest >= step && step > 0.0F && steps < kMaxStepsPerUpdate; ++steps)
    {
        rest -= step;
        float t1 = (dt - rest) + previous;
        float d = step;
        if (readOnlyState.looping)
            t1 = std::fmod(t1, length);
        else
        {
            // The last step of a one-shot system is cut at the end of the cycle: at 4.99 of 5 s, a
            // step of 0.02 s has only 0.01 s left to emit in.
            t1 = std::min(t1, length);
            d = t1 - previous;
        }
        // A scratch emission state, so that the rehearsal does not advance the accumulator the
        // real emission goes on from.
        ParticleSystemEmissionState estimate;
        size_t numContinuous = 0;
        count += static_cast<int64_t>(system.EmitFromModules(
            estimate, numContinuous, state.emitterVelocity, previous, t1, d));
        sum += count;
        previous = t1;
        // Further steps can only raise the estimate, which is clamped to the limit anyway.
        if (used * (sum + count + 5) > limit)
            break;
    }
    return static_cast<int>(std::min(used * (sum + count + 5), limit));
}

// --- the job ---------------------------------------------------------------------------------

void* ParticleSystem::UpdateFunction(void* system)
{
    ParticleSystem& particleSystem = *static_cast<ParticleSystem*>(system);
    Update1(particleSystem, particleSystem.m_JobDeltaTime, particleSystem.m_JobFixedTimeStep);
    return nullptr;
}

// The simulation of one system for one frame. The order matters: the steps move and kill
// particles, UpdateSharedState then finds the largest size, the box needs both the final positions
// and that size, and sorting comes last because it only reorders the store.
void ParticleSystem::Update1(ParticleSystem& system, float dt, bool fixedTimeStep)
{
    ParticleSystemState& state = *system.m_State;
    const ParticleSystemReadOnlyState& readOnlyState = *system.m_ReadOnlyState;
    // A negative speed counts as 0. NaN passes through std::max in this argument order and is
    // caught by the finite check that follows.
    const float scaledDt = dt * std::max(readOnlyState.speed, 0.0F);
    // A speed so large that the frame's time overflows is no time steps can take: the clock
    // would turn to NaN and stay so.
    if (!std::isfinite(scaledDt))
        return;
    const float step = GetTimeStep(scaledDt, fixedTimeStep);
    // At speed 0 without a fixed step, the step is 0 and the system freezes here, keeping its
    // particles, box and order. The test also guards the division by step in Update1Incremental.
    if (!(step >= kMinStepLength))
        return;
    if (state.playing)
    {
        state.accumulatedDt += scaledDt;
        // Emission by distance happens once for the whole accumulated time, as the emitter
        // velocity is a single value per frame; the steps below then pass false. The end time
        // wraps like the clock: 4.98 plus 0.04 in a looping cycle of 5 s is 0.02.
        if (state.emitByDistance)
        {
            float t1 = state.accumulatedDt + state.t;
            t1 = readOnlyState.looping ? std::fmod(t1, readOnlyState.lengthInSec)
                                       : std::min(t1, readOnlyState.lengthInSec);
            system.EmitAndStart(system.m_Particles, state.t, t1, scaledDt, true);
        }
        system.Update1Incremental(0, step);
        system.UpdateSharedState(state.t);
    }
    CalculateAABB(state, system.m_Particles);
    // Distance is sorted when drawing, against the camera of that draw.
    if (state.sortMode > kParticleSortByDistance)
        ParticleSystemRenderer::Sort(state.localToWorld, system.m_Particles, state.sortMode);
}

// Consumes the accumulated time in whole steps and carries the remainder to the next frame: 0.1 s
// with a step of 0.03 s runs three steps and keeps about 0.01 s. The step must be greater than
// zero, which Update1 has checked.
void ParticleSystem::Update1Incremental(size_t fromIndex, float step)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& readOnlyState = *m_ReadOnlyState;
    ApplyStartDelay(state.delayT, state.accumulatedDt);
    // Clamped while still a float, since casting a quotient beyond the range of int is undefined.
    const int wholeSteps = static_cast<int>(
        std::min(std::floor(state.accumulatedDt / step), static_cast<float>(kMaxStepsPerUpdate)));
    int steps = 0;
    while (state.accumulatedDt >= step && steps < kMaxStepsPerUpdate)
    {
        const float t0 = state.t;
        Tick(step);
        state.stepOffset = wholeSteps - 1;
        // The end of a one-shot cycle stops emission but not the loop. Living particles go on
        // ageing until the store is empty, and Update2 then retires the system.
        if (!readOnlyState.looping && state.t >= readOnlyState.lengthInSec)
        {
            state.needRestart = true;
            state.stopEmitting = true;
        }
        // Existing particles advance before new ones are added. StartModules already ages each new
        // particle by its own part of the step, so the other order would move them twice.
        UpdateModulesIncremental(m_Particles, fromIndex, step);
        EmitAndStart(m_Particles, t0, state.t, step, !state.emitByDistance && !state.stopEmitting);
        state.accumulatedDt -= step;
        ++steps;
    }
    // What a cut-short frame did not simulate is dropped rather than carried.
    if (!(state.accumulatedDt < step))
        state.accumulatedDt = std::fmod(state.accumulatedDt, step);
    // Playback may later call StartModules on this system as a sub-emitter, and that call must not
    // see an offset left from these steps.
    state.stepOffset = 0;
}

void ParticleSystem::Tick(float dt)
{
    ParticleSystemState& state = *m_State;
    const float length = m_ReadOnlyState->lengthInSec;
    state.t += dt;
    ParticleSystemState::SubEmitterCommandBuffer& buffer = state.subEmitterCommandBuffer;
    // Commands recorded in earlier steps grow older with the clock. One recorded in the first of
    // three 0.02 s steps ends the job with 0.04 s, the time its particles have to catch up.
    for (int i = 0; i < buffer.commandCount; ++i)
        buffer.commands[i].timeAlive += dt;
    if (!m_ReadOnlyState->looping)
        state.t = std::min(state.t, length);
    else if (state.t > length)
    {
        // Keeps the part beyond the cycle, so that loops do not drift: 4.99 plus 0.03 in a cycle
        // of 5 s continues at 0.02. A time exactly equal to the length is left as it is.
        state.t -= length;
        // Only a step longer than the cycle leaves it beyond the length still.
        if (state.t > length)
            state.t = std::fmod(state.t, length);
    }
}

// Starts the particles due in the interval from t0 to t1. Any count already waiting in
// state.emitCount is added to them and starts even when emit is false.
void ParticleSystem::EmitAndStart(ParticleSystemParticles& particles, float t0, float t1, float dt,
                                  bool emit)
{
    ParticleSystemState& state = *m_State;
    size_t numContinuous = 0;
    if (emit)
    {
        const size_t emitted =
            EmitFromModules(state.emissionState, numContinuous, state.emitterVelocity, t0, t1, dt);
        // Added in 64 bits and held at the largest int32_t, so that a huge emission cannot wrap to
        // a negative count and be dropped by the test below.
        state.emitCount = static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(state.emitCount) +
                                  static_cast<int64_t>(std::min<size_t>(emitted, INT32_MAX)),
                              INT32_MAX));
    }
    if (state.emitCount > 0)
    {
        const size_t fromIndex = AddNewParticles(particles, static_cast<size_t>(state.emitCount));
        // Particles of a local-space system are stored relative to the transform and need no
        // matrix; the others are placed in the world here.
        const Matrix4x4f& matrix =
            m_ReadOnlyState->moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
        StartModules(state.emissionState, state.emitterVelocity, matrix, particles, fromIndex, dt,
                     t1, numContinuous);
    }
    // The request is spent; without this the next step would emit the same particles again.
    state.emitCount = 0;
}

// Const, with its results written to the arguments, which lets the estimate before the jobs call
// it without changing the system. A disabled module leaves numContinuous alone, so callers set it
// to 0 first.
size_t ParticleSystem::EmitFromModules(ParticleSystemEmissionState& emissionState,
                                       size_t& numContinuous, const Vector3f& emitterVelocity,
                                       float t0, float t1, float dt) const
{
    if (!m_EmissionModule.GetEnabled())
        return 0;
    return EmitFromData(emissionState, numContinuous, m_EmissionModule.GetEmissionData(),
                        emitterVelocity, t0, t1, dt, m_ReadOnlyState->lengthInSec);
}

// Initialises the particles from fromIndex to the end of the store and then advances each by the
// part of the step since its emission. They are handled one at a time because their ages differ.
// The first numContinuous of them count as spread over the step, the rest as born at its end.
void ParticleSystem::StartModules(const ParticleSystemEmissionState& emissionState,
                                  const Vector3f& emitterVelocity, const Matrix4x4f& matrix,
                                  ParticleSystemParticles& particles, size_t fromIndex, float dt,
                                  float t, size_t numContinuous)
{
    const ParticleSystemReadOnlyState& readOnlyState = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    // Both modules fill the whole new range before the loop, which scales and then uses the
    // velocities they leave.
    m_InitialModule.Start(readOnlyState, state, particles, matrix, fromIndex, t);
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.Start(readOnlyState, state, particles, matrix, fromIndex, t);
    size_t count = Size(particles);
    const Vector3f inherited = m_InitialModule.GetInheritVelocity() * emitterVelocity;
    const float offset = static_cast<float>(state.stepOffset);
    const MinMaxCurveAtTime startSpeed(m_InitialModule.GetSpeedCurve(),
                                       t / readOnlyState.lengthInSec);
    size_t i = fromIndex;
    while (i < count)
    {
        const size_t k = i - fromIndex;
        // The fraction of the step the particle has already lived. An accumulator of 0.5 and a
        // spacing of 0.25 give 0.125, 0.375 and 0.625 for the first three, so in a step of 0.02 s
        // their ages are 0.0025, 0.0075 and 0.0125 s. Without this spread they would leave the
        // emitter in clumps, one per step.
        const float f = k < numContinuous
                            ? (static_cast<float>(k) + emissionState.toEmitAccumulator) *
                                  emissionState.particleSpacing
                            : 0.0F;
        const float age = f * dt;
        particles.velocity[i] *= startSpeed.Evaluate(particles.randomValue[i]);
        UpdateModulesPreSimulationIncremental(particles, i, i + 1, age);
        // Added after the start speed and the pre-simulation modules, so neither scales or limits
        // the inherited part in this first update.
        particles.velocity[i] += inherited;
        // Puts the particle back to where the emitter was at its birth. With f 0.5, dt 0.02, no
        // step offset and an emitter at 10 units per second, that is 0.1 units behind.
        particles.position[i] -= dt * (f + offset) * emitterVelocity;
        particles.lifetime[i] -= age;
        // After a kill the index stays, because slot i no longer holds the particle just handled
        // and count has changed with it.
        if (particles.lifetime[i] < 0.0F)
        {
            KillParticle(readOnlyState, state, particles, i, count);
            continue;
        }
        particles.position[i] += dt * f * (particles.velocity[i] + particles.animatedVelocity[i]);
        particles.rotation[i] += f * particles.angularVelocity[i] * dt;
        // The post-simulation modules may kill particle i: they see the store without the
        // particles killed so far, and the count follows what they leave.
        particles.array_resize(count);
        UpdateModulesPostSimulationIncremental(particles, i, i + 1, age);
        if (Size(particles) < count)
        {
            // A module removed a particle, so slot i is looked at again instead of being skipped.
            count = Size(particles);
            continue;
        }
        ++i;
    }
    particles.array_resize(count);
}

// One step for the particles from fromIndex on: modules that shape the velocity, then movement,
// then modules that react to the new position. The size is read again for the last call, since
// SimulateParticles can shrink the store.
void ParticleSystem::UpdateModulesIncremental(ParticleSystemParticles& particles, size_t fromIndex,
                                              float dt)
{
    UpdateModulesPreSimulationIncremental(particles, fromIndex, Size(particles), dt);
    SimulateParticles(particles, fromIndex, dt);
    UpdateModulesPostSimulationIncremental(particles, fromIndex, Size(particles), dt);
}

// The order of the modules is part of the result. Clamping follows velocity and force, so it acts
// on what they wrote, and rotation by speed comes last to work from the clamped velocity.
void ParticleSystem::UpdateModulesPreSimulationIncremental(ParticleSystemParticles& particles,
                                                           size_t fromIndex, size_t toIndex,
                                                           float dt)
{
    const ParticleSystemReadOnlyState& readOnlyState = *m_ReadOnlyState;
    const ParticleSystemState& state = *m_State;
    m_InitialModule.Update(readOnlyState, state, particles, fromIndex, toIndex, dt);
    if (m_RotationModule->GetEnabled())
        m_RotationModule->Update(readOnlyState, state, particles, fromIndex, toIndex, dt);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->Update(readOnlyState, state, particles, fromIndex, toIndex);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->Update(readOnlyState, state, particles, fromIndex, toIndex, dt);
    if (m_ClampVelocityModule->GetEnabled())
        m_ClampVelocityModule->Update(readOnlyState, state, particles, fromIndex, toIndex, dt);
    if (m_RotationBySpeedModule->GetEnabled())
        m_RotationBySpeedModule->Update(readOnlyState, state, particles, fromIndex, toIndex, dt);
}

void ParticleSystem::UpdateModulesPostSimulationIncremental(ParticleSystemParticles& particles,
                                                            size_t fromIndex, size_t toIndex,
                                                            float dt)
{
    ParticleSystemState& state = *m_State;
    if (m_SubModule->GetEnabled())
        m_SubModule->Update(*m_ReadOnlyState, state, particles, fromIndex, toIndex, dt);
    if (m_CollisionModule->GetEnabled())
    {
        // The module gets its own copy of the end index, and the copy is not passed on. Callers
        // notice removed particles by the size of the store, as StartModules does.
        size_t collided = toIndex;
        m_CollisionModule->Update(*m_ReadOnlyState, state, particles, fromIndex, collided, dt);
    }
}

// Ages first, then moves the survivors. A particle dies when its lifetime falls below 0, so one at
// exactly 0 lives through the step: 0.05 s left with steps of 0.02 s goes to 0.03, 0.01 and dies
// at -0.01.
void ParticleSystem::SimulateParticles(ParticleSystemParticles& particles, size_t fromIndex,
                                       float dt)
{
    size_t count = Size(particles);
    size_t i = fromIndex;
    while (i < count)
    {
        particles.lifetime[i] -= dt;
        if (particles.lifetime[i] < 0.0F)
        {
            KillParticle(*m_ReadOnlyState, *m_State, particles, i, count);
            continue;
        }
        particles.position[i] += dt * (particles.velocity[i] + particles.animatedVelocity[i]);
        particles.rotation[i] += dt * particles.angularVelocity[i];
        ++i;
    }
    // Kills only lowered the local count; the store itself is cut to the survivors here.
    particles.array_resize(count);
}

// Resets the shared values to one tile and size 1 before asking the enabled modules, so a module
// switched off since the last frame leaves nothing behind.
void ParticleSystem::UpdateSharedState(float t)
{
    ParticleSystemState& state = *m_State;
    state.numTilesX = 1;
    state.numTilesY = 1;
    state.maxSize = 1.0F;
    m_InitialModule.UpdateSharedState(state, t, 0.0F);
    if (m_SizeModule->GetEnabled())
        m_SizeModule->UpdateSharedState(state, t, 0.0F);
    if (m_UVModule->GetEnabled())
        m_UVModule->UpdateSharedState(state, t, 0.0F);
    if (m_SizeBySpeedModule->GetEnabled())
        m_SizeBySpeedModule->UpdateSharedState(state, t, 0.0F);
}

// The box is in the space the particles are stored in, local or world, and Update2 converts it
// where needed. It relies on state.maxSize being current. An empty store gives a point at the
// origin.
void ParticleSystem::CalculateAABB(ParticleSystemState& state,
                                   const ParticleSystemParticles& particles)
{
    const size_t count = Size(particles);
    if (count == 0)
    {
        state.minMaxAABB = MinMaxAABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    MinMaxAABB box;
    for (size_t i = 0; i < count; ++i)
        box.Encapsulate(particles.position[i]);
    box.Expand(state.maxSize * kBoundsPadding);
    state.minMaxAABB = box;
}

// Works out the displayed colour, size and sheet index into temporary arrays and leaves the stored
// values untouched, so the curves apply to the start values afresh rather than piling up. The
// temporary arrays must have room for every particle.
void ParticleSystem::UpdateModulesNonIncremental(const ParticleSystem& system,
                                                 const ParticleSystemParticles& particles,
                                                 ParticleSystemParticlesTempData& temp)
{
    const size_t count = Size(particles);
    // An empty array may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0)
    {
        std::memcpy(temp.color, particles.color.data(), count * sizeof(ColorRGBA32));
        std::memcpy(temp.size, particles.size.data(), count * sizeof(float));
    }
    // The by-speed modules run second and work on the output of the over-lifetime ones.
    if (system.m_ColorModule->GetEnabled())
        system.m_ColorModule->Update(particles, temp.color);
    if (system.m_ColorBySpeedModule->GetEnabled())
        system.m_ColorBySpeedModule->Update(particles, temp.color);
    if (system.m_SizeModule->GetEnabled())
        system.m_SizeModule->Update(particles, temp.size);
    if (system.m_SizeBySpeedModule->GetEnabled())
        system.m_SizeBySpeedModule->Update(particles, temp.size);
    if (system.m_UVModule->GetEnabled())
        system.m_UVModule->Update(particles, temp.sheetIndex);
}

// --- main thread, after the jobs ---------------------------------------------------------------

void ParticleSystem::PlaybackSubEmitterCommandBuffer(ParticleSystem& system, bool fixedTimeStep)
{
    // Turns the commands recorded by the job into particles of the sub-emitters. This changes the
    // stores of other systems, so it runs on the main thread after all jobs have ended.
    ParticleSystem* subEmitters[ParticleSystemState::kNumSubEmitterSlots];
    system.GetSubEmitterPtrs(subEmitters);
    ParticleSystemState::SubEmitterCommandBuffer& buffer = system.m_State->subEmitterCommandBuffer;
    for (int c = 0; c < buffer.commandCount; ++c)
    {
        SubEmitterEmitCommand& command = buffer.commands[c];
        if (command.subEmitterIndex < 0 ||
            command.subEmitterIndex >= ParticleSystemState::kNumSubEmitterSlots)
            continue;
        ParticleSystem* sub = subEmitters[command.subEmitterIndex];
        if (sub == nullptr || command.particlesToEmit <= 0)
            continue;
        const Vector3f direction = NormalizeSafe(command.velocity);
        // The up vector must not be parallel to the direction. It is the z axis for a direction
        // across z, such as (1, 0, 0), and shifts to the y axis as the direction nears z, reaching
        // it at (0, 0, 1).
        const Vector3f up =
            Lerp(Vector3f::zAxis, Vector3f::yAxis, std::abs(Dot(direction, Vector3f::zAxis)));
        Matrix3x3f rotation;
        // When no rotation can be built from the two vectors, the particles start unrotated.
        if (!LookRotationToMatrix(direction, up, &rotation))
            rotation.SetIdentity();
        Matrix4x4f matrix(rotation);
        matrix.SetPosition(command.position);
        Vector3f velocity = command.velocity;
        // The command is in world space here, while this sub-emitter stores its particles relative
        // to its transform, so both matrix and velocity are converted. If the transform has no
        // inverse, the values are used as they are.
        if (sub->m_ReadOnlyState->moveWithTransform)
        {
            Matrix4x4f worldToSub;
            if (!InvertMatrix4x4_General3D(sub->m_State->localToWorld.GetPtr(),
                                           worldToSub.GetPtr()))
                worldToSub = Matrix4x4f::identity;
            Matrix4x4f local;
            MultiplyMatrices3x4(worldToSub, matrix, local);
            matrix = local;
            velocity = worldToSub.MultiplyVector3(velocity);
        }
        // The catch-up time is split like a frame: 0.05 s gives two steps of 0.025 s. A command
        // from the last step of the job has a time of 0, which makes the step 0 and skips the loop
        // below.
        const float step = GetTimeStep(command.timeAlive, fixedTimeStep);
        float time = command.time;
        if (sub->m_ReadOnlyState->looping)
            time = std::fmod(time, sub->m_ReadOnlyState->lengthInSec);
        const size_t fromIndex =
            sub->AddNewParticles(sub->m_Particles, static_cast<size_t>(command.particlesToEmit));
        sub->StartModules(command.emissionState, velocity, matrix, sub->m_Particles, fromIndex,
                          command.deltaTime, time,
                          static_cast<size_t>(std::max(command.particlesToEmitContinuous, 0)));
        // The store was empty before this command. Update2 takes empty, stopped systems off the
        // update list, so the sub-emitter has to be told that it has work again.
        if (fromIndex == 0)
            sub->KeepUpdating();
        if (step > kMinFrameDeltaTime)
        {
            for (int steps = 0; command.timeAlive >= step && steps < kMaxStepsPerUpdate; ++steps)
            {
                command.timeAlive -= step;
                // Starts at fromIndex so that only the new particles catch up; the older ones were
                // already advanced by the sub-emitter's own update.
                sub->UpdateModulesIncremental(sub->m_Particles, fromIndex, step);
            }
        }
    }
    buffer.commandCount = 0;
}

// Retires a system that has stopped emitting and has no particles left, then hands the renderer
// its new bounds. It may unlink the system from the list being walked, so callers need an iterator
// that allows for this.
void ParticleSystem::Update2(ParticleSystem& system)
{
    ParticleSystemState& state = *system.m_State;
    if (system.GetParticleCount() == 0 && state.playing && state.stopEmitting)
    {
        state.playing = false;
        system.m_Node.RemoveFromList();
    }
    ParticleSystemRenderer* renderer = FindRenderer(system);
    if (renderer == nullptr)
        return;
    AABB bounds = AABB::FromMinMaxAABB(state.minMaxAABB);
    // The box of a local-space system is moved by position and rotation alone, in keeping with the
    // matrix without scale captured in Update0. A world-space box is already final.
    if (system.m_ReadOnlyState->moveWithTransform)
    {
        const Transform& transform = system.GetGameObject()->GetComponentT<Transform>();
        AABB local = bounds;
        TransformAABB(local, transform.GetPosition(), transform.GetRotation(), bounds);
    }
    renderer->Update(bounds);
}
