// A social callback delivered to a static script method, beside the same method called by name:
// - BM_GameCenterCallback_Queue: kCallsPerIteration callbacks pushed from a worker thread (not
//   timed), then delivered by ExecuteGameCenterCallbacks, one per call as at each frame's end.
// - BM_GameCenterCallback_DirectInvoke: the same method called by name on the main thread as
//   many times.
// Both look the method up by name and call it with one int; the ratio is the queue's cost.

#include "Bench/Support/ScriptBenchStart.h"
#include "PlatformDependent/zIzedoRadiru/GameCenter.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>

namespace
{
const int kCallsPerIteration = 1000;
// A callback method that finds no caller waiting and returns.
const char kMethod[] = "TriggerResetAchievementCallback";

MonoClass* PlatformClass()
{
    MonoClass* klass = GetMonoManager().GetCommonClasses().gameCenterPlatform;
    if (klass == nullptr)
        std::abort();
    return klass;
}

void PushFromWorker()
{
    std::thread worker(
        []
        {
            for (int i = 0; i < kCallsPerIteration; ++i)
                iphone::TriggerCallbackOnMainThread(kMethod, 1);
        });
    worker.join();
}

void BM_GameCenterCallbackQueue(benchmark::State& state)
{
    PlatformClass();
    for (auto _ : state)
    {
        state.PauseTiming();
        PushFromWorker();
        state.ResumeTiming();
        for (int i = 0; i < kCallsPerIteration; ++i)
            iphone::ExecuteGameCenterCallbacks();
    }
    benchmark::DoNotOptimize(iphone::s_callbackQueue.size());
}

void BM_GameCenterCallbackDirectInvoke(benchmark::State& state)
{
    MonoClass* klass = PlatformClass();
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerIteration; ++i)
        {
            int32_t argument = 1;
            void* arguments[] = {&argument};
            CallStaticMonoMethod(klass, kMethod, arguments);
        }
    }
    benchmark::DoNotOptimize(klass);
}

BENCHMARK(BM_GameCenterCallbackQueue)
    ->Name("BM_GameCenterCallback_Queue")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameCenterCallbackDirectInvoke)
    ->Name("BM_GameCenterCallback_DirectInvoke")
    ->Unit(benchmark::kMicrosecond);
} // namespace

VEKTU_SCRIPT_BENCHMARK_MAIN()
