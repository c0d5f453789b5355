/*
 * Keeps a loading operation alive by a reference count and resumes at most one waiting coroutine
 * through it. InvokeCoroutine resumes the coroutine and then cleans up, while CleanupCoroutine
 * only cleans up; both clear the stored callback first, so the user data is cleaned up once. A
 * release from another thread goes through a queue that ProcessQueuedAsyncOperationReleases
 * empties.
 */
#include "Runtime/Misc/AsyncOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/MainThreadReleaseQueue.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
MainThreadReleaseQueue<AsyncOperation> gQueuedReleases;
} // namespace

AsyncOperation::AsyncOperation() = default;

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::Retain()
{
    Mutex::AutoLock lock(m_RetainMutex);
    ++m_RetainCount;
}

void AsyncOperation::Release()
{
    bool last;
    {
        Mutex::AutoLock lock(m_RetainMutex);
        AssertIf(m_RetainCount <= 0);
        last = --m_RetainCount == 0;
    }
    // The lock is a member: it must be released before the operation goes.
    if (last)
        VEKTU_DELETE(this, kMemDefault);
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback* callback, Object* behaviour,
                                          void* userData, CleanupCallback* cleanup)
{
    // Only one callback can be pending; setting null is allowed at any time.
    AssertIf(callback != nullptr && m_CoroutineCallback != nullptr);
    m_CoroutineCallback = callback;
    m_CoroutineCallbackObject = PPtr<Object>(behaviour);
    m_UserData = userData;
    m_CleanupCallback = cleanup;
}

void AsyncOperation::InvokeCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    // Forgotten before the calls, so that a resumed coroutine cannot be resumed again.
    CoroutineCallback* callback = m_CoroutineCallback;
    CleanupCallback* cleanup = m_CleanupCallback;
    void* userData = m_UserData;
    // Null when the behaviour has been destroyed in the meantime: the callback is then skipped,
    // but the cleanup still runs so that the user data is not left behind.
    Object* behaviour = m_CoroutineCallbackObject;
    ClearCoroutineCallback();
    if (behaviour != nullptr)
        callback(behaviour, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CleanupCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    CleanupCallback* cleanup = m_CleanupCallback;
    void* userData = m_UserData;
    ClearCoroutineCallback();
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::ClearCoroutineCallback()
{
    m_CoroutineCallback = nullptr;
    m_CleanupCallback = nullptr;
    m_UserData = nullptr;
    m_CoroutineCallbackObject = PPtr<Object>();
}

void ReleaseAsyncOperationOnMainThread(AsyncOperation* operation)
{
    // On the main thread nothing is queued and the reference is released at once, which may delete
    // the operation.
    if (!gQueuedReleases.QueueUnlessOnMainThread(operation))
        operation->Release();
}

void ProcessQueuedAsyncOperationReleases()
{
    gQueuedReleases.ReleaseQueued();
}
