// The realtime client's typed encoding on a typical event (a hashtable of a dozen values: byte,
// bool, short, int, long, float, double, a short string, a 64-byte array, an int[8], a nested
// hashtable of two entries and a float[3]) beside BinaryWriter and BinaryReader doing the same
// work with their own tags (ProtocolScriptBench.cs):
// - BM_EventSerialize_Protocol / BM_EventSerialize_BinaryWriter: the event and its parameters
//   written into a new memory stream.
// - BM_EventParse_Protocol / BM_EventParse_BinaryReader: the same bytes read back into a new
//   event and hashtable.
// Each iteration is one managed call running a batch of events, so the call's cost is shared.

#include "Bench/Managed/Parley3Vektu3D/ParleyScriptBench.h"
#include "Bench/Support/BenchAssembly.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
const int32_t kEventsPerCall = 100;

MonoClass* BenchClass()
{
    static MonoClass* klass = FindParleyBenchClass("ProtocolBench", kBenchAssembly);
    return klass;
}

void RunBatches(benchmark::State& state, const char* methodName)
{
    RunScriptBatches(state, BenchClass(), methodName, kEventsPerCall, 1, BatchAnswer::Any);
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
    if (!StartParleyScriptBench(kBenchAssembly))
        return 1;
    if (BenchClass() == nullptr)
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
