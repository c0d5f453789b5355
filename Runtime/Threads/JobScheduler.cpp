#include "Runtime/Threads/JobScheduler.h"

#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include <new>

Mutex JobScheduler::ms_Mutex;
Semaphore JobScheduler::ms_SemJobAdded;

namespace
{
JobScheduler* gJobScheduler = nullptr;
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
    // Signalled once for every job of the group that finishes.
    Semaphore finished;
};

JobScheduler::JobScheduler(int workerCount, unsigned long groupCount, int firstProcessor)
    : m_Groups(new JobGroup[groupCount])
    , m_GroupCount(groupCount)
    , m_WorkerCount(workerCount > 0 ? workerCount : 0)
    , m_Threads(nullptr)
    , m_JobCounter(0)
    , m_Quit(false)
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
        m_Quit.store(true, std::memory_order_seq_cst);
        for (int i = 0; i < m_WorkerCount; ++i)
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
    delete[] m_Groups;
}

int JobScheduler::BeginGroup(Priority priority)
{
    Mutex::AutoLock lock(ms_Mutex);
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
    JobInfo* job = new (std::nothrow) JobInfo;
    if (job == nullptr)
        return false;
    {
        Mutex::AutoLock lock(ms_Mutex);
        job->function = function;
        job->argument = argument;
        job->result = result;
        job->value = value;
        job->group = &m_Groups[group];
        job->number = m_JobCounter;
        m_JobCounter = static_cast<int>(static_cast<unsigned>(m_JobCounter) + 1);
        job->group->pending.push_back(job);
    }
    ms_SemJobAdded.Signal();
    return true;
}

JobScheduler::JobInfo* JobScheduler::FetchNextJob()
{
    Mutex::AutoLock lock(ms_Mutex);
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
    if (chosen != nullptr)
    {
        JobList::unlink(chosen);
        chosen->group->active.push_back(chosen);
    }
    return chosen;
}

void JobScheduler::ProcessJob(JobInfo* job)
{
    void* returned = job->function(job->argument);
    if (job->result != nullptr)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        *job->result = returned;
    }
    Mutex::AutoLock lock(ms_Mutex);
    JobList::unlink(job);
    job->group->finished.Signal();
    delete job;
}

void* JobScheduler::WorkLoop(void* data)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(data);
    while (!scheduler->m_Quit.load(std::memory_order_acquire))
    {
        if (JobInfo* job = scheduler->FetchNextJob())
            ProcessJob(job);
        ms_SemJobAdded.WaitForSignal();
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
    Mutex::AutoLock lock(ms_Mutex);
    if (m_WorkerCount > 0)
    {
        while (!group.pending.empty())
        {
            JobInfo* job = group.pending.front();
            JobList::unlink(job);
            group.active.push_back(job);
            ms_Mutex.Unlock();
            ProcessJob(job);
            ms_Mutex.Lock();
        }
        while (!group.active.empty())
        {
            ms_Mutex.Unlock();
            group.finished.WaitForSignal();
            ms_Mutex.Lock();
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
