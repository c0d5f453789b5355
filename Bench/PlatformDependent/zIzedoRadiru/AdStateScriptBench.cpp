// Scripts polling the state of ten banners, beside the same number of empty internal calls:
// - BM_AdStateQuery_Binding: loaded, visible, actionInProgress and error of each banner (loaded
//   and shown, without an error) through the bindings, 40 calls.
// - BM_AdStateQuery_EmptyInternalCall: 40 calls to an internal call that takes the banner and
//   answers false.
// The ratio is what the bindings add over crossing into native code at all.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/StaticScriptCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptedAdService.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// Each banner answers loaded and visible.
const int kExpectedBindingCount = 20;

MonoBoolean EmptyQuery(MonoObject*)
{
    return false;
}

MonoClass* BenchClass()
{
    MonoClass* klass = BenchAssemblyClass(kBenchAssembly, "VektuBench.Ads", "AdStateBench");
    if (klass == nullptr)
        std::abort();
    return klass;
}

void BM_AdStateQueryBinding(benchmark::State& state)
{
    RunStaticCalls(state, BenchClass(), "QueryBindings");
}

void BM_AdStateQueryEmptyInternalCall(benchmark::State& state)
{
    RunStaticCalls(state, BenchClass(), "QueryEmptyInternalCall");
}

BENCHMARK(BM_AdStateQueryBinding)->Name("BM_AdStateQuery_Binding")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdStateQueryEmptyInternalCall)
    ->Name("BM_AdStateQuery_EmptyInternalCall")
    ->Unit(benchmark::kMicrosecond);

bool CallWay(MonoClass* klass, const char* way)
{
    return CallStaticWithoutArguments(mono_class_get_method_from_name(klass, way, 0));
}
} // namespace

int main(int argc, char** argv)
{
    SendEngineLogToStandardError();
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    if (!StartScriptingRuntimeForTests())
        return 1;
    RegisterInternalCall("VektuBench.Ads.AdStateBench::EmptyQuery", &EmptyQuery);
    WakeScriptManagerForTests({ManagedDataFolderForTests::EngineAssemblyPath(), kBenchAssembly});
    static ScriptedAdService service;
    social::SetAdService(&service);
    MonoClass* klass = BenchClass();
    if (!CallWay(klass, "MakeBanners") || service.GetBannerCount() != 10)
        return 1;
    for (int i = 0; i < service.GetBannerCount(); ++i)
        service.BannerAt(i)->Load();
    // Both ways ask the same banners: the bindings see each loaded and shown.
    if (!CallWay(klass, "QueryBindings") ||
        StaticIntegerProperty(klass, "get_lastCount") != kExpectedBindingCount ||
        !CallWay(klass, "QueryEmptyInternalCall") ||
        StaticIntegerProperty(klass, "get_lastCount") != 0)
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
