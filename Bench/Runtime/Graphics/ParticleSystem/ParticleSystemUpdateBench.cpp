// One frame of 1/60 s of particle systems of 10,000 particles each, with gravity and the rotation,
// velocity and force modules (constant values), no emission:
// - BM_ParticleUpdate_Engine: one system through the update list; BM_ParticleUpdate_PlainSoA: a
//   plain loop over plain arrays doing the same integration, the same module sums in the same
//   order and the same bounds.
// - BM_ParticleUpdateJobs_Jobs: 16 such systems through the update list on a scheduler with a
//   worker per further processor; BM_ParticleUpdateJobs_OneThread: the same systems and frame on a
//   scheduler without workers.
// The set-up checks that the engine and the plain loop reach the same positions and bounds.

#include "Bench/Support/BenchmarkMain.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Threads/JobScheduler.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const size_t kCount = 10000;
const int kSystems = 16;
const float kFrame = 1.0F / 60.0F;
// The modules' curves and the plain loop both use these constants, so a change here reaches both
// sides.
const Vector3f kVelocity(0.5F, 0.25F, -0.5F);
const Vector3f kForce(0.0F, 2.0F, 1.0F);
const float kSpin = 1.5F;
// Long enough never to die during a run.
const float kLifetime = 1e9F;

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// May be called from every benchmark; the static initialiser makes the set-up run only once. The
// physics manager is put in place last, after the classes and handlers, and is what Gravity reads.
void StartObjectModel()
{
    static const bool started = []
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        SetManagerPtrInContext(
            ManagerContext::kPhysicsManager,
            Object::Produce(ClassID(PhysicsManager), 0, kMemBaseObject, kCreateOnMainThread));
        return true;
    }();
    (void)started;
}

Vector3f Gravity()
{
    const PhysicsManager* physics = GetPhysicsManagerPtr();
    // Falls back to zero without a manager. CheckSameFrame treats zero gravity as a failure, so
    // the fallback can't quietly hide the gravity step.
    return physics != nullptr ? physics->GetGravity() : Vector3f::zero;
}

// Particles spread over a box, each moving its own way.
void FillParticles(ParticleSystemParticles& particles)
{
    particles.array_resize(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        const float f = static_cast<float>(i);
        // x runs from 0 to 9.999 and y from 0.5 down to about -1.5. Using the index instead of
        // random numbers gives every system the same particles.
        particles.position[i] = Vector3f(f * 0.001F, 0.5F - f * 0.0002F, 1.0F);
        particles.velocity[i] = Vector3f(0.1F * static_cast<float>(i % 7), 1.0F, -0.25F);
        particles.animatedVelocity[i] = Vector3f::zero;
        particles.rotation[i] = 0.0F;
        particles.angularVelocity[i] = 0.0F;
        // BM_ParticleUpdate_PlainSoA passes 1.0 as the largest size, which is right only while
        // every particle has this size.
        particles.size[i] = 1.0F;
        particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        particles.randomValue[i] = static_cast<float>(i % 97) / 97.0F;
        particles.lifetime[i] = kLifetime;
        particles.startLifetime[i] = kLifetime;
    }
}

void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMinMaxConstant;
    curve.scalar = value;
    // Needed after the state and scalar are set, so that what it builds reflects the new constant.
    curve.BuildOptimizedCurve();
}

// A playing world-space system that does not emit, with gravity and the three modules.
ParticleSystem& MakeSystem()
{
    // The null pointer ends the list of component names. The object stays alive until the caller
    // destroys it, and each caller here does so through the system's game object.
    Vektu::GameObject& gameObject =
        CreateGameObject("Particles", "Transform", "ParticleSystem", nullptr);
    ParticleSystem& system = gameObject.GetComponentT<ParticleSystem>();
    // Keeps the positions in world space, so they can be compared directly with the plain arrays.
    system.GetReadOnlyState().moveWithTransform = false;
    system.SetEnableEmission(false);
    // At a modifier of 1 the gravity applied equals what Gravity returns, which the plain loop
    // uses unscaled.
    system.SetGravityModifier(1.0F);
    // Leaves room for exactly the particles filled in below.
    system.GetInitialModule().SetMaxNumParticles(static_cast<int>(kCount));
    RotationModule& rotation = system.GetRotationModule();
    rotation.SetEnabled(true);
    SetConstant(rotation.GetCurve(), kSpin);
    VelocityModule& velocity = system.GetVelocityModule();
    velocity.SetEnabled(true);
    SetConstant(velocity.GetX(), kVelocity.x);
    SetConstant(velocity.GetY(), kVelocity.y);
    SetConstant(velocity.GetZ(), kVelocity.z);
    ForceModule& force = system.GetForceModule();
    force.SetEnabled(true);
    SetConstant(force.GetX(), kForce.x);
    SetConstant(force.GetY(), kForce.y);
    SetConstant(force.GetZ(), kForce.z);
    FillParticles(system.GetParticles());
    system.Play(false);
    return system;
}

// The same particles as plain arrays and the same frame over them.
struct PlainParticles
{
    std::vector<Vector3f> position, velocity, animatedVelocity;
    std::vector<float> rotation, angularVelocity, lifetime;
    MinMaxAABB bounds;

    // Copies the arrays, so the engine can go on changing its own store. Random values are left
    // out because constant curves don't need them.
    explicit PlainParticles(const ParticleSystemParticles& from)
        : position(from.position.begin(), from.position.end())
        , velocity(from.velocity.begin(), from.velocity.end())
        , animatedVelocity(from.animatedVelocity.begin(), from.animatedVelocity.end())
        , rotation(from.rotation.begin(), from.rotation.end())
        , angularVelocity(from.angularVelocity.begin(), from.angularVelocity.end())
        , lifetime(from.lifetime.begin(), from.lifetime.end())
    {
    }

    // Goes through three stages: velocities, then ageing and movement, then bounds. Positions
    // therefore move by the velocities already updated in this frame.
    void Frame(float dt, const Vector3f& gravity, float maxSize)
    {
        const Vector3f gravityStep = gravity * dt;
        size_t count = position.size();
        for (size_t i = 0; i < count; ++i)
        {
            // The animated and angular velocities are rebuilt from zero each frame, while
            // `velocity` carries over and gathers gravity and force.
            animatedVelocity[i] = Vector3f::zero;
            velocity[i] = velocity[i] + gravityStep;
            angularVelocity[i] = 0.0F;
            angularVelocity[i] += kSpin;
            animatedVelocity[i] = animatedVelocity[i] + kVelocity;
            // Added separately from gravity: summing the two first could round differently and
            // break the exact comparison of positions.
            velocity[i] = velocity[i] + kForce * dt;
        }
        // The loop header has no increment because a dead particle is replaced by the last live
        // one, which must then be handled at the same index. With 5 particles and number 2 dying,
        // number 4 moves into slot 2 and is aged next.
        for (size_t i = 0; i < count;)
        {
            // At 1e9 neighbouring floats are 64 apart, so taking off 1/60 leaves the value
            // unchanged and no particle dies here.
            lifetime[i] -= dt;
            if (lifetime[i] < 0.0F)
            {
                --count;
                position[i] = position[count];
                velocity[i] = velocity[count];
                animatedVelocity[i] = animatedVelocity[count];
                rotation[i] = rotation[count];
                angularVelocity[i] = angularVelocity[count];
                lifetime[i] = lifetime[count];
                continue;
            }
            position[i] += dt * (velocity[i] + animatedVelocity[i]);
            rotation[i] += dt * angularVelocity[i];
            ++i;
        }
        // Started afresh each frame, since a box that only grew would keep places the particles
        // have left.
        bounds = MinMaxAABB();
        for (size_t i = 0; i < count; ++i)
            bounds.Encapsulate(position[i]);
        // Makes room for the particles' extent around their centres: a largest size of 1 expands
        // the box by 0.71.
        bounds.Expand(maxSize * 1.42F * 0.5F);
    }
};

// Updates whatever is in the shared update list, not one chosen system. A system left over from an
// earlier benchmark would be timed too, hence the destruction at the end of each.
void EngineFrame(JobScheduler& scheduler)
{
    ParticleSystem::UpdateList(ParticleSystem::GetUpdateList(), kFrame, false, scheduler);
}

// The engine's and the plain loop's first frame from the same particles agree.
void CheckSameFrame()
{
    StartObjectModel();
    ParticleSystem& system = MakeSystem();
    // Must be copied before the engine's frame, which overwrites the particles it starts from.
    PlainParticles plain(system.GetParticles());
    JobScheduler scheduler(0, 4, -1);
    EngineFrame(scheduler);
    // The largest size is read after the engine's frame, so the plain bounds grow by the same
    // value the engine arrived at.
    plain.Frame(kFrame, Gravity(), system.GetState().maxSize);
    if (Gravity() == Vector3f::zero)
        Fail("the benchmark has no gravity");
    // Compares bits without tolerance, so the plain loop has to keep the engine's order of
    // additions.
    if (std::memcmp(plain.position.data(), system.GetParticles().position.data(),
                    kCount * sizeof(Vector3f)) != 0)
        Fail("the plain loop's positions differ from the engine's");
    if (plain.bounds.GetMin() != system.GetState().minMaxAABB.GetMin() ||
        plain.bounds.GetMax() != system.GetState().minMaxAABB.GetMax())
        Fail("the plain loop's bounds differ from the engine's");
    // Takes the system away again so that the benchmarks start with only their own.
    DestroyObjectHighLevel(system.GetGameObject());
}

void BM_ParticleUpdate_Engine(benchmark::State& state)
{
    StartObjectModel();
    ParticleSystem& system = MakeSystem();
    JobScheduler scheduler(0, 4, -1);
    // Nothing is reset between iterations: the particles keep moving, as they do in the plain
    // version.
    for (auto _ : state)
        EngineFrame(scheduler);
    benchmark::DoNotOptimize(system.GetState().minMaxAABB);
    DestroyObjectHighLevel(system.GetGameObject());
}

void BM_ParticleUpdate_PlainSoA(benchmark::State& state)
{
    // No system is created here, but Gravity needs the physics manager that this sets up.
    StartObjectModel();
    ParticleSystemParticles particles;
    FillParticles(particles);
    PlainParticles plain(particles);
    const Vector3f gravity = Gravity();
    for (auto _ : state)
        plain.Frame(kFrame, gravity, 1.0F);
    benchmark::DoNotOptimize(plain.bounds);
}

// Both job benchmarks share this body and differ only in the number of workers; each frame updates
// 16 * 10,000 = 160,000 particles.
void RunSystems(benchmark::State& state, int workers)
{
    StartObjectModel();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < kSystems; ++i)
        systems.push_back(&MakeSystem());
    JobScheduler scheduler(workers, 4, -1);
    for (auto _ : state)
        EngineFrame(scheduler);
    // Every system is destroyed before returning, or the next benchmark would update these as
    // well.
    for (ParticleSystem* system : systems)
        DestroyObjectHighLevel(system->GetGameObject());
}

void BM_ParticleUpdateJobs_Jobs(benchmark::State& state)
{
    // Leaves a processor for the calling thread, but asks for at least one worker even on a single
    // processor.
    RunSystems(state, std::max(systeminfo::GetProcessorCount() - 1, 1));
}

void BM_ParticleUpdateJobs_OneThread(benchmark::State& state)
{
    RunSystems(state, 0);
}
} // namespace

BENCHMARK(BM_ParticleUpdate_Engine);
BENCHMARK(BM_ParticleUpdate_PlainSoA);
// Wall time is used for both, because CPU time measured on the main thread would miss the work
// done by the workers.
BENCHMARK(BM_ParticleUpdateJobs_Jobs)->UseRealTime();
BENCHMARK(BM_ParticleUpdateJobs_OneThread)->UseRealTime();

int main(int argc, char** argv)
{
    SendEngineLogToStandardError();
    // Runs before any benchmark and ends the process with status 1 on a mismatch, so no times are
    // reported for loops that disagree.
    CheckSameFrame();
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
