// The automatic layout's pass beside a plain computation of the same rectangles:
// - BM_LayoutPass200_Engine: one layout event of a behaviour's tree (GUILayoutScriptBench.cs):
//   200 fixed-size entries with margins 4 in 10 rows inside a column, every fifth stretching,
//   recorded, measured and placed within a 320 by 480 screen.
// - BM_LayoutPass200_PlainStack: the same positions and sizes from flat arrays in a plain loop.
// Both run in the script runtime, so the ratio is the cost of the tree and its passes.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/ScriptBenchStart.h"
#include "PlatformDependent/zIzedoRadiru/ScreenManagerIPhone.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
MonoMethod* PassMethod(const char* name)
{
    MonoClass* klass = GetMonoManager().GetMonoClass("LayoutPass", "VektuBench.GUI");
    MonoMethod* method =
        klass != nullptr ? mono_class_get_method_from_name(klass, name, 0) : nullptr;
    if (method == nullptr)
        std::abort();
    return method;
}

void RunPass(benchmark::State& state, const char* name)
{
    MonoMethod* method = PassMethod(name);
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(method, nullptr, nullptr, &exception);
        if (exception != nullptr)
            std::abort();
        benchmark::DoNotOptimize(result);
    }
}

void BM_LayoutPass200_Engine(benchmark::State& state)
{
    RunPass(state, "Engine");
}

void BM_LayoutPass200_PlainStack(benchmark::State& state)
{
    RunPass(state, "PlainStack");
}

BENCHMARK(BM_LayoutPass200_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutPass200_PlainStack)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!StartScriptBench({kBenchAssembly}))
        return 1;
    ScreenManagerIPhone* screen = VEKTU_NEW(ScreenManagerIPhone, kMemDefault)();
    screen->SetupScreenManagerEditor(320, 480);
    ExchangeScreenManager(screen);
    const bool passed = RunBenchmarks(argc, argv);
    VEKTU_DELETE(ExchangeScreenManager(nullptr), kMemDefault);
    return passed ? 0 : 1;
}
