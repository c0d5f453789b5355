// The legacy particles' two per-frame loops beside plain loops doing the same steps in the same
// order with the same generators, over 10,000 particles:
// - BM_LegacyAnimate_Engine: ParticleAnimator::UpdateParticles with force, random force,
//   damping, a rotation axis, size growth and colour keys; BM_LegacyAnimate_PlainLoop: the same
//   over the same std::vector of particles.
// - BM_LegacyEmit_Engine: an ellipsoid emitter emitting 10,000 particles into an empty list;
//   BM_LegacyEmit_PlainLoop: the same draws written out by hand.
// Both sides keep the particles' bounds and start from the same particles and seeds; the set-up
// checks that they produce the same particles.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/EmitterRandom.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ObjectModelInitialization.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const int kCount = 10000;
// One time step for the clock, the emission and both animation loops. The sides of a pair agree
// only while they use the same value.
const float kDeltaTime = 0.02F;

// The pointers are to components of a game object that is never destroyed. `start` is a separate
// copy, so clearing or refilling the emitter leaves the animation benchmarks' input alone.
struct Setup
{
    EllipsoidParticleEmitter* emitter;
    ParticleAnimator* animator;
    ParticleArray start;
};

Setup& Objects()
{
    static Setup setup = []
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        TimeManager* time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        time->SetTime(1000.0);
        // Added as a double: near 1000 a float moves in steps of about 0.00006, which would
        // distort a step of 0.02.
        time->SetTime(1000.0 + static_cast<double>(kDeltaTime));
        Vektu::GameObject& gameObject = CreateGameObject(
            "Bench", "Transform", "EllipsoidParticleEmitter", "ParticleAnimator", nullptr);
        Setup made{&gameObject.GetComponentT<EllipsoidParticleEmitter>(),
                   &gameObject.GetComponentT<ParticleAnimator>(), ParticleArray()};
        made.emitter->SetEllipsoid(Vector3f(1.0F, 2.0F, 0.5F));
        made.emitter->SetRndVelocity(Vector3f(1.0F, 1.0F, 1.0F));
        // With at least 5 seconds to live, no particle dies in a single step of 0.02, so the
        // animation loops process all 10,000 in each iteration.
        made.emitter->SetMinEnergy(5.0F);
        made.emitter->SetMaxEnergy(10.0F);
        made.animator->SetForce(Vector3f(0.0F, -9.81F, 0.0F));
        made.animator->SetRndForce(Vector3f(1.0F, 1.0F, 1.0F));
        made.animator->SetDamping(0.8F);
        made.animator->SetWorldRotationAxis(Vector3f(0.0F, 1.0F, 0.0F));
        made.animator->SetSizeGrow(0.5F);
        // Must follow the emitter settings above, since the draws use them. The second argument is
        // the inverse of the time step, 50.
        made.emitter->Emit(kCount, 1.0F / kDeltaTime);
        made.start = made.emitter->GetParticles();
        return made;
    }();
    return setup;
}

// --- animation --------------------------------------------------------------------------------

void PlainAnimate(ParticleArray& particles, MinMaxAABB& bounds, const ParticleAnimator& animator,
                  float dt)
{
    // The settings are rates per second, so they are turned into amounts for one step here, once,
    // outside the loop.
    const Vector3f forceStep = animator.GetForce() * dt;
    const Vector3f rotationStep = animator.GetWorldRotationAxis() * dt;
    // Damping is the share of velocity left after one second: 0.8 to the power 0.02 is about
    // 0.9955, and fifty such steps multiply to 0.8 again.
    const float damping = std::pow(animator.GetDamping(), dt);
    const Vector3f randomForce = animator.GetRndForce() * dt;
    // Growth compounds in the same way: 1.5 to the power 0.02 is about 1.0081 a step, or 1.5 times
    // the size after a second.
    const float sizeFactor = std::pow(1.0F + animator.GetSizeGrow(), dt);
    ColorRGBA32 keys[5];
    // Stored in reverse because `t` below falls as a particle ages: keys[4] is colour key 0, the
    // colour at birth, and keys[0] is key 4, the colour at death.
    for (int key = 0; key < 5; ++key)
        keys[key] = animator.GetColorKey(4 - key);
    // There is no increment here, because a removal puts another particle at index i that still
    // has to be processed.
    for (size_t i = 0; i < particles.size();)
    {
        Particle& p = particles[i];
        p.energy -= dt;
        // Written as a negated test so that a NaN energy is removed too.
        if (!(p.energy > 0.0F))
        {
            // Fills the gap with the last particle instead of shifting the rest, which changes the
            // order. The checks compare by position, so the engine must remove in the same way to
            // match.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        // Maps remaining life onto the four spans between five keys. With start energy 5 and 2.5
        // left, t is 2, so k is 2 and the weight 0, giving colour key 2.
        float t = p.energy * 4.0F / p.startEnergy;
        // A new particle has slightly more energy than its start energy, so t can pass 4. Stopping
        // just short of it keeps k at 3 or less and keys[k + 1] inside the array; a NaN becomes 0.
        t = t >= 0.0F ? std::min(t, 4.0F - 1e-5F) : 0.0F;
        const unsigned k = static_cast<unsigned>(t);
        p.color = Lerp(keys[k], keys[k + 1], static_cast<int>((t - k) * 255.0F + 0.5F));
        p.velocity = p.velocity * damping + forceStep;
        // Three separate statements fix the order of the draws as x, y, z. As arguments of one
        // constructor call they could be evaluated in another order and no longer match the
        // engine's sequence.
        const float x = RangedRandom(gParticleAnimRand, -randomForce.x, randomForce.x);
        const float y = RangedRandom(gParticleAnimRand, -randomForce.y, randomForce.y);
        const float z = RangedRandom(gParticleAnimRand, -randomForce.z, randomForce.z);
        p.velocity += Vector3f(x, y, z);
        // Uses the velocity after damping, force and random force, and the position step below
        // uses the result. Reordering these lines changes the output and fails CheckAnimationPair.
        p.velocity += Cross(rotationStep, p.velocity);
        p.position += p.velocity * dt;
        p.size *= sizeFactor;
        bounds.Encapsulate(p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
}

void EngineAnimate(ParticleArray& particles)
{
    PrivateParticleInfo info;
    // PlainAnimate applies force and axis without any transform, so the engine is asked for world
    // space to match it.
    info.useWorldSpace = true;
    Objects().animator->UpdateParticles(particles, info, kDeltaTime);
}

bool SameParticles(const ParticleArray& a, const ParticleArray& b)
{
    // The empty test avoids handing memcmp the null pointers that empty vectors may give.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Particle)) == 0);
}

void CheckAnimationPair()
{
    ParticleArray engine = Objects().start;
    ParticleArray plain = Objects().start;
    // Both sides draw from this one generator, and the engine's run moves it on, so it is seeded
    // again before the plain loop.
    gParticleAnimRand.SetSeed(2);
    EngineAnimate(engine);
    gParticleAnimRand.SetSeed(2);
    MinMaxAABB bounds;
    PlainAnimate(plain, bounds, *Objects().animator, kDeltaTime);
    if (!SameParticles(engine, plain))
    {
        std::fprintf(stderr, "the animation pair differs\n");
        std::exit(1);
    }
}

void BM_LegacyAnimate_Engine(benchmark::State& state)
{
    CheckAnimationPair();
    for (auto _ : state)
    {
        // Leaves the copy of 10,000 particles out of the time. Freeing the copy at the end of the
        // iteration is timed, on both sides of the pair.
        state.PauseTiming();
        ParticleArray particles = Objects().start;
        gParticleAnimRand.SetSeed(2);
        state.ResumeTiming();
        EngineAnimate(particles);
        benchmark::DoNotOptimize(particles.data());
    }
}
BENCHMARK(BM_LegacyAnimate_Engine);

void BM_LegacyAnimate_PlainLoop(benchmark::State& state)
{
    CheckAnimationPair();
    for (auto _ : state)
    {
        state.PauseTiming();
        ParticleArray particles = Objects().start;
        gParticleAnimRand.SetSeed(2);
        state.ResumeTiming();
        MinMaxAABB bounds;
        PlainAnimate(particles, bounds, *Objects().animator, kDeltaTime);
        benchmark::DoNotOptimize(particles.data());
        benchmark::DoNotOptimize(bounds);
    }
}
BENCHMARK(BM_LegacyAnimate_PlainLoop);

// --- emission ---------------------------------------------------------------------------------

// The emitter's draws for a still emitter at the origin, unrotated.
void PlainEmit(ParticleArray& particles, MinMaxAABB& bounds,
               const EllipsoidParticleEmitter& emitter, float dt)
{
    // The engine's own generator, not a second one, so the same seed yields the same draws. Their
    // order below is part of the result: one draw more, fewer or swapped changes all the values
    // after it.
    Rand& rand = gEllipsoidEmitterRand;
    particles.resize(kCount);
    for (Particle& p : particles)
    {
        const float energy = std::clamp(
            RangedRandom(rand, emitter.GetMinEnergy(), emitter.GetMaxEnergy()), 0.0F, 1e20F);
        p.startEnergy = energy;
        // The surplus of the time step plus 0.001 lets even a particle with energy 0 survive its
        // first step, with 0.001 left.
        p.energy = energy + dt + 0.001F;
        // This draw and the next are multiplied by zero below, yet they must be made to keep the
        // generator in step with the emitter.
        const float along = RangedRandom(rand, 0.0F, dt);
        const float between = Random01(rand);
        const Vector3f spawn = Vector3f::zero * along + Vector3f::zero * between;
        const Vector3f offset =
            RandomPointBetweenEllipsoid(rand, emitter.GetEllipsoid(), emitter.GetMinEmitterRange());
        p.position = spawn + offset;
        p.velocity = RandomPointInsideEllipsoid(rand, emitter.GetRndVelocity());
        p.rotation = 0.0F;
        // The random part is drawn even if its range is zero, again for the sake of the sequence.
        // The settings are in degrees and the particle holds radians.
        p.angularVelocity = Deg2Rad(
            emitter.GetAngularVelocity() +
            RangedRandom(rand, -emitter.GetRndAngularVelocity(), emitter.GetRndAngularVelocity()));
        p.color = ColorRGBA32(255, 255, 255, 255);
        p.size = RangedRandom(rand, emitter.GetMinSize(), emitter.GetMaxSize());
        bounds.Encapsulate(p.position);
    }
}

void EngineEmit()
{
    // Emission adds to the list, so it has to be empty for the result to be comparable with
    // PlainEmit's 10,000 particles.
    Objects().emitter->ClearParticles();
    Objects().emitter->Emit(kCount, 1.0F / kDeltaTime);
}

void CheckEmissionPair()
{
    // Made first: making the objects emits their start particles, which draws from the seed.
    const EllipsoidParticleEmitter& emitter = *Objects().emitter;
    gEllipsoidEmitterRand.SetSeed(3);
    EngineEmit();
    ParticleArray plain;
    gEllipsoidEmitterRand.SetSeed(3);
    MinMaxAABB bounds;
    PlainEmit(plain, bounds, emitter, kDeltaTime);
    if (!SameParticles(emitter.GetParticles(), plain))
    {
        std::fprintf(stderr, "the emission pair differs\n");
        std::exit(1);
    }
}

void BM_LegacyEmit_Engine(benchmark::State& state)
{
    CheckEmissionPair();
    for (auto _ : state)
    {
        // Seeding is inside the timing here and in the plain loop, so it weighs on both alike and
        // each iteration emits the same particles.
        gEllipsoidEmitterRand.SetSeed(3);
        EngineEmit();
        benchmark::DoNotOptimize(Objects().emitter->GetParticles().data());
    }
}
BENCHMARK(BM_LegacyEmit_Engine);

void BM_LegacyEmit_PlainLoop(benchmark::State& state)
{
    CheckEmissionPair();
    ParticleArray particles;
    particles.reserve(kCount);
    for (auto _ : state)
    {
        gEllipsoidEmitterRand.SetSeed(3);
        // Keeps the reserved storage, so PlainEmit's resize allocates nothing but does initialise
        // all 10,000 particles again.
        particles.clear();
        MinMaxAABB bounds;
        PlainEmit(particles, bounds, *Objects().emitter, kDeltaTime);
        benchmark::DoNotOptimize(particles.data());
        benchmark::DoNotOptimize(bounds);
    }
}
BENCHMARK(BM_LegacyEmit_PlainLoop);
} // namespace

VEKTU_BENCHMARK_MAIN()
