/*
 * Drives JobScheduler from outside: groups are opened with BeginGroup, filled through SubmitJob
 * and closed by WaitForGroup, and the tests check where, when and in which order the jobs ran.
 * Small job functions carry the evidence: RecordJob notes order and thread in a Journal, Tally
 * counts finished jobs under a deadline, and Identity sends its argument back through the result
 * slot. Where queue order matters, ClosedGate parks the only worker while jobs pile up behind it,
 * and Open lets it go on. Job arguments are raw pointers, mostly to locals, so a test must wait
 * for its jobs or destroy the scheduler before those locals die.
 */
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Core/LogCapture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Returns the argument as the job's result, so the value found in a result slot tells which job
// wrote it.
void* Identity(void* argument)
{
    return argument;
}

void* Nothing(void*)
{
    return nullptr;
}

// Packs an integer into a pointer-sized argument or result. The pointer is only compared, never
// dereferenced.
void* Value(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// Records the order in which jobs ran and on which thread.
struct Journal
{
    std::mutex mutex;
    std::vector<int> order;
    std::vector<Thread::ThreadID> threads;
    // Signalled once per recorded job, so a test can wait for a worker's jobs without calling
    // WaitForGroup.
    Semaphore ran;

    void Record(int id)
    {
        {
            // Both vectors grow under one lock, so the same index in order and threads describes
            // the same job.
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(id);
            threads.push_back(Thread::GetCurrentThreadID());
        }
        // Signalled after the entry is complete and the lock released: a thread that has taken one
        // signal per job may read the vectors without the mutex.
        ran.Signal();
    }
};

struct JournalEntry
{
    Journal* journal;
    int id;
};

// Job form of Journal::Record. Only a pointer is queued, so the entry and its journal must outlive
// the job.
void* RecordJob(void* argument)
{
    JournalEntry* entry = static_cast<JournalEntry*>(argument);
    entry->journal->Record(entry->id);
    return nullptr;
}

// Counts finished jobs; a test waits for a count with a deadline, so a job that is never run
// fails the test instead of hanging it.
struct Tally
{
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    static void* Job(void* argument)
    {
        Tally* tally = static_cast<Tally*>(argument);
        std::lock_guard<std::mutex> lock(tally->mutex);
        ++tally->count;
        // Notified with the mutex still held, so a waiter cannot leave WaitFor and go on to
        // destroy the Tally before notify_all has returned.
        tally->changed.notify_all();
        return nullptr;
    }
    // The predicate is tested before sleeping too, so jobs that finished before the call count and
    // spurious wake-ups do no harm. Returns false if count is still below expected after 30
    // seconds; a higher count is accepted.
    bool WaitFor(int expected)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return count >= expected; });
    }
};

// A job that holds its worker until released, so that later jobs stay queued.
struct Gate
{
    Semaphore entered;
    Semaphore release;
};

// Signals entered before it blocks, so whoever has waited for entered knows that the thread
// running this job is occupied until release is signalled.
void* GateJob(void* argument)
{
    Gate* gate = static_cast<Gate*>(argument);
    gate->entered.Signal();
    gate->release.WaitForSignal();
    return nullptr;
}

// Blocks the only worker of a scheduler inside its own group until Open().
class ClosedGate
{
public:
    // Returns only once the worker is inside GateJob, so jobs submitted afterwards find no idle
    // worker. The scheduler needs exactly one worker: with none, GateJob would run inside
    // SubmitJob and block the caller, and with more, the others would take the later jobs.
    explicit ClosedGate(JobScheduler& scheduler)
        : m_Scheduler(scheduler)
        , m_Group(scheduler.BeginGroup(1))
    {
        m_Scheduler.SubmitJob(m_Group, GateJob, &m_Gate, nullptr);
        m_Gate.entered.WaitForSignal();
    }
    // The wait after the signal makes sure that GateJob has finished with m_Gate before this
    // object can be destroyed, and it frees the group.
    void Open()
    {
        m_Gate.release.Signal();
        m_Scheduler.WaitForGroup(m_Group);
    }

private:
    JobScheduler& m_Scheduler;
    int m_Group;
    // The running job holds a pointer to this member, so Open must be called before the ClosedGate
    // goes out of scope.
    Gate m_Gate;
};

// With zero workers SubmitJob runs the job on the calling thread, so the journal and the result
// can be checked without waiting.
TEST(JobScheduler, WithoutWorkersJobsRunInsideSubmit)
{
    JobScheduler scheduler(0, 4, -1);
    EXPECT_EQ(scheduler.GetWorkerCount(), 0);
    int groups[4];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(groups[i] = scheduler.BeginGroup(1), i);

    void* volatile result = nullptr;
    Journal journal;
    JournalEntry entry{&journal, 1};
    EXPECT_TRUE(scheduler.SubmitJob(groups[2], RecordJob, &entry, nullptr));
    EXPECT_TRUE(scheduler.SubmitJob(groups[2], Identity, Value(42), &result));
    ASSERT_EQ(journal.order.size(), 1u); // ran before SubmitJob returned
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(journal.threads[0]));
    EXPECT_EQ(result, Value(42));
    // Without workers even an id that names no group is accepted. GroupAndJobErrors shows the same
    // id refused when there are workers.
    EXPECT_TRUE(scheduler.SubmitJob(static_cast<unsigned long>(-1), Nothing, nullptr, nullptr));

    // Groups 0, 1 and 3 are still taken, so the wait makes 2 the only free id and BeginGroup has
    // to return it.
    scheduler.WaitForGroup(groups[2]);
    EXPECT_EQ(scheduler.BeginGroup(1), 2);
}

// Errors show up in the log and in return values. A fifth BeginGroup on four slots gives -1, with
// or without workers. SubmitJob's refusal of a bad id is checked with workers only, since a
// scheduler without them runs the job anyway.
TEST(JobScheduler, GroupAndJobErrors)
{
    for (int workers : {0, 2})
    {
        LogCapture capture;
        JobScheduler scheduler(workers, 4, -1);
        for (int i = 0; i < 4; ++i)
            scheduler.BeginGroup(1);
        EXPECT_EQ(scheduler.BeginGroup(1), -1) << workers;
        EXPECT_TRUE(capture.Contains("JobScheduler: too many job groups")) << workers;

        // Four groups have ids 0 to 3, so 4 is the first invalid one.
        scheduler.WaitForGroup(4);
        EXPECT_TRUE(capture.Contains("Invalid job group ID")) << workers;
        for (int i = 0; i < 4; ++i)
            scheduler.WaitForGroup(i);
    }
    LogCapture capture;
    JobScheduler scheduler(2, 4, -1);
    bool ran = false;
    EXPECT_FALSE(scheduler.SubmitJob(
        static_cast<unsigned long>(-1),
        [](void* flag) -> void*
        {
            *static_cast<bool*>(flag) = true;
            return nullptr;
        },
        &ran, nullptr));
    EXPECT_TRUE(capture.Contains("Invalid job group ID"));
    EXPECT_FALSE(ran);
}

// The name is checked twice: as stored in the Thread objects, and as the system reports it to a
// job through pthread_getname_np. The allocator size is read inside the job as well, so it is the
// figure a worker sees: 0x20000 is 131072 bytes.
TEST(JobScheduler, WorkersAreNamedAndHaveTemporaryAllocators)
{
    JobScheduler scheduler(3, 4, -1);
    // Stops the test on a mismatch, because the loop below indexes three workers.
    ASSERT_EQ(scheduler.GetWorkerCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(scheduler.GetWorkers()[i].GetName(), "VektuWorker");

    struct Probe
    {
        char name[32];
        size_t tempReserved;
    } probe{};
    const int group = scheduler.BeginGroup(1);
    Semaphore done;
    struct Arguments
    {
        Probe* probe;
        Semaphore* done;
    } arguments{&probe, &done};
    scheduler.SubmitJob(
        group,
        [](void* data) -> void*
        {
            Arguments* a = static_cast<Arguments*>(data);
            pthread_getname_np(pthread_self(), a->probe->name, sizeof(a->probe->name));
            a->probe->tempReserved =
                GetMemoryManager().GetAllocator(kMemDefaultTemp)->GetReservedSizeTotal();
            // Comes after both probe fields are written, so the test thread finds them complete
            // once its wait returns.
            a->done->Signal();
            return nullptr;
        },
        &arguments, nullptr);
    done.WaitForSignal(); // a worker ran it: this thread has not waited for the group yet
    scheduler.WaitForGroup(group);
    EXPECT_STREQ(probe.name, "VektuWorker");
    EXPECT_EQ(probe.tempReserved, 0x20000u);
}

// Job i returns i + 1 and not i, so that no valid result equals the nullptr the slots start with.
// A slot that is still null after WaitForGroup is then a result that was not published in time.
TEST(JobScheduler, EveryResultIsPublishedWhenTheWaitReturns)
{
    JobScheduler scheduler(3, 4, -1);
    for (int round = 0; round < 3; ++round)
    {
        const int group = scheduler.BeginGroup(1);
        EXPECT_EQ(group, 0); // the group was freed by the last wait
        // Sized once and not resized while jobs are pending, because each job holds the address of
        // its slot.
        std::vector<void*> results(2000, nullptr);
        for (size_t i = 0; i < results.size(); ++i)
            ASSERT_TRUE(scheduler.SubmitJob(group, Identity, Value(static_cast<intptr_t>(i + 1)),
                                            reinterpret_cast<void* volatile*>(&results[i])));
        scheduler.WaitForGroup(group);
        for (size_t i = 0; i < results.size(); ++i)
            ASSERT_EQ(results[i], Value(static_cast<intptr_t>(i + 1))) << i;
    }
}

// The worker is held while all three jobs are queued, so the order depends on the scheduler's
// choice alone. Job 1 is queued first but its group has priority 1, so it runs after jobs 2 and 3
// of the priority 2 group, which keep their own order: {2, 3, 1}.
TEST(JobScheduler, TheHigherPriorityGroupGoesFirst)
{
    JobScheduler scheduler(1, 4, -1);
    ClosedGate gate(scheduler);
    Journal journal;
    const int low = scheduler.BeginGroup(1);
    const int high = scheduler.BeginGroup(2);
    JournalEntry entries[] = {{&journal, 1}, {&journal, 2}, {&journal, 3}};
    scheduler.SubmitJob(low, RecordJob, &entries[0], nullptr);
    scheduler.SubmitJob(high, RecordJob, &entries[1], nullptr);
    scheduler.SubmitJob(high, RecordJob, &entries[2], nullptr);
    gate.Open();
    for (int i = 0; i < 3; ++i)
        journal.ran.WaitForSignal(); // let the worker run them all: a waiter would run its own
    scheduler.WaitForGroup(low);
    scheduler.WaitForGroup(high);
    EXPECT_EQ(journal.order, (std::vector<int>{2, 3, 1}));
}

// Submissions alternate between two groups of priority 1. Emptying one group before the other
// would give {2, 4, 1, 3} or {1, 3, 2, 4}; the expected {1, 2, 3, 4} shows that age counts across
// groups, whichever group was opened first.
TEST(JobScheduler, AtEqualPriorityTheOldestJobGoesFirst)
{
    JobScheduler scheduler(1, 4, -1);
    ClosedGate gate(scheduler);
    Journal journal;
    const int first = scheduler.BeginGroup(1);
    const int second = scheduler.BeginGroup(1);
    JournalEntry entries[] = {{&journal, 1}, {&journal, 2}, {&journal, 3}, {&journal, 4}};
    scheduler.SubmitJob(second, RecordJob, &entries[0], nullptr);
    scheduler.SubmitJob(first, RecordJob, &entries[1], nullptr);
    scheduler.SubmitJob(second, RecordJob, &entries[2], nullptr);
    scheduler.SubmitJob(first, RecordJob, &entries[3], nullptr);
    gate.Open();
    for (int i = 0; i < 4; ++i)
        journal.ran.WaitForSignal();
    scheduler.WaitForGroup(first);
    scheduler.WaitForGroup(second);
    EXPECT_EQ(journal.order, (std::vector<int>{1, 2, 3, 4}));
}

// The only worker sits in the gate, so WaitForGroup can return only if the calling thread runs the
// five jobs. The recorded thread ids confirm it.
TEST(JobScheduler, TheWaiterRunsItsPendingJobsItselfInOrder)
{
    JobScheduler scheduler(1, 4, -1);
    ClosedGate gate(scheduler);
    Journal journal;
    const int group = scheduler.BeginGroup(1);
    // Filled completely before the first submission: the jobs keep pointers to the entries, and a
    // later push_back could move them.
    std::vector<JournalEntry> entries;
    for (int i = 1; i <= 5; ++i)
        entries.push_back({&journal, i});
    for (JournalEntry& entry : entries)
        scheduler.SubmitJob(group, RecordJob, &entry, nullptr);
    scheduler.WaitForGroup(group); // returns though the only worker is still held
    EXPECT_EQ(journal.order, (std::vector<int>{1, 2, 3, 4, 5}));
    for (Thread::ThreadID thread : journal.threads)
        EXPECT_TRUE(Thread::EqualsCurrentThreadID(thread));
    // The gate's group still holds id 0, so the id just freed is the next one given out.
    EXPECT_EQ(scheduler.BeginGroup(1), group);
    scheduler.WaitForGroup(group);
    gate.Open();
}

// The test waits through the Tally and calls WaitForGroup only at the end, because a waiting
// thread would run the job itself and hide a worker that failed to wake.
TEST(JobScheduler, WorkersRunJobsWithoutAnyoneWaitingForTheGroup)
{
    // Idle workers first watch the queue, then sleep: the pauses let some rounds find them
    // asleep. Either way every job must be picked up by a worker alone.
    for (int workers : {1, 3})
    {
        JobScheduler scheduler(workers, 4, -1);
        Tally tally;
        const int group = scheduler.BeginGroup(1);
        for (int round = 1; round <= 200; ++round)
        {
            ASSERT_TRUE(scheduler.SubmitJob(group, Tally::Job, &tally, nullptr));
            ASSERT_TRUE(tally.WaitFor(round)) << workers << " workers, round " << round;
            if (round % 4 == 0)
                Thread::Sleep(0.0002);
        }
        scheduler.WaitForGroup(group);
    }
}

// Fifty jobs arrive while the worker cannot react to them, so a worker that ran one job and went
// to sleep would leave the rest. The count is checked before WaitForGroup, which would run any
// leftovers on this thread.
TEST(JobScheduler, ABusyWorkerTakesUpEveryJobQueuedMeanwhile)
{
    JobScheduler scheduler(1, 4, -1);
    ClosedGate gate(scheduler);
    Tally tally;
    const int group = scheduler.BeginGroup(1);
    for (int i = 0; i < 50; ++i)
        scheduler.SubmitJob(group, Tally::Job, &tally, nullptr);
    gate.Open();
    EXPECT_TRUE(tally.WaitFor(50));
    scheduler.WaitForGroup(group);
}

// Four threads submit 3000 jobs each to separate slots: thread 1 fills 3000 to 5999. The 12000
// results are distinct and non-null, so a lost job or a result in the wrong slot shows up in the
// last loop.
TEST(JobScheduler, SubmittersOnSeveralThreadsShareAGroup)
{
    JobScheduler scheduler(3, 4, -1);
    const int group = scheduler.BeginGroup(1);
    const int perThread = 3000;
    std::vector<void*> results(4 * perThread, nullptr);
    std::vector<std::thread> submitters;
    // t is captured by value because the loop changes it while the threads run. The rest is
    // captured by reference and outlives the joins below.
    for (int t = 0; t < 4; ++t)
        submitters.emplace_back(
            [&, t]
            {
                for (int i = t * perThread; i < (t + 1) * perThread; ++i)
                    ASSERT_TRUE(scheduler.SubmitJob(
                        group, Identity, Value(i + 1),
                        reinterpret_cast<void* volatile*>(&results[static_cast<size_t>(i)])));
            });
    // All submitters are joined first, so that no SubmitJob can come after WaitForGroup has freed
    // the group.
    for (std::thread& submitter : submitters)
        submitter.join();
    scheduler.WaitForGroup(group);
    for (size_t i = 0; i < results.size(); ++i)
        ASSERT_EQ(results[i], Value(static_cast<intptr_t>(i + 1))) << i;
}

struct QueuedAtShutdown
{
    JobScheduler* scheduler;
};

// Holds the worker until the destructor has asked it to quit, so the jobs behind stay queued.
void* HoldUntilShutdown(void* argument)
{
    const JobScheduler* scheduler = static_cast<QueuedAtShutdown*>(argument)->scheduler;
    // Worker 0 is the thread running this job when the scheduler has a single worker, so the job
    // waits for its own thread to be told to quit.
    while (!scheduler->GetWorkers()[0].IsQuitSignaled())
        Thread::Sleep(0.001);
    return nullptr;
}

// The holding job is the oldest at equal priority, so the worker takes it first and leaves it only
// after the quit signal. The three counting jobs are then still queued and must be dropped. There
// is no WaitForGroup here, since it would run them on this thread.
TEST(JobScheduler, DestructionFreesQueuedJobsWithoutRunningThem)
{
    JobScheduler* scheduler = new JobScheduler(1, 4, -1);
    QueuedAtShutdown hold{scheduler};
    const int holding = scheduler->BeginGroup(1);
    scheduler->SubmitJob(holding, HoldUntilShutdown, &hold, nullptr);
    const int queued = scheduler->BeginGroup(1);
    std::atomic<int> ran{0};
    for (int i = 0; i < 3; ++i)
        scheduler->SubmitJob(
            queued,
            [](void* counter) -> void*
            {
                static_cast<std::atomic<int>*>(counter)->fetch_add(1);
                return nullptr;
            },
            &ran, nullptr);
    delete scheduler; // the sanitizer build reports the queued records if they leak
    EXPECT_EQ(ran.load(), 0);
}

// The program's scheduler is null before CreateJobScheduler and again after DestroyJobScheduler,
// so the first check needs earlier tests to have left none behind. With 8 processors there are 7
// workers; with one there are none, and the jobs run inside SubmitJob.
TEST(JobScheduler, TheProgramSchedulerHasOneWorkerFewerThanTheProcessors)
{
    EXPECT_EQ(GetJobScheduler(), nullptr);
    CreateJobScheduler();
    JobScheduler* scheduler = GetJobScheduler();
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(scheduler->GetWorkerCount(), systeminfo::GetProcessorCount() - 1);
    EXPECT_EQ(scheduler->GetGroupCount(), 4u);
    for (int i = 0; i < scheduler->GetWorkerCount(); ++i)
        EXPECT_EQ(scheduler->GetWorkers()[i].GetProcessor(), -1);

    const int group = scheduler->BeginGroup(1);
    std::vector<void*> results(10000, nullptr);
    for (size_t i = 0; i < results.size(); ++i)
        scheduler->SubmitJob(group, Identity, Value(static_cast<intptr_t>(i)),
                             reinterpret_cast<void* volatile*>(&results[i]));
    scheduler->WaitForGroup(group);
    for (size_t i = 0; i < results.size(); ++i)
        ASSERT_EQ(results[i], Value(static_cast<intptr_t>(i)));
    DestroyJobScheduler();
    EXPECT_EQ(GetJobScheduler(), nullptr);
}

// The third constructor argument is the first worker's hint and the others count up from it: 2, 3
// and 4.
TEST(JobScheduler, WorkersGetConsecutiveProcessorHints)
{
    JobScheduler scheduler(3, 4, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scheduler.GetWorkers()[i].GetProcessor(), 2 + i);
}
} // namespace
