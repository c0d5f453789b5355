/*
 * Runs work on one thread from three places: tasks posted by other threads, timers, and sources
 * that say when they next want to run. RunOnce handles at most one item, or sleeps until the
 * nearest deadline or a wake-up, and Run repeats it until Stop. The mutex guards the posted tasks,
 * the timers and the stop and wake flags, and is released while a task runs. The source list is
 * used without it.
 */
#include "Platform/Shell/RunLoop.h"

#include <algorithm>

namespace shell
{
namespace
{
RunLoop* gMainRunLoop = nullptr;
} // namespace

RunLoop* RunLoop::GetMain()
{
    return gMainRunLoop;
}

void RunLoop::SetMain(RunLoop* loop)
{
    gMainRunLoop = loop;
}

struct RunLoop::PostedTask
{
    Task task;
    bool done = false;
};

RunLoop::RunLoop(ShellClock& clock)
    : m_Clock(clock)
    , m_Thread(std::this_thread::get_id())
{
}

void RunLoop::PerformAfterDelay(double seconds, Task task)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A negative delay counts as zero; the task still waits for the loop to reach it.
    m_Timers.emplace(m_Clock.Now() + std::max(seconds, 0.0), std::move(task));
}

void RunLoop::PerformOnLoopThread(Task task, bool waitUntilDone)
{
    // Waiting here for the queue would block the very thread that has to empty it.
    if (waitUntilDone && IsLoopThread())
    {
        task();
        return;
    }
    // Shared by the queue and the waiting caller, so the done flag outlives its removal from the
    // queue.
    std::shared_ptr<PostedTask> posted = std::make_shared<PostedTask>();
    posted->task = std::move(task);
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Posted.push_back(posted);
    m_Wake.notify_all();
    if (!waitUntilDone)
        return;
    // The loop notifies the same condition when a task is done; a plain wait is right here
    // whatever the loop's clock is, since completion does not depend on time.
    m_Wake.wait(lock, [&posted] { return posted->done; });
}

void RunLoop::AddSource(RunLoopSource* source)
{
    // Takes no lock, so sources are to be added and removed on the loop's thread.
    if (std::find(m_Sources.begin(), m_Sources.end(), source) == m_Sources.end())
        m_Sources.push_back(source);
}

void RunLoop::RemoveSource(RunLoopSource* source)
{
    m_Sources.erase(std::remove(m_Sources.begin(), m_Sources.end(), source), m_Sources.end());
}

RunLoopResult RunLoop::RunOnce(double maxSeconds)
{
    const double deadline = m_Clock.Now() + std::max(maxSeconds, 0.0);
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Cleared before looking for work: a WakeUp that arrives during the search sets it
            // again and prevents the sleep below.
            m_WakeRequested = false;
            if (m_StopRequested)
                return kRunLoopStopped;
        }
        if (PerformOneItem(m_Clock.Now()))
            return kRunLoopHandledSource;

        const double next = std::min(GetNextDeadline(), deadline);
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (m_StopRequested)
            return kRunLoopStopped;
        // Checked after the search, so a limit of zero still handles one item that is ready.
        if (m_Clock.Now() >= deadline)
            return kRunLoopTimedOut;
        // Checked under the mutex that posting takes, so a task queued since the search is not
        // slept through. After a wake-up the loop searches again.
        if (m_Posted.empty() && !m_WakeRequested)
            m_Clock.WaitUntil(next, m_Wake, lock);
    }
}

void RunLoop::Run()
{
    while (RunOnce(kDistantFuture) != kRunLoopStopped)
    {
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Reset here so that Run can be called again; RunOnce leaves the request standing.
    m_StopRequested = false;
}

void RunLoop::Stop()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_StopRequested = true;
    m_Wake.notify_all();
}

void RunLoop::WakeUp()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_WakeRequested = true;
    m_Wake.notify_all();
}

size_t RunLoop::GetPendingTaskCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Posted.size() + m_Timers.size();
}

bool RunLoop::PerformOneItem(double now)
{
    // Stops at the first kind that had work, so posted tasks go before due timers, and timers
    // before sources.
    return PerformPostedTask() || PerformDueTimer(now) || PerformSource(now);
}

bool RunLoop::PerformPostedTask()
{
    std::shared_ptr<PostedTask> posted;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Posted.empty())
            return false;
        posted = m_Posted.front();
        m_Posted.pop_front();
    }
    // Run without the mutex, so the task can itself post, set timers or stop the loop.
    posted->task();
    std::lock_guard<std::mutex> lock(m_Mutex);
    posted->done = true;
    m_Wake.notify_all();
    return true;
}

bool RunLoop::PerformDueTimer(double now)
{
    Task task;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Timers.empty() || m_Timers.begin()->first > now)
            return false;
        task = std::move(m_Timers.begin()->second);
        // Removed before it runs, so a timer fires once; a repeating one has to set itself again.
        m_Timers.erase(m_Timers.begin());
    }
    task();
    return true;
}

bool RunLoop::PerformSource(double now)
{
    // A source may add or remove sources while it runs.
    const std::vector<RunLoopSource*> sources = m_Sources;
    for (RunLoopSource* source : sources)
    {
        if (std::find(m_Sources.begin(), m_Sources.end(), source) == m_Sources.end())
            continue;
        // A source that is due but returns false lets the next one have its turn.
        if (source->GetNextFireTime() <= now && source->Perform(now))
            return true;
    }
    return false;
}

double RunLoop::GetNextDeadline()
{
    // Stays at this value when nothing is scheduled, which a manual clock takes as a wait without
    // a deadline.
    double next = kDistantFuture;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Timers.empty())
            next = m_Timers.begin()->first;
    }
    for (RunLoopSource* source : m_Sources)
        next = std::min(next, source->GetNextFireTime());
    return next;
}
} // namespace shell
