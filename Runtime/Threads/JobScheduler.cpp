#include "Runtime/Threads/JobScheduler.h"

#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <new>
#include <sched.h>

Mutex JobScheduler::ms_Mutex;
Semaphore JobScheduler::ms_SemJobAdded;

namespace
{
JobScheduler* gJobScheduler = nullptr;

// Waking a thread asleep on a semaphore costs tens of microseconds, more than a small job. A
// thread about to sleep first watches for what it waits for about that long (a round of the
// spin is some 20 ns here).
const int kSpinRounds = 1000;
// Tries of ms_Mutex before the processor is given away, and the most pauses between two tries.
const int kLockTries = 16;
const int kMaxPausesBetweenTries = 64;

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

template <class Condition>
bool SpinUntil(Condition condition, int rounds = kSpinRounds)
{
    for (int round = 0; round < rounds; ++round)
    {
        if (condition())
            return true;
        Pause();
    }
    return false;
}

// Holds ms_Mutex for a scope. It is held for a few list operations at a time, by up to every
// processor at once. A contended Lock would sleep, and once one thread sleeps on it every unlock
// becomes a system call to wake it, so all threads queue behind each other. The scheduler
// therefore only tries the lock, waiting twice as long after each failed try (so that the
// threads that queue leave the lock to its holder), and gives its processor away between rounds
// of tries, so that a holder that was preempted gets to finish.
class SpinningLock
{
public:
    explicit SpinningLock(Mutex& mutex)
        : m_Mutex(mutex)
    {
        Acquire(mutex);
    }
    ~SpinningLock() { m_Mutex.Unlock(); }
    SpinningLock(const SpinningLock&) = delete;
    SpinningLock& operator=(const SpinningLock&) = delete;

    static void Acquire(Mutex& mutex)
    {
        for (int tries = 1, pauses = 1; !mutex.TryLock(); ++tries, pauses *= 2)
        {
            if (tries == kLockTries)
            {
                sched_yield();
                tries = 0;
                pauses = 1;
            }
            for (int i = 0; i < std::min(pauses, kMaxPausesBetweenTries); ++i)
                Pause();
        }
    }

private:
    Mutex& m_Mutex;
};
} // namespace

struct JobScheduler::JobInfo
{
    JobInfo* previous;
    JobInfo* next;
    JobFunction function;
    void* argument;
    void* volatile* result;
    int value;
    JobGroup* group;
    int number;
};

// A circular list with a sentinel: the jobs of one group in one state, oldest first.
struct JobScheduler::JobList
{
    JobList() { sentinel.previous = sentinel.next = &sentinel; }
    JobList(const JobList&) = delete;
    JobList& operator=(const JobList&) = delete;

    bool empty() const { return sentinel.next == &sentinel; }
    JobInfo* front() const { return sentinel.next; }
    void push_back(JobInfo* job)
    {
        job->previous = sentinel.previous;
        job->next = &sentinel;
        sentinel.previous->next = job;
        sentinel.previous = job;
    }
    static void unlink(JobInfo* job)
    {
        job->previous->next = job->next;
        job->next->previous = job->previous;
        job->previous = job->next = job;
    }

    JobInfo sentinel{};
};

struct JobScheduler::JobGroup
{
    bool free = true;
    Priority priority = 0;
    JobList pending;
    JobList active;
    // Jobs in the active list; written under ms_Mutex, read without it by a spinning waiter.
    std::atomic<int> activeJobCount{0};
    // Signalled when the last active job finishes while the waiter sleeps.
    Semaphore finished;
    // The waiter sleeps on finished and no job has signalled it yet (under ms_Mutex).
    bool waiterAsleep = false;

    void MakeActive(JobInfo* job)
    {
        JobList::unlink(job);
        active.push_back(job);
        activeJobCount.store(activeJobCount.load(std::memory_order_relaxed) + 1,
                             std::memory_order_relaxed);
    }
    void Finish(JobInfo* job)
    {
        JobList::unlink(job);
        activeJobCount.store(activeJobCount.load(std::memory_order_relaxed) - 1,
                             std::memory_order_relaxed);
    }
};

JobScheduler::JobScheduler(int workerCount, unsigned long groupCount, int firstProcessor)
    : m_Groups(new JobGroup[groupCount])
    , m_GroupCount(groupCount)
    , m_WorkerCount(workerCount > 0 ? workerCount : 0)
    , m_Threads(nullptr)
    , m_JobCounter(0)
    , m_Quit(false)
    , m_PendingJobCount(0)
    , m_IdleWorkerCount(0)
    , m_SpareRecords(nullptr)
    , m_SpareRecordCount(0)
{
    if (m_WorkerCount == 0)
        return;
    m_Threads = new Thread[m_WorkerCount];
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Threads[i].SetName("VektuWorker");
        m_Threads[i].Run(WorkLoop, this, 0, firstProcessor < 0 ? -1 : firstProcessor + i);
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount > 0)
    {
        // Only the sleeping workers need a signal: the others see the flag before they sleep.
        // Signalling every worker would leave counts in the shared semaphore for the next
        // scheduler's workers.
        int sleeping;
        {
            SpinningLock lock(ms_Mutex);
            m_Quit.store(true, std::memory_order_seq_cst);
            sleeping = m_IdleWorkerCount;
            m_IdleWorkerCount = 0;
        }
        for (int i = 0; i < sleeping; ++i)
            ms_SemJobAdded.Signal();
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Threads[i].WaitForExit(true);
        delete[] m_Threads;
    }
    for (unsigned long i = 0; i < m_GroupCount; ++i)
        for (JobList* list : {&m_Groups[i].pending, &m_Groups[i].active})
            while (!list->empty())
            {
                JobInfo* job = list->front();
                JobList::unlink(job);
                delete job;
            }
    while (JobInfo* job = TakeSpareRecord())
        delete job;
    delete[] m_Groups;
}

int JobScheduler::BeginGroup(Priority priority)
{
    SpinningLock lock(ms_Mutex);
    for (unsigned long i = 0; i < m_GroupCount; ++i)
    {
        if (!m_Groups[i].free)
            continue;
        m_Groups[i].priority = priority;
        m_Groups[i].free = false;
        return static_cast<int>(i);
    }
    ErrorString("JobScheduler: too many job groups");
    return -1;
}

bool JobScheduler::SubmitJob(unsigned long group, JobFunction function, void* argument,
                             void* volatile* result, int value)
{
    if (m_WorkerCount == 0)
    {
        void* returned = function(argument);
        if (result != nullptr)
            *result = returned;
        return true;
    }
    if (group >= m_GroupCount)
    {
        ErrorString("Invalid job group ID");
        return false;
    }
    // A kept record needs no allocation; a new one is allocated without the lock held.
    JobInfo* job;
    bool wakeWorker = false;
    {
        SpinningLock lock(ms_Mutex);
        if ((job = TakeSpareRecord()) != nullptr)
            wakeWorker = QueueJob(job, m_Groups[group], function, argument, result, value);
    }
    if (job == nullptr)
    {
        if ((job = new (std::nothrow) JobInfo) == nullptr)
            return false;
        SpinningLock lock(ms_Mutex);
        wakeWorker = QueueJob(job, m_Groups[group], function, argument, result, value);
    }
    if (wakeWorker)
        ms_SemJobAdded.Signal();
    return true;
}

bool JobScheduler::QueueJob(JobInfo* job, JobGroup& group, JobFunction function, void* argument,
                            void* volatile* result, int value)
{
    job->function = function;
    job->argument = argument;
    job->result = result;
    job->value = value;
    job->group = &group;
    job->number = m_JobCounter;
    m_JobCounter = static_cast<int>(static_cast<unsigned>(m_JobCounter) + 1);
    group.pending.push_back(job);
    m_PendingJobCount.store(m_PendingJobCount.load(std::memory_order_relaxed) + 1,
                            std::memory_order_relaxed);
    if (m_IdleWorkerCount == 0)
        return false;
    --m_IdleWorkerCount;
    return true;
}

JobScheduler::JobInfo* JobScheduler::TakeSpareRecord()
{
    JobInfo* job = m_SpareRecords;
    if (job != nullptr)
    {
        m_SpareRecords = job->next;
        --m_SpareRecordCount;
    }
    return job;
}

JobScheduler::JobInfo* JobScheduler::KeepSpareRecord(JobInfo* job)
{
    if (m_SpareRecordCount >= kMaxSpareRecords)
        return job;
    job->next = m_SpareRecords;
    m_SpareRecords = job;
    ++m_SpareRecordCount;
    return nullptr;
}

JobScheduler::JobInfo* JobScheduler::TakePending(JobGroup& group)
{
    JobInfo* job = group.pending.front();
    group.MakeActive(job);
    m_PendingJobCount.store(m_PendingJobCount.load(std::memory_order_relaxed) - 1,
                            std::memory_order_relaxed);
    return job;
}

JobScheduler::JobInfo* JobScheduler::FetchNextJob()
{
    JobInfo* chosen = nullptr;
    for (unsigned long i = 0; i < m_GroupCount; ++i)
    {
        const JobGroup& group = m_Groups[i];
        if (group.pending.empty())
            continue;
        JobInfo* candidate = group.pending.front();
        // Job numbers may wrap: their signed difference orders them.
        if (chosen == nullptr || group.priority > chosen->group->priority ||
            (group.priority == chosen->group->priority &&
             static_cast<int>(static_cast<unsigned>(candidate->number) -
                              static_cast<unsigned>(chosen->number)) < 0))
            chosen = candidate;
    }
    return chosen != nullptr ? TakePending(*chosen->group) : nullptr;
}

JobScheduler::JobInfo* JobScheduler::ProcessJob(JobInfo* job, bool fetchNext)
{
    void* returned = job->function(job->argument);
    if (job->result != nullptr)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        *job->result = returned;
    }
    JobGroup& group = *job->group;
    bool wakeWaiter;
    JobInfo* next = nullptr;
    {
        SpinningLock lock(ms_Mutex);
        group.Finish(job);
        wakeWaiter = group.waiterAsleep && group.active.empty();
        if (wakeWaiter)
            group.waiterAsleep = false;
        if (fetchNext && !m_Quit.load(std::memory_order_relaxed))
            next = FetchNextJob();
        job = KeepSpareRecord(job);
    }
    if (wakeWaiter)
        group.finished.Signal();
    delete job;
    return next;
}

bool JobScheduler::SpinUntilWorkOrQuit() const
{
    return SpinUntil(
        [this]
        {
            return m_PendingJobCount.load(std::memory_order_relaxed) > 0 ||
                   m_Quit.load(std::memory_order_relaxed);
        });
}

bool JobScheduler::BecomeIdle()
{
    SpinningLock lock(ms_Mutex);
    if (m_PendingJobCount.load(std::memory_order_relaxed) > 0 ||
        m_Quit.load(std::memory_order_relaxed))
        return false;
    ++m_IdleWorkerCount;
    return true;
}

// Jobs run back to back while any are pending; the quit flag is checked between jobs, so jobs
// still queued at shut-down stay queued.
void* JobScheduler::WorkLoop(void* data)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(data);
    while (!scheduler->m_Quit.load(std::memory_order_acquire))
    {
        JobInfo* job;
        {
            SpinningLock lock(ms_Mutex);
            job = scheduler->FetchNextJob();
        }
        if (job == nullptr)
        {
            if (!scheduler->SpinUntilWorkOrQuit() && scheduler->BecomeIdle())
                ms_SemJobAdded.WaitForSignal();
            continue;
        }
        while (job != nullptr)
            job = scheduler->ProcessJob(job, true);
    }
    return nullptr;
}

void JobScheduler::WaitForGroup(unsigned long groupIndex)
{
    if (groupIndex >= m_GroupCount)
    {
        ErrorString("Invalid job group ID");
        return;
    }
    JobGroup& group = m_Groups[groupIndex];
    SpinningLock lock(ms_Mutex);
    if (m_WorkerCount > 0)
    {
        while (!group.pending.empty())
        {
            JobInfo* job = TakePending(group);
            ms_Mutex.Unlock();
            ProcessJob(job, false);
            SpinningLock::Acquire(ms_Mutex);
        }
        while (!group.active.empty())
        {
            ms_Mutex.Unlock();
            const bool finished = SpinUntil(
                [&group] { return group.activeJobCount.load(std::memory_order_relaxed) == 0; });
            SpinningLock::Acquire(ms_Mutex);
            if (finished || group.active.empty())
                continue;
            group.waiterAsleep = true;
            ms_Mutex.Unlock();
            group.finished.WaitForSignal();
            SpinningLock::Acquire(ms_Mutex);
        }
    }
    group.free = true;
}

void CreateJobScheduler()
{
    gJobScheduler = new JobScheduler(systeminfo::GetProcessorCount() - 1, 4, -1);
}

void DestroyJobScheduler()
{
    delete gJobScheduler;
    gJobScheduler = nullptr;
}

JobScheduler* GetJobScheduler()
{
    return gJobScheduler;
}
