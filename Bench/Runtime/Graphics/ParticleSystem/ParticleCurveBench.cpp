// The modular particles' curve evaluation and particle start beside plain loops doing the same
// work in the same order, over 10,000 particles:
// - BM_CurveEvaluate_Polynomial: a curve between two curves of three keys each evaluated for
//   10,000 (age, random) pairs on the path a module's loop chooses once for it;
//   BM_CurveEvaluate_PlainCubic: the same two cubic segments per pair,
//   picked and evaluated by hand from the same coefficients.
// - BM_ParticleStart_Engine: InitialModule::Start and ShapeModule::Start with a cone for 10,000
//   new particles of a world-space system; BM_ParticleStart_PlainSoA: the same draws in the same
//   order written into plain arrays.
// The set-up checks that each pair gives the same values.

#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/PlainCubic.h"
#include "Runtime/Graphics/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/ScalarMath.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const size_t kCount = 10000;
// Seeds the curve pairs, the engine's system and both of PlainStart's generators; the two sides
// can only match if they draw from the same seed.
const uint32_t kSeed = 99;
const float kStartTime = 1.25F;

// Ends the whole process with code 1, so a mismatch gives no timings instead of timings of unequal
// work.
void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Compares bits, not values: 0.0F and -0.0F count as different, and a last-digit rounding
// difference fails. T must have no padding, whose bytes could differ by chance.
template <class T>
bool SameBytes(const T* a, const T* b, size_t count)
{
    return std::memcmp(a, b, count * sizeof(T)) == 0;
}

// --- curve evaluation -------------------------------------------------------------------------

void SetKeys(AnimationCurveTpl<float>& curve, const float (*keys)[3], int count)
{
    curve.GetKeys().resize_uninitialized(0);
    for (int i = 0; i < count; ++i)
    {
        KeyframeTpl<float> key(keys[i][0], keys[i][1]);
        // Each row is time, value, slope. One slope serves both sides of the key, so the curve
        // passes through it without a kink.
        key.inSlope = key.outSlope = keys[i][2];
        curve.GetKeys().push_back(key);
    }
    // The keys were edited through GetKeys, so anything cached from the old ones has to go before
    // the curve is used.
    curve.InvalidateCache();
}

// Entry i of ages and entry i of randoms form one pair, so both vectors keep the same length.
struct CurveSetup
{
    MinMaxCurve curve;
    std::vector<float> ages;
    std::vector<float> randoms;
};

const CurveSetup& Curves()
{
    static const CurveSetup setup = []
    {
        CurveSetup made;
        // The inner keys sit at different times, 0.4 here and 0.6 below, so the segment has to be
        // picked for each curve apart: age 0.5 lies in the second segment of upper but the first
        // of lower.
        const float upper[3][3] = {{0.0F, 1.0F, 0.0F}, {0.4F, 3.0F, 1.0F}, {1.0F, 2.0F, -1.0F}};
        const float lower[3][3] = {{0.0F, -1.0F, 2.0F}, {0.6F, 0.0F, 0.0F}, {1.0F, 1.0F, 3.0F}};
        made.curve.minMaxState = kMinMaxRandomBetweenCurves;
        made.curve.scalar = 2.0F;
        SetKeys(made.curve.maxCurve, upper, 3);
        SetKeys(made.curve.minCurve, lower, 3);
        // Comes after the keys and the scalar are set. PlainEvaluate reads only the polynomials
        // and never the scalar, so the pair can match only if the coefficients already include it.
        made.curve.BuildOptimizedCurve();
        if (!made.curve.isOptimizedCurve)
            Fail("the benchmark curve is not optimised");
        Rand rand(kSeed);
        for (size_t i = 0; i < kCount; ++i)
        {
            // Age and random are drawn in turn from one generator; changing the order changes the
            // whole data set.
            made.ages.push_back(Random01(rand));
            made.randoms.push_back(Random01(rand));
        }
        return made;
    }();
    return setup;
}

// The path is a template argument, so the loop carries no test for it.
template <bool kPolynomial>
void EvaluatePairsOnPath(const CurveSetup& setup, float* out)
{
    for (size_t i = 0; i < kCount; ++i)
        out[i] = EvaluateOnPath<kPolynomial>(setup.curve, setup.ages[i], setup.randoms[i]);
}

// As the modules' particle loops evaluate a curve: the path chosen once, not per pair.
void EngineEvaluate(const CurveSetup& setup, float* out)
{
    if (UsesPolynomials(setup.curve))
        EvaluatePairsOnPath<true>(setup, out);
    else
        EvaluatePairsOnPath<false>(setup, out);
}

void PlainEvaluate(const CurveSetup& setup, float* out)
{
    // The maximum curve goes first and the minimum second. Both are copied out once per call,
    // outside the loop, so their cost is spread over all 10,000 pairs.
    const PlainCurvePair pair = {PlainCubic(setup.curve.maxPolynomial),
                                 PlainCubic(setup.curve.minPolynomial)};
    for (size_t i = 0; i < kCount; ++i)
        out[i] = pair.At(setup.ages[i], setup.randoms[i]);
}

// Both curve benchmarks call this before their timed loop, so the check still happens when a
// filter runs just one of them.
void CheckCurvePair()
{
    std::vector<float> engine(kCount);
    std::vector<float> plain(kCount);
    EngineEvaluate(Curves(), engine.data());
    PlainEvaluate(Curves(), plain.data());
    if (!SameBytes(engine.data(), plain.data(), kCount))
        Fail("the curve pair differs");
}

void BM_CurveEvaluate_Polynomial(benchmark::State& state)
{
    CheckCurvePair();
    std::vector<float> out(kCount);
    for (auto _ : state)
    {
        EngineEvaluate(Curves(), out.data());
        // Together with ClobberMemory this makes the results count as read; otherwise the compiler
        // could drop the stores and time an empty loop.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CurveEvaluate_Polynomial);

void BM_CurveEvaluate_PlainCubic(benchmark::State& state)
{
    CheckCurvePair();
    std::vector<float> out(kCount);
    for (auto _ : state)
    {
        PlainEvaluate(Curves(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CurveEvaluate_PlainCubic);

// --- particle start ---------------------------------------------------------------------------

// A world-space system whose transform is moved and turned; lifetime and size between two
// constants, a cone of radius 2 and half-angle 30 degrees.
struct StartSetup
{
    ParticleSystemReadOnlyState readOnlyState;
    ParticleSystemState state;
    InitialModule initial;
    ShapeModule shape;
    Matrix4x4f matrix;
};

// The constants live in the value of key 0, so both curves must already hold a key. The optimised
// form is rebuilt last, since it would otherwise reflect the old values.
void SetConstants(MinMaxCurve& curve, float min, float max)
{
    curve.minMaxState = kMinMaxRandomBetweenConstants;
    curve.minCurve.GetKey(0).value = min;
    curve.maxCurve.GetKey(0).value = max;
    curve.BuildOptimizedCurve();
}

// The reference is mutable because EngineStart runs the shared modules in place.
StartSetup& Starts()
{
    static StartSetup setup = []
    {
        StartSetup made;
        made.readOnlyState.randomSeed = kSeed;
        made.readOnlyState.moveWithTransform = false;
        SetConstants(made.initial.GetLifeTimeCurve(), 2.0F, 4.0F);
        SetConstants(made.initial.GetSizeCurve(), 0.5F, 1.5F);
        made.initial.GetColor().maxColor = ColorRGBA32(255, 128, 64, 255);
        made.shape.SetType(ShapeModule::kCone);
        made.shape.GetPrimitiveShape().radius = 2.0F;
        made.shape.GetPrimitiveShape().angle = 30.0F;
        // Moved and turned, so that a mistake in handling either the translation or the rotation
        // shows up in the check; an identity matrix would hide both.
        made.matrix.SetTR(Vector3f(1.0F, 2.0F, 3.0F),
                          AxisAngleToQuaternion(NormalizeSafe(Vector3f(1.0F, 1.0F, 0.0F)), 0.7F));
        made.state.localToWorld = made.matrix;
        return made;
    }();
    return setup;
}

// AwakeFromLoad is given the state holding the seed before each start, matching the new generators
// PlainStart makes per call; continuing an old sequence would break the match on a second run. The
// initial module goes first, because the shape step builds on the position and speed it writes.
void EngineStart(ParticleSystemParticles& particles)
{
    StartSetup& setup = Starts();
    setup.initial.AwakeFromLoad(setup.readOnlyState);
    setup.shape.AwakeFromLoad(nullptr, setup.readOnlyState);
    setup.initial.Start(setup.readOnlyState, setup.state, particles, setup.matrix, 0, kStartTime);
    setup.shape.Start(setup.readOnlyState, setup.state, particles, setup.matrix, 0, kStartTime);
}

// One array per property, sized up front so PlainStart can write by index. SameBytes takes a
// single T, so each element type has to equal that of the engine's array.
struct PlainParticles
{
    std::vector<Vector3f> position;
    std::vector<Vector3f> velocity;
    std::vector<Vector3f> animatedVelocity;
    std::vector<float> rotation;
    std::vector<float> angularVelocity;
    std::vector<float> size;
    std::vector<ColorRGBA32> color;
    std::vector<float> randomValue;
    std::vector<float> lifetime;
    std::vector<float> startLifetime;

    PlainParticles()
        : position(kCount)
        , velocity(kCount)
        , animatedVelocity(kCount)
        , rotation(kCount)
        , angularVelocity(kCount)
        , size(kCount)
        , color(kCount)
        , randomValue(kCount)
        , lifetime(kCount)
        , startLifetime(kCount)
    {
    }
};

// Not below 0, NaN giving 0, as the start values are.
float NotNegative(float value)
{
    // NaN fails the comparison and so takes the 0 branch; std::max(value, 0.0F) would return the
    // NaN.
    return value > 0.0F ? value : 0.0F;
}

// Two full passes, like the two modules: the first fills every particle's start values, the second
// reshapes position and velocity.
void PlainStart(PlainParticles& p)
{
    const StartSetup& setup = Starts();
    const Matrix4x4f& m = setup.matrix;
    // These constants repeat the values in Starts() and must change with them, or the check fails.
    const float lifetimeHigh = 4.0F;
    const float lifetimeLow = 2.0F;
    const float sizeHigh = 1.5F;
    const float sizeLow = 0.5F;
    const float rotation = 1.0F;
    const ColorRGBA32 color(255, 128, 64, 255);
    const Vector3f forward = m.MultiplyVector3(Vector3f::zAxis);
    const Vector3f origin = m.GetPosition();
    Rand initialRand(kSeed);
    for (size_t i = 0; i < kCount; ++i)
    {
        // One draw per particle drives both lifetime and size and is stored as randomValue. With r
        // = 0.25 the lifetime is 4 * 0.25 + 2 * 0.75 = 2.5 and the size 1.5 * 0.25 + 0.5 * 0.75 =
        // 0.75.
        const float r = Random01(initialRand);
        const float lifetime = NotNegative(lifetimeHigh * r + lifetimeLow * (1.0F - r));
        p.position[i] = origin;
        p.velocity[i] = forward;
        p.animatedVelocity[i] = Vector3f::zero;
        p.lifetime[i] = lifetime;
        p.startLifetime[i] = lifetime;
        p.size[i] = NotNegative(sizeHigh * r + sizeLow * (1.0F - r));
        p.rotation[i] = rotation;
        p.angularVelocity[i] = 0.0F;
        p.color[i] = color;
        p.randomValue[i] = r;
    }

    // Starts again from the same seed instead of carrying on with initialRand, so the shape's
    // draws don't depend on how many the first pass took.
    Rand shapeRand(kSeed);
    const float angle = Deg2Rad(30.0F);
    const float sine = std::sin(angle);
    const float cosine = std::cos(angle);
    const float radius = 2.0F;
    const Vector3f scale = setup.state.emitterScale;
    for (size_t i = 0; i < kCount; ++i)
    {
        // The base point is drawn before the spread; swapping the two lines would exchange their
        // random numbers.
        const Vector2f base = RandomPointInsideUnitCircle(shapeRand);
        const Vector2f spread = RandomPointInsideUnitCircle(shapeRand);
        const Vector3f local = radius * Vector3f(base.x, base.y, 0.0F);
        // A spread on the circle's edge tilts the direction by the full 30 degrees, and one at the
        // centre leaves it along z. In between the vector is shorter than 1, so it needs
        // normalising: a spread of length 0.5 gives 0.25 across and 0.866 along, about 16 degrees.
        const Vector3f direction =
            NormalizeSafe(Vector3f(sine * spread.x, sine * spread.y, cosine));
        // Only the direction is replaced; the speed is that of the velocity from the first pass.
        const float speed = Magnitude(p.velocity[i]);
        p.velocity[i] = m.MultiplyVector3(direction * speed);
        // The origin is already in the position, so the translation is taken off again. Rotating
        // the vector directly would be equal on paper but could round differently, and the check
        // compares bytes.
        const Vector3f offset = m.MultiplyPoint3(local) - m.GetPosition();
        // The scale applies to the whole position, origin included, not just to the offset.
        p.position[i] = Scale(p.position[i] + offset, scale);
    }
}

void CheckStartPair()
{
    ParticleSystemParticles engine;
    // Sized before the start, because the comparison below reads kCount entries from every array.
    engine.array_resize(kCount);
    EngineStart(engine);
    PlainParticles plain;
    PlainStart(plain);
    const bool same =
        SameBytes(engine.position.data(), plain.position.data(), kCount) &&
        SameBytes(engine.velocity.data(), plain.velocity.data(), kCount) &&
        SameBytes(engine.animatedVelocity.data(), plain.animatedVelocity.data(), kCount) &&
        SameBytes(engine.rotation.data(), plain.rotation.data(), kCount) &&
        SameBytes(engine.angularVelocity.data(), plain.angularVelocity.data(), kCount) &&
        SameBytes(engine.size.data(), plain.size.data(), kCount) &&
        SameBytes(engine.color.data(), plain.color.data(), kCount) &&
        SameBytes(engine.randomValue.data(), plain.randomValue.data(), kCount) &&
        SameBytes(engine.lifetime.data(), plain.lifetime.data(), kCount) &&
        SameBytes(engine.startLifetime.data(), plain.startLifetime.data(), kCount);
    if (!same)
        Fail("the start pair differs");
}

void BM_ParticleStart_Engine(benchmark::State& state)
{
    CheckStartPair();
    ParticleSystemParticles particles;
    // Allocated once outside the timed loop; each iteration overwrites the same particles.
    particles.array_resize(kCount);
    for (auto _ : state)
    {
        EngineStart(particles);
        benchmark::DoNotOptimize(particles.position.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleStart_Engine);

void BM_ParticleStart_PlainSoA(benchmark::State& state)
{
    CheckStartPair();
    PlainParticles particles;
    // The arrays are made beforehand, but seeding the generators happens inside PlainStart and is
    // timed, as the AwakeFromLoad calls are on the engine's side.
    for (auto _ : state)
    {
        PlainStart(particles);
        benchmark::DoNotOptimize(particles.position.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleStart_PlainSoA);
} // namespace

VEKTU_BENCHMARK_MAIN()
