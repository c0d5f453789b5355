// One frame's Update of the networking layer's handler with its peer connected to the realtime
// server in this process and idle (ParleyHandlerScriptBench.cs), beside the Update of a behaviour
// that does nothing, both invoked through the script runtime as the frame invokes them:
// - BM_HandlerUpdate_ParleyHandler: the handler's state checks, an empty dispatch and, at their
//   intervals, the send and view-update passes.
// - BM_HandlerUpdate_EmptyBehaviour: the call alone.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/GameScriptBench.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"
#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
MonoObject* gHandler = nullptr;
MonoObject* gEmpty = nullptr;

MonoClass* GameClass(const char* name)
{
    return GetMonoManager().GetMonoClassWithAssemblyName(name, "", "Game.dll");
}

MonoClass* BenchClass(const char* name)
{
    return GetMonoManager().GetMonoClassWithAssemblyName(name, "ParleyBench",
                                                         GetLastPathNameComponent(kBenchAssembly));
}

MonoObject* CallStatic(MonoClass* klass, const char* name, void** arguments, int count)
{
    MonoMethod* method = mono_class_get_method_from_name(klass, name, count);
    if (method == nullptr)
        return nullptr;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    return exception == nullptr ? result : nullptr;
}

// Each iteration is one Update, found and invoked as the frame's behaviour update invokes it.
void RunUpdates(benchmark::State& state, MonoObject* behaviour)
{
    MonoMethod* update =
        mono_class_get_method_from_name(mono_object_get_class(behaviour), "Update", 0);
    if (update == nullptr)
        std::abort();
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        mono_runtime_invoke(update, behaviour, nullptr, &exception);
        if (exception != nullptr)
            std::abort();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HandlerUpdate_ParleyHandler(benchmark::State& state)
{
    RunUpdates(state, gHandler);
}

void BM_HandlerUpdate_EmptyBehaviour(benchmark::State& state)
{
    RunUpdates(state, gEmpty);
}

BENCHMARK(BM_HandlerUpdate_ParleyHandler);
BENCHMARK(BM_HandlerUpdate_EmptyBehaviour);
} // namespace

int main(int argc, char** argv)
{
    if (!WakeGameScriptsForBench(kBenchAssembly))
        return 1;
    MonoClass* handlerClass = GameClass("ParleyHandler");
    MonoClass* emptyClass = BenchClass("EmptyBehaviour");
    MonoClass* bench = BenchClass("HandlerBench");
    if (handlerClass == nullptr || emptyClass == nullptr || bench == nullptr)
        return 1;
    RegisterRuntimeScriptForTests(handlerClass);
    RegisterRuntimeScriptForTests(emptyClass);
    LoopbackParleyServer server;
    if (!server.IsRunning())
        return 1;
    int32_t port = server.GetPort(ParleyRole::Master);
    void* arguments[1] = {&port};
    gHandler = CallStatic(bench, "ConnectedHandler", arguments, 1);
    gEmpty = CallStatic(bench, "MakeEmptyBehaviour", nullptr, 0);
    if (gHandler == nullptr || gEmpty == nullptr)
        return 1;
    const bool ran = RunBenchmarks(argc, argv);
    CallStatic(GameClass("ParleyNetwork"), "Disconnect", nullptr, 0);
    return ran ? 0 : 1;
}
