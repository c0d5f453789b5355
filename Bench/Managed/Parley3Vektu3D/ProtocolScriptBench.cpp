// The realtime client's typed encoding on a typical event (a hashtable of a dozen values: byte,
// bool, short, int, long, float, double, a short string, a 64-byte array, an int[8], a nested
// hashtable of two entries and a float[3]) beside BinaryWriter and BinaryReader doing the same
// work with their own tags (ProtocolScriptBench.cs):
// - BM_EventSerialize_Protocol / BM_EventSerialize_BinaryWriter: the event and its parameters
//   written into a new memory stream.
// - BM_EventParse_Protocol / BM_EventParse_BinaryReader: the same bytes read back into a new
//   event and hashtable.
// Each iteration is one managed call running a batch of events, so the call's cost is shared.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
const int32_t kEventsPerCall = 100;
const char kBenchAssembly[] = VEKTU_BENCH_ASSEMBLY;

MonoClass* BenchClass()
{
    static MonoClass* klass = GetMonoManager().GetMonoClassWithAssemblyName(
        "ProtocolBench", "ParleyBench", GetLastPathNameComponent(kBenchAssembly));
    return klass;
}

void RunBatches(benchmark::State& state, const char* methodName)
{
    MonoMethod* method = mono_class_get_method_from_name(BenchClass(), methodName, 1);
    if (method == nullptr)
        std::abort();
    int32_t count = kEventsPerCall;
    void* arguments[1] = {&count};
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
        if (exception != nullptr)
            std::abort();
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kEventsPerCall);
}

void BM_EventSerialize_Protocol(benchmark::State& state)
{
    RunBatches(state, "SerializeWithProtocol");
}

void BM_EventSerialize_BinaryWriter(benchmark::State& state)
{
    RunBatches(state, "SerializeWithBinaryWriter");
}

void BM_EventParse_Protocol(benchmark::State& state)
{
    RunBatches(state, "ParseWithProtocol");
}

void BM_EventParse_BinaryReader(benchmark::State& state)
{
    RunBatches(state, "ParseWithBinaryReader");
}

BENCHMARK(BM_EventSerialize_Protocol)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventSerialize_BinaryWriter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventParse_Protocol)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventParse_BinaryReader)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    SendEngineLogToStandardError();
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    if (!StartScriptingRuntimeForTests())
        return 1;
    WakeScriptManagerForTests({ManagedDataFolderForTests::EngineAssemblyPath(),
                               GetEngineAssemblyFolder() + "/Parley3Vektu3D.dll", kBenchAssembly});
    if (BenchClass() == nullptr)
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
