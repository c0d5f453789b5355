#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstddef>

class ClampVelocityModule;
class CollisionModule;
class ColorBySpeedModule;
class ColorModule;
class ForceModule;
class JobScheduler;
class RotationBySpeedModule;
class RotationModule;
class SizeBySpeedModule;
class SizeModule;
class SubModule;
class UVModule;
class VelocityModule;

// What the renderer fills per draw: one entry per particle.
struct ParticleSystemParticlesTempData
{
    ColorRGBA32* color = nullptr;
    float* size = nullptr;
    float* sheetIndex = nullptr;
};

// The modular particle system (class 198): the particles of one emitter, its timing settings
// and its fifteen modules. The life-cycle calls only record intent on the main thread; the
// frame's update creates and moves the particles, one job per system on the job scheduler, and
// touches nothing of another system or of the scene inside a job.
class ParticleSystem : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(ParticleSystem, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef ListNode<ParticleSystem> SystemNode;
    typedef List<SystemNode> SystemList;

    ParticleSystem(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    // The mesh messages go to the shape module.
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Adds the renderer with the default particle material.
    void SmartReset() override;
    void Deactivate(DeactivateOperation operation) override;

    // --- life cycle ---------------------------------------------------------------------------
    // Starts, restarts or resumes; refused for a sub-emitter.
    void Play(bool autoPrewarm = true);
    void Stop();
    void Pause();
    void Clear();
    // Fast-forwards by t seconds at once in fixed steps and leaves the system paused; a time
    // that is negative or not finite counts as 0.
    void Simulate(float t);
    // Adds count particles to the next update's emission, at most 2^31 - 1 in all; a negative
    // count adds none.
    void Emit(int count);
    // A stopped system updates the particles it is given without emitting on its own.
    void KeepUpdating();
    bool IsPlaying() const { return m_State->playing; }
    bool IsStopped() const { return !m_State->playing && m_State->needRestart; }
    bool IsAlive() const;
    void AutoPrewarm();

    // --- particles ----------------------------------------------------------------------------
    ParticleSystemParticles& GetParticles(int = 0) { return m_Particles; }
    const ParticleSystemParticles& GetParticles(int = 0) const { return m_Particles; }
    size_t GetParticleCount() const { return m_Particles.array_size(); }
    // Copies the first count particles (at most the particle count) into 80-byte records.
    void GetParticlesExternal(ParticleSystemParticle* out, int count);
    // Replaces every particle; records whose lifetime is negative, or with a value that is not
    // finite, are left out.
    void SetParticlesExternal(const ParticleSystemParticle* in, int count);
    void AllocateAllStructuresOfArrays();
    void SetUsesAxisOfRotation();
    void SetUsesEmitAccumulator();
    // Grows particles by count, never beyond the particle limit (nor below 0); the old size.
    size_t AddNewParticles(ParticleSystemParticles& particles, size_t count) const;
    void
    GetSubEmitterPtrs(ParticleSystem* subEmitters[ParticleSystemState::kNumSubEmitterSlots]) const;
    // The longest life of a particle of the sub-emitters, followed through theirs.
    float CalculateSubEmitterMaximumLifeTime(float parentLifetime) const;
    bool GetIsInWorldSpace() const { return !m_ReadOnlyState->moveWithTransform; }
    const Matrix4x4f& GetLocalToWorldMatrix() const { return m_State->localToWorld; }
    bool IsInUpdateList() const { return m_Node.IsInList(); }

    // --- settings -----------------------------------------------------------------------------
    float GetLengthInSec() const { return m_ReadOnlyState->lengthInSec; }
    float GetStartDelay() const { return m_ReadOnlyState->startDelay; }
    void SetStartDelay(float value) { m_ReadOnlyState->startDelay = value; }
    float GetPlaybackSpeed() const { return m_ReadOnlyState->speed; }
    void SetPlaybackSpeed(float value) { m_ReadOnlyState->speed = value; }
    bool GetLoop() const { return m_ReadOnlyState->looping; }
    void SetLoop(bool value) { m_ReadOnlyState->looping = value; }
    bool GetPlayOnAwake() const { return m_ReadOnlyState->playOnAwake; }
    void SetPlayOnAwake(bool value) { m_ReadOnlyState->playOnAwake = value; }
    float GetSecPosition() const { return m_State->t; }
    // A time that is not finite is ignored and a negative one is taken as 0: either would poison
    // the cycle time of every later step.
    void SetSecPosition(float value);
    int GetNumTilesX() const { return m_State->numTilesX; }
    int GetNumTilesY() const { return m_State->numTilesY; }
    float GetEmissionRate() const;
    void SetEmissionRate(float value);
    bool GetEnableEmission() const { return m_EmissionModule.GetEnabled(); }
    void SetEnableEmission(bool value) { m_EmissionModule.SetEnabled(value); }
    float GetStartLifeTime() const { return m_InitialModule.GetLifeTimeCurve().scalar; }
    void SetStartLifeTime(float value) { SetScalar(m_InitialModule.GetLifeTimeCurve(), value); }
    float GetStartSpeed() const { return m_InitialModule.GetSpeedCurve().scalar; }
    void SetStartSpeed(float value) { SetScalar(m_InitialModule.GetSpeedCurve(), value); }
    float GetStartSize() const { return m_InitialModule.GetSizeCurve().scalar; }
    void SetStartSize(float value) { SetScalar(m_InitialModule.GetSizeCurve(), value); }
    float GetStartRotation() const { return m_InitialModule.GetRotationCurve().scalar; }
    void SetStartRotation(float value) { SetScalar(m_InitialModule.GetRotationCurve(), value); }
    ColorRGBAf GetStartColor() const;
    void SetStartColor(const ColorRGBAf& color);
    float GetGravityModifier() const { return m_InitialModule.GetGravityModifier(); }
    void SetGravityModifier(float value) { m_InitialModule.SetGravityModifier(value); }

    // --- records and modules ------------------------------------------------------------------
    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    const ParticleSystemReadOnlyState& GetReadOnlyState() const { return *m_ReadOnlyState; }
    ParticleSystemState& GetState() { return *m_State; }
    const ParticleSystemState& GetState() const { return *m_State; }
    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    const EmissionModule& GetEmissionModule() const { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // --- the frame's update -------------------------------------------------------------------
    // Every linked system by the active delta time, on the program's job scheduler; nothing in a
    // frame shorter than 0.0001 s.
    static void UpdateAll();
    // The listed systems by dt, their jobs in one group of the scheduler.
    static void UpdateList(SystemList& systems, float dt, bool fixedTimeStep,
                           JobScheduler& scheduler);
    // The systems the frame updates.
    static SystemList& GetUpdateList();

    // The step of a frame of dt: the fixed time step, or equal steps of at most 0.03 s.
    static float GetTimeStep(float dt, bool fixedTimeStep);
    static void ApplyStartDelay(float& delayT, float& accumulatedDt);
    static bool Update0(ParticleSystem& system, float dt);
    static void* UpdateFunction(void* system);
    static void Update1(ParticleSystem& system, float dt, bool fixedTimeStep);
    static void Update2(ParticleSystem& system);
    static void CalculateAABB(ParticleSystemState& state, const ParticleSystemParticles& particles);
    static void UpdateModulesNonIncremental(const ParticleSystem& system,
                                            const ParticleSystemParticles& particles,
                                            ParticleSystemParticlesTempData& temp);
    // The commands the system's sub-emitters may take this frame; copies their settings.
    static int CalculateMaximumSubEmitterEmitCount(ParticleSystem& system, float dt,
                                                   bool fixedTimeStep);
    static void PlaybackSubEmitterCommandBuffer(ParticleSystem& system, bool fixedTimeStep);
    // The particles to create over [t0, t1) of the cycle: 0 while emission is disabled.
    size_t EmitFromModules(ParticleSystemEmissionState& emissionState, size_t& numContinuous,
                           const Vector3f& emitterVelocity, float t0, float t1, float dt) const;

private:
    static void SetScalar(MinMaxCurve& curve, float value);
    bool ComputePrewarmStartParameters(float& prewarmTime, float t);
    // Counts the emission of [from, to) in fixed steps without creating particles.
    void ReplayEmission(ParticleSystemEmissionState& replay, double from, double to,
                        float fixedDt) const;
    float CalculateSubEmitterMaximumLifeTime(float parentLifetime, int depth) const;
    // Whether target is this system or one of its sub-emitters' trees; a tree deeper than the
    // limit counts as reaching it.
    bool ReachesThroughSubEmitters(const ParticleSystem* target, int depth) const;
    void LinkIntoUpdateList();
    void AddParticleSystemRenderer();
    void CheckModulesConsistency();

    void Update1Incremental(size_t fromIndex, float step);
    void Tick(float dt);
    void EmitAndStart(ParticleSystemParticles& particles, float t0, float t1, float dt, bool emit);
    void StartModules(const ParticleSystemEmissionState& emissionState,
                      const Vector3f& emitterVelocity, const Matrix4x4f& matrix,
                      ParticleSystemParticles& particles, size_t fromIndex, float dt, float t,
                      size_t numContinuous);
    void UpdateModulesIncremental(ParticleSystemParticles& particles, size_t fromIndex, float dt);
    void UpdateModulesPreSimulationIncremental(ParticleSystemParticles& particles, size_t fromIndex,
                                               size_t toIndex, float dt);
    void UpdateModulesPostSimulationIncremental(ParticleSystemParticles& particles,
                                                size_t fromIndex, size_t toIndex, float dt);
    void SimulateParticles(ParticleSystemParticles& particles, size_t fromIndex, float dt);
    void UpdateSharedState(float t);

    ParticleSystemParticles m_Particles;
    ParticleSystemReadOnlyState* m_ReadOnlyState;
    ParticleSystemState* m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule* m_SizeModule;
    RotationModule* m_RotationModule;
    ColorModule* m_ColorModule;
    UVModule* m_UVModule;
    VelocityModule* m_VelocityModule;
    ForceModule* m_ForceModule;
    ClampVelocityModule* m_ClampVelocityModule;
    SizeBySpeedModule* m_SizeBySpeedModule;
    RotationBySpeedModule* m_RotationBySpeedModule;
    ColorBySpeedModule* m_ColorBySpeedModule;
    CollisionModule* m_CollisionModule;
    SubModule* m_SubModule;
    // Handed to this system's job by the update.
    float m_JobDeltaTime;
    bool m_JobFixedTimeStep;
    // The sub-emitter cycle warning is given once per system.
    mutable bool m_WarnedSubEmitterCycle;
    SystemNode m_Node;
};
