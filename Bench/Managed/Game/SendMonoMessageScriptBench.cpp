// The networking layer's script message OnJoinedRoom in a scene of 50 game objects with two
// scripts each, 10 of them declaring the method (SendMonoMessageScriptBench.cs), both invoked
// through the script runtime:
// - BM_SendMonoMessage_NetworkingPeer: NetworkingPeer.SendMonoMessage, which finds every script,
//   serves each game object once and sends it the engine's message.
// - BM_SendMonoMessage_SendMessage: the engine's SendMessage, no receiver required, to each game
//   object of a list made once.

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
// Each way reaches the 10 declaring scripts once.
const int kCallsPerMessage = 10;

MonoClass* gBench = nullptr;

MonoClass* BenchClass(const char* name)
{
    return BenchAssemblyClass(kBenchAssembly, "ParleyMessageBench", name);
}

void BM_SendMonoMessage_NetworkingPeer(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "SendMonoMessage");
}

void BM_SendMonoMessage_SendMessage(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "SendMessage");
}

BENCHMARK(BM_SendMonoMessage_NetworkingPeer);
BENCHMARK(BM_SendMonoMessage_SendMessage);

// Both ways reach exactly the declaring scripts, once each.
bool BothWaysReachTheDeclaringScripts()
{
    return EachWayCounts(gBench, {"SendMonoMessage", "SendMessage"}, "get_Calls", kCallsPerMessage);
}
} // namespace

int main(int argc, char** argv)
{
    if (!WakeGameScriptsForBench(kBenchAssembly))
        return 1;
    gBench = BenchClass("MessageBench");
    if (gBench == nullptr)
        return 1;
    for (const char* script : {"JoinedRoomScript", "OtherScript", "SilentScript"})
    {
        MonoClass* scriptClass = BenchClass(script);
        if (scriptClass == nullptr)
            return 1;
        RegisterRuntimeScriptForTests(scriptClass);
    }
    MonoMethod* makeScene = mono_class_get_method_from_name(gBench, "MakeScene", 0);
    if (makeScene == nullptr || !CallStaticWithoutArguments(makeScene) ||
        !BothWaysReachTheDeclaringScripts())
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
