// Debug.LogError from a script (LoaderLogScriptBench.cs) with the script log callback threaded:
// - BM_LogMessage_LoaderCapture: the loader's capture on a desktop device, which counts the
//   message, keeps the start of it as the last problem and appends it to its bounded lines, all
//   under its log lock.
// - BM_LogMessage_EmptyCallback: the same call with a callback that only counts it.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/GameScriptBench.h"
#include "Bench/Support/StaticScriptCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <benchmark/benchmark.h>

namespace
{
MonoClass* gBench = nullptr;

void BM_LogMessage_LoaderCapture(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "LoaderCapture");
}

void BM_LogMessage_EmptyCallback(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "EmptyCallback");
}

BENCHMARK(BM_LogMessage_LoaderCapture);
BENCHMARK(BM_LogMessage_EmptyCallback);

// Each way's callback sees exactly one message per call.
bool BothWaysSeeOneMessage()
{
    return EachWayCounts(gBench, {"LoaderCapture", "EmptyCallback"}, "get_Messages", 1);
}
} // namespace

int main(int argc, char** argv)
{
    if (!WakeGameScriptsForBench(kBenchAssembly))
        return 1;
    gBench = BenchAssemblyClass(kBenchAssembly, "LoaderLogBench", "LogBench");
    MonoClass* loaderClass =
        GetMonoManager().GetMonoClassWithAssemblyName("Loader", "", "Game.dll");
    if (gBench == nullptr || loaderClass == nullptr)
        return 1;
    RegisterRuntimeScriptForTests(loaderClass);
    MonoMethod* makeLoader = mono_class_get_method_from_name(gBench, "MakeLoader", 0);
    if (makeLoader == nullptr || !CallStaticWithoutArguments(makeLoader) ||
        !BothWaysSeeOneMessage())
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
