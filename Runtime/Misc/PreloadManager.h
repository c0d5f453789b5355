#pragma once

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <vector>

// One operation of the loading queue. Perform runs on the loading thread; an operation that has a
// main-thread step runs it (IntegrateMainThread) while the loading thread waits. done and the
// progress are published with a barrier, so main-thread readers see them in order. An operation
// dropped by the queue's Stop is done and cancelled.
class PreloadManagerOperation : public AsyncOperation
{
public:
    bool IsDone() override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() override;
    int GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) override
    {
        m_Priority.store(priority, std::memory_order_relaxed);
    }
    bool IsCancelled() const { return m_Cancelled.load(std::memory_order_acquire); }

    virtual void Perform() = 0;
    virtual void IntegrateMainThread() {}
    virtual bool HasIntegrateMainThread() { return false; }
    virtual bool MustCompleteNextFrame() { return false; }

    // Given up by the queue without being performed.
    void Cancel();

protected:
    // Progress, then done, published together.
    void Complete(float progress = 1.0f);
    // Written by the loading thread's progress record and read on the main thread after a
    // barrier; a torn read is impossible for an aligned float.
    float m_Progress = 0.0f;

private:
    std::atomic<int> m_Priority{0};
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Cancelled{false};
};

// The loading queue: the one background thread, "VektuPreload", that performs queued operations
// one at a time in priority order (highest first, the earliest among equals), and the main-thread
// step that integrates what it read within a per-frame budget, runs an operation's main-thread
// step and completes finished operations (their waiting coroutines resume on the main thread, with
// no lock held, so a completion may queue more).
//
// Locks, in nesting order: the loading mutex (the loading thread holds it for a whole operation),
// then the queue mutex (the queue, the finished list, the current operation). The main thread
// never blocks on the loading mutex: it try-locks it and keeps stepping meanwhile. Waiting for
// every operation (and stopping) is refused, with an error, while the main thread itself holds
// the loading mutex or the object-creation lock, or runs an operation's main-thread step, as
// the loading thread could then never finish its operation.
class PreloadManager
{
public:
    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // The collector can run on this thread whenever it allocates for scripts, from its first
    // step of attaching to the runtime on; a large heap's collection overflowed 512 KB.
    static constexpr size_t kLoadingThreadStackSize = 0x400000;
    static constexpr const char* kLoadingThreadName = "VektuPreload";

    // Takes one reference for the queue.
    void AddToQueue(PreloadManagerOperation* operation);
    // The frame's step: waits for everything queued when an operation must complete this frame,
    // otherwise one main-thread step.
    void UpdatePreloading();
    void UpdatePreloadingSingleStep(bool unused = false);
    // When the loading thread cannot be started, reports it and cancels what is queued.
    void WaitForAllAsyncOperationsToComplete();

    // Takes the loading mutex from the main thread, stepping until it is free; no operation is
    // worked on until UnlockPreloading. Nests.
    void LockPreloading();
    void UnlockPreloading();

    // An operation is being worked on (by the loading thread).
    bool IsLoading();
    bool IsLoadingOrQueued();

    ThreadPriority GetThreadPriority() const { return m_Thread.GetPriority(); }
    void SetThreadPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }
    // The integration time of one main-thread step, in seconds.
    static float GetIntegrationBudget(ThreadPriority priority);

    // Ends the loading thread: finished operations complete; those still queued are cancelled,
    // their waiting coroutines dropped without resuming, and released.
    void Stop();

    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

private:
    static void* RunThread(void* self);
    void Run();
    // Removes and answers the queued operation with the highest priority; under the queue mutex.
    PreloadManagerOperation* FindTopPriorityOperation();
    void StartLoadingThreadIfNeeded();
    void RunIntegrateRequest();
    // Cancels every queued operation, drops its waiting coroutine and releases it.
    void CancelQueuedOperations();
    void InvokeCoroutineCallbacks();
    bool AnyMustCompleteNextFrame();
    // Not while the main thread holds the loading mutex or the object-creation lock, or runs an
    // operation's main-thread step: the loading thread could not finish its operation before
    // either ends.
    bool CanWaitForOperations() const;

    Thread m_Thread;
    Semaphore m_IntegrationSemaphore;
    Mutex m_QueueMutex;
    Mutex m_LoadingMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Finished;
    PreloadManagerOperation* m_CurrentOperation = nullptr;
    std::atomic<PreloadManagerOperation*> m_IntegrateRequest{nullptr};
    void* m_ScriptingDomain = nullptr;
    // How often the main thread holds the loading mutex through LockPreloading.
    int m_MainThreadLockCount = 0;
    int m_IntegrateStepDepth = 0;
};

// Created on first use.
PreloadManager& GetPreloadManager();
// Stops the manager and deletes it; the next GetPreloadManager makes a new one.
void ReleasePreloadManager();
// Stops the loading thread when the manager exists.
void StopPreloadManager();
