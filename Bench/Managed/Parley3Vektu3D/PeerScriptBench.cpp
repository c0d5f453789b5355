// Delivering received events to the application: 64 event messages of a typical event (a
// hashtable of a dozen values, as ProtocolScriptBench's) per batch (PeerScriptBench.cs):
// - BM_DispatchEvents_PeerBase: queued as a receive thread queues them, then dispatched through
//   the peer core's message delivery to a listener that counts the values.
// - BM_DispatchEvents_Protocol: Protocol's event reader on the same 64 payloads.
// The peer core adds its bookkeeping (action queue, header, statistics), not copies.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace
{
const int32_t kBatchesPerCall = 10;
const int32_t kMessagesPerBatch = 64;
const char kBenchAssembly[] = VEKTU_BENCH_ASSEMBLY;

MonoClass* BenchClass()
{
    static MonoClass* klass = GetMonoManager().GetMonoClassWithAssemblyName(
        "PeerBench", "ParleyBench", GetLastPathNameComponent(kBenchAssembly));
    return klass;
}

void RunBatches(benchmark::State& state, const char* methodName)
{
    MonoMethod* method = mono_class_get_method_from_name(BenchClass(), methodName, 1);
    if (method == nullptr)
        std::abort();
    int32_t count = kBatchesPerCall;
    void* arguments[1] = {&count};
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
        if (exception != nullptr || result == nullptr)
            std::abort();
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kBatchesPerCall * kMessagesPerBatch);
}

void BM_DispatchEvents_PeerBase(benchmark::State& state)
{
    RunBatches(state, "DispatchThroughPeer");
}

void BM_DispatchEvents_Protocol(benchmark::State& state)
{
    RunBatches(state, "ReadWithProtocol");
}

BENCHMARK(BM_DispatchEvents_PeerBase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DispatchEvents_Protocol)->Unit(benchmark::kMicrosecond);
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
