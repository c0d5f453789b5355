/*
 * Times Stripify on one prebuilt grid index list and reports the last strip's length as a counter
 * beside the throughput.
 */
#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Tests/Support/Core/GridMesh.h"

#include <benchmark/benchmark.h>

#include <vector>

// Stripping a regular grid of 100 × 100 quads (20,000 triangles) into one strip. Items are
// triangles.

namespace
{
void BM_Stripify_Grid100x100(benchmark::State& state)
{
    const std::vector<uint32_t> list = GridTriangles(100);
    size_t stripLength = 0;
    for (auto _ : state)
    {
        // A new array each time, so its growth is part of the measurement.
        dynamic_array<uint32_t> strip;
        benchmark::DoNotOptimize(Stripify(list.data(), list.size(), strip));
        stripLength = strip.size();
    }
    // Three indices make a triangle: 60,000 / 3 = 20,000 per iteration.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.size() / 3));
    state.counters["stripIndices"] = static_cast<double>(stripLength);
}
} // namespace

BENCHMARK(BM_Stripify_Grid100x100)->Unit(benchmark::kMillisecond);

VEKTU_BENCHMARK_MAIN()
