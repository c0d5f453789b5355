// One pass of view updates over 32 controlled transform views, unreliable, in a room of two
// (ViewUpdateScriptBench.cs), both invoked through the script runtime:
// - BM_RunViewUpdate_NetworkingPeer: NetworkingPeer.RunViewUpdate, which checks each view's
//   rules, writes its record with the transform's position and rotation and raises it, the
//   request serialized as the transport queues it.
// - BM_RunViewUpdate_Hashtables: the same 32 records built by hand and serialized as raise-event
//   requests with Protocol.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/GameScriptBench.h"
#include "Bench/Support/StaticScriptCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

namespace
{
MonoClass* gBench = nullptr;

void BM_RunViewUpdate_NetworkingPeer(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "RunViewUpdate");
}

void BM_RunViewUpdate_Hashtables(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "Hashtables");
}

BENCHMARK(BM_RunViewUpdate_NetworkingPeer);
BENCHMARK(BM_RunViewUpdate_Hashtables);

// Each way queues 32 requests of the same total size.
bool BothWaysQueueTheSameRequests()
{
    int bytes[2] = {0, 0};
    int index = 0;
    for (const char* way : {"RunViewUpdate", "Hashtables"})
    {
        const int requestsBefore = StaticIntegerProperty(gBench, "get_Requests");
        const int bytesBefore = StaticIntegerProperty(gBench, "get_RequestBytes");
        MonoMethod* call = mono_class_get_method_from_name(gBench, way, 0);
        if (call == nullptr || !CallStaticWithoutArguments(call) ||
            StaticIntegerProperty(gBench, "get_Requests") - requestsBefore != 32)
            return false;
        bytes[index++] = StaticIntegerProperty(gBench, "get_RequestBytes") - bytesBefore;
    }
    return bytes[0] == bytes[1];
}
} // namespace

int main(int argc, char** argv)
{
    if (!WakeGameScriptsForBench(kBenchAssembly))
        return 1;
    gBench = BenchAssemblyClass(kBenchAssembly, "ParleyViewUpdateBench", "ViewUpdateBench");
    MonoClass* viewClass =
        GetMonoManager().GetMonoClassWithAssemblyName("ParleyView", "", "Game.dll");
    if (gBench == nullptr || viewClass == nullptr)
        return 1;
    RegisterRuntimeScriptForTests(viewClass);
    MonoMethod* makeScene = mono_class_get_method_from_name(gBench, "MakeScene", 0);
    if (makeScene == nullptr || !CallStaticWithoutArguments(makeScene) ||
        !BothWaysQueueTheSameRequests())
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
