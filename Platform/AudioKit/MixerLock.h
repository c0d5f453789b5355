#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace audiokit
{
namespace detail
{
// The lock of one system: every kit call and every mixed block holds it. Recursive, so that kit
// calls work under lockDSP and inside the callbacks the mixer makes while it holds the lock. A
// wait can let go of it entirely when the calling thread holds it only once.
class MixerLock
{
public:
    void Lock();
    void Unlock();
    bool HeldByThisThread() const;
    // How often the calling thread holds it (0 when another thread or none does).
    int DepthOnThisThread() const;

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Released;
    std::thread::id m_Owner;
    int m_Depth = 0;
};

class MixerLockGuard
{
public:
    explicit MixerLockGuard(MixerLock& lock)
        : m_Lock(lock)
    {
        m_Lock.Lock();
    }
    ~MixerLockGuard() { m_Lock.Unlock(); }
    MixerLockGuard(const MixerLockGuard&) = delete;
    MixerLockGuard& operator=(const MixerLockGuard&) = delete;

private:
    MixerLock& m_Lock;
};
} // namespace detail
} // namespace audiokit
