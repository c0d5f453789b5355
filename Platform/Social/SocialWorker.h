#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace social
{
// The thread a social service answers on: runs posted tasks one at a time in posting order.
// Destroying it runs the tasks still waiting, then ends the thread.
class SocialWorker
{
public:
    SocialWorker();
    ~SocialWorker();
    SocialWorker(const SocialWorker&) = delete;
    SocialWorker& operator=(const SocialWorker&) = delete;

    void Post(std::function<void()> task);
    // Waits until every task posted so far has run.
    void WaitIdle();

private:
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<std::function<void()>> m_Tasks;
    bool m_Busy = false;
    bool m_Stop = false;
    std::thread m_Thread;
};
} // namespace social
