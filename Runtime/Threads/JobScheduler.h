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
//
// Waking a sleeping thread costs far more than a small job, so the scheduler wakes only threads
// that sleep and are needed: a submit wakes one idle worker if there is one, a worker runs jobs
// back to back while any are pending and watches the queue a little while before it sleeps, and
// a finished job wakes the waiter only when it was the last one the waiter sleeps on. Every
// semaphore count thus stays below the number of threads. The records of finished jobs are kept
// for later submits (up to kMaxSpareRecords), so that submitting and finishing jobs on several
// threads do not all queue for the heap's lock.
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
    // Under ms_Mutex (the caller's): the next pending job, moved to its group's active list;
    // null when none.
    JobInfo* FetchNextJob();
    // Runs a job without the lock and publishes its result, then unlinks it and keeps or
    // deletes its record. A worker asks for the next pending job in the same hold of the lock
    // (none once quit is raised).
    JobInfo* ProcessJob(JobInfo* job, bool fetchNext);
    // Watches for a pending job or the quit flag for a short while; true when one showed.
    bool SpinUntilWorkOrQuit() const;
    // Under ms_Mutex, when nothing is pending: counts the calling worker idle. False (not idle)
    // when a job or the quit flag came in meanwhile.
    bool BecomeIdle();
    // Under ms_Mutex: fills a record, appends it to the group's pending list and tells whether
    // an idle worker is to be woken (it is no longer counted idle).
    bool QueueJob(JobInfo* job, JobGroup& group, JobFunction function, void* argument,
                  void* volatile* result, int value);
    // Under ms_Mutex: moves the group's oldest pending job to its active list.
    JobInfo* TakePending(JobGroup& group);
    // Under ms_Mutex: a kept record, or null.
    JobInfo* TakeSpareRecord();
    // Under ms_Mutex: keeps a finished job's record; answers it back (to delete) when enough
    // are kept.
    JobInfo* KeepSpareRecord(JobInfo* job);

    static const int kMaxSpareRecords = 4096;

    JobGroup* m_Groups;
    unsigned long m_GroupCount;
    int m_WorkerCount;
    Thread* m_Threads;
    int m_JobCounter;
    std::atomic<bool> m_Quit;
    // Jobs in every pending list; written under ms_Mutex, read without it by spinning workers.
    std::atomic<int> m_PendingJobCount;
    // Workers asleep on ms_SemJobAdded that no submit has signalled yet (under ms_Mutex).
    int m_IdleWorkerCount;
    // Records of finished jobs, linked through next (under ms_Mutex).
    JobInfo* m_SpareRecords;
    int m_SpareRecordCount;

    static Mutex ms_Mutex;
    static Semaphore ms_SemJobAdded;
};

// The program's scheduler: processor count - 1 workers, 4 groups, no processor hints.
void CreateJobScheduler();
void DestroyJobScheduler();
// Null before creation and after destruction.
JobScheduler* GetJobScheduler();
