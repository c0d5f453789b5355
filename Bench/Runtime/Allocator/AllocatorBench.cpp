// Allocating and freeing many small blocks: the system heap, the labelled allocator, the global
// operator new and a temporary label, with the same sizes in the same run. The argument is the
// number of blocks alive at once.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

namespace
{
// 8 to 256 bytes, spread over the range.
size_t BlockSize(size_t index)
{
    return 8 + (index * 37) % 249;
}

template <class Allocate, class Free>
void AllocateAndFree(benchmark::State& state, Allocate allocate, Free free, bool lastInFirstOut)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<void*> blocks(count);
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
            blocks[i] = allocate(BlockSize(i));
        benchmark::DoNotOptimize(blocks.data());
        if (lastInFirstOut)
            for (size_t i = count; i-- > 0;)
                free(blocks[i]);
        else
            for (size_t i = 0; i < count; ++i)
                free(blocks[i]);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

void SystemMalloc(benchmark::State& state)
{
    AllocateAndFree(
        state, [](size_t size) { return malloc(size); }, [](void* ptr) { free(ptr); }, false);
}

void LabelledAllocator(benchmark::State& state)
{
    AllocateAndFree(
        state, [](size_t size) { return VEKTU_MALLOC(kMemDefault, size); },
        [](void* ptr) { VEKTU_FREE(kMemDefault, ptr); }, false);
}

void GlobalNewDelete(benchmark::State& state)
{
    AllocateAndFree(
        state, [](size_t size) { return operator new(size); },
        [](void* ptr) { operator delete(ptr); }, false);
}

void TemporaryLabel(benchmark::State& state)
{
    GetMemoryManager().ThreadInitialize(0x40000);
    AllocateAndFree(
        state, [](size_t size) { return VEKTU_MALLOC(kMemDefaultTemp, size); },
        [](void* ptr) { VEKTU_FREE(kMemDefaultTemp, ptr); }, true);
    GetMemoryManager().ThreadCleanup();
}
} // namespace

BENCHMARK(SystemMalloc)->Name("BM_AllocateFree_Malloc")->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(LabelledAllocator)->Name("BM_AllocateFree_Labelled")->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(GlobalNewDelete)->Name("BM_AllocateFree_GlobalNew")->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(TemporaryLabel)->Name("BM_AllocateFreeLastInFirstOut_TemporaryLabel")->Arg(64)->Arg(1024);

VEKTU_BENCHMARK_MAIN()
