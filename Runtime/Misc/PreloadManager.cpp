/*
 * Moves loading operations through a queue shared by one loading thread and the main thread.
 * AddToQueue takes a reference and stores the operation; Run picks the most urgent one, performs
 * it with the loading mutex held, and puts it in the finished list. UpdatePreloadingSingleStep is
 * the main thread's half: it starts the thread on demand, integrates what was read, answers a
 * pending integrate request and completes what has finished. An operation with a main-thread step
 * keeps the loading thread waiting on a semaphore, so whoever waits for that thread must go on
 * stepping. Stop relies on this too, then cancels what is still queued.
 */
#include "Runtime/Misc/PreloadManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScopedThreadAttach.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// AddToQueue does not wake the loading thread, so an idle thread can take about this long to
// notice a new operation or a quit signal.
const double kEmptyQueuePollSeconds = 0.1;
const double kLockPollSeconds = 0.004;
const double kStopPollSeconds = 0.01;
const double kLevelLoadingLoopSeconds = 0.02;

PreloadManager* gPreloadManager = nullptr;

// The domain the loading thread attaches to; none while the script runtime is not running.
MonoDomain* CurrentScriptingDomain()
{
    return mono_get_root_domain() != nullptr ? mono_domain_get() : nullptr;
}
} // namespace

float PreloadManagerOperation::GetProgress()
{
    std::atomic_thread_fence(std::memory_order_acquire);
    return m_Progress;
}

// The order matters: progress is written before done is stored with release, so a reader that sees
// IsDone true also sees the final progress.
void PreloadManagerOperation::Complete(float progress)
{
    m_Progress = progress;
    std::atomic_thread_fence(std::memory_order_release);
    m_Done.store(true, std::memory_order_release);
}

// Cancelled is stored before done, so a reader that finds the operation done can already tell that
// it was given up. The progress stays where it was.
void PreloadManagerOperation::Cancel()
{
    m_Cancelled.store(true, std::memory_order_release);
    m_Done.store(true, std::memory_order_release);
}

PreloadManager::PreloadManager()
{
    m_Thread.SetName(kLoadingThreadName);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    // The reference is taken before the operation becomes visible in the queue, as the loading
    // thread can pick it up once the lock is gone. InvokeCoroutineCallbacks or
    // CancelQueuedOperations gives it back.
    Mutex::AutoLock lock(m_QueueMutex);
    operation->Retain();
    m_Queue.push_back(operation);
}

float PreloadManager::GetIntegrationBudget(ThreadPriority priority)
{
    switch (priority)
    {
    case kLowPriority:
        return 0.002f;
    case kBelowNormalPriority:
        return 0.004f;
    case kNormalPriority:
        return 0.010f;
    case kHighPriority:
        return 0.050f;
    }
    return 0.004f;
}

void* PreloadManager::RunThread(void* self)
{
    static_cast<PreloadManager*>(self)->Run();
    return nullptr;
}

// Body of the loading thread. The quit signal is tested between operations, so one that has begun
// is carried through to the finished list before the thread ends.
void PreloadManager::Run()
{
    MonoThread* attached = nullptr;
    if (m_ScriptingDomain != nullptr)
        attached = AttachNativeThread(static_cast<MonoDomain*>(m_ScriptingDomain));
    m_ScriptingDomain = nullptr;

    while (!m_Thread.IsQuitSignaled())
    {
        PreloadManagerOperation* operation;
        {
            // Removal from the queue and the store to m_CurrentOperation share one lock. Otherwise
            // IsLoadingOrQueued could look in between, find the operation in neither place and let
            // a wait end too early.
            Mutex::AutoLock lock(m_QueueMutex);
            operation = FindTopPriorityOperation();
            m_CurrentOperation = operation;
        }
        if (operation == nullptr)
        {
            Thread::Sleep(kEmptyQueuePollSeconds);
            continue;
        }

        m_LoadingMutex.Lock();
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            // The request is published before waiting. The loading mutex stays locked meanwhile,
            // and RunIntegrateRequest on the main thread gives the signal that ends the wait.
            m_IntegrateRequest.store(operation, std::memory_order_seq_cst);
            m_IntegrationSemaphore.WaitForSignal();
        }
        {
            Mutex::AutoLock lock(m_QueueMutex);
            m_Finished.push_back(operation);
            m_CurrentOperation = nullptr;
        }
        m_LoadingMutex.Unlock();
    }

    if (attached != nullptr)
        mono_thread_detach(attached);
}

// The strict comparison keeps the earliest among equals: priorities 0, 5, 5 pick index 1. Erasing
// instead of swapping with the last element keeps the arrival order of the rest.
PreloadManagerOperation* PreloadManager::FindTopPriorityOperation()
{
    if (m_Queue.empty())
        return nullptr;
    size_t top = 0;
    for (size_t i = 1; i < m_Queue.size(); ++i)
        if (m_Queue[i]->GetPriority() > m_Queue[top]->GetPriority())
            top = i;
    PreloadManagerOperation* operation = m_Queue[top];
    m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(top));
    return operation;
}

void PreloadManager::StartLoadingThreadIfNeeded()
{
    if (m_Thread.IsRunning())
        return;
    {
        // With nothing queued no thread is started. The lock ends before the thread runs, since
        // Run takes the same mutex first thing in its loop.
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_Queue.empty())
            return;
    }
    // A thread that ended through Stop is joined already; Run makes a new one.
    m_ScriptingDomain = CurrentScriptingDomain();
    m_Thread.SetPriority(kBelowNormalPriority);
    m_Thread.Run(&PreloadManager::RunThread, this, kLoadingThreadStackSize);
}

// Objects are integrated before the request is run, and completions come last, so an operation
// whose main-thread step ran here may already complete in the same step if the loading thread is
// quick enough.
void PreloadManager::UpdatePreloadingSingleStep(bool)
{
    StartLoadingThreadIfNeeded();
    Texture2D::IntegrateLoadedImmediately();
    if (PersistentManager* persistentManager = GetPersistentManager())
        persistentManager->IntegrateThreadedObjects(GetIntegrationBudget(GetThreadPriority()));
    RunIntegrateRequest();
    InvokeCoroutineCallbacks();
}

void PreloadManager::RunIntegrateRequest()
{
    // The exchange takes the request out, so a step nested in IntegrateMainThread finds null and
    // does not run it twice.
    PreloadManagerOperation* operation =
        m_IntegrateRequest.exchange(nullptr, std::memory_order_seq_cst);
    if (operation == nullptr)
        return;
    // While the depth is above 0, CanWaitForOperations answers false: the loading thread is
    // waiting for the signal below, so a wait for it from inside the step would not end.
    ++m_IntegrateStepDepth;
    operation->IntegrateMainThread();
    --m_IntegrateStepDepth;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_IntegrationSemaphore.Signal();
}

void PreloadManager::InvokeCoroutineCallbacks()
{
    std::vector<PreloadManagerOperation*> finished;
    {
        // Swapping the list out keeps the lock short and lets a resumed coroutine call AddToQueue,
        // which takes the same mutex. Operations finished meanwhile go into the emptied list for a
        // later step.
        Mutex::AutoLock lock(m_QueueMutex);
        finished.swap(m_Finished);
    }
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCoroutine();
        operation->Release();
    }
}

bool PreloadManager::AnyMustCompleteNextFrame()
{
    Mutex::AutoLock lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_Queue)
        if (operation->MustCompleteNextFrame())
            return true;
    // The operation being performed has left the queue, so it has to be asked separately.
    return m_CurrentOperation != nullptr && m_CurrentOperation->MustCompleteNextFrame();
}

void PreloadManager::UpdatePreloading()
{
    // The queue mutex is released before waiting: the loading thread needs it to finish.
    if (AnyMustCompleteNextFrame() && CanWaitForOperations())
        WaitForAllAsyncOperationsToComplete();
    else
        UpdatePreloadingSingleStep(false);
}

bool PreloadManager::CanWaitForOperations() const
{
    return m_MainThreadLockCount == 0 && m_IntegrateStepDepth == 0 &&
           !IsObjectCreationLockedByThisThread();
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    if (!CanWaitForOperations())
    {
        ErrorString(
            "Waiting for every loading operation is not possible while the loading queue "
            "is locked, inside an operation's main-thread step or under the object-creation lock");
        return;
    }
    // Each round steps first, which also starts the thread if needed; only then does a thread that
    // is not running mean failure.
    while (IsLoadingOrQueued())
    {
        UpdatePreloadingSingleStep(false);
        if (!m_Thread.IsRunning())
        {
            // Nothing would ever finish the queue: cancel it so that the wait ends.
            ErrorString("The loading thread could not be started; the queued loading "
                        "operations are cancelled");
            CancelQueuedOperations();
            return;
        }
        // Sleeps only when no read objects are waiting, so that integration continues without a
        // pause while there is work.
        PersistentManager* persistentManager = GetPersistentManager();
        if (persistentManager == nullptr || !persistentManager->HasThreadedObjectsToIntegrate())
            Thread::Sleep(kLevelLoadingLoopSeconds);
    }
}

void PreloadManager::LockPreloading()
{
    // Blocking here could deadlock: the loading thread may hold the mutex while it waits for the
    // main-thread step that this loop runs. Completions can therefore run inside this call.
    while (!m_LoadingMutex.TryLock())
    {
        UpdatePreloadingSingleStep(false);
        Thread::Sleep(kLockPollSeconds);
    }
    ++m_MainThreadLockCount;
}

void PreloadManager::UnlockPreloading()
{
    AssertIf(m_MainThreadLockCount <= 0);
    --m_MainThreadLockCount;
    m_LoadingMutex.Unlock();
}

bool PreloadManager::IsLoading()
{
    return m_LoadingMutex.IsLocked();
}

bool PreloadManager::IsLoadingOrQueued()
{
    if (IsLoading())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    // The current operation covers the moment when it has left the queue but the loading mutex is
    // not locked yet.
    return m_CurrentOperation != nullptr || !m_Queue.empty();
}

void PreloadManager::Stop()
{
    if (!CanWaitForOperations())
    {
        ErrorString("The loading queue cannot stop while it is locked, inside an operation's "
                    "main-thread step or under the object-creation lock");
        return;
    }
    m_Thread.SignalQuit();
    // Steps instead of joining at once, because the thread may be waiting for an operation's
    // main-thread step. The join follows when it no longer runs.
    while (m_Thread.IsRunning())
    {
        UpdatePreloadingSingleStep(false);
        Thread::Sleep(kStopPollSeconds);
    }
    m_Thread.WaitForExit(true);
    // Completes what the thread finished after the last step of the loop; this must come before
    // CancelQueuedOperations, which empties the finished list.
    InvokeCoroutineCallbacks();
    CancelQueuedOperations();
    m_ScriptingDomain = nullptr;
}

void PreloadManager::CancelQueuedOperations()
{
    std::vector<PreloadManagerOperation*> dropped;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        dropped.swap(m_Queue);
        m_Finished.clear();
    }
    // Outside the lock, as completions are: a clean-up may queue again.
    for (PreloadManagerOperation* operation : dropped)
    {
        operation->Cancel();
        operation->CleanupCoroutine();
        operation->Release();
    }
}

PreloadManager& GetPreloadManager()
{
    if (gPreloadManager == nullptr)
        gPreloadManager = VEKTU_NEW(PreloadManager, kMemDefault);
    return *gPreloadManager;
}

void ReleasePreloadManager()
{
    if (gPreloadManager == nullptr)
        return;
    // The pointer stays set during Stop, so a completion that calls GetPreloadManager reaches this
    // manager and does not create a second one.
    gPreloadManager->Stop();
    VEKTU_DELETE(gPreloadManager, kMemDefault);
    gPreloadManager = nullptr;
}

void StopPreloadManager()
{
    if (gPreloadManager != nullptr)
        gPreloadManager->Stop();
}
