#pragma once

#include <pthread.h>

// A recursive lock: the owning thread may lock it again and must unlock it as often.
class Mutex
{
public:
    // Holds a Mutex for the lifetime of the scope.
    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex)
            : m_Mutex(mutex)
        {
            m_Mutex.Lock();
        }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

    class RefCounter;

    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    // True when the lock was taken.
    bool TryLock();
    // Whether another thread holds the lock: the owner of a recursive lock sees false.
    bool IsLocked();

private:
    pthread_mutex_t m_Mutex;
};

// A reference count guarded by a lock of its own, for objects whose references are taken and
// given up on several threads.
class Mutex::RefCounter
{
public:
    explicit RefCounter(int count = 0)
        : m_Count(count)
    {
    }

    void Retain()
    {
        AutoLock lock(m_Mutex);
        ++m_Count;
    }
    // True when the count dropped to 0 or below: the caller deletes the object.
    bool Release()
    {
        AutoLock lock(m_Mutex);
        return --m_Count <= 0;
    }
    int Count()
    {
        AutoLock lock(m_Mutex);
        return m_Count;
    }

private:
    Mutex m_Mutex;
    int m_Count;
};
