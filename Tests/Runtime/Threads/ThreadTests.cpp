/*
 * Runs real threads against Thread, Mutex and Semaphore, and checks the conversions
 * ComputeSchedulingPriority and SecondsToTimespec from tables. A thread's entry receives one void
 * pointer, usually to a local of the test, and leaves its findings there. The test reads them
 * after WaitForExit has joined the thread; that join orders the accesses to plain fields, so the
 * checks must follow it. LogCapture shows whether an operation reported anything.
 */
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Core/LogCapture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace
{
struct PriorityCase
{
    ThreadPriority priority;
    int minimum;
    int maximum;
    int starting;
    int expected;
};

// Below normal lies halfway between minimum and starting: 15 and 31 give 23, 15 and 20 give 17
// from 17.5. For 0 and -3 the result is -1, where rounding down would give -2. The cast values 3
// and -1 get the minimum, as kLowPriority does.
TEST(Thread, SchedulingPriorityTable)
{
    const PriorityCase cases[] = {
        {kLowPriority, 15, 47, 31, 15},
        {kBelowNormalPriority, 15, 47, 31, 23},
        {kBelowNormalPriority, 15, 47, 20, 17}, // integer division towards zero
        {kBelowNormalPriority, 0, 10, -3, -1},
        {kNormalPriority, 15, 47, 31, 31},
        {kHighPriority, 15, 47, 31, 47},
        {static_cast<ThreadPriority>(3), 15, 47, 31, 15},
        {static_cast<ThreadPriority>(-1), 15, 47, 31, 15},
    };
    for (const PriorityCase& c : cases)
        EXPECT_EQ(ComputeSchedulingPriority(c.priority, c.minimum, c.maximum, c.starting),
                  c.expected)
            << c.priority;
}

struct TimespecCase
{
    double seconds;
    long wholeSeconds;
    long nanoseconds;
};

// Seconds round down so that the nanoseconds stay non-negative: -0.5 becomes -1 s plus 500000000
// ns. For 1.0000004 the result is 0 ns and not 400, so a fraction below a microsecond is dropped.
TEST(Thread, SecondsToTimespec)
{
    const TimespecCase cases[] = {
        {0.0015, 0, 1500000}, {-0.5, -1, 500000000}, {2.0, 2, 0},
        {0.2, 0, 200000000},  {1.0000004, 1, 0},     {0.0, 0, 0},
    };
    for (const TimespecCase& c : cases)
    {
        const timespec result = SecondsToTimespec(c.seconds);
        EXPECT_EQ(result.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(result.tv_nsec, c.nanoseconds) << c.seconds;
    }
}

void* ReturnUserData(void* userData)
{
    return userData;
}

TEST(Thread, RunsTheEntryAndJoins)
{
    std::atomic<int> value{0};
    Thread thread;
    thread.Run(
        [](void* data) -> void*
        {
            static_cast<std::atomic<int>*>(data)->store(7);
            return nullptr;
        },
        &value, 64 * 1024);
    // Passing false joins without asking the thread to quit; the entry ends by itself.
    thread.WaitForExit(false);
    EXPECT_EQ(value.load(), 7);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, NameReachesTheSystem)
{
    // The entry passes 32 as the size of this buffer, so the two must change together.
    char name[32] = {};
    Thread thread;
    // Set before Run and read back by the thread itself, so the name has to reach the system
    // thread and not just the Thread object.
    thread.SetName("VektuWorker");
    thread.Run(
        [](void* data) -> void*
        {
            pthread_getname_np(pthread_self(), static_cast<char*>(data), 32);
            return nullptr;
        },
        name);
    thread.WaitForExit(false);
    EXPECT_STREQ(name, "VektuWorker");
}

// Before Run there is no system thread to change, so the value can only be recorded. The second
// SetPriority may come after the entry has already returned, and that must not log an error
// either.
TEST(Thread, PriorityBeforeRunIsRecordedAndAppliedWithoutErrors)
{
    LogCapture capture;
    Thread thread;
    thread.SetPriority(kBelowNormalPriority);
    EXPECT_EQ(thread.GetPriority(), kBelowNormalPriority);
    thread.Run(ReturnUserData, nullptr);
    thread.SetPriority(kBelowNormalPriority);
    thread.WaitForExit(false);
    EXPECT_EQ(thread.GetPriority(), kBelowNormalPriority);
    EXPECT_TRUE(capture.Messages().empty());
}

TEST(Thread, WaitForExitOnANeverStartedThreadLogsNothing)
{
    LogCapture capture;
    Thread thread;
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(capture.Messages().empty());
}

void* LoopUntilQuit(void* data)
{
    Thread* self = static_cast<Thread*>(data);
    while (!self->IsQuitSignaled())
        Thread::Sleep(0.001);
    return nullptr;
}

// The entry loops until quit is signalled, so IsRunning cannot be false early, and a WaitForExit
// that failed to signal would hang the test.
TEST(Thread, WaitForExitSignalsQuit)
{
    Thread thread;
    thread.Run(LoopUntilQuit, &thread);
    EXPECT_TRUE(thread.IsRunning());
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
}

struct Worker
{
    Thread thread;
    // Points outside the Worker, so the flag can still be read after the Worker is freed.
    std::atomic<bool>* finished;
};

void* PollOwnThreadUntilQuit(void* data)
{
    Worker* worker = static_cast<Worker*>(data);
    // Reads the owner's Thread on every turn: were the owner freed first, this would read freed
    // memory.
    while (!worker->thread.IsQuitSignaled())
        Thread::Sleep(0.001);
    worker->finished->store(true);
    return nullptr;
}

// Nothing calls WaitForExit here, so destroying the Thread has to signal quit and join. finished
// is sure to be true right after reset() only because of that join.
TEST(Thread, DestroyingARunningThreadReportsAndJoins)
{
    LogCapture capture;
    std::atomic<bool> finished{false};
    auto worker = std::make_unique<Worker>();
    worker->finished = &finished;
    worker->thread.Run(PollOwnThreadUntilQuit, worker.get());
    worker.reset();
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(capture.Contains("***Thread was not cleaned up!***"));
}

TEST(Thread, CurrentThreadIdentity)
{
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(Thread::mainThreadId));
    Thread::ThreadID worker{};
    // Starts as true, so the check below fails if the entry never ran.
    bool workerIsMain = true;
    struct Probe
    {
        Thread::ThreadID* id;
        bool* isMain;
    } probe{&worker, &workerIsMain};
    Thread thread;
    thread.Run(
        [](void* data) -> void*
        {
            Probe* p = static_cast<Probe*>(data);
            *p->id = Thread::GetCurrentThreadID();
            *p->isMain = Thread::EqualsCurrentThreadID(Thread::mainThreadId);
            return nullptr;
        },
        &probe);
    thread.WaitForExit(false);
    EXPECT_FALSE(workerIsMain);
    EXPECT_FALSE(Thread::EqualsCurrentThreadID(worker));
}

// The same questions are put to the owner and to a second thread, because the answers differ: the
// owner's TryLock succeeds again and its IsLocked says false. The probe starts with the opposite
// of the expected values, so an entry that never ran fails the test.
TEST(Mutex, IsRecursiveAndIsLockedAnswersForOtherThreads)
{
    Mutex mutex;
    EXPECT_FALSE(mutex.IsLocked());
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    EXPECT_FALSE(mutex.IsLocked()); // the owner of a recursive lock sees false

    struct Probe
    {
        Mutex* mutex;
        bool isLocked;
        bool tryLock;
    } probe{&mutex, false, true};
    Thread thread;
    thread.Run(
        [](void* data) -> void*
        {
            Probe* p = static_cast<Probe*>(data);
            p->isLocked = p->mutex->IsLocked();
            p->tryLock = p->mutex->TryLock();
            return nullptr;
        },
        &probe);
    thread.WaitForExit(false);
    EXPECT_TRUE(probe.isLocked);
    EXPECT_FALSE(probe.tryLock);

    // One Unlock for Lock and one for the successful TryLock; after the first the mutex is still
    // held.
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_FALSE(mutex.IsLocked());
    EXPECT_TRUE(mutex.TryLock()); // IsLocked left it free
    mutex.Unlock();
}

// Four threads add 20000 each to a plain int, and the total is exactly 80000 only if no two
// increments overlap.
TEST(Mutex, SerialisesIncrements)
{
    struct Shared
    {
        Mutex mutex;
        int counter = 0;
    } shared;
    auto increment = [](void* data) -> void*
    {
        Shared* s = static_cast<Shared*>(data);
        for (int i = 0; i < 20000; ++i)
        {
            // Taken anew on each turn, so the threads compete for the mutex at every increment.
            Mutex::AutoLock lock(s->mutex);
            ++s->counter;
        }
        return nullptr;
    };
    Thread threads[4];
    for (Thread& thread : threads)
        thread.Run(increment, &shared);
    for (Thread& thread : threads)
        thread.WaitForExit(false);
    EXPECT_EQ(shared.counter, 80000);
}

// Each request is answered before the next one is sent, so handled equals i after turn i. A wait
// that returned without its signal could put the count ahead.
TEST(Semaphore, SignalsWakeWaitersOncePerSignal)
{
    struct Shared
    {
        Semaphore requests;
        Semaphore replies;
        std::atomic<int> handled{0};
    } shared;
    Thread thread;
    thread.Run(
        [](void* data) -> void*
        {
            Shared* s = static_cast<Shared*>(data);
            for (int i = 0; i < 3; ++i)
            {
                s->requests.WaitForSignal();
                s->handled.fetch_add(1);
                s->replies.Signal();
            }
            return nullptr;
        },
        &shared);
    for (int i = 1; i <= 3; ++i)
    {
        shared.requests.Signal();
        shared.replies.WaitForSignal();
        EXPECT_EQ(shared.handled.load(), i);
    }
    thread.WaitForExit(false);
}

// Nobody is waiting when the signals are given. The test passes by getting past both waits; there
// is no value to compare.
TEST(Semaphore, CountsSignalsGivenBeforeTheWait)
{
    Semaphore semaphore(5);
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();
    SUCCEED();
}
} // namespace
