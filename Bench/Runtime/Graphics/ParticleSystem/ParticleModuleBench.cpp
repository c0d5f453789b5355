// The particle modules' passes beside plain loops doing the same evaluations and additions in the
// same order over plain arrays, for 10,000 particles with curves of three keys:
// - BM_ParticleModules_Engine: the pre-simulation pass of the rotation, velocity, force and
//   velocity-limit modules; BM_ParticleModules_PlainSoA: the same by hand.
// - BM_ParticleDrawModules_Engine: the colour, size and texture-sheet modules into the draw's
//   colour, size and sheet arrays; BM_ParticleDrawModules_PlainSoA: the same by hand.
// The set-up checks that both sides give the same velocities, colours, sizes and sheet positions.

#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/PlainCubic.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Math/Rand.h"

#include <benchmark/benchmark.h>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Used both as the size of the stores and as the end index of each update, so the passes cover the
// whole store.
const size_t kCount = 10000;
const float kStep = 0.02F;
// Share of the excess speed that is taken away. PlainSimulate reads this same constant, so the two
// sides can't drift apart.
const float kDampen = 0.5F;

// Ends the whole process with status 1, so a pair whose results differ never gets as far as
// reporting times.
void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Compares bits, not values: 0.0 and -0.0 count as different and there is no tolerance. The plain
// loops must therefore keep the modules' order and grouping of float operations. `b` must hold at
// least `a.size()` elements.
template <class T>
bool SameBytes(const std::vector<T>& a, const T* b)
{
    return std::memcmp(a.data(), b, a.size() * sizeof(T)) == 0;
}

// A curve between two curves of three keys, around the value given.
void SetThreeKeyCurves(MinMaxCurve& curve, float value)
{
    // In this state a particle's random value takes part in the evaluation, so both curves are
    // needed.
    curve.minMaxState = kMinMaxRandomBetweenCurves;
    curve.scalar = value;
    AnimationCurveTpl<float>* curves[2] = {&curve.maxCurve, &curve.minCurve};
    for (int c = 0; c < 2; ++c)
    {
        AnimationCurveTpl<float>::KeyframeContainer& keys = curves[c]->GetKeys();
        // Drops whatever keys the curve had, so that exactly the three pushed below remain.
        keys.resize_uninitialized(0);
        // The middle key sits at a different time in each curve, so the two don't change segment
        // at the same age.
        const float middle = c == 0 ? 0.4F : 0.6F;
        const float times[3] = {0.0F, middle, 1.0F};
        for (int k = 0; k < 3; ++k)
        {
            // The max curve gets the values 1.0, 1.5, 2.0 and the min curve 1.5, 2.0, 1.0, since
            // `c` shifts the cycle by one.
            KeyframeTpl<float> key(times[k], 1.0F + 0.5F * static_cast<float>((k + c) % 3));
            key.inSlope = key.outSlope = 0.5F - static_cast<float>(k);
            keys.push_back(key);
        }
        // The keys were changed through a reference, behind the curve's back, so anything it
        // cached from them must be dropped.
        curves[c]->InvalidateCache();
    }
    // Has to come after the last key change: Plain reads the polynomials rather than the keys, and
    // the check below insists that they could be built.
    curve.BuildOptimizedCurve();
    if (!curve.isOptimizedCurve)
        Fail("a benchmark curve is not optimised");
}

// Builds the hand-written evaluator from the engine curve's own polynomials, so a difference in
// results can't come from different coefficients. The max curve goes first and the min curve
// second.
PlainCurvePair Plain(const MinMaxCurve& curve)
{
    return {PlainCubic(curve.maxPolynomial), PlainCubic(curve.minPolynomial)};
}

// Particles of every age, moving in every direction.
const ParticleSystemParticles& StartParticles()
{
    // Built on the first call and then shared as the unchanging start state. Callers that simulate
    // take a copy or restore their arrays from it.
    static const ParticleSystemParticles particles = []
    {
        ParticleSystemParticles made;
        made.array_resize(kCount);
        // The fixed seed gives every run the same particles.
        Rand rand(7);
        for (size_t i = 0; i < kCount; ++i)
        {
            made.position[i] = Vector3f::zero;
            // Speeds run from 1 to 9, so the velocity limit meets slow and fast particles.
            made.velocity[i] = RandomUnitVector(rand) * (1.0F + 8.0F * Random01(rand));
            made.animatedVelocity[i] = Vector3f::zero;
            made.rotation[i] = 0.0F;
            made.angularVelocity[i] = 0.0F;
            made.size[i] = 1.0F + Random01(rand);
            made.color[i] = ColorRGBA32(255, 200, 100, 255);
            made.randomValue[i] = Random01(rand);
            made.startLifetime[i] = 5.0F;
            // `lifetime` is the time left, not the time lived, so a random share of the 5 seconds
            // spreads the ages over the whole curve.
            made.lifetime[i] = 5.0F * Random01(rand);
        }
        return made;
    }();
    return particles;
}

// A particle's age as a fraction of its life, from its store's or the plain arrays' lifetimes.
template <class Particles>
float Age(const Particles& particles, size_t i)
{
    // With a start lifetime of 5 and 2 left, the age is (5 - 2) / 5 = 0.6. A start lifetime of
    // zero or less counts as the end of life, which also avoids the division by zero.
    const float start = particles.startLifetime[i];
    return start > 0.0F ? (start - particles.lifetime[i]) / start : 1.0F;
}

// --- pre-simulation pass ----------------------------------------------------------------------

struct Simulation
{
    // Both states stay as constructed; they are here because each module's update takes them.
    ParticleSystemReadOnlyState readOnlyState;
    ParticleSystemState state;
    RotationModule rotation;
    VelocityModule velocity;
    ForceModule force;
    ClampVelocityModule limit;
};

// Both sides read their curves and settings from this one set, built on the first call. Changing a
// module here changes the plain loops' input too.
Simulation& Modules()
{
    static Simulation simulation = []
    {
        Simulation made;
        SetThreeKeyCurves(made.rotation.GetCurve(), 2.0F);
        SetThreeKeyCurves(made.velocity.GetX(), 1.0F);
        SetThreeKeyCurves(made.velocity.GetY(), -1.0F);
        SetThreeKeyCurves(made.velocity.GetZ(), 0.5F);
        SetThreeKeyCurves(made.force.GetX(), 0.0F);
        SetThreeKeyCurves(made.force.GetY(), -9.81F);
        SetThreeKeyCurves(made.force.GetZ(), 1.0F);
        SetThreeKeyCurves(made.limit.GetMagnitude(), 4.0F);
        made.limit.SetDampen(kDampen);
        return made;
    }();
    return simulation;
}

// Changes the particles in place, so a repeated run needs its motion arrays restored first. The
// limit comes last because it works on the velocities that the velocity and force modules have
// already changed.
void EngineSimulate(ParticleSystemParticles& particles)
{
    Simulation& m = Modules();
    m.rotation.Update(m.readOnlyState, m.state, particles, 0, kCount, kStep);
    // Takes no time step: this module's curve value is added to the animated velocity as it is,
    // while the force is scaled by the step.
    m.velocity.Update(m.readOnlyState, m.state, particles, 0, kCount);
    m.force.Update(m.readOnlyState, m.state, particles, 0, kCount, kStep);
    m.limit.Update(m.readOnlyState, m.state, particles, 0, kCount, kStep);
}

// Holds just the arrays that the plain loops read or write. `lifetime` and `startLifetime` keep
// the store's names so that the Age template accepts either type.
struct PlainMotion
{
    std::vector<Vector3f> velocity;
    std::vector<Vector3f> animatedVelocity;
    std::vector<float> angularVelocity;
    std::vector<float> randomValue;
    std::vector<float> lifetime;
    std::vector<float> startLifetime;
};

PlainMotion PlainFrom(const ParticleSystemParticles& particles)
{
    PlainMotion plain;
    for (size_t i = 0; i < kCount; ++i)
    {
        plain.velocity.push_back(particles.velocity[i]);
        plain.animatedVelocity.push_back(particles.animatedVelocity[i]);
        plain.angularVelocity.push_back(particles.angularVelocity[i]);
        plain.randomValue.push_back(particles.randomValue[i]);
        plain.lifetime.push_back(particles.lifetime[i]);
        plain.startLifetime.push_back(particles.startLifetime[i]);
    }
    return plain;
}

// Restores the three arrays that PlainSimulate writes; the random values and lifetimes are only
// read there. The copy relies on `plain` already holding kCount elements, as PlainFrom leaves it.
void ResetMotion(PlainMotion& plain, const ParticleSystemParticles& particles)
{
    std::memcpy(plain.velocity.data(), particles.velocity.data(), kCount * sizeof(Vector3f));
    std::memcpy(plain.animatedVelocity.data(), particles.animatedVelocity.data(),
                kCount * sizeof(Vector3f));
    std::memcpy(plain.angularVelocity.data(), particles.angularVelocity.data(),
                kCount * sizeof(float));
}

// Spreads one random value over three axes. The value itself serves x, and its bits seed a
// generator for y and z, so a particle gets the same triple in the velocity and the force loop.
Vector3f Triple(float value)
{
    Rand rand(std::bit_cast<uint32_t>(value));
    // Drawn in separate statements because the order in which call arguments are evaluated is not
    // fixed, and swapping y and z would change the result.
    const float y = Random01(rand);
    const float z = Random01(rand);
    return Vector3f(value, y, z);
}

// Runs one full loop per module in the order of EngineSimulate. The evaluators are built on each
// call, so their cost is part of the measured time.
void PlainSimulate(PlainMotion& p)
{
    Simulation& m = Modules();
    const PlainCurvePair rotation = Plain(m.rotation.GetCurve());
    // Rotation has a single curve and uses the particle's random value directly, without Triple.
    for (size_t i = 0; i < kCount; ++i)
        p.angularVelocity[i] += rotation.At(Age(p, i), p.randomValue[i]);

    const PlainCurvePair vx = Plain(m.velocity.GetX());
    const PlainCurvePair vy = Plain(m.velocity.GetY());
    const PlainCurvePair vz = Plain(m.velocity.GetZ());
    for (size_t i = 0; i < kCount; ++i)
    {
        const Vector3f r = Triple(p.randomValue[i]);
        const float t = Age(p, i);
        p.animatedVelocity[i] =
            p.animatedVelocity[i] + Vector3f(vx.At(t, r.x), vy.At(t, r.y), vz.At(t, r.z));
    }

    const PlainCurvePair fx = Plain(m.force.GetX());
    const PlainCurvePair fy = Plain(m.force.GetY());
    const PlainCurvePair fz = Plain(m.force.GetZ());
    for (size_t i = 0; i < kCount; ++i)
    {
        const Vector3f r = Triple(p.randomValue[i]);
        const float t = Age(p, i);
        // The three forces are scaled by the step before they are added. Regrouping this would
        // change the rounding and fail the byte comparison.
        p.velocity[i] =
            p.velocity[i] + Vector3f(fx.At(t, r.x), fy.At(t, r.y), fz.At(t, r.z)) * kStep;
    }

    const PlainCurvePair magnitude = Plain(m.limit.GetMagnitude());
    for (size_t i = 0; i < kCount; ++i)
    {
        const Vector3f animated = p.animatedVelocity[i];
        // The limit applies to the sum of both velocities, though only `velocity` is written back.
        const Vector3f total = p.velocity[i] + animated;
        const float limit = magnitude.At(Age(p, i), p.randomValue[i]);
        float length = Magnitude(total);
        // A length of 6 with a limit of 4 becomes 4 + 2 * 0.5 = 5: the excess is halved in each
        // pass, not cut off.
        if (length > limit)
            length = limit + (length - limit) * (1.0F - kDampen);
        // Taking the animated part out again leaves a velocity whose sum with it has the new
        // length. Slower particles go through this as well; skipping them could change their last
        // bits.
        p.velocity[i] = NormalizeSafe(total) * length - animated;
    }
}

// Runs one step on each side from the same start and compares the three motion arrays bit for bit.
void CheckSimulationPair()
{
    ParticleSystemParticles engine = StartParticles();
    EngineSimulate(engine);
    PlainMotion plain = PlainFrom(StartParticles());
    PlainSimulate(plain);
    if (!SameBytes(plain.velocity, engine.velocity.data()) ||
        !SameBytes(plain.animatedVelocity, engine.animatedVelocity.data()) ||
        !SameBytes(plain.angularVelocity, engine.angularVelocity.data()))
        Fail("the simulation pair differs");
}

void BM_ParticleModules_Engine(benchmark::State& state)
{
    CheckSimulationPair();
    ParticleSystemParticles particles = StartParticles();
    for (auto _ : state)
    {
        // Without these copies the modules would keep adding to the previous iteration's result.
        // They are timed, just as ResetMotion is on the plain side.
        std::memcpy(particles.velocity.data(), StartParticles().velocity.data(),
                    kCount * sizeof(Vector3f));
        std::memcpy(particles.animatedVelocity.data(), StartParticles().animatedVelocity.data(),
                    kCount * sizeof(Vector3f));
        std::memcpy(particles.angularVelocity.data(), StartParticles().angularVelocity.data(),
                    kCount * sizeof(float));
        EngineSimulate(particles);
        // Together with the clobber this makes the compiler treat the results as used, so the work
        // can't be removed.
        benchmark::DoNotOptimize(particles.velocity.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleModules_Engine);

void BM_ParticleModules_PlainSoA(benchmark::State& state)
{
    CheckSimulationPair();
    PlainMotion plain = PlainFrom(StartParticles());
    for (auto _ : state)
    {
        ResetMotion(plain, StartParticles());
        PlainSimulate(plain);
        benchmark::DoNotOptimize(plain.velocity.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleModules_PlainSoA);

// --- draw-time pass ---------------------------------------------------------------------------

struct Look
{
    ColorModule color;
    SizeModule size;
    UVModule sheet;
};

// Shared by both sides like Modules, and built on the first call.
Look& LookModules()
{
    static Look look = []
    {
        Look made;
        MinMaxGradient& gradient = made.color.GetGradient();
        // PlainDraw evaluates `maxGradient` alone, so it matches only while the gradient stays in
        // this state.
        gradient.minMaxState = kMinMaxGradient;
        gradient.maxGradient.m_Key[0] = ColorRGBA32(255, 0, 0, 255);
        gradient.maxGradient.m_Key[1] = ColorRGBA32(0, 0, 255, 128);
        SetThreeKeyCurves(made.size.GetCurve(), 1.5F);
        made.sheet.SetTiles(4, 4);
        // Two cycles run through the sheet twice as the frame curve goes from 0 to 1.
        made.sheet.SetCycles(2.0F);
        SetThreeKeyCurves(made.sheet.GetFrameOverTime(), 0.5F);
        return made;
    }();
    return look;
}

struct DrawArrays
{
    std::vector<ColorRGBA32> color;
    std::vector<float> size;
    std::vector<float> sheet;

    DrawArrays()
        : color(kCount)
        , size(kCount)
        , sheet(kCount)
    {
    }
    // Colour and size are multiplied in place and must start from the particles' values each time.
    // The sheet array is overwritten, so it needs no reset.
    void Reset(const ParticleSystemParticles& particles)
    {
        std::memcpy(color.data(), particles.color.data(), kCount * sizeof(ColorRGBA32));
        std::memcpy(size.data(), particles.size.data(), kCount * sizeof(float));
    }
};

void EngineDraw(const ParticleSystemParticles& particles, DrawArrays& arrays)
{
    const Look& look = LookModules();
    look.color.Update(particles, arrays.color.data());
    look.size.Update(particles, arrays.size.data());
    look.sheet.Update(particles, arrays.sheet.data());
}

void PlainDraw(const PlainMotion& p, DrawArrays& arrays)
{
    Look& look = LookModules();
    const GradientNEW& gradient = look.color.GetGradient().maxGradient;
    for (size_t i = 0; i < kCount; ++i)
    {
        // The factor is turned into an 8-bit colour before the multiplication; multiplying in
        // floats instead could round to other bytes.
        const ColorRGBAf factor(gradient.EvaluateSlow(Age(p, i)));
        arrays.color[i] = arrays.color[i] * ColorRGBA32(factor);
    }
    const PlainCurvePair size = Plain(look.size.GetCurve());
    for (size_t i = 0; i < kCount; ++i)
    {
        const float factor = size.At(Age(p, i), p.randomValue[i]);
        // A negative curve value gives size zero rather than a mirrored particle. A NaN fails the
        // comparison and ends as zero too.
        arrays.size[i] *= factor > 0.0F ? factor : 0.0F;
    }
    const PlainCurvePair frame = Plain(look.sheet.GetFrameOverTime());
    const float cycles = look.sheet.GetCycles();
    for (size_t i = 0; i < kCount; ++i)
    {
        // Only the fraction of the cycle counts: 2 cycles at a frame value of 0.7 give 1.4, which
        // wraps to 0.4.
        const float f = Repeat(cycles * frame.At(Age(p, i), p.randomValue[i]), 1.0F);
        // Keeps the position in [0, 1); a wrapped value that rounds up to 1, or a NaN, becomes 0.
        arrays.sheet[i] = f >= 0.0F && f < 1.0F ? f : 0.0F;
    }
}

// Each side gets freshly reset arrays, since a second pass over the same ones would multiply
// colour and size twice.
void CheckDrawPair()
{
    DrawArrays engine;
    engine.Reset(StartParticles());
    EngineDraw(StartParticles(), engine);
    DrawArrays plain;
    plain.Reset(StartParticles());
    PlainDraw(PlainFrom(StartParticles()), plain);
    if (!SameBytes(plain.color, engine.color.data()) ||
        !SameBytes(plain.size, engine.size.data()) || !SameBytes(plain.sheet, engine.sheet.data()))
        Fail("the draw pair differs");
}

void BM_ParticleDrawModules_Engine(benchmark::State& state)
{
    CheckDrawPair();
    DrawArrays arrays;
    for (auto _ : state)
    {
        arrays.Reset(StartParticles());
        EngineDraw(StartParticles(), arrays);
        benchmark::DoNotOptimize(arrays.sheet.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleDrawModules_Engine);

void BM_ParticleDrawModules_PlainSoA(benchmark::State& state)
{
    CheckDrawPair();
    // Can be built once and stay const, because PlainDraw writes only to the draw arrays.
    const PlainMotion plain = PlainFrom(StartParticles());
    DrawArrays arrays;
    for (auto _ : state)
    {
        arrays.Reset(StartParticles());
        PlainDraw(plain, arrays);
        benchmark::DoNotOptimize(arrays.sheet.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleDrawModules_PlainSoA);
} // namespace

VEKTU_BENCHMARK_MAIN()
