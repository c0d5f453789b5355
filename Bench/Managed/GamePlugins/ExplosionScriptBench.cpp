// A burst of 1000 particles (ExplosionScriptBench.cs):
// - BM_Burst1000_BurstEmitter: the explosion's burst emitter's Explode, then ClearParticles.
// - BM_Burst1000_DirectEmit: the same random draws and 1000 seven-argument Emit calls written
//   flat in C# on a bare emitter, then ClearParticles.
// Before timing, both sides must emit the same particles from the same seed.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
const char kBenchAssembly[] = VEKTU_BENCH_ASSEMBLY;
MonoClass* gBench = nullptr;

MonoObject* CallStatic(const char* name)
{
    MonoMethod* method = mono_class_get_method_from_name(gBench, name, 0);
    MonoObject* exception = nullptr;
    MonoObject* result =
        method != nullptr ? mono_runtime_invoke(method, nullptr, nullptr, &exception) : nullptr;
    if (method == nullptr || exception != nullptr)
    {
        std::fprintf(stderr, "ExplosionScriptBench.%s failed\n", name);
        std::abort();
    }
    return result;
}

// The burst emitter registered as the main data file lists it and both sides made; false when
// they disagree.
bool SetUp()
{
    RegisterRuntimeScriptForTests(GetMonoManager().GetMonoClassWithAssemblyName(
        "BlasterBurstEmitter", "", "GamePlugins.dll"));
    gBench = GetMonoManager().GetMonoClassWithAssemblyName(
        "ExplosionScriptBench", "ExplosionBench", GetLastPathNameComponent(kBenchAssembly));
    if (gBench == nullptr)
        return false;
    MonoObject* agreed = CallStatic("Setup");
    return agreed != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(agreed)) != 0;
}

void BM_Burst1000_BurstEmitter(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("BurstEmitter");
}

void BM_Burst1000_DirectEmit(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("DirectEmit");
}

BENCHMARK(BM_Burst1000_BurstEmitter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Burst1000_DirectEmit)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    SendEngineLogToStandardError();
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    if (!StartScriptingRuntimeForTests())
        return 1;
    WakeScriptManagerForTests({ManagedDataFolderForTests::EngineAssemblyPath(),
                               GetEngineAssemblyFolder() + "/GamePlugins.dll", kBenchAssembly});
    if (!SetUp())
    {
        std::fprintf(stderr, "the burst emitter and the flat emission do not agree\n");
        return 1;
    }
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
