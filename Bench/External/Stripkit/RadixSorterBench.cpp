#include "Bench/Support/BenchmarkMain.h"
#include "External/Stripkit/VektuRadixSorter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

// The radix sorter beside std::sort of the same signed keys, in the same run. The sorter is kept,
// as its buffers are meant to be, and sorts two sets of keys in turn, so that each sort starts
// from the other set's order and does the whole work; on already sorted keys it returns at once.

namespace
{
std::vector<uint32_t> RandomKeys(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint32_t> keys(count);
    for (uint32_t& key : keys)
        key = random();
    return keys;
}

std::vector<uint32_t> SortedKeys(size_t count, unsigned seed)
{
    std::vector<uint32_t> keys = RandomKeys(count, seed);
    std::sort(keys.begin(), keys.end(),
              [](uint32_t a, uint32_t b) { return int32_t(a) < int32_t(b); });
    return keys;
}

template <std::vector<uint32_t> (*MakeKeys)(size_t, unsigned)>
void BM_RadixSort(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<uint32_t> keys[2] = {MakeKeys(count, 11), MakeKeys(count, 12)};
    RadixSorter sorter;
    size_t turn = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(sorter.Sort(keys[turn].data(), count, true));
        benchmark::ClobberMemory();
        turn ^= 1;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

template <std::vector<uint32_t> (*MakeKeys)(size_t, unsigned)>
void BM_StdSort(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<uint32_t> keys[2] = {MakeKeys(count, 11), MakeKeys(count, 12)};
    std::vector<int32_t> sorted(count);
    size_t turn = 0;
    for (auto _ : state)
    {
        std::copy(keys[turn].begin(), keys[turn].end(), sorted.begin());
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
        benchmark::ClobberMemory();
        turn ^= 1;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
} // namespace

BENCHMARK(BM_RadixSort<RandomKeys>)->Name("BM_SortRandomKeys_Radix")->Arg(1024)->Arg(65536);
BENCHMARK(BM_StdSort<RandomKeys>)->Name("BM_SortRandomKeys_StdSort")->Arg(1024)->Arg(65536);
BENCHMARK(BM_RadixSort<SortedKeys>)->Name("BM_SortSortedKeys_Radix")->Arg(65536);
BENCHMARK(BM_StdSort<SortedKeys>)->Name("BM_SortSortedKeys_StdSort")->Arg(65536);

VEKTU_BENCHMARK_MAIN()
