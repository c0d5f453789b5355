#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <vector>

// References given up on threads other than the main thread (the script runtime's finalizer),
// held until the main thread gives them up, so that a shared object whose last reference goes
// there is still only ever deleted on the main thread. T has Release().
template <class T>
class MainThreadReleaseQueue
{
public:
    // True when the caller is not the main thread: the release waits in the queue.
    bool QueueUnlessOnMainThread(T* object)
    {
        if (Thread::EqualsCurrentThreadID(Thread::mainThreadId))
            return false;
        Mutex::AutoLock lock(m_Mutex);
        m_Queued.push_back(object);
        return true;
    }
    // Main thread only.
    void ReleaseQueued()
    {
        std::vector<T*> releases;
        {
            Mutex::AutoLock lock(m_Mutex);
            releases.swap(m_Queued);
        }
        for (T* object : releases)
            object->Release();
    }

private:
    Mutex m_Mutex;
    std::vector<T*> m_Queued;
};
