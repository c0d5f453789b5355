// Delivering received events to the application: 64 event messages of a typical event (a
// hashtable of a dozen values, as ProtocolScriptBench's) per batch (PeerScriptBench.cs):
// - BM_DispatchEvents_PeerBase: queued as a receive thread queues them, then dispatched through
//   the peer core's message delivery to a listener that counts the values.
// - BM_DispatchEvents_Protocol: Protocol's event reader on the same 64 payloads.
// The peer core adds its bookkeeping (action queue, header, statistics), not copies.

#include "Bench/Managed/Parley3Vektu3D/ParleyScriptBench.h"
#include "Bench/Support/BenchAssembly.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace
{
const int32_t kBatchesPerCall = 10;
const int32_t kMessagesPerBatch = 64;

MonoClass* BenchClass()
{
    static MonoClass* klass = FindParleyBenchClass("PeerBench", kBenchAssembly);
    return klass;
}

void RunBatches(benchmark::State& state, const char* methodName)
{
    RunScriptBatches(state, BenchClass(), methodName, kBatchesPerCall, kMessagesPerBatch,
                     BatchAnswer::Required);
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
    if (!StartParleyScriptBench(kBenchAssembly))
        return 1;
    if (BenchClass() == nullptr)
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
