// The job scheduler's cost per empty job, and a parallel loop of 10,000 small jobs on every
// processor (one worker fewer than the processors, plus the waiting thread) against one thread
// (no workers: every job runs inside SubmitJob). The loop's jobs take about 2 or 20 microseconds
// (the second argument: rounds of arithmetic per job). For reference, the same loop split
// evenly over as many plain threads, started for each round, shows what the processors give
// at the time of the run (other programs share them).

#include "Bench/Support/BenchmarkMain.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Threads/JobScheduler.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
const int kParallelJobs = 10000;

int AllWorkers()
{
    return systeminfo::GetProcessorCount() - 1;
}

void* EmptyJob(void*)
{
    return nullptr;
}

struct Slot
{
    uint32_t value;
    int rounds;
};

// Arithmetic on the job's own slot.
void* SmallJob(void* argument)
{
    Slot* slot = static_cast<Slot*>(argument);
    uint32_t value = slot->value;
    for (int i = 0; i < slot->rounds; ++i)
        value = value * 1664525u + 1013904223u;
    slot->value = value;
    return nullptr;
}

void RunGroup(JobScheduler& scheduler, int jobs, JobScheduler::JobFunction function, Slot* slots)
{
    const int group = scheduler.BeginGroup(1);
    for (int i = 0; i < jobs; ++i)
        scheduler.SubmitJob(group, function, slots != nullptr ? slots + i : nullptr, nullptr);
    scheduler.WaitForGroup(group);
}

void EmptyJobs(benchmark::State& state)
{
    JobScheduler scheduler(static_cast<int>(state.range(0)), 4, -1);
    const int jobs = 1000;
    for (auto _ : state)
        RunGroup(scheduler, jobs, EmptyJob, nullptr);
    state.SetItemsProcessed(state.iterations() * jobs);
}

void ParallelLoop(benchmark::State& state)
{
    JobScheduler scheduler(static_cast<int>(state.range(0)), 4, -1);
    std::vector<Slot> slots(kParallelJobs, Slot{1, static_cast<int>(state.range(1))});
    for (auto _ : state)
    {
        RunGroup(scheduler, kParallelJobs, SmallJob, slots.data());
        benchmark::DoNotOptimize(slots.data());
    }
    state.SetItemsProcessed(state.iterations() * kParallelJobs);
}
void ParallelLoopOnPlainThreads(benchmark::State& state)
{
    const int threadCount = AllWorkers() + 1;
    std::vector<Slot> slots(kParallelJobs, Slot{1, static_cast<int>(state.range(0))});
    for (auto _ : state)
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back(
                [&slots, t, threadCount]
                {
                    for (int i = t; i < kParallelJobs; i += threadCount)
                        SmallJob(&slots[static_cast<size_t>(i)]);
                });
        for (std::thread& thread : threads)
            thread.join();
        benchmark::DoNotOptimize(slots.data());
    }
    state.SetItemsProcessed(state.iterations() * kParallelJobs);
}
} // namespace

BENCHMARK(EmptyJobs)->Arg(0)->Arg(AllWorkers())->UseRealTime();
BENCHMARK(ParallelLoop)
    ->ArgsProduct({{0, AllWorkers()}, {2000, 20000}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ParallelLoopOnPlainThreads)
    ->Arg(2000)
    ->Arg(20000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

VEKTU_BENCHMARK_MAIN()
