/*
 * Times two heightmap operations, interpolated height queries and the precomputing of patch errors
 * and ranges, against plain reimplementations. One shared fixture fills the heightmap, then copies
 * its raw samples and scale, so both sides work from the same quantized data. Each benchmark first
 * runs a check that compares the two sides exactly and aborts on a difference, then enters its
 * timed loop. The precompute results live inside the shared heightmap, while the plain side writes
 * into vectors its caller has sized.
 */
#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Graphics/Heightmap.h"
#include "Runtime/Terrain/PerlinNoise.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

// The heightmap of a 513 x 513 grid of noise hills beside plain functions of the same formulas
// over a raw array of the same samples: 1,000,000 interpolated height queries at random points,
// and every patch error and height range of the grid.

namespace
{
// 513 samples are 512 intervals, or 32 patches of 16 intervals a side; halving 32 five times
// leaves one patch, hence the 5 levels.
const int kSide = 513;
const int kLevels = 5;
const size_t kQueries = 1000000;

struct Fixture
{
    Heightmap heightmap{nullptr};
    // The plain side takes the grid's side and levels as values, as a function over any grid.
    int side = kSide;
    int levels = kLevels;
    std::vector<int16_t> samples;
    float heightScale = 0.0F;
    std::vector<float> u;
    std::vector<float> v;

    Fixture()
    {
        heightmap.SetResolution(kSide);
        heightmap.SetSize(Vector3f(1024.0F, 120.0F, 1024.0F));
        std::vector<float> heights(size_t(kSide) * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                heights[size_t(y) * kSide + x] =
                    PerlinNoise::NoiseNormalized(x / 40.0F + 0.3F, y / 40.0F + 0.7F);
        heightmap.SetHeights(0, 0, kSide, kSide, heights.data(), false);
        // Copied after SetHeights, so the plain side sees the heights as rounded to 16 bits, not
        // the original floats.
        samples.assign(heightmap.GetRawHeights().begin(), heightmap.GetRawHeights().end());
        // Turns a raw sample into a height: 32766 stands for the full vertical scale.
        heightScale = heightmap.GetScale().y / 32766.0F;
        // The fixed seed gives the same query points in each run.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0F, 1.0F);
        for (size_t i = 0; i < kQueries; ++i)
        {
            u.push_back(unit(random));
            v.push_back(unit(random));
        }
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// Clamping covers the neighbour at x + 1 or y + 1 when a query lies on the far edge. Samples are
// indexed with x as the major axis.
float PlainHeight(const Fixture& f, int x, int y)
{
    x = std::clamp(x, 0, f.side - 1);
    y = std::clamp(y, 0, f.side - 1);
    return f.heightScale * float(f.samples[size_t(x) * f.side + y]);
}

float PlainInterpolatedHeight(const Fixture& f, float u, float v)
{
    // Maps 0 to 1 onto 512 intervals: u = 0.25 gives grid position 128.
    const float gx = float(f.side - 1) * u;
    const float gy = float(f.side - 1) * v;
    const int x = static_cast<int>(gx);
    const int y = static_cast<int>(gy);
    const float fx = gx - float(x);
    const float fy = gy - float(y);
    const float h00 = PlainHeight(f, x, y);
    const float h10 = PlainHeight(f, x + 1, y);
    const float h01 = PlainHeight(f, x, y + 1);
    const float h11 = PlainHeight(f, x + 1, y + 1);
    // Each cell is two triangles split along the diagonal from h00 to h11. With h00 = 0, h10 = 1,
    // h11 = 3, fx = 0.75 and fy = 0.25, the result is 0.75 + 0.5 = 1.25. On the diagonal both
    // formulas agree.
    if (fx > fy)
        return h00 + (h10 - h00) * fx + (h11 - h10) * fy;
    return h00 + (h11 - h01) * fx + (h01 - h00) * fy;
}

// Bilinear lookup in a 17 x 17 table. The factor 17 cancels the 17 in the caller's divisor, so u =
// 3 / 34 at step 2 lands at 1.5, halfway between entries 1 and 2.
float PlainPatchInterpolate(const float* d, float u, float v)
{
    const float a = 17.0F * u;
    const float b = 17.0F * v;
    const int i0 = static_cast<int>(a);
    const int j0 = static_cast<int>(b);
    // At the far edge the position is 16 and has no next entry, so the last one is used twice.
    const int i1 = std::min(i0 + 1, 16);
    const int j1 = std::min(j0 + 1, 16);
    const float fa = a - float(i0);
    const float fb = b - float(j0);
    return ((1.0F - fa) * d[i0 * 17 + j0] + fa * d[i1 * 17 + j0]) * (1.0F - fb) +
           fb * ((1.0F - fa) * d[i0 * 17 + j1] + fa * d[i1 * 17 + j1]);
}

// Every patch error and range of the grid, patch order as the heightmap's.
void PlainPrecompute(const Fixture& f, std::vector<float>& errors, std::vector<float>& minMax)
{
    // Runs on across the levels, finest first: 1024 + 256 + 64 + 16 + 4 + 1 = 1365 patches. The
    // caller's vectors must already hold 1365 errors and 2730 range values.
    size_t index = 0;
    for (int level = 0; level <= f.levels; ++level)
    {
        // At level 2, for example, a patch takes every 4th sample and there are 8 patches a side.
        const int step = 1 << level;
        const int side = 1 << (f.levels - level);
        for (int py = 0; py < side; ++py)
            for (int px = 0; px < side; ++px, ++index)
            {
                float table[289];
                // 17 samples span 16 intervals, so neighbouring patches share their edge samples.
                // The largest index is 512, the last of the grid.
                for (int i = 0; i < 17; ++i)
                    for (int j = 0; j < 17; ++j)
                        table[i * 17 + j] =
                            f.heightScale *
                            float(f.samples[size_t((16 * px + i) << level) * f.side +
                                            ((16 * py + j) << level)]);
                float largest = 0.0F;
                // Level 0 uses the samples themselves, so its error stays 0.
                if (level > 0)
                {
                    const int span = 16 * step;
                    const float divisor = float(17 * step);
                    for (int i = 0; i <= span; ++i)
                        for (int j = 0; j <= span; ++j)
                        {
                            const float full =
                                f.heightScale *
                                float(f.samples[size_t(span * px + i) * f.side + span * py + j]);
                            const float coarse = PlainPatchInterpolate(table, float(i) / divisor,
                                                                       float(j) / divisor);
                            // The error is the largest vertical gap between a full-resolution
                            // sample and the coarse surface at the same point.
                            largest = std::max(largest, std::fabs(full - coarse));
                        }
                }
                errors[index] = largest;
                // The range comes from the patch's 289 coarse samples, not from the finer ones
                // between them. Dividing by the terrain height of 120 makes it a fraction.
                const auto [low, high] = std::minmax_element(table, table + 289);
                minMax[2 * index] = *low / 120.0F;
                minMax[2 * index + 1] = *high / 120.0F;
            }
    }
}

void Require(bool agree, const char* what)
{
    if (agree)
        return;
    std::fprintf(stderr, "HeightmapBench: the two sides disagree on %s\n", what);
    std::abort();
}

void CheckInterpolationAgrees()
{
    const Fixture& f = GetFixture();
    // Every 997th query is compared, about a thousand points, with exact equality.
    for (size_t i = 0; i < kQueries; i += 997)
        Require(f.heightmap.GetInterpolatedHeight(f.u[i], f.v[i]) ==
                    PlainInterpolatedHeight(f, f.u[i], f.v[i]),
                "interpolated heights");
}

void CheckPrecomputeAgrees()
{
    Fixture& f = GetFixture();
    std::vector<float> errors(1365);
    std::vector<float> minMax(2730);
    PlainPrecompute(f, errors, minMax);
    f.heightmap.PrecomputeError(0, 0, kSide, kSide, false);
    // This form of std::equal reads as many elements from the heightmap's array as the first range
    // has, here 1365.
    Require(std::equal(errors.begin(), errors.end(), f.heightmap.GetPrecomputedErrors().begin()),
            "patch errors");
    Require(std::equal(minMax.begin(), minMax.end(), f.heightmap.GetMinMaxPatchHeights().begin()),
            "patch ranges");
}

void BM_InterpolatedHeight_Heightmap(benchmark::State& state)
{
    CheckInterpolationAgrees();
    const Fixture& f = GetFixture();
    for (auto _ : state)
    {
        // Summing the results keeps each query's value in use, so the calls can't be dropped.
        float sum = 0.0F;
        for (size_t i = 0; i < kQueries; ++i)
            sum += f.heightmap.GetInterpolatedHeight(f.u[i], f.v[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kQueries));
}

void BM_InterpolatedHeight_Plain(benchmark::State& state)
{
    CheckInterpolationAgrees();
    const Fixture& f = GetFixture();
    for (auto _ : state)
    {
        float sum = 0.0F;
        for (size_t i = 0; i < kQueries; ++i)
            sum += PlainInterpolatedHeight(f, f.u[i], f.v[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kQueries));
}

void BM_PrecomputeError_Heightmap(benchmark::State& state)
{
    CheckPrecomputeAgrees();
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        f.heightmap.PrecomputeError(0, 0, kSide, kSide, false);
        benchmark::DoNotOptimize(f.heightmap.GetPrecomputedErrors().data());
    }
}

void BM_PrecomputeError_Plain(benchmark::State& state)
{
    CheckPrecomputeAgrees();
    const Fixture& f = GetFixture();
    // Allocated once outside the loop, so the timing covers the computation alone.
    std::vector<float> errors(1365);
    std::vector<float> minMax(2730);
    for (auto _ : state)
    {
        PlainPrecompute(f, errors, minMax);
        benchmark::DoNotOptimize(errors.data());
    }
}
} // namespace

BENCHMARK(BM_InterpolatedHeight_Heightmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpolatedHeight_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrecomputeError_Heightmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrecomputeError_Plain)->Unit(benchmark::kMillisecond);

VEKTU_BENCHMARK_MAIN()
