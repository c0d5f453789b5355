/*
 * Runs posted tasks on one thread through a queue guarded by a mutex. A single condition variable
 * announces new tasks, finished tasks and the stop flag, so its waiters recheck their own
 * condition.
 */
#include "Platform/Social/SocialWorker.h"

namespace social
{
// The thread member is declared last, so the queue and flags exist before Run starts.
SocialWorker::SocialWorker()
    : m_Thread([this] { Run(); })
{
}

SocialWorker::~SocialWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
}

void SocialWorker::Post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Tasks.push_back(std::move(task));
    }
    m_Changed.notify_all();
}

void SocialWorker::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Tasks.empty() && !m_Busy; });
}

void SocialWorker::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (true)
    {
        m_Changed.wait(lock, [this] { return m_Stop || !m_Tasks.empty(); });
        // An empty queue here means stop was requested.
        if (m_Tasks.empty())
            return;
        std::function<void()> task = std::move(m_Tasks.front());
        m_Tasks.pop_front();
        m_Busy = true;
        // Unlocked, so a task may itself call Post.
        lock.unlock();
        task();
        lock.lock();
        m_Busy = false;
        m_Changed.notify_all();
    }
}
} // namespace social
