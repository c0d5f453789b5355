#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

class Thread;

// A pool of worker threads that runs jobs (a function and its argument) submitted in groups.
// The thread that waits for a group runs the group's pending jobs itself, then waits for those
// the workers are running. Higher-priority groups go first; within one priority the oldest job
// runs first. With no workers every job runs at once inside SubmitJob. One recursive mutex and
// one semaphore, shared by all schedulers, guard and wake them: the program has one scheduler.
class JobScheduler
{
public:
    typedef int16_t Priority;
    typedef void* (*JobFunction)(void* argument);

    // Workers start at once, named "VektuWorker", with the system's default stack size. Each
    // gets the processor hint firstProcessor + its index, or -1 when firstProcessor is negative.
    JobScheduler(int workerCount, unsigned long groupCount, int firstProcessor);
    // Stops and joins the workers; jobs still queued are freed without running.
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // The index of a free group, now held with this priority; -1 (logged) when all are held.
    int BeginGroup(Priority priority);
    // Queues a job (with no workers, runs it). When result is not null the job's return value is
    // stored there once it has run. False when the group is invalid or the job cannot be
    // recorded; value is the caller's own and unused here.
    bool SubmitJob(unsigned long group, JobFunction function, void* argument,
                   void* volatile* result, int value = 1);
    // Returns once every job of the group has finished, running pending ones on the calling
    // thread; then frees the group.
    void WaitForGroup(unsigned long group);

    int GetWorkerCount() const { return m_WorkerCount; }
    unsigned long GetGroupCount() const { return m_GroupCount; }
    const Thread* GetWorkers() const { return m_Threads; }

private:
    struct JobInfo;
    struct JobList;
    struct JobGroup;

    static void* WorkLoop(void* scheduler);
    // Under ms_Mutex: the next pending job, moved to its group's active list; null when none.
    JobInfo* FetchNextJob();
    // Runs a job without the lock, publishes its result, then unlinks and deletes it.
    static void ProcessJob(JobInfo* job);

    JobGroup* m_Groups;
    unsigned long m_GroupCount;
    int m_WorkerCount;
    Thread* m_Threads;
    int m_JobCounter;
    std::atomic<bool> m_Quit;

    static Mutex ms_Mutex;
    static Semaphore ms_SemJobAdded;
};

// The program's scheduler: processor count - 1 workers, 4 groups, no processor hints.
void CreateJobScheduler();
void DestroyJobScheduler();
// Null before creation and after destruction.
JobScheduler* GetJobScheduler();
