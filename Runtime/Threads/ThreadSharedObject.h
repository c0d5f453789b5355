#pragma once

#include <atomic>

// The base of objects shared by reference count between owners that may live on other threads
// (property sheets, GPU programs). A new object, or a copy, holds one reference; Release drops
// one with a full barrier and deletes the object through its virtual destructor when none is
// left, so the last reference may go on any thread.
class ThreadSharedObject
{
public:
    ThreadSharedObject()
        : m_RefCount(1)
    {
    }
    ThreadSharedObject(const ThreadSharedObject&)
        : m_RefCount(1)
    {
    }
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;
    virtual ~ThreadSharedObject() = default;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

private:
    std::atomic<int> m_RefCount;
};
