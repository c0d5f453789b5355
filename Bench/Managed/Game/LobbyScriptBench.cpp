// The lobby's refresh over 500 rooms (LobbyScriptBench.cs) with a two-word filter, kicked maps
// and a played list, through the script runtime:
// - BM_RefreshRooms_LoaderGui: the lobby's own path, every name read by the checked room-name
//   reader, the filters, offsets and the stable order by plays plus offset.
// - BM_RefreshRooms_PlainSort: the same names split with String.Split, the same filters and a
//   stable sort by the same keys, nothing checked.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/GameScriptBench.h"
#include "Bench/Support/StaticScriptCalls.h"

#include <benchmark/benchmark.h>

namespace
{
MonoClass* gBench = nullptr;

void BM_RefreshRooms_LoaderGui(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "Lobby");
}

void BM_RefreshRooms_PlainSort(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "PlainSort");
}

BENCHMARK(BM_RefreshRooms_LoaderGui);
BENCHMARK(BM_RefreshRooms_PlainSort);
} // namespace

int main(int argc, char** argv)
{
    if (!WakeGameScriptsForBench(kBenchAssembly))
        return 1;
    gBench = BenchAssemblyClass(kBenchAssembly, "LobbyBench", "LobbyBench");
    if (gBench == nullptr || StaticIntegerProperty(gBench, "get_Disagreements") != 0)
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
