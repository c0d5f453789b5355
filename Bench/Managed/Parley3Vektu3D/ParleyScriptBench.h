#pragma once

// What the client library's script benchmarks share: the script runtime started over the engine
// assembly, the client library and the benchmark's own assembly, the benchmark's class in the
// namespace ParleyBench, the set-up of a round-trip pair, and iterations that are one call each
// of a static method taking the size of a batch.

#include "Bench/Support/ScriptBenchStart.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"
#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

// Starts the runtime and loads the benchmark's assemblies; false when the runtime cannot start.
inline bool StartParleyScriptBench(const char* benchAssembly)
{
    return StartScriptBench({GetEngineAssemblyFolder() + "/Parley3Vektu3D.dll", benchAssembly});
}

// The benchmark's class of that name in its assembly, or null.
inline MonoClass* FindParleyBenchClass(const char* className, const char* benchAssembly)
{
    return GetMonoManager().GetMonoClassWithAssemblyName(className, "ParleyBench",
                                                         GetLastPathNameComponent(benchAssembly));
}

// Whether a batch's method must answer an object (a null answer then stops the program too).
enum class BatchAnswer
{
    Any,
    Required
};

// Each iteration calls the class's static method with the batch size; an exception stops the
// program, as a missing method does. The items are the batches' units times unitItems each.
inline void RunScriptBatches(benchmark::State& state, MonoClass* klass, const char* methodName,
                             int32_t batchSize, int64_t unitItems, BatchAnswer answer)
{
    MonoMethod* method = mono_class_get_method_from_name(klass, methodName, 1);
    if (method == nullptr)
        std::abort();
    void* arguments[1] = {&batchSize};
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
        if (exception != nullptr || (answer == BatchAnswer::Required && result == nullptr))
            std::abort();
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * batchSize * unitItems);
}

// Round trips per iteration of a round-trip pair.
const int32_t kParleyRoundTripsPerCall = 20;

inline void RunParleyRoundTrips(benchmark::State& state, MonoClass* klass, const char* methodName)
{
    RunScriptBatches(state, klass, methodName, kParleyRoundTripsPerCall, 1, BatchAnswer::Required);
}

// A round-trip pair's main once its class is found: the realtime server in this process and the
// plain side's echo socket, the class's static Setup(serverAddress, echoPort), then the
// benchmarks; 1 when any of it fails.
template <typename EchoSocket>
int RunParleyRoundTripPair(int argc, char** argv, MonoClass* klass)
{
    LoopbackParleyServer server;
    EchoSocket echo;
    MonoMethod* setup = mono_class_get_method_from_name(klass, "Setup", 2);
    if (!server.IsRunning() || setup == nullptr)
        return 1;
    int32_t port = echo.GetPort();
    void* arguments[2] = {MonoStringNew(server.GetAddress(ParleyRole::Game)), &port};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(setup, nullptr, arguments, &exception);
    if (exception != nullptr || result == nullptr ||
        !*static_cast<MonoBoolean*>(mono_object_unbox(result)))
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
