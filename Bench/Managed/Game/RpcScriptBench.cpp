// A remote call of a view whose object has two scripts, one declaring
// [RPC] Mark(int, string, ParleyMessageInfo) (RpcScriptBench.cs), both invoked through the script
// runtime:
// - BM_ExecuteRPC_NetworkingPeer: NetworkingPeer.ExecuteRPC of a record for the view, which checks
//   the record, finds the view, scans both scripts' cached remote methods, matches the argument
//   types and invokes Mark with a new message info appended.
// - BM_ExecuteRPC_MethodInfoInvoke: MethodInfo.Invoke of Mark, found once, with the same two
//   arguments and a new message info.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/GameScriptBench.h"
#include "Bench/Support/StaticScriptCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
MonoClass* gBench = nullptr;

MonoClass* BenchClass(const char* name)
{
    return BenchAssemblyClass(kBenchAssembly, "ParleyRpcBench", name);
}

void BM_ExecuteRPC_NetworkingPeer(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "ExecuteRPC");
}

void BM_ExecuteRPC_MethodInfoInvoke(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "MethodInfoInvoke");
}

BENCHMARK(BM_ExecuteRPC_NetworkingPeer);
BENCHMARK(BM_ExecuteRPC_MethodInfoInvoke);

// Each way calls Mark exactly once.
bool BothWaysCallMarkOnce()
{
    return EachWayCounts(gBench, {"ExecuteRPC", "MethodInfoInvoke"}, "get_Calls", 1);
}
} // namespace

int main(int argc, char** argv)
{
    if (!WakeGameScriptsForBench(kBenchAssembly))
        return 1;
    gBench = BenchClass("RpcBench");
    MonoClass* viewClass =
        GetMonoManager().GetMonoClassWithAssemblyName("ParleyView", "", "Game.dll");
    if (gBench == nullptr || viewClass == nullptr)
        return 1;
    RegisterRuntimeScriptForTests(viewClass);
    for (const char* script : {"MarkScript", "OtherScript"})
    {
        MonoClass* scriptClass = BenchClass(script);
        if (scriptClass == nullptr)
            return 1;
        RegisterRuntimeScriptForTests(scriptClass);
    }
    MonoMethod* makeScene = mono_class_get_method_from_name(gBench, "MakeScene", 0);
    if (makeScene == nullptr || !CallStaticWithoutArguments(makeScene) || !BothWaysCallMarkOnce())
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
