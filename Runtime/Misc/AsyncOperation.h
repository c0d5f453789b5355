#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Threads/Mutex.h"

// The base of every engine operation that finishes after the call that started it (loads and
// unloads of the loading queue, asset bundles made from memory, authorisation requests). It is
// shared by reference count between the code that runs it and its script handle: the creator
// holds the first reference, and the operation deletes itself when the last one is released.
// At most one script coroutine waits for it; its owner resumes that coroutine once, on
// completion. Operations are made with VEKTU_NEW (under any label). The count may change on any
// thread; the coroutine callbacks are set, cleared and invoked on the main thread only.
class AsyncOperation
{
public:
    typedef void CoroutineCallback(Object* behaviour, void* userData);
    typedef void CleanupCallback(void* userData);

    AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() = 0;
    // 0 to 1.
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) {}

    void Retain();
    // Deletes the operation when the count reaches 0.
    void Release();

    // The coroutine that waits: its resume function, its behaviour (held by instance ID), the
    // data handed to both functions and its clean-up function. All nulls clear it without calling
    // anything.
    void SetCoroutineCallback(CoroutineCallback* callback, Object* behaviour, void* userData,
                              CleanupCallback* cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // Completion: resumes the waiting coroutine when its behaviour still exists, cleans it up in
    // any case and forgets it. Does nothing when no coroutine waits.
    void InvokeCoroutine();
    // Abandonment: cleans up the waiting coroutine without resuming it, and forgets it.
    void CleanupCoroutine();

protected:
    // Only Release deletes an operation.
    virtual ~AsyncOperation();

private:
    template <class T>
    friend void delete_internal(T* object, MemLabelId label);

    void ClearCoroutineCallback();

    Mutex m_RetainMutex;
    int m_RetainCount = 1;
    CoroutineCallback* m_CoroutineCallback = nullptr;
    CleanupCallback* m_CleanupCallback = nullptr;
    void* m_UserData = nullptr;
    PPtr<Object> m_CoroutineCallbackObject;
};

// Gives up a reference from a thread that may not be the main thread (the script runtime's
// finalizer): on the main thread at once, elsewhere queued for ProcessQueuedAsyncOperationReleases,
// so that an operation is only ever deleted on the main thread.
void ReleaseAsyncOperationOnMainThread(AsyncOperation* operation);
// Gives up the queued references; main thread, once per frame.
void ProcessQueuedAsyncOperationReleases();
