// A recorded stream of 10,000 mixed chat server lines (IrcLinesScriptBench.cs), read through the
// script runtime:
// - BM_IrcLine_Irc: IrcLines.Read with the player's nick, the client's own path, the nick's
//   patterns included.
// - BM_IrcLine_CompiledPatterns: the same expressions compiled once and matched directly, in the
//   same order, up to the first match, whose groups are taken.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/GameScriptBench.h"
#include "Bench/Support/StaticScriptCalls.h"

#include <benchmark/benchmark.h>

namespace
{
MonoClass* gBench = nullptr;

void BM_IrcLine_Irc(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "Irc");
}

void BM_IrcLine_CompiledPatterns(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "CompiledPatterns");
}

BENCHMARK(BM_IrcLine_Irc);
BENCHMARK(BM_IrcLine_CompiledPatterns);
} // namespace

int main(int argc, char** argv)
{
    if (!WakeGameScriptsForBench(kBenchAssembly))
        return 1;
    gBench = BenchAssemblyClass(kBenchAssembly, "IrcLinesBench", "LinesBench");
    if (gBench == nullptr || StaticIntegerProperty(gBench, "get_Disagreements") != 0)
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
