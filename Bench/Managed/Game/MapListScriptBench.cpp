// A 1,000-record map list of the web service's form (MapListScriptBench.cs), read through the
// script runtime:
// - BM_MapListParse_Account: FrontEndReplies.ReadMapList for the running platform, the
//   account's own path, every record checked.
// - BM_MapListParse_StringSplit: the same records split with String.Split and their counters read
//   with int.Parse, with the same platform test and nothing checked.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/GameScriptBench.h"
#include "Bench/Support/StaticScriptCalls.h"

#include <benchmark/benchmark.h>

namespace
{
MonoClass* gBench = nullptr;

void BM_MapListParse_Account(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "Account");
}

void BM_MapListParse_StringSplit(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "StringSplit");
}

BENCHMARK(BM_MapListParse_Account);
BENCHMARK(BM_MapListParse_StringSplit);
} // namespace

int main(int argc, char** argv)
{
    if (!WakeGameScriptsForBench(kBenchAssembly))
        return 1;
    gBench = BenchAssemblyClass(kBenchAssembly, "MapListBench", "MapListBench");
    if (gBench == nullptr || StaticIntegerProperty(gBench, "get_Disagreements") != 0)
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
