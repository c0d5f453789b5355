// The particle renderer's quad generation and sorting beside plain code doing the same work, over
// 10,000 particles:
// - BM_ParticleQuads_Engine: rotated billboards with sheet tiles on the calling thread into
//   blocks of the chunks' size; BM_ParticleQuads_Plain: a plain loop writing the same 52-byte
//   vertices.
// - BM_ParticleQuadJobs_Jobs: the same quads split into jobs as the renderer splits its chunks;
//   BM_ParticleQuadJobs_OneThread: the same chunks on the calling thread.
// - BM_ParticleSort_Engine: sort by distance from the same shuffled order each time;
//   BM_ParticleSort_StdSort: std::sort of the same keys, then the same permutation.
// The set-up checks that each pair gives the same output.

#include "Bench/Support/BenchmarkMain.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemSort.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Threads/JobScheduler.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const size_t kCount = 10000;
// Fixed so that every run sees the same data; the sort's particles use the next seed to get a
// different sequence.
const uint32_t kSeed = 42;

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// `temp` points into the three vectors beside it, so they must outlive it and must not grow once
// it is filled in. A copied QuadSetup would still point into the original's vectors.
struct QuadSetup
{
    ParticleSystemGeomConstInputData input;
    ParticleSystemParticles particles;
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    std::vector<float> sheet;
    ParticleSystemParticlesTempData temp;
};

QuadSetup& Quads()
{
    static QuadSetup setup = []
    {
        QuadSetup made;
        made.input.viewMatrix = Matrix4x4f::identity;
        // Puts the particles, whose z runs from -10 to 10, at view depths from -40 to -20, so all
        // of them lie in front of the camera.
        made.input.viewMatrix.SetPosition(Vector3f(0.0F, 0.0F, -30.0F));
        made.input.particleToWorld = Matrix4x4f::identity;
        made.input.viewZAxis = Vector3f::zAxis;
        made.input.numTilesX = 4;
        made.input.numTilesY = 4;
        made.input.farPlaneWidth = 100.0F;
        made.input.farClip = 100.0F;
        made.particles.array_resize(kCount);
        Rand rand(kSeed);
        for (size_t i = 0; i < kCount; ++i)
        {
            made.particles.position[i] =
                Vector3f(RangedRandom(rand, -10.0F, 10.0F), RangedRandom(rand, -10.0F, 10.0F),
                         RangedRandom(rand, -10.0F, 10.0F));
            made.particles.rotation[i] = RangedRandom(rand, -3.0F, 3.0F);
            // One 32-bit draw supplies all four channels, eight bits each.
            const uint32_t bits = rand.Get();
            made.colors.push_back(
                ColorRGBA32(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF, bits >> 24));
            made.sizes.push_back(RangedRandom(rand, 0.1F, 2.0F));
            made.sheet.push_back(Random01(rand));
        }
        // Taken only after the last push_back, which may move a vector's storage. Returning `made`
        // keeps the pointers good, as moving a vector hands over its buffer.
        made.temp.color = made.colors.data();
        made.temp.size = made.sizes.data();
        made.temp.sheetIndex = made.sheet.data();
        return made;
    }();
    return setup;
}

// Every chunk of the renderer's size, each generated on its own.
void EngineQuads(QuadSetup& setup, ParticleQuadVertex* out, JobScheduler* scheduler)
{
    // The last chunk holds whatever remains. Each particle owns four vertices, so a chunk starting
    // at `first` writes from `first * 4` and no two chunks overlap. A null scheduler keeps the
    // work on the calling thread.
    for (size_t first = 0; first < kCount; first += kMaxParticlesPerChunk)
    {
        const size_t count = std::min(kMaxParticlesPerChunk, kCount - first);
        GenerateParticleQuadChunk(
            {&setup.input, &setup.particles, &setup.temp, first, count, out + first * 4},
            scheduler);
    }
}

// Writes every field, the unused one included, so the plain side stores as many bytes per vertex
// as the vertex type holds.
void PlainCorner(ParticleQuadVertex& v, float x, float y, float z, ColorRGBA32 color, float u0,
                 float v0, float nu, float nv, float blend)
{
    v.position = Vector3f(x, y, z);
    v.normal = Vector3f(0.0F, 0.0F, 1.0F);
    v.color = color;
    v.uv = Vector2f(u0, v0);
    v.nextUV[0] = nu;
    v.nextUV[1] = nv;
    v.blend = blend;
    v.unused = 0.0F;
}

void PlainQuads(const QuadSetup& setup, ParticleQuadVertex* out)
{
    // One tile's share of the texture, 1 / 4. This and the literals 16, 4 and 100 below repeat the
    // values set in Quads and must change with them.
    const float w = 0.25F;
    const float h = 0.25F;
    for (size_t i = 0; i < kCount; ++i, out += 4)
    {
        const Vector3f p = setup.input.viewMatrix.MultiplyPoint3(setup.particles.position[i]);
        // The largest size allowed at this depth. It grows with distance: 10 at z = -20 and 20 at
        // z = -40. Sizes here stay within 2, so the limit is worked out but doesn't shrink a quad.
        const float limit = -0.5F * 100.0F * p.z / 100.0F;
        const float half = 0.5F * std::min(limit, setup.sizes[i]);
        const float hc = half * std::cos(setup.particles.rotation[i]);
        const float hs = half * std::sin(setup.particles.rotation[i]);
        // A sheet position of 0.4 gives 6.4: tile 6, blended 0.4 of the way to tile 7.
        const float s = setup.sheet[i] * 16.0F;
        const int tile = static_cast<int>(s);
        const float blend = s - std::floor(s);
        const float x0 = static_cast<float>(tile % 4) * w;
        // Rows count from the top while v grows upwards, hence the subtraction. Tile 6 is column 2
        // of row 1, so it starts at (0.5, 0.5).
        const float y0 = 1.0F - h - static_cast<float>(tile / 4) * h;
        // The next tile may start a new row: after tile 3 at (0.75, 0.75) comes tile 4 at (0,
        // 0.5).
        const float x1 = static_cast<float>((tile + 1) % 4) * w;
        const float y1 = 1.0F - h - static_cast<float>((tile + 1) / 4) * h;
        const ColorRGBA32 c = setup.colors[i];
        // Unrotated, the corners run top left, top right, bottom right, bottom left. This order
        // must match the engine's, since the check compares vertex by vertex.
        PlainCorner(out[0], p.x - hc + hs, p.y + hs + hc, p.z, c, x0, y0 + h, x1, y1 + h, blend);
        PlainCorner(out[1], p.x + hc + hs, p.y - hs + hc, p.z, c, x0 + w, y0 + h, x1 + w, y1 + h,
                    blend);
        PlainCorner(out[2], p.x + hc - hs, p.y - hs - hc, p.z, c, x0 + w, y0, x1 + w, y1, blend);
        PlainCorner(out[3], p.x - hc - hs, p.y + hs - hc, p.z, c, x0, y0, x1, y1, blend);
    }
}

// The tolerance is absolute up to a magnitude of 1 and relative above it: 0.0001 for a value of
// 0.5, 0.002 for 20. A NaN on either side is never close.
bool Close(float a, float b)
{
    return std::abs(a - b) <= 1e-4F * std::max(1.0F, std::abs(a));
}

// Positions and texture coordinates may differ by rounding, so they go through Close; colours are
// plain bytes and must be equal. The normal and the unused field are not compared.
void CheckQuadPair()
{
    std::vector<ParticleQuadVertex> engine(kCount * 4);
    std::vector<ParticleQuadVertex> plain(kCount * 4);
    EngineQuads(Quads(), engine.data(), nullptr);
    PlainQuads(Quads(), plain.data());
    for (size_t i = 0; i < engine.size(); ++i)
    {
        const ParticleQuadVertex& a = engine[i];
        const ParticleQuadVertex& b = plain[i];
        if (!Close(a.position.x, b.position.x) || !Close(a.position.y, b.position.y) ||
            !Close(a.position.z, b.position.z) || !(a.color == b.color) || !Close(a.uv.x, b.uv.x) ||
            !Close(a.uv.y, b.uv.y) || !Close(a.nextUV[0], b.nextUV[0]) ||
            !Close(a.nextUV[1], b.nextUV[1]) || !Close(a.blend, b.blend))
            Fail("the quad pair differs");
    }
}

void BM_ParticleQuads_Engine(benchmark::State& state)
{
    CheckQuadPair();
    std::vector<ParticleQuadVertex> out(kCount * 4);
    for (auto _ : state)
    {
        EngineQuads(Quads(), out.data(), nullptr);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleQuads_Engine);

void BM_ParticleQuads_Plain(benchmark::State& state)
{
    CheckQuadPair();
    std::vector<ParticleQuadVertex> out(kCount * 4);
    for (auto _ : state)
    {
        PlainQuads(Quads(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleQuads_Plain);

// --- jobs ------------------------------------------------------------------------------------

JobScheduler& Workers()
{
    // Leaves one processor for the calling thread but keeps at least one worker: 8 processors give
    // 7. Being static, the scheduler is created once, outside the timed loops.
    static JobScheduler scheduler(std::max(systeminfo::GetProcessorCount() - 1, 1), 4, -1);
    return scheduler;
}

void BM_ParticleQuadJobs_Jobs(benchmark::State& state)
{
    std::vector<ParticleQuadVertex> jobs(kCount * 4);
    std::vector<ParticleQuadVertex> one(kCount * 4);
    EngineQuads(Quads(), jobs.data(), &Workers());
    EngineQuads(Quads(), one.data(), nullptr);
    // Exact bytes can be asked for here, because both runs go through the same generator and
    // differ only in the scheduler.
    if (std::memcmp(jobs.data(), one.data(), jobs.size() * sizeof(ParticleQuadVertex)) != 0)
        Fail("the job pair differs");
    for (auto _ : state)
    {
        EngineQuads(Quads(), jobs.data(), &Workers());
        benchmark::DoNotOptimize(jobs.data());
        benchmark::ClobberMemory();
    }
}
// Wall time is what counts: the default CPU time covers the main thread and would leave out the
// workers' share.
BENCHMARK(BM_ParticleQuadJobs_Jobs)->UseRealTime();

void BM_ParticleQuadJobs_OneThread(benchmark::State& state)
{
    std::vector<ParticleQuadVertex> out(kCount * 4);
    for (auto _ : state)
    {
        EngineQuads(Quads(), out.data(), nullptr);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
// Measured in wall time as well, so that its figures compare directly with the job version.
BENCHMARK(BM_ParticleQuadJobs_OneThread)->UseRealTime();

// --- sorting ---------------------------------------------------------------------------------

const ParticleSystemParticles& Shuffled()
{
    static const ParticleSystemParticles particles = []
    {
        ParticleSystemParticles made;
        made.array_resize(kCount);
        Rand rand(kSeed + 1);
        for (size_t i = 0; i < kCount; ++i)
        {
            // Only z varies, so the sort by distance depends on that coordinate alone.
            made.position[i] = Vector3f(0.0F, 0.0F, RangedRandom(rand, -50.0F, 50.0F));
            made.lifetime[i] = static_cast<float>(i);
        }
        return made;
    }();
    return particles;
}

// Sorts small index and key pairs first and then moves the particles once. The pair array is
// allocated on each call, which counts towards the measured time.
void StdSort(ParticleSystemParticles& particles)
{
    std::vector<ParticleSort> pairs(kCount);
    for (size_t i = 0; i < kCount; ++i)
        pairs[i] = {static_cast<int32_t>(i), ParticleSortKey(particles.position[i].z)};
    // Looks at the key alone, so particles with equal keys may end up in any order.
    std::sort(pairs.begin(), pairs.end(),
              [](const ParticleSort& a, const ParticleSort& b) { return a.key < b.key; });
    ApplyParticlePermutation(particles, pairs.data(), kCount);
}

// With the identity matrix the view depth is the particle's own z, which is what StdSort takes its
// key from. Comparing keys position by position accepts ties that the two sorts ordered
// differently.
void CheckSortPair()
{
    ParticleSystemParticles engine = Shuffled();
    ParticleSystemParticles plain = Shuffled();
    SortParticles(Matrix4x4f::identity, engine, kParticleSortByDistance);
    StdSort(plain);
    for (size_t i = 0; i < kCount; ++i)
        if (ParticleSortKey(engine.position[i].z) != ParticleSortKey(plain.position[i].z))
            Fail("the sort pair differs");
}

void BM_ParticleSort_Engine(benchmark::State& state)
{
    CheckSortPair();
    ParticleSystemParticles particles;
    for (auto _ : state)
    {
        // Each iteration needs the shuffled order again, or it would sort a sorted store. Copying
        // the whole store is kept out of the measured time.
        state.PauseTiming();
        particles = Shuffled();
        state.ResumeTiming();
        SortParticles(Matrix4x4f::identity, particles, kParticleSortByDistance);
        benchmark::DoNotOptimize(particles.position.data());
    }
}
BENCHMARK(BM_ParticleSort_Engine);

void BM_ParticleSort_StdSort(benchmark::State& state)
{
    CheckSortPair();
    ParticleSystemParticles particles;
    for (auto _ : state)
    {
        state.PauseTiming();
        particles = Shuffled();
        state.ResumeTiming();
        StdSort(particles);
        benchmark::DoNotOptimize(particles.position.data());
    }
}
BENCHMARK(BM_ParticleSort_StdSort);
} // namespace

VEKTU_BENCHMARK_MAIN()
